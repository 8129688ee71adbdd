#include <gtest/gtest.h>

#include <vector>

#include "game/support/test_values.h"
#include "geometry/penetration.h"
#include "records/shape.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

PlacedShape square_at(Vec at, int64_t h, int64_t bound) {
    PlacedShape s;
    s.center = at;
    s.boundR = bound;
    s.rel = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -kOne}, {kOne, 0}, {0, kOne}, {-kOne, 0}};
    return s;
}

TEST(Penetration, CircleAgainstShape) {
    const PlacedShape s = square_at(units(10, 10), kOne, 92682);
    EXPECT_EQ(shape_circle_penetration(s, units(11, 10), kOne / 2), (Penetration{{-kOne, 0}, kOne / 2, units(11, 10)}));
    const PlacedShape big = square_at(units(0, 0), 4 * kOne, 370728);
    const Vec centre{4 * kOne + 3 * kOne / 8, 4 * kOne + kOne / 2};
    EXPECT_EQ(shape_circle_penetration(big, centre, kOne), (Penetration{{-39322, -52429}, kOne - 40960, units(4, 4)}));
    EXPECT_EQ(shape_circle_penetration(big, centre, 40960), std::nullopt);
    // Radius 1.0 with the corner 0.5 away, then exactly 1.0 away.
    EXPECT_EQ(shape_circle_penetration(big, Vec{4 * kOne + kOne / 2, 4 * kOne}, kOne),
              (Penetration{{-kOne, 0}, kOne / 2, units(4, 4)}));
    EXPECT_EQ(shape_circle_penetration(big, units(5, 4), kOne), std::nullopt);
}

TEST(Penetration, ShapePairs) {
    const PlacedShape a = square_at(units(0, 0), kOne / 2, 46341);
    EXPECT_EQ(shape_shape_penetration(a, square_at(Vec{kOne / 2, 0}, kOne / 2, 46341)),
              (Penetration{{-kOne, 0}, kOne / 2, {kOne / 2, -kOne / 2}}));
    EXPECT_EQ(shape_shape_penetration(a, square_at(Vec{3 * kOne / 2, 0}, kOne / 2, 46341)), std::nullopt);
}

TEST(Penetration, MalformedShapesAnswerNothing) {
    PlacedShape empty;
    empty.boundR = 10 * kOne;
    EXPECT_EQ(shape_circle_penetration(empty, units(0, 0), kOne), std::nullopt);
    EXPECT_EQ(shape_shape_penetration(empty, square_at(units(0, 0), kOne, 92682)), std::nullopt);
    EXPECT_EQ(shape_shape_penetration(square_at(units(0, 0), kOne, 92682), empty), std::nullopt);
    PlacedShape odd = square_at(units(0, 0), kOne, 92682);
    odd.normals.resize(2);
    EXPECT_EQ(shape_circle_penetration(odd, units(0, 0), kOne), std::nullopt);
    odd.normals.clear();
    EXPECT_EQ(shape_shape_penetration(odd, square_at(units(0, 0), kOne, 92682)), std::nullopt);
}

TEST(Penetration, HullsKeepTheFirstOfEqualDepths) {
    const std::vector<PlacedShape> h{square_at(units(0, 0), kOne / 2, 46341), square_at(units(0, 10), kOne / 2, 46341)};
    const std::vector<PlacedShape> g{square_at(Vec{kOne / 2, 0}, kOne / 2, 46341),
                                     square_at(Vec{kOne / 2, 10 * kOne}, kOne / 2, 46341)};
    const auto p = hull_hull_penetration(h, g);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->point, (Vec{kOne / 2, -kOne / 2}));
    EXPECT_EQ(hull_hull_penetration({}, g), std::nullopt);
    EXPECT_EQ(hull_hull_penetration(h, {}), std::nullopt);
    const auto c = hull_circle_penetration(h, Vec{kOne / 2, 5 * kOne}, 5 * kOne);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->point, (Vec{kOne / 2, kOne / 2}));
    EXPECT_EQ(hull_circle_penetration(h, units(0, 5), kOne), std::nullopt);
}

TEST(Penetration, CircleContainment) {
    PlacedShape diamond;
    diamond.center = Vec{13 * kOne / 4, 0};
    diamond.boundR = kOne;
    diamond.rel = {units(1, 0), units(0, 1), units(-1, 0), units(0, -1)};
    diamond.normals = {{46341, 46341}, {-46341, 46341}, {-46341, -46341}, {46341, -46341}};
    EXPECT_EQ(circle_containment(diamond, units(0, 0), 4 * kOne),
              (Penetration{{-kOne, 0}, kOne / 4, Vec{17 * kOne / 4, 0}}));
    // Inside by the bound test.
    diamond.center = units(3, 0);
    EXPECT_EQ(circle_containment(diamond, units(0, 0), 4 * kOne), std::nullopt);
    // Outside the disc by the bound test but every vertex inside: nothing.
    diamond.center = Vec{7 * kOne / 2, 0};
    diamond.boundR = 2 * kOne;
    diamond.rel = {Vec{kOne / 4, 0}, Vec{0, kOne / 4}};
    EXPECT_EQ(circle_containment(diamond, units(0, 0), 4 * kOne), std::nullopt);
    // Two equally far vertices: the first wins.
    PlacedShape pair;
    pair.center = units(0, 0);
    pair.boundR = 5 * kOne;
    pair.rel = {units(0, 5), units(5, 0)};
    EXPECT_EQ(circle_containment(pair, units(0, 0), 4 * kOne), (Penetration{{0, -kOne}, kOne, units(0, 5)}));
    PlacedShape empty;
    empty.boundR = 10 * kOne;
    EXPECT_EQ(circle_containment(empty, units(0, 0), kOne), std::nullopt);
    const std::vector<PlacedShape> hull{pair, square_at(units(0, 0), 4 * kOne, 370728)};
    EXPECT_EQ(hull_circle_containment(hull, units(0, 0), 4 * kOne)->depth, 370727 - 4 * kOne);
}

TEST(Penetration, BoxContainment) {
    const Vec lo = units(0, 0), hi = units(10, 10);
    // Past the left side by 0.5 and the bottom by 0.75: the bottom wins.
    EXPECT_EQ(box_containment(square_at(Vec{kOne / 2, kOne / 4}, kOne, 92682), lo, hi),
              (Penetration{{0, kOne}, 3 * kOne / 4, Vec{-kOne / 2, -3 * kOne / 4}}));
    // Equal overflows on one vertex: left is tested first.
    EXPECT_EQ(box_containment(square_at(Vec{kOne / 2, kOne / 2}, kOne, 92682), lo, hi),
              (Penetration{{kOne, 0}, kOne / 2, Vec{-kOne / 2, -kOne / 2}}));
    EXPECT_EQ(box_containment(square_at(Vec{10 * kOne, 5 * kOne}, kOne, 92682), lo, hi),
              (Penetration{{-kOne, 0}, kOne, units(11, 4)}));
    EXPECT_EQ(box_containment(square_at(Vec{5 * kOne, 10 * kOne - kOne / 2}, kOne, 92682), lo, hi),
              (Penetration{{0, -kOne}, kOne / 2, Vec{6 * kOne, 10 * kOne + kOne / 2}}));
    EXPECT_EQ(box_containment(square_at(units(5, 5), kOne, 92682), lo, hi), std::nullopt);
    // Bound sticks out but the vertices touch the wall only.
    EXPECT_EQ(box_containment(square_at(units(1, 5), kOne, 92682), lo, hi), std::nullopt);
}

TEST(Penetration, DeeperPenetration) {
    const std::optional<Penetration> none;
    const std::optional<Penetration> a = Penetration{{kOne, 0}, 5, units(1, 1)};
    const std::optional<Penetration> b = Penetration{{0, kOne}, 5, units(2, 2)};
    const std::optional<Penetration> c = Penetration{{0, kOne}, 6, units(3, 3)};
    EXPECT_EQ(deeper_penetration(none, none), none);
    EXPECT_EQ(deeper_penetration(none, a), a);
    EXPECT_EQ(deeper_penetration(a, none), a);
    EXPECT_EQ(deeper_penetration(a, b), a);
    EXPECT_EQ(deeper_penetration(a, c), c);
    EXPECT_EQ(deeper_penetration(c, a), c);
}

TEST(Penetration, SweepPlacedShape) {
    const PlacedShape s = square_at(units(0, 0), kOne, 92682);
    const auto hit = sweep_placed_shape(units(-5, 0), units(1, 0), s.center, s.rel, s.normals, kOne / 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, 7 * kOne / 2);
    EXPECT_EQ(hit->second, (Vec{-kOne, 0}));
    EXPECT_EQ(sweep_placed_shape(units(-5, 0), units(-1, 0), s.center, s.rel, s.normals, kOne / 2), std::nullopt);
    EXPECT_EQ(sweep_placed_shape(units(-5, 0), units(1, 0), s.center, s.rel, {}, kOne / 2), std::nullopt);
}

} // namespace
} // namespace hv
