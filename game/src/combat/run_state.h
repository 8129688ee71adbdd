#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "combat/run_reward.h"
#include "core/value/native_value.h"

namespace hv {

struct RunOptions {
    std::optional<std::vector<std::string>> modifiers;
    std::optional<std::string> race_hull;
    std::vector<std::string> flags;
};

// The world's run: the chain of legs a crew plays through. Owned values;
// copies are deep.
struct RunState {
    std::string id;
    int64_t index = -1;           // negative before the first leg
    int64_t transitionTick = -1;  // negative while no transition runs
    int64_t waiting = 0;          // seats counted as not ready
    int64_t hold = -1;            // ticks the transition start has been held; -1 when not holding
    int64_t start = 0;
    std::optional<int64_t> deadline;
    std::optional<RunReward> reward;
    std::optional<RunOptions> options;
    NativeFields extras;  // stored fields the reader did not know, carried verbatim
};

} // namespace hv
