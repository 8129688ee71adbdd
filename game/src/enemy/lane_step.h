#pragma once

#include "enemy/context.h"

namespace hv {
struct GravityField;
}

namespace hv::enemy {

// Steps an ember-wasp, glint or grit through the swarm step: behaviour and
// motion in one, with the context's ships as targets, its solid pieces as
// bodies and its portal wells as warp gates. gravity may be null.
void lane_step(EnemyRecord& enemy, EnemyContext& context, const GravityField* gravity);

} // namespace hv::enemy
