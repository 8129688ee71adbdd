#include <gtest/gtest.h>

#include <vector>

#include "geometry/penetration.h"
#include "records/shape.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;

Vec v(int64_t x, int64_t y) { return {x * ONE, y * ONE}; }

PlacedShape square_at(Vec at, int64_t h, int64_t bound) {
    PlacedShape s;
    s.center = at;
    s.boundR = bound;
    s.rel = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    s.normals = {{0, -ONE}, {ONE, 0}, {0, ONE}, {-ONE, 0}};
    return s;
}

TEST(Penetration, CircleAgainstShape) {
    const PlacedShape s = square_at(v(10, 10), ONE, 92682);
    EXPECT_EQ(shape_circle_penetration(s, v(11, 10), ONE / 2), (Penetration{{-ONE, 0}, ONE / 2, v(11, 10)}));
    const PlacedShape big = square_at(v(0, 0), 4 * ONE, 370728);
    const Vec centre{4 * ONE + 3 * ONE / 8, 4 * ONE + ONE / 2};
    EXPECT_EQ(shape_circle_penetration(big, centre, ONE), (Penetration{{-39322, -52429}, ONE - 40960, v(4, 4)}));
    EXPECT_EQ(shape_circle_penetration(big, centre, 40960), std::nullopt);
    // Radius 1.0 with the corner 0.5 away, then exactly 1.0 away.
    EXPECT_EQ(shape_circle_penetration(big, Vec{4 * ONE + ONE / 2, 4 * ONE}, ONE),
              (Penetration{{-ONE, 0}, ONE / 2, v(4, 4)}));
    EXPECT_EQ(shape_circle_penetration(big, v(5, 4), ONE), std::nullopt);
}

TEST(Penetration, ShapePairs) {
    const PlacedShape a = square_at(v(0, 0), ONE / 2, 46341);
    EXPECT_EQ(shape_shape_penetration(a, square_at(Vec{ONE / 2, 0}, ONE / 2, 46341)),
              (Penetration{{-ONE, 0}, ONE / 2, {ONE / 2, -ONE / 2}}));
    EXPECT_EQ(shape_shape_penetration(a, square_at(Vec{3 * ONE / 2, 0}, ONE / 2, 46341)), std::nullopt);
}

TEST(Penetration, MalformedShapesAnswerNothing) {
    PlacedShape empty;
    empty.boundR = 10 * ONE;
    EXPECT_EQ(shape_circle_penetration(empty, v(0, 0), ONE), std::nullopt);
    EXPECT_EQ(shape_shape_penetration(empty, square_at(v(0, 0), ONE, 92682)), std::nullopt);
    EXPECT_EQ(shape_shape_penetration(square_at(v(0, 0), ONE, 92682), empty), std::nullopt);
    PlacedShape odd = square_at(v(0, 0), ONE, 92682);
    odd.normals.resize(2);
    EXPECT_EQ(shape_circle_penetration(odd, v(0, 0), ONE), std::nullopt);
    odd.normals.clear();
    EXPECT_EQ(shape_shape_penetration(odd, square_at(v(0, 0), ONE, 92682)), std::nullopt);
}

TEST(Penetration, HullsKeepTheFirstOfEqualDepths) {
    const std::vector<PlacedShape> h{square_at(v(0, 0), ONE / 2, 46341), square_at(v(0, 10), ONE / 2, 46341)};
    const std::vector<PlacedShape> g{square_at(Vec{ONE / 2, 0}, ONE / 2, 46341),
                                     square_at(Vec{ONE / 2, 10 * ONE}, ONE / 2, 46341)};
    const auto p = hull_hull_penetration(h, g);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->point, (Vec{ONE / 2, -ONE / 2}));
    EXPECT_EQ(hull_hull_penetration({}, g), std::nullopt);
    EXPECT_EQ(hull_hull_penetration(h, {}), std::nullopt);
    const auto c = hull_circle_penetration(h, Vec{ONE / 2, 5 * ONE}, 5 * ONE);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->point, (Vec{ONE / 2, ONE / 2}));
    EXPECT_EQ(hull_circle_penetration(h, v(0, 5), ONE), std::nullopt);
}

TEST(Penetration, CircleContainment) {
    PlacedShape diamond;
    diamond.center = Vec{13 * ONE / 4, 0};
    diamond.boundR = ONE;
    diamond.rel = {v(1, 0), v(0, 1), v(-1, 0), v(0, -1)};
    diamond.normals = {{46341, 46341}, {-46341, 46341}, {-46341, -46341}, {46341, -46341}};
    EXPECT_EQ(circle_containment(diamond, v(0, 0), 4 * ONE),
              (Penetration{{-ONE, 0}, ONE / 4, Vec{17 * ONE / 4, 0}}));
    // Inside by the bound test.
    diamond.center = v(3, 0);
    EXPECT_EQ(circle_containment(diamond, v(0, 0), 4 * ONE), std::nullopt);
    // Outside the disc by the bound test but every vertex inside: nothing.
    diamond.center = Vec{7 * ONE / 2, 0};
    diamond.boundR = 2 * ONE;
    diamond.rel = {Vec{ONE / 4, 0}, Vec{0, ONE / 4}};
    EXPECT_EQ(circle_containment(diamond, v(0, 0), 4 * ONE), std::nullopt);
    // Two equally far vertices: the first wins.
    PlacedShape pair;
    pair.center = v(0, 0);
    pair.boundR = 5 * ONE;
    pair.rel = {v(0, 5), v(5, 0)};
    EXPECT_EQ(circle_containment(pair, v(0, 0), 4 * ONE), (Penetration{{0, -ONE}, ONE, v(0, 5)}));
    PlacedShape empty;
    empty.boundR = 10 * ONE;
    EXPECT_EQ(circle_containment(empty, v(0, 0), ONE), std::nullopt);
    const std::vector<PlacedShape> hull{pair, square_at(v(0, 0), 4 * ONE, 370728)};
    EXPECT_EQ(hull_circle_containment(hull, v(0, 0), 4 * ONE)->depth, 370727 - 4 * ONE);
}

TEST(Penetration, BoxContainment) {
    const Vec lo = v(0, 0), hi = v(10, 10);
    // Past the left side by 0.5 and the bottom by 0.75: the bottom wins.
    EXPECT_EQ(box_containment(square_at(Vec{ONE / 2, ONE / 4}, ONE, 92682), lo, hi),
              (Penetration{{0, ONE}, 3 * ONE / 4, Vec{-ONE / 2, -3 * ONE / 4}}));
    // Equal overflows on one vertex: left is tested first.
    EXPECT_EQ(box_containment(square_at(Vec{ONE / 2, ONE / 2}, ONE, 92682), lo, hi),
              (Penetration{{ONE, 0}, ONE / 2, Vec{-ONE / 2, -ONE / 2}}));
    EXPECT_EQ(box_containment(square_at(Vec{10 * ONE, 5 * ONE}, ONE, 92682), lo, hi),
              (Penetration{{-ONE, 0}, ONE, v(11, 4)}));
    EXPECT_EQ(box_containment(square_at(Vec{5 * ONE, 10 * ONE - ONE / 2}, ONE, 92682), lo, hi),
              (Penetration{{0, -ONE}, ONE / 2, Vec{6 * ONE, 10 * ONE + ONE / 2}}));
    EXPECT_EQ(box_containment(square_at(v(5, 5), ONE, 92682), lo, hi), std::nullopt);
    // Bound sticks out but the vertices touch the wall only.
    EXPECT_EQ(box_containment(square_at(v(1, 5), ONE, 92682), lo, hi), std::nullopt);
}

TEST(Penetration, DeeperPenetration) {
    const std::optional<Penetration> none;
    const std::optional<Penetration> a = Penetration{{ONE, 0}, 5, v(1, 1)};
    const std::optional<Penetration> b = Penetration{{0, ONE}, 5, v(2, 2)};
    const std::optional<Penetration> c = Penetration{{0, ONE}, 6, v(3, 3)};
    EXPECT_EQ(deeper_penetration(none, none), none);
    EXPECT_EQ(deeper_penetration(none, a), a);
    EXPECT_EQ(deeper_penetration(a, none), a);
    EXPECT_EQ(deeper_penetration(a, b), a);
    EXPECT_EQ(deeper_penetration(a, c), c);
    EXPECT_EQ(deeper_penetration(c, a), c);
}

TEST(Penetration, SweepPlacedShape) {
    const PlacedShape s = square_at(v(0, 0), ONE, 92682);
    const auto hit = sweep_placed_shape(v(-5, 0), v(1, 0), s.center, s.rel, s.normals, ONE / 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, 7 * ONE / 2);
    EXPECT_EQ(hit->second, (Vec{-ONE, 0}));
    EXPECT_EQ(sweep_placed_shape(v(-5, 0), v(-1, 0), s.center, s.rel, s.normals, ONE / 2), std::nullopt);
    EXPECT_EQ(sweep_placed_shape(v(-5, 0), v(1, 0), s.center, s.rel, {}, ONE / 2), std::nullopt);
}

} // namespace
} // namespace hv
