#include "geometry/placed_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/support/arena_values.h"
#include "records/shape.h"

namespace hv {
namespace {

using arena_test::kOne;
using arena_test::units;

TEST(TurnShapeAbout, IdentityAndQuarterTurn) {
    const Vec pivot = units(2, 3);
    const std::vector<Vec> pts = {units(3, 3), units(2, 4), units(-4, 3)};
    const std::vector<Vec> normals = {Vec{kOne, 0}, Vec{0, kOne}};
    const Shape same = turn_shape_about(Shape{pts, normals}, pivot, Vec{kOne, 0});
    EXPECT_EQ(same.verts, pts);
    EXPECT_EQ(same.normals, normals);
    EXPECT_EQ(same.boundR, 5 * kOne);  // (-4, 3) is the farthest from the origin

    const Shape turned = turn_shape_about(Shape{pts, normals}, pivot, Vec{0, kOne});
    EXPECT_EQ(turned.verts[0], units(2, 4));  // pivot + (1, 0) becomes pivot + (0, 1)
    EXPECT_EQ(turned.verts[1], units(1, 3));
    EXPECT_EQ(turned.verts[2], units(2, -3));
    EXPECT_EQ(turned.normals, (std::vector<Vec>{Vec{0, kOne}, Vec{-kOne, 0}}));

    const Shape empty = turn_shape_about(Shape{}, pivot, Vec{0, kOne});
    EXPECT_TRUE(empty.verts.empty());
    EXPECT_EQ(empty.boundR, 0);
}

TEST(TurnShapeAbout, FloorsEachProduct) {
    // 45 degrees: 46341 / 65536 rounds each product down on its own.
    const Shape s = turn_shape_about(Shape{{Vec{kOne, 0}}, {}}, Vec{0, 0}, Vec{46341, 46341});
    EXPECT_EQ(s.verts[0], (Vec{46341, 46341}));
    const Shape t = turn_shape_about(Shape{{Vec{3, -5}}, {}}, Vec{0, 0}, Vec{46341, 46341});
    // x = floor(3*46341/65536) - floor(-5*46341/65536) = 2 - (-4); y = floor(-5*c) + floor(3*s) = -4 + 2.
    EXPECT_EQ(t.verts[0], (Vec{6, -2}));
}


TEST(TurnShapeAbout, TurnedShapesTakeTheFarthestVertexAsBound) {
    Shape square;
    square.verts = {{kOne, 0}, {2 * kOne, 0}, {2 * kOne, kOne}};
    square.normals = {{0, -kOne}, {kOne, 0}, {-kOne, kOne}};
    // A quarter turn about (1, 0): (2, 0) -> (1, 1), (2, 1) -> (0, 1).
    const Shape turned = turn_shape_about(square, {kOne, 0}, {0, kOne});
    EXPECT_EQ(turned.verts[0], (Vec{kOne, 0}));
    EXPECT_EQ(turned.verts[1], (Vec{kOne, kOne}));
    EXPECT_EQ(turned.verts[2], (Vec{0, kOne}));
    EXPECT_EQ(turned.normals[1], (Vec{0, kOne}));
    EXPECT_EQ(turned.boundR, 92681);  // |(1, 1)|
}

} // namespace
} // namespace hv
