#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"

namespace hv {

struct Shape;

// A shape rotated into world orientation and placed at a body's position.
// rel[i] are the vertices relative to center; normals[i] belongs to the edge
// from rel[i] to rel[i + 1], the last edge closing back to rel[0].
struct PlacedShape {
    Vec center;
    int64_t boundR = 0;
    std::vector<Vec> rel;
    std::vector<Vec> normals;
};

// Rotation by a unit facing (cos, sin); each of the four products floored on its own.
Vec rotate_by_facing(Vec v, Vec facing);
// The shape turned about pivot by the unit vector turn: vertices and normals
// turned, boundR the farthest turned vertex from the body origin.
[[nodiscard]] Shape turn_shape_about(const Shape& shape, Vec pivot, Vec turn);

PlacedShape place_shape(Vec position, Vec facing, const Shape& shape);
// Re-places into an existing record, reusing its list buffers.
void place_shape_into(PlacedShape& out, Vec position, Vec facing, const Shape& shape);
// A hull: the shapes placed in order.
std::vector<PlacedShape> place_shapes(Vec position, Vec facing, const std::vector<Shape>& shapes);

} // namespace hv
