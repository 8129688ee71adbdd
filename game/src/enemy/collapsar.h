#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Drifts toward the nearest visible ship (home without one) and measures how
// deep the nearest ship sits in its pull; the pull itself acts on the ships
// when their frame is built.
void step_collapsar(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
