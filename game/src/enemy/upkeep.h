#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/enemy_record.h"
#include "records/spawn_request.h"
#include "records/telegraph.h"

namespace hv::enemy {

struct EnemyTuning;

// Rescales the hit points (and guard and kind pools) of every live enemy whose
// seat count differs from `seats`, by the ratio of its director rows for the
// old and the new count. None when no enemy changed.
std::optional<std::vector<EnemyRecord>> rescale_for_seats(const std::vector<EnemyRecord>& enemies,
                                                          const EnemyTuning& tuning, int64_t seats);

// The shard spawn requests of the chimeras removed on this tick, in enemy
// order; a support chimera removed by its owner leaves none.
std::vector<SpawnRequest> chimera_deaths(const std::vector<EnemyRecord>& enemies, const EnemyTuning& tuning,
                                         int64_t seats, int64_t tick);

// Keeps enemy-placed telegraphs with the enemies that placed them: drops the
// ones whose owner is gone or no longer attacking, and moves the carried ones.
std::vector<TelegraphRecord> follow_owners(const std::vector<TelegraphRecord>& telegraphs,
                                           const std::vector<EnemyRecord>& enemies);

} // namespace hv::enemy
