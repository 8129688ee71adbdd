#pragma once

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// The lien-engine: warps to a standoff point before its siege mark, winds up
// with a coupler on each arm and lays one strike per arm on the mark. Its
// arms sway while no coupler holds them.
void lien(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
