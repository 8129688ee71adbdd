#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The crawler that follows a ship near its home and sows fused mines behind
// it while its rack holds.
void minelayer(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
