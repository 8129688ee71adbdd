#pragma once

#include <cstdint>
#include <vector>

#include "holdout/objective_step.h"
#include "holdout/yard_state.h"
#include "records/enemy_record.h"
#include "records/telegraph.h"

namespace hv::holdout {

struct HoldoutPrepared;

// The yard's threat summary after the objective pass: enemies going for
// each objective, live objectives under a filling telegraph, and those hit
// on this tick. Dead objectives count for nothing.
[[nodiscard]] YardThreat objective_threat(const StrikeResult& result, const std::vector<EnemyRecord>& enemies,
                                          const std::vector<TelegraphRecord>& telegraphs, int64_t objective_r,
                                          int64_t tick, const HoldoutPrepared& prepared);

} // namespace hv::holdout
