#pragma once

#include <cstdint>
#include <optional>

#include "records/enemy_record.h"

namespace hv::enemy {

// In the windup or strike phase (any kind).
[[nodiscard]] bool is_striking(const EnemyRecord& enemy);
// The elite is striking and the part belongs to its current attack.
[[nodiscard]] bool part_of_attack(const EnemyRecord& elite, const EnemyRecord& part);
// Starts the elite's RECOVER until tick + ticks. Only the six siege elites
// have one; any other kind is fatal.
void enter_recovery(EnemyRecord& elite, int64_t tick, int64_t ticks);
// The elite's RECOVER began on its denial tick (a denied or staggered attack).
[[nodiscard]] bool denied_recovery(const EnemyRecord& elite);

// The six siege elites and the parts they put out (geode shards and pulsar
// ejecta share the part class but belong to no elite).
[[nodiscard]] bool is_siege_elite(EnemyKind kind);
[[nodiscard]] bool is_elite_part(EnemyKind kind);

} // namespace hv::enemy
