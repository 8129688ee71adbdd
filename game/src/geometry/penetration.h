#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "geometry/placed_shape.h"
#include "math/vec.h"

namespace hv {

struct Penetration {
    Vec normal;  // unit direction that separates the (first) shape, or brings it back into the region
    int64_t depth = 0;
    Vec point;   // world contact point

    friend bool operator==(const Penetration&, const Penetration&) = default;
};

// Shapes with empty lists, or (circle tests) vertex and normal counts that
// differ, answer nothing rather than read past their lists.
std::optional<Penetration> shape_circle_penetration(const PlacedShape& shape, Vec centre, int64_t radius);
std::optional<Penetration> shape_shape_penetration(const PlacedShape& a, const PlacedShape& b);
std::optional<Penetration> hull_circle_penetration(std::span<const PlacedShape> hull, Vec centre, int64_t radius);
std::optional<Penetration> hull_hull_penetration(std::span<const PlacedShape> h, std::span<const PlacedShape> g);
// How far the shape reaches out of a disc, or out of a box.
std::optional<Penetration> circle_containment(const PlacedShape& shape, Vec centre, int64_t radius);
std::optional<Penetration> hull_circle_containment(std::span<const PlacedShape> hull, Vec centre, int64_t radius);
std::optional<Penetration> box_containment(const PlacedShape& shape, Vec lo, Vec hi);
// b when it is engaged and strictly deeper than a (or a is empty), else a.
std::optional<Penetration> deeper_penetration(const std::optional<Penetration>& a,
                                              const std::optional<Penetration>& b);
// First contact of a circle moving from start along the unit direction dir with
// the placed polygon: (distance along dir, contact normal).
std::optional<std::pair<int64_t, Vec>> sweep_placed_shape(Vec start, Vec dir, Vec centre, std::span<const Vec> rel,
                                                          std::span<const Vec> normals, int64_t radius);

} // namespace hv
