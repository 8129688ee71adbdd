#include <gtest/gtest.h>

#include <vector>

#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "records/shape.h"

namespace hv {
namespace {

using testr::square;

using testv::kOne;
using testv::units;

PlacedShape placed_square(Vec at, int64_t h, int64_t bound) { return place_shape(at, {kOne, 0}, square(h, bound)); }

TEST(ShapePlacement, Rotations) {
    Shape s;
    s.verts = {{3 * kOne / 2, 0}, {kOne, 2 * kOne}, {-1, 0}};
    s.normals = {{0, kOne}, {kOne, 0}};
    s.boundR = 5 * kOne;
    const PlacedShape same = place_shape(units(7, -3), {kOne, 0}, s);
    EXPECT_EQ(same.center, units(7, -3));
    EXPECT_EQ(same.boundR, 5 * kOne);
    EXPECT_EQ(same.rel, s.verts);
    EXPECT_EQ(same.normals, s.normals);

    const PlacedShape quarter = place_shape(units(0, 0), {0, kOne}, s);  // (x, y) -> (-y, x)
    EXPECT_EQ(quarter.rel, (std::vector<Vec>{{0, 3 * kOne / 2}, {-2 * kOne, kOne}, {0, -1}}));
    EXPECT_EQ(quarter.normals, (std::vector<Vec>{{-kOne, 0}, {0, kOne}}));

    const PlacedShape half = place_shape(units(4, 4), {-kOne, 0}, s);
    EXPECT_EQ(half.rel[0], (Vec{-3 * kOne / 2, 0}));  // the centre is not added
    EXPECT_EQ(half.center, units(4, 4));

    // Each product floored on its own: raw (-1, 0) at 45 degrees gives (-1, -1).
    const PlacedShape diag = place_shape(units(0, 0), {46341, 46341}, s);
    EXPECT_EQ(diag.rel[2], (Vec{-1, -1}));
    EXPECT_EQ(diag.normals[1], (Vec{46341, 46341}));
}

TEST(ShapePlacement, EmptyShapesAndHulls) {
    Shape empty;
    empty.boundR = 9;
    const PlacedShape p = place_shape(units(1, 1), {kOne, 0}, empty);
    EXPECT_TRUE(p.rel.empty());
    EXPECT_TRUE(p.normals.empty());
    EXPECT_EQ(p.boundR, 9);
    EXPECT_TRUE(place_shapes(units(1, 1), {kOne, 0}, {}).empty());
    const std::vector<PlacedShape> hull = place_shapes(units(1, 1), {0, kOne}, {square(kOne, 2 * kOne), empty});
    ASSERT_EQ(hull.size(), 2u);
    EXPECT_EQ(hull[0].rel[0], (Vec{kOne, -kOne}));
    EXPECT_EQ(hull[1].boundR, 9);
}

TEST(ShapePlacement, ReplacingReusesBuffers) {
    PlacedShape p = place_shape(units(0, 0), {kOne, 0}, square(kOne, 2 * kOne));
    const Vec* data = p.rel.data();
    Shape tri;
    tri.verts = {{1, 0}, {0, 1}, {0, 0}};
    tri.normals = {{0, kOne}};
    place_shape_into(p, units(2, 2), {kOne, 0}, tri);
    EXPECT_EQ(p.rel.data(), data);
    EXPECT_EQ(p.rel, tri.verts);
    EXPECT_EQ(p.normals, tri.normals);
    EXPECT_EQ(p.center, units(2, 2));
}

TEST(HullContact, CircleOnAnEdge) {
    const PlacedShape s = placed_square(units(10, 10), kOne, 92682);
    const Contact c = shape_circle_contact(s, units(11, 10), kOne / 2);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-kOne, 0}));
    EXPECT_EQ(c.point, units(11, 10));
    EXPECT_EQ(c.depth, kOne / 2);
    EXPECT_TRUE(shape_overlaps_circle(s, units(11, 10), kOne / 2));
    // Deep inside: minus the least-penetrated edge's normal, depth r - s.
    const Contact in = shape_circle_contact(s, Vec{10 * kOne + kOne / 4, 10 * kOne}, kOne / 2);
    EXPECT_EQ(in.normal, (Vec{-kOne, 0}));
    EXPECT_EQ(in.depth, kOne / 2 + 3 * kOne / 4);
}

TEST(HullContact, CircleOffACorner) {
    const PlacedShape s = placed_square(units(0, 0), 4 * kOne, 370728);
    const Vec centre{4 * kOne + 3 * kOne / 8, 4 * kOne + kOne / 2};  // 0.625 from the corner (4, 4)
    const Contact c = shape_circle_contact(s, centre, kOne);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-39322, -52429}));
    EXPECT_EQ(c.point, units(4, 4));
    EXPECT_EQ(c.depth, kOne - 40960);
    EXPECT_TRUE(shape_overlaps_circle(s, centre, kOne));
    // At exactly the radius: no contact, every member zero.
    const Contact none = shape_circle_contact(s, centre, 40960);
    EXPECT_FALSE(none.hit);
    EXPECT_EQ(none.normal, (Vec{0, 0}));
    EXPECT_EQ(none.point, (Vec{0, 0}));
    EXPECT_EQ(none.depth, 0);
    EXPECT_FALSE(shape_overlaps_circle(s, centre, 40960));
    // Radius 1.0 with the corner 0.5 away: depth 0.5; with it exactly 1.0 away: nothing.
    const Contact half = shape_circle_contact(s, Vec{4 * kOne + kOne / 2, 4 * kOne}, kOne);
    EXPECT_TRUE(half.hit);
    EXPECT_EQ(half.normal, (Vec{-kOne, 0}));
    EXPECT_EQ(half.point, units(4, 4));
    EXPECT_EQ(half.depth, kOne / 2);
    EXPECT_FALSE(shape_circle_contact(s, units(5, 4), kOne).hit);
    EXPECT_FALSE(shape_overlaps_circle(s, units(5, 4), kOne));
}

TEST(HullContact, BoundRejection) {
    // The bound radius is trusted: too small a bound rejects a real overlap.
    const PlacedShape s = placed_square(units(0, 0), kOne, kOne / 2);
    EXPECT_FALSE(shape_overlaps_circle(s, Vec{kOne + kOne / 4, 0}, kOne / 2));
    // Equality passes: radius + bound exactly equals the centre distance.
    const Contact at = shape_circle_contact(placed_square(units(0, 0), kOne, kOne - 1), units(2, 0), kOne + 1);
    EXPECT_TRUE(at.hit);
    EXPECT_EQ(at.depth, 1);
    EXPECT_FALSE(shape_circle_contact(placed_square(units(0, 0), kOne, kOne - 2), units(2, 0), kOne + 1).hit);
}

TEST(HullContact, ProjectionShiftsTheSummedLowHalvesOnce) {
    // A diamond |x| + |y| <= 2 with diagonal normals, centred at the origin.
    PlacedShape d;
    d.boundR = 2 * kOne;
    d.rel = {units(2, 0), units(0, 2), units(-2, 0), units(0, -2)};
    d.normals = {{46341, 46341}, {-46341, 46341}, {-46341, -46341}, {46341, -46341}};
    // The centre (0.5, 0.5): for edge 0, p - rel[0] = (-1.5, 0.5), whose low
    // halves are both 0x8000. proj16 = 46341 * -2 + ((46341 * 32768 * 2) >> 16)
    // = -46341 = floor(46341 * -1.0); shifting each low product alone would give -46342.
    const Contact c = shape_circle_contact(d, Vec{kOne / 2, kOne / 2}, kOne);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-46341, -46341}));
    EXPECT_EQ(c.point, (Vec{kOne / 2, kOne / 2}));
    EXPECT_EQ(c.depth, kOne + 46341);
    EXPECT_TRUE(shape_overlaps_circle(d, Vec{kOne / 2, kOne / 2}, 1));
}

TEST(HullContact, SquarePairs) {
    const PlacedShape a = placed_square(units(0, 0), kOne / 2, 46341);
    const PlacedShape far = placed_square(Vec{3 * kOne / 2, 0}, kOne / 2, 46341);
    const PlacedShape near = placed_square(Vec{kOne / 2, 0}, kOne / 2, 46341);
    const PlacedShape touching = placed_square(units(1, 0), kOne / 2, 46341);
    EXPECT_FALSE(shape_shape_contact(a, far).hit);
    EXPECT_FALSE(shape_overlaps_shape(a, far));
    EXPECT_FALSE(shape_overlaps_shape(a, touching));
    EXPECT_FALSE(shape_shape_contact(a, touching).hit);
    const Contact c = shape_shape_contact(a, near);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-kOne, 0}));
    EXPECT_EQ(c.depth, kOne / 2);
    EXPECT_EQ(c.point, (Vec{kOne / 2, -kOne / 2}));
    EXPECT_TRUE(shape_overlaps_shape(a, near));
    const Contact back = shape_shape_contact(near, a);
    EXPECT_EQ(back.normal, (Vec{kOne, 0}));
    EXPECT_EQ(back.point, (Vec{0, -kOne / 2}));
}

TEST(HullContact, MismatchedListsSkipCircleTestsOnly) {
    PlacedShape odd = placed_square(units(0, 0), kOne, 92682);
    odd.normals.pop_back();
    EXPECT_FALSE(shape_overlaps_circle(odd, units(0, 0), kOne));
    EXPECT_FALSE(shape_circle_contact(odd, units(0, 0), kOne).hit);
    const PlacedShape other = placed_square(Vec{kOne, 0}, kOne, 92682);
    EXPECT_TRUE(shape_shape_contact(odd, other).hit);
    EXPECT_TRUE(shape_overlaps_shape(odd, other));
    PlacedShape empty;
    empty.boundR = kOne;
    EXPECT_FALSE(shape_shape_contact(empty, other).hit);
    EXPECT_FALSE(shape_overlaps_shape(other, empty));
}

TEST(HullContact, HullsKeepTheFirstOfEqualDepths) {
    const std::vector<PlacedShape> h{placed_square(units(0, 0), kOne / 2, 46341), placed_square(units(0, 10), kOne / 2, 46341)};
    const std::vector<PlacedShape> g{placed_square(Vec{kOne / 2, 0}, kOne / 2, 46341),
                                     placed_square(Vec{kOne / 2, 10 * kOne}, kOne / 2, 46341)};
    Contact c = hull_hull_contact(h, g);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.point, (Vec{kOne / 2, -kOne / 2}));
    // A strictly deeper later pair wins.
    const std::vector<PlacedShape> g2{g[0], placed_square(Vec{kOne / 4, 10 * kOne}, kOne / 2, 46341)};
    c = hull_hull_contact(h, g2);
    EXPECT_EQ(c.depth, 3 * kOne / 4);
    EXPECT_EQ(c.point, (Vec{kOne / 2, 10 * kOne - kOne / 2}));
    EXPECT_FALSE(hull_hull_contact({}, g).hit);
    EXPECT_FALSE(hull_hull_contact(h, {}).hit);
    EXPECT_TRUE(hull_overlaps_hull(h, g));
    EXPECT_FALSE(hull_overlaps_hull(h, {}));

    // Circle against the hull: both shapes equally deep, the first is kept.
    const Contact cc = hull_circle_contact(h, Vec{kOne / 2, 5 * kOne}, 5 * kOne);
    EXPECT_TRUE(cc.hit);
    EXPECT_EQ(cc.point, (Vec{kOne / 2, kOne / 2}));
    EXPECT_TRUE(hull_overlaps_circle(h, Vec{0, 10 * kOne}, kOne));
    EXPECT_FALSE(hull_overlaps_circle(h, Vec{0, 5 * kOne}, kOne));
    EXPECT_FALSE(hull_circle_contact({}, units(0, 0), kOne).hit);
}

} // namespace
} // namespace hv
