#include "enemy/burr.h"

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kWatch = 0;
constexpr int64_t kWind = 70;
constexpr int64_t kSpit = 71;
constexpr int64_t kCool = 72;

void to_watch(EnemyRecord& e, BurrState& state, int64_t tick) {
    e.phase = kWatch;
    e.phaseTick = tick;
    state.windTicks = 0;
}

// One vent of the fan: a grit while the brood has room; the spit counts either way.
void burr_spit(EnemyRecord& e, BurrState& state, EnemyContext& context, const BurrTuning& t, bool brood_full) {
    if (!brood_full) {
        const int64_t step = wrap_mul(state.spat, t.SPIT_STEP);
        const int64_t angle = angle_wrap(wrap_sub(wrap_add(vec_angle(e.facing), step), t.SPIT_HALF));
        const Vec vent = vec_add(e.pos, scaled(unit_vector_at(trig_table(), angle), t.VENT_R));
        SpawnRequest& grit = add_child_request(context, e, EnemyKind::GRIT, vent);
        grit.home = e.pos;
        grit.hpMilli = director_hp_milli(context, EnemyKind::GRIT);
    }
    state.spat = wrap_add(state.spat, 1);
    state.spitTick = context.tick;
}

} // namespace

void burr(EnemyRecord& e, EnemyContext& context) {
    BurrState& state = kind_state<BurrState>(e);
    const BurrTuning& t = context.tuning->burr;
    const int64_t tick = context.tick;

    drift_home(e, context, t.RADIUS, t.DRIFT_ACCEL, t.SEP_RADIUS, t.SEP_ACCEL);
    e.target = nearest_ship(e.pos, context.ships_visible, true, t.ACQUIRE_RANGE);
    const ShipRecord* ship = live_ship(context.ships_visible, e.target);
    if (ship) face_toward(e, ship->pos, t.TURN_ROTOR);

    const int64_t cap = wrap_mul(director_step(context, EnemyKind::GRIT), t.BROOD_SEATS);
    const bool brood_full = live_children(context, e.id) >= cap;
    const bool too_close = ship && vec_length(vec_sub(ship->pos, e.pos)) < t.MIN_RANGE;

    switch (e.phase) {
    case kWatch:
        if (t.BROOD_SEATS <= 0 || t.SPIT_COUNT <= 0) return;
        if (ship ? !too_close : !brood_full) {
            e.phase = kWind;
            e.phaseTick = tick;
            state.windTicks = 0;
            state.windHp = e.hp;
        }
        return;
    case kWind:
        // Any hurt while winding, a ship too near, or a full brood with nothing to watch breaks the wind.
        if (e.hp < state.windHp || too_close || (!ship && brood_full)) {
            to_watch(e, state, tick);
            return;
        }
        state.windTicks = wrap_add(state.windTicks, 1);
        if (state.windTicks >= t.WIND_TICKS) {
            e.phase = kSpit;
            e.phaseTick = tick;
            state.spat = 0;
            burr_spit(e, state, context, t, brood_full);
        }
        return;
    case kSpit:
        if (state.spat >= t.SPIT_COUNT) {
            e.phase = kCool;
            e.phaseTick = tick;
        } else if (wrap_sub(tick, state.spitTick) >= t.SPIT_GAP_TICKS) {
            burr_spit(e, state, context, t, brood_full);
        }
        return;
    default:
        if (wrap_sub(tick, e.phaseTick) >= t.COOL_TICKS) to_watch(e, state, tick);
        return;
    }
}

} // namespace hv::enemy
