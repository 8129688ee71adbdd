#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The suicide diver: picks the farthest marked solid in reach, dives at it
// steering around other marks in the way, and blasts on contact.
void torch(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
