#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "math/vec.h"
#include "records/bolt.h"

namespace hv {

// A gun that fires a beam while held, once it has charged.
struct SustainedGun {
    int64_t chargeTicks = 0;
    int64_t damagePerTick = 0;
    int64_t range = 0;  // the beam's length, 16.16

    friend bool operator==(const SustainedGun&, const SustainedGun&) = default;
};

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
    // Only a module's override fills these: the cards of its bolts, the
    // herald's charged flag (present, value) and a beam in place of bolts.
    std::shared_ptr<const BoltCards> cards;
    std::array<bool, 2> heraldFlags{};
    std::shared_ptr<const SustainedGun> sustained;

    friend bool operator==(const GunUnits&, const GunUnits&) = default;
};

} // namespace hv
