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

struct GeodeShardTuning {
    int64_t FLING_DMG = 0;  // contact damage of a flung shard
};

// The shared "bastion" block of the enemy tuning: the bastion hull's aegis
// and taunt as enemies meet them.
struct BastionTuning {
    int64_t AEGIS_COS_HALF_ARC = 0;  // 16.16
    int64_t AEGIS_RADIUS = 0;
    int64_t TAUNT_RANGE = 0;
    int64_t TAUNT_TICKS = 0;  // ticks
};

// The shared "upgrades" block: what the signature-bastion upgrade changes.
struct UpgradeTuning {
    int64_t AEGIS_REACH_COS_HALF_ARC = 0;  // 16.16
    int64_t SIGNATURE_PERSISTENCE_MILLI = 0;
    int64_t SIGNATURE_REACH_MILLI = 0;
};

} // namespace hv::enemy
