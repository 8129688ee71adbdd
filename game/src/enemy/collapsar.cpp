#include "enemy/collapsar.h"

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

void step_collapsar(EnemyRecord& e, EnemyContext& context) {
    const CollapsarTuning& t = context.tuning->collapsar;
    const Vec start = e.pos;

    const int64_t target = nearest_ship(start, context.ships_visible, true, t.SEEK_RANGE);
    if (target != e.target) {
        e.target = target;
        e.phaseTick = context.tick;
    }
    const ShipRecord* ship = ship_by_id(context.ships_visible, target);
    e.phase = ship ? 1 : 0;
    const Vec goal = ship ? ship->pos : e.home;

    const Vec push = separation_push(context, e.id, start, EnemyKind::COLLAPSAR, t.SEP_RADIUS, t.SEP_ACCEL);
    steer_to(e, context, goal, t.SPEED, t.ACCEL, push);
    face_toward(e, goal, t.TURN_ROTOR);

    auto* state = &kind_state<CollapsarState>(e);
    state->fieldDepth = 0;
    // The pull needs no sight; a ship exactly at its edge is outside it.
    const int64_t caught = nearest_ship(start, context.ships, true, wrap_sub(t.PULL_R, 1));
    const ShipRecord* held = ship_by_id(context.ships, caught);
    if (held && t.PULL_R > 0) {
        e.phase = 2;
        const int64_t d = vec_length(vec_sub(held->pos, start));
        state->fieldDepth = fixed_div(wrap_sub(t.PULL_R, d), t.PULL_R);
    }
}

} // namespace hv::enemy
