#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/shape.h"

namespace hv {
struct NativeValue;
}

namespace hv::enemy {

// A kind's hit or collision outline in its own frame.
struct HitGeometry {
    bool shapes_null = false;  // the content gave null shapes
    std::vector<Shape> shapes;
    int64_t bound_r = 0;  // 16.16
    ShapeList shared_shapes;  // a shared copy of shapes, set only for colliders
};

// A MAP with an INTEGER "boundR" and a "shapes" that is null or an array of
// well-formed shapes; shared_shapes is left null. out changes only on success.
[[nodiscard]] bool read_hit_geometry(const NativeValue& value, HitGeometry& out);

} // namespace hv::enemy
