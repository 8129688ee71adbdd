#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/run_reward.h"
#include "value/native_value.h"

namespace hv {

// The options a run was started with.
struct RunOptions {
    std::optional<std::vector<std::string>> modifiers;
    std::optional<std::string> race_hull;
    std::vector<std::string> flags;  // names of the options switched on

    // A MAP whose other keys must all hold true; out is assigned only on success.
    [[nodiscard]] static bool read(const NativeValue& value, RunOptions& out);
    static NativeValue write(const RunOptions& options);
    // Flags compare as a set of equal size; modifiers in order.
    [[nodiscard]] static bool equals(const RunOptions& a, const RunOptions& b);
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

    // Forward-tolerant: unknown keys go to extras. On refusal out may be
    // partly filled.
    [[nodiscard]] static bool read(const NativeValue& value, RunState& out);
    static NativeValue write(const RunState& run);
};

} // namespace hv
