#include "geometry/penetration.h"

#include "geometry/hull_contact.h"
#include "math/fixed.h"
#include "math/geometry.h"

namespace hv {

namespace {

// The circle and shape tests share their geometry with the hull contact tests.
std::optional<Penetration> from_contact(const Contact& c) {
    if (!c.hit) return std::nullopt;
    return Penetration{c.normal, c.depth, c.point};
}

} // namespace

std::optional<Penetration> shape_circle_penetration(const PlacedShape& shape, Vec centre, int64_t radius) {
    return from_contact(shape_circle_contact(shape, centre, radius));
}

std::optional<Penetration> shape_shape_penetration(const PlacedShape& a, const PlacedShape& b) {
    return from_contact(shape_shape_contact(a, b));
}

std::optional<Penetration> deeper_penetration(const std::optional<Penetration>& a,
                                              const std::optional<Penetration>& b) {
    if (b && (!a || a->depth < b->depth)) return b;
    return a;
}

std::optional<Penetration> hull_circle_penetration(std::span<const PlacedShape> hull, Vec centre, int64_t radius) {
    std::optional<Penetration> best;
    for (const PlacedShape& s : hull) best = deeper_penetration(best, shape_circle_penetration(s, centre, radius));
    return best;
}

std::optional<Penetration> hull_hull_penetration(std::span<const PlacedShape> h, std::span<const PlacedShape> g) {
    std::optional<Penetration> best;
    for (const PlacedShape& a : h) {
        for (const PlacedShape& b : g) best = deeper_penetration(best, shape_shape_penetration(a, b));
    }
    return best;
}

std::optional<Penetration> circle_containment(const PlacedShape& shape, Vec centre, int64_t radius) {
    const int64_t d = vec_length(vec_sub(shape.center, centre));
    if (radius >= wrap_add(d, shape.boundR)) return std::nullopt;
    int64_t far = 0;
    Vec w{};
    for (const Vec& r : shape.rel) {
        const Vec wi = vec_add(shape.center, r);
        const int64_t dist = vec_length(vec_sub(wi, centre));
        if (dist > far) {
            far = dist;
            w = wi;
        }
    }
    if (far <= radius || far <= 0) return std::nullopt;
    return Penetration{vec_direction(vec_sub(centre, w)), wrap_sub(far, radius), w};
}

std::optional<Penetration> hull_circle_containment(std::span<const PlacedShape> hull, Vec centre, int64_t radius) {
    std::optional<Penetration> best;
    for (const PlacedShape& s : hull) best = deeper_penetration(best, circle_containment(s, centre, radius));
    return best;
}

std::optional<Penetration> box_containment(const PlacedShape& shape, Vec lo, Vec hi) {
    const Vec c = shape.center;
    const int64_t b = shape.boundR;
    if (wrap_sub(c.x, b) >= lo.x && hi.x >= wrap_add(c.x, b) && wrap_sub(c.y, b) >= lo.y && hi.y >= wrap_add(c.y, b))
        return std::nullopt;
    std::optional<Penetration> best;
    auto consider = [&best](int64_t overflow, Vec normal, Vec w) {
        if (overflow > 0 && (!best || overflow > best->depth)) best = Penetration{normal, overflow, w};
    };
    for (const Vec& r : shape.rel) {
        const Vec w = vec_add(c, r);
        consider(wrap_sub(lo.x, w.x), {kFixedOne, 0}, w);
        consider(wrap_sub(w.x, hi.x), {-kFixedOne, 0}, w);
        consider(wrap_sub(lo.y, w.y), {0, kFixedOne}, w);
        consider(wrap_sub(w.y, hi.y), {0, -kFixedOne}, w);
    }
    return best;
}

std::optional<std::pair<int64_t, Vec>> sweep_placed_shape(Vec start, Vec dir, Vec centre, std::span<const Vec> rel,
                                                          std::span<const Vec> normals, int64_t radius) {
    const SweepHit h = sweep_contact(start, dir, centre, rel, normals, radius);
    if (!h.hit) return std::nullopt;
    return std::make_pair(h.t, h.normal);
}

} // namespace hv
