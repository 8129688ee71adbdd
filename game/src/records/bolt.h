#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/field_readers.h"

namespace hv {

// Blast of an explosive bolt; shared, never changed after it is made.
struct BoltExplosive {
    int64_t r = 0;
    int64_t dmg = 0;
    int64_t ticks = 0;
};

// The cards a gun may carry; a present member overrides the bolt's card.
struct BoltCards {
    std::optional<int64_t> ricochet;
    std::optional<bool> shove;
    std::optional<bool> splinter;
    std::optional<bool> homing;
    std::optional<bool> dense;
    std::optional<bool> tidal;
    std::optional<bool> orbit;
    std::shared_ptr<const BoltExplosive> explosive;
};

// One projectile in flight. Members are named after their record keys; the
// body's vel is always set.
struct BoltRecord {
    BodyCore body;
    int64_t dmg = 0;
    int64_t owner = 0;
    int64_t dieTick = 0;
    std::string hullId;
    std::optional<Vec> attackFrom;
    std::optional<int64_t> supportOwner;
    std::optional<int64_t> ricochets;
    std::optional<int64_t> shockwaveFor;
    std::optional<int64_t> shockwaveTotal;
    std::optional<int64_t> shockwaveR;
    std::optional<int64_t> shockwaveDmg;
    std::optional<int64_t> attune;
    std::optional<int64_t> attuneFor;
    std::optional<int64_t> attuneTick;
    std::optional<bool> pierce;
    std::optional<bool> charged;
    std::optional<bool> shove;
    std::optional<bool> splinter;
    std::optional<bool> homing;
    std::optional<bool> heavy;  // when set, always true
    std::optional<bool> tidal;  // when set, always true
    std::optional<bool> orbit;  // when set, always true
    std::optional<std::vector<int64_t>> hitKeys;
    std::optional<std::string> by;
    std::shared_ptr<const BoltExplosive> explosive;
};

} // namespace hv
