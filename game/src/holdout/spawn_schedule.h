#pragma once

#include <cstdint>
#include <vector>

#include "module_api/spawner_step.h"

namespace hv {
struct YardState;
struct EnemyRecord;
}

namespace hv::holdout {

struct HoldoutPrepared;

// Which wave enemies the yard's nodes release this tick: the due share of the
// round plan, at ports that serve the site under attack when they can. The
// columns and the state must agree with the prepared roster (fatal otherwise;
// the state readers refuse states that do not).
SpawnResult spawn_schedule(const HoldoutPrepared& prepared, const SpawnerColumns& columns, const YardState& state,
                           const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t seats);

} // namespace hv::holdout
