#pragma once

#include <cstdint>
#include <vector>

namespace hv {

// Per-spawner memory of the shared spawner step: entry i of each list belongs
// to spawner node i. A plain value; copies are deep.
struct SpawnerColumns {
    std::vector<int64_t> lastTick;
    std::vector<int64_t> liveSince;
    std::vector<int64_t> fired;
    std::vector<int64_t> port;
    std::vector<int64_t> aliveWas;
    std::vector<int64_t> dropTick;
    std::vector<int64_t> spawnRetryUntil;  // may be empty

    // Fresh columns for n spawners: -1, -1, 0, 0, 0, -1 and an empty retry list.
    static SpawnerColumns make(uint64_t n);

    friend bool operator==(const SpawnerColumns&, const SpawnerColumns&) = default;
};

} // namespace hv
