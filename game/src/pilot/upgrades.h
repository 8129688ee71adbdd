#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "content/flight_units.h"
#include "content/gun_units.h"

namespace hv {
struct ShipRun;
}

namespace hv::pilot {

// round_div(a * b, d) on the exact 128-bit product, saturated to 64 bits; d > 0.
int64_t mul_rdiv(int64_t a, int64_t b, int64_t d);

// Run upgrades are never stored on the ship: every step derives the upgraded
// values from the base tuning and the run's key list (repeats count; see
// racing/upgrades.h for the counting); the gun and signature effects are
// combat::gun_from_ids and combat::sig_from_ids.

// The anchor request's upgraded values.
struct AnchorReach {
    int64_t reach = 0;
    int64_t hold_ticks = 0;
    int64_t line_speed = 0;
};
AnchorReach apply_anchor_upgrades(AnchorReach base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& units);
int64_t reel_speed(int64_t base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& units);
int64_t slingshot_speed(int64_t base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& units);

// Cargo mass after the ballast-harness upgrades: each multiplies by
// BALLAST_CARGO_MILLI/1000, never below BALLAST_CARGO_FLOOR_MILLI/1000 of
// the cargo, and never below 1.
int64_t harness_cargo(int64_t cargo_mass, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& units);

} // namespace hv::pilot
