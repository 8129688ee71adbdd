#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyTuning;
struct SiegePolicyContext;

// The siege target policy: gives a siege elite its target objective and
// its home, each kind in its own way (the kilnmaw and the umbra-regent move
// on counter-clockwise between attacks). A kind outside the six is fatal.
void siege_target(EnemyRecord& elite, const SiegePolicyContext& policy, const EnemyTuning& tuning);

} // namespace hv::enemy
