#include "content/builder_helpers.h"

#include <algorithm>

#include "base/fatal.h"
#include "math/fixed.h"

namespace hv {

namespace {

[[nodiscard]] bool read_solids(const NativeValue& value, std::vector<SolidRecord>& out, bool default_id) {
    out.clear();
    if (!value.is(ValueKind::ARRAY)) return false;
    for (const NativeValue& item : value.items) {
        SolidRecord solid;
        if (default_id) {
            if (!item.is(ValueKind::MAP)) return false;
            if (!item.find("id")) {
                NativeValue with_id = item;
                with_id.append_field("id", NativeValue::integer(0));
                if (!read_solid_record(with_id, solid)) return false;
                out.push_back(std::move(solid));
                continue;
            }
        }
        if (!read_solid_record(item, solid)) return false;
        out.push_back(std::move(solid));
    }
    return true;
}

[[nodiscard]] bool is_plain(const SolidRecord& s) {
    const BodyCore& b = s.body;
    const bool identity_facing = !b.facing || (b.facing->x == kFixedOne && b.facing->y == 0);
    return b.shapes && s.contact == 0 && !s.k && !s.style && !b.vel && !s.blocks && !b.hp && !b.gone &&
           identity_facing;
}

} // namespace

bool read_solid_list(const NativeValue& value, std::vector<SolidRecord>& out) { return read_solids(value, out, false); }

bool read_solid_list_with_ids(const NativeValue& value, std::vector<SolidRecord>& out) {
    return read_solids(value, out, true);
}

void split_plain_solids(std::vector<SolidRecord>& kept, std::vector<SolidRecord>& out) {
    std::vector<SolidRecord> rest;
    for (SolidRecord& s : kept) {
        if (is_plain(s)) {
            s.body.facing.reset();
            s.style = std::string();
            out.push_back(std::move(s));
        } else {
            rest.push_back(std::move(s));
        }
    }
    kept = std::move(rest);
    for (size_t i = 0; i < out.size(); ++i) out[i].body.id = -5000000 - static_cast<int64_t>(i);
}

std::vector<SolidRecord> number_solids(const std::vector<SolidRecord>& list, int64_t& counter) {
    std::vector<SolidRecord> out = list;
    for (SolidRecord& s : out) s.body.id = counter++;
    return out;
}

std::vector<SolidRecord> offset_solid_ids(const std::vector<SolidRecord>& list, int64_t base, int64_t& next) {
    std::vector<SolidRecord> out = list;
    next = base;
    for (SolidRecord& s : out) {
        const int64_t id = s.body.id;
        // Content ids are small; wrap rather than overflow on outside values.
        s.body.id = static_cast<int64_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(id) - 1u);
        next = std::max(next, static_cast<int64_t>(static_cast<uint64_t>(base) + static_cast<uint64_t>(id)));
    }
    return out;
}

bool read_colored_points(const NativeValue& value, std::vector<ColoredPoint>& out) {
    out.clear();
    if (!value.is(ValueKind::ARRAY)) return false;
    for (const NativeValue& item : value.items) {
        ColoredPoint p;
        if (!item.is(ValueKind::MAP) || !read_vec(item, "pos", p.point) || !read_integer(item, "color", p.color))
            return false;
        out.push_back(p);
    }
    return true;
}

void make_field_records(const std::vector<ColoredPoint>& points, const std::string& field, int64_t radius,
                        int64_t& counter, std::vector<FieldRecord>& out) {
    for (const ColoredPoint& p : points) {
        FieldRecord f;
        f.body.id = counter++;
        f.body.pos = p.point;
        f.body.r = radius;
        f.color = p.color;
        f.field = field;
        out.push_back(std::move(f));
    }
}

SolidRecord make_solid(const Shape& outline, int64_t id, Vec pos, Vec facing, const std::string& style,
                       std::string_view extras_key, int64_t extras_value) {
    SolidRecord s;
    s.body.id = id;
    s.body.pos = pos;
    s.body.facing = facing;
    s.body.r = outline.boundR;
    s.body.shapes = make_shape_list(std::vector<Shape>{outline});
    s.contact = 0;
    s.blocks = 3;
    s.style = style;
    NativeValue extras = NativeValue::map();
    extras.append_field(std::string(extras_key), NativeValue::integer(extras_value));
    SolidExtras k;
    if (!read_solid_extras(extras, k)) fatal((style + " k").c_str());
    s.k = std::move(k);
    return s;
}

} // namespace hv
