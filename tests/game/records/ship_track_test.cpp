#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "records/ship_track.h"

namespace hv {
namespace {

using testv::keys;

TEST(ShipTrack, DefaultWritesTwentyFieldsAndReadsBack) {
    const ShipTrack def;
    NativeValue w = write_ship_track(def);
    EXPECT_EQ(keys(w),
              (std::vector<std::string>{"active", "claim", "claimD", "gotTick", "held", "hitId", "kind", "laps",
                                        "lockUntil", "nextGate", "recoveredAt", "spinUntil", "until", "useKind",
                                        "useTick", "ward", "wardUntil", "winchTarget", "winchX", "winchY"}));
    ShipTrack back;
    back.nextGate = 9;
    ASSERT_TRUE(read_ship_track(w, back));
    EXPECT_EQ(back, def);
    EXPECT_EQ(back.nextGate, 1);
    EXPECT_EQ(back.wardUntil, -1);
    EXPECT_FALSE(back.hitKey.has_value());
}

TEST(ShipTrack, EveryMemberRoundTrips) {
    ShipTrack t;
    t.held = true;
    t.ward = true;
    t.kind = 8;
    t.wardUntil = 10;
    t.active = 3;
    t.until = 11;
    t.gotTick = 12;
    t.useTick = 13;
    t.useKind = 0;
    t.winchTarget = 14;
    t.winchX = -65536;
    t.winchY = 65536;
    t.spinUntil = 15;
    t.lockUntil = 16;
    t.hitId = 17;
    t.claim = 18;
    t.claimD = 19;
    t.nextGate = 0;
    t.laps = 2;
    t.recoveredAt = 20;
    t.wallHitTick = 21;
    t.surface = 0;
    t.finishTick = 22;
    t.hitKey = "";
    NativeValue w = write_ship_track(t);
    EXPECT_EQ(w.fields.size(), 24u);
    for (size_t i = 1; i < w.fields.size(); ++i) EXPECT_LT(w.fields[i - 1].first, w.fields[i].first);
    ShipTrack back;
    ASSERT_TRUE(read_ship_track(w, back));
    EXPECT_EQ(back, t);
}

TEST(ShipTrack, FinishTickOnlyWhenEngaged) {
    ShipTrack t;
    t.finishTick = 400;
    ShipTrack back;
    ASSERT_TRUE(read_ship_track(write_ship_track(t), back));
    EXPECT_EQ(back.finishTick, 400);
    t.finishTick.reset();
    EXPECT_EQ(write_ship_track(t).find("finishTick"), nullptr);
}

TEST(ShipTrack, ItemKindCodesBounded) {
    struct Case {
        const char* key;
        int64_t code;
        bool ok;
    };
    const Case cases[] = {{"kind", 8, true},    {"kind", 9, false},   {"kind", -1, false},
                          {"active", 0, true},  {"active", 9, false}, {"useKind", 8, true},
                          {"useKind", -1, false}, {"useKind", INT64_MIN, false}};
    for (const Case& c : cases) {
        NativeValue w = write_ship_track(ShipTrack{});
        w.set(c.key, NativeValue::integer(c.code));
        ShipTrack t;
        EXPECT_EQ(read_ship_track(w, t), c.ok) << c.key << " " << c.code;
    }
}

TEST(ShipTrack, Refusals) {
    struct Case {
        const char* name;
        NativeValue value;
    };
    std::vector<Case> cases;
    cases.push_back({"not a map", NativeValue::integer(0)});
    {
        NativeValue w = write_ship_track(ShipTrack{});
        w.set("hitKey", NativeValue::integer(1));
        cases.push_back({"hitKey as integer", w});
    }
    {
        NativeValue w = write_ship_track(ShipTrack{});
        w.append_field("extra", NativeValue::integer(1));
        cases.push_back({"foreign key", w});
    }
    {
        NativeValue w = write_ship_track(ShipTrack{});
        w.append_field("laps", NativeValue::integer(1));
        cases.push_back({"repeated key", w});
    }
    {
        NativeValue w = write_ship_track(ShipTrack{});
        w.set("held", NativeValue::integer(1));
        cases.push_back({"held as integer", w});
    }
    {
        NativeValue w = write_ship_track(ShipTrack{});
        w.set("surface", NativeValue::text("ice"));
        cases.push_back({"optional of another kind", w});
    }
    for (const char* key : {"held", "ward", "kind", "nextGate", "recoveredAt", "winchY"}) {
        NativeValue w = write_ship_track(ShipTrack{});
        for (auto it = w.fields.begin(); it != w.fields.end(); ++it) {
            if (it->first == key) {
                w.fields.erase(it);
                break;
            }
        }
        cases.push_back({key, w});
    }
    for (const Case& c : cases) {
        ShipTrack t;
        t.laps = 5;
        t.hitKey = "kept";
        EXPECT_FALSE(read_ship_track(c.value, t)) << c.name;
        EXPECT_EQ(t.laps, 5) << c.name;
        EXPECT_EQ(t.hitKey, "kept") << c.name;
    }
}

} // namespace
} // namespace hv
