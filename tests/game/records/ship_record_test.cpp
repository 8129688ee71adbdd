#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "game/support/threads.h"
#include "records/ship_record.h"

namespace hv {
namespace {

using testr::run_of;

using testv::without;

constexpr int64_t kOne = 65536;

const char* const kRequiredKeys[] = {
    "anchorBody",     "anchorExpired",  "anchorHeldTicks", "anchorLen",        "anchorOffX",   "anchorOffY",
    "anchorShot",     "anchorShotDirX", "anchorShotDirY",  "anchorShotLeft",   "anchorShotX",  "anchorShotY",
    "anchorX",        "anchorY",        "anchored",        "attune",           "attuneFor",    "boosting",
    "carryAction",    "downBy",         "downed",          "facing",           "fireDebt",     "firePressTick",
    "helpedBy",       "hp",             "hullId",          "id",               "interactHeldPrev", "k",
    "lastDamageTick", "lastFireTick",   "lastSigTick",     "maneuvering",      "markedFor",    "pos",
    "respawnIn",      "reviveProgress", "run",             "seat",             "shield",       "shotsFired",
    "sigChargeTicks", "sigFor",         "sigHeldPrev",     "sigPressTick",     "supersonicHold", "supersonicSince",
    "thrusting",      "vel",
};

ShipRecord new_ship() {
    ShipRecord s;
    s.seat = 1;
    s.id = 12;
    s.hp = 300;
    s.shield = 150;
    s.hullId = "bastion";
    s.pos = Vec{10 << 16, -(3 << 16)};
    s.facing = Vec{65536, 0};
    s.k.aegisHp = 0;
    s.k.breakTick = -1;
    return s;
}

// Every member set to a value other than its default, every optional present.
ShipRecord full_ship() {
    ShipRecord s = new_ship();
    int64_t n = 1000;
    for (int64_t* m : {&s.supersonicSince, &s.supersonicHold, &s.lastDamageTick, &s.lastFireTick, &s.shotsFired,
                       &s.fireDebt, &s.firePressTick, &s.respawnIn, &s.reviveProgress, &s.lastSigTick,
                       &s.sigPressTick, &s.sigFor, &s.helpedBy, &s.anchorShotX, &s.anchorShotY,
                       &s.anchorShotDirX, &s.anchorShotDirY, &s.anchorShotLeft, &s.anchorHeldTicks, &s.anchorBody,
                       &s.anchorOffX, &s.anchorOffY, &s.anchorX, &s.anchorY, &s.anchorLen, &s.attune,
                       &s.attuneFor, &s.markedFor}) {
        *m = n++;
    }
    s.carryAction = -3;
    s.thrusting = s.maneuvering = s.boosting = s.downed = true;
    s.sigHeldPrev = s.interactHeldPrev = s.anchored = s.anchorExpired = s.anchorShot = true;
    s.downBy = "hazard:core";
    s.vel = Vec{-1, 2};
    s.sigChargeTicks = {5, -1, 0};
    s.run = run_of({"ion", "ion", "aegis"}, true);
    s.k = ShipExtras{};
    s.k.chargeStartTick = 100;
    s.k.firedCharged = false;
    for (std::optional<int64_t>* m : {&s.sustainFromTick, &s.respawnTick, &s.revivedTick, &s.respawnPendingAt,
                                      &s.respawnShownAt, &s.warpTick, &s.warpWell, &s.inboundMilli,
                                      &s.attuneTick, &s.markedTick}) {
        *m = n++;
    }
    s.r = 0;
    s.gone = -1;  // presence alone decides, whatever the value
    s.sustainTo = Vec{7, 8};
    ShipTrack t;
    t.laps = 2;
    t.hitKey = "wall";
    s.track = t;
    Shape hull;
    hull.verts = {{0, kOne}, {-kOne, -kOne}, {kOne, -kOne}};
    hull.normals = {{-58617, 29308}, {0, -kOne}, {58617, 29308}};
    hull.boundR = 92682;
    s.shapes = make_shape_list({hull});
    return s;
}

void expect_same(const ShipRecord& a, const ShipRecord& b) {
    // The writer covers every member; compare the shared run by content as well.
    EXPECT_TRUE(write_ship(a).equals(write_ship(b)));
    ASSERT_TRUE(a.run && b.run);
    EXPECT_EQ(*a.run->upgrades, *b.run->upgrades);
    EXPECT_EQ(a.run->anchor, b.run->anchor);
    EXPECT_EQ(a.k, b.k);
    EXPECT_EQ(a.track, b.track);
    EXPECT_EQ(a.sigChargeTicks, b.sigChargeTicks);
    EXPECT_EQ(a.sustainTo, b.sustainTo);
    EXPECT_EQ(a.gone, b.gone);
    EXPECT_EQ(a.hullId, b.hullId);
    EXPECT_EQ(a.shapes == nullptr, b.shapes == nullptr);
    if (a.shapes && b.shapes) {
        EXPECT_EQ(*a.shapes, *b.shapes);
    }
    EXPECT_EQ(a.anchorLen, b.anchorLen);
}

TEST(ShipRecord, NewShipDefaults) {
    ShipRecord s;
    EXPECT_EQ(s.supersonicSince, -1);
    EXPECT_EQ(s.lastFireTick, -1);
    EXPECT_EQ(s.respawnIn, -1);
    EXPECT_EQ(s.carryAction, -2);
    EXPECT_EQ(s.anchorBody, -1);
    EXPECT_EQ(s.helpedBy, -1);
    ASSERT_NE(s.run, nullptr);
    ASSERT_NE(s.run->upgrades, nullptr);
    EXPECT_TRUE(s.run->upgrades->empty());
    EXPECT_FALSE(s.run->anchor);
}

TEST(ShipRecord, NewShipWritesExactlyTheFiftyRequiredFields) {
    NativeValue w = write_ship(new_ship());
    std::vector<std::string> expected(std::begin(kRequiredKeys), std::end(kRequiredKeys));
    EXPECT_EQ(testv::keys(w), expected);
    EXPECT_EQ(w.find("downBy")->str, "");
    EXPECT_TRUE(w.find("sigChargeTicks")->is(ValueKind::ARRAY));
}

TEST(ShipRecord, FullShipWritesInCanonicalOrder) {
    NativeValue w = write_ship(full_ship());
    EXPECT_EQ(w.fields.size(), 65u);
    for (size_t i = 1; i < w.fields.size(); ++i) EXPECT_LT(w.fields[i - 1].first, w.fields[i].first);
    const std::vector<std::string> keys = testv::keys(w);
    auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at("anchorY") + 1, at("anchored"));
    EXPECT_EQ(at("interactHeldPrev") + 1, at("k"));
    EXPECT_EQ(at("k") + 1, at("lastDamageTick"));
    EXPECT_EQ(at("r") + 1, at("respawnIn"));
}

TEST(ShipRecord, RoundTrips) {
    for (const ShipRecord& s : {new_ship(), full_ship()}) {
        ShipRecord back;
        ASSERT_TRUE(read_ship(write_ship(s), back));
        expect_same(back, s);
    }
}

TEST(ShipRecord, EmptyHullStateStillWritesK) {
    ShipRecord s = new_ship();
    s.k = ShipExtras{};
    NativeValue w = write_ship(s);
    const NativeValue* k = w.find("k");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->is(ValueKind::MAP));
    EXPECT_TRUE(k->fields.empty());
    ShipRecord back;
    back.k.rampSinceTick = 4;
    ASSERT_TRUE(read_ship(w, back));
    EXPECT_EQ(back.k.present_count(), 0u);
}

TEST(ShipRecord, MissingRequiredKeyRefuses) {
    const NativeValue w = write_ship(new_ship());
    for (const char* key : kRequiredKeys) {
        ShipRecord out;
        EXPECT_FALSE(read_ship(without(w, key), out)) << key;
    }
}

TEST(ShipRecord, Refusals) {
    const NativeValue w = write_ship(full_ship());
    NativeValue dec;
    dec.kind = ValueKind::FLOAT;
    dec.num = 3;
    NativeValue plain_vec;
    plain_vec.kind = ValueKind::VECTOR;
    plain_vec.items = {NativeValue::integer(1), NativeValue::integer(2)};
    NativeValue text_charge = NativeValue::array();
    text_charge.items.push_back(NativeValue::text("1"));
    NativeValue run_extra = write_ship_run(*full_ship().run);
    run_extra.append_field("zz", NativeValue::integer(0));
    NativeValue run_bad_item = write_ship_run(*full_ship().run);
    run_bad_item.find("upgrades")->items.push_back(NativeValue::integer(3));
    NativeValue run_int_anchor = write_ship_run(*full_ship().run);
    run_int_anchor.set("anchor", NativeValue::integer(1));
    NativeValue bad_k = NativeValue::map();
    bad_k.append_field("drift", NativeValue::boolean(true));
    NativeValue bad_track = write_ship_track(ShipTrack{});
    bad_track.set("kind", NativeValue::integer(9));
    NativeValue bad_shapes = NativeValue::array();
    bad_shapes.items.push_back(NativeValue::integer(1));

    struct Case {
        const char* key;
        NativeValue value;
    };
    const std::vector<Case> cases = {
        {"hp", dec},
        {"pos", plain_vec},
        {"downed", NativeValue::integer(1)},
        {"hullId", NativeValue()},
        {"warpTick", NativeValue::text("5")},
        {"sustainTo", NativeValue::integer(1)},
        {"sigChargeTicks", text_charge},
        {"sigChargeTicks", NativeValue::map()},
        {"run", run_extra},
        {"run", run_bad_item},
        {"run", run_int_anchor},
        {"run", NativeValue()},
        {"k", bad_k},
        {"k", NativeValue::array()},
        {"track", bad_track},
        {"track", NativeValue::integer(0)},
        {"shapes", NativeValue::map()},
        {"shapes", bad_shapes},
    };
    for (const Case& c : cases) {
        NativeValue m = w;
        m.set(c.key, c.value);
        ShipRecord out = new_ship();
        const NativeValue before = write_ship(out);
        EXPECT_FALSE(read_ship(m, out)) << c.key;
        EXPECT_TRUE(write_ship(out).equals(before)) << c.key;
    }
}

TEST(ShipRecord, ForeignOrRepeatedKeyRefusesAndLeavesOutUnchanged) {
    NativeValue foreign = write_ship(full_ship());
    foreign.append_field("hullKind", NativeValue::text("lance"));
    NativeValue repeated = write_ship(full_ship());
    repeated.append_field("hp", NativeValue::integer(1));
    NativeValue not_map = NativeValue::array();
    for (const NativeValue* m : {&foreign, &repeated, &not_map}) {
        ShipRecord out = new_ship();
        EXPECT_FALSE(read_ship(*m, out));
        EXPECT_EQ(out.hp, 300);
        EXPECT_EQ(out.hullId, "bastion");
        EXPECT_FALSE(out.track.has_value());
        EXPECT_TRUE(out.run->upgrades->empty());
    }
}

TEST(ShipRecord, NullShapesAbsentEmptyListKept) {
    ShipRecord s = full_ship();
    s.shapes = nullptr;
    EXPECT_EQ(write_ship(s).find("shapes"), nullptr);
    s.shapes = make_shape_list({});
    ShipRecord back;
    ASSERT_TRUE(read_ship(write_ship(s), back));
    ASSERT_NE(back.shapes, nullptr);
    EXPECT_TRUE(back.shapes->empty());
}

TEST(ShipRecord, EmptyChargeListAccepted) {
    ShipRecord s = full_ship();
    s.sigChargeTicks.clear();
    ShipRecord back;
    ASSERT_TRUE(read_ship(write_ship(s), back));
    EXPECT_TRUE(back.sigChargeTicks.empty());
}

TEST(ShipRecord, CopiesShareTheRunMovesEmptyTheSource) {
    ShipRecord a = full_ship();
    ShipRecord b = a;
    EXPECT_EQ(a.shapes, b.shapes);
    EXPECT_EQ(a.run, b.run);
    EXPECT_EQ(a.run->upgrades, b.run->upgrades);
    b.sigChargeTicks.push_back(99);  // owned: the copy is its own
    EXPECT_EQ(a.sigChargeTicks.size(), 3u);

    ShipRecord c;
    ShipRecord::move_assign(c, std::move(b));
    EXPECT_EQ(c.run, a.run);
    EXPECT_EQ(c.hullId, "bastion");
    EXPECT_EQ(c.hp, 300);
    EXPECT_EQ(c.shapes, a.shapes);
    EXPECT_EQ(b.run, nullptr);
    EXPECT_EQ(b.shapes, nullptr);
    EXPECT_TRUE(b.hullId.empty());
    EXPECT_TRUE(b.downBy.empty());
    EXPECT_TRUE(b.sigChargeTicks.empty());
}

TEST(ShipRun, CodecAndFreshList) {
    auto run = run_of({"a", "b"}, false);
    NativeValue w = write_ship_run(*run);
    EXPECT_EQ(testv::keys(w), (std::vector<std::string>{"anchor", "upgrades"}));
    ShipRun back;
    ASSERT_TRUE(read_ship_run(w, back));
    EXPECT_EQ(*back.upgrades, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(back.upgrades, run->upgrades);
    EXPECT_FALSE(back.anchor);

    NativeValue missing = NativeValue::map();
    missing.append_field("anchor", NativeValue::boolean(true));
    missing.append_field("extra", NativeValue::array());
    ShipRun kept;
    kept.anchor = true;
    EXPECT_FALSE(read_ship_run(missing, kept));
    EXPECT_TRUE(kept.anchor);
}

} // namespace
} // namespace hv

namespace hv {
namespace {

TEST(ShipRecordDeathTest, WritingWithoutARunIsABrokenInvariant) {
    ShipRecord moved_from;
    ShipRecord target;
    ShipRecord::move_assign(target, std::move(moved_from));
    EXPECT_DEATH(write_ship(moved_from), "HV FATAL ship record without a run");
    ShipRun run;
    run.upgrades = nullptr;
    EXPECT_DEATH(write_ship_run(run), "HV FATAL ship run without an upgrade list");
}

TEST(ShipRecord, FreshRecordsOnManyThreadsShareOneEmptyRun) {
    struct Seen {
        const ShipRun* run = nullptr;
        const std::vector<std::string>* upgrades = nullptr;
    };
    const std::vector<Seen> seen = testt::on_threads(8, [] {
        const ShipRecord s;
        return Seen{s.run.get(), s.run->upgrades.get()};
    });
    ASSERT_NE(seen[0].run, nullptr);
    ASSERT_NE(seen[0].upgrades, nullptr);
    EXPECT_TRUE(seen[0].upgrades->empty());
    for (const Seen& s : seen) {
        EXPECT_EQ(s.run, seen[0].run);
        EXPECT_EQ(s.upgrades, seen[0].upgrades);
    }
}

} // namespace
} // namespace hv
