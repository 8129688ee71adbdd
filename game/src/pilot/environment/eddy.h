#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

// A region shape in an eddy's own coordinates (offsets from its position).
struct EddyShape {
    std::string signature;

    virtual ~EddyShape() = default;
    [[nodiscard]] virtual bool contains(const Vec& offset) const = 0;
    // The shape as a map value, fields in key order.
    virtual NativeValue write() const = 0;
};

// A shape placed in the arena with a bounding radius that rejects far points cheaply.
struct Eddy {
    std::shared_ptr<const EddyShape> shape;
    Vec pos;
    int64_t boundR = 0;
    std::optional<bool> damping;  // present only when the content gave it

    [[nodiscard]] bool covers(const Vec& point) const;
};

// Empty when the value is malformed.
[[nodiscard]] std::shared_ptr<const EddyShape> read_eddy_shape(const NativeValue& value);
// False when malformed; out is then left untouched.
[[nodiscard]] bool read_eddy(const NativeValue& value, bool allow_damping, Eddy& out);
// The shape is one process-wide circle shared by every eddy made here.
Eddy make_circle_eddy(Vec pos, int64_t boundR, std::optional<bool> damping);

} // namespace hv
