#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/value/native_value.h"

namespace hv {

// The upgrades on offer to each seat between legs of a run, and what each seat
// picked. Lists are indexed by seat.
struct RunReward {
    std::string encounterId;
    std::vector<std::optional<std::vector<std::string>>> offers;  // absent: no offer for the seat
    std::vector<std::optional<std::string>> picks;                // absent: not picked yet
    std::vector<int64_t> rerolls;
    bool atLeg = false;  // made at the end of a leg; settling it starts the transition

    // Exactly the five keys with their kinds; out is assigned only on success.
    static bool read(const NativeValue& value, RunReward& out);
    static NativeValue write(const RunReward& reward);

    friend bool operator==(const RunReward&, const RunReward&) = default;
};

} // namespace hv
