#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The turret that holds its home, turns to a ship or marked body in its lane
// and lays a filling beam when settled and aimed.
void step_culverin(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
