#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/shape.h"

namespace hv::enemy {

// A kind's hit or collision outline in its own frame.
struct HitGeometry {
    bool shapes_null = false;  // the content gave null shapes
    std::vector<Shape> shapes;
    int64_t bound_r = 0;  // 16.16
    ShapeList shared_shapes;  // a shared copy of shapes, set only for colliders
};

} // namespace hv::enemy
