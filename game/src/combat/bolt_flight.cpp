#include "combat/bolt_flight.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/combat_fail.h"
#include "combat/bolt_impacts.h"
#include "combat/collision_world.h"
#include "combat/frame_math.h"
#include "combat/frame_records.h"
#include "combat/gunfire_hits.h"
#include "combat/kind_rules.h"
#include "combat/splash_fragments.h"
#include "combat/upgrade_effects.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/gravity.h"

namespace hv::combat {

namespace {

// The radius a shockwave tests in this tick: final/total in its first tick,
// final in its last. A total of 0 cannot grow and tests its final radius.
int64_t shock_radius(int64_t finalRadius, int64_t total, int64_t left) {
    if (total == 0) return finalRadius;
    const int64_t step = wrap_add(wrap_sub(total, left), 1);
    return fixed_div(fixed_mul(finalRadius, wrap_mul(step, kFixedOne)), wrap_mul(total, kFixedOne));
}

void step_shockwave(CombatFrame& frame, const BoltRecord& bolt) {
    const int64_t total = bolt.shockwaveTotal.value_or(1);
    const int64_t left = *bolt.shockwaveFor;
    const int64_t radius = shock_radius(bolt.shockwaveR.value_or(0), total, left);
    std::vector<int64_t> struck = bolt.hitKeys.value_or(std::vector<int64_t>{});
    const int64_t seat = owner_seat_of(frame, bolt.owner);
    for (std::size_t i = 0; i < frame.enemies.size(); ++i) {
        if (frame.enemies[i].gone) continue;
        const HitBody body = hit_body_of(*frame.rules, frame.enemies[i]);
        if (std::find(struck.begin(), struck.end(), body.creditId) != struck.end()) continue;
        const Vec offset = vec_sub(frame.enemies[i].pos, bolt.body.pos);
        const int64_t d = vec_length(offset);
        if (static_cast<__int128>(radius) + body.boundR + body.guardReach < d) continue;
        HitContext context;
        context.pos = frame.enemies[i].pos;
        context.vel = d < 1 ? Vec{kFixedOne, 0} : vec_direction(offset);
        context.point = bolt.attackFrom.value_or(Vec{});
        context.hasPoint = bolt.attackFrom.has_value();
        frame_hit_enemy(frame, i, bolt.shockwaveDmg.value_or(0), seat, bolt.attune.value_or(0), &context);
        struck.push_back(body.creditId);
    }
    if (left <= 1) return;
    BoltRecord next = bolt;
    next.shockwaveFor = left - 1;
    next.hitKeys = std::move(struck);
    frame.newBolts.push_back(std::move(next));
}

// Turns the bolt toward the nearest eligible enemy ahead of it.
void home(CombatFrame& frame, BoltRecord& bolt) {
    const UpgradeUnits& u = *frame.upgrades;
    const Vec pos = bolt.body.pos;
    const Vec vel = bolt.body.vel.value_or(Vec{});
    const Vec dir = vec_direction(vel);
    const uint32_t n = frame.grid.query(pos.x, pos.y, pos.x, pos.y, u.HOMING_RANGE);
    const std::vector<int32_t> candidates(frame.grid.found.begin(), frame.grid.found.begin() + n);
    int64_t bestDistance = u.HOMING_RANGE;
    int64_t bestIndex = -1;
    std::optional<Vec> target;
    const Vec reference = bolt.attackFrom.value_or(pos);
    for (const int32_t c : candidates) {
        const auto i = static_cast<std::size_t>(c);
        if (i >= frame.enemies.size()) continue;
        const EnemyRecord& e = frame.enemies[i];
        if (e.gone || !rule_of(*frame.rules, e).homing_eligible || gunfire_immune(*frame.rules, e)) continue;
        if (!hinge_accepts_point(e, bolt.attune.value_or(0), reference)) continue;
        const std::optional<Vec> aim = homing_aim_point(*frame.rules, e, frame.tick);
        if (!aim) continue;
        const int64_t d = vec_length(vec_sub(*aim, pos));
        if (!(d <= bestDistance && d > 0 && (d != bestDistance || static_cast<int64_t>(i) >= bestIndex))) continue;
        if (fixed_dot_terms(vec_direction(vec_sub(*aim, pos)), dir) < u.HOMING_COS_HALF_ARC) continue;
        target = aim;
        bestDistance = d;
        bestIndex = static_cast<int64_t>(i);
    }
    if (!target) return;
    const Vec want = vec_direction(vec_sub(*target, pos));
    const int64_t side = fixed_cross_terms(dir, want);
    const int64_t speed = vec_length(vel);
    if (fixed_dot_terms(want, dir) >= 1 && u.HOMING_TURN >= 0 && abs_u64(side) <= static_cast<uint64_t>(u.HOMING_TURN)) {
        bolt.body.vel = vec_times(want, speed);
        return;
    }
    const int64_t s = side < 0 ? wrap_neg(u.HOMING_TURN) : u.HOMING_TURN;
    const Vec turned{wrap_sub(dir.x, fixed_mul(s, dir.y)), wrap_add(dir.y, fixed_mul(s, dir.x))};
    bolt.body.vel = vec_times(vec_direction(turned), speed);
}

void fall(CombatFrame& frame, BoltRecord& bolt) {
    const GravityField* gravity = frame.context->gravity;
    if (card_on(bolt.heavy)) {
        if (!gravity) combat_fail("heavy round without gravity");
        bolt.body.vel = gravity->accelerate(bolt.body.vel.value_or(Vec{}), bolt.body.pos);
    }
    if (card_on(bolt.orbit)) {
        if (!gravity) combat_fail("orbit round without gravity");
        // The field's orbit step is its radial damping with the caller's damp and no flattening.
        bolt.body.vel = gravity->damp_radial_with(bolt.body.vel.value_or(Vec{}), bolt.body.pos,
                                                  frame.upgrades->BALLAST_ORBIT_RADIAL_DAMP, 0);
    }
}

// A live bastion other than the bolt's owner whose aegis the segment crosses
// absorbs the bolt; true when one did.
[[nodiscard]] bool absorbed_by_aegis(CombatFrame& frame, const BoltRecord& bolt, const Segment& segment) {
    const SigUnits& base = sig_units_of(frame.rules->signatures, "bastion");
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        ShipRecord* ship = live_ship(frame, i);
        if (!ship || ship->id == bolt.owner || ship->hullId != "bastion") continue;
        const int64_t aegis = require_k(ship->k.aegisHp, "aegisHp");
        if (aegis <= 0) continue;
        const SigUnits sig = sig_from_ids(base, ship->run, *frame.upgrades, "bastion");
        if (!segment_crosses_arc(ship->pos, ship->facing, sig.AEGIS_RADIUS, sig.AEGIS_COS_HALF_ARC, segment)) continue;
        const int64_t brk = require_k(ship->k.breakTick, "breakTick");
        const int64_t left = wrap_sub(aegis, bolt.dmg);
        ShipExtras k;
        k.aegisHp = std::max<int64_t>(left, 0);
        k.breakTick = left < 1 ? frame.tick : brk;
        ship->k = k;
        return true;
    }
    return false;
}

// Smallest contact of the segment with a ship's posed hull, if any.
std::optional<int64_t> ship_contact(const Segment& segment, const std::vector<PlacedShape>& shapes, int64_t margin) {
    std::optional<int64_t> best;
    for (const PlacedShape& shape : shapes) {
        const auto hit = polygon_sweep_hit(segment.a, segment.dir, segment.length, shape, margin);
        if (hit && (!best || hit->t < *best)) best = hit->t;
    }
    return best;
}

// A bolt with no owner: the nearest ship (as the hit index saw it) or
// hostile-fire solid stops it; otherwise it flies on, damped by its style.
void hostile_flight(CombatFrame& frame, BoltRecord&& bolt, Vec from, Vec to, const Segment& segment) {
    HitIndex& index = combat_hit_index(frame);
    std::optional<int64_t> shipDistance;
    std::size_t shipSeat = 0;
    for (std::size_t i = 0; i < index.ships.size(); ++i) {
        const auto& slot = index.ships[i];
        if (!slot || slot->downed || i >= index.shipShapes.size() || !index.shipShapes[i]) continue;
        if (slot->hullId == "lance" && slot->sigFor > 0) continue;
        const auto d = ship_contact(segment, *index.shipShapes[i], index.margin);
        if (d && (!shipDistance || *d < *shipDistance)) {
            shipDistance = d;
            shipSeat = i;
        }
    }
    SweepHit solid;
    if (frame.context->collision) solid = collision_sweep(*frame.context->collision, segment, kBlocksHostileFire);
    if (solid.hit && (!shipDistance || solid.t < *shipDistance)) {
        spawn_splash(frame.newBolts, *frame.rules, *frame.random, frame.nextId, frame.tick,
                     point_along(segment, solid.t), bolt);
        return;
    }
    if (shipDistance) {
        const std::string cause = bolt.by ? *bolt.by : "hazard:" + bolt.hullId;
        frame_damage_seat(frame, static_cast<int64_t>(shipSeat), bolt.dmg, cause);
        return;
    }
    bolt.body.pos = to;
    if (frame.hostileDamping && frame.hostileDamping->style == bolt.hullId)
        bolt.body.vel = vec_times(bolt.body.vel.value_or(Vec{}), frame.hostileDamping->factor);
    keep_bolt(frame, std::move(bolt), from);
}

void step_bolt(CombatFrame& frame, BoltRecord&& bolt) {
    if (bolt.shockwaveFor) {
        step_shockwave(frame, bolt);
        return;
    }
    if (card_on(bolt.homing)) home(frame, bolt);
    fall(frame, bolt);
    if (frame.tick >= bolt.dieTick) return;

    const Vec from = bolt.body.pos;
    const Vec to = vec_add(from, bolt.body.vel.value_or(Vec{}));
    if (frame.context->bounds->leaves(from, to)) {
        if (bolt.explosive)
            set_off_explosive(frame, from, bolt);
        else if (bolt.hullId != "splash")
            spawn_splash(frame.newBolts, *frame.rules, *frame.random, frame.nextId, frame.tick, from, bolt);
        return;
    }
    if (bolt.hullId == "splash") {
        bolt.body.pos = to;
        keep_bolt(frame, std::move(bolt), from);
        return;
    }
    const Segment segment = Segment::make(from, to);
    if ((bolt.owner == -1 || frame.context->friendly_fire) && absorbed_by_aegis(frame, bolt, segment)) return;
    if (bolt.owner != -1) {
        seat_bolt_flight(frame, std::move(bolt), from, to, segment);
        return;
    }
    hostile_flight(frame, std::move(bolt), from, to, segment);
}

} // namespace

void step_bolts(CombatFrame& frame) {
    for (const BoltRecord& worldBolt : *frame.worldBolts) step_bolt(frame, BoltRecord(worldBolt));
}

} // namespace hv::combat
