#pragma once

#include <cstdint>

namespace hv {
struct NativeValue;
}

namespace hv::tally {

// Constants of the scoreboard step, from "operations"."tally".
struct TallyUnits {
    int64_t charge_per_kill = 0;
    int64_t drain_per_tick = 0;
    int64_t sustain_per_tick = 0;
    int64_t hold_ticks = 0;
    int64_t mult_max = 0;
    int64_t modifier_milli = 0;
    int64_t board_hold_ticks = 0;

    friend bool operator==(const TallyUnits&, const TallyUnits&) = default;
};

// Fills out from the tree's "operations"."tally"; each value is stored as it
// is read, so a failure may leave the earlier fields written.
[[nodiscard]] bool read_units(const NativeValue& tree, TallyUnits& out);

} // namespace hv::tally
