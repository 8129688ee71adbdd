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

} // namespace hv
