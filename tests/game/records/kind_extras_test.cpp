#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "records/kind_extras.h"

namespace hv {
namespace {

using testv::map_of;

TEST(ShipExtras, EmptyMapReadsAsNothingSet) {
    ShipExtras e;
    e.aegisHp = 5;
    ASSERT_TRUE(read_ship_extras(NativeValue::map(), e));
    EXPECT_EQ(e.present_count(), 0u);
    EXPECT_EQ(e, ShipExtras{});
    NativeValue w = write_ship_extras(e);
    EXPECT_TRUE(w.is(ValueKind::MAP));
    EXPECT_TRUE(w.fields.empty());
}

TEST(ShipExtras, FullRoundTripInKeyOrder) {
    ShipExtras e;
    e.aegisHp = 0;
    e.breakTick = -1;
    e.chargeStartTick = 100;
    e.firedCharged = false;
    e.rampSinceTick = -1;
    EXPECT_EQ(e.present_count(), 5u);
    NativeValue w = write_ship_extras(e);
    ASSERT_EQ(w.fields.size(), 5u);
    const char* order[] = {"aegisHp", "breakTick", "chargeStartTick", "firedCharged", "rampSinceTick"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(w.fields[i].first, order[i]);
    ShipExtras back;
    ASSERT_TRUE(read_ship_extras(w, back));
    EXPECT_EQ(back, e);
}

TEST(ShipExtras, SetFalseFlagIsWritten) {
    ShipExtras e;
    e.firedCharged = false;
    NativeValue w = write_ship_extras(e);
    ASSERT_EQ(w.fields.size(), 1u);
    EXPECT_EQ(w.fields[0].first, "firedCharged");
    EXPECT_TRUE(w.fields[0].second.equals(NativeValue::boolean(false)));
}

TEST(ShipExtras, ReadReplacesTheWholeRecord) {
    ShipExtras e;
    e.rampSinceTick = 7;
    ASSERT_TRUE(read_ship_extras(map_of({{"breakTick", NativeValue::integer(3)}}), e));
    EXPECT_FALSE(e.rampSinceTick.has_value());
    EXPECT_EQ(e.breakTick, 3);
}

TEST(ShipExtras, Refusals) {
    NativeValue dec;
    dec.kind = ValueKind::FLOAT;
    dec.num = 1;
    struct Case {
        const char* name;
        NativeValue value;
    };
    const std::vector<Case> cases = {
        {"not a map", NativeValue::array()},
        {"foreign key", map_of({{"aegisHP", NativeValue::integer(1)}})},
        {"key of another family", map_of({{"drift", NativeValue::boolean(true)}})},
        {"repeated key", map_of({{"breakTick", NativeValue::integer(1)}, {"breakTick", NativeValue::integer(1)}})},
        {"flag as integer", map_of({{"firedCharged", NativeValue::integer(1)}})},
        {"integer as flag", map_of({{"aegisHp", NativeValue::boolean(true)}})},
        {"decimal", map_of({{"chargeStartTick", dec}})},
    };
    for (const Case& c : cases) {
        ShipExtras e;
        e.aegisHp = 42;
        EXPECT_FALSE(read_ship_extras(c.value, e)) << c.name;
        EXPECT_EQ(e.aegisHp, 42) << c.name;
        EXPECT_EQ(e.present_count(), 1u) << c.name;
    }
}

TEST(CellExtras, ReadWriteAndRefusals) {
    CellExtras e;
    e.spit = 4;
    ASSERT_TRUE(read_cell_extras(NativeValue::map(), e));
    EXPECT_EQ(e.present_count(), 0u);  // an empty map sets nothing (the cell codec refuses that)

    e.spit = 3;
    e.stamp = -1;
    const NativeValue m = write_cell_extras(e);
    ASSERT_EQ(m.fields.size(), 2u);
    EXPECT_EQ(m.fields[0].first, "spit");
    EXPECT_EQ(m.fields[1].first, "stamp");
    CellExtras back;
    ASSERT_TRUE(read_cell_extras(m, back));
    EXPECT_EQ(back, e);

    EXPECT_FALSE(read_cell_extras(map_of({{"spit", NativeValue::boolean(true)}}), back));
    EXPECT_FALSE(read_cell_extras(map_of({{"spits", NativeValue::integer(1)}}), back));
    EXPECT_FALSE(read_cell_extras(map_of({{"stamp", NativeValue::integer(1)}, {"stamp", NativeValue::integer(2)}}), back));
    EXPECT_FALSE(read_cell_extras(NativeValue::integer(1), back));
    EXPECT_EQ(back, e);
}

} // namespace
} // namespace hv
