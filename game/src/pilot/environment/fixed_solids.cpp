#include "pilot/environment/fixed_solids.h"

#include <string>
#include <utility>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {


namespace {

[[nodiscard]] bool append_shape(const NativeValue& value, std::vector<Shape>& shapes) {
    Shape shape;
    if (!read_shape(value, shape)) return false;
    shapes.push_back(std::move(shape));
    return true;
}

} // namespace

bool read_solid(const NativeValue& value, SolidRecord& out) {
    if (!keys_allowed(value, {"poly", "pieces", "c", "r", "contact", "blocks", "style"})) return false;
    std::vector<Shape> shapes;
    // A "poly" that is not a map is ignored, not refused.
    if (const NativeValue* poly = find_map_field(value, "poly"); poly && !append_shape(*poly, shapes)) return false;
    if (const NativeValue* pieces = value.find("pieces")) {
        if (!pieces->is(ValueKind::ARRAY)) return false;
        for (const NativeValue& item : pieces->items) {
            if (!append_shape(item, shapes)) return false;
        }
    }
    if (shapes.empty()) return false;

    SolidRecord solid;
    int64_t r = 0;
    if (!read_vec(value, "c", solid.body.pos) || !read_integer(value, "r", r)) return false;
    solid.body.r = r;
    if (const NativeValue* contact = value.find("contact")) {
        if (!contact->is(ValueKind::INTEGER) || (contact->num != 0 && contact->num != 1)) return false;
        solid.contact = contact->num;
    }
    solid.body.shapes = make_shape_list(std::move(shapes));
    if (const NativeValue* blocks = value.find("blocks")) {
        if (!blocks->is(ValueKind::INTEGER)) return false;
        solid.blocks = blocks->num;
    }
    if (const NativeValue* style = value.find("style")) {
        if (!style->is(ValueKind::STRING)) return false;
        solid.style = style->str;
    }
    out = std::move(solid);
    return true;
}

bool read_fixed_solids(const NativeValue* value, std::vector<SolidRecord>& out) {
    if (!value || !value->is(ValueKind::ARRAY)) return false;
    std::vector<SolidRecord> solids;
    solids.reserve(value->items.size());
    for (const NativeValue& item : value->items) {
        solids.emplace_back();
        if (!read_solid(item, solids.back())) return false;
    }
    number_fixed_solids(solids);
    out = std::move(solids);
    return true;
}

void number_fixed_solids(std::vector<SolidRecord>& solids) {
    int64_t id = kFixedSolidFirstId;
    for (SolidRecord& s : solids) {
        s.body.id = id;
        id = wrap_sub(id, 1);
    }
}

} // namespace hv
