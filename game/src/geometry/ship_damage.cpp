#include "geometry/ship_damage.h"

#include <algorithm>

#include "math/fixed.h"

namespace hv {

ShipRecord ship_take_damage(const ShipRecord& ship, int64_t amount, int64_t tick, std::string_view cause) {
    ShipRecord out = ship;
    if (ship.inboundMilli) amount = round_div(wrap_mul(amount, *ship.inboundMilli), 1000);
    amount = std::max<int64_t>(amount, 0);
    const int64_t absorbed = std::min(amount, std::max<int64_t>(ship.shield, 0));
    out.shield = wrap_sub(ship.shield, absorbed);
    out.hp = wrap_sub(ship.hp, amount - absorbed);
    out.lastDamageTick = tick;
    if (out.hp > 0) return out;
    out.hp = 0;
    if (!ship.downed) {
        out.downed = true;
        out.respawnIn = -1;
        out.downBy = std::string(cause);
        out.helpedBy = -1;
    }
    return out;
}

namespace {
[[nodiscard]] bool lance_immune(const ShipRecord& ship) { return ship.hullId == "lance" && ship.sigFor > 0; }
} // namespace

ShipRecord ship_take_damage_guarded(const ShipRecord& ship, int64_t amount, int64_t tick, std::string_view cause) {
    if (lance_immune(ship)) return ship;
    return ship_take_damage(ship, amount, tick, cause);
}

ShipRecord hazard_core_damage(const ShipRecord& ship, int64_t amount, int64_t tick) {
    if (ship.downed || lance_immune(ship)) return ship;
    ShipRecord out = ship_take_damage(ship, amount, tick, "hazard:core");
    out.respawnIn = -1;
    if (out.downed) out.helpedBy = -1;
    return out;
}

} // namespace hv
