#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "records/ship_input.h"

namespace hv {
namespace {

using testv::decimal;

NativeValue base_map() {
    NativeValue m = NativeValue::map();
    m.append_field("turn", NativeValue::integer(-65536));
    m.append_field("thrust", NativeValue::integer(32768));
    m.append_field("boost", NativeValue::boolean(true));
    return m;
}

TEST(ShipInputTable, KeysIndicesAndTypes) {
    const char* keys[] = {"turn",     "thrust",  "strafe",  "reverse",     "boost",   "fire",
                          "sig",      "aim",     "aimDist", "interact",    "upgrade", "reroll",
                          "restart",  "returnToHub", "loading", "presentedFor", "respawnShownFor",
                          "respawnPresentedFor"};
    const ShipFieldType types[] = {ShipFieldType::INTEGER, ShipFieldType::INTEGER, ShipFieldType::INTEGER,
                                   ShipFieldType::INTEGER, ShipFieldType::FLAG,    ShipFieldType::FLAG,
                                   ShipFieldType::FLAG,    ShipFieldType::VECTOR,  ShipFieldType::INTEGER,
                                   ShipFieldType::FLAG,    ShipFieldType::TEXT,    ShipFieldType::FLAG,
                                   ShipFieldType::FLAG,    ShipFieldType::FLAG,    ShipFieldType::FLAG,
                                   ShipFieldType::TEXT,    ShipFieldType::TEXT,    ShipFieldType::TEXT};
    for (uint8_t i = 0; i < kShipInputFieldCount; ++i) {
        uint8_t index = 255;
        ASSERT_TRUE(ship_input_field_of(keys[i], index)) << keys[i];
        EXPECT_EQ(index, i);
        EXPECT_EQ(ship_input_field_name(i), keys[i]);
        EXPECT_EQ(ship_input_field_type(i), types[i]);
    }
    EXPECT_EQ(ship_input_field_name(18), "");
    EXPECT_EQ(ship_input_field_type(255), ShipFieldType::NONE);
}

TEST(ShipInputTable, ForeignKeysAreUnknown) {
    for (const char* key : {"", "Turn", "turn ", "tur", "aimdist", "respawnPresentedFo", "x", "returnToHubs"}) {
        uint8_t index = 99;
        EXPECT_FALSE(ship_input_field_of(key, index)) << key;
        EXPECT_EQ(index, 99);
    }
}

TEST(ShipInputSetField, StoresAndMarksBothMasks) {
    ShipInput in;
    std::string source = "rapid-fire";
    ShipFieldValue v;
    v.type = ShipFieldType::TEXT;
    v.text = source;
    ASSERT_TRUE(in.set_field(10, v));
    source[0] = 'X';  // the record keeps its own copy
    EXPECT_EQ(in.upgrade, "rapid-fire");
    EXPECT_EQ(in.present_mask, uint64_t{1} << 10);
    EXPECT_EQ(in.given_mask, uint64_t{1} << 10);

    ShipFieldValue aim;
    aim.type = ShipFieldType::VECTOR;
    aim.vector = Vec{1, -2};
    ASSERT_TRUE(in.set_field(7, aim));
    EXPECT_EQ(in.aim, (Vec{1, -2}));
}

TEST(ShipInputSetField, RefusesWrongTypeOrIndexWithoutChange) {
    ShipInput in;
    ShipFieldValue flag;
    flag.type = ShipFieldType::FLAG;
    flag.flag = 1;
    EXPECT_FALSE(in.set_field(0, flag));    // turn is an integer
    EXPECT_FALSE(in.set_field(18, flag));   // past the table
    EXPECT_FALSE(in.set_field(255, flag));
    ShipFieldValue none;
    EXPECT_FALSE(in.set_field(4, none));
    EXPECT_EQ(in.present_mask, 0u);
    EXPECT_EQ(in.given_mask, 0u);
    EXPECT_EQ(in.turn, 0);
    EXPECT_EQ(in.boost, 0);
}

TEST(ShipInputRead, MinimalMapReads) {
    ShipInput in;
    ASSERT_TRUE(read_ship_input(base_map(), in));
    EXPECT_EQ(in.present_mask, 0x13u);
    EXPECT_EQ(in.given_mask, 0x13u);
    EXPECT_EQ(in.turn, -65536);
    EXPECT_EQ(in.thrust, 32768);
    EXPECT_EQ(in.boost, 1);
    EXPECT_TRUE(in.extras.empty());
}

TEST(ShipInputRead, DecimalOneReadsAsIntegerButOneAndAHalfFails) {
    // A JSON reader gives 1.0 as INTEGER 1; 1.5 stays a decimal, which no field takes.
    NativeValue m = base_map();
    m.set("turn", NativeValue::integer(1));
    ShipInput in;
    ASSERT_TRUE(read_ship_input(m, in));
    EXPECT_EQ(in.turn, 1);
    m.set("turn", decimal(15, -1));
    EXPECT_FALSE(read_ship_input(m, in));
}

struct Refusal {
    const char* name;
    NativeValue value;
};

TEST(ShipInputRead, Refusals) {
    std::vector<Refusal> cases;
    cases.push_back({"not a map", NativeValue::integer(1)});
    cases.push_back({"empty map", NativeValue::map()});
    {
        NativeValue m = base_map();
        m.fields.erase(m.fields.begin() + 2);
        cases.push_back({"no boost", m});
    }
    {
        NativeValue m = base_map();
        m.fields.erase(m.fields.begin());
        cases.push_back({"no turn", m});
    }
    {
        NativeValue m = base_map();
        m.fields.erase(m.fields.begin() + 1);
        cases.push_back({"no thrust", m});
    }
    {
        NativeValue m = base_map();
        m.append_field("aim", NativeValue::array());
        cases.push_back({"aim as array", m});
    }
    {
        NativeValue m = base_map();
        m.append_field("aim", NativeValue::map());
        cases.push_back({"aim as map", m});
    }
    {
        NativeValue m = base_map();
        NativeValue v;
        v.kind = ValueKind::VECTOR;
        v.items.push_back(NativeValue::integer(1));
        v.items.push_back(NativeValue::integer(2));
        m.append_field("aim", std::move(v));
        cases.push_back({"aim as plain vector", m});
    }
    {
        NativeValue m = base_map();
        m.append_field("fire", NativeValue::integer(1));
        cases.push_back({"fire as integer", m});
    }
    {
        NativeValue m = base_map();
        m.append_field("upgrade", NativeValue());
        cases.push_back({"upgrade as nil", m});
    }
    {
        NativeValue m = base_map();
        m.append_field("boost", NativeValue::text("yes"));
        cases.push_back({"repeated key with a wrong kind", m});
    }
    for (const Refusal& c : cases) {
        ShipInput out;
        out.turn = 77;
        out.upgrade = "kept";
        out.present_mask = 5;
        EXPECT_FALSE(read_ship_input(c.value, out)) << c.name;
        EXPECT_EQ(out.turn, 77) << c.name;
        EXPECT_EQ(out.upgrade, "kept") << c.name;
        EXPECT_EQ(out.present_mask, 5u) << c.name;
    }
}

TEST(ShipInputRead, RepeatedTableKeyLaterWinsAndForeignKeysKeepBoth) {
    NativeValue m = base_map();
    m.append_field("turn", NativeValue::integer(9));
    m.append_field("zz", NativeValue::integer(1));
    m.append_field("zz", NativeValue::integer(2));
    ShipInput in;
    ASSERT_TRUE(read_ship_input(m, in));
    EXPECT_EQ(in.turn, 9);
    ASSERT_EQ(in.extras.size(), 2u);
    EXPECT_EQ(in.extras[0].second.num, 1);
    EXPECT_EQ(in.extras[1].second.num, 2);
}

TEST(ShipInputWrite, ForeignKeySurvivesInCanonicalPosition) {
    NativeValue m = base_map();
    NativeValue nested = NativeValue::map();
    nested.append_field("a", NativeValue::integer(3));
    m.append_field("clientTag", std::move(nested));
    ShipInput in;
    ASSERT_TRUE(read_ship_input(m, in));
    NativeValue out;
    ship_input_given_to_native(out, in);
    EXPECT_EQ(testv::keys(out), (std::vector<std::string>{"boost", "clientTag", "thrust", "turn"}));
    const NativeValue* tag = out.find("clientTag");
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->equals(m.fields[3].second));
}

TEST(ShipInputWrite, GivenMaskRepeatsTheSourceSorted) {
    NativeValue m = NativeValue::map();
    m.append_field("upgrade", NativeValue::text("ion"));
    m.append_field("turn", NativeValue::integer(5));
    m.append_field("aim", NativeValue::vector(Vec{65536, -1}));
    m.append_field("boost", NativeValue::boolean(false));
    m.append_field("thrust", NativeValue::integer(0));
    m.append_field("extra", NativeValue::boolean(true));
    ShipInput in;
    ASSERT_TRUE(read_ship_input(m, in));
    NativeValue out;
    ship_input_given_to_native(out, in);
    NativeValue expected = m;
    expected.sort_fields();
    EXPECT_TRUE(out.equals(expected));
    EXPECT_EQ(testv::keys(out), (std::vector<std::string>{"aim", "boost", "extra", "thrust", "turn", "upgrade"}));
}

TEST(ShipInputWrite, PresentMaskAddsDefaultsGivenMaskDoesNot) {
    ShipInput in;
    ASSERT_TRUE(read_ship_input(base_map(), in));
    // A lenient reader fills a default: present, not given.
    in.present_mask |= uint64_t{1} << 5;
    in.fire = 1;
    NativeValue present, given;
    ship_input_present_to_native(present, in);
    ship_input_given_to_native(given, in);
    EXPECT_EQ(testv::keys(present), (std::vector<std::string>{"boost", "fire", "thrust", "turn"}));
    EXPECT_EQ(testv::keys(given), (std::vector<std::string>{"boost", "thrust", "turn"}));
}

TEST(ShipInputWrite, MaskAloneSelectsAndIgnoresBitsPastTheTable) {
    ShipInput in;  // both masks 0: members are written anyway when the mask asks
    in.respawnPresentedFor = "slagworks:3";
    in.aim = Vec{7, 8};
    NativeValue out;
    ship_input_to_native(out, in, (uint64_t{1} << 17) | (uint64_t{1} << 7) | (uint64_t{1} << 40));
    EXPECT_EQ(testv::keys(out), (std::vector<std::string>{"aim", "respawnPresentedFor"}));
    EXPECT_EQ(out.find("aim")->kind, ValueKind::FIXED_VECTOR);
    EXPECT_EQ(out.find("aim")->y, 8);
    EXPECT_EQ(out.find("respawnPresentedFor")->str, "slagworks:3");

    ship_input_to_native(out, in, 0);
    EXPECT_TRUE(out.is(ValueKind::MAP));
    EXPECT_TRUE(out.fields.empty());
}

TEST(ShipInputWrite, FullRoundTrip) {
    ShipInput in;
    in.turn = -1;
    in.thrust = 65536;
    in.strafe = -65536;
    in.reverse = 3;
    in.aimDist = 1 << 20;
    in.boost = 1;
    in.fire = 1;
    in.sig = 0;
    in.interact = 1;
    in.reroll = 1;
    in.restart = 0;
    in.returnToHub = 1;
    in.loading = 1;
    in.aim = Vec{-5, 6};
    in.upgrade = "u";
    in.presentedFor = "p:1";
    in.respawnShownFor = "";
    in.respawnPresentedFor = "r";
    in.present_mask = in.given_mask = (uint64_t{1} << kShipInputFieldCount) - 1;
    NativeValue out;
    ship_input_present_to_native(out, in);
    ASSERT_EQ(out.fields.size(), 18u);
    for (size_t i = 1; i < out.fields.size(); ++i) EXPECT_LT(out.fields[i - 1].first, out.fields[i].first);
    ShipInput back;
    ASSERT_TRUE(read_ship_input(out, back));
    EXPECT_EQ(back.present_mask, in.present_mask);
    EXPECT_EQ(back.given_mask, in.given_mask);
    NativeValue again;
    ship_input_present_to_native(again, back);
    EXPECT_TRUE(again.equals(out));
    EXPECT_EQ(back.aimDist, 1 << 20);
    EXPECT_EQ(back.respawnShownFor, "");
    EXPECT_EQ(back.returnToHub, 1);
}

} // namespace
} // namespace hv
