#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "geometry/hull_collide.h"
#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"
#include "records/shape.h"

namespace hv {
namespace {

using testr::square;

using testv::kOne;
using testv::units;

constexpr int64_t SQRT2 = 92682;  // just above sqrt(2)

std::vector<PlacedShape> ship_at(Vec pos, int64_t bound = SQRT2) { return {place_shape(pos, {kOne, 0}, square(kOne, bound))}; }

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
    b.hull = {place_shape(c, {kOne, 0}, square(half, SQRT2 * half / kOne + 1))};
    b.id = id;
    return b;
}

const CollideTuning kTuning{kOne / 2, kOne, 10 * kOne};

struct Solve {
    CollideResult r;
    std::vector<PlacedShape> hull;
    std::vector<ContactImpulse> impulses;
};

Solve solve(const HullWorld& w, Vec pos, Vec vel, bool bounce = true, int64_t mass = kOne, bool swept = false,
        std::optional<Vec> from = std::nullopt, const CollideTuning& t = kTuning) {
    Solve out;
    out.hull = ship_at(pos);
    collide_hull(out.r, pos, vel, SQRT2, out.hull, w, t, bounce, swept, from, mass, &out.impulses);
    return out;
}

TEST(HullCollide, RestingAgainstWallIsPushedOutWithoutBounce) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = units(0, -50);
    w.rect_max = units(50, 50);
    const Solve a = solve(w, {kOne / 2, 0}, {0, 2 * kOne});  // left side reaches x = -0.5
    EXPECT_EQ(a.r.pos, (Vec{kOne, 0}));
    EXPECT_EQ(a.r.vel, (Vec{0, 2 * kOne}));
    EXPECT_TRUE(a.r.moved);
    EXPECT_FALSE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);
    EXPECT_EQ(a.hull[0].center, (Vec{kOne, 0}));
}

TEST(HullCollide, BoundsDamageIsNotCounted) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = units(0, -50);
    w.rect_max = units(50, 50);
    const Solve a = solve(w, {kOne / 2, 0}, {-3 * kOne, 0});
    EXPECT_EQ(a.r.pos, (Vec{kOne, 0}));
    EXPECT_EQ(a.r.vel, (Vec{3 * kOne / 2, 0}));  // reflected with restitution 0.5
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);
}

TEST(HullCollide, RectBoundsSkipShapesWhoseBoundCircleIsInside) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = units(0, -50);
    w.rect_max = units(50, 50);
    Solve a;
    a.hull = ship_at({kOne / 2, 0}, kOne / 4);  // a bound that understates the shape
    collide_hull(a.r, {kOne / 2, 0}, {}, kOne / 4, a.hull, w, kTuning, true, false, std::nullopt, kOne, nullptr);
    EXPECT_EQ(a.r.pos, (Vec{kOne / 2, 0}));
    EXPECT_FALSE(a.r.moved);
}

TEST(HullCollide, PolygonBounds) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsPolygon;
    w.edges = {{units(-8, -8), units(16, 0)}, {units(8, -8), units(0, 16)}, {units(8, 8), units(-16, 0)}, {units(-8, 8), units(0, -16)}};
    const Solve a = solve(w, {15 * kOne / 2, 0}, {});
    EXPECT_EQ(a.r.pos, units(7, 0));  // vertex (8.5, -1) is 0.5 outside; nearest (8, -1)
    EXPECT_TRUE(a.r.moved);

    // Center 0.5 inside: bound 0.25 - 0.5 < 1 skips the shape.
    Solve b;
    b.hull = ship_at({15 * kOne / 2, 0}, kOne / 4);
    collide_hull(b.r, {15 * kOne / 2, 0}, {}, kOne / 4, b.hull, w, kTuning, true, false, std::nullopt, kOne, nullptr);
    EXPECT_FALSE(b.r.moved);

    // Off a power-of-two edge the nearest point is floored: (10, -1.00006).
    HullWorld wide;
    wide.bounds_kind = HullWorld::kBoundsPolygon;
    wide.edges = {{units(-10, -10), units(20, 0)}, {units(10, -10), units(0, 20)}, {units(10, 10), units(-20, 0)}, {units(-10, 10), units(0, -20)}};
    EXPECT_EQ(solve(wide, {19 * kOne / 2, 0}, {}).r.pos, (Vec{9 * kOne, -4}));

    w.edges.clear();  // a polygon without edges bounds nothing
    const Solve c = solve(w, units(100, 0), {});
    EXPECT_FALSE(c.r.moved);
}

TEST(HullCollide, CircleBoundsPushFromFarthestVertex) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsCircle;
    w.circle_radius = 10 * kOne;
    const Vec pos{19 * kOne / 2, 0};
    const Solve a = solve(w, pos, {});
    // (10.5, -1) and (10.5, 1) are equally far; the first is kept.
    // Pushed 0.5475 (|far| - 10) along the direction (-65241, 6213) back from it.
    EXPECT_EQ(a.r.pos, (Vec{586872, 3401}));
    EXPECT_GT(a.r.pos.y, 0);
}

TEST(HullCollide, HeadOnIntoBlocker) {
    HullWorld w;
    w.blockers = {circle_body({3 * kOne / 2, 0}, kOne)};
    const Solve a = solve(w, {}, {3 * kOne, 0});
    EXPECT_EQ(a.r.pos, (Vec{-kOne / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{-3 * kOne / 2, 0}));  // normal speed +1.5 along (-1, 0)
    EXPECT_EQ(a.r.damage, 20 * kOne);
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBlocker);
    EXPECT_TRUE(a.r.moved);
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_TRUE(a.impulses.empty());

    const Solve slow = solve(w, {}, {kOne, 0});  // at the threshold: no damage, no hit kind
    EXPECT_EQ(slow.r.damage, 0);
    EXPECT_EQ(slow.r.hit_kind, 0);

    const Solve quiet = solve(w, {}, {3 * kOne, 0}, false);  // without bounce: push only
    EXPECT_EQ(quiet.r.pos, (Vec{-kOne / 2, 0}));
    EXPECT_EQ(quiet.r.vel, (Vec{3 * kOne, 0}));
    EXPECT_EQ(quiet.r.damage, 0);
}

TEST(HullCollide, BodiesCountDamageOnlyWithContact) {
    HullWorld w;
    w.bodies = {circle_body({3 * kOne / 2, 0}, kOne)};
    const Solve a = solve(w, {}, {3 * kOne, 0});
    EXPECT_EQ(a.r.vel, (Vec{-3 * kOne / 2, 0}));
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, 0);

    w.bodies[0].contact = true;
    const Solve b = solve(w, {}, {3 * kOne, 0});
    EXPECT_EQ(b.r.damage, 20 * kOne);
    EXPECT_EQ(b.r.hit_kind, CollideResult::kHitBody);
}

TEST(HullCollide, FirstDamagingKindSticks) {
    HullWorld w;
    w.blockers = {circle_body({0, 3 * kOne / 2}, kOne)};
    w.bodies = {circle_body({3 * kOne / 2, 0}, kOne)};
    w.bodies[0].contact = true;
    const Solve a = solve(w, {}, {3 * kOne, 3 * kOne});
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBlocker);
    EXPECT_EQ(a.r.damage, 40 * kOne);
}

TEST(HullCollide, BreakableBodyHoldsOrGivesWay) {
    struct Case {
        int64_t threshold;
        Vec vel;
    };
    const Case cases[] = {
        {18 * kOne + 1, {-2 * kOne, 0}},      // holds: bounce 4.0 -> -2.0
        {18 * kOne, {174763, 0}},            // gives way: 4.0 - 4.0 / 3
        {0, {174763, 0}},
    };
    for (const Case& c : cases) {
        HullWorld w;
        w.bodies = {circle_body({3 * kOne / 2, 0}, kOne, 77)};
        w.bodies[0].breakable = true;
        w.bodies[0].break_threshold = c.threshold;
        w.bodies[0].contact = true;
        const Solve a = solve(w, {}, {4 * kOne, 0});
        EXPECT_EQ(a.r.vel, c.vel) << c.threshold;
        ASSERT_EQ(a.impulses.size(), 1u);
        EXPECT_EQ(a.impulses[0], (ContactImpulse{77, 0, 18 * kOne}));
        if (c.threshold > 18 * kOne) {
            EXPECT_EQ(a.r.damage, 30 * kOne);
        } else {
            EXPECT_EQ(a.r.damage, 0);
            EXPECT_EQ(a.r.hit_kind, 0);
        }
    }
    // A strike at 1.0 or slower has no strength and leaves no impulse.
    HullWorld w;
    w.bodies = {circle_body({3 * kOne / 2, 0}, kOne, 77)};
    w.bodies[0].breakable = true;
    EXPECT_TRUE(solve(w, {}, {kOne, 0}).impulses.empty());
}

TEST(HullCollide, MovableBodyExchangesImpulse) {
    HullWorld w;
    w.bodies = {square_body({3 * kOne / 2, kOne}, kOne, 3 * kOne, 5)};
    w.bodies[0].movable = true;
    w.bodies[0].spin = kOne / 4;
    // Normal (-1, 0), depth 0.5, point (1, -1): lever -2.0, closing 1.5,
    // inertia 9.0 / 5 = 117964, j = 36111, dv = 18055.
    const Solve a = solve(w, {}, {2 * kOne, 0}, true, 2 * kOne);
    EXPECT_EQ(a.r.pos, (Vec{-kOne / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{2 * kOne - 18055, 0}));
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_EQ(a.r.damage, 0);
    ASSERT_EQ(a.impulses.size(), 1u);
    EXPECT_EQ(a.impulses[0], (ContactImpulse{5, 40124, 0}));

    // Separating: no exchange, no bounce.
    const Solve b = solve(w, {}, {-kOne, 0}, true, 2 * kOne);
    EXPECT_EQ(b.r.vel, (Vec{-kOne, 0}));
    EXPECT_TRUE(b.impulses.empty());
}

TEST(HullCollide, OutsideMassesAreClamped) {
    HullWorld w;
    w.bodies = {circle_body({3 * kOne / 2, 0}, kOne, 5)};
    w.bodies[0].movable = true;
    const auto vel_for = [&](int64_t mass) { return solve(w, {}, {2 * kOne, 0}, true, mass).r.vel; };
    // Zero and negative masses act as the smallest mass; zero lever: dv = closing.
    EXPECT_EQ(vel_for(0), vel_for(kCollideMinMass));
    EXPECT_EQ(vel_for(-5 * kOne), vel_for(kCollideMinMass));
    EXPECT_EQ(vel_for(std::numeric_limits<int64_t>::min()), vel_for(kCollideMinMass));
    // Beyond 65536.0 the inverse mass floors to 0: without the clamp this divides by zero.
    EXPECT_EQ(vel_for(int64_t{1} << 40), vel_for(kCollideMaxMass));
    EXPECT_EQ(vel_for(std::numeric_limits<int64_t>::max()), (Vec{0, 0}));

    // Breakable strength from a huge mass wraps instead of overflowing.
    w.bodies[0].movable = false;
    w.bodies[0].breakable = true;
    const Solve b = solve(w, {}, {4 * kOne, 0}, true, std::numeric_limits<int64_t>::max());
    ASSERT_EQ(b.impulses.size(), 1u);
    EXPECT_EQ(b.impulses[0].strength, 77309411328);  // 6 * (max mass 2^32 * 3.0)
}

TEST(HullCollide, ExtremeBodiesGiveAWrappedButSettledSolve) {
    HullWorld w;
    WorldBody big = square_body({3 * kOne / 2, kOne}, kOne, std::numeric_limits<int64_t>::max(), 1);
    big.movable = true;
    big.spin = std::numeric_limits<int64_t>::min();
    w.bodies = {big};
    WorldBody far = circle_body({std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()},
                                std::numeric_limits<int64_t>::max());
    w.blockers = {far};
    w.fixed = {far};
    Solve a;
    a.hull = ship_at({});
    collide_hull(a.r, {}, {2 * kOne, 0}, std::numeric_limits<int64_t>::max(), a.hull, w, kTuning, true, true,
                 Vec{-100 * kOne, 0}, kOne, &a.impulses);
    // The extreme solid is out of reach; the spinning body pushes the hull back and takes a spin kick.
    EXPECT_EQ(a.r.pos, (Vec{-163840, 0}));
    EXPECT_EQ(a.r.vel, (Vec{104858, 0}));
    EXPECT_EQ(a.r.damage, 0);
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitNone);
    EXPECT_TRUE(a.r.moved);
    EXPECT_TRUE(a.r.vel_changed);
    EXPECT_EQ(a.impulses, (std::vector<ContactImpulse>{{1, 52428, 0}}));
}

TEST(HullCollide, EmptyHullTouchesNothing) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsRect;
    w.rect_min = units(10, 10);
    w.rect_max = units(20, 20);
    w.blockers = {circle_body({}, kOne)};
    w.fixed = {circle_body({}, kOne)};
    w.shield = ship_at({});
    std::vector<PlacedShape> empty;
    CollideResult r;
    r.damage = 99;
    collide_hull(r, units(1, 2), units(3, 4), SQRT2, empty, w, kTuning, true, false, std::nullopt, 0, nullptr);
    EXPECT_EQ(r.pos, units(1, 2));
    EXPECT_EQ(r.vel, units(3, 4));
    EXPECT_EQ(r.damage, 0);
    EXPECT_FALSE(r.moved);
    EXPECT_FALSE(r.vel_changed);
}

TEST(HullCollide, ShieldPushesOut) {
    HullWorld w;
    w.shield = {place_shape({}, {kOne, 0}, square(kOne, SQRT2))};
    const Solve a = solve(w, {3 * kOne / 2, 0}, {-3 * kOne, 0});
    EXPECT_EQ(a.r.pos, (Vec{2 * kOne, 0}));
    EXPECT_EQ(a.r.vel, (Vec{3 * kOne / 2, 0}));
    EXPECT_EQ(a.r.damage, 0);
}

TEST(HullCollide, StopsAfterFourIterations) {
    HullWorld w;
    // A wall on the left and a post under the right corner keep pushing the
    // ship into each other: every pass finds a contact and moves it.
    w.blockers = {circle_body({-2 * kOne, 0}, kOne), circle_body({8 * kOne / 5, -8 * kOne / 5}, kOne)};
    const Solve a = solve(w, {}, {}, false);
    // Push-out passes by hand end at (-1206, 12182) after three, (-449, 12769)
    // after four and (-164, 12986) after five.
    EXPECT_EQ(a.r.pos, (Vec{-449, 12769}));
    EXPECT_NE(a.r.pos, (Vec{-1206, 12182}));
    EXPECT_NE(a.r.pos, (Vec{-164, 12986}));
    EXPECT_TRUE(hull_overlaps_circle(a.hull, w.blockers[0].center, w.blockers[0].radius) ||
                hull_overlaps_circle(a.hull, w.blockers[1].center, w.blockers[1].radius));
}

TEST(SweptStop, Cases) {
    HullWorld w;
    w.bodies = {circle_body(units(5, 0), kOne)};
    Vec stop;
    ASSERT_TRUE(swept_stop({}, units(10, 0), w, stop));
    EXPECT_EQ(stop, units(1, 0));  // entry at 2.0 (radius grown by 2.0), backed off 1.0

    EXPECT_FALSE(swept_stop({}, units(1, 0), w, stop));            // a move of 1.0 is ignored
    EXPECT_TRUE(swept_stop({}, {kOne + 1, 0}, {}, stop) == false);

    HullWorld touching;
    touching.bodies = {circle_body(units(1, 0), kOne)};  // already inside: distance 0
    EXPECT_FALSE(swept_stop({}, units(10, 0), touching, stop));

    HullWorld close;
    close.fixed = {circle_body({7 * kOne / 2, 0}, kOne)};  // entry at 0.5
    stop = units(9, 9);
    ASSERT_TRUE(swept_stop(units(0, 0), units(10, 0), close, stop));
    EXPECT_EQ(stop, units(0, 0));

    HullWorld at_end;
    at_end.bodies = {circle_body(units(13, 0), kOne)};  // entry exactly at the end
    EXPECT_FALSE(swept_stop({}, units(10, 0), at_end, stop));

    HullWorld blockers_only;
    blockers_only.blockers = {circle_body(units(5, 0), kOne)};
    EXPECT_FALSE(swept_stop({}, units(10, 0), blockers_only, stop));

    HullWorld nearest;
    nearest.bodies = {circle_body(units(8, 0), kOne)};
    nearest.fixed = {square_body(units(6, 0), kOne, SQRT2)};  // sweep of radius 2.0 meets x = 5 at 3.0
    ASSERT_TRUE(swept_stop({}, units(10, 0), nearest, stop));
    EXPECT_EQ(stop, units(2, 0));

    WorldBody shared = square_body(units(6, 0), kOne, SQRT2);
    shared.shared_hull = std::make_shared<const std::vector<PlacedShape>>(
        std::vector<PlacedShape>{place_shape(units(4, 0), {kOne, 0}, square(kOne, SQRT2))});
    HullWorld with_shared;
    with_shared.bodies = {shared};
    ASSERT_TRUE(swept_stop({}, units(10, 0), with_shared, stop));
    EXPECT_EQ(stop, units(0, 0));  // the shared hull is swept, not the own one
}

TEST(HullCollide, SweptStopWithinTheSolve) {
    HullWorld w;
    w.bodies = {circle_body(units(5, 0), kOne)};
    const Solve a = solve(w, units(10, 0), {}, true, kOne, true, Vec{0, 0});
    EXPECT_EQ(a.r.pos, units(1, 0));
    EXPECT_TRUE(a.r.moved);
    EXPECT_EQ(a.hull[0].center, units(1, 0));

    const Solve no_from = solve(w, units(10, 0), {}, true, kOne, true, std::nullopt);
    EXPECT_EQ(no_from.r.pos, units(10, 0));
    const Solve not_swept = solve(w, units(10, 0), {}, true, kOne, false, Vec{0, 0});
    EXPECT_EQ(not_swept.r.pos, units(10, 0));
}

TEST(HullCollide, FixedBodies) {
    HullWorld w;
    w.fixed = {circle_body({3 * kOne / 2, 0}, kOne), circle_body(units(40, 0), kOne)};
    w.fixed[0].contact = true;
    const Solve a = solve(w, {}, {3 * kOne, 0});
    EXPECT_EQ(a.r.pos, (Vec{-kOne / 2, 0}));
    EXPECT_EQ(a.r.vel, (Vec{-3 * kOne / 2, 0}));
    EXPECT_EQ(a.r.damage, 20 * kOne);
    EXPECT_EQ(a.r.hit_kind, CollideResult::kHitBody);

    w.fixed[0].contact = false;
    const Solve b = solve(w, {}, {3 * kOne, 0});
    EXPECT_EQ(b.r.damage, 0);
    EXPECT_EQ(b.r.hit_kind, 0);
}

TEST(HullCollide, Deterministic) {
    HullWorld w;
    w.bounds_kind = HullWorld::kBoundsCircle;
    w.circle_radius = 30 * kOne;
    w.blockers = {circle_body({-2 * kOne, 0}, kOne), circle_body({8 * kOne / 5, -8 * kOne / 5}, kOne)};
    w.bodies = {square_body({3 * kOne / 2 + 7, kOne - 3}, kOne, 3 * kOne, 5)};
    w.bodies[0].movable = true;
    w.bodies[0].spin = 12345;
    w.fixed = {circle_body(units(-20, 5), 3 * kOne)};
    const Solve a = solve(w, {123, -456}, {2 * kOne + 99, -kOne / 3}, true, 3 * kOne / 2, true, units(-3, 1));
    const Solve b = solve(w, {123, -456}, {2 * kOne + 99, -kOne / 3}, true, 3 * kOne / 2, true, units(-3, 1));
    EXPECT_EQ(a.r.pos, b.r.pos);
    EXPECT_EQ(a.r.vel, b.r.vel);
    EXPECT_EQ(a.r.damage, b.r.damage);
    EXPECT_EQ(a.r.hit_kind, b.r.hit_kind);
    EXPECT_EQ(a.impulses, b.impulses);
    EXPECT_TRUE(a.r.moved);
}

} // namespace
} // namespace hv
