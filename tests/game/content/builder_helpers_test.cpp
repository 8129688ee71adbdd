#include <gtest/gtest.h>

#include <vector>

#include "content/builder_helpers.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

SolidRecord solid(int64_t id) {
    SolidRecord s;
    s.body.id = id;
    s.body.r = 1;
    return s;
}

std::vector<int64_t> ids(const std::vector<SolidRecord>& list) {
    std::vector<int64_t> out;
    for (const SolidRecord& s : list) out.push_back(s.body.id);
    return out;
}

TEST(BuilderHelpers, NumberingAndOffsets) {
    int64_t counter = 40;
    EXPECT_EQ(ids(number_solids({solid(7), solid(9)}, counter)), (std::vector<int64_t>{40, 41}));
    EXPECT_EQ(counter, 42);
    int64_t next = 0;
    EXPECT_TRUE(offset_solid_ids({}, 100, next).empty());
    EXPECT_EQ(next, 100);
    EXPECT_EQ(ids(offset_solid_ids({solid(1), solid(2), solid(3)}, 100, next)), (std::vector<int64_t>{100, 101, 102}));
    EXPECT_EQ(next, 103);
}

TEST(BuilderHelpers, PlainSolidsBecomeFixedOnes) {
    SolidRecord plain = solid(5);
    plain.body.shapes = make_shape_list(std::vector<Shape>{Shape{}});
    plain.body.facing = Vec{65536, 0};
    SolidRecord styled = plain;
    styled.style = "rock";
    SolidRecord moving = plain;
    moving.body.vel = Vec{1, 0};
    std::vector<SolidRecord> kept{styled, plain, moving};
    std::vector<SolidRecord> out;
    split_plain_solids(kept, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].body.id, -5000000);
    EXPECT_FALSE(out[0].body.facing.has_value());
    EXPECT_EQ(out[0].style, std::string());
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].style, "rock");
    EXPECT_TRUE(kept[1].body.vel.has_value());
}

TEST(BuilderHelpers, ListReadersRefuseWhatIsNotTheirs) {
    std::vector<SolidRecord> solids{solid(1)};
    EXPECT_FALSE(read_solid_list(NativeValue::integer(1), solids));
    EXPECT_TRUE(solids.empty());
    const NativeValue no_id = sample::parse(R"([{"pos": {"$v": [0, 0]}, "r": 3, "contact": 0}])");
    EXPECT_FALSE(read_solid_list(no_id, solids));
    ASSERT_TRUE(read_solid_list_with_ids(no_id, solids));
    EXPECT_EQ(solids[0].body.id, 0);
    EXPECT_FALSE(read_solid_list_with_ids(sample::parse("[1]"), solids));

    std::vector<ColoredPoint> points;
    ASSERT_TRUE(read_colored_points(sample::parse(R"([{"pos": {"$v": [1, 2]}, "color": 2}])"), points));
    EXPECT_EQ(points, (std::vector<ColoredPoint>{{Vec{1, 2}, 2}}));
    EXPECT_FALSE(read_colored_points(sample::parse(R"([{"pos": {"$v": [1, 2]}}])"), points));
    std::vector<FieldRecord> fields;
    int64_t counter = 9;
    make_field_records({{Vec{1, 2}, 2}, {Vec{3, 4}, 1}}, "emitter", 5, counter, fields);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[1].body.id, 10);
    EXPECT_EQ(fields[1].body.r, 5);
    EXPECT_EQ(fields[1].field, "emitter");
    EXPECT_EQ(counter, 11);
}

TEST(BuilderHelpers, MadeSolidsTakeTheOutline) {
    Shape outline;
    outline.boundR = 77;
    const SolidRecord s = make_solid(outline, 12, Vec{3, 4}, Vec{65536, 0}, "collimator-aperture", "gate", 1);
    EXPECT_EQ(s.body.r, 77);
    EXPECT_EQ(s.blocks, 3);
    ASSERT_TRUE(s.k.has_value());
    EXPECT_EQ(s.k->gate, 1);
    EXPECT_DEATH((void)make_solid(outline, 1, Vec{}, Vec{}, "odd", "no-such-key", 1), "odd k");
}

} // namespace
} // namespace hv
