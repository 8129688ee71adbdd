#include "content/launch_values.h"

#include <algorithm>
#include <cstdlib>

#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv::launch {

namespace {

NativeValue fxv(Vec v) { return NativeValue::vector(v); }
NativeValue integer(int64_t v) { return NativeValue::integer(v); }

Ratio ratio(int64_t n) { return Ratio::from_integer(n); }

// round(a x 65536), halves upward.
int64_t fixed_of(const Ratio& a) { return Ratio::round(Ratio::multiply(a, ratio(65536))); }

// Authored numbers far beyond any arena, or finer than a millionth, would
// overflow the exact arithmetic below; they are refused instead.
constexpr int64_t kMaxWhole = int64_t{1} << 30;
constexpr i128 kMaxDen = 1000000;

bool in_range(const Ratio& a) {
    return a.den <= kMaxDen && a.num <= static_cast<i128>(kMaxWhole) * a.den &&
           a.num >= -static_cast<i128>(kMaxWhole) * a.den;
}

// The exact number of a field; 0 when it is absent or not a number.
Ratio number_of(const NativeValue& map, std::string_view key) {
    Ratio out;
    const NativeValue* v = map.is(ValueKind::MAP) ? map.find(key) : nullptr;
    if (!v || !v->to_ratio(out)) return Ratio{};
    return out;
}

bool present(const NativeValue& map, std::string_view key) {
    const NativeValue* v = map.find(key);
    return v && !v->is(ValueKind::NIL);
}

bool beyond(const Ratio& a, const Ratio& limit) {
    return Ratio::compare(a, limit) > 0 || Ratio::compare(Ratio::negate(a), limit) > 0;
}

// The unit normal (nx, ny) of an exact edge, each component in 16.16. A long
// edge is halved first (its direction stays exact) so that its squared length
// stays within what the exact square root takes.
Vec unit_of(Ratio nx, Ratio ny) {
    const Ratio limit = ratio(int64_t{1} << 38);
    while (beyond(nx, limit) || beyond(ny, limit)) {
        nx = Ratio::divide(nx, ratio(2));
        ny = Ratio::divide(ny, ratio(2));
    }
    const Ratio length = Ratio::sqrt(Ratio::add(Ratio::multiply(nx, nx), Ratio::multiply(ny, ny)));
    const Ratio divisor = length == Ratio{} ? ratio(1) : length;
    return Vec{fixed_of(Ratio::divide(nx, divisor)), fixed_of(Ratio::divide(ny, divisor))};
}

bool authoredPolyShape(const NativeValue& solid, const NativeValue& verts, SolidHull& hull, std::string& error) {
    if (!verts.is(ValueKind::ARRAY) || verts.items.size() <= 2) {
        error = "authoredPolyShape: a hull needs at least 3 vertices";
        return false;
    }
    const Ratio x0 = number_of(solid, "x"), y0 = number_of(solid, "y");
    std::vector<RatioPoint> points;
    points.reserve(verts.items.size());
    for (const NativeValue& item : verts.items) {
        const Ratio x = number_of(item, "x"), y = number_of(item, "y");
        if (!in_range(x) || !in_range(y) || !in_range(x0) || !in_range(y0)) {
            error = "solidHull: a coordinate is out of range";
            return false;
        }
        points.emplace_back(Ratio::subtract(x, x0), Ratio::subtract(y, y0));
    }
    hull.shape = shape_from_points(points, ratio(1));
    hull.r = hull.shape.boundR;
    return true;
}

} // namespace

NativeValue circle_value(Vec centre, int64_t radius) {
    NativeValue m = NativeValue::map();
    m.append_field("pos", fxv(centre));
    m.append_field("r", integer(radius));
    return m;
}

NativeValue circle_shape_value(Vec centre, int64_t radius) {
    NativeValue m = NativeValue::map();
    m.append_field("kind", NativeValue::text("circle"));
    m.append_field("center", fxv(centre));
    m.append_field("r", integer(radius));
    return m;
}

NativeValue circle_eddy_value(Vec pos, int64_t bound_r, bool damping) {
    NativeValue shape = NativeValue::map();
    shape.append_field("kind", NativeValue::text("circle"));
    NativeValue m = NativeValue::map();
    m.append_field("shape", std::move(shape));
    m.append_field("pos", fxv(pos));
    m.append_field("boundR", integer(bound_r));
    if (damping) m.append_field("damping", NativeValue::boolean(true));
    return m;
}

NativeValue current_value(NativeValue& eddies) {
    NativeValue taken = std::move(eddies);
    eddies = NativeValue();
    NativeValue m = NativeValue::map();
    m.append_field("kind", NativeValue::text(taken.items.empty() ? "none" : "medium"));
    m.append_field("flows", NativeValue::array());
    m.append_field("eddies", std::move(taken));
    return m;
}

NativeValue body_value(int64_t id, Vec pos, int64_t radius) {
    NativeValue m = NativeValue::map();
    m.append_field("id", integer(id));
    m.append_field("pos", fxv(pos));
    m.append_field("vel", fxv(Vec{}));
    m.append_field("r", integer(radius));
    m.append_field("heldBy", integer(-1));
    m.append_field("latch", integer(0));
    m.append_field("latchMax", integer(0));
    return m;
}

NativeValue zone_value(int64_t id, Vec pos, int64_t radius, int64_t hold_total) {
    NativeValue m = NativeValue::map();
    m.append_field("id", integer(id));
    m.append_field("pos", fxv(pos));
    m.append_field("r", integer(radius));
    m.append_field("occupied", NativeValue::boolean(false));
    m.append_field("graceTicks", integer(0));
    m.append_field("heldTicks", integer(0));
    m.append_field("holdTotal", integer(hold_total));
    m.append_field("sealedFor", integer(0));
    m.append_field("decayAccum", integer(0));
    m.append_field("fillAccum", integer(0));
    m.append_field("active", NativeValue::boolean(true));
    return m;
}

NativeValue solids_value(const std::vector<SolidSpec>& solids, int64_t first_id, int64_t& next_id) {
    NativeValue out = NativeValue::array();
    int64_t id = first_id;
    for (const SolidSpec& s : solids) {
        NativeValue m = NativeValue::map();
        m.append_field("pos", fxv(s.pos));
        m.append_field("r", integer(s.r));
        m.append_field("contact", integer(0));
        if (s.blocks >= 0) m.append_field("blocks", integer(s.blocks));
        if (!s.style.empty()) m.append_field("style", NativeValue::text(s.style));
        m.append_field("shapes", write_shape_list({s.shape}));
        m.append_field("id", integer(id));
        id = wrap_add(id, 1);
        out.items.push_back(std::move(m));
    }
    next_id = id;
    return out;
}

NativeValue grapple_targets_value(const NativeValue& targets) {
    NativeValue out = NativeValue::array();
    for (const NativeValue& t : targets.items) {
        const auto copy = [&t](std::string_view key) {
            const NativeValue* v = t.is(ValueKind::MAP) ? t.find(key) : nullptr;
            return v ? *v : NativeValue();
        };
        NativeValue m = NativeValue::map();
        m.append_field("id", copy("id"));
        m.append_field("pos", copy("pos"));
        m.append_field("vel", fxv(Vec{}));
        m.append_field("r", copy("r"));
        m.append_field("facing", fxv(Vec{65536, 0}));
        if (t.is(ValueKind::MAP) && t.find("shape")) m.append_field("shape", copy("shape"));
        out.items.push_back(std::move(m));
    }
    return out;
}

NativeValue debris_value(Vec centre, const Shape& shape, std::string_view style) {
    NativeValue m = NativeValue::map();
    m.append_field("c", fxv(centre));
    m.append_field("r", integer(shape.boundR));
    m.append_field("poly", write_shape(shape));
    m.append_field("style", NativeValue::text(style));
    return m;
}

NativeValue point_pairs_value(const std::vector<Vec>& points) {
    NativeValue out = NativeValue::array();
    for (const Vec& p : points) out.items.push_back(write_int_list({p.x, p.y}));
    return out;
}

bool units_integer(const NativeValue& root, const char* const* path, std::size_t count, int64_t& value,
                   std::string& error) {
    std::string joined;
    const NativeValue* node = &root;
    for (std::size_t i = 0; i < count; ++i) {
        if (!joined.empty()) joined += ".";
        joined += path[i];
        node = node->is(ValueKind::MAP) ? node->find(path[i]) : nullptr;
        if (!node) {
            error = "units: " + joined + " is missing";
            return false;
        }
    }
    if (!node->is(ValueKind::INTEGER)) {
        error = "units: " + joined + " is not an integer";
        return false;
    }
    value = node->num;
    return true;
}

bool solidHull(const NativeValue& solid, int64_t seed, SolidHull& hull, std::string& error) {
    if (solid.is(ValueKind::MAP) && present(solid, "verts"))
        return authoredPolyShape(solid, *solid.find("verts"), hull, error);
    if (solid.is(ValueKind::MAP) && present(solid, "r")) {
        const Ratio r = number_of(solid, "r");
        if (!in_range(r)) {
            error = "solidHull: a coordinate is out of range";
            return false;
        }
        hull.shape = jittered_polygon_shape(r, seed, 9);
        hull.r = fixed_of(r);
        return true;
    }
    error = "solidHull: a solid has neither a radius nor an outline";
    return false;
}

Shape shape_from_points(const std::vector<RatioPoint>& points, const Ratio& scale) {
    Shape s;
    s.poly = true;
    if (points.empty()) return s;
    std::vector<RatioPoint> scaled;
    scaled.reserve(points.size());
    Ratio sx, sy, far;
    for (const auto& [x, y] : points) {
        scaled.emplace_back(Ratio::multiply(x, scale), Ratio::multiply(y, scale));
        const auto& [px, py] = scaled.back();
        s.verts.push_back(Vec{fixed_of(px), fixed_of(py)});
        sx = Ratio::add(sx, px);
        sy = Ratio::add(sy, py);
        const Ratio d = Ratio::sqrt(Ratio::add(Ratio::multiply(px, px), Ratio::multiply(py, py)));
        if (Ratio::compare(d, far) > 0) far = d;
    }
    const Ratio n = ratio(static_cast<int64_t>(scaled.size()));
    const Ratio cx = Ratio::divide(sx, n), cy = Ratio::divide(sy, n);
    const Ratio half = Ratio::divide(ratio(1), ratio(2));
    for (std::size_t i = 0; i < scaled.size(); ++i) {
        const auto& [ax, ay] = scaled[i];
        const auto& [bx, by] = scaled[(i + 1) % scaled.size()];
        const Ratio dx = Ratio::subtract(bx, ax), dy = Ratio::subtract(by, ay);
        Ratio nx = dy, ny = Ratio::negate(dx);
        // Outward: away from the centroid, seen from the edge's midpoint.
        const Ratio mx = Ratio::subtract(Ratio::multiply(Ratio::add(ax, bx), half), cx);
        const Ratio my = Ratio::subtract(Ratio::multiply(Ratio::add(ay, by), half), cy);
        if (Ratio::compare(Ratio::add(Ratio::multiply(nx, mx), Ratio::multiply(ny, my)), Ratio{}) < 0) {
            nx = Ratio::negate(nx);
            ny = Ratio::negate(ny);
        }
        s.normals.push_back(unit_of(nx, ny));
    }
    s.boundR = fixed_of(Ratio::add(far, ratio(1)));
    return s;
}

Shape shape_with_bound(const std::vector<Vec>& points, int64_t bound) {
    Shape s;
    s.poly = true;
    s.verts = points;
    s.boundR = bound;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec a = points[i], b = points[(i + 1) % points.size()];
        s.normals.push_back(unit_of(ratio(b.y - a.y), ratio(a.x - b.x)));
    }
    return s;
}

Shape jittered_polygon_shape(const Ratio& radius, int64_t seed, int64_t count) {
    const int64_t n = count < 4 ? 3 : count;
    const int64_t whole = Ratio::round(radius);
    // |seed| of INT64_MIN does not fit; its remainder is taken unsigned.
    const auto magnitude = seed < 0 ? 0 - static_cast<uint64_t>(seed) : static_cast<uint64_t>(seed);
    const int64_t f = static_cast<int64_t>(magnitude % 104729) * 48271 + 40503;
    std::vector<Vec> verts;
    int64_t far = 0;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t fk = f + 40503 * k;
        const int64_t step = 180 + 1000 * k + (fk % 2147483647) % 640;
        const int64_t angle = static_cast<int64_t>((static_cast<i128>(step) << 20) / (n * 1000));
        const Vec u = unit_vector_at(trig_table(), angle_wrap(angle));
        const Vec v{wrap_mul(u.x, whole), wrap_mul(u.y, whole)};
        verts.push_back(v);
        far = std::max(far, vec_length(v));
    }
    // Rising angles wind the vertices the way shape_with_bound takes as outward.
    return shape_with_bound(verts, far + 65536);
}

} // namespace hv::launch
