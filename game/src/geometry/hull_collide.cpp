#include "geometry/hull_collide.h"

#include <limits>

#include "math/fixed.h"
#include "math/geometry.h"

namespace hv {

namespace {

constexpr int64_t kOne = kFixedOne;
constexpr int64_t kSweepRadius = 2 * kFixedOne;
constexpr int kIterations = 4;

Vec scaled(Vec n, int64_t k) { return {fixed_mul(n.x, k), fixed_mul(n.y, k)}; }

// |d| > limit, exact for every pair of values.
[[nodiscard]] bool exceeds(int64_t d, int64_t limit) { return limit < 0 || abs_u64(d) > static_cast<uint64_t>(limit); }

// Sum of two extents; saturates, so a huge bound still means "near".
int64_t sat_add(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return a < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

void set_centers(std::span<PlacedShape> hull, Vec pos) {
    for (PlacedShape& s : hull) s.center = pos;
}

// Reflects an approaching normal speed with restitution; returns the damage.
int64_t bounce_off(CollideResult& r, Vec n, const CollideTuning& t) {
    const int64_t vn = fixed_dot(r.vel, n);
    if (vn >= 0) return 0;
    const int64_t m = fixed_mul(wrap_add(t.restitution, kOne), vn);
    r.vel = vec_sub(r.vel, scaled(n, m));
    r.vel_changed = true;
    const int64_t speed = wrap_neg(vn);
    if (speed > t.damage_threshold) return fixed_mul(t.damage_per_speed, wrap_sub(speed, t.damage_threshold));
    return 0;
}

void keep_deeper(Contact& best, Vec normal, Vec point, int64_t depth) {
    if (depth <= 0 || depth <= best.depth) return;
    best.hit = true;
    best.normal = normal;
    best.point = point;
    best.depth = depth;
}

// The deepest point of the hull outside the arena bounds.
Contact bounds_contact(std::span<const PlacedShape> hull, const HullWorld& w) {
    Contact best;
    switch (w.bounds_kind) {
    case HullWorld::kBoundsPolygon:
        if (w.edges.empty()) break;
        for (const PlacedShape& s : hull) {
            const PolygonDistance at_center = polygon_distance(s.center, w.edges);
            if (wrap_add(s.boundR, at_center.signed_distance) < 1) continue;
            for (const Vec& rel : s.rel) {
                const Vec v = vec_add(s.center, rel);
                const PolygonDistance pd = polygon_distance(v, w.edges);
                if (pd.signed_distance > best.depth)
                    keep_deeper(best, vec_direction(vec_sub(pd.closest, v)), v, pd.signed_distance);
            }
        }
        break;
    case HullWorld::kBoundsRect: {
        const Vec lo = w.rect_min;
        const Vec hi = w.rect_max;
        for (const PlacedShape& s : hull) {
            if (s.rel.empty()) continue;
            if (wrap_sub(s.center.x, s.boundR) >= lo.x && wrap_add(s.center.x, s.boundR) <= hi.x &&
                wrap_sub(s.center.y, s.boundR) >= lo.y && wrap_add(s.center.y, s.boundR) <= hi.y)
                continue;
            for (const Vec& rel : s.rel) {
                const Vec v = vec_add(s.center, rel);
                keep_deeper(best, {kOne, 0}, v, wrap_sub(lo.x, v.x));
                keep_deeper(best, {-kOne, 0}, v, wrap_sub(v.x, hi.x));
                keep_deeper(best, {0, kOne}, v, wrap_sub(lo.y, v.y));
                keep_deeper(best, {0, -kOne}, v, wrap_sub(v.y, hi.y));
            }
        }
        break;
    }
    case HullWorld::kBoundsCircle: {
        const Vec cc = w.circle_center;
        for (const PlacedShape& s : hull) {
            if (s.rel.empty()) continue;
            if (wrap_add(vec_length(vec_sub(s.center, cc)), s.boundR) <= w.circle_radius) continue;
            bool found = false;
            Vec far;
            int64_t far_len = 0;
            for (const Vec& rel : s.rel) {
                const Vec v = vec_add(s.center, rel);
                const int64_t l = vec_length(vec_sub(v, cc));
                if (l > far_len) {
                    far_len = l;
                    far = v;
                    found = true;
                }
            }
            if (found && far_len > w.circle_radius)
                keep_deeper(best, vec_direction(vec_sub(cc, far)), far, wrap_sub(far_len, w.circle_radius));
        }
        break;
    }
    default:
        break;
    }
    return best;
}

Contact body_contact(std::span<const PlacedShape> hull, const WorldBody& body) {
    if (body.is_circle) return hull_circle_contact(hull, body.center, body.radius);
    return hull_hull_contact(hull, body.shapes());
}

// Exchange with a movable body: an impulse along the normal from the closing
// speed, including the body's surface spin at the contact lever.
void movable_response(CollideResult& out, const WorldBody& body, const Contact& c, int64_t mass,
                      std::vector<ContactImpulse>* impulses) {
    const Vec n = c.normal;
    const int64_t lever = fixed_dot(vec_sub(c.point, body.center), {n.y, wrap_neg(n.x)});
    const int64_t closing = wrap_sub(fixed_mul(lever, body.spin), fixed_dot(out.vel, n));
    if (closing <= 0) return;
    int64_t inertia = fixed_mul(body.bound, body.bound) / 5;
    if (inertia < kOne + 1) inertia = kOne;
    int64_t den = wrap_add(fixed_div(kOne, mass), fixed_div(fixed_mul(lever, lever), inertia));
    // Only a lever beyond 2^39 wraps the sum; never divide by it then.
    if (den < 1) den = 1;
    const int64_t j = fixed_div(closing, den);
    const int64_t dv = fixed_div(j, mass);
    out.vel = vec_add(out.vel, scaled(n, dv));
    out.vel_changed = true;
    if (impulses) impulses->push_back({body.id, wrap_neg(fixed_div(fixed_mul(lever, j), inertia)), 0});
}

// Strike on a breakable body; returns whether the ship bounces (the body holds).
[[nodiscard]] bool breakable_response(CollideResult& out, const WorldBody& body, const Contact& c, int64_t mass,
                                      std::vector<ContactImpulse>* impulses) {
    const Vec n = c.normal;
    const int64_t vn = fixed_dot(out.vel, n);
    int64_t excess = wrap_sub(wrap_neg(vn), kOne);
    if (excess < 0) excess = 0;
    const int64_t strength = wrap_mul(6, fixed_mul(mass, excess));
    if (impulses && strength > 0) impulses->push_back({body.id, 0, strength});
    if (strength < body.break_threshold) return true;
    const int64_t w = wrap_neg(vn) / 3;
    out.vel = vec_add(out.vel, scaled(n, w));
    out.vel_changed = true;
    return false;
}

} // namespace

int64_t apply_contact(CollideResult& result, std::span<PlacedShape> hull, const CollideTuning& tuning,
                      const Contact& contact, bool bounce) {
    result.pos = vec_add(result.pos, scaled(contact.normal, contact.depth));
    result.moved = true;
    const int64_t damage = bounce ? bounce_off(result, contact.normal, tuning) : 0;
    set_centers(hull, result.pos);
    return damage;
}

bool swept_stop(Vec from, Vec to, const HullWorld& world, Vec& stop) {
    const int64_t a = vec_length(vec_sub(to, from));
    if (a <= kOne) return false;
    const Segment seg = Segment::make(from, to);
    const int64_t reach = sat_add(a, kSweepRadius);
    bool found = false;
    int64_t best = 0;
    const auto consider = [&](int64_t c) {
        if (c > 0 && c < a && (!found || c < best)) {
            best = c;
            found = true;
        }
    };
    for (const std::vector<WorldBody>* list : {&world.bodies, &world.fixed}) {
        for (const WorldBody& body : *list) {
            const int64_t limit = sat_add(body.bound, reach);
            const Vec d = vec_sub(body.center, from);
            if (exceeds(d.x, limit) || exceeds(d.y, limit) || vec_length(d) > limit) continue;
            if (body.is_circle) {
                int64_t c = 0;
                if (seg.circle_entry(body.center, wrap_add(body.radius, kSweepRadius), c)) consider(c);
                continue;
            }
            for (const PlacedShape& s : body.shapes()) {
                const SweepHit h = sweep_contact(from, seg.dir, s.center, s.rel, s.normals, kSweepRadius);
                if (h.hit) consider(h.t);
            }
        }
    }
    if (!found) return false;
    int64_t back = wrap_sub(best, kOne);
    if (back < 0) back = 0;
    stop = vec_add(from, scaled(seg.dir, back));
    return true;
}

void collide_hull(CollideResult& out, Vec pos, Vec vel, int64_t reach, std::vector<PlacedShape>& hull,
                  const HullWorld& world, const CollideTuning& tuning, bool bounce, bool swept,
                  std::optional<Vec> from, int64_t mass, std::vector<ContactImpulse>* impulses) {
    out = CollideResult{};
    out.pos = pos;
    out.vel = vel;
    const int64_t m = mass < kCollideMinMass ? kCollideMinMass : (mass > kCollideMaxMass ? kCollideMaxMass : mass);
    const std::span<PlacedShape> h{hull.data(), hull.size()};
    const std::span<const PlacedShape> hc{hull.data(), hull.size()};

    if (!hull.empty()) {
        const Contact c = bounds_contact(hc, world);
        if (c.hit) apply_contact(out, h, tuning, c, bounce);
    }

    const Contact shield = hull_hull_contact(hc, world.shield);
    if (shield.hit) apply_contact(out, h, tuning, shield, bounce);

    for (int iter = 0; iter < kIterations; ++iter) {
        bool any = false;
        for (int32_t kind : {CollideResult::kHitBlocker, CollideResult::kHitBody}) {
            const std::vector<WorldBody>& list = kind == CollideResult::kHitBlocker ? world.blockers : world.bodies;
            for (const WorldBody& body : list) {
                const int64_t limit = sat_add(reach, body.bound);
                if (exceeds(wrap_sub(body.center.x, out.pos.x), limit) ||
                    exceeds(wrap_sub(body.center.y, out.pos.y), limit))
                    continue;
                const Contact c = body_contact(hc, body);
                if (!c.hit) continue;
                any = true;
                bool do_bounce = false;
                if (iter == 0 && bounce) {
                    if (body.movable)
                        movable_response(out, body, c, m, impulses);
                    else if (body.breakable)
                        do_bounce = breakable_response(out, body, c, m, impulses);
                    else
                        do_bounce = true;
                }
                out.pos = vec_add(out.pos, scaled(c.normal, c.depth));
                out.moved = true;
                const int64_t damage = do_bounce ? bounce_off(out, c.normal, tuning) : 0;
                set_centers(h, out.pos);
                if (iter == 0 && (kind == CollideResult::kHitBlocker || body.contact)) {
                    if (damage > 0 && out.hit_kind == CollideResult::kHitNone) out.hit_kind = kind;
                    out.damage = wrap_add(out.damage, damage);
                }
            }
        }
        if (!any) break;
    }

    Vec stop;
    if (swept && from && swept_stop(*from, out.pos, world, stop)) {
        out.pos = stop;
        out.moved = true;
        set_centers(h, out.pos);
    }

    for (const WorldBody& body : world.fixed) {
        if (vec_length(vec_sub(out.pos, body.center)) > sat_add(reach, body.bound)) continue;
        const Contact c = body_contact(hc, body);
        if (!c.hit) continue;
        const int64_t damage = apply_contact(out, h, tuning, c, bounce);
        if (body.contact) {
            if (damage > 0 && out.hit_kind == CollideResult::kHitNone) out.hit_kind = CollideResult::kHitBody;
            out.damage = wrap_add(out.damage, damage);
        }
    }

    // The fixed pass may push the hull back across a body; the centers stay
    // where the fixed pass left them.
    if (swept && from && swept_stop(*from, out.pos, world, stop)) {
        out.pos = stop;
        out.moved = true;
    }
}

} // namespace hv
