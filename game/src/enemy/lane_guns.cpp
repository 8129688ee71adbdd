#include "enemy/lane_guns.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

// Tollbooth phases.
constexpr int64_t kTracking = 47;
constexpr int64_t kWindup = 48;
constexpr int64_t kVolley = 49;
constexpr int64_t kClosedStart = 50;
// Sentry phases.
constexpr int64_t kPatrol = 85;
constexpr int64_t kAim = 86;
constexpr int64_t kLock = 87;
constexpr int64_t kBurst = 88;
constexpr int64_t kCool = 89;

// One gun's shot.
struct Round {
    int64_t spread = 0;  // 2^20 units a turn
    int64_t muzzle_off = 0;
    int64_t speed = 0;
    int64_t damage = 0;
    int64_t life = 0;
    const char* name = "";
    bool heavy = false;
};

// Fires one round along the facing, spread by a random angle; at the
// projectile cap nothing is made and nothing is drawn.
void fire_round(const EnemyRecord& e, EnemyContext& context, const Round& round) {
    if (static_cast<int64_t>(context.shots.size()) >= context.tuning->max_projectiles) return;
    Vec dir = e.facing;
    if (round.spread > 0) {
        const int64_t a = Random::range(*context.random, wrap_neg(round.spread), round.spread);
        const Vec r = unit_vector_at(trig_table(), angle_wrap(a));
        const Vec f = e.facing;
        dir = {wrap_sub(fixed_mul(f.x, r.x), fixed_mul(f.y, r.y)), wrap_add(fixed_mul(f.y, r.x), fixed_mul(f.x, r.y))};
    }
    EnemyShot shot;
    shot.pos = vec_add(e.pos, scaled(e.facing, round.muzzle_off));
    shot.vel = scaled(dir, round.speed);
    shot.damage = round.damage;
    shot.life = round.life;
    shot.name = round.name;
    if (round.heavy) shot.heavy = true;
    context.shots.push_back(std::move(shot));
}

// How many shots k = from, from + 1, ... (below limit) are due by elapsed,
// shot k being due at interval * k; counting stops at the first one not yet
// due. Exact on 128 bits, so no content or stored value can overflow it.
int64_t shots_due(int64_t elapsed, int64_t interval, int64_t from, int64_t limit) {
    using Wide = __int128;
    if (from >= limit || Wide{interval} * from > elapsed) return 0;
    Wide last = limit;  // one past the last due shot
    if (interval > 0) {
        Wide floor = Wide{elapsed} / interval;
        if (Wide{elapsed} % interval != 0 && elapsed < 0) floor -= 1;
        last = std::min<Wide>(last, floor + 1);
    }
    const Wide count = last - from;
    return count <= 0 ? 0 : static_cast<int64_t>(std::min<Wide>(count, std::numeric_limits<int64_t>::max()));
}

// Fires the due shots one by one; once the projectile list is full the rest
// are only counted (a full list draws nothing, so counting is the same).
void fire_due(EnemyRecord& e, EnemyContext& context, const Round& round, int64_t due) {
    for (int64_t i = 0; i < due; ++i) {
        if (static_cast<int64_t>(context.shots.size()) >= context.tuning->max_projectiles) {
            e.volleyFired = wrap_add(e.volleyFired, due - i);
            return;
        }
        fire_round(e, context, round);
        e.volleyFired = wrap_add(e.volleyFired, 1);
    }
}

[[nodiscard]] bool in_lane(const EnemyRecord& e, Vec point, int64_t lane_cos) {
    return fixed_dot(vec_direction(vec_sub(point, e.pos)), e.facing) >= lane_cos;
}

void restart(EnemyRecord& e, int64_t phase, int64_t tick) {
    e.phase = phase;
    e.phaseTick = tick;
    e.volleyFired = 0;
}

} // namespace

std::pair<int64_t, int64_t> lane_gun_pick(const EnemyRecord& e, const EnemyContext& context, int64_t range,
                                          int64_t lane_cos) {
    int64_t reach = 0;
    const std::vector<int64_t>* marks = nullptr;
    if (e.kind == EnemyKind::TOLLBOOTH) {
        const auto* state = &kind_state<TollboothState>(e);
        reach = state->reach;
        marks = &state->marks;
    } else if (e.kind == EnemyKind::CULVERIN) {
        const auto* state = &kind_state<CulverinState>(e);
        reach = state->reach;
        marks = &state->marks;
    } else {
        enemy_state_group_error(e.kind, "a lane gun");
    }
    if (reach > 0) range = reach;

    int64_t ship_pick = -1;
    int64_t best = range;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t d = vec_length(vec_sub(ship->pos, e.pos));
        if (d <= best && in_lane(e, ship->pos, lane_cos)) {
            ship_pick = ship->id;
            best = d;
        }
    }

    int64_t entity_pick = -1;
    int64_t entity_best = 0;
    for (const int64_t id : *marks) {
        if (id == -1) continue;
        const auto body = std::find_if(context.solid_bodies.begin(), context.solid_bodies.end(),
                                       [id](const SolidBody& b) { return b.id == id && solid_standing(b); });
        if (body == context.solid_bodies.end()) continue;
        const int64_t d = vec_length(vec_sub(body->pos, e.pos));
        if (d > range || !in_lane(e, body->pos, lane_cos)) continue;
        if (entity_pick == -1 || d < entity_best) {
            entity_pick = id;
            entity_best = d;
        }
    }
    if (entity_pick != -1) ship_pick = -1;
    return {ship_pick, entity_pick};
}

void step_tollbooth(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<TollboothState>(e);
    if (!state->open) return;
    const TollTuning& t = context.tuning->toll;
    const int64_t now = context.tick;
    const std::size_t first_shot = context.shots.size();
    const Round round{t.SHOT_SPREAD, t.MUZZLE_OFF, t.SHOT_SPEED, t.SHOT_DMG, t.SHOT_LIFE_TICKS, "toll-round", true};
    // An interval below one tick would never end a volley.
    const int64_t interval = std::max<int64_t>(1, t.FIRE_INTERVAL_TICKS);

    auto pick = [&] {
        const auto [ship, mark] = lane_gun_pick(e, context, t.FIRE_RANGE, t.LANE_COS);
        e.target = ship;
        state->mark = mark;
        return ship != -1 || mark != -1;
    };

    if (e.phase == kClosedStart) {
        e.phase = kTracking;
        e.phaseTick = now;
    }
    if (e.phase == kTracking) {
        if (pick()) restart(e, kWindup, now);
    } else if (e.phase == kWindup || e.phase == kVolley) {
        bool firing = e.phase == kVolley;
        if (!firing && wrap_sub(now, e.phaseTick) >= t.WINDUP_TICKS) {
            restart(e, kVolley, now);
            firing = true;
        }
        if (firing) {
            const int64_t elapsed = wrap_sub(now, e.phaseTick);
            fire_due(e, context, round,
                     shots_due(elapsed, interval, e.volleyFired, std::numeric_limits<int64_t>::max()));
            if (!pick()) restart(e, kTracking, now);
        }
    }
    for (std::size_t i = first_shot; i < context.shots.size(); ++i) context.shots[i].heavy = true;
}

void step_sentry(EnemyRecord& e, EnemyContext& context) {
    const SentryTuning& t = context.tuning->sentry;
    const int64_t now = context.tick;
    if (e.phaseTick < 0) e.phaseTick = now;

    if (e.phase == kCool) {
        e.vel = {};
        if (wrap_sub(now, e.phaseTick) >= t.COOL_TICKS) restart(e, kPatrol, now);
        return;
    }
    if (e.phase == kBurst) {
        e.vel = {};
        const int64_t elapsed = wrap_sub(now, e.phaseTick);
        const Round round{t.SHOT_SPREAD, t.MUZZLE_OFF, t.SHOT_SPEED, t.SHOT_DMG, t.SHOT_LIFE_TICKS, "sentry-round",
                          false};
        fire_due(e, context, round, shots_due(elapsed, t.BURST_INTERVAL_TICKS, e.volleyFired, t.BURST_COUNT));
        if (e.volleyFired >= t.BURST_COUNT &&
            __int128{t.BURST_INTERVAL_TICKS} * e.volleyFired <= __int128{elapsed}) {
            restart(e, kCool, now);
        }
        return;
    }

    const ShipRecord* ship = ship_by_id(context.ships_visible, e.target);
    if (!ship || ship->downed || vec_length(vec_sub(ship->pos, e.pos)) > t.DROP_RANGE) {
        e.target = nearest_ship(e.pos, context.ships_visible, true, t.ACQUIRE_RANGE);
        ship = ship_by_id(context.ships_visible, e.target);
    }

    if (!ship) {
        if (e.phase != kPatrol) restart(e, kPatrol, now);
        Vec goal = e.home;
        if (e.common.playerSeeking.value_or(false)) {
            const int64_t i = nearest_ship_index_first(e.pos, context.ships_visible);
            if (i >= 0) goal = context.ships_visible[static_cast<std::size_t>(i)]->pos;
        }
        if (vec_length(vec_sub(goal, e.pos)) > kFixedOne) {
            const Vec w = nav_waypoint(e, context, goal);
            e.vel = vec_add(e.vel, steer_arrive(e.pos, e.vel, w, t.SPEED, t.ACCEL, wrap_mul(2, t.ACCEL)));
            turn_with_motion(e, t.TURN_ROTOR);
        } else {
            e.vel = {};
        }
        return;
    }

    e.vel = {};
    const Vec to_ship = vec_sub(ship->pos, e.pos);
    const Vec want = to_ship.x == 0 && to_ship.y == 0 ? e.facing : vec_direction(to_ship);
    e.facing = limit_turn(e.facing, want, t.TURN_ROTOR);
    const bool aimed = fixed_dot(e.facing, want) >= t.AIM_COS;
    if (e.phase == kLock) {
        if (!aimed) {
            restart(e, kAim, now);
        } else if (wrap_sub(now, e.phaseTick) >= t.LOCK_TICKS) {
            restart(e, kBurst, now);
        }
        return;
    }
    if (e.phase != kAim) restart(e, kAim, now);
    if (aimed) restart(e, kLock, now);
}

} // namespace hv::enemy
