#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "records/field_readers.h"

namespace hv {
namespace {

using testv::keys;

TEST(BodyCore, FullRoundTripCountsEveryField) {
    BodyCore core;
    core.id = 42;
    core.pos = {65536, -131072};
    core.vel = Vec{3, 4};
    core.facing = Vec{0, 65536};
    core.hp = 100;
    core.r = 32768;
    core.gone = 7;
    core.shapes = make_shape_list({testr::square(65536, 92682)});
    NativeValue m;
    write_body_core(core, m);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"id", "pos", "vel", "facing", "hp", "r", "gone", "shapes"}));
    m.append_field("style", NativeValue::text("x"));
    m.sort_fields();

    BodyCore back;
    int64_t counter = 5;
    ASSERT_TRUE(read_body_core(m, back, counter));
    EXPECT_EQ(counter, 13);  // one short of the field count: "style" is the caller's
    EXPECT_EQ(back.id, 42);
    EXPECT_EQ(back.pos, (Vec{65536, -131072}));
    EXPECT_EQ(back.vel, (Vec{3, 4}));
    EXPECT_EQ(back.facing, (Vec{0, 65536}));
    EXPECT_EQ(back.hp, 100);
    EXPECT_EQ(back.r, 32768);
    EXPECT_EQ(back.gone, 7);
    ASSERT_TRUE(back.shapes);
    EXPECT_EQ(*back.shapes, std::vector<Shape>{testr::square(65536, 92682)});
}

TEST(BodyCore, MinimalCore) {
    BodyCore core;
    core.id = 1;
    NativeValue m = NativeValue::integer(9);
    write_body_core(core, m);
    EXPECT_EQ(m.kind, ValueKind::MAP);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"id", "pos"}));

    BodyCore back;
    back.vel = Vec{1, 1};
    back.hp = 3;
    back.shapes = make_shape_list({testr::square(65536, 92682)});
    int64_t counter = 0;
    ASSERT_TRUE(read_body_core(m, back, counter));
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(back.vel);
    EXPECT_FALSE(back.hp);
    EXPECT_FALSE(back.shapes);  // absent "shapes" resets the pointer
}

TEST(BodyCore, RefusesBadFieldsAndLeavesOutput) {
    auto base = [] {
        NativeValue m = NativeValue::map();
        m.append_field("id", NativeValue::integer(1));
        m.append_field("pos", NativeValue::vector({0, 0}));
        return m;
    };
    std::vector<NativeValue> bad;
    bad.push_back(NativeValue::array());
    {
        NativeValue m = base();
        m.fields.erase(m.fields.begin());
        bad.push_back(m);  // no id
    }
    {
        NativeValue m = base();
        m.append_field("vel", NativeValue::integer(3));  // optional but of the wrong kind
        bad.push_back(m);
    }
    {
        NativeValue m = base();
        m.append_field("hp", NativeValue::vector({1, 1}));
        bad.push_back(m);
    }
    {
        NativeValue m = base();
        m.append_field("shapes", NativeValue::map());
        bad.push_back(m);
    }
    {
        NativeValue m = base();
        NativeValue list = NativeValue::array();
        list.items.push_back(NativeValue::integer(0));
        m.append_field("shapes", std::move(list));
        bad.push_back(m);
    }
    for (std::size_t i = 0; i < bad.size(); ++i) {
        BodyCore out;
        out.id = 77;
        int64_t counter = 4;
        EXPECT_FALSE(read_body_core(bad[i], out, counter)) << i;
        EXPECT_EQ(out.id, 77) << i;
        EXPECT_EQ(counter, 4) << i;
    }
}

TEST(BodyCore, ForeignKeyShowsInTheCount) {
    NativeValue m = NativeValue::map();
    m.append_field("id", NativeValue::integer(1));
    m.append_field("pos", NativeValue::vector({0, 0}));
    m.append_field("speed", NativeValue::integer(1));
    BodyCore out;
    int64_t counter = 0;
    ASSERT_TRUE(read_body_core(m, out, counter));
    EXPECT_FALSE(native_all_taken(m, counter));
}

} // namespace
} // namespace hv
