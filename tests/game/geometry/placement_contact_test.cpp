#include <gtest/gtest.h>

#include <vector>

#include "geometry/hull_contact.h"
#include "geometry/placed_shape.h"
#include "records/shape.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;

Vec v(int64_t x, int64_t y) { return {x * ONE, y * ONE}; }

// Axis-aligned square of half-size h (raw) counter-clockwise from the lower
// left; edges bottom, right, top, left.
Shape square(int64_t h, int64_t bound) {
    Shape s;
    s.verts = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -ONE}, {ONE, 0}, {0, ONE}, {-ONE, 0}};
    s.boundR = bound;
    return s;
}

PlacedShape placed_square(Vec at, int64_t h, int64_t bound) { return place_shape(at, {ONE, 0}, square(h, bound)); }

TEST(ShapePlacement, Rotations) {
    Shape s;
    s.verts = {{3 * ONE / 2, 0}, {ONE, 2 * ONE}, {-1, 0}};
    s.normals = {{0, ONE}, {ONE, 0}};
    s.boundR = 5 * ONE;
    const PlacedShape same = place_shape(v(7, -3), {ONE, 0}, s);
    EXPECT_EQ(same.center, v(7, -3));
    EXPECT_EQ(same.boundR, 5 * ONE);
    EXPECT_EQ(same.rel, s.verts);
    EXPECT_EQ(same.normals, s.normals);

    const PlacedShape quarter = place_shape(v(0, 0), {0, ONE}, s);  // (x, y) -> (-y, x)
    EXPECT_EQ(quarter.rel, (std::vector<Vec>{{0, 3 * ONE / 2}, {-2 * ONE, ONE}, {0, -1}}));
    EXPECT_EQ(quarter.normals, (std::vector<Vec>{{-ONE, 0}, {0, ONE}}));

    const PlacedShape half = place_shape(v(4, 4), {-ONE, 0}, s);
    EXPECT_EQ(half.rel[0], (Vec{-3 * ONE / 2, 0}));  // the centre is not added
    EXPECT_EQ(half.center, v(4, 4));

    // Each product floored on its own: raw (-1, 0) at 45 degrees gives (-1, -1).
    const PlacedShape diag = place_shape(v(0, 0), {46341, 46341}, s);
    EXPECT_EQ(diag.rel[2], (Vec{-1, -1}));
    EXPECT_EQ(diag.normals[1], (Vec{46341, 46341}));
}

TEST(ShapePlacement, EmptyShapesAndHulls) {
    Shape empty;
    empty.boundR = 9;
    const PlacedShape p = place_shape(v(1, 1), {ONE, 0}, empty);
    EXPECT_TRUE(p.rel.empty());
    EXPECT_TRUE(p.normals.empty());
    EXPECT_EQ(p.boundR, 9);
    EXPECT_TRUE(place_shapes(v(1, 1), {ONE, 0}, {}).empty());
    const std::vector<PlacedShape> hull = place_shapes(v(1, 1), {0, ONE}, {square(ONE, 2 * ONE), empty});
    ASSERT_EQ(hull.size(), 2u);
    EXPECT_EQ(hull[0].rel[0], (Vec{ONE, -ONE}));
    EXPECT_EQ(hull[1].boundR, 9);
}

TEST(ShapePlacement, ReplacingReusesBuffers) {
    PlacedShape p = place_shape(v(0, 0), {ONE, 0}, square(ONE, 2 * ONE));
    const Vec* data = p.rel.data();
    Shape tri;
    tri.verts = {{1, 0}, {0, 1}, {0, 0}};
    tri.normals = {{0, ONE}};
    place_shape_into(p, v(2, 2), {ONE, 0}, tri);
    EXPECT_EQ(p.rel.data(), data);
    EXPECT_EQ(p.rel, tri.verts);
    EXPECT_EQ(p.normals, tri.normals);
    EXPECT_EQ(p.center, v(2, 2));
}

TEST(HullContact, CircleOnAnEdge) {
    const PlacedShape s = placed_square(v(10, 10), ONE, 92682);
    const Contact c = shape_circle_contact(s, v(11, 10), ONE / 2);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-ONE, 0}));
    EXPECT_EQ(c.point, v(11, 10));
    EXPECT_EQ(c.depth, ONE / 2);
    EXPECT_TRUE(shape_overlaps_circle(s, v(11, 10), ONE / 2));
    // Deep inside: minus the least-penetrated edge's normal, depth r - s.
    const Contact in = shape_circle_contact(s, Vec{10 * ONE + ONE / 4, 10 * ONE}, ONE / 2);
    EXPECT_EQ(in.normal, (Vec{-ONE, 0}));
    EXPECT_EQ(in.depth, ONE / 2 + 3 * ONE / 4);
}

TEST(HullContact, CircleOffACorner) {
    const PlacedShape s = placed_square(v(0, 0), 4 * ONE, 370728);
    const Vec centre{4 * ONE + 3 * ONE / 8, 4 * ONE + ONE / 2};  // 0.625 from the corner (4, 4)
    const Contact c = shape_circle_contact(s, centre, ONE);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-39322, -52429}));
    EXPECT_EQ(c.point, v(4, 4));
    EXPECT_EQ(c.depth, ONE - 40960);
    EXPECT_TRUE(shape_overlaps_circle(s, centre, ONE));
    // At exactly the radius: no contact, every member zero.
    const Contact none = shape_circle_contact(s, centre, 40960);
    EXPECT_FALSE(none.hit);
    EXPECT_EQ(none.normal, (Vec{0, 0}));
    EXPECT_EQ(none.point, (Vec{0, 0}));
    EXPECT_EQ(none.depth, 0);
    EXPECT_FALSE(shape_overlaps_circle(s, centre, 40960));
    // Radius 1.0 with the corner 0.5 away: depth 0.5; with it exactly 1.0 away: nothing.
    const Contact half = shape_circle_contact(s, Vec{4 * ONE + ONE / 2, 4 * ONE}, ONE);
    EXPECT_TRUE(half.hit);
    EXPECT_EQ(half.normal, (Vec{-ONE, 0}));
    EXPECT_EQ(half.point, v(4, 4));
    EXPECT_EQ(half.depth, ONE / 2);
    EXPECT_FALSE(shape_circle_contact(s, v(5, 4), ONE).hit);
    EXPECT_FALSE(shape_overlaps_circle(s, v(5, 4), ONE));
}

TEST(HullContact, BoundRejection) {
    // The bound radius is trusted: too small a bound rejects a real overlap.
    const PlacedShape s = placed_square(v(0, 0), ONE, ONE / 2);
    EXPECT_FALSE(shape_overlaps_circle(s, Vec{ONE + ONE / 4, 0}, ONE / 2));
    // Equality passes: radius + bound exactly equals the centre distance.
    const Contact at = shape_circle_contact(placed_square(v(0, 0), ONE, ONE - 1), v(2, 0), ONE + 1);
    EXPECT_TRUE(at.hit);
    EXPECT_EQ(at.depth, 1);
    EXPECT_FALSE(shape_circle_contact(placed_square(v(0, 0), ONE, ONE - 2), v(2, 0), ONE + 1).hit);
}

TEST(HullContact, ProjectionShiftsTheSummedLowHalvesOnce) {
    // A diamond |x| + |y| <= 2 with diagonal normals, centred at the origin.
    PlacedShape d;
    d.boundR = 2 * ONE;
    d.rel = {v(2, 0), v(0, 2), v(-2, 0), v(0, -2)};
    d.normals = {{46341, 46341}, {-46341, 46341}, {-46341, -46341}, {46341, -46341}};
    // The centre (0.5, 0.5): for edge 0, p - rel[0] = (-1.5, 0.5), whose low
    // halves are both 0x8000. proj16 = 46341 * -2 + ((46341 * 32768 * 2) >> 16)
    // = -46341 = floor(46341 * -1.0); shifting each low product alone would give -46342.
    const Contact c = shape_circle_contact(d, Vec{ONE / 2, ONE / 2}, ONE);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-46341, -46341}));
    EXPECT_EQ(c.point, (Vec{ONE / 2, ONE / 2}));
    EXPECT_EQ(c.depth, ONE + 46341);
    EXPECT_TRUE(shape_overlaps_circle(d, Vec{ONE / 2, ONE / 2}, 1));
}

TEST(HullContact, SquarePairs) {
    const PlacedShape a = placed_square(v(0, 0), ONE / 2, 46341);
    const PlacedShape far = placed_square(Vec{3 * ONE / 2, 0}, ONE / 2, 46341);
    const PlacedShape near = placed_square(Vec{ONE / 2, 0}, ONE / 2, 46341);
    const PlacedShape touching = placed_square(v(1, 0), ONE / 2, 46341);
    EXPECT_FALSE(shape_shape_contact(a, far).hit);
    EXPECT_FALSE(shape_overlaps_shape(a, far));
    EXPECT_FALSE(shape_overlaps_shape(a, touching));
    EXPECT_FALSE(shape_shape_contact(a, touching).hit);
    const Contact c = shape_shape_contact(a, near);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.normal, (Vec{-ONE, 0}));
    EXPECT_EQ(c.depth, ONE / 2);
    EXPECT_EQ(c.point, (Vec{ONE / 2, -ONE / 2}));
    EXPECT_TRUE(shape_overlaps_shape(a, near));
    const Contact back = shape_shape_contact(near, a);
    EXPECT_EQ(back.normal, (Vec{ONE, 0}));
    EXPECT_EQ(back.point, (Vec{0, -ONE / 2}));
}

TEST(HullContact, MismatchedListsSkipCircleTestsOnly) {
    PlacedShape odd = placed_square(v(0, 0), ONE, 92682);
    odd.normals.pop_back();
    EXPECT_FALSE(shape_overlaps_circle(odd, v(0, 0), ONE));
    EXPECT_FALSE(shape_circle_contact(odd, v(0, 0), ONE).hit);
    const PlacedShape other = placed_square(Vec{ONE, 0}, ONE, 92682);
    EXPECT_TRUE(shape_shape_contact(odd, other).hit);
    EXPECT_TRUE(shape_overlaps_shape(odd, other));
    PlacedShape empty;
    empty.boundR = ONE;
    EXPECT_FALSE(shape_shape_contact(empty, other).hit);
    EXPECT_FALSE(shape_overlaps_shape(other, empty));
}

TEST(HullContact, HullsKeepTheFirstOfEqualDepths) {
    const std::vector<PlacedShape> h{placed_square(v(0, 0), ONE / 2, 46341), placed_square(v(0, 10), ONE / 2, 46341)};
    const std::vector<PlacedShape> g{placed_square(Vec{ONE / 2, 0}, ONE / 2, 46341),
                                     placed_square(Vec{ONE / 2, 10 * ONE}, ONE / 2, 46341)};
    Contact c = hull_hull_contact(h, g);
    EXPECT_TRUE(c.hit);
    EXPECT_EQ(c.point, (Vec{ONE / 2, -ONE / 2}));
    // A strictly deeper later pair wins.
    const std::vector<PlacedShape> g2{g[0], placed_square(Vec{ONE / 4, 10 * ONE}, ONE / 2, 46341)};
    c = hull_hull_contact(h, g2);
    EXPECT_EQ(c.depth, 3 * ONE / 4);
    EXPECT_EQ(c.point, (Vec{ONE / 2, 10 * ONE - ONE / 2}));
    EXPECT_FALSE(hull_hull_contact({}, g).hit);
    EXPECT_FALSE(hull_hull_contact(h, {}).hit);
    EXPECT_TRUE(hull_overlaps_hull(h, g));
    EXPECT_FALSE(hull_overlaps_hull(h, {}));

    // Circle against the hull: both shapes equally deep, the first is kept.
    const Contact cc = hull_circle_contact(h, Vec{ONE / 2, 5 * ONE}, 5 * ONE);
    EXPECT_TRUE(cc.hit);
    EXPECT_EQ(cc.point, (Vec{ONE / 2, ONE / 2}));
    EXPECT_TRUE(hull_overlaps_circle(h, Vec{0, 10 * ONE}, ONE));
    EXPECT_FALSE(hull_overlaps_circle(h, Vec{0, 5 * ONE}, ONE));
    EXPECT_FALSE(hull_circle_contact({}, v(0, 0), ONE).hit);
}

} // namespace
} // namespace hv
