#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Picks a marked body, shares its berths with the other sappers on it and
// latches on.
void sapper(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
