#pragma once

#include <cstdint>
#include <string_view>

#include "records/ship_record.h"

namespace hv {

// A copy of the ship after taking `amount`: scaled by inboundMilli when set,
// the shield absorbs first, the hull takes the rest. At hull 0 the ship is
// downed with `cause`; a ship already downed keeps its first cause.
// A negative amount or shield takes part as 0: damage never heals.
ShipRecord ship_take_damage(const ShipRecord& ship, int64_t amount, int64_t tick, std::string_view cause);

// As ship_take_damage, but a lance whose signature runs (sigFor > 0) is untouched.
ShipRecord ship_take_damage_guarded(const ShipRecord& ship, int64_t amount, int64_t tick, std::string_view cause);

// Hazard core damage with the cause "hazard:core": downed ships and a lance
// whose signature runs are untouched; otherwise respawnIn becomes -1, and
// helpedBy -1 when the ship ends downed.
ShipRecord hazard_core_damage(const ShipRecord& ship, int64_t amount, int64_t tick);

} // namespace hv
