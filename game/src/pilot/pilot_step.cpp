#include "pilot/pilot_step.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "base/fatal.h"
#include "combat/upgrade_effects.h"
#include "content/prepared.h"
#include "geometry/anchor.h"
#include "geometry/gun_clock.h"
#include "geometry/hull_collide.h"
#include "geometry/obstacles.h"
#include "geometry/placed_shape.h"
#include "geometry/ship_control.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "pilot/effective_guns.h"
#include "pilot/enemy_inputs.h"
#include "pilot/upgrades.h"
#include "racing/upgrades.h"
#include "records/ship_input.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"

namespace hv::pilot {

namespace {

using i128 = __int128;

constexpr uint64_t kAimBit = uint64_t{1} << 7;
constexpr uint64_t kAimDistBit = uint64_t{1} << 8;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// now - since >= span without overflow; ticks come from records.
bool at_least(int64_t now, int64_t since, int64_t span) { return static_cast<i128>(now) - since >= span; }

Vec scaled(Vec v, int64_t k) { return {fixed_mul(v.x, k), fixed_mul(v.y, k)}; }

int64_t largest_bound(const std::vector<PlacedShape>& shapes) {
    int64_t r = 0;
    for (const PlacedShape& s : shapes) r = std::max(r, s.boundR);
    return r;
}

std::vector<PlacedShape> place_hull(const HullUnits& hull, Vec pos, Vec facing) {
    return place_shapes(pos, facing, hull.SHAPES);
}

// The first cell held by the ship, or null.
const CellRecord* held_cell(const std::vector<CellRecord>* cells, int64_t ship_id) {
    if (!cells || ship_id == -1) return nullptr;
    for (const CellRecord& c : *cells)
        if (c.heldBy == ship_id) return &c;
    return nullptr;
}

std::vector<AnchorTarget> anchor_targets(const std::vector<SolidBody>* bodies) {
    std::vector<AnchorTarget> out;
    if (!bodies) return out;
    out.reserve(bodies->size());
    for (const SolidBody& b : *bodies) {
        AnchorTarget t;
        t.id = b.id;
        t.pos = b.pos;
        t.vel = b.vel;
        t.facing = b.facing;
        t.r = b.radius;
        t.has_shapes = static_cast<bool>(b.shapes);
        if (b.shapes) t.shapes = place_shapes(b.pos, b.facing, *b.shapes);
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

int64_t require_private_field(const std::optional<int64_t>& field, std::string_view name) {
    if (!field) throw std::logic_error("ship private field " + std::string(name) + " missing");
    return *field;
}

ThrustProfile thrust_profile(const HullUnits& hull, const FlightUnits& flight, int64_t cargo_mass, bool holding,
                             bool boosting, bool supersonic, const std::shared_ptr<const ShipRun>& run) {
    int64_t boost_mult = flight.BOOST_MULT;
    if (supersonic) boost_mult = fixed_mul(boost_mult, flight.SUPERSONIC_THRUST_MULT);
    const int64_t cargo = harness_cargo(cargo_mass, run, flight.upgrades);
    const int64_t boosted = boosting ? fixed_mul(hull.ACCEL, boost_mult) : hull.ACCEL;
    ThrustProfile p;
    if (cargo > 0) {
        p.mass = wrap_add(hull.MASS, cargo);
        // A hull of mass 0 carrying cargo of the opposite mass cannot divide;
        // it keeps its unloaded accelerations.
        p.accel = p.mass != 0 ? fixed_div(fixed_mul(boosted, hull.MASS), p.mass) : boosted;
        p.base_accel = p.mass != 0 ? fixed_div(fixed_mul(hull.ACCEL, hull.MASS), p.mass) : hull.ACCEL;
    } else if (holding) {
        p.mass = fixed_mul(hull.MASS, flight.CARRY_MASS_MULT);
        p.accel = fixed_mul(boosted, flight.CARRY_THRUST_MULT);
        p.base_accel = fixed_mul(hull.ACCEL, flight.CARRY_THRUST_MULT);
    } else {
        p.mass = hull.MASS;
        p.accel = boosted;
        p.base_accel = hull.ACCEL;
    }
    return p;
}

SupersonicState supersonic_step(SupersonicState s, const FlightUnits& flight, std::string_view hull_id, int64_t speed,
                                bool enabled, int64_t tick) {
    if (!enabled) return {};
    const HullTickMap& rows = s.since < 0 ? flight.SUPERSONIC_ENTER : flight.SUPERSONIC_EXIT;
    const auto row = rows.find(std::string(hull_id));
    if (row == rows.end()) {
        const std::string message = "supersonic threshold: no row for hull " + std::string(hull_id);
        fatal(message.c_str());
    }
    if (speed < row->second) return {};
    s.hold = std::min(wrap_add(s.hold, 1), flight.SUPERSONIC_DWELL_TICKS);
    if (s.hold >= flight.SUPERSONIC_DWELL_TICKS && s.since < 0) s.since = tick;
    return s;
}

int64_t retention(int64_t damp_per_tick, int64_t lambda, int64_t marked_for, int64_t slow_lambda_mult) {
    if (marked_for > 0) lambda = fixed_mul(lambda, slow_lambda_mult);
    return std::max<int64_t>(wrap_sub(kFixedOne, fixed_mul(lambda, wrap_sub(kFixedOne, damp_per_tick))), 0);
}

int64_t carry_action(const std::vector<CellRecord>* cells, const ShipRecord& ship, bool interact, bool fire_pressed_now,
                     bool locked, bool interact_consumed, int64_t pickup_reach) {
    const bool press = interact && !ship.interactHeldPrev && !locked;
    const CellRecord* held = held_cell(cells, ship.id);
    if (held && held->body.id != -1) {
        if (fire_pressed_now && !locked && held->throwable && *held->throwable) return kCarryThrow;
        return press ? kCarryDrop : kCarryNone;
    }
    if (!press || interact_consumed || ship.anchored || !cells) return kCarryNone;
    const CellRecord* pick = nearest_free_cell(*cells, ship, pickup_reach);
    return pick ? pick->body.id : kCarryNone;
}

ShipRecord advance_frame(const PilotFrame& frame, const ShipInput& input, int64_t tick) {
    // 1. Anchor mode.
    GrappleMode mode;
    if (frame.anchor_mode == "reel") mode = GrappleMode::Reel;
    else if (frame.anchor_mode == "leash") mode = GrappleMode::Leash;
    else if (frame.anchor_mode == "off") mode = GrappleMode::Off;
    else throw std::logic_error("grapple mode");

    // 2. Hull and gates.
    const ShipRecord& old = frame.ship;
    const FlightUnits& fl = frame.prepared->flight;
    const HullUnits& hull = hull_units_of(fl.hull, old.hullId);
    const bool bastion = old.hullId == "bastion";
    const bool lance = old.hullId == "lance";
    const bool herald = old.hullId == "herald";
    const std::shared_ptr<const ShipRun>& run = old.run;
    const bool locked = old.downed || frame.pilot_locked;
    const bool can_act = !locked && (!old.warpTick || at_least(tick, *old.warpTick, fl.gravity.WARP_COOLDOWN_TICKS));

    // 3. Held cell.
    const CellRecord* held = held_cell(frame.cells, old.id);
    const bool holding = held && held->body.id != -1;
    const int64_t cargo_mass = held && held->mass ? *held->mass : 0;

    // 4. Controls.
    const int64_t turn = clamp64(input.turn, -kFixedOne, kFixedOne);
    const ControlAxes axes = control_axes(input.thrust, input.reverse, input.strafe);
    const bool thrusting = can_act && axes.forward > 0;
    const bool boosting = input.boost && thrusting;
    const bool maneuvering = can_act && (axes.backward > 0 || axes.lateral != 0);

    // 5. Supersonic eligibility.
    bool supersonic = false;
    int64_t boost_turn = fl.BOOST_TURN_MULT;
    bool supersonic_boost = false;
    if (frame.supersonic_allowed || fl.SUPERSONIC_ALL_MODES) {
        supersonic = old.supersonicSince >= 0;
        if (supersonic) boost_turn = fixed_mul(fl.BOOST_TURN_MULT, fl.SUPERSONIC_TURN_MULT);
        supersonic_boost = boosting;
    }

    // 6. Turn step. The ballast-vanes effect needs the gravity hold test,
    // which no field passes here.
    const int64_t step = boosting ? mul_rdiv(boost_turn, hull.TURN_STEP, kFixedOne) : hull.TURN_STEP;

    // 7. Aim.
    const bool steer = !old.downed && (!frame.pilot_locked || frame.turn_while_locked);
    std::optional<Vec> aim;
    if (steer && (input.present_mask & kAimBit)) aim = aim_direction(input.aim);
    const int64_t aim_dist = (input.present_mask & kAimDistBit) ? std::max<int64_t>(input.aimDist, 0) : 0;

    // 8. Facing: a turn input wins over the aim.
    const Vec facing = steer ? turn_heading(old.facing, turn, aim, step, trig_table()) : old.facing;

    // 9. Thrust profile. 10. Ward (no eddy without a gravity field).
    const ThrustProfile prof = thrust_profile(hull, fl, cargo_mass, holding, boosting, supersonic, run);
    const int64_t ward = 1000;

    // 11. Fire press.
    const int64_t fire_press = input.fire ? (old.firePressTick >= 0 ? old.firePressTick : tick) : -1;

    // 12a. Gun.
    const GunUnits gun = frame.gun_override ? *frame.gun_override : effective_guns(*frame.prepared, old);
    const bool guns_ok = !holding && !locked && !boosting && !frame.guns_locked;
    const bool beam = frame.gun_override && frame.beam_charge_ticks.has_value();
    GunClockSettings gs;
    gs.ramp_ticks = gun.RAMP_TICKS;
    gs.charge_ticks = gun.CHARGE_TICKS;
    gs.interval = gun.FIRE_INTERVAL_TICKS;
    gs.ramped_interval = gun.RAMP_INTERVAL_TICKS;
    const UpgradeUnits& up = fl.upgrades;
    if (!beam && input.fire && up.VENT_TICKS > 0 && has_upgrade(run, "gun-vent")) {
        gs.scaled = true;
        gs.rate_progress = wrap_sub(tick, fire_press);
        gs.rate_full = up.VENT_TICKS;
        gs.rate_floor = up.VENT_INTERVAL_MILLI;
    }
    gs.sustain = beam;
    gs.sustain_period = beam ? *frame.beam_charge_ticks : 0;
    GunClockResult gr;
    if (!ship_gun_clock(old, input.fire != 0, false, guns_ok, gs, tick, gr)) {
        if (herald) require_private_field(old.k.chargeStartTick, "chargeStartTick");
        require_private_field(old.k.rampSinceTick, "rampSinceTick");
    }

    // 12b. Signature.
    const SigUnits sig = combat::sig_from_ids(sig_units_of(fl.sig, old.hullId), run, up, old.hullId);
    std::vector<int64_t> charges = old.sigChargeTicks;
    if (!charges.empty() && at_least(tick, charges.front(), sig.CD_TICKS)) {
        std::erase_if(charges, [&](int64_t t) { return at_least(tick, t, sig.CD_TICKS); });
    }
    const int64_t sig_press = input.sig ? (old.sigPressTick >= 0 ? old.sigPressTick : tick) : -1;
    const bool use_sig = !locked && input.sig && static_cast<int64_t>(charges.size()) < sig.MAX_CHARGES &&
                         (sig.MAX_CHARGES == 1 || !old.sigHeldPrev);
    const int64_t counted_down = std::max<int64_t>(old.sigFor, 1) - 1;
    int64_t sig_for = counted_down;
    int64_t last_sig = old.lastSigTick;
    bool dashed = false;
    Vec dash_dir;
    int64_t dash_dist = 0;
    if (use_sig) {
        charges.push_back(tick);
        last_sig = tick;
        if (lance) {
            sig_for = sig.IMMUNE_TICKS;
            dashed = true;
            dash_dir = aim ? *aim : facing;
            dash_dist = aim_dist > 0 && aim_dist < sig.DASH_DIST ? aim_dist : sig.DASH_DIST;
        } else if (bastion) {
            sig_for = sig.AEGIS_DURATION_TICKS;
        }
    }

    // 12c. Private block of the hull.
    ShipExtras k;
    if (bastion) {
        int64_t aegis = require_private_field(old.k.aegisHp, "aegisHp");
        const int64_t brk = require_private_field(old.k.breakTick, "breakTick");
        if (use_sig) aegis = sig.AEGIS_ABSORB;
        if (sig_for == 0) aegis = 0;
        k.aegisHp = aegis;
        k.breakTick = brk;
    } else if (lance) {
        k = gr.gun;
    } else {
        k.chargeStartTick = gr.charge_start;
        k.firedCharged = gr.fired && gr.charged;
    }

    // 12d. Carry action.
    const int64_t carry = carry_action(frame.cells, old, input.interact != 0, fire_press == tick, locked,
                                       frame.interact_consumed, fl.CARRY_PICKUP_R);

    // 12e. Anchor request and step.
    PilotObstacles own_obstacles;
    const PilotObstacles* obstacles = frame.obstacles;
    if (!obstacles) {
        own_obstacles.rebuild(frame.solids, nullptr, frame.module_solids, frame.enemy_bodies, nullptr, nullptr);
        obstacles = &own_obstacles;
    }
    AnchorSettings as;
    as.mode = static_cast<int32_t>(mode);
    as.interact = input.interact != 0;
    as.disabled = locked;
    as.busy = frame.interact_consumed;
    as.armed = true;
    as.interact_target = carry;
    as.aim = aim ? *aim : facing;
    const AnchorReach reach = apply_anchor_upgrades(
        {fl.GRAPPLE_RANGE, mode == GrappleMode::Leash ? fl.GRAPPLE_LEASH_HOLD_TICKS : fl.GRAPPLE_HOLD_TICKS,
         fl.GRAPPLE_SHOT_PER_TICK},
        run, up);
    as.range = reach.reach;
    as.max_held = reach.hold_ticks;
    as.speed = reach.line_speed;
    as.hook_radius = fl.GRAPPLE_AIM_PAD;
    as.min_len = fl.GRAPPLE_STANDOFF;
    as.reel = reel_speed(fl.GRAPPLE_REEL_PER_TICK, run, up);
    as.release_impulse = slingshot_speed(fl.GRAPPLE_SLINGSHOT_PER_TICK, run, up);
    as.blocker_probe = ray_to_obstacles(*obstacles);
    as.wall_probe = ray_to_bounds(*obstacles);
    const std::vector<AnchorTarget> targets = anchor_targets(frame.grapple_targets);
    const AnchorStepResult anchor =
        anchor_step(ship_pilot_block(old), old.pos, old.vel, old.interactHeldPrev, targets, as);

    // 13. Velocity.
    Vec vel = old.vel;
    if (dashed) vel = scaled(dash_dir, vec_length(old.vel));
    if (can_act)
        vel = thrust_velocity(vel, facing, axes, prof.accel, prof.base_accel, fl.STRAFE_MULT, fl.REVERSE_MULT);
    if (old.downed) {
        vel = Vec{};
    } else {
        const Vec push = frame.external_push;
        // A massless ship cannot take a push.
        if (!dashed && !(lance && old.sigFor > 0) && push != Vec{} && prof.mass != 0)
            vel = vec_add(vel, Vec{fixed_div(push.x, prof.mass), fixed_div(push.y, prof.mass)});
        int64_t lambda = kFixedOne;  // no gravity damping zone
        if (supersonic) lambda = fixed_mul(lambda, fl.SUPERSONIC_LAMBDA_MULT);
        const int64_t keep = retention(hull.DAMP_PER_TICK, lambda, old.markedFor, fl.GAZE_SLOW_LAMBDA_MULT);
        vel = scaled(vel, keep);  // no current
        if (frame.speed_scale != kFixedOne) vel = scaled(vel, frame.speed_scale);
        if (anchor.release) vel = vec_add(vel, *anchor.release);
        if (carry == kCarryThrow && fl.ballast.THROW_RECOIL > 0) vel = vec_sub(vel, scaled(facing, fl.ballast.THROW_RECOIL));
    }

    // 14. Supersonic state.
    const SupersonicState sonic_state = supersonic_step({old.supersonicSince, old.supersonicHold}, fl, old.hullId,
                                                        vec_length(vel), !locked && supersonic_boost, tick);

    // 15. Position and obstacles.
    Vec pos = old.pos;
    if (dashed) {
        pos = vec_add(old.pos, scaled(dash_dir, dash_dist));
        if (dash_dist > kFixedOne) {
            const std::optional<int64_t> h = cast_obstacle_ray(*obstacles, old.pos, dash_dir, dash_dist, 2 * kFixedOne);
            if (h) pos = vec_add(old.pos, scaled(dash_dir, std::max<int64_t>(wrap_sub(*h, kFixedOne), 0)));
        }
    }
    int64_t contact_damage = 0;
    int32_t hazard = CollideResult::kHitNone;
    std::optional<int64_t> warp_tick = old.warpTick;
    std::optional<int64_t> warp_well = old.warpWell;
    AnchorState anchor_block = anchor.block;
    if (old.downed) {
        vel = Vec{};
        warp_tick.reset();
        warp_well.reset();
    } else {
        const Vec prev = pos;
        pos = vec_add(pos, vel);
        std::vector<PlacedShape> shapes = place_hull(hull, pos, facing);
        const int64_t bound = largest_bound(shapes);
        const CollideTuning tuning{fl.RESTITUTION, fl.COLLISION_MIN_SPEED, fl.COLLISION_DMG_SCALE};
        std::vector<ContactImpulse> impulses;
        CollideResult moved;
        collide_hull(moved, pos, vel, bound, shapes, obstacles->world(), tuning, true, true, prev, prof.mass,
                     frame.solid_hits ? &impulses : nullptr);
        pos = moved.pos;
        vel = moved.vel;
        contact_damage = moved.damage;
        hazard = moved.hit_kind;
        if (frame.solid_hits)
            for (const ContactImpulse& c : impulses) frame.solid_hits->push_back({c.id, c.spin_delta, c.strength});
        if (anchor_block.anchored) {
            const TetherResult t = tether_solve(pos, vel, Vec{anchor_block.anchorX, anchor_block.anchorY},
                                                anchor.anchor_vel, anchor_block.anchorLen, anchor.reel_amount);
            std::vector<PlacedShape> tethered = place_hull(hull, t.pos, facing);
            CollideResult again;
            collide_hull(again, t.pos, t.vel, bound, tethered, obstacles->world(), tuning, true, true, prev,
                         kFixedOne, nullptr);
            pos = again.pos;
            vel = again.vel;
        }
    }

    // 16. Damage, shield, hit points, downing and respawn.
    int64_t hit = frame.contact_damage ? contact_damage : 0;
    if (lance && sig_for > 0) hit = 0;
    if (ward < 1000) hit = round_div(wrap_mul(hit, ward), 1000);
    int64_t shield = old.shield;
    int64_t hp = old.hp;
    int64_t last_damage = old.lastDamageTick;
    if (hit > 0) {
        const int64_t absorb = boosting && !fl.BOOST_SHIELD_ACTIVE ? 0 : std::min(hit, shield);
        shield = wrap_sub(shield, absorb);
        hp = wrap_sub(hp, wrap_sub(hit, absorb));
        last_damage = tick;
    } else if (last_damage < 0 || at_least(tick, last_damage, fl.SHIELD_REGEN_DELAY_TICKS)) {
        shield = clamp64(wrap_add(shield, fl.SHIELD_REGEN_PER_TICK), 0, std::max<int64_t>(hull.SHIELD_MAX, 0));
    }
    const bool downed = hp < 1 || old.downed;
    if (hp < 1) hp = 0;
    const bool newly_down = downed && !old.downed;

    // 17. The new record.
    ShipRecord n;
    n.seat = old.seat;
    n.id = old.id;
    n.hullId = old.hullId;
    n.run = old.run;
    n.attune = old.attune;
    n.attuneFor = old.attuneFor;
    n.markedFor = old.markedFor;
    n.respawnTick = old.respawnTick;
    n.revivedTick = old.revivedTick;
    n.attuneTick = old.attuneTick;
    n.markedTick = old.markedTick;
    n.track = old.track;
    if (downed && old.respawnPendingAt) {
        n.respawnPendingAt = old.respawnPendingAt;
        n.respawnShownAt = old.respawnShownAt.value_or(-1);
    }
    n.pos = pos;
    n.vel = vel;
    n.facing = facing;
    n.shield = shield;
    n.hp = hp;
    n.thrusting = thrusting;
    n.maneuvering = maneuvering;
    n.boosting = boosting;
    n.downed = downed;
    n.supersonicSince = sonic_state.since;
    n.supersonicHold = sonic_state.hold;
    n.lastDamageTick = last_damage;
    if (!downed) n.respawnIn = -1;
    else if (newly_down) n.respawnIn = fl.RESPAWN_ENABLED ? fl.RESPAWN_DELAY_TICKS : -1;
    else n.respawnIn = old.respawnIn > 0 ? old.respawnIn - 1 : old.respawnIn;
    if (newly_down) {
        n.downBy = hazard == CollideResult::kHitBlocker ? "hazard:blocker"
                   : hazard == CollideResult::kHitBody  ? "hazard:slag"
                                                        : "";
        n.helpedBy = -1;
    } else {
        n.downBy = old.downBy;
        n.helpedBy = old.helpedBy;
    }
    n.reviveProgress = old.downed || downed ? old.reviveProgress : 0;
    n.warpTick = warp_tick;
    n.warpWell = warp_well;
    n.sigHeldPrev = input.sig != 0;
    n.interactHeldPrev = input.interact != 0;
    if (ward <= 999) n.inboundMilli = ward;
    // Gun.
    n.lastFireTick = gr.lastFireTick;
    n.shotsFired = gr.shotsFired;
    n.fireDebt = gr.fireDebt;
    n.firePressTick = fire_press;
    if (gr.sustain_start >= 0) {
        n.sustainFromTick = gr.sustain_start;
        n.sustainTo = old.sustainTo.value_or(old.pos);
    }
    // Signature and private block.
    n.sigChargeTicks = std::move(charges);
    n.lastSigTick = last_sig;
    n.sigPressTick = sig_press;
    n.sigFor = sig_for;
    n.k = k;
    // Carry and anchor.
    n.carryAction = carry;
    ship_set_pilot_block(anchor_block, n);
    n.shapes = nullptr;
    return n;
}

ShipRecord next_ship(const PilotFrame& frame, const ShipInput& input, int64_t tick) {
    return advance_frame(frame, input, tick);
}

void apply_solid_hits(std::vector<SolidRecord>& solids, const std::vector<SolidHit>& hits, int64_t tick) {
    for (const SolidHit& h : hits) {
        auto it = std::find_if(solids.begin(), solids.end(), [&](const SolidRecord& s) { return s.body.id == h.solid; });
        if (it == solids.end() || it->body.gone) continue;
        // Solids carry no push accumulator: only the damage applies.
        if (it->body.hp && h.damage > 0) {
            const int64_t left = std::max<int64_t>(wrap_sub(*it->body.hp, h.damage), 0);
            it->body.hp = left;
            if (left == 0) it->body.gone = tick;
        }
    }
}

} // namespace hv::pilot
