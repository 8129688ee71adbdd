#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "records/kind_extras.h"
#include "records/solid_record.h"

namespace hv {
namespace {

using testv::keys;

Shape triangle() {
    Shape s;
    s.verts = {{0, 65536}, {-65536, -65536}, {65536, -65536}};
    s.normals = {{-58617, 29308}, {0, -65536}, {58617, 29308}};
    s.boundR = 92682;
    return s;
}

SolidRecord plain_solid() {
    SolidRecord s;
    s.body.id = -3;
    s.body.pos = {131072, -65536};
    s.body.r = 98304;
    s.contact = 2;
    return s;
}

NativeValue plain_map() { return write_solid_record(plain_solid()); }

TEST(SolidRecord, MinimalWriteHasBodyKeysAndContact) {
    const NativeValue m = plain_map();
    EXPECT_EQ(keys(m), (std::vector<std::string>{"contact", "id", "pos", "r"}));
    SolidRecord back;
    ASSERT_TRUE(read_solid_record(m, back));
    EXPECT_EQ(back.body.id, -3);
    EXPECT_EQ(back.body.pos, (Vec{131072, -65536}));
    EXPECT_EQ(back.body.r, 98304);
    EXPECT_EQ(back.contact, 2);
    EXPECT_FALSE(back.blocks);
    EXPECT_FALSE(back.style);
    EXPECT_FALSE(back.k);
    EXPECT_FALSE(back.body.shapes);
    EXPECT_TRUE(write_solid_record(back).equals(m));
}

TEST(SolidRecord, FullRoundTrip) {
    SolidRecord s = plain_solid();
    s.body.vel = Vec{5, -6};
    s.body.facing = Vec{0, 65536};
    s.body.hp = 40;
    s.body.gone = 900;
    s.body.shapes = make_shape_list({triangle()});
    s.blocks = 15;
    s.style = "objective";
    s.k = SolidExtras{};
    s.k->gate = 2;
    s.k->drift = false;
    s.k->vx = -4096;

    const NativeValue m = write_solid_record(s);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"blocks", "contact", "facing", "gone", "hp", "id", "k", "pos", "r",
                                                 "shapes", "style", "vel"}));
    EXPECT_EQ(keys(*m.find("k")), (std::vector<std::string>{"drift", "gate", "vx"}));

    SolidRecord back;
    ASSERT_TRUE(read_solid_record(m, back));
    EXPECT_EQ(back.blocks, 15);
    EXPECT_EQ(back.style, "objective");
    ASSERT_TRUE(back.k);
    EXPECT_EQ(*back.k, *s.k);
    ASSERT_TRUE(back.body.shapes);
    EXPECT_EQ(*back.body.shapes, std::vector<Shape>{triangle()});
    EXPECT_TRUE(write_solid_record(back).equals(m));
}

TEST(SolidRecord, RefusalsLeaveTheRecordAlone) {
    struct Case {
        const char* what;
        void (*edit)(NativeValue&);
    };
    const Case cases[] = {
        {"no r", [](NativeValue& m) { std::erase_if(m.fields, [](const NativeField& f) { return f.first == "r"; }); }},
        {"no contact",
         [](NativeValue& m) { std::erase_if(m.fields, [](const NativeField& f) { return f.first == "contact"; }); }},
        {"foreign key", [](NativeValue& m) { m.append_field("color", NativeValue::integer(3)); }},
        {"repeated key", [](NativeValue& m) { m.append_field("contact", NativeValue::integer(3)); }},
        {"contact as text", [](NativeValue& m) { m.set("contact", NativeValue::text("2")); }},
        {"blocks as boolean", [](NativeValue& m) { m.append_field("blocks", NativeValue::boolean(true)); }},
        {"style as integer", [](NativeValue& m) { m.append_field("style", NativeValue::integer(1)); }},
        {"k not a map", [](NativeValue& m) { m.append_field("k", NativeValue::integer(1)); }},
        {"k with a foreign key",
         [](NativeValue& m) {
             NativeValue k = NativeValue::map();
             k.append_field("colour", NativeValue::integer(1));
             m.append_field("k", std::move(k));
         }},
        {"not a map", [](NativeValue& m) { m = NativeValue::array(); }},
    };
    for (const Case& c : cases) {
        NativeValue m = plain_map();
        c.edit(m);
        SolidRecord out = plain_solid();
        out.body.id = 77;
        out.style = "kept";
        EXPECT_FALSE(read_solid_record(m, out)) << c.what;
        EXPECT_EQ(out.body.id, 77) << c.what;
        EXPECT_EQ(out.style, "kept") << c.what;
    }
}

TEST(SolidRecord, EmptyKReadsAsPresentExtras) {
    NativeValue m = plain_map();
    m.append_field("k", NativeValue::map());
    SolidRecord out;
    ASSERT_TRUE(read_solid_record(m, out));
    ASSERT_TRUE(out.k);
    EXPECT_EQ(out.k->present_count(), 0u);
}

TEST(SolidExtras, ReaderRules) {
    auto map_of = [](std::initializer_list<std::pair<const char*, NativeValue>> members) {
        NativeValue m = NativeValue::map();
        for (const auto& [key, v] : members) m.append_field(key, NativeValue(v));
        return m;
    };
    SolidExtras e;
    ASSERT_TRUE(read_solid_extras(map_of({{"drift", NativeValue::boolean(true)}}), e));
    EXPECT_EQ(e.present_count(), 1u);
    EXPECT_EQ(e.drift, true);

    EXPECT_FALSE(read_solid_extras(map_of({{"drift", NativeValue::integer(1)}}), e));
    EXPECT_FALSE(read_solid_extras(map_of({{"gate", NativeValue::boolean(true)}}), e));
    EXPECT_FALSE(read_solid_extras(map_of({{"gate", NativeValue::integer(1)}, {"gate", NativeValue::integer(2)}}), e));
    EXPECT_FALSE(read_solid_extras(map_of({{"Gate", NativeValue::integer(1)}}), e));
    EXPECT_FALSE(read_solid_extras(map_of({{"gat", NativeValue::integer(1)}}), e));
    NativeValue decimal = NativeValue::integer(15);
    decimal.kind = ValueKind::FLOAT;
    decimal.exponent = -1;
    EXPECT_FALSE(read_solid_extras(map_of({{"vx", decimal}}), e));
    EXPECT_EQ(e.present_count(), 1u);  // failures left it alone
    EXPECT_EQ(e.drift, true);

    SolidExtras seated;
    seated.seat = 3;
    ASSERT_TRUE(read_solid_extras(map_of({{"rib", NativeValue::integer(-1)}}), seated));
    EXPECT_FALSE(seated.seat);
    EXPECT_EQ(seated.rib, -1);
}

TEST(SolidExtras, WriterEmitsSetFieldsInKeyOrder) {
    SolidExtras e;
    e.wreck = 1;
    e.ang = 2;
    e.halfW = 3;
    e.half = 4;
    e.hitAt = 5;
    e.hitHalf = 6;
    e.orbitAng = 7;
    e.orbitR = 8;
    e.raft = false;
    const NativeValue m = write_solid_extras(e);
    EXPECT_EQ(keys(m), (std::vector<std::string>{"ang", "half", "halfW", "hitAt", "hitHalf", "orbitAng", "orbitR",
                                                 "raft", "wreck"}));
    NativeValue sorted = m;
    sorted.sort_fields();
    EXPECT_TRUE(sorted.equals(m));
    EXPECT_EQ(m.find("raft")->kind, ValueKind::BOOLEAN);
    SolidExtras back;
    ASSERT_TRUE(read_solid_extras(m, back));
    EXPECT_EQ(back, e);
    EXPECT_TRUE(write_solid_extras(SolidExtras{}).fields.empty());
}

TEST(IntListField, ReadsCountsAndRefuses) {
    NativeValue m = NativeValue::map();
    m.append_field("empty", write_int_list({}));
    m.append_field("ids", write_int_list({4, -2, 9}));
    NativeValue mixed = write_int_list({1, 2});
    mixed.items.push_back(NativeValue::text("3"));
    m.append_field("mixed", std::move(mixed));
    m.append_field("scalar", NativeValue::integer(1));

    EXPECT_EQ(write_int_list({}).kind, ValueKind::ARRAY);
    std::vector<int64_t> list{7};
    int64_t counter = 0;
    ASSERT_TRUE(native_take(m, "empty", list, counter));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(counter, 1);
    ASSERT_TRUE(native_take(m, "ids", list, counter));
    EXPECT_EQ(list, (std::vector<int64_t>{4, -2, 9}));
    EXPECT_EQ(counter, 2);
    EXPECT_FALSE(native_take(m, "mixed", list, counter));
    EXPECT_EQ(list, (std::vector<int64_t>{1, 2}));
    EXPECT_FALSE(native_take(m, "scalar", list, counter));
    EXPECT_FALSE(native_take(m, "absent", list, counter));
    EXPECT_EQ(counter, 2);
}

} // namespace
} // namespace hv
