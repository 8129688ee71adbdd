#include <gtest/gtest.h>

#include "game/support/test_values.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using namespace testv;

EnemyRecord sample_enemy() {
    EnemyRecord e;
    e.kind = EnemyKind::LEECH;
    e.state = fresh_state(EnemyKind::LEECH, 0);
    e.state.get_if<LeechState>()->marks = {1, 2};
    e.state.get_if<LeechState>()->impactTick = 50;
    e.common.supportOwner = 77;
    set_local_hit(e.common, 3, 12);
    e.id = 9;
    e.hp = 120;
    e.wp = 1;
    e.phase = 2;
    e.phaseTick = 30;
    e.target = -1;
    e.volleyFired = 4;
    e.despawnCause = 4;
    e.hitTick = 25;
    e.frozenFor = 0;
    e.taunter = -1;
    e.tauntFor = 0;
    e.pos = Vec{65536, -65536};
    e.vel = Vec{3, 4};
    e.facing = Vec{0, 65536};
    e.home = Vec{-7, 7};
    e.guardBreakTick = 6;
    e.hpScale = 1500;
    e.tidalFor = 2;
    e.gone = 31;
    e.pinnedPos = Vec{1, 1};
    e.navPath = std::vector<Vec>{{1, 2}, {3, 4}};
    e.frail = true;
    e.seatRule = 2;
    e.contributions = std::vector<std::pair<std::string, int64_t>>{{"b", 2}, {"a", 1}};
    return e;
}

void expect_same(const EnemyRecord& a, const EnemyRecord& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_TRUE(enemy_state_equals(a.state, b.state));
    EXPECT_EQ(a.common, b.common);
    EXPECT_TRUE(enemy_to_native(a).equals(enemy_to_native(b)));
}

TEST(EnemyRecord, RoundTripWithSortedKeys) {
    const EnemyRecord e = sample_enemy();
    const NativeValue m = enemy_to_native(e);
    EXPECT_EQ(keys(m), (std::vector<std::string>{
                           "contributions", "despawnCause", "facing", "frail", "frozenFor", "gone", "guardBreakTick",
                           "hitTick", "home", "hp", "hpScale", "id", "k", "kind", "navPath", "phase", "phaseTick",
                           "pinnedPos", "pos", "seatRule", "target", "tauntFor", "taunter", "tidalFor", "vel",
                           "volleyFired", "wp"}));
    EXPECT_TRUE(m.find("contributions")->equals(M({{"a", I(1)}, {"b", I(2)}})));
    EXPECT_TRUE(m.find("kind")->equals(S("leech")));
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(m, back));
    EXPECT_EQ(back.id, 9);
    EXPECT_EQ(back.despawnCause, 4);
    EXPECT_EQ(back.navPath, e.navPath);
    EXPECT_EQ(back.contributions, (std::vector<std::pair<std::string, int64_t>>{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(back.frail);
    EXPECT_EQ(back.seatRule, 2);
    expect_same(back, e);
    EXPECT_TRUE(enemy_to_native(back).equals(m));
}

TEST(EnemyRecord, EveryOptionalKeyInOrder) {
    EnemyRecord e = sample_enemy();
    for (auto m : {&EnemyRecord::guard, &EnemyRecord::guardMax, &EnemyRecord::guardR, &EnemyRecord::guardBreakTick,
                   &EnemyRecord::emergeFor, &EnemyRecord::contactFor, &EnemyRecord::hpScale, &EnemyRecord::killer,
                   &EnemyRecord::seats, &EnemyRecord::spawner, &EnemyRecord::parent, &EnemyRecord::warpTick,
                   &EnemyRecord::warpWell, &EnemyRecord::pinnedFor, &EnemyRecord::navAt, &EnemyRecord::tidalFor,
                   &EnemyRecord::r, &EnemyRecord::gone}) {
        e.*m = 5;
    }
    const NativeValue m = enemy_to_native(e);
    EXPECT_EQ(keys(m), (std::vector<std::string>{
                           "contactFor", "contributions", "despawnCause", "emergeFor", "facing", "frail", "frozenFor",
                           "gone", "guard", "guardBreakTick", "guardMax", "guardR", "hitTick", "home", "hp", "hpScale",
                           "id", "k", "killer", "kind", "navAt", "navPath", "parent", "phase", "phaseTick",
                           "pinnedFor", "pinnedPos", "pos", "r", "seatRule", "seats", "spawner", "target", "tauntFor",
                           "taunter", "tidalFor", "vel", "volleyFired", "warpTick", "warpWell", "wp"}));
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(m, back));
    expect_same(back, e);
}

TEST(EnemyRecord, Refusals) {
    EnemyRecord plain = sample_enemy();
    plain.frail = false;
    plain.seatRule = 0;
    plain.navPath.reset();
    const NativeValue good = enemy_to_native(plain);
    EnemyRecord probe;
    ASSERT_TRUE(read_enemy_record(good, probe));
    EXPECT_FALSE(probe.frail);
    EXPECT_EQ(probe.seatRule, 0);

    const std::vector<std::pair<const char*, NativeValue>> bad = {
        {"foreign", with(good, "zzz", I(0))},
        {"repeated", [&] { NativeValue m = good; m.append_field("hp", I(1)); return m; }()},
        {"frail false", with(good, "frail", B(false))},
        {"frail integer", with(good, "frail", I(1))},
        {"seatRule 0", with(good, "seatRule", I(0))},
        {"seatRule 3", with(good, "seatRule", I(3))},
        {"despawnCause 5", with(good, "despawnCause", I(5))},
        {"despawnCause -1", with(good, "despawnCause", I(-1))},
        {"navPath empty", with(good, "navPath", A({}))},
        {"navPath integer item", with(good, "navPath", A({V(1, 1), I(2)}))},
        {"navPath VECTOR item", with(good, "navPath", A({[] { NativeValue v; v.kind = ValueKind::VECTOR; v.items = {I(1), I(2)}; return v; }()}))},
        {"hp decimal", with(good, "hp", D50())},
        {"optional wrong kind", with(good, "killer", S("x"))},
        {"pinnedPos integer", with(good, "pinnedPos", I(1))},
        {"kind case", with(good, "kind", S("Leech"))},
        {"kind blank", with(good, "kind", S("leech "))},
        {"kind empty", with(good, "kind", S(""))},
        {"kind integer", with(good, "kind", I(26))},
        {"wrong kind for k", with(good, "kind", S("torch"))},
        {"k not map", with(good, "k", A({}))},
        {"k foreign", with(good, "k", with(*good.find("k"), "zz", I(1)))},
        {"contributions item", with(good, "contributions", M({{"a", S("1")}}))},
        {"contributions array", with(good, "contributions", A({}))},
        {"missing id", without(good, "id")},
        {"missing home", without(good, "home")},
        {"missing k", without(good, "k")},
        {"missing kind", without(good, "kind")},
        {"not a map", A({})},
    };
    EnemyRecord out = sample_enemy();
    const NativeValue before = enemy_to_native(out);
    for (const auto& [what, value] : bad) {
        EXPECT_FALSE(read_enemy_record(value, out)) << what;
        EXPECT_TRUE(enemy_to_native(out).equals(before)) << what;
    }
    EXPECT_TRUE(read_enemy_record(with(good, "despawnCause", I(4)), out));
}

TEST(EnemyRecord, ARepairDroneWaypointIsOneOfItsFiveRoutes) {
    EnemyRecord drone;
    drone.kind = EnemyKind::REPAIR_DRONE;
    drone.state = fresh_state(EnemyKind::REPAIR_DRONE, 0);
    const NativeValue good = enemy_to_native(drone);
    for (int64_t wp : {-1, 5, 99}) {
        EnemyRecord out;
        EXPECT_FALSE(read_enemy_record(with(good, "wp", I(wp)), out)) << wp;
    }
    for (int64_t wp : {0, 3, 4}) {
        EnemyRecord out;
        ASSERT_TRUE(read_enemy_record(with(good, "wp", I(wp)), out)) << wp;
        EXPECT_EQ(out.wp, wp);
    }
}

TEST(EnemyRecord, KindNamesParse) {
    EnemyRecord e;
    e.kind = EnemyKind::WARDEN;
    e.state = fresh_state(EnemyKind::WARDEN, 0);
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(enemy_to_native(e), back));
    EXPECT_EQ(static_cast<int>(back.kind), 43);
}

TEST(EnemyRecord, ContributionsKeepRepeatsAndEmptiness) {
    EnemyRecord e = sample_enemy();
    e.contributions = std::vector<std::pair<std::string, int64_t>>{};
    NativeValue m = enemy_to_native(e);
    EXPECT_TRUE(m.find("contributions")->equals(M({})));
    EnemyRecord back;
    ASSERT_TRUE(read_enemy_record(m, back));
    ASSERT_TRUE(back.contributions.has_value());
    EXPECT_TRUE(back.contributions->empty());

    *m.find("contributions") = M({{"x", I(1)}, {"x", I(2)}});
    ASSERT_TRUE(read_enemy_record(m, back));
    EXPECT_EQ(back.contributions, (std::vector<std::pair<std::string, int64_t>>{{"x", 1}, {"x", 2}}));

    e.contributions.reset();
    EXPECT_EQ(enemy_to_native(e).find("contributions"), nullptr);
}

TEST(EnemyRecord, EmptyNavPathWritesWhatTheReaderRefuses) {
    EnemyRecord e = sample_enemy();
    e.navPath = std::vector<Vec>{};
    const NativeValue m = enemy_to_native(e);
    EXPECT_TRUE(m.find("navPath")->equals(A({})));
    EnemyRecord back;
    EXPECT_FALSE(read_enemy_record(m, back));
}

TEST(EnemyRecord, UnknownKindWritesEmptyName) {
    EnemyRecord e = sample_enemy();
    e.kind = EnemyKind::UNSET;
    const NativeValue m = enemy_to_native(e);
    EXPECT_TRUE(m.find("kind")->equals(S("")));
    EnemyRecord back;
    EXPECT_FALSE(read_enemy_record(m, back));
}

TEST(EnemyRecord, CopyAndMove) {
    EnemyRecord e = sample_enemy();
    EnemyRecord copy(e);
    copy.state.get_if<LeechState>()->marks.push_back(3);
    EXPECT_EQ(e.state.get_if<LeechState>()->marks.size(), 2u);
    EnemyRecord moved(std::move(e));
    EXPECT_EQ(e.state.kind(), EnemyKind::LEECH);  // NOLINT: the moved-from state keeps its kind
    EXPECT_TRUE(e.state.get_if<LeechState>()->marks.empty());
    EXPECT_EQ(moved.state.get_if<LeechState>()->marks, (std::vector<int64_t>{1, 2}));
}

TEST(EnemyRecord, CarryClearsRAndShapes) {
    EnemyRecord e = sample_enemy();
    e.r = 5;
    const EnemyRecord c = carry_enemy(e);
    EXPECT_FALSE(c.r.has_value());
    EXPECT_FALSE(c.shapes);
    EXPECT_EQ(c.gone, e.gone);
    EXPECT_TRUE(enemy_state_equals(c.state, e.state));
}

TEST(EnemyRecordDeathTest, UnsetStateCannotBeWritten) {
    EnemyRecord e;
    e.kind = EnemyKind::GRIT;
    EXPECT_DEATH(enemy_to_native(e), "HV FATAL enemy state: capture of an unset record");
}

} // namespace
} // namespace hv
