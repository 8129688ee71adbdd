#include "holdout/yard_upkeep.h"

#include "holdout/yard_ops.h"

namespace hv::holdout {

void yard_objectives_update(YardState& state, const HoldoutState& previous, const HoldoutPrepared& prepared,
                            int64_t tick, Random& random) {
    update_hot_objectives(state, previous, prepared, tick, random);
}

void yard_bookkeeping_update(YardState& state, const HoldoutState& previous, const HoldoutPrepared& prepared,
                             const YardSeats& seats, const std::vector<int64_t>& sent, std::vector<BoltRecord>& bolts,
                             const std::vector<BoltRecord>& previous_bolts, const std::vector<EnemyRecord>& enemies,
                             int64_t tick, Random& random) {
    steer_site(state, prepared, sent, enemies, random, tick);
    yard_overcharge_step(state, prepared, seats, bolts, previous_bolts, enemies, previous, tick, random);
}

} // namespace hv::holdout
