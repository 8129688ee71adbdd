#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "content/flight_units.h"
#include "content/gun_units.h"

namespace hv {
struct ShipRecord;
struct ShipRun;
}

namespace hv::combat {

struct CombatRules;

// count times value := floor(value * milli / 1000); no lower bound.
int64_t compound_milli_floor(int64_t value, int64_t milli, int64_t count);

// Each stack adds step per mille of what is left below 1000.
int64_t diminishing_milli(int64_t count, int64_t step);

// The hull's gun or signature with the named upgrades of the list applied.
GunUnits gun_from_ids(const GunUnits& base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& upgrades,
                      std::string_view hullId);
SigUnits sig_from_ids(const SigUnits& base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& upgrades,
                      std::string_view hullId);

// The ship's gun with its upgrades; an unknown hull ends the process.
GunUnits effective_gun(const CombatRules& rules, const ShipRecord& ship);

} // namespace hv::combat
