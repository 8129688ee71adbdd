#include "enemy/posed_shapes.h"

#include <algorithm>
#include <string>

#include "content/enemy_tuning.h"
#include "enemy/kilnmaw_pose.h"
#include "enemy/lien_strike.h"
#include "enemy/shared_ops.h"
#include "enemy/umbra_regent_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

HitGeometry posed_geometry(std::vector<Shape> shapes) {
    HitGeometry geometry;
    for (const Shape& shape : shapes) geometry.bound_r = std::max(geometry.bound_r, shape.boundR);
    geometry.shapes = std::move(shapes);
    return geometry;
}

HitGeometry posed_hit_geometry(const EnemyTuning& tuning, const EnemyRecord& enemy) {
    switch (enemy.kind) {
        case EnemyKind::KILNMAW: return posed_geometry(kilnmaw_posed_shapes(enemy, tuning.kilnmaw));
        // Reading a boss's arms needs its block: a missing one is fatal there.
        case EnemyKind::LIEN_ENGINE:
            (void)tuning.lien_block();
            return posed_geometry(lien_posed_shapes(enemy, tuning.lien_arms));
        case EnemyKind::UMBRA_REGENT:
            (void)tuning.regent_block();
            return posed_geometry(umbra_regent_posed_shapes(enemy, tuning.regent_arms));
        case EnemyKind::CHIMERA_SHARD: {
            const auto* state = &kind_state<ChimeraShardState>(enemy);
            return tuning.hit_geometry(enemy.kind, state->art);
        }
        case EnemyKind::KILNMAW_SEGMENT: {
            const auto* state = &kind_state<KilnmawSegmentState>(enemy);
            return tuning.hit_geometry(enemy.kind, "kilnmaw-segment-" + std::to_string(state->index));
        }
        default: return tuning.hit_geometry(enemy.kind, enemy_kind_name(enemy.kind));
    }
}

} // namespace hv::enemy
