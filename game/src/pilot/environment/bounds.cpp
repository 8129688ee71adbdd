#include "pilot/environment/bounds.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "geometry/hull_collide.h"
#include "geometry/obstacles.h"
#include "math/fixed.h"
#include "records/field_readers.h"

namespace hv {


namespace {

constexpr int64_t kOne = kFixedOne;

Vec scaled(Vec u, int64_t k) { return {fixed_mul(u.x, k), fixed_mul(u.y, k)}; }

int sign_of(int64_t v) { return (v > 0) - (v < 0); }

Vec closest_of(const EdgeDistance& d) { return {d.nearest_x, d.nearest_y}; }

// Direction from the point into the polygon: away from the wall when inside,
// toward it when outside. The caller rules out a point on the wall.
Vec polygon_inward(Vec point, const EdgeDistance& d) {
    const Vec c = closest_of(d);
    return d.signed_distance <= 0 ? vec_direction(vec_sub(point, c)) : vec_direction(vec_sub(c, point));
}

[[nodiscard]] bool strictly_in_box(Vec p, Vec min, Vec max) {
    return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y;
}

BoundsBox corners(Vec min, Vec max) { return {min.x, min.y, max.x, max.y}; }

// Rect clamp of one axis; a span narrower than twice the margin pins to the low side.
int64_t clamp_axis(int64_t v, int64_t min, int64_t max, int64_t margin) {
    const int64_t lo = wrap_add(min, margin);
    const int64_t hi = wrap_sub(max, margin);
    if (v < lo || hi < lo) return lo;
    if (hi < v) return hi;
    return v;
}

NativeValue edge_value(const Edge& e) {
    NativeValue m = NativeValue::map();
    m.append_field("a", NativeValue::vector(e.a));
    m.append_field("ab", NativeValue::vector(e.ab));
    return m;
}

[[nodiscard]] bool read_edge(const NativeValue& item, Edge& out) {
    if (!item.is(ValueKind::MAP) || item.fields.size() != 2) return false;
    Edge e;
    if (!read_vec(item, "a", e.a) || !read_vec(item, "ab", e.ab)) return false;
    out = e;
    return true;
}

[[nodiscard]] std::shared_ptr<const ArenaBounds> read_polygon(const NativeValue& value) {
    const NativeValue* edges = find_array_field(value, "edges");
    if (!edges || value.fields.size() != 4) return nullptr;
    auto poly = std::make_shared<PolygonBounds>();
    if (!read_vec(value, "min", poly->min) || !read_vec(value, "max", poly->max)) return nullptr;
    poly->edges.edges.reserve(edges->items.size());
    for (const NativeValue& item : edges->items) {
        Edge e;
        if (!read_edge(item, e)) return nullptr;
        poly->edges.edges.push_back(e);
    }
    poly->edges.build_index();
    return poly;
}

} // namespace

// ---- shared by every pilot shape ----

Vec PilotBounds::clamp(Vec point, int64_t margin) const { return clamp_opt(point, margin).value_or(point); }

Vec PilotBounds::inward_normal(Vec point, int64_t margin) const { return normal_opt(point, margin).value_or(Vec{}); }

bool PilotBounds::leaves(Vec, Vec to) const { return outside(to); }

BoundsBox PilotBounds::box() const { return box_opt().value_or(BoundsBox{}); }

// ---- none ----

bool NoneBounds::outside(Vec) const { return false; }

bool NoneBounds::deepest_contact(std::span<const PlacedShape>, BoundsContact&) const { return false; }

NativeValue NoneBounds::write() const {
    NativeValue m = NativeValue::map();
    m.append_field("kind", NativeValue::text("none"));
    return m;
}

std::optional<Vec> NoneBounds::clamp_opt(Vec, int64_t) const { return std::nullopt; }

std::optional<Vec> NoneBounds::normal_opt(Vec, int64_t) const { return std::nullopt; }

std::optional<BoundsBox> NoneBounds::box_opt() const { return std::nullopt; }

void NoneBounds::describe(pilot::ObstacleBounds& frame) const { frame.kind = HullWorld::kBoundsNone; }

// ---- circle ----

bool CircleBounds::outside(Vec point) const { return vec_length(vec_sub(point, center)) >= r; }

bool CircleBounds::deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const {
    std::optional<Penetration> best;
    for (const PlacedShape& s : shapes) best = deeper_penetration(best, circle_containment(s, center, r));
    if (!best) return false;
    out = *best;
    return true;
}

NativeValue CircleBounds::write() const {
    NativeValue m = NativeValue::map();
    m.append_field("center", NativeValue::vector(center));
    m.append_field("kind", NativeValue::text("circle"));
    m.append_field("r", NativeValue::integer(r));
    return m;
}

std::optional<Vec> CircleBounds::clamp_opt(Vec point, int64_t margin) const {
    const Vec d = vec_sub(point, center);
    const int64_t reach = wrap_sub(r, margin);
    if (vec_length(d) <= reach) return std::nullopt;
    return vec_add(center, scaled(vec_direction(d), reach));
}

std::optional<Vec> CircleBounds::normal_opt(Vec point, int64_t margin) const {
    if (vec_length(vec_sub(point, center)) <= wrap_sub(r, margin)) return std::nullopt;
    return vec_direction(vec_sub(center, point));
}

std::optional<BoundsBox> CircleBounds::box_opt() const {
    return BoundsBox{wrap_sub(center.x, r), wrap_sub(center.y, r), wrap_add(center.x, r), wrap_add(center.y, r)};
}

void CircleBounds::describe(pilot::ObstacleBounds& frame) const {
    frame.kind = HullWorld::kBoundsCircle;
    frame.circle_center = center;
    frame.circle_radius = r;
}

// ---- rect ----

bool RectBounds::outside(Vec p) const { return p.x <= min.x || p.x >= max.x || p.y <= min.y || p.y >= max.y; }

bool RectBounds::deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const {
    std::optional<Penetration> best;
    for (const PlacedShape& s : shapes) best = deeper_penetration(best, box_containment(s, min, max));
    if (!best) return false;
    out = *best;
    return true;
}

NativeValue RectBounds::write() const {
    NativeValue m = NativeValue::map();
    m.append_field("kind", NativeValue::text("rect"));
    m.append_field("max", NativeValue::vector(max));
    m.append_field("min", NativeValue::vector(min));
    return m;
}

std::optional<Vec> RectBounds::clamp_opt(Vec point, int64_t margin) const {
    const Vec c{clamp_axis(point.x, min.x, max.x, margin), clamp_axis(point.y, min.y, max.y, margin)};
    if (c == point) return std::nullopt;
    return c;
}

std::optional<Vec> RectBounds::normal_opt(Vec p, int64_t margin) const {
    // Nearest wall closer than the margin; a tie keeps the earlier wall.
    const std::pair<int64_t, Vec> walls[] = {
        {wrap_sub(p.x, min.x), Vec{kOne, 0}},
        {wrap_sub(max.x, p.x), Vec{-kOne, 0}},
        {wrap_sub(p.y, min.y), Vec{0, kOne}},
        {wrap_sub(max.y, p.y), Vec{0, -kOne}},
    };
    int64_t best = margin;
    std::optional<Vec> normal;
    for (const auto& [distance, n] : walls) {
        if (distance < best) {
            best = distance;
            normal = n;
        }
    }
    return normal;
}

std::optional<BoundsBox> RectBounds::box_opt() const { return corners(min, max); }

void RectBounds::describe(pilot::ObstacleBounds& frame) const {
    frame.kind = HullWorld::kBoundsRect;
    frame.rect_min = min;
    frame.rect_max = max;
}

// ---- polygon ----

bool PolygonBounds::outside(Vec point) const {
    if (!strictly_in_box(point, min, max)) return true;
    return edges.signed_distance(point).signed_distance >= 0;
}

bool PolygonBounds::leaves(Vec from, Vec to) const {
    if (outside(to)) return true;
    const Vec move = vec_sub(to, from);
    for (const Edge& e : edges.edges) {
        const int t = sign_of(fixed_cross(e.ab, vec_sub(to, e.a)));
        const int u = sign_of(fixed_cross(e.ab, vec_sub(from, e.a)));
        if (t * u >= 0) continue;
        const int r = sign_of(fixed_cross(move, vec_sub(vec_add(e.a, e.ab), from)));
        const int q = sign_of(fixed_cross(move, vec_sub(e.a, from)));
        if (r * q < 0) return true;
    }
    return false;
}

bool PolygonBounds::deepest_contact(std::span<const PlacedShape> shapes, BoundsContact& out) const {
    if (shapes.empty() || edges.edges.empty()) return false;
    // One running maximum: per-shape bests merged by "strictly deeper" keep the same first vertex.
    bool found = false;
    BoundsContact best;
    for (const PlacedShape& s : shapes) {
        if (wrap_add(s.boundR, edges.signed_distance(s.center).signed_distance) <= 0) continue;
        for (const Vec& rel : s.rel) {
            const Vec v = vec_add(s.center, rel);
            if (edges.contains(v)) continue;
            const EdgeDistance d = edges.signed_distance(v);
            if (d.signed_distance <= 0 || (found && d.signed_distance <= best.depth)) continue;
            found = true;
            best = BoundsContact{vec_direction(vec_sub(closest_of(d), v)), d.signed_distance, v};
        }
    }
    if (found) out = best;
    return found;
}

NativeValue PolygonBounds::write() const {
    NativeValue list = NativeValue::array();
    list.items.reserve(edges.edges.size());
    for (const Edge& e : edges.edges) native_items_push(list.items, edge_value(e));
    NativeValue m = NativeValue::map();
    m.append_field("edges", std::move(list));
    m.append_field("kind", NativeValue::text("polygon"));
    m.append_field("max", NativeValue::vector(max));
    m.append_field("min", NativeValue::vector(min));
    return m;
}

std::optional<Vec> PolygonBounds::clamp_opt(Vec point, int64_t margin) const {
    const EdgeDistance d = edges.signed_distance(point);
    if (d.signed_distance <= wrap_neg(margin)) return std::nullopt;
    if (d.distance == 0) return closest_of(d);
    return vec_add(closest_of(d), scaled(polygon_inward(point, d), margin));
}

std::optional<Vec> PolygonBounds::normal_opt(Vec point, int64_t margin) const {
    const EdgeDistance d = edges.signed_distance(point);
    if (d.signed_distance <= wrap_neg(margin) || d.distance <= 0) return std::nullopt;
    return polygon_inward(point, d);
}

std::optional<BoundsBox> PolygonBounds::box_opt() const { return corners(min, max); }

void PolygonBounds::describe(pilot::ObstacleBounds& frame) const {
    frame.kind = HullWorld::kBoundsPolygon;
    frame.edges.clear();
    frame.edges.insert(frame.edges.end(), edges.edges.begin(), edges.edges.end());
}

// ---- readers ----

std::shared_ptr<const ArenaBounds> read_bounds(const NativeValue& value) {
    std::string kind;
    if (!read_text(value, "kind", kind)) return nullptr;
    const std::size_t count = value.fields.size();
    if (kind == "none") {
        if (count != 1) return nullptr;
        return std::make_shared<NoneBounds>();
    }
    if (kind == "circle") {
        if (count != 3) return nullptr;
        auto c = std::make_shared<CircleBounds>();
        if (!read_vec(value, "center", c->center) || !read_integer(value, "r", c->r)) return nullptr;
        return c;
    }
    if (kind == "rect") {
        if (count != 3) return nullptr;
        auto b = std::make_shared<RectBounds>();
        if (!read_vec(value, "min", b->min) || !read_vec(value, "max", b->max)) return nullptr;
        return b;
    }
    if (kind == "polygon") return read_polygon(value);
    return nullptr;
}

std::shared_ptr<const CircleBounds> make_circle_bounds(Vec center, int64_t radius) {
    auto c = std::make_shared<CircleBounds>();
    c->center = center;
    c->r = radius;
    return c;
}

const PilotBounds& as_pilot_bounds(const ArenaBounds* bounds) {
    const PilotBounds* pilot = pilot_bounds_of(bounds);
    if (!pilot) throw std::logic_error("ArenaBounds is not an H1 bounds variant");
    return *pilot;
}

} // namespace hv
