#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"

namespace hv {

// One hull's gun tuning from the flight tables; the same record carries a
// ship's effective gun for a tick once upgrades or a module override apply.
// Members are named after their content keys.
struct GunUnits {
    int64_t DMG = 0;
    int64_t SPEED = 0;
    int64_t RANGE = 0;
    int64_t FIRE_INTERVAL_TICKS = 0;
    int64_t RAMP_INTERVAL_TICKS = 0;
    int64_t SPREAD = 0;
    int64_t BURST_PELLETS = 0;
    int64_t RAMP_TICKS = 0;
    int64_t CHARGE_TICKS = 0;
    int64_t CHARGE_DMG = 0;
    std::vector<int64_t> PELLET_BASE;
    Vec MUZZLE;

    friend bool operator==(const GunUnits&, const GunUnits&) = default;
};

} // namespace hv
