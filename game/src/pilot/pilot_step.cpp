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
#include "pilot/pilot_stages.h"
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
[[nodiscard]] bool at_least(int64_t now, int64_t since, int64_t span) { return static_cast<i128>(now) - since >= span; }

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

PilotStepContext::PilotStepContext(const PilotFrame& frame_in, const ShipInput& input_in, int64_t tick_in)
    : frame(frame_in), input(input_in), tick(tick_in), old(frame_in.ship) {}

void open_frame(PilotStepContext& c) {
    // Anchor mode.
    if (c.frame.anchor_mode == "reel") c.mode = GrappleMode::Reel;
    else if (c.frame.anchor_mode == "leash") c.mode = GrappleMode::Leash;
    else if (c.frame.anchor_mode == "off") c.mode = GrappleMode::Off;
    else throw std::logic_error("grapple mode");

    // Hull and gates.
    const ShipRecord& old = c.old;
    c.fl = &c.frame.prepared->flight;
    c.hull = &hull_units_of(c.fl->hull, old.hullId);
    c.bastion = old.hullId == "bastion";
    c.lance = old.hullId == "lance";
    c.herald = old.hullId == "herald";
    c.locked = old.downed || c.frame.pilot_locked;
    c.can_act =
        !c.locked && (!old.warpTick || at_least(c.tick, *old.warpTick, c.fl->gravity.WARP_COOLDOWN_TICKS));

    // Held cell.
    c.held = held_cell(c.frame.cells, old.id);
    c.holding = c.held && c.held->body.id != -1;
    c.cargo_mass = c.held && c.held->mass ? *c.held->mass : 0;
}

void read_controls(PilotStepContext& c) {
    const FlightUnits& fl = *c.fl;
    const ShipInput& input = c.input;

    // Controls.
    c.turn = clamp64(input.turn, -kFixedOne, kFixedOne);
    c.axes = control_axes(input.thrust, input.reverse, input.strafe);
    c.thrusting = c.can_act && c.axes.forward > 0;
    c.boosting = input.boost && c.thrusting;
    c.maneuvering = c.can_act && (c.axes.backward > 0 || c.axes.lateral != 0);

    // Supersonic eligibility.
    c.supersonic = false;
    c.boost_turn = fl.BOOST_TURN_MULT;
    c.supersonic_boost = false;
    if (c.frame.supersonic_allowed || fl.SUPERSONIC_ALL_MODES) {
        c.supersonic = c.old.supersonicSince >= 0;
        if (c.supersonic) c.boost_turn = fixed_mul(fl.BOOST_TURN_MULT, fl.SUPERSONIC_TURN_MULT);
        c.supersonic_boost = c.boosting;
    }
}

// The ballast-vanes effect on the turn step needs the gravity hold test,
// which no field passes here.
void steer(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const ShipInput& input = c.input;

    // Turn step.
    c.step = c.boosting ? mul_rdiv(c.boost_turn, c.hull->TURN_STEP, kFixedOne) : c.hull->TURN_STEP;

    // Aim.
    c.steer = !old.downed && (!c.frame.pilot_locked || c.frame.turn_while_locked);
    c.aim.reset();
    if (c.steer && (input.present_mask & kAimBit)) c.aim = aim_direction(input.aim);
    c.aim_dist = (input.present_mask & kAimDistBit) ? std::max<int64_t>(input.aimDist, 0) : 0;

    // Facing: a turn input wins over the aim.
    c.facing = c.steer ? turn_heading(old.facing, c.turn, c.aim, c.step, trig_table()) : old.facing;
}

// No eddy without a gravity field: the ward stays whole.
void thrust(PilotStepContext& c) {
    c.prof = thrust_profile(*c.hull, *c.fl, c.cargo_mass, c.holding, c.boosting, c.supersonic, c.old.run);
    c.ward = 1000;
    c.fire_press = c.input.fire ? (c.old.firePressTick >= 0 ? c.old.firePressTick : c.tick) : -1;
}

void run_gun(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const ShipInput& input = c.input;
    const PilotFrame& frame = c.frame;
    const GunUnits gun = frame.gun_override ? *frame.gun_override : effective_guns(*frame.prepared, old);
    const bool guns_ok = !c.holding && !c.locked && !c.boosting && !frame.guns_locked;
    const bool beam = frame.gun_override && frame.beam_charge_ticks.has_value();
    GunClockSettings gs;
    gs.ramp_ticks = gun.RAMP_TICKS;
    gs.charge_ticks = gun.CHARGE_TICKS;
    gs.interval = gun.FIRE_INTERVAL_TICKS;
    gs.ramped_interval = gun.RAMP_INTERVAL_TICKS;
    const UpgradeUnits& up = c.fl->upgrades;
    if (!beam && input.fire && up.VENT_TICKS > 0 && has_upgrade(old.run, "gun-vent")) {
        gs.scaled = true;
        gs.rate_progress = wrap_sub(c.tick, c.fire_press);
        gs.rate_full = up.VENT_TICKS;
        gs.rate_floor = up.VENT_INTERVAL_MILLI;
    }
    gs.sustain = beam;
    gs.sustain_period = beam ? *frame.beam_charge_ticks : 0;
    if (!ship_gun_clock(old, input.fire != 0, false, guns_ok, gs, c.tick, c.gr)) {
        if (c.herald) require_private_field(old.k.chargeStartTick, "chargeStartTick");
        require_private_field(old.k.rampSinceTick, "rampSinceTick");
    }
}

void use_signature(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const ShipInput& input = c.input;
    const int64_t tick = c.tick;

    // Signature.
    c.sig = combat::sig_from_ids(sig_units_of(c.fl->sig, old.hullId), old.run, c.fl->upgrades, old.hullId);
    const SigUnits& sig = c.sig;
    c.charges = old.sigChargeTicks;
    if (!c.charges.empty() && at_least(tick, c.charges.front(), sig.CD_TICKS)) {
        std::erase_if(c.charges, [&](int64_t t) { return at_least(tick, t, sig.CD_TICKS); });
    }
    c.sig_press = input.sig ? (old.sigPressTick >= 0 ? old.sigPressTick : tick) : -1;
    c.use_sig = !c.locked && input.sig && static_cast<int64_t>(c.charges.size()) < sig.MAX_CHARGES &&
                (sig.MAX_CHARGES == 1 || !old.sigHeldPrev);
    c.sig_for = std::max<int64_t>(old.sigFor, 1) - 1;
    c.last_sig = old.lastSigTick;
    if (c.use_sig) {
        c.charges.push_back(tick);
        c.last_sig = tick;
        if (c.lance) {
            c.sig_for = sig.IMMUNE_TICKS;
            c.dashed = true;
            c.dash_dir = c.aim ? *c.aim : c.facing;
            c.dash_dist = c.aim_dist > 0 && c.aim_dist < sig.DASH_DIST ? c.aim_dist : sig.DASH_DIST;
        } else if (c.bastion) {
            c.sig_for = sig.AEGIS_DURATION_TICKS;
        }
    }

    // Private block of the hull.
    if (c.bastion) {
        int64_t aegis = require_private_field(old.k.aegisHp, "aegisHp");
        const int64_t brk = require_private_field(old.k.breakTick, "breakTick");
        if (c.use_sig) aegis = sig.AEGIS_ABSORB;
        if (c.sig_for == 0) aegis = 0;
        c.k.aegisHp = aegis;
        c.k.breakTick = brk;
    } else if (c.lance) {
        c.k = c.gr.gun;
    } else {
        c.k.chargeStartTick = c.gr.charge_start;
        bool charged = c.gr.fired && c.gr.charged;
        // An override's charged flag (present, value) speaks for its shots.
        const GunUnits* override_gun = c.frame.gun_override;
        if (!charged && c.gr.fired && override_gun && override_gun->heraldFlags[0]) charged = override_gun->heraldFlags[1];
        c.k.firedCharged = charged;
    }
}

void carry_and_anchor(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const ShipInput& input = c.input;
    const PilotFrame& frame = c.frame;
    const FlightUnits& fl = *c.fl;
    const UpgradeUnits& up = fl.upgrades;
    const std::shared_ptr<const ShipRun>& run = old.run;

    // Carry action.
    c.carry = carry_action(frame.cells, old, input.interact != 0, c.fire_press == c.tick, c.locked,
                           frame.interact_consumed, fl.CARRY_PICKUP_R);

    // Anchor request and step.
    c.obstacles = frame.obstacles;
    if (!c.obstacles) {
        c.own_obstacles.rebuild(frame.solids, nullptr, frame.module_solids, frame.enemy_bodies, nullptr, nullptr);
        c.obstacles = &c.own_obstacles;
    }
    AnchorSettings as;
    as.mode = static_cast<int32_t>(c.mode);
    as.interact = input.interact != 0;
    as.disabled = c.locked;
    as.busy = frame.interact_consumed;
    as.armed = true;
    as.interact_target = c.carry;
    as.aim = c.aim ? *c.aim : c.facing;
    const AnchorReach reach = apply_anchor_upgrades(
        {fl.GRAPPLE_RANGE, c.mode == GrappleMode::Leash ? fl.GRAPPLE_LEASH_HOLD_TICKS : fl.GRAPPLE_HOLD_TICKS,
         fl.GRAPPLE_SHOT_PER_TICK},
        run, up);
    as.range = reach.reach;
    as.max_held = reach.hold_ticks;
    as.speed = reach.line_speed;
    as.hook_radius = fl.GRAPPLE_AIM_PAD;
    as.min_len = fl.GRAPPLE_STANDOFF;
    as.reel = reel_speed(fl.GRAPPLE_REEL_PER_TICK, run, up);
    as.release_impulse = slingshot_speed(fl.GRAPPLE_SLINGSHOT_PER_TICK, run, up);
    as.blocker_probe = ray_to_obstacles(*c.obstacles);
    as.wall_probe = ray_to_bounds(*c.obstacles);
    const std::vector<AnchorTarget> targets = anchor_targets(frame.grapple_targets);
    c.anchor = anchor_step(ship_pilot_block(old), old.pos, old.vel, old.interactHeldPrev, targets, as);
}

void apply_velocity(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const FlightUnits& fl = *c.fl;
    Vec vel = old.vel;
    if (c.dashed) vel = scaled(c.dash_dir, vec_length(old.vel));
    if (c.can_act)
        vel = thrust_velocity(vel, c.facing, c.axes, c.prof.accel, c.prof.base_accel, fl.STRAFE_MULT,
                              fl.REVERSE_MULT);
    if (old.downed) {
        vel = Vec{};
    } else {
        const Vec push = c.frame.external_push;
        // A massless ship cannot take a push.
        if (!c.dashed && !(c.lance && old.sigFor > 0) && push != Vec{} && c.prof.mass != 0)
            vel = vec_add(vel, Vec{fixed_div(push.x, c.prof.mass), fixed_div(push.y, c.prof.mass)});
        int64_t lambda = kFixedOne;  // no gravity damping zone
        if (c.supersonic) lambda = fixed_mul(lambda, fl.SUPERSONIC_LAMBDA_MULT);
        const int64_t keep = retention(c.hull->DAMP_PER_TICK, lambda, old.markedFor, fl.GAZE_SLOW_LAMBDA_MULT);
        vel = scaled(vel, keep);  // no current
        if (c.frame.speed_scale != kFixedOne) vel = scaled(vel, c.frame.speed_scale);
        if (c.anchor.release) vel = vec_add(vel, *c.anchor.release);
        if (c.carry == kCarryThrow && fl.ballast.THROW_RECOIL > 0)
            vel = vec_sub(vel, scaled(c.facing, fl.ballast.THROW_RECOIL));
    }
    c.vel = vel;
}

void update_supersonic(PilotStepContext& c) {
    c.sonic_state = supersonic_step({c.old.supersonicSince, c.old.supersonicHold}, *c.fl, c.old.hullId,
                                    vec_length(c.vel), !c.locked && c.supersonic_boost, c.tick);
}

void move_ship(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const FlightUnits& fl = *c.fl;
    const PilotObstacles& obstacles = *c.obstacles;
    Vec pos = old.pos;
    Vec vel = c.vel;
    if (c.dashed) {
        pos = vec_add(old.pos, scaled(c.dash_dir, c.dash_dist));
        if (c.dash_dist > kFixedOne) {
            const std::optional<int64_t> h =
                cast_obstacle_ray(obstacles, old.pos, c.dash_dir, c.dash_dist, 2 * kFixedOne);
            if (h) pos = vec_add(old.pos, scaled(c.dash_dir, std::max<int64_t>(wrap_sub(*h, kFixedOne), 0)));
        }
    }
    c.contact_damage = 0;
    c.hazard = CollideResult::kHitNone;
    c.warp_tick = old.warpTick;
    c.warp_well = old.warpWell;
    c.anchor_block = c.anchor.block;
    if (old.downed) {
        vel = Vec{};
        c.warp_tick.reset();
        c.warp_well.reset();
    } else {
        const Vec prev = pos;
        pos = vec_add(pos, vel);
        std::vector<PlacedShape> shapes = place_hull(*c.hull, pos, c.facing);
        const int64_t bound = largest_bound(shapes);
        const CollideTuning tuning{fl.RESTITUTION, fl.COLLISION_MIN_SPEED, fl.COLLISION_DMG_SCALE};
        std::vector<ContactImpulse> impulses;
        CollideResult moved;
        collide_hull(moved, pos, vel, bound, shapes, obstacles.world(), tuning, true, true, prev, c.prof.mass,
                     c.frame.solid_hits ? &impulses : nullptr);
        pos = moved.pos;
        vel = moved.vel;
        c.contact_damage = moved.damage;
        c.hazard = moved.hit_kind;
        if (c.frame.solid_hits)
            for (const ContactImpulse& hit : impulses)
                c.frame.solid_hits->push_back({hit.id, hit.spin_delta, hit.strength});
        if (c.anchor_block.anchored) {
            const TetherResult t =
                tether_solve(pos, vel, Vec{c.anchor_block.anchorX, c.anchor_block.anchorY}, c.anchor.anchor_vel,
                             c.anchor_block.anchorLen, c.anchor.reel_amount);
            std::vector<PlacedShape> tethered = place_hull(*c.hull, t.pos, c.facing);
            CollideResult again;
            collide_hull(again, t.pos, t.vel, bound, tethered, obstacles.world(), tuning, true, true, prev,
                         kFixedOne, nullptr);
            pos = again.pos;
            vel = again.vel;
        }
    }
    c.pos = pos;
    c.vel = vel;
}

void settle_damage(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const FlightUnits& fl = *c.fl;
    const int64_t tick = c.tick;
    int64_t hit = c.frame.contact_damage ? c.contact_damage : 0;
    if (c.lance && c.sig_for > 0) hit = 0;
    if (c.ward < 1000) hit = round_div(wrap_mul(hit, c.ward), 1000);
    c.shield = old.shield;
    c.hp = old.hp;
    c.last_damage = old.lastDamageTick;
    if (hit > 0) {
        const int64_t absorb = c.boosting && !fl.BOOST_SHIELD_ACTIVE ? 0 : std::min(hit, c.shield);
        c.shield = wrap_sub(c.shield, absorb);
        c.hp = wrap_sub(c.hp, wrap_sub(hit, absorb));
        c.last_damage = tick;
    } else if (c.last_damage < 0 || at_least(tick, c.last_damage, fl.SHIELD_REGEN_DELAY_TICKS)) {
        c.shield = clamp64(wrap_add(c.shield, fl.SHIELD_REGEN_PER_TICK), 0, std::max<int64_t>(c.hull->SHIELD_MAX, 0));
    }
    c.downed = c.hp < 1 || old.downed;
    if (c.hp < 1) c.hp = 0;
    c.newly_down = c.downed && !old.downed;
}

void fill_record(PilotStepContext& c) {
    const ShipRecord& old = c.old;
    const FlightUnits& fl = *c.fl;
    const GunClockResult& gr = c.gr;
    const bool downed = c.downed;
    const bool newly_down = c.newly_down;
    ShipRecord& n = c.next;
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
    n.pos = c.pos;
    n.vel = c.vel;
    n.facing = c.facing;
    n.shield = c.shield;
    n.hp = c.hp;
    n.thrusting = c.thrusting;
    n.maneuvering = c.maneuvering;
    n.boosting = c.boosting;
    n.downed = downed;
    n.supersonicSince = c.sonic_state.since;
    n.supersonicHold = c.sonic_state.hold;
    n.lastDamageTick = c.last_damage;
    if (!downed) n.respawnIn = -1;
    else if (newly_down) n.respawnIn = fl.RESPAWN_ENABLED ? fl.RESPAWN_DELAY_TICKS : -1;
    else n.respawnIn = old.respawnIn > 0 ? old.respawnIn - 1 : old.respawnIn;
    if (newly_down) {
        n.downBy = c.hazard == CollideResult::kHitBlocker ? "hazard:blocker"
                   : c.hazard == CollideResult::kHitBody  ? "hazard:slag"
                                                          : "";
        n.helpedBy = -1;
    } else {
        n.downBy = old.downBy;
        n.helpedBy = old.helpedBy;
    }
    n.reviveProgress = old.downed || downed ? old.reviveProgress : 0;
    n.warpTick = c.warp_tick;
    n.warpWell = c.warp_well;
    n.sigHeldPrev = c.input.sig != 0;
    n.interactHeldPrev = c.input.interact != 0;
    if (c.ward <= 999) n.inboundMilli = c.ward;
    // Gun.
    n.lastFireTick = gr.lastFireTick;
    n.shotsFired = gr.shotsFired;
    n.fireDebt = gr.fireDebt;
    n.firePressTick = c.fire_press;
    if (gr.sustain_start >= 0) {
        n.sustainFromTick = gr.sustain_start;
        n.sustainTo = old.sustainTo.value_or(old.pos);
    }
    // Signature and private block.
    n.sigChargeTicks = std::move(c.charges);
    n.lastSigTick = c.last_sig;
    n.sigPressTick = c.sig_press;
    n.sigFor = c.sig_for;
    n.k = c.k;
    // Carry and anchor.
    n.carryAction = c.carry;
    ship_set_pilot_block(c.anchor_block, n);
    n.shapes = nullptr;
}

namespace {

constexpr PilotStage kPilotStages[] = {
    {"open", open_frame},
    {"controls", read_controls},
    {"steer", steer},
    {"thrust", thrust},
    {"gun", run_gun},
    {"signature", use_signature},
    {"carry_anchor", carry_and_anchor},
    {"velocity", apply_velocity},
    {"supersonic", update_supersonic},
    {"move", move_ship},
    {"damage", settle_damage},
    {"record", fill_record},
};

} // namespace

std::span<const PilotStage> pilot_stages() { return kPilotStages; }

ShipRecord advance_frame(const PilotFrame& frame, const ShipInput& input, int64_t tick) {
    PilotStepContext c(frame, input, tick);
    open_frame(c);
    read_controls(c);
    steer(c);
    thrust(c);
    run_gun(c);
    use_signature(c);
    carry_and_anchor(c);
    apply_velocity(c);
    update_supersonic(c);
    move_ship(c);
    settle_damage(c);
    fill_record(c);
    return std::move(c.next);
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
