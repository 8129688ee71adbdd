#pragma once

#include <cstdint>
#include <vector>

#include "value/native_value.h"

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
    // Map form: the six lists always, "spawnRetryUntil" only when not empty;
    // no other key. The list lengths are not compared. On refusal the columns
    // may be partly filled; the caller discards them.
    [[nodiscard]] static bool read(const NativeValue& value, SpawnerColumns& out);
    static NativeValue write(const SpawnerColumns& columns);

    friend bool operator==(const SpawnerColumns&, const SpawnerColumns&) = default;
};

} // namespace hv
