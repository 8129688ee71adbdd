#include "enemy/hive.h"

#include "content/enemy_tuning.h"
#include "enemy/archivist_group.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

void hive(EnemyRecord& e, EnemyContext& context) {
    auto* state = e.kind == EnemyKind::HIVE ? e.state.get_if<HiveState>() : nullptr;
    if (!state) enemy_state_kind_error(e.kind, EnemyKind::HIVE);
    HiveState& s = *state;
    const HiveTuning& t = context.tuning->hive;

    if (e.common.playerSeeking.value_or(false)) {
        const ShipRecord* ship =
            ship_by_id(context.ships_visible, nearest_ship(e.pos, context.ships_visible, false, 0));
        // A hive that has reached a ship hovers where it is.
        if (ship) e.home = vec_length(vec_sub(ship->pos, e.pos)) > t.ACQUIRE_RANGE ? ship->pos : e.pos;
    }
    drift_home(e, context, t.RADIUS, t.DRIFT_ACCEL, t.SEP_RADIUS, t.SEP_ACCEL);

    e.target = nearest_ship(e.pos, context.ships_visible, true, t.ACQUIRE_RANGE);
    if (const ShipRecord* ship = ship_by_id(context.ships_visible, e.target)) face_toward(e, ship->pos, t.TURN_ROTOR);

    vent_brood(e, s, context, t, EnemyKind::EMBER_WASP);
}

} // namespace hv::enemy
