#pragma once

#include <cstdint>
#include <vector>

#include "holdout/yard_overcharge.h"
#include "holdout/yard_state.h"

namespace hv {
struct Random;
}

namespace hv::holdout {

struct HoldoutPrepared;

// The yard's hot set, objective rows, focus and site for the tick, on the
// state the round machine just built; previous is the yard before the tick.
void yard_objectives_update(YardState& state, const HoldoutState& previous, const HoldoutPrepared& prepared,
                            int64_t tick, Random& random);
// Site steering, vessels and overcharge slots for the tick. sent counts the
// units of each roster node sent this round; the bolts that hit vessels
// leave bolts.
void yard_bookkeeping_update(YardState& state, const HoldoutState& previous, const HoldoutPrepared& prepared,
                             const YardSeats& seats, const std::vector<int64_t>& sent, std::vector<BoltRecord>& bolts,
                             const std::vector<BoltRecord>& previous_bolts, const std::vector<EnemyRecord>& enemies,
                             int64_t tick, Random& random);

} // namespace hv::holdout
