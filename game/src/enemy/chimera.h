#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Holds station at its home and fires from its two eyes in turn at the
// nearest ship within reach.
void chimera(EnemyRecord& enemy, EnemyContext& context);

// A shard of a dead chimera: hunts the nearest ship within reach and fires
// single rounds at it.
void chimera_shard(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
