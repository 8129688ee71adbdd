#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"

namespace hv {

struct SolidRecord;

// The collision form of one module solid handed to the pilot step.
struct SolidBody {
    int64_t id = 0;
    Vec pos;
    Vec vel;            // always zero here
    int64_t radius = 0;  // 16.16
    Vec facing;
    ShapeList shapes;  // may be null
    bool blocking = false;
};

// One entry per solid, in order; a gone solid has radius 0 and does not block.
std::vector<SolidBody> solid_bodies(const std::vector<SolidRecord>& solids);

} // namespace hv
