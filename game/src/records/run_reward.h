#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value/native_value.h"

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
    [[nodiscard]] static bool read(const NativeValue& value, RunReward& out);
    static NativeValue write(const RunReward& reward);

    // True when every seat whose bit is set has picked, or has an offer list
    // that is present and empty. A seat beyond the lists counts as neither
    // picked nor offered, so it is not settled.
    [[nodiscard]] static bool settled(const RunReward& reward, const std::vector<bool>& seats);

    friend bool operator==(const RunReward&, const RunReward&) = default;
};

} // namespace hv
