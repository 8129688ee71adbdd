#include "geometry/placed_shape.h"

#include <algorithm>
#include <cstddef>

#include "math/fixed.h"
#include "records/shape.h"

namespace hv {

Vec rotate_by_facing(Vec v, Vec facing) {
    return {wrap_sub(fixed_mul(v.x, facing.x), fixed_mul(v.y, facing.y)),
            wrap_add(fixed_mul(v.y, facing.x), fixed_mul(v.x, facing.y))};
}

Shape turn_shape_about(const Shape& shape, Vec pivot, Vec turn) {
    Shape turned;
    turned.poly = shape.poly;
    turned.verts.reserve(shape.verts.size());
    turned.normals.reserve(shape.normals.size());
    for (const Vec v : shape.verts) {
        const Vec t = vec_add(pivot, rotate_by_facing(vec_sub(v, pivot), turn));
        turned.boundR = std::max(turned.boundR, vec_length(t));
        turned.verts.push_back(t);
    }
    for (const Vec n : shape.normals) turned.normals.push_back(rotate_by_facing(n, turn));
    return turned;
}

void place_shape_into(PlacedShape& out, Vec position, Vec facing, const Shape& shape) {
    out.center = position;
    out.boundR = shape.boundR;
    out.rel.resize(shape.verts.size());
    out.normals.resize(shape.normals.size());
    for (std::size_t i = 0; i < shape.verts.size(); ++i) out.rel[i] = rotate_by_facing(shape.verts[i], facing);
    for (std::size_t i = 0; i < shape.normals.size(); ++i) out.normals[i] = rotate_by_facing(shape.normals[i], facing);
}

PlacedShape place_shape(Vec position, Vec facing, const Shape& shape) {
    PlacedShape placed;
    place_shape_into(placed, position, facing, shape);
    return placed;
}

std::vector<PlacedShape> place_shapes(Vec position, Vec facing, const std::vector<Shape>& shapes) {
    std::vector<PlacedShape> hull;
    hull.reserve(shapes.size());
    for (const Shape& s : shapes) hull.push_back(place_shape(position, facing, s));
    return hull;
}

} // namespace hv
