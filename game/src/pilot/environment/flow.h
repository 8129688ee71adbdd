#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

struct FlowSample {
    bool inside = false;
    Vec velocity;  // (0, 0) outside the flow and in a calm eye
};

// One body of moving water: region, spine, whirlpool or drain.
struct FlowShape {
    std::string signature;

    virtual ~FlowShape() = default;
    virtual FlowSample sample(const Vec& point) const = 0;
};

using FlowList = std::vector<std::shared_ptr<const FlowShape>>;

// Empty when the value is malformed.
[[nodiscard]] std::shared_ptr<const FlowShape> read_flow(const NativeValue& value);
std::shared_ptr<const FlowShape> make_drain_flow(Vec center, int64_t cIn, int64_t eyeR, int64_t rampR, int64_t outerR);
std::shared_ptr<const FlowShape> make_whirlpool_flow(Vec center, int64_t cRound, int64_t eyeR, int64_t rampR,
                                                     int64_t outerR, int64_t fadeR);

// An optional BOOLEAN gated by its "has_" companion; out is absent unless read.
[[nodiscard]] bool read_optional_flag(const NativeValue& value, const char* name, std::optional<bool>& out);
// Every item an INTEGER within int32; array null (missing or not an array) answers false.
[[nodiscard]] bool read_int32_list(const NativeValue* array, std::vector<int32_t>& out);

} // namespace hv
