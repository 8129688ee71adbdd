#pragma once

#include <cstdint>
#include <vector>

#include "records/enemy_record.h"
#include "records/spawn_request.h"

namespace hv::enemy {

struct EnemyTuning;

// Most shards one chimera can split into; a larger SHARDS count is cut to it.
inline constexpr int64_t kMaxChimeraShards = 256;

// The spawn requests of the shards of a chimera as it was removed: a row of
// SHARDS shards across its facing, the outermost SHARD_SPREAD from its centre.
std::vector<SpawnRequest> chimera_shard_spawns(const EnemyRecord& chimera, const EnemyTuning& tuning, int64_t seats);

} // namespace hv::enemy
