#pragma once

#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;
struct EnemyTuning;

// Hovers at a standoff from the nearest visible ship and throws a ring of
// ejecta on its beat.
void step_pulsar(EnemyRecord& enemy, EnemyContext& context);
// Flies straight along its facing until it has travelled its range.
void step_pulsar_ejecta(EnemyRecord& enemy, EnemyContext& context);
// The acceleration this pulsar gives a ship at ship_pos this tick.
Vec pulsar_push(const EnemyRecord& pulsar, Vec ship_pos, bool ship_downed, const EnemyTuning& tuning);

} // namespace hv::enemy
