#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// One tick of a bellows, bellows-pearl, kilnborn or suture: they walk to
// their post facing their mark, then strike it with a delayed area attack
// (the bellows through the pearl it fires). Any other kind is fatal.
void step_siege_family(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
