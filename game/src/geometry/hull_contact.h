#pragma once

#include <cstdint>
#include <span>

#include "geometry/placed_shape.h"
#include "math/vec.h"

namespace hv {

// A contact between a placed shape (or hull) and a circle or another shape.
// Without contact every member is zero.
struct Contact {
    bool hit = false;
    Vec normal;         // unit direction in which the first operand must move to separate
    Vec point;          // world contact point
    int64_t depth = 0;  // positive when hit
};

// Shapes with no vertices, or whose vertex and normal counts differ, never
// touch a circle; shape pairs need only non-empty lists.
[[nodiscard]] bool shape_overlaps_circle(const PlacedShape& shape, Vec centre, int64_t radius);
[[nodiscard]] bool shape_overlaps_shape(const PlacedShape& a, const PlacedShape& b);
[[nodiscard]] bool hull_overlaps_circle(std::span<const PlacedShape> hull, Vec centre, int64_t radius);
[[nodiscard]] bool hull_overlaps_hull(std::span<const PlacedShape> h, std::span<const PlacedShape> g);

Contact shape_circle_contact(const PlacedShape& shape, Vec centre, int64_t radius);
Contact shape_shape_contact(const PlacedShape& a, const PlacedShape& b);
// The deepest contact; equal depths keep the first met (outer loop over the first hull).
Contact hull_circle_contact(std::span<const PlacedShape> hull, Vec centre, int64_t radius);
Contact hull_hull_contact(std::span<const PlacedShape> h, std::span<const PlacedShape> g);

} // namespace hv
