#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Rides an orbit slot around its home, dives off the tangent at a ship ahead
// and steers back onto its slot.
void impactor(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
