#pragma once

#include <cstdint>

namespace hv::enemy {

// Values of the kind profiles ("context.profiles") that the tick's upkeep
// passes read; 16.16 unless noted.
struct FacetTuning {
    int64_t SHIELD_HP = 0;  // hit points
};

struct MinelayerTuning {
    int64_t RACK_HP = 0;  // hit points
};

struct FangTuning {
    int64_t PLATE_HP = 0;  // hit points
};

struct ChimeraTuning {
    int64_t SHARDS = 0;          // shards made on death
    int64_t SHARD_HP_MILLI = 0;  // thousandths
    int64_t SHARD_SPREAD = 0;    // distance of the outermost shards from the centre
};

} // namespace hv::enemy
