#include <gtest/gtest.h>

#include <string>

#include "game/support/current_values.h"
#include "pilot/environment/eddy.h"

namespace hv {
namespace {

using namespace current_test;

constexpr int64_t kOne = 65536;

NativeValue ellipse_value(Vec axis, int64_t a, int64_t b) {
    return M({{"kind", S("ellipse")}, {"axis", V(axis.x, axis.y)}, {"a", I(a)}, {"b", I(b)}});
}

NativeValue polygon_value(std::vector<NativeValue> normals, std::vector<NativeValue> offsets,
                          std::vector<NativeValue> verts) {
    return M({{"kind", S("polygon")}, {"normals", A(std::move(normals))}, {"offsets", A(std::move(offsets))},
              {"verts", A(std::move(verts))}});
}

TEST(EddyShapeReader, CircleIsTheKindAlone) {
    auto circle = read_eddy_shape(M({{"kind", S("circle")}}));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->signature, "circle");
    EXPECT_TRUE(circle->contains(Vec{1000 * kOne, -1000 * kOne}));
    EXPECT_FALSE(read_eddy_shape(M({{"kind", S("circle")}, {"r", I(kOne)}})));
}

TEST(EddyShapeReader, RefusesMalformedShapes) {
    const NativeValue good = ellipse_value({kOne, 0}, kOne, kOne);
    NativeValue five = good;
    five.append_field("extra", I(1));
    NativeValue flagged = good;
    flagged.append_field("has_a", B(true));
    const NativeValue cases[] = {
        NativeValue::array(),
        M({}),
        M({{"kind", I(1)}}),
        M({{"kind", S("square")}}),
        M({{"kind", S("ellipse")}, {"axis", V(kOne, 0)}, {"a", I(kOne)}}),  // 3 fields
        five,
        flagged,
        M({{"kind", S("ellipse")}, {"axis", I(kOne)}, {"a", I(kOne)}, {"b", I(kOne)}}),
        M({{"kind", S("ellipse")}, {"axis", V(kOne, 0)}, {"a", V(kOne, 0)}, {"b", I(kOne)}}),
        polygon_value({I(kOne)}, {I(0)}, {}),                              // normal not a vector
        polygon_value({V(kOne, 0)}, {V(0, 0)}, {}),                        // offset not an integer
        polygon_value({V(kOne, 0), V(0, kOne), V(-kOne, 0)}, {I(0), I(0)}, {}),  // fewer offsets
        polygon_value({}, {}, {I(0)}),                                     // vert not a vector
        M({{"kind", S("polygon")}, {"normals", A({})}, {"offsets", A({})}, {"verts", I(0)}}),
        M({{"kind", S("polygon")}, {"normals", A({})}, {"offsets", A({})}}),
    };
    for (const NativeValue& v : cases) {
        std::string text;
        v.write_json(text);
        EXPECT_FALSE(read_eddy_shape(v)) << text;
    }
}

TEST(EddyShapeReader, ZeroSemiAxisIsRefused) {
    EXPECT_FALSE(read_eddy_shape(ellipse_value({kOne, 0}, 0, kOne)));
    EXPECT_FALSE(read_eddy_shape(ellipse_value({kOne, 0}, kOne, 0)));
}

TEST(EddyShapeReader, SignatureIsCanonicalTaggedText) {
    auto a = read_eddy_shape(ellipse_value({kOne, 0}, 2 * kOne, kOne));
    auto b = read_eddy_shape(M({{"b", I(kOne)}, {"a", I(2 * kOne)}, {"kind", S("ellipse")}, {"axis", V(kOne, 0)}}));
    ASSERT_TRUE(a && b);
    std::string expected;
    canonical_copy(ellipse_value({kOne, 0}, 2 * kOne, kOne)).write_tagged(expected);
    EXPECT_EQ(a->signature, expected);
    EXPECT_EQ(a->signature, b->signature);
}

TEST(EddyShapeReader, WrittenShapesReadBackEqual) {
    const NativeValue values[] = {
        M({{"kind", S("circle")}}),
        ellipse_value({0, kOne}, 3 * kOne, kOne),
        polygon_value({V(kOne, 0), V(0, kOne), V(-kOne, 0)}, {I(kOne), I(2 * kOne), I(3 * kOne), I(-7)},
                      {V(kOne, 0), V(0, kOne)}),
    };
    for (const NativeValue& v : values) {
        auto shape = read_eddy_shape(v);
        ASSERT_TRUE(shape);
        const NativeValue written = shape->write();
        EXPECT_TRUE(written.equals(canonical_copy(v)));
        auto again = read_eddy_shape(written);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->signature, shape->signature);
    }
}

TEST(EddyShapeContains, EllipseBoundaryIsInside) {
    // Axis along x, a = 2.0, b = 1.0: u = x / 2, v = -y.
    auto shape = read_eddy_shape(ellipse_value({kOne, 0}, 2 * kOne, kOne));
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->contains({2 * kOne, 0}));   // u*u = 65536
    EXPECT_TRUE(shape->contains({0, -kOne}));      // v*v = 65536
    EXPECT_TRUE(shape->contains({2 * kOne + 1, 0}));   // u rounds down to 1.0
    EXPECT_TRUE(shape->contains({2 * kOne, -255}));     // 65536 + 0
    EXPECT_FALSE(shape->contains({2 * kOne, -256}));    // 65536 + 1
    EXPECT_FALSE(shape->contains({2 * kOne + 2, 0}));
    EXPECT_FALSE(shape->contains({0, kOne + 1}));
    EXPECT_TRUE(shape->contains({kOne, kOne / 2}));    // 0.25 + 0.25
}

TEST(EddyShapeContains, PolygonOffsetsAreInclusive) {
    // The unit square around the origin: |x| <= 1, |y| <= 1.
    auto square = read_eddy_shape(polygon_value({V(kOne, 0), V(0, kOne), V(-kOne, 0), V(0, -kOne)},
                                                {I(kOne), I(kOne), I(kOne), I(kOne)}, {}));
    ASSERT_TRUE(square);
    EXPECT_TRUE(square->contains({kOne, 0}));
    EXPECT_TRUE(square->contains({-kOne, kOne}));
    EXPECT_FALSE(square->contains({kOne + 1, 0}));
    EXPECT_FALSE(square->contains({0, -kOne - 1}));
    auto open = read_eddy_shape(polygon_value({}, {}, {}));
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->contains({-5 * kOne, 99 * kOne}));
}

TEST(EddyReader, ReadsAndRefuses) {
    Eddy e;
    ASSERT_TRUE(read_eddy(circle_eddy({kOne, 2 * kOne}, 3 * kOne), false, e));
    EXPECT_EQ(e.pos, (Vec{kOne, 2 * kOne}));
    EXPECT_EQ(e.boundR, 3 * kOne);
    EXPECT_FALSE(e.damping.has_value());
    ASSERT_TRUE(read_eddy(damped_circle_eddy({0, 0}, kOne, false), true, e));
    EXPECT_EQ(e.damping, std::optional<bool>(false));

    NativeValue int_damping = circle_eddy({0, 0}, kOne);
    int_damping.append_field("damping", I(1));
    NativeValue has_damping = circle_eddy({0, 0}, kOne);
    has_damping.append_field("has_damping", B(true));
    NativeValue extra = circle_eddy({0, 0}, kOne);
    extra.append_field("tag", S("x"));
    const NativeValue no_pos = M({{"shape", M({{"kind", S("circle")}})}, {"boundR", I(kOne)}});
    const NativeValue bad_shape = M({{"shape", M({{"kind", S("blob")}})}, {"pos", V(0, 0)}, {"boundR", I(kOne)}});
    const NativeValue shape_not_map = M({{"shape", S("circle")}, {"pos", V(0, 0)}, {"boundR", I(kOne)}});

    struct Case {
        const NativeValue* value;
        bool allow;
    };
    const NativeValue damped = damped_circle_eddy({0, 0}, kOne, true);
    const Case refused[] = {{&damped, false}, {&int_damping, true}, {&has_damping, true}, {&extra, true},
                            {&no_pos, true},  {&bad_shape, true},   {&shape_not_map, true}};
    for (const Case& c : refused) {
        Eddy keep = make_circle_eddy({7, 8}, 9, true);
        EXPECT_FALSE(read_eddy(*c.value, c.allow, keep));
        EXPECT_EQ(keep.pos, (Vec{7, 8}));  // untouched on failure
        EXPECT_EQ(keep.boundR, 9);
    }
}

TEST(EddyCovers, BoundingCircleIsInclusive) {
    const Eddy e = make_circle_eddy({kOne, kOne}, 2 * kOne, std::nullopt);
    EXPECT_TRUE(e.covers({3 * kOne, kOne}));  // exactly boundR away
    EXPECT_FALSE(e.covers({3 * kOne + 1, kOne}));
    EXPECT_TRUE(e.covers({kOne, -kOne}));
}

TEST(EddyCovers, ShapeTestsTheOffsetFromPos) {
    // A half-plane x <= 0 in eddy coordinates, placed at (10, 0).
    Eddy e;
    ASSERT_TRUE(read_eddy(M({{"shape", polygon_value({V(kOne, 0)}, {I(0)}, {})},
                             {"pos", V(10 * kOne, 0)},
                             {"boundR", I(5 * kOne)}}),
                          false, e));
    EXPECT_TRUE(e.covers({10 * kOne, 0}));
    EXPECT_TRUE(e.covers({6 * kOne, 0}));
    EXPECT_FALSE(e.covers({10 * kOne + 1, 0}));
    EXPECT_FALSE(e.covers({4 * kOne, 0}));  // beyond the bounding circle
}

TEST(CircleEddyMaker, SharesOneShape) {
    const Eddy a = make_circle_eddy({0, 0}, kOne, std::nullopt);
    const Eddy b = make_circle_eddy({5, 5}, 2 * kOne, false);
    EXPECT_EQ(a.shape.get(), b.shape.get());
    EXPECT_EQ(a.shape->signature, "circle");
    EXPECT_EQ(b.damping, std::optional<bool>(false));
}

} // namespace
} // namespace hv
