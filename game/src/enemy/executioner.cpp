#include "enemy/executioner.h"

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kIdle = 0;
constexpr int64_t kStalk = 60;
constexpr int64_t kTell = 61;
constexpr int64_t kRun = 62;
constexpr int64_t kRecover = 63;

} // namespace

void executioner(EnemyRecord& e, EnemyContext& context) {
    ExecutionerState& state = kind_state<ExecutionerState>(e);
    const ExecutionTuning& t = context.tuning->execution;
    const int64_t tick = context.tick;

    if (e.phase == kRecover) {
        e.vel = scaled(e.vel, t.RECOVER_DAMP);
        if (wrap_sub(tick, e.phaseTick) >= t.RECOVER_TICKS) set_phase(e, kStalk, tick);
        return;
    }
    if (e.phase == kRun) {
        // The run holds its facing and has no speed limit.
        if (wrap_sub(tick, e.phaseTick) < t.RUN_TICKS) {
            e.vel = vec_add(e.vel, scaled(e.facing, t.RUN_ACCEL));
        } else {
            set_phase(e, kRecover, tick);
        }
        return;
    }

    const ShipRecord* ship = live_ship(context.ships_visible, e.target);
    if (!ship) {
        e.target = -1;
        ship = ship_by_id(context.ships_visible, nearest_ship(e.pos, context.ships_visible, false, 0));
    }
    if (!ship) {
        e.phase = kIdle;
        e.vel = vec_add(e.vel, edge_thrust(context, e.pos, t.STALK_ACCEL));
        turn_with_motion(e, t.TURN_ROTOR);
        return;
    }
    e.target = ship->id;

    if (e.phase == kTell) {
        // The tell keeps its run point even when the target changed.
        const Vec v = vec_sub(Vec{state.runX, state.runY}, e.pos);
        const Vec a = v != Vec{} ? vec_direction(v) : e.facing;
        e.facing = limit_turn(e.facing, a, t.TURN_ROTOR);
        const int64_t held = wrap_sub(tick, e.phaseTick);
        if (held >= t.TELL_TICKS && (fixed_dot_terms(e.facing, a) >= t.ALIGN_COS || held >= t.TELL_MAX_TICKS)) {
            set_phase(e, kRun, tick);
        }
        return;
    }

    const Vec offset = vec_sub(ship->pos, e.pos);
    const int64_t d = vec_length(offset);
    const Vec aim = d <= t.STRIKE_RANGE ? offset : vec_sub(nav_waypoint(e, context, ship->pos), e.pos);
    if (aim != Vec{}) e.facing = limit_turn(e.facing, vec_direction(aim), t.TURN_ROTOR);
    if (d > t.STRIKE_RANGE) e.vel = vec_add(e.vel, scaled(e.facing, t.STALK_ACCEL));
    if (vec_length(e.vel) > t.SPEED) e.vel = scaled(vec_direction(e.vel), t.SPEED);
    e.phase = kStalk;
    if (t.MIN_RANGE <= d && d <= t.STRIKE_RANGE) {
        set_phase(e, kTell, tick);
        state.runX = ship->pos.x;
        state.runY = ship->pos.y;
    }
}

} // namespace hv::enemy
