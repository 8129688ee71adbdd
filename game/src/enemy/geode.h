#pragma once

#include "enemy/context.h"

namespace hv::enemy {

// The geode: holds off the nearest ship, flings a random handful of the
// shards on its ring at it now and then, and regrows lost shards.
void step_geode(EnemyRecord& enemy, EnemyContext& context);
// A geode shard: rides its slot of the ring, slides out while it aims once
// flung, then flies homing on its ship until it has travelled its range.
void step_geode_shard(EnemyRecord& enemy, EnemyContext& context);

// The shard's velocity along direction; the motion step damps every body, so
// the speed is divided by the damping to keep the full speed.
void fling_velocity(EnemyRecord& shard, const EnemyContext& context, Vec direction);

} // namespace hv::enemy
