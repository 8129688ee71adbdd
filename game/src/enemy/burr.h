#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The brood spitter: drifts home, watches the nearest ship and spits grit fans
// while its brood has room.
void burr(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
