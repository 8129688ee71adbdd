#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Patrols its home, marks a ship or quarry body, casts a line along a lane and
// hauls what it hooks.
void grapnel(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
