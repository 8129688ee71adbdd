#include "pilot/effective_guns.h"

#include "combat/upgrade_effects.h"
#include "content/flight_units.h"
#include "content/prepared.h"
#include "pilot/upgrades.h"
#include "records/ship_record.h"

namespace hv::pilot {

GunUnits effective_guns(const tick::Prepared& prepared, const ShipRecord& ship) {
    const FlightUnits& flight = prepared.flight;
    return combat::gun_from_ids(gun_units_of(flight.gun, ship.hullId), ship.run, flight.upgrades, ship.hullId);
}

} // namespace hv::pilot
