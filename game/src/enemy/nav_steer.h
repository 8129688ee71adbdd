#pragma once

#include <cstdint>

#include "enemy/context.h"

namespace hv::enemy {

// Collision radius and own-solid owner id the planner uses for an enemy.
struct NavProfile {
    int64_t radius = 0;
    int64_t own_solid = -1;  // -1: the enemy carries no solid of its own
};

[[nodiscard]] NavProfile nav_profile(const EnemyTuning& tuning, const EnemyRecord& enemy);
// Kinds that pass through solids steer around the arena's walls only.
[[nodiscard]] bool walls_only(const EnemyTuning& tuning, EnemyKind kind);
// The tick's index for a kind (its solids and walls, or the walls alone),
// set up on first use.
NavIndex& nav_index_for(EnemyContext& context, bool walls_only);
// Where the enemy steers this tick to reach target: the target itself when the
// way is clear, else toward the next corner of a path it keeps between ticks
// (at the distance of the whole remaining path). Replans under the enemy's
// timer and the tick's shared work budget.
Vec nav_steer(EnemyRecord& enemy, EnemyContext& context, Vec target);

} // namespace hv::enemy
