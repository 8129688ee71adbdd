#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "combat/tally_step.h"
#include "content/enemy_tuning.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"
#include "records/ship_record.h"

namespace hv::tally {
namespace {

using Seats = std::vector<std::optional<ShipRecord>>;

constexpr int64_t kTick = 500;

struct TallyStepTest : ::testing::Test {
    TallyUnits units;
    enemy::EnemyTuning tuning;
    TallyInput input;
    TallyState board = TallyState::make();
    Seats before = Seats(16);
    Seats after = Seats(16);
    std::vector<EnemyRecord> enemies;
    std::vector<bool> no_revive;
    std::vector<SeatActivity> activity;

    TallyStepTest() {
        units.charge_per_kill = 20000;
        units.drain_per_tick = 20;
        units.sustain_per_tick = 0;
        units.hold_ticks = 120;
        units.mult_max = 4;
        units.modifier_milli = 1500;
        units.board_hold_ticks = 90;
        input.scoring = true;
        tuning.points[static_cast<size_t>(EnemyKind::GLINT)] = 100;
    }

    void kill(EnemyKind kind, int64_t killer, int64_t gone = kTick, int64_t cause = ENEMY_DESPAWN_KILLED) {
        EnemyRecord e;
        e.kind = kind;
        e.id = static_cast<int64_t>(enemies.size()) + 1;
        e.gone = gone;
        e.despawnCause = cause;
        e.killer = killer;
        e.state = fresh_state(kind, 0);
        enemies.push_back(e);
    }

    TallyState run(int64_t tick = kTick) {
        return step(board, before, after, enemies, no_revive, activity, units, input, tuning, true, tick);
    }
};

TEST_F(TallyStepTest, KillScoresPointsTimesMultiplierAndModifier) {
    board.ships[2].touchTick = kTick;
    kill(EnemyKind::GLINT, 2);
    TallyState out = run();
    EXPECT_EQ(out.ships[2].score, 150);
    EXPECT_EQ(out.ships[2].kills, 1);
    EXPECT_EQ(out.ships[2].touchTick, kTick);
    EXPECT_EQ(out.ships[2].charge, 20000);

    for (int64_t points : {0, -7}) {
        tuning.points[static_cast<size_t>(EnemyKind::GLINT)] = points;
        out = run();
        EXPECT_EQ(out.ships[2].score, 0) << points;
        EXPECT_EQ(out.ships[2].kills, 1) << points;
    }
}

TEST_F(TallyStepTest, LevelUpKeepsTheExcessButAtLeastTheFloor) {
    struct Case {
        int64_t charge_per_kill, sustain, charge, mult;
    } cases[] = {{20000, 0, 15000, 2}, {35000, 0, 25000, 2}, {20000, 300, 15300, 2}};
    for (const Case& c : cases) {
        units.charge_per_kill = c.charge_per_kill;
        units.sustain_per_tick = c.sustain;
        board.ships[0].charge = 50000;
        enemies.clear();
        kill(EnemyKind::GLINT, 0);
        TallyState out = run();
        EXPECT_EQ(out.ships[0].mult, c.mult);
        EXPECT_EQ(out.ships[0].charge, c.charge);
        EXPECT_EQ(out.ships[0].multTick, kTick);
    }
}

TEST_F(TallyStepTest, TopMultiplierPinsTheMeterAndMarksCappedKills) {
    board.ships[0].mult = 3;
    board.ships[0].charge = 59000;
    kill(EnemyKind::GLINT, 0);
    TallyState out = run();
    EXPECT_EQ(out.ships[0].mult, 4);
    EXPECT_EQ(out.ships[0].charge, 60000);
    EXPECT_EQ(out.ships[0].capTick, -1);
    EXPECT_EQ(out.ships[0].score, 450);  // scored at the multiplier before the kill

    board = out;
    out = run(kTick + 1);  // no kill this tick: enemies are gone at kTick
    EXPECT_EQ(out.ships[0].kills, 1);
    board = out;
    enemies.clear();
    kill(EnemyKind::GLINT, 0, kTick + 2);
    out = run(kTick + 2);
    EXPECT_EQ(out.ships[0].capTick, kTick + 2);
    EXPECT_EQ(out.ships[0].charge, 60000);
    EXPECT_EQ(out.ships[0].score, 450 + 600);
}

TEST_F(TallyStepTest, IdleRowsDrainAndDropAMultiplier) {
    board.ships[0].mult = 3;
    board.ships[0].charge = 10;
    board.ships[0].touchTick = kTick - 121;
    board.ships[1].mult = 1;
    board.ships[1].charge = 10;
    board.ships[2].mult = 2;
    board.ships[2].charge = 500;
    board.ships[2].touchTick = kTick - 120;  // still held
    TallyState out = run();
    EXPECT_EQ(out.ships[0].mult, 2);
    EXPECT_EQ(out.ships[0].charge, 59999);
    EXPECT_EQ(out.ships[1].mult, 1);
    EXPECT_EQ(out.ships[1].charge, 0);
    EXPECT_EQ(out.ships[2].charge, 500);
    EXPECT_EQ(out.ships[3].charge, 0);

    input.scoring = false;
    out = run();
    EXPECT_EQ(out.ships[2].mult, 1);
    EXPECT_EQ(out.ships[2].charge, 0);
}

TEST_F(TallyStepTest, ShipLossDeathAndRevive) {
    ShipRecord ship;
    ship.shield = 30;
    ship.hp = 100;
    before[1] = ship;
    ship.shield = 0;
    ship.hp = 90;
    ship.downed = true;
    after[1] = ship;
    board.ships[1].mult = 3;
    board.ships[1].charge = 40000;
    board.ships[1].touchTick = kTick;
    TallyState out = run();
    EXPECT_EQ(out.ships[1].taken, 40);
    EXPECT_EQ(out.ships[1].deaths, 1);
    EXPECT_EQ(out.ships[1].mult, 1);
    EXPECT_EQ(out.ships[1].charge, 0);
    EXPECT_EQ(out.ships[1].touchTick, -1);

    // Revived by seat 4: a gain of hit points is not negative damage.
    std::swap(before[1], after[1]);
    after[1]->helpedBy = 4;
    out = run();
    EXPECT_EQ(out.ships[1].taken, 0);
    EXPECT_EQ(out.ships[4].revives, 1);
    no_revive.assign(2, false);
    no_revive[1] = true;
    out = run();
    EXPECT_EQ(out.ships[4].revives, 0);
    no_revive.clear();
    after[1]->helpedBy = 16;  // not a row
    out = run();
    for (const SeatTally& row : out.ships) EXPECT_EQ(row.revives, 0);
}

TEST_F(TallyStepTest, OnlyKillsOfThisTickScore) {
    kill(EnemyKind::GLINT, 0, kTick, ENEMY_DESPAWN_WITHDRAWN);
    kill(EnemyKind::GLINT, 0, kTick - 1);
    kill(EnemyKind::GLINT, 16);
    kill(EnemyKind::GLINT, -1);
    TallyState out = run();
    for (const SeatTally& row : out.ships) {
        EXPECT_EQ(row.kills, 0);
        EXPECT_EQ(row.score, 0);
    }
}

TEST_F(TallyStepTest, KillMarksAndGrants) {
    tuning.elite[static_cast<size_t>(EnemyKind::KILNMAW)] = true;
    kill(EnemyKind::KILNMAW, 0);
    kill(EnemyKind::TORCH, 0);
    enemies.back().phase = 53;  // diving
    kill(EnemyKind::TORCH, 0);  // idle
    kill(EnemyKind::CULVERIN, 0);
    set_state_mark(enemies.back(), 7);
    kill(EnemyKind::LEECH, 0);
    set_state_mark(enemies.back(), 3);  // marked but not diving or latched
    kill(EnemyKind::SAPPER, 0);
    enemies.back().phase = 52;
    enemies.back().state.get_if<SapperState>()->bite = 9;
    input.grants = {{0, 4, 3}, {0, 5, 1}, {0, 2, 0}, {0, 2, -4}, {16, 0, 1}, {-1, 0, 1}, {0, 0, 2}};
    TallyState out = run();
    EXPECT_EQ(out.ships[0].marks, (std::vector<int64_t>{3, 3, 0, 0, 3}));
    EXPECT_EQ(out.ships[0].kills, 6);

    out = step(board, before, after, enemies, no_revive, activity, units, input, tuning, false, kTick);
    EXPECT_EQ(out.ships[0].marks, (std::vector<int64_t>{2, 0, 0, 0, 3}));
}

TEST_F(TallyStepTest, ActivityAddsAndTouches) {
    activity.resize(2);
    activity[0] = {25, 4, 3, false};
    activity[1] = {0, 0, 0, true};
    input.touched = {0, 5, 99};
    TallyState out = run();
    EXPECT_EQ(out.ships[0].dealt, 25);
    EXPECT_EQ(out.ships[0].shots, 4);
    EXPECT_EQ(out.ships[0].hits, 3);
    EXPECT_EQ(out.ships[0].touchTick, kTick);
    EXPECT_EQ(out.ships[1].touchTick, kTick);
    EXPECT_EQ(out.ships[5].touchTick, kTick);
    EXPECT_EQ(out.ships[2].touchTick, -1);
}

TEST_F(TallyStepTest, SettledBoardWaitsForTheHold) {
    input.settle = true;
    input.show = true;
    TallyState out = run(1000);
    EXPECT_FALSE(out.show);
    EXPECT_EQ(out.settleFrom, 1000);
    board = out;
    out = run(1089);
    EXPECT_FALSE(out.show);
    board = out;
    out = run(1090);
    EXPECT_TRUE(out.show);
    EXPECT_FALSE(out.over);
    EXPECT_EQ(out.settleFrom, 1000);

    // The request stops: the hold is forgotten.
    board = out;
    input.settle = false;
    out = run(1091);
    EXPECT_TRUE(out.show);
    EXPECT_FALSE(out.settleFrom);

    // Already shown before the request: at once.
    board = TallyState::make();
    board.show = true;
    input.settle = true;
    input.show = false;
    input.over = true;
    out = run(2000);
    EXPECT_TRUE(out.over);
    EXPECT_FALSE(out.show);
    EXPECT_EQ(out.settleFrom, 2000 - 90);
}

TEST_F(TallyStepTest, ResetStartsOverWithoutHold) {
    board.ships.resize(3);
    board.ships[0].kills = 5;
    board.legs.push_back(LegTally{"old", {}, {}});
    input.reset = true;
    input.settle = true;
    input.show = true;
    input.over = true;
    kill(EnemyKind::GLINT, 0);
    TallyState out = run();
    ASSERT_EQ(out.ships.size(), 16u);
    EXPECT_EQ(out.ships[0].kills, 0);
    EXPECT_TRUE(out.legs.empty());
    EXPECT_TRUE(out.show);
    EXPECT_TRUE(out.over);
    EXPECT_FALSE(out.settleFrom);
}

TEST_F(TallyStepTest, ShortMarkListsAndHugeValuesStayDefined) {
    board.ships[0].marks = {1};
    board.ships[0].mult = INT64_MAX - 1;
    units.mult_max = INT64_MAX;
    units.modifier_milli = INT64_MAX;
    tuning.elite[static_cast<size_t>(EnemyKind::GLINT)] = true;
    kill(EnemyKind::GLINT, 0);
    input.grants = {{0, 3, 1}};
    TallyState out = run();
    EXPECT_EQ(out.ships[0].marks, (std::vector<int64_t>{2}));
    EXPECT_EQ(out.ships[0].score, INT64_MAX);
}

TEST_F(TallyStepTest, SameInputsGiveTheSameBoard) {
    board.ships[3].charge = 40000;
    board.ships[3].touchTick = kTick - 3;
    activity.assign(16, SeatActivity{3, 1, 1, false});
    kill(EnemyKind::GLINT, 3);
    kill(EnemyKind::GLINT, 3);
    const NativeValue a = TallyState::write(run());
    const NativeValue b = TallyState::write(run());
    EXPECT_TRUE(a.equals(b));
    TallyState out = run();
    EXPECT_EQ(out.ships[3].mult, 2);
    EXPECT_EQ(out.ships[3].charge, 35000);
    EXPECT_EQ(out.ships[3].score, 150 + 300);
}

} // namespace
} // namespace hv::tally
