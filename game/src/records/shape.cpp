#include "records/shape.h"

#include <cstddef>
#include <utility>

#include "records/field_readers.h"

namespace hv {

bool read_shape(const NativeValue& value, Shape& out) {
    if (value.kind != ValueKind::MAP) return false;
    bool poly = false;
    std::size_t expected = 3;
    if (const NativeValue* kind = value.find("kind")) {
        if (kind->kind != ValueKind::STRING || kind->str != "poly") return false;
        poly = true;
        expected = 4;
    }
    const NativeValue* bound = value.find("boundR");
    if (!bound || bound->kind != ValueKind::INTEGER) return false;
    std::vector<Vec> verts, normals;
    if (!read_vec_list(value, "verts", verts)) return false;
    if (!read_vec_list(value, "normals", normals)) return false;
    // Counting catches foreign and repeated keys.
    if (value.fields.size() != expected) return false;
    out.verts = std::move(verts);
    out.normals = std::move(normals);
    out.boundR = bound->num;
    out.poly = poly;
    return true;
}

bool read_shape_items(const NativeValue& list, std::vector<Shape>& out) {
    if (list.kind != ValueKind::ARRAY) return false;
    out.clear();
    out.reserve(list.items.size());
    for (const NativeValue& item : list.items) {
        Shape shape;
        if (!read_shape(item, shape)) return false;
        out.push_back(std::move(shape));
    }
    return true;
}

bool read_shape_list(const NativeValue& value, ShapeList& out) {
    std::vector<Shape> shapes;
    if (!read_shape_items(value, shapes)) return false;
    out = make_shape_list(std::move(shapes));
    return true;
}

NativeValue write_shape(const Shape& shape) {
    // Appended in canonical key order already.
    NativeValue map = NativeValue::map();
    map.fields.reserve(shape.poly ? 4 : 3);
    map.append_field("boundR", NativeValue::integer(shape.boundR));
    if (shape.poly) map.append_field("kind", NativeValue::text("poly"));
    map.append_field("normals", write_vec_list(shape.normals));
    map.append_field("verts", write_vec_list(shape.verts));
    return map;
}

NativeValue write_shape_list(const std::vector<Shape>& shapes) {
    NativeValue list = NativeValue::array();
    list.items.reserve(shapes.size());
    for (const Shape& s : shapes) list.items.push_back(write_shape(s));
    return list;
}

ShapeList make_shape_list(std::vector<Shape>&& shapes) {
    return std::make_shared<const std::vector<Shape>>(std::move(shapes));
}

} // namespace hv
