#include "pilot/environment/bounds_contact.h"

#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds.h"

namespace hv {

namespace {

Vec scaled(Vec dir, int64_t t) { return {fixed_mul(dir.x, t), fixed_mul(dir.y, t)}; }

constexpr Vec kRight{kFixedOne, 0};
constexpr Vec kLeft{-kFixedOne, 0};
constexpr Vec kUp{0, kFixedOne};
constexpr Vec kDown{0, -kFixedOne};

// Inward direction at a polygon wall: away from it inside, toward it outside.
Vec polygon_inward(Vec p, const PolygonDistance& d) {
    return d.signed_distance <= 0 ? vec_direction(vec_sub(p, d.closest)) : vec_direction(vec_sub(d.closest, p));
}

int64_t clamp_axis(int64_t v, int64_t lo_wall, int64_t hi_wall, int64_t margin) {
    const int64_t lo = wrap_add(lo_wall, margin);
    const int64_t hi = wrap_sub(hi_wall, margin);
    if (v < lo || hi < lo) return lo;
    return v < hi ? v : hi;
}

} // namespace

bool bounds_wall_contact(Vec p, const ArenaBounds& bounds, int64_t margin, Vec& normal) {
    switch (bounds.tag) {
    case BoundsClass::Circle: {
        const auto& c = static_cast<const CircleBounds&>(bounds);
        if (wrap_sub(c.r, margin) >= vec_length(vec_sub(p, c.center))) return false;
        normal = vec_direction(vec_sub(c.center, p));
        return true;
    }
    case BoundsClass::Rect: {
        const auto& r = static_cast<const RectBounds&>(bounds);
        const int64_t left = wrap_sub(p.x, r.min.x), right = wrap_sub(r.max.x, p.x);
        const int64_t bottom = wrap_sub(p.y, r.min.y), top = wrap_sub(r.max.y, p.y);
        int64_t best = margin;
        bool taken = false;
        Vec n;
        if (left < margin) {
            taken = true;
            best = right < left ? right : left;
            n = right < left ? kLeft : kRight;
        } else if (right < margin) {
            taken = true;
            best = right;
            n = kLeft;
        }
        if (bottom < best) {
            taken = true;
            n = top < bottom ? kDown : kUp;
        } else if (top < best) {
            taken = true;
            n = kDown;
        }
        if (taken) normal = n;
        return taken;
    }
    case BoundsClass::Polygon: {
        const auto& poly = static_cast<const PolygonBounds&>(bounds);
        const PolygonDistance d = polygon_distance(p, poly.edges.edges);
        if (d.signed_distance <= wrap_neg(margin) || d.distance <= 0) return false;
        normal = polygon_inward(p, d);
        return true;
    }
    case BoundsClass::None:
    case BoundsClass::Foreign:
        break;
    }
    return false;
}

bool bounds_clamp(Vec p, int64_t margin, const ArenaBounds& bounds, Vec& out) {
    switch (bounds.tag) {
    case BoundsClass::Circle: {
        const auto& c = static_cast<const CircleBounds&>(bounds);
        const Vec d = vec_sub(p, c.center);
        const int64_t reach = wrap_sub(c.r, margin);
        if (reach >= vec_length(d)) return false;
        out = vec_add(c.center, scaled(vec_direction(d), reach));
        return true;
    }
    case BoundsClass::Rect: {
        const auto& r = static_cast<const RectBounds&>(bounds);
        const Vec q{clamp_axis(p.x, r.min.x, r.max.x, margin), clamp_axis(p.y, r.min.y, r.max.y, margin)};
        if (q == p) return false;
        out = q;
        return true;
    }
    case BoundsClass::Polygon: {
        const auto& poly = static_cast<const PolygonBounds&>(bounds);
        const PolygonDistance d = polygon_distance(p, poly.edges.edges);
        if (d.signed_distance <= wrap_neg(margin)) return false;
        out = d.distance > 0 ? vec_add(d.closest, scaled(polygon_inward(p, d), margin)) : d.closest;
        return true;
    }
    case BoundsClass::None:
    case BoundsClass::Foreign:
        break;
    }
    return false;
}

} // namespace hv
