#pragma once

#include <optional>

#include "enemy/context.h"

namespace hv {
struct ChrysalisState;
}

namespace hv::enemy {

struct ChrysalisTuning;

// The chrysalis: escorts a protectable enemy (or holds off the nearest ship,
// or stands still, by its movement mode) and burns every ship in its shield.
void step_chrysalis(EnemyRecord& enemy, EnemyContext& context);

// A free point beside the protected enemy: the kept offset while it is free,
// else the free point of a ring around it nearest to the chrysalis.
std::optional<Vec> escort_point(const EnemyRecord& chrysalis, const EnemyRecord& protege, const EnemyContext& context,
                                const ChrysalisTuning& tuning, const ChrysalisState& state);
// Inside the arena with the chrysalis' radius and clear of every other enemy.
[[nodiscard]] bool escort_point_free(const EnemyContext& context, const ChrysalisTuning& tuning,
                                     const EnemyRecord& chrysalis, Vec point);

} // namespace hv::enemy
