#include "enemy/dredger.h"

#include <algorithm>
#include <optional>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kToSite = 32;
constexpr int64_t kMining = 33;
constexpr int64_t kHauling = 34;
constexpr int64_t kDelivering = 35;
constexpr int64_t kVolley = 6;
constexpr int64_t kBetween = 7;

struct Site {
    Vec pos;
    int64_t r = 0;
};

// The standing solid nearest home within reach (the earlier on ties), else
// a point west of home. A solid that is gone has radius 0, so a site that
// disappears sends the dredger to the next one.
Site mining_site(const EnemyRecord& e, const EnemyContext& context, const DredgerTuning& t, int64_t reach) {
    const SolidBody* best = nullptr;
    int64_t best_distance = 0;
    for (const SolidBody& body : context.solid_bodies) {
        if (!solid_standing(body)) continue;
        const int64_t d = distance(body.pos, e.home);
        if (d > reach || (best && d >= best_distance)) continue;
        best = &body;
        best_distance = d;
    }
    if (best) return {best->pos, best->r};
    return {vec_sub(e.home, Vec{t.FALLBACK_OFF, 0}), 0};
}

// Up to eight draws for a whole-unit offset inside the disc of radius
// units; none inside (or no radius) gives no offset.
Vec scatter(Random& random, int64_t units) {
    if (units <= 0) return {};
    const __int128 limit = __int128{units} * units;
    for (int i = 0; i < 8; ++i) {
        const int64_t dx = Random::range(random, wrap_neg(units), units);
        const int64_t dy = Random::range(random, wrap_neg(units), units);
        if (__int128{dx} * dx + __int128{dy} * dy <= limit) return {wrap_mul(dx, kFixedOne), wrap_mul(dy, kFixedOne)};
    }
    return {};
}

void lay_shell(const EnemyRecord& e, EnemyContext& context, Vec at) {
    const MortarTuning& m = context.tuning->mortar;
    const Vec offset = scatter(*context.random, m.TELEGRAPH_R_U);
    const auto laid = static_cast<int64_t>(context.telegraphs.size());
    if (wrap_add(context.world_telegraphs, laid) >= context.max_telegraphs) return;  // the shell is lost
    TelegraphNotes notes;
    notes.sourceKind = "cinder-brute";
    notes.damagesObjectives = false;
    notes.spawner = e.id;
    context.add_telegraph(vec_add(at, offset), m.TELEGRAPH_R, m.TELEGRAPH_DMG, m.TELEGRAPH_FILL_TICKS, notes);
}

} // namespace

void haul_move(EnemyRecord& e, Vec goal, EnemyContext& context, const DredgerTuning& t) {
    const Vec w = nav_waypoint(e, context, goal);
    const Vec to = vec_sub(w, e.pos);
    Vec a = is_zero(to) ? Vec{} : scaled(vec_direction(to), t.HAUL_ACCEL);
    e.vel = vec_add(e.vel, vec_add(a, edge_thrust(context, e.pos, t.HAUL_ACCEL)));
    turn_with_motion(e, t.TURN_ROTOR);
}

void step_dredger(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<DredgerState>(e);
    const DredgerTuning& t = context.tuning->dredger;
    const int64_t now = context.tick;
    const int64_t reach = state->reachR >= 1 ? state->reachR : t.REACH;
    const Site site = mining_site(e, context, t, reach);

    switch (e.phase) {
    case kDelivering:
        face_toward(e, site.pos, t.TURN_ROTOR);
        if (wrap_sub(now, e.phaseTick) < t.DELIVER_TICKS) return;
        state->laden = false;
        e.phase = kToSite;
        e.phaseTick = now;
        return;
    case kHauling:
        haul_move(e, e.home, context, t);
        if (distance(e.pos, e.home) > t.ARRIVE_R) return;
        e.phase = kDelivering;
        e.phaseTick = now;
        return;
    case kMining:
        face_toward(e, site.pos, t.TURN_ROTOR);
        if (wrap_sub(now, e.phaseTick) < t.MINE_TICKS) return;
        state->laden = true;
        state->ladenTick = now;
        e.phase = kHauling;
        e.phaseTick = now;
        return;
    default:
        haul_move(e, site.pos, context, t);
        e.phase = kToSite;
        if (distance(e.pos, site.pos) > wrap_add(site.r, t.ARRIVE_R)) return;
        e.phase = kMining;
        e.phaseTick = now;
        return;
    }
}

int64_t brute_aim_target(const EnemyRecord& e, const EnemyContext& context, const BruteTuning& t) {
    const EnemyContext::ShipList& ships = context.ships_visible;
    const ObjectiveSpot* guarded = nearest_objective(context, e.pos);
    if (!guarded || guarded->id < 0) {
        // The objective nearest to any ship.
        guarded = nullptr;
        int64_t best = 0;
        for (const auto& ship : ships) {
            if (!ship || ship->downed) continue;
            for (const ObjectiveSpot& objective : context.objectives) {
                const int64_t d = distance(objective.pos, ship->pos);
                if (!guarded || d < best) {
                    guarded = &objective;
                    best = d;
                }
            }
        }
    }
    const ObjectiveSpot* anchor_spot = guarded ? find_objective(context, guarded->id) : nullptr;
    const Vec anchor = anchor_spot ? anchor_spot->pos : e.pos;

    int64_t pick = -1;
    int64_t best = 0;
    for (std::size_t i = 0; i < ships.size(); ++i) {
        const auto& ship = ships[i];
        if (!ship || ship->downed || distance(ship->pos, e.pos) > t.ATTACK_RANGE) continue;
        const int64_t d = distance(ship->pos, anchor);
        if (pick == -1 || d < best) {
            pick = static_cast<int64_t>(i);
            best = d;
        }
    }
    return pick;
}

int64_t brute_fire_target(const EnemyRecord& e, const EnemyContext& context, const BruteTuning& t) {
    const int64_t pick = brute_aim_target(e, context, t);
    if (pick < 0) return -1;
    const ShipRecord& ship = *context.ships_visible[static_cast<std::size_t>(pick)];
    const Vec to = vec_sub(ship.pos, e.pos);
    if (is_zero(to) || vec_length(to) < t.MIN_RANGE) return -1;
    return fixed_dot(vec_direction(to), e.facing) >= t.FIRE_COS_HALF_ARC ? pick : -1;
}

void step_cinder_brute(EnemyRecord& e, EnemyContext& context) {
    const BruteTuning& t = context.tuning->brute;
    const int64_t now = context.tick;
    // A new brute may open fire at once.
    if (e.phaseTick < 0) e.phaseTick = wrap_sub(now, t.COOLDOWN_TICKS);
    const int64_t elapsed = wrap_sub(now, e.phaseTick);

    if (e.phase == kVolley) {
        // A stored negative count would mean an endless volley; it counts from 0.
        e.volleyFired = std::max<int64_t>(e.volleyFired, 0);
        while (e.volleyFired < t.VOLLEY_COUNT &&
               __int128{elapsed} >= __int128{e.volleyFired} * t.VOLLEY_INTERVAL_TICKS) {
            const int64_t pick = brute_fire_target(e, context, t);
            if (pick >= 0) lay_shell(e, context, context.ships_visible[static_cast<std::size_t>(pick)]->pos);
            e.volleyFired += 1;
        }
        if (elapsed >= t.VOLLEY_TIME_TICKS) {
            e.phase = kBetween;
            e.phaseTick = now;
        }
    } else if (elapsed >= t.COOLDOWN_TICKS && brute_fire_target(e, context, t) >= 0) {
        e.phase = kVolley;
        e.phaseTick = now;
        e.volleyFired = 0;
    }

    const int64_t pick = brute_aim_target(e, context, t);
    const ShipRecord* ship = pick >= 0 ? context.ships_visible[static_cast<std::size_t>(pick)].get() : nullptr;
    Vec goal = e.home;
    if (ship) {
        e.target = ship->id;
        goal = e.pos;  // it brakes to a stand
    } else {
        e.target = -1;
        if (e.common.playerSeeking.value_or(false)) {
            const int64_t i = nearest_ship_index_first(e.pos, context.ships_visible);
            if (i >= 0) goal = context.ships_visible[static_cast<std::size_t>(i)]->pos;
        }
    }
    const Vec w = nav_waypoint(e, context, goal);
    e.vel = vec_add(e.vel, steer_arrive(e.pos, e.vel, w, t.RETURN_SPEED, t.RETURN_ACCEL, t.RETURN_BRAKE));
    if (ship && !is_zero(vec_sub(ship->pos, e.pos))) {
        e.facing = limit_turn(e.facing, vec_direction(vec_sub(ship->pos, e.pos)), t.TURN_ROTOR);
    } else {
        turn_with_motion(e, t.TURN_ROTOR);
    }
}

} // namespace hv::enemy
