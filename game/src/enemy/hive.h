#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The slow brood carrier: drifts home (or after the nearest ship when it
// seeks players), faces the nearest ship in range and vents ember-wasps from
// its rim in turn while its brood has room.
void hive(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
