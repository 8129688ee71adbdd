#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/link_summary.h"
#include "records/ship_input.h"

namespace hv {

// One tick's input. The caller guarantees one ship input per seat of the
// world, in seat order. The tick hands the last three members to the module
// step untouched.
struct TickInput {
    int64_t tick = 0;
    std::vector<ShipInput> inputs;  // index = seat
    uint8_t arriving = 0;           // players are still arriving
    std::optional<std::vector<int64_t>> reserved;  // reserved seat indices
    std::optional<LinkSummary> link;               // crossfire link of the tick
};

} // namespace hv
