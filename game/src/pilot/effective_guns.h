#pragma once

#include "content/gun_units.h"

namespace hv {
struct ShipRecord;
}
namespace hv::tick {
struct Prepared;
}

namespace hv::pilot {

// The gun a ship fires with before any module override: its hull's gun from
// the flight tuning with the run's gun upgrades. Stops the process with
// "unknown hull " and the id for a hull other than "bastion", "lance" and
// "herald".
GunUnits effective_guns(const tick::Prepared& prepared, const ShipRecord& ship);

} // namespace hv::pilot
