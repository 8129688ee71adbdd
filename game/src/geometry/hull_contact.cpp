#include "geometry/hull_contact.h"

#include <cstddef>

#include "math/fixed.h"
#include "math/geometry.h"

namespace hv {

namespace {

// False when two bodies of combined bound radius R, centres d apart, cannot touch.
[[nodiscard]] bool within_bounds(Vec d, int64_t reach) {
    if (reach < 0) return false;  // no gap is below a negative reach
    const uint64_t r = static_cast<uint64_t>(reach);
    if (abs_u64(d.x) > r || abs_u64(d.y) > r) return false;
    return vec_length(d) <= reach;
}

[[nodiscard]] bool circle_testable(const PlacedShape& s) { return !s.rel.empty() && s.rel.size() == s.normals.size(); }

// Largest edge-plane separation of p (relative to the centre) and its first index.
void separation(const PlacedShape& s, Vec p, int64_t& sep, std::size_t& index) {
    sep = 0;
    index = 0;
    for (std::size_t i = 0; i < s.rel.size(); ++i) {
        const int64_t d = fixed_dot(vec_sub(p, s.rel[i]), s.normals[i]);
        if (i == 0 || d > sep) {
            sep = d;
            index = i;
        }
    }
}

struct AxisResult {
    bool separated = false;
    Vec direction;
    int64_t overlap = 0;
};

AxisResult test_axis(const PlacedShape& a, const PlacedShape& b, Vec o, Vec n) {
    int64_t min_a = 0, max_a = 0, min_b = 0, max_b = 0;
    for (std::size_t k = 0; k < a.rel.size(); ++k) {
        const int64_t p = fixed_dot(a.rel[k], n);
        if (k == 0 || p < min_a) min_a = p;
        if (k == 0 || p > max_a) max_a = p;
    }
    for (std::size_t k = 0; k < b.rel.size(); ++k) {
        const int64_t p = fixed_dot(vec_add(o, b.rel[k]), n);
        if (k == 0 || p < min_b) min_b = p;
        if (k == 0 || p > max_b) max_b = p;
    }
    AxisResult r;
    const int64_t ov1 = wrap_sub(max_a, min_b);
    const int64_t ov2 = wrap_sub(max_b, min_a);
    if (ov1 <= 0 || ov2 <= 0) {
        r.separated = true;
        return r;
    }
    if (ov1 < ov2) {
        r.overlap = ov1;
        r.direction = {wrap_neg(n.x), wrap_neg(n.y)};
    } else {
        r.overlap = ov2;
        r.direction = n;
    }
    return r;
}

[[nodiscard]] bool shapes_pair_testable(const PlacedShape& a, const PlacedShape& b) {
    return !a.rel.empty() && !a.normals.empty() && !b.rel.empty() && !b.normals.empty();
}

} // namespace

bool shape_overlaps_circle(const PlacedShape& shape, Vec centre, int64_t radius) {
    if (!circle_testable(shape)) return false;
    const Vec p = vec_sub(centre, shape.center);
    if (!within_bounds(p, wrap_add(radius, shape.boundR))) return false;
    int64_t sep;
    std::size_t l;
    separation(shape, p, sep, l);
    if (sep <= 0) return true;
    const Vec q = closest_outline_point(shape.rel, p);
    return vec_length(vec_sub(p, q)) < radius;
}

Contact shape_circle_contact(const PlacedShape& shape, Vec centre, int64_t radius) {
    Contact c;
    if (!circle_testable(shape)) return c;
    const Vec p = vec_sub(centre, shape.center);
    if (!within_bounds(p, wrap_add(radius, shape.boundR))) return c;
    int64_t sep;
    std::size_t l;
    separation(shape, p, sep, l);
    const Vec inward{wrap_neg(shape.normals[l].x), wrap_neg(shape.normals[l].y)};
    if (sep <= 0) {
        c.hit = true;
        c.normal = inward;
        c.point = centre;
        c.depth = wrap_sub(radius, sep);
        return c;
    }
    const Vec q = closest_outline_point(shape.rel, p);
    const int64_t len = vec_length(vec_sub(p, q));
    if (len >= radius) return c;
    c.hit = true;
    c.normal = len <= 0 ? inward : vec_normalized(vec_sub(q, p));
    c.point = vec_add(shape.center, q);
    c.depth = wrap_sub(radius, len);
    return c;
}

bool shape_overlaps_shape(const PlacedShape& a, const PlacedShape& b) {
    if (!shapes_pair_testable(a, b)) return false;
    const Vec o = vec_sub(b.center, a.center);
    if (!within_bounds(o, wrap_add(a.boundR, b.boundR))) return false;
    for (const PlacedShape* owner : {&a, &b}) {
        for (const Vec& n : owner->normals) {
            if (test_axis(a, b, o, n).separated) return false;
        }
    }
    return true;
}

Contact shape_shape_contact(const PlacedShape& a, const PlacedShape& b) {
    Contact c;
    if (!shapes_pair_testable(a, b)) return c;
    const Vec o = vec_sub(b.center, a.center);
    if (!within_bounds(o, wrap_add(a.boundR, b.boundR))) return c;
    bool kept = false;
    AxisResult best;
    for (const PlacedShape* owner : {&a, &b}) {
        for (const Vec& n : owner->normals) {
            const AxisResult r = test_axis(a, b, o, n);
            if (r.separated) return c;
            if (!kept || r.overlap < best.overlap) {
                best = r;
                kept = true;
            }
        }
    }
    std::size_t deepest = 0;
    int64_t least = 0;
    for (std::size_t k = 0; k < a.rel.size(); ++k) {
        const int64_t p = fixed_dot(a.rel[k], best.direction);
        if (k == 0 || p < least) {
            least = p;
            deepest = k;
        }
    }
    c.hit = true;
    c.normal = best.direction;
    c.depth = best.overlap;
    c.point = vec_add(a.center, a.rel[deepest]);
    return c;
}

bool hull_overlaps_circle(std::span<const PlacedShape> hull, Vec centre, int64_t radius) {
    for (const PlacedShape& s : hull) {
        if (shape_overlaps_circle(s, centre, radius)) return true;
    }
    return false;
}

bool hull_overlaps_hull(std::span<const PlacedShape> h, std::span<const PlacedShape> g) {
    for (const PlacedShape& a : h) {
        for (const PlacedShape& b : g) {
            if (shape_overlaps_shape(a, b)) return true;
        }
    }
    return false;
}

Contact hull_circle_contact(std::span<const PlacedShape> hull, Vec centre, int64_t radius) {
    Contact best;
    for (const PlacedShape& s : hull) {
        const Contact c = shape_circle_contact(s, centre, radius);
        if (c.hit && (!best.hit || c.depth > best.depth)) best = c;
    }
    return best;
}

Contact hull_hull_contact(std::span<const PlacedShape> h, std::span<const PlacedShape> g) {
    Contact best;
    for (const PlacedShape& a : h) {
        for (const PlacedShape& b : g) {
            const Contact c = shape_shape_contact(a, b);
            if (c.hit && (!best.hit || c.depth > best.depth)) best = c;
        }
    }
    return best;
}

} // namespace hv
