#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

// One convex collision outline in its body's frame. The codec does not check
// that the lists have equal lengths or that the normals are unit vectors.
struct Shape {
    std::vector<Vec> verts;
    std::vector<Vec> normals;  // normals[i]: edge from verts[i] to verts[i + 1]
    int64_t boundR = 0;        // radius around the origin enclosing every vertex
    bool poly = true;

    friend bool operator==(const Shape&, const Shape&) = default;
};

// Built once when a record is read or prepared and never changed, so copies of
// a body share it. Null: the body has no shapes.
using ShapeList = std::shared_ptr<const std::vector<Shape>>;

// Map form: "boundR" (integer), "kind" = "poly" exactly when poly is set,
// "normals" and "verts" (arrays of fixed vectors); no other key.
// Readers leave their destination unchanged on failure.
[[nodiscard]] bool read_shape(const NativeValue& value, Shape& out);
[[nodiscard]] bool read_shape_list(const NativeValue& value, ShapeList& out);
// The shapes of an ARRAY into out (refilled); a malformed item refuses, and
// out then holds the items before it.
[[nodiscard]] bool read_shape_items(const NativeValue& list, std::vector<Shape>& out);

NativeValue write_shape(const Shape& shape);
NativeValue write_shape_list(const std::vector<Shape>& shapes);

ShapeList make_shape_list(std::vector<Shape>&& shapes);

} // namespace hv
