#include "pilot/effective_guns.h"

#include <string>

#include "core/tick/prepared.h"
#include "pilot/upgrades.h"
#include "presentation/fatal.h"
#include "records/ship_record.h"

namespace hv::pilot {

GunUnits effective_guns(const tick::Prepared& prepared, const ShipRecord& ship) {
    static const char* const hulls[3] = {"bastion", "lance", "herald"};
    for (int i = 0; i < 3; ++i) {
        if (ship.hullId == hulls[i])
            return apply_gun_upgrades(prepared.flight.gun[i], ship.run, prepared.flight.upgrades, ship.hullId);
    }
    const std::string message = "unknown hull " + ship.hullId;
    fatal(message.c_str());
}

} // namespace hv::pilot
