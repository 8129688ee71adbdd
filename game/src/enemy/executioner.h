#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Stalks a ship, takes aim at its position, then runs through that point and
// coasts to a halt.
void executioner(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
