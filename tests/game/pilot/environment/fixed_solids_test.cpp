#include "game/support/test_values.h"
#include "pilot/environment/fixed_solids.h"

#include <gtest/gtest.h>

#include "game/support/arena_values.h"

namespace hv {
namespace {

using testv::without;

using arena_test::array_of;
using arena_test::kOne;
using arena_test::map_of;
using arena_test::units;
using arena_test::vec_value;

NativeValue shape_value(int64_t h) {
    return map_of({{"boundR", NativeValue::integer(h * 2)},
                   {"kind", NativeValue::text("poly")},
                   {"normals", array_of({NativeValue::vector(Vec{0, -kOne}), NativeValue::vector(Vec{kOne, 0}),
                                         NativeValue::vector(Vec{0, kOne})})},
                   {"verts", array_of({NativeValue::vector(Vec{-h, -h}), NativeValue::vector(Vec{h, -h}),
                                       NativeValue::vector(Vec{h, h})})}});
}

NativeValue solid_value(std::vector<std::pair<std::string, NativeValue>> extra = {}) {
    std::vector<std::pair<std::string, NativeValue>> f = {
        {"poly", shape_value(kOne)}, {"c", vec_value(3, 4)}, {"r", NativeValue::integer(5 * kOne)}};
    for (auto& e : extra) f.push_back(std::move(e));
    return map_of(std::move(f));
}

TEST(ReadSolid, ReadsEveryField) {
    SolidRecord s;
    s.body.id = 99;
    const NativeValue full = solid_value({{"pieces", array_of({shape_value(2 * kOne)})},
                                          {"contact", NativeValue::integer(1)},
                                          {"blocks", NativeValue::integer(2)},
                                          {"style", NativeValue::text("rock")},
                                          {"has_style", NativeValue::boolean(false)}});
    ASSERT_TRUE(read_solid(full, s));
    EXPECT_EQ(s.body.id, 0);
    EXPECT_EQ(s.body.pos, units(3, 4));
    EXPECT_EQ(s.body.r, 5 * kOne);
    ASSERT_TRUE(s.body.shapes);
    ASSERT_EQ(s.body.shapes->size(), 2u);
    EXPECT_EQ((*s.body.shapes)[0].boundR, 2 * kOne);  // "poly" first, then the pieces
    EXPECT_EQ((*s.body.shapes)[1].boundR, 4 * kOne);
    EXPECT_EQ(s.contact, 1);
    EXPECT_EQ(s.blocks, 2);
    EXPECT_EQ(s.style, "rock");
    EXPECT_FALSE(s.body.vel);
    EXPECT_FALSE(s.body.facing);
    EXPECT_FALSE(s.body.hp);
    EXPECT_FALSE(s.k);
}

TEST(ReadSolid, PiecesAloneAndDefaults) {
    SolidRecord s;
    const NativeValue pieces =
        without(solid_value({{"pieces", array_of({shape_value(kOne), shape_value(3 * kOne)})}}), "poly");
    ASSERT_TRUE(read_solid(pieces, s));
    ASSERT_EQ(s.body.shapes->size(), 2u);
    EXPECT_EQ(s.contact, 0);
    EXPECT_FALSE(s.blocks);
    EXPECT_FALSE(s.style);
    // A "poly" that is not a map is ignored; the pieces still carry the solid.
    NativeValue array_poly = solid_value({{"pieces", array_of({shape_value(kOne)})}});
    array_poly.fields[0].second = array_of({shape_value(kOne)});
    ASSERT_TRUE(read_solid(array_poly, s));
    EXPECT_EQ(s.body.shapes->size(), 1u);
}

TEST(ReadSolid, RefusalsLeaveTheRecordAlone) {
    NativeValue array_poly_only = solid_value();
    array_poly_only.fields[0].second = array_of({shape_value(kOne)});
    NativeValue bad_shape = solid_value();
    bad_shape.fields[0].second.append_field("extra", NativeValue::integer(1));
    struct Case {
        const char* what;
        NativeValue value;
    } cases[] = {
        {"no shape", without(solid_value(), "poly")},
        {"array poly and no pieces", array_poly_only},
        {"bad poly shape", bad_shape},
        {"pieces not an array", solid_value({{"pieces", shape_value(kOne)}})},
        {"bad piece", solid_value({{"pieces", array_of({NativeValue::integer(1)})}})},
        {"contact 2", solid_value({{"contact", NativeValue::integer(2)}})},
        {"contact -1", solid_value({{"contact", NativeValue::integer(-1)}})},
        {"contact true", solid_value({{"contact", NativeValue::boolean(true)}})},
        {"style 3", solid_value({{"style", NativeValue::integer(3)}})},
        {"blocks x", solid_value({{"blocks", NativeValue::text("x")}})},
        {"foreign key pos", solid_value({{"pos", vec_value(0, 0)}})},
        {"no c", without(solid_value(), "c")},
        {"no r", without(solid_value(), "r")},
        {"r a vector", [] {
             NativeValue v = solid_value();
             v.fields[2].second = vec_value(1, 1);
             return v;
         }()},
        {"not a map", array_of({})},
    };
    for (const Case& c : cases) {
        SolidRecord s;
        s.body.id = 42;
        s.style = "old";
        EXPECT_FALSE(read_solid(c.value, s)) << c.what;
        EXPECT_EQ(s.body.id, 42) << c.what;
        EXPECT_EQ(s.style, "old") << c.what;
    }
}

TEST(ReadFixedSolids, NumbersTheListAndKeepsItOnFailure) {
    std::vector<SolidRecord> out(1);
    out[0].body.id = 7;
    EXPECT_FALSE(read_fixed_solids(nullptr, out));
    NativeValue not_array = solid_value();
    EXPECT_FALSE(read_fixed_solids(&not_array, out));
    NativeValue bad_third = array_of({solid_value(), solid_value(), without(solid_value(), "c")});
    EXPECT_FALSE(read_fixed_solids(&bad_third, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].body.id, 7);

    NativeValue three = array_of({solid_value(), solid_value(), solid_value()});
    ASSERT_TRUE(read_fixed_solids(&three, out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].body.id, -5000000);
    EXPECT_EQ(out[1].body.id, -5000001);
    EXPECT_EQ(out[2].body.id, -5000002);

    NativeValue empty = NativeValue::array();
    ASSERT_TRUE(read_fixed_solids(&empty, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace hv
