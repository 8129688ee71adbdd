#include "pilot/environment/eddy.h"

#include <utility>
#include <vector>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {
namespace {

struct CircleShape final : EddyShape {
    CircleShape() { signature = "circle"; }
    [[nodiscard]] bool contains(const Vec&) const override { return true; }
    NativeValue write() const override {
        NativeValue m = NativeValue::map();
        m.append_field("kind", NativeValue::text("circle"));
        return m;
    }
};

struct EllipseShape final : EddyShape {
    Vec axis;
    int64_t a = 0;
    int64_t b = 0;

    [[nodiscard]] bool contains(const Vec& offset) const override {
        const int64_t u = fixed_div(fixed_dot(offset, axis), a);
        const int64_t v = fixed_div(fixed_dot(axis, Vec{offset.y, wrap_neg(offset.x)}), b);
        return wrap_add(fixed_mul(u, u), fixed_mul(v, v)) < 65537;
    }
    NativeValue write() const override {
        NativeValue m = NativeValue::map();
        m.append_field("a", NativeValue::integer(a));
        m.append_field("axis", NativeValue::vector(axis));
        m.append_field("b", NativeValue::integer(b));
        m.append_field("kind", NativeValue::text("ellipse"));
        return m;
    }
};

struct PolygonRegionShape final : EddyShape {
    std::vector<Vec> normals;
    std::vector<Vec> verts;
    std::vector<int64_t> offsets;

    [[nodiscard]] bool contains(const Vec& offset) const override {
        for (size_t i = 0; i < normals.size(); ++i) {
            if (fixed_dot(offset, normals[i]) > offsets[i]) return false;
        }
        return true;
    }
    NativeValue write() const override {
        NativeValue m = NativeValue::map();
        m.append_field("kind", NativeValue::text("polygon"));
        m.append_field("normals", write_vec_list(normals));
        m.append_field("offsets", write_int_list(offsets));
        m.append_field("verts", write_vec_list(verts));
        return m;
    }
};

std::string canonical_signature(const NativeValue& value) {
    std::string out;
    canonical_copy(value).write_tagged(out);
    return out;
}

} // namespace

std::shared_ptr<const EddyShape> read_eddy_shape(const NativeValue& value) {
    std::string kind;
    if (!read_text(value, "kind", kind)) return nullptr;
    const size_t count = value.fields.size();
    if (kind == "circle") {
        if (count != 1) return nullptr;
        return std::make_shared<CircleShape>();
    }
    if (kind == "ellipse") {
        if (count != 4) return nullptr;
        auto shape = std::make_shared<EllipseShape>();
        if (!read_vec(value, "axis", shape->axis) || !read_integer(value, "a", shape->a) ||
            !read_integer(value, "b", shape->b)) {
            return nullptr;
        }
        // Its test divides by both semi-axes.
        if (shape->a == 0 || shape->b == 0) return nullptr;
        shape->signature = canonical_signature(value);
        return shape;
    }
    if (kind == "polygon") {
        const NativeValue* normals = find_array_field(value, "normals");
        const NativeValue* offsets = find_array_field(value, "offsets");
        const NativeValue* verts = find_array_field(value, "verts");
        if (normals == nullptr || offsets == nullptr || verts == nullptr || count != 4) return nullptr;
        auto shape = std::make_shared<PolygonRegionShape>();
        if (!read_vec_items(*normals, shape->normals) || !read_int_items(*offsets, shape->offsets) ||
            !read_vec_items(*verts, shape->verts))
            return nullptr;
        if (shape->offsets.size() < shape->normals.size()) return nullptr;
        shape->signature = canonical_signature(value);
        return shape;
    }
    return nullptr;
}

bool read_eddy(const NativeValue& value, bool allow_damping, Eddy& out) {
    const NativeValue* shape_map = find_map_field(value, "shape");
    if (shape_map == nullptr) return false;
    Vec pos;
    int64_t boundR = 0;
    if (!read_vec(value, "pos", pos) || !read_integer(value, "boundR", boundR)) return false;
    std::shared_ptr<const EddyShape> shape = read_eddy_shape(*shape_map);
    if (!shape) return false;
    std::optional<bool> damping;
    if (const NativeValue* d = value.find("damping")) {
        if (!allow_damping || !d->is(ValueKind::BOOLEAN)) return false;
        damping = d->flag != 0;
    }
    if (value.fields.size() != (damping ? 4u : 3u)) return false;
    out.shape = std::move(shape);
    out.pos = pos;
    out.boundR = boundR;
    out.damping = damping;
    return true;
}

bool Eddy::covers(const Vec& point) const {
    const Vec d = vec_sub(point, pos);
    if (fixed_dot(d, d) > fixed_mul(boundR, boundR)) return false;
    return shape->contains(d);
}

Eddy make_circle_eddy(Vec pos, int64_t boundR, std::optional<bool> damping) {
    static const std::shared_ptr<const EddyShape> circle = std::make_shared<CircleShape>();
    Eddy e;
    e.shape = circle;
    e.pos = pos;
    e.boundR = boundR;
    e.damping = damping;
    return e;
}

} // namespace hv
