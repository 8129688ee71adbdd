#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Holds its home and fires pellet fans at the nearest ship inside its plate's
// cone.
void obsidian_fang(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
