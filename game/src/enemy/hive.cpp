#include "enemy/hive.h"

#include "content/enemy_tuning.h"
#include "enemy/archivist_group.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

void hive(EnemyRecord& e, EnemyContext& context) {
    auto* state = e.kind == EnemyKind::HIVE ? e.state.get_if<HiveState>() : nullptr;
    if (!state) enemy_state_kind_error(e.kind, EnemyKind::HIVE);
    HiveState& s = *state;
    const EnemyTuning& tuning = *context.tuning;
    const HiveTuning& t = tuning.hive;
    const int64_t now = context.tick;

    if (e.common.playerSeeking.value_or(false)) {
        const ShipRecord* ship =
            ship_by_id(context.ships_visible, nearest_ship(e.pos, context.ships_visible, false, 0));
        // A hive that has reached a ship hovers where it is.
        if (ship) e.home = vec_length(vec_sub(ship->pos, e.pos)) > t.ACQUIRE_RANGE ? ship->pos : e.pos;
    }
    drift_home(e, context, t.RADIUS, t.DRIFT_ACCEL, t.SEP_RADIUS, t.SEP_ACCEL);

    e.target = nearest_ship(e.pos, context.ships_visible, true, t.ACQUIRE_RANGE);
    if (const ShipRecord* ship = ship_by_id(context.ships_visible, e.target)) {
        const Vec delta = vec_sub(ship->pos, e.pos);
        if (vec_length(delta) > 0) e.facing = limit_turn(e.facing, vec_direction(delta), t.TURN_ROTOR);
    }

    if (t.BROOD_SEATS <= 0) return;
    const int64_t step = step_at_level(tuning.step_rows, EnemyKind::EMBER_WASP, context.seats);
    const int64_t milli = hp_milli_at_level(tuning.hp_milli_rows, EnemyKind::EMBER_WASP, context.seats);
    const int64_t cap = wrap_mul(t.BROOD_SEATS, step);
    if (!vent_due(s.nextVent, now, t.VENT_INTERVAL_TICKS, live_children(context, e.id), cap)) return;
    // The rim point follows the facing at the moment of the vent.
    const int64_t angle = angle_wrap(wrap_add(vec_angle(e.facing), wrap_mul(s.vented, t.VENT_STEP)));
    SpawnRequest wasp;
    wasp.kind = EnemyKind::EMBER_WASP;
    wasp.pos = vec_add(e.pos, scaled(unit_vector_at(trig_table(), angle), t.VENT_R));
    wasp.parent = e.id;
    wasp.hpMilli = milli;
    wasp.seats = context.seats;
    wasp.home = e.pos;
    wasp.exact = true;
    context.spawns.push_back(std::move(wasp));
    s.vented = floor_mod(wrap_add(s.vented, 1), t.BROOD_SEATS);
    s.ventTick = now;
}

} // namespace hv::enemy
