#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/hull_collide.h"
#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"
#include "records/shape.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;
constexpr int64_t SQRT2 = 92682;  // just above sqrt(2)

Vec v(int64_t x, int64_t y) { return {x * ONE, y * ONE}; }

// Square of half-size h (raw), edges bottom, right, top, left.
Shape square(int64_t h, int64_t bound) {
    Shape s;
    s.verts = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -ONE}, {ONE, 0}, {0, ONE}, {-ONE, 0}};
    s.boundR = bound;
    return s;
}

std::vector<PlacedShape> ship_at(Vec pos, int64_t bound = SQRT2) { return {place_shape(pos, {ONE, 0}, square(ONE, bound))}; }

WorldBody circle_body(Vec c, int64_t r, int64_t id = 0) {
    WorldBody b;
    b.center = c;
    b.bound = r;
    b.radius = r;
    b.is_circle = true;
    b.id = id;
    return b;
}

WorldBody square_body(Vec c, int64_t half, int64_t bound, int64_t id = 0) {
    WorldBody b;
    b.center = c;
    b.bound = bound;
    b.hull = {place_shape(c, {ONE, 0}, square(half, SQRT2 * half / ONE + 1))};
    b.id = id;
    return b;
}

const CollideTuning kTuning{ONE / 2, ONE, 10 * ONE};

struct Solve {
    CollideResult r;
    std::vector<PlacedShape> hull;
    std::vector<ContactImpulse> impulses;
};

Solve solve(const HullWorld& w, Vec pos, Vec vel, bool bounce = true, int64_t mass = ONE, bool swept = false,
        std::optional<Vec> from = std::nullopt, const CollideTuning& t = kTuning) {
    Solve out;
    out.hull = ship_at(pos);
    collide_hull(out.r, pos, vel, SQRT2, out.hull, w, t, bounce, swept, from, mass, &out.impulses);
    return out;
}

TEST(HullCollide, RestingAgainstWallIsPushedOutWithoutBounce) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = v(0, -50);
    w.rect_max = v(50, 50);
    const Solve a = solve(w, {ONE / 2, 0}, {0, 2 * ONE});  // left side reaches x = -0.5
    EXPECT_EQ(a.r.pos, (Vec{ONE, 0}));
    EXPECT_EQ(a.r.vel, (Vec{0, 2 * ONE}));
    EXPECT_TRUE(a.r.moved);
    EXPECT_FALSE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);
    EXPECT_EQ(a.hull[0].center, (Vec{ONE, 0}));
}

TEST(HullCollide, BoundsDamageIsNotCounted) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = v(0, -50);
    w.rect_max = v(50, 50);
    const Solve a = solve(w, {ONE / 2, 0}, {-3 * ONE, 0});
    EXPECT_EQ(a.r.pos, (Vec{ONE, 0}));
    EXPECT_EQ(a.r.vel, (Vec{3 * ONE / 2, 0}));  // reflected with restitution 0.5
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);
}

TEST(HullCollide, RectBoundsSkipShapesWhoseBoundCircleIsInside) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = v(0, -50);
    w.rect_max = v(50, 50);
    Solve a;
    a.hull = ship_at({ONE / 2, 0}, ONE / 4);  // a bound that understates the shape
    collide_hull(a.r, {ONE / 2, 0}, {}, ONE / 4, a.hull, w, kTuning, true, false, std::nullopt, ONE, nullptr);
    EXPECT_EQ(a.r.pos, (Vec{ONE / 2, 0}));
    EXPECT_FALSE(a.r.moved);
}

TEST(HullCollide, PolygonBounds) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsPolygon;
    w.edges = {{v(-8, -8), v(16, 0)}, {v(8, -8), v(0, 16)}, {v(8, 8), v(-16, 0)}, {v(-8, 8), v(0, -16)}};
    const Solve a = solve(w, {15 * ONE / 2, 0}, {});
    EXPECT_EQ(a.r.pos, v(7, 0));  // vertex (8.5, -1) is 0.5 outside; nearest (8, -1)
    EXPECT_TRUE(a.r.moved);

    // Center 0.5 inside: bound 0.25 - 0.5 < 1 skips the shape.
    Solve b;
    b.hull = ship_at({15 * ONE / 2, 0}, ONE / 4);
    collide_hull(b.r, {15 * ONE / 2, 0}, {}, ONE / 4, b.hull, w, kTuning, true, false, std::nullopt, ONE, nullptr);
    EXPECT_FALSE(b.r.moved);

    // Off a power-of-two edge the nearest point is floored: (10, -1.00006).
    HullWorld wide;
    wide.bounds_kind = HullWorld::kBoundsPolygon;
    wide.edges = {{v(-10, -10), v(20, 0)}, {v(10, -10), v(0, 20)}, {v(10, 10), v(-20, 0)}, {v(-10, 10), v(0, -20)}};
    EXPECT_EQ(solve(wide, {19 * ONE / 2, 0}, {}).r.pos, (Vec{9 * ONE, -4}));

    w.edges.clear();  // a polygon without edges bounds nothing
    const Solve c = solve(w, v(100, 0), {});
    EXPECT_FALSE(c.r.moved);
}

TEST(HullCollide, CircleBoundsPushFromFarthestVertex) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsCircle;
    w.circle_radius = 10 * ONE;
    const Vec pos{19 * ONE / 2, 0};
    const Solve a = solve(w, pos, {});
    // (10.5, -1) and (10.5, 1) are equally far; the first is kept.
    const Vec far{21 * ONE / 2, -ONE};
    const int64_t depth = vec_length(far) - 10 * ONE;
    const Vec n = vec_direction({-far.x, -far.y});
    EXPECT_EQ(a.r.pos, (Vec{pos.x + fixed_mul(n.x, depth), pos.y + fixed_mul(n.y, depth)}));
    EXPECT_GT(a.r.pos.y, 0);
}

TEST(HullCollide, HeadOnIntoBlocker) {
    HullWorld w;
    w.blockers = {circle_body({3 * ONE / 2, 0}, ONE)};
    const Solve a = solve(w, {}, {3 * ONE, 0});
    EXPECT_EQ(a.r.pos, (Vec{-ONE / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{-3 * ONE / 2, 0}));  // normal speed +1.5 along (-1, 0)
    EXPECT_EQ(a.r.damage, 20 * ONE);
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBlocker);
    EXPECT_TRUE(a.r.moved);
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_TRUE(a.impulses.empty());

    const Solve slow = solve(w, {}, {ONE, 0});  // at the threshold: no damage, no hit kind
    EXPECT_EQ(slow.r.damage, 0);
    EXPECT_EQ(slow.r.hit_kind, 0);

    const Solve quiet = solve(w, {}, {3 * ONE, 0}, false);  // without bounce: push only
    EXPECT_EQ(quiet.r.pos, (Vec{-ONE / 2, 0}));
    EXPECT_EQ(quiet.r.vel, (Vec{3 * ONE, 0}));
    EXPECT_EQ(quiet.r.damage, 0);
}

TEST(HullCollide, BodiesCountDamageOnlyWithContact) {
    HullWorld w;
    w.bodies = {circle_body({3 * ONE / 2, 0}, ONE)};
    const Solve a = solve(w, {}, {3 * ONE, 0});
    EXPECT_EQ(a.r.vel, (Vec{-3 * ONE / 2, 0}));
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);

    w.bodies[0].contact = true;
    const Solve b = solve(w, {}, {3 * ONE, 0});
    EXPECT_EQ(b.r.damage, 20 * ONE);
    EXPECT_EQ(b.r.hit_kind, CollideResult::kHitBody);
}

TEST(HullCollide, FirstDamagingKindSticks) {
    HullWorld w;
    w.blockers = {circle_body({0, 3 * ONE / 2}, ONE)};
    w.bodies = {circle_body({3 * ONE / 2, 0}, ONE)};
    w.bodies[0].contact = true;
    const Solve a = solve(w, {}, {3 * ONE, 3 * ONE});
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBlocker);
    EXPECT_EQ(a.r.damage, 40 * ONE);
}

TEST(HullCollide, BreakableBodyHoldsOrGivesWay) {
    struct Case {
        int64_t threshold;
        Vec vel;
    };
    const Case cases[] = {
        {18 * ONE + 1, {-2 * ONE, 0}},      // holds: bounce 4.0 -> -2.0
        {18 * ONE, {174763, 0}},            // gives way: 4.0 - 4.0 / 3
        {0, {174763, 0}},
    };
    for (const Case& c : cases) {
        HullWorld w;
        w.bodies = {circle_body({3 * ONE / 2, 0}, ONE, 77)};
        w.bodies[0].breakable = true;
        w.bodies[0].break_threshold = c.threshold;
        w.bodies[0].contact = true;
        const Solve a = solve(w, {}, {4 * ONE, 0});
        EXPECT_EQ(a.r.vel, c.vel) << c.threshold;
        ASSERT_EQ(a.impulses.size(), 1u);
        EXPECT_EQ(a.impulses[0], (ContactImpulse{77, 0, 18 * ONE}));
        if (c.threshold > 18 * ONE) {
            EXPECT_EQ(a.r.damage, 30 * ONE);
        } else {
            EXPECT_EQ(a.r.damage, 0);
            EXPECT_EQ(a.r.hit_kind, 0);
        }
    }
    // A strike at 1.0 or slower has no strength and leaves no impulse.
    HullWorld w;
    w.bodies = {circle_body({3 * ONE / 2, 0}, ONE, 77)};
    w.bodies[0].breakable = true;
    EXPECT_TRUE(solve(w, {}, {ONE, 0}).impulses.empty());
}

TEST(HullCollide, MovableBodyExchangesImpulse) {
    HullWorld w;
    w.bodies = {square_body({3 * ONE / 2, ONE}, ONE, 3 * ONE, 5)};
    w.bodies[0].movable = true;
    w.bodies[0].spin = ONE / 4;
    // Normal (-1, 0), depth 0.5, point (1, -1): lever -2.0, closing 1.5,
    // inertia 9.0 / 5 = 117964, j = 36111, dv = 18055.
    const Solve a = solve(w, {}, {2 * ONE, 0}, true, 2 * ONE);
    EXPECT_EQ(a.r.pos, (Vec{-ONE / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{2 * ONE - 18055, 0}));
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    ASSERT_EQ(a.impulses.size(), 1u);
    EXPECT_EQ(a.impulses[0], (ContactImpulse{5, 40124, 0}));

    // Separating: no exchange, no bounce.
    const Solve b = solve(w, {}, {-ONE, 0}, true, 2 * ONE);
    EXPECT_EQ(b.r.vel, (Vec{-ONE, 0}));
    EXPECT_TRUE(b.impulses.empty());
}

TEST(HullCollide, OutsideMassesAreClamped) {
    HullWorld w;
    w.bodies = {circle_body({3 * ONE / 2, 0}, ONE, 5)};
    w.bodies[0].movable = true;
    const auto vel_for = [&](int64_t mass) { return solve(w, {}, {2 * ONE, 0}, true, mass).r.vel; };
    // Zero and negative masses act as the smallest mass; zero lever: dv = closing.
    EXPECT_EQ(vel_for(0), vel_for(kCollideMinMass));
    EXPECT_EQ(vel_for(-5 * ONE), vel_for(kCollideMinMass));
    EXPECT_EQ(vel_for(std::numeric_limits<int64_t>::min()), vel_for(kCollideMinMass));
    // Beyond 65536.0 the inverse mass floors to 0: without the clamp this divides by zero.
    EXPECT_EQ(vel_for(int64_t{1} << 40), vel_for(kCollideMaxMass));
    EXPECT_EQ(vel_for(std::numeric_limits<int64_t>::max()), (Vec{0, 0}));

    // Breakable strength from a huge mass wraps instead of overflowing.
    w.bodies[0].movable = false;
    w.bodies[0].breakable = true;
    const Solve b = solve(w, {}, {4 * ONE, 0}, true, std::numeric_limits<int64_t>::max());
    ASSERT_EQ(b.impulses.size(), 1u);
    EXPECT_EQ(b.impulses[0].strength, 6 * fixed_mul(kCollideMaxMass, 3 * ONE));
}

TEST(HullCollide, ExtremeBodiesDoNotFault) {
    HullWorld w;
    WorldBody big = square_body({3 * ONE / 2, ONE}, ONE, std::numeric_limits<int64_t>::max(), 1);
    big.movable = true;
    big.spin = std::numeric_limits<int64_t>::min();
    w.bodies = {big};
    WorldBody far = circle_body({std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()},
                                std::numeric_limits<int64_t>::max());
    w.blockers = {far};
    w.fixed = {far};
    Solve a;
    a.hull = ship_at({});
    collide_hull(a.r, {}, {2 * ONE, 0}, std::numeric_limits<int64_t>::max(), a.hull, w, kTuning, true, true,
                 Vec{-100 * ONE, 0}, ONE, &a.impulses);
    SUCCEED();
}

TEST(HullCollide, EmptyHullTouchesNothing) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = v(10, 10);
    w.rect_max = v(20, 20);
    w.blockers = {circle_body({}, ONE)};
    w.fixed = {circle_body({}, ONE)};
    w.shield = ship_at({});
    std::vector<PlacedShape> empty;
    CollideResult r;
    r.damage = 99;
    collide_hull(r, v(1, 2), v(3, 4), SQRT2, empty, w, kTuning, true, false, std::nullopt, 0, nullptr);
    EXPECT_EQ(r.pos, v(1, 2));
    EXPECT_EQ(r.vel, v(3, 4));
    EXPECT_EQ(r.damage, 0);
    EXPECT_FALSE(r.moved);
    EXPECT_FALSE(r.vel_changed);
}

TEST(HullCollide, ShieldPushesOut) {
    HullWorld w;
    w.shield = {place_shape({}, {ONE, 0}, square(ONE, SQRT2))};
    const Solve a = solve(w, {3 * ONE / 2, 0}, {-3 * ONE, 0});
    EXPECT_EQ(a.r.pos, (Vec{2 * ONE, 0}));
    EXPECT_EQ(a.r.vel, (Vec{3 * ONE / 2, 0}));
    EXPECT_EQ(a.r.damage, 0);
}

// The same passes written out with the contact test; only the first finds
// a response, so later passes are plain push-outs.
Vec passes(const HullWorld& w, Vec pos, int count) {
    std::vector<PlacedShape> hull = ship_at(pos);
    for (int i = 0; i < count; ++i) {
        bool any = false;
        for (const WorldBody& b : w.blockers) {
            const Contact c = hull_circle_contact(hull, b.center, b.radius);
            if (!c.hit) continue;
            any = true;
            pos = {pos.x + fixed_mul(c.normal.x, c.depth), pos.y + fixed_mul(c.normal.y, c.depth)};
            for (PlacedShape& s : hull) s.center = pos;
        }
        EXPECT_TRUE(any) << i;
    }
    return pos;
}

TEST(HullCollide, StopsAfterFourIterations) {
    HullWorld w;
    // A wall on the left and a post under the right corner keep pushing the
    // ship into each other: every pass finds a contact and moves it.
    w.blockers = {circle_body({-2 * ONE, 0}, ONE), circle_body({8 * ONE / 5, -8 * ONE / 5}, ONE)};
    const Solve a = solve(w, {}, {}, false);
    const Vec four = passes(w, {}, 4);
    EXPECT_EQ(a.r.pos, four);
    EXPECT_NE(four, passes(w, {}, 3));
    EXPECT_NE(four, passes(w, {}, 5));
    EXPECT_TRUE(hull_overlaps_circle(a.hull, w.blockers[0].center, w.blockers[0].radius) ||
                hull_overlaps_circle(a.hull, w.blockers[1].center, w.blockers[1].radius));
}

TEST(SweptStop, Cases) {
    HullWorld w;
    w.bodies = {circle_body(v(5, 0), ONE)};
    Vec stop;
    ASSERT_TRUE(swept_stop({}, v(10, 0), w, stop));
    EXPECT_EQ(stop, v(1, 0));  // entry at 2.0 (radius grown by 2.0), backed off 1.0

    EXPECT_FALSE(swept_stop({}, v(1, 0), w, stop));            // a move of 1.0 is ignored
    EXPECT_TRUE(swept_stop({}, {ONE + 1, 0}, {}, stop) == false);

    HullWorld touching;
    touching.bodies = {circle_body(v(1, 0), ONE)};  // already inside: distance 0
    EXPECT_FALSE(swept_stop({}, v(10, 0), touching, stop));

    HullWorld close;
    close.fixed = {circle_body({7 * ONE / 2, 0}, ONE)};  // entry at 0.5
    stop = v(9, 9);
    ASSERT_TRUE(swept_stop(v(0, 0), v(10, 0), close, stop));
    EXPECT_EQ(stop, v(0, 0));

    HullWorld at_end;
    at_end.bodies = {circle_body(v(13, 0), ONE)};  // entry exactly at the end
    EXPECT_FALSE(swept_stop({}, v(10, 0), at_end, stop));

    HullWorld blockers_only;
    blockers_only.blockers = {circle_body(v(5, 0), ONE)};
    EXPECT_FALSE(swept_stop({}, v(10, 0), blockers_only, stop));

    HullWorld nearest;
    nearest.bodies = {circle_body(v(8, 0), ONE)};
    nearest.fixed = {square_body(v(6, 0), ONE, SQRT2)};  // sweep of radius 2.0 meets x = 5 at 3.0
    ASSERT_TRUE(swept_stop({}, v(10, 0), nearest, stop));
    EXPECT_EQ(stop, v(2, 0));

    WorldBody shared = square_body(v(6, 0), ONE, SQRT2);
    shared.shared_hull = std::make_shared<const std::vector<PlacedShape>>(
        std::vector<PlacedShape>{place_shape(v(4, 0), {ONE, 0}, square(ONE, SQRT2))});
    HullWorld with_shared;
    with_shared.bodies = {shared};
    ASSERT_TRUE(swept_stop({}, v(10, 0), with_shared, stop));
    EXPECT_EQ(stop, v(0, 0));  // the shared hull is swept, not the own one
}

TEST(HullCollide, SweptStopWithinTheSolve) {
    HullWorld w;
    w.bodies = {circle_body(v(5, 0), ONE)};
    const Solve a = solve(w, v(10, 0), {}, true, ONE, true, Vec{0, 0});
    EXPECT_EQ(a.r.pos, v(1, 0));
    EXPECT_TRUE(a.r.moved);
    EXPECT_EQ(a.hull[0].center, v(1, 0));

    const Solve no_from = solve(w, v(10, 0), {}, true, ONE, true, std::nullopt);
    EXPECT_EQ(no_from.r.pos, v(10, 0));
    const Solve not_swept = solve(w, v(10, 0), {}, true, ONE, false, Vec{0, 0});
    EXPECT_EQ(not_swept.r.pos, v(10, 0));
}

TEST(HullCollide, FixedBodies) {
    HullWorld w;
    w.fixed = {circle_body({3 * ONE / 2, 0}, ONE), circle_body(v(40, 0), ONE)};
    w.fixed[0].contact = true;
    const Solve a = solve(w, {}, {3 * ONE, 0});
    EXPECT_EQ(a.r.pos, (Vec{-ONE / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{-3 * ONE / 2, 0}));
    EXPECT_EQ(a.r.damage, 20 * ONE);
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBody);

    w.fixed[0].contact = false;
    const Solve b = solve(w, {}, {3 * ONE, 0});
    EXPECT_EQ(b.r.damage, 0);
    EXPECT_EQ(b.r.hit_kind, 0);
}

TEST(HullCollide, Deterministic) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsCircle;
    w.circle_radius = 30 * ONE;
    w.blockers = {circle_body({-2 * ONE, 0}, ONE), circle_body({8 * ONE / 5, -8 * ONE / 5}, ONE)};
    w.bodies = {square_body({3 * ONE / 2 + 7, ONE - 3}, ONE, 3 * ONE, 5)};
    w.bodies[0].movable = true;
    w.bodies[0].spin = 12345;
    w.fixed = {circle_body(v(-20, 5), 3 * ONE)};
    const Solve a = solve(w, {123, -456}, {2 * ONE + 99, -ONE / 3}, true, 3 * ONE / 2, true, v(-3, 1));
    const Solve b = solve(w, {123, -456}, {2 * ONE + 99, -ONE / 3}, true, 3 * ONE / 2, true, v(-3, 1));
    EXPECT_EQ(a.r.pos, b.r.pos);
    EXPECT_EQ(a.r.vel, b.r.vel);
    EXPECT_EQ(a.r.damage, b.r.damage);
    EXPECT_EQ(a.r.hit_kind, b.r.hit_kind);
    EXPECT_EQ(a.impulses, b.impulses);
    EXPECT_TRUE(a.r.moved);
}

} // namespace
} // namespace hv
