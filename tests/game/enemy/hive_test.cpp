#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "game/support/enemy_world.h"
#include "game/support/support_enemies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using testv::kOne;

enemy::EnemyTuning hive_tuning(int64_t brood_seats = 4) {
    enemy::EnemyTuning t = enemy_test::tuning_for({EnemyKind::HIVE, EnemyKind::EMBER_WASP});
    enemy::HiveTuning& h = t.hive;
    h.ACQUIRE_RANGE = 50 * kOne;
    h.BROOD_SEATS = brood_seats;
    h.DRIFT_ACCEL = kOne / 4;
    h.RADIUS = 5 * kOne;
    h.VENT_INTERVAL_TICKS = 10;
    h.VENT_R = 3 * kOne;
    h.VENT_STEP = 262144;  // a quarter turn
    h.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord hive(Vec pos = {0, 0}) { return enemy_at(EnemyKind::HIVE, 1, pos); }
HiveState& state_of(EnemyRecord& e) { return *e.state.get_if<HiveState>(); }

EnemyRecord wasp_of(int64_t id, int64_t parent) {
    EnemyRecord w = enemy_at(EnemyKind::EMBER_WASP, id, {100 * kOne, 0});
    w.parent = parent;
    return w;
}

TEST(HiveStep, VentsEmberWaspsFromItsRimInTurnUpToTheBrood) {
    struct Case {
        const char* what;
        int64_t next_vent;
        int64_t vented;
        int64_t live;
        std::optional<Vec> wasp_at;  // relative to the hive
        int64_t next_after;
        int64_t vented_after;
    };
    const Case cases[] = {
        {"first step books a vent one interval on", -1, 0, 0, std::nullopt, 40, 0},
        {"not yet due", 35, 2, 0, std::nullopt, 35, 2},
        {"due: the rim point a quarter turn on", 30, 1, 0, Vec{0, 3 * kOne}, 40, 2},
        {"the vent that fills the brood stops the timer", 30, 3, 3, Vec{0, -3 * kOne}, -1, 0},
        {"a full brood waits", 30, 2, 4, std::nullopt, -1, 2},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(hive_tuning());
        EnemyRecord h = hive({10 * kOne, 0});
        state_of(h).nextVent = c.next_vent;
        state_of(h).vented = c.vented;
        w.enemies = {h};
        for (int64_t i = 0; i < c.live; ++i) w.enemies.push_back(wasp_of(10 + i, 1));
        w.enemies.push_back([] { EnemyRecord gone = wasp_of(20, 1); gone.gone = 5; return gone; }());
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(state_of(out).nextVent, c.next_after) << c.what;
        EXPECT_EQ(state_of(out).vented, c.vented_after) << c.what;
        if (!c.wasp_at) {
            EXPECT_TRUE(context.spawns.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(context.spawns.size(), 1u) << c.what;
        const enemy::SpawnRequest& s = context.spawns[0];
        EXPECT_EQ(s.kind, EnemyKind::EMBER_WASP);
        EXPECT_EQ(s.pos, vec_add(Vec{10 * kOne, 0}, *c.wasp_at)) << c.what;
        EXPECT_EQ(s.parent, 1);
        EXPECT_EQ(s.hpMilli, 1000);
        EXPECT_EQ(s.seats, 1);
        EXPECT_EQ(s.home, (Vec{10 * kOne, 0}));
        EXPECT_EQ(s.exact, true);
        EXPECT_FALSE(s.facing || s.fields || s.wp || s.emerge || s.fade || s.seatRule);
        EXPECT_EQ(state_of(out).ventTick, 30);
    }
}

TEST(HiveStep, TheBroodGrowsWithTheDirectorStep) {
    enemy::EnemyTuning t = hive_tuning(2);
    t.step_rows[static_cast<std::size_t>(EnemyKind::EMBER_WASP)] = LevelRow{0, 1, 3};
    t.hp_milli_rows[static_cast<std::size_t>(EnemyKind::EMBER_WASP)] = LevelRow{0, 1000, 1500};
    enemy_test::EnemyWorld w(t, 3, 2);
    EnemyRecord h = hive();
    state_of(h).nextVent = 30;
    w.enemies = {h};
    for (int64_t i = 0; i < 5; ++i) w.enemies.push_back(wasp_of(10 + i, 1));
    EnemyContext context;
    const EnemyRecord out = enemy_test::step_among(w, 0, context);
    ASSERT_EQ(context.spawns.size(), 1u);  // two seats: a brood of 2 x 3
    EXPECT_EQ(context.spawns[0].hpMilli, 1500);
    EXPECT_EQ(context.spawns[0].seats, 2);
    EXPECT_EQ(out.state.get_if<HiveState>()->nextVent, -1);
}

TEST(HiveStep, WithoutBroodSeatsItNeverVents) {
    enemy_test::EnemyWorld w(hive_tuning(0));
    EnemyContext context;
    EnemyRecord h = hive();
    state_of(h).nextVent = 30;
    EnemyRecord out = w.step(h, context);
    EXPECT_TRUE(context.spawns.empty());
    EXPECT_EQ(state_of(out).nextVent, 30);
    out = w.step(hive(), context);
    EXPECT_EQ(state_of(out).nextVent, -1);
}

TEST(HiveStep, DriftsHomeFacesTheNearestShipInRangeAndFollowsShipsWhenSeeking) {
    struct Case {
        const char* what;
        bool seeking;
        Vec ship;
        Vec home;  // the hive stands at the origin
        Vec home_after;
        Vec vel;
        int64_t target;
        Vec facing;
    };
    const int64_t q = kOne / 4;
    const Case cases[] = {
        {"inside the leash: no drift", false, {0, 200 * kOne}, {4 * kOne, 0}, {4 * kOne, 0}, {0, 0}, -1, {kOne, 0}},
        {"drifts home", false, {0, 200 * kOne}, {0, -20 * kOne}, {0, -20 * kOne}, {0, -q}, -1, {kOne, 0}},
        {"faces a ship in range", false, {30 * kOne, 40 * kOne}, {0, 0}, {0, 0}, {0, 0}, 9, {39322, 52429}},
        {"seeks a far ship", true, {0, 200 * kOne}, {0, 0}, {0, 200 * kOne}, {0, q}, -1, {kOne, 0}},
        {"hovers by a near ship", true, {30 * kOne, 40 * kOne}, {0, 90 * kOne}, {0, 0}, {0, 0}, 9, {39322, 52429}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(hive_tuning(0));
        w.seats = {enemy_test::lance_at(9, c.ship)};
        EnemyRecord h = hive();
        h.home = c.home;
        if (c.seeking) h.common.playerSeeking = true;
        EnemyContext context;
        const EnemyRecord out = w.step(h, context);
        EXPECT_EQ(out.home, c.home_after) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
        EXPECT_EQ(out.target, c.target) << c.what;
        EXPECT_EQ(out.facing, c.facing) << c.what;
    }
}

TEST(HiveStepDeathTest, AnotherKindsStateIsRefused) {
    enemy_test::EnemyWorld w(hive_tuning());
    EnemyRecord h = hive();
    h.state = fresh_state(EnemyKind::TORCH, 0);
    EnemyContext context;
    EXPECT_DEATH(w.step(h, context), "enemy state: hive is not hive");
}

} // namespace
} // namespace hv
