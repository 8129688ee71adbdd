#include "enemy/grapnel.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kPatrol = 37;
constexpr int64_t kMark = 38;
constexpr int64_t kCast = 39;
constexpr int64_t kHaul = 40;
constexpr int64_t kRecover = 41;

// A ship or quarry body the line can reach.
struct Hookable {
    int64_t id = -1;
    Vec pos;
    int64_t r = 0;
};

[[nodiscard]] bool listed(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first solid of that id that is not struck and has a radius of at least min_r.
const SolidBody* quarry_body(const EnemyContext& context, int64_t id, int64_t min_r) {
    for (const SolidBody& body : context.solid_bodies) {
        if (body.id == id && !body.struck && body.r >= min_r) return &body;
    }
    return nullptr;
}

// A ship of that id answers for itself (nothing when it is downed); else a listed quarry body.
std::optional<Hookable> grapnel_locate(const GrapnelState& state, const EnemyContext& context, int64_t id) {
    if (id == -1) return std::nullopt;
    if (const ShipRecord* ship = ship_by_id(context.ships_visible, id)) {
        if (ship->downed) return std::nullopt;
        return Hookable{ship->id, ship->pos, ship->r.value_or(0)};
    }
    if (!listed(state.quarry, id)) return std::nullopt;
    if (const SolidBody* body = quarry_body(context, id, 1)) return Hookable{body->id, body->pos, body->r};
    return std::nullopt;
}

[[nodiscard]] bool is_ship(const EnemyContext& context, int64_t id) {
    return ship_by_id(context.ships_visible, id) != nullptr;
}

void grapnel_patrol(EnemyRecord& e, const EnemyContext& context, const GrapnelTuning& t) {
    const Vec r = vec_sub(e.pos, e.home);
    Vec a = scaled(vec_direction(perp(r)), t.PATROL_ACCEL);
    if (vec_length(r) > t.PATROL_R) a = vec_add(a, scaled(vec_direction(vec_sub(e.home, e.pos)), t.PATROL_ACCEL));
    e.vel = vec_add(e.vel, vec_add(a, edge_thrust(context, e.pos, t.PATROL_ACCEL)));
    turn_with_motion(e, t.TURN_ROTOR);
}

void release(EnemyRecord& e, GrapnelState& state, int64_t tick) {
    if (e.phase == kHaul) state.releaseTick = tick;
    state.hooked = -1;
    state.marked = -1;
    state.taut = false;
    state.headX = 0;
    state.headY = 0;
    e.target = -1;
    set_phase(e, kRecover, tick);
}

// A distance made to look nearer (bias above 1000) or farther. The reader
// refuses a zero bias; one that still comes to zero as 16.16 counts as neutral.
[[nodiscard]] int64_t biased(int64_t score, int64_t bias_milli) {
    const int64_t divisor = wrap_mul(bias_milli, kFixedOne);
    if (divisor == 0) return score;
    return fixed_div(fixed_mul(score, 1000 * kFixedOne), divisor);
}

// The nearest candidate by biased distance within reach, ships first, then
// the quarry; equal scores go to the later one.
int64_t choose_mark(const EnemyRecord& e, const GrapnelState& state, const EnemyContext& context,
                    const GrapnelTuning& t) {
    int64_t best = t.ACQUIRE_RANGE;
    int64_t choice = -1;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t d = vec_length(vec_sub(e.pos, ship->pos));
        if (d > t.ACQUIRE_RANGE) continue;
        int64_t s = d;
        if (listed(state.carriers, ship->id)) s = biased(s, t.CARRIER_BIAS_MILLI);
        if (listed(state.laden, ship->id)) s = biased(s, t.LADEN_BIAS_MILLI);
        if (listed(state.heavy, ship->id)) s = biased(s, t.HEAVY_BIAS_MILLI);
        if (s <= best) {
            best = s;
            choice = ship->id;
        }
    }
    for (const int64_t id : state.quarry) {
        const SolidBody* body = quarry_body(context, id, 1);
        if (!body) continue;
        const int64_t d = vec_length(vec_sub(e.pos, body->pos));
        if (d > t.ACQUIRE_RANGE) continue;
        const int64_t s = biased(d, t.QUARRY_BIAS_MILLI);
        if (s <= best) {
            best = s;
            choice = id;
        }
    }
    return choice;
}

// The first ship, then the first quarry body, that the line head touches.
std::optional<int64_t> hook_test(const GrapnelState& state, const EnemyContext& context, const GrapnelTuning& t,
                                 Vec head) {
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        if (vec_length(vec_sub(head, ship->pos)) <= wrap_add(t.HOOK_R, ship->r.value_or(0))) return ship->id;
    }
    for (const int64_t id : state.quarry) {
        const SolidBody* body = quarry_body(context, id, 1);
        if (body && vec_length(vec_sub(head, body->pos)) <= wrap_add(t.HOOK_R, body->r)) return id;
    }
    return std::nullopt;
}

} // namespace

void grapnel(EnemyRecord& e, EnemyContext& context) {
    GrapnelState& state = kind_state<GrapnelState>(e);
    const GrapnelTuning& t = context.tuning->grapnel;
    const int64_t tick = context.tick;
    const Vec lane{state.laneX, state.laneY};

    switch (e.phase) {
    case kMark:
        if (!grapnel_locate(state, context, state.marked)) {
            set_phase(e, kPatrol, tick);
            state.marked = -1;
            e.target = -1;
            return;
        }
        e.facing = limit_turn(e.facing, lane, t.TURN_ROTOR);
        if (wrap_sub(tick, e.phaseTick) >= t.MARK_TICKS) {
            state.headX = e.pos.x;
            state.headY = e.pos.y;
            state.taut = false;
            set_phase(e, kCast, tick);
        }
        return;
    case kCast: {
        const Vec head = vec_add(Vec{state.headX, state.headY}, scaled(lane, t.CAST_STEP));
        if (const std::optional<int64_t> id = hook_test(state, context, t, head)) {
            state.hooked = *id;
            state.hookTick = tick;
            state.taut = false;
            state.marked = *id;
            e.target = is_ship(context, *id) ? *id : -1;
            set_phase(e, kHaul, tick);
        } else if (vec_length(vec_sub(e.pos, head)) < t.LANE_RUN) {
            state.headX = head.x;
            state.headY = head.y;
        } else {
            release(e, state, tick);  // the line is spent
        }
        return;
    }
    case kHaul: {
        const std::optional<Hookable> catch_ = grapnel_locate(state, context, state.hooked);
        if (!catch_ || wrap_sub(tick, e.phaseTick) >= t.HOLD_TICKS) {
            release(e, state, tick);
            return;
        }
        const Vec v = vec_sub(catch_->pos, e.pos);
        // A taut line slackens only once the catch comes the tow slack nearer.
        const int64_t slack = state.taut ? context.tuning->tow_slack : 0;
        state.taut = vec_length(v) >= wrap_sub(t.HAUL_LEN, slack);
        if (v != Vec{}) {
            const Vec a = vec_direction(v);
            e.facing = limit_turn(e.facing, a, t.TURN_ROTOR);
            e.vel = vec_sub(e.vel, scaled(a, t.HAUL_ACCEL));
        }
        return;
    }
    case kRecover:
        grapnel_patrol(e, context, t);
        if (wrap_sub(tick, e.phaseTick) >= t.RECOVER_TICKS) set_phase(e, kPatrol, tick);
        return;
    default: {
        grapnel_patrol(e, context, t);
        e.phase = kPatrol;
        state.marked = choose_mark(e, state, context, t);
        e.target = is_ship(context, state.marked) ? state.marked : -1;
        const std::optional<Hookable> k = grapnel_locate(state, context, state.marked);
        if (k && vec_length(vec_sub(k->pos, e.pos)) > t.MIN_RANGE) {
            const Vec dir = vec_direction(vec_sub(k->pos, e.pos));
            state.laneX = dir.x;
            state.laneY = dir.y;
            set_phase(e, kMark, tick);
        }
        return;
    }
    }
}

} // namespace hv::enemy
