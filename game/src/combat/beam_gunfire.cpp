#include "combat/beam_gunfire.h"

#include <algorithm>
#include <optional>

#include "base/combat_fail.h"
#include "combat/frame_math.h"
#include "combat/frame_records.h"
#include "combat/gunfire_hits.h"
#include "combat/kind_rules.h"
#include "geometry/placed_shape.h"

namespace hv::combat {

namespace {

struct BeamHit {
    int64_t distance = 0;
    std::size_t candidate = 0;
};

const BeamShot* beam_of(const CombatFrame& frame, std::size_t seat) {
    const auto& plan = (*frame.context->shotPlans)[seat];
    return plan ? plan->beam.get() : nullptr;
}

[[nodiscard]] bool fires_beam(CombatFrame& frame, std::size_t seat) {
    const ShipRecord* ship = live_ship(frame, seat);
    return ship && ship->lastFireTick == frame.tick && beam_of(frame, seat);
}

std::vector<BeamCandidate> candidates_of(const CombatFrame& frame) {
    std::vector<BeamCandidate> list;
    for (std::size_t i = 0; i < frame.enemies.size(); ++i) {
        const EnemyRecord& e = frame.enemies[i];
        if (e.gone) continue;
        BeamCandidate c;
        c.solidId = -1;
        c.enemyIndex = static_cast<int64_t>(i);
        c.pos = e.pos;
        c.radius = wrap_add(frame.hitBodies[i].boundR, frame.hitBodies[i].guardReach);
        c.facing = Vec{kFixedOne, 0};
        list.push_back(std::move(c));
    }
    for (const SolidRecord& s : *frame.solids) beam_candidate(list, s);
    if (frame.context->moduleSolids)
        for (const SolidRecord& s : *frame.context->moduleSolids) beam_candidate(list, s);
    return list;
}

// Distance along the beam at which it meets the candidate, if it does at all.
std::optional<int64_t> beam_distance(const BeamCandidate& c, Vec origin, Vec dir) {
    if (c.shapes && !c.shapes->empty()) {
        std::optional<int64_t> best;
        for (const Shape& shape : *c.shapes) {
            const PlacedShape posed = place_shape(c.pos, c.facing, shape);
            if (posed.normals.empty()) combat_fail("beam polygon without normals");
            const SweepHit hit = sweep_contact(origin, dir, posed.center, posed.rel, posed.normals, 0);
            if (hit.hit && hit.t >= 0 && (!best || hit.t < *best)) best = hit.t;
        }
        return best;
    }
    const Vec d = vec_sub(c.pos, origin);
    const int64_t along = fixed_dot_terms(d, dir);
    if (along < 1) return std::nullopt;
    const auto off = static_cast<int64_t>(abs_u64(fixed_cross_terms(dir, d)));
    if (c.radius < off) return std::nullopt;
    return std::max<int64_t>(wrap_sub(along, leg_length(c.radius, off)), 0);
}

void fire_beam(CombatFrame& frame, std::size_t seat, const BeamShot& beam,
               const std::vector<BeamCandidate>& candidates) {
    const auto& plan = *(*frame.context->shotPlans)[seat];
    ShipRecord& ship = *frame.seats[seat];
    const Vec origin = vec_add(ship.pos, rotate_by_facing(plan.gun.MUZZLE, ship.facing));
    const Vec dir = ship.facing;
    Vec end = vec_add(origin, vec_times(dir, beam.length));

    std::optional<int64_t> cut;
    const SweepHit shield = chrysalis_shield_sweep(frame.chrysalisShieldRadius, frame.enemies, Segment::make(origin, end));
    if (shield.hit) {
        cut = shield.t;
        end = vec_add(origin, vec_times(dir, shield.t));
    }

    std::vector<BeamHit> hits;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const auto distance = beam_distance(candidates[k], origin, dir);
        if (!distance || beam.length < *distance) continue;
        hits.push_back(BeamHit{*distance, k});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const BeamHit& a, const BeamHit& b) { return a.distance < b.distance; });

    // Strikes below may refund the ship's signature through its seat; ship
    // refers into the seat, so sustainTo is written beside that refund.
    const int64_t attune = ship.attune;
    const Vec from = ship.pos;
    std::vector<int64_t> struck;
    for (const BeamHit& hit : hits) {
        if (cut && hit.distance >= *cut) break;
        const BeamCandidate& c = candidates[hit.candidate];
        const Vec at = vec_add(origin, vec_times(dir, hit.distance));
        if (c.isSolid) {
            if (c.solidId >= 0 && beam.damage > 0) frame.solidDamage.push_back(SolidDamage{c.solidId, beam.damage});
            end = at;
            break;
        }
        const auto e = static_cast<std::size_t>(c.enemyIndex);
        const int64_t credit = frame.hitBodies[e].creditId;
        if (!frame.enemies[e].gone && std::find(struck.begin(), struck.end(), credit) == struck.end()) {
            struck.push_back(credit);
            HitContext context;
            context.pos = at;
            context.vel = dir;
            context.point = from;
            context.hasPoint = true;
            frame_hit_enemy(frame, e, beam.damage, static_cast<int64_t>(seat), attune, &context);
        }
        if (rule_of(*frame.rules, frame.enemies[e]).blocks_projectiles) {
            end = at;
            break;
        }
    }
    ship.sustainTo = end;
}

} // namespace

void beam_gunfire(CombatFrame& frame) {
    bool any = false;
    for (std::size_t i = 0; i < frame.seats.size() && !any; ++i) any = fires_beam(frame, i);
    if (!any) return;
    const std::vector<BeamCandidate> candidates = candidates_of(frame);
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        if (!fires_beam(frame, i)) continue;
        fire_beam(frame, i, *beam_of(frame, i), candidates);
    }
}

} // namespace hv::combat
