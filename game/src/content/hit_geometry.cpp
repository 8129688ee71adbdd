#include "content/hit_geometry.h"

#include <utility>

#include "content/flight_units.h"
#include "value/native_value.h"

namespace hv::enemy {

bool read_hit_geometry(const NativeValue& value, HitGeometry& out) {
    if (!value.is(ValueKind::MAP)) return false;
    const NativeValue* bound = value.find("boundR");
    const NativeValue* shapes = value.find("shapes");
    if (!bound || !bound->is(ValueKind::INTEGER) || !shapes) return false;
    HitGeometry read;
    read.bound_r = bound->num;
    read.shapes_null = shapes->is(ValueKind::NIL);
    if (!read.shapes_null && !read_shape_items(*shapes, read.shapes)) return false;
    out = std::move(read);
    return true;
}

} // namespace hv::enemy
