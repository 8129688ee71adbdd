#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/support/holdout_sample.h"
#include "holdout/prepared.h"
#include "holdout/round_step.h"
#include "holdout/slagworks_state.h"
#include "holdout/yard_ops.h"

namespace hv::holdout {
namespace {

struct RoundFixture {
    HoldoutPrepared prepared;
    std::vector<std::optional<ShipRecord>> ships;
    std::vector<EnemyRecord> enemies;
    std::vector<TelegraphRecord> telegraphs;
    Random random{7};

    RoundFixture() {
        std::string error;
        EXPECT_TRUE(read_prepared(holdout_sample::root("slagworks"), prepared, error)) << error;
        ships = {tick::advance_test::ship(0, Vec{}), tick::advance_test::ship(1, Vec{})};
    }

    // A two-seat yard in the given phase with three full objectives.
    std::shared_ptr<SlagworksState> yard(int64_t phase) const {
        auto s = std::make_shared<SlagworksState>();
        s->id = "slagworks";
        s->phase = phase;
        s->round = 1;
        s->squadSize = 2;
        const int64_t hp = prepared.boss_hp_scaled(prepared.objective_hp, 2);
        const int64_t shield = prepared.boss_hp_scaled(prepared.objective_shield, 2);
        for (int64_t i = 0; i < 3; ++i) s->objs.push_back(objective_make(10 + i, Vec{i, 0}, hp, shield));
        s->hot = 7;
        s->site = -1;
        s->siegeOwner = s->siegeTicket = s->siegeReadyTick = s->lostTick = -1;
        s->sentTick = s->remnantTick = s->clearTick = -1;
        s->ocKind.assign(16, 0);
        return s;
    }

    HoldoutFrame step(std::shared_ptr<const YardState> state, int64_t tick) {
        HoldoutTickInput in;
        in.state = std::move(state);
        in.ships = &ships;
        in.enemies = &enemies;
        in.telegraphs = &telegraphs;
        in.respawned = respawned;
        in.restart = restart;
        in.sent.assign(prepared.nodes.size(), 0);
        in.tick = tick;
        in.hold_ready = hold_ready;
        in.hold_break = hold_break;
        in.random = &random;
        in.prepared = &prepared;
        return step_round(in);
    }

    std::vector<bool> respawned;
    std::vector<bool> restart;
    bool hold_ready = false;
    bool hold_break = false;
};

TEST(HoldoutRoundStep, ABossRewardIsConsumedFirstInAnyPhase) {
    RoundFixture f;
    for (int64_t phase = 0; phase < 4; ++phase) {
        auto s = f.yard(phase);
        s->bossReward = true;
        s->phaseTick = 9;
        const HoldoutFrame frame = f.step(s, 100);
        EXPECT_EQ(frame.reward, 1);
        EXPECT_EQ(frame.state->bossReward, false);
        EXPECT_EQ(frame.state->phaseTick, 0);
        EXPECT_EQ(frame.state->phase, phase);
        EXPECT_EQ(s->bossReward, true);  // the input is never changed
    }
}

TEST(HoldoutRoundStep, ReadyWaitsForTheStageUnlessHeld) {
    RoundFixture f;
    std::shared_ptr<const YardState> s = f.yard(3);
    for (int64_t t = 1; t <= holdout_sample::kStageTicks; ++t) s = f.step(s, t).state;
    EXPECT_EQ(s->phase, 0);
    EXPECT_EQ(s->spawnPauseUntil, -1);

    f.hold_ready = true;
    s = f.yard(3);
    for (int64_t t = 1; t <= 3 * holdout_sample::kStageTicks; ++t) s = f.step(s, t).state;
    EXPECT_EQ(s->phase, 3);
    EXPECT_EQ(s->phaseTick, 0);
}

TEST(HoldoutRoundStep, TheLastReserveLosesOnlyWhenEveryShipIsDown) {
    RoundFixture f;
    auto s = f.yard(0);
    s->lastReserve = true;
    s->respawnsLeft = 1;
    f.respawned = {true, true};
    HoldoutFrame frame = f.step(s, 10);
    EXPECT_EQ(frame.state->respawnsLeft, 0);
    EXPECT_EQ(frame.state->phase, 0);  // the ships still fly
    f.ships[0]->downed = true;
    f.ships[1]->downed = true;
    f.respawned = {false, false};
    frame = f.step(frame.state, 11);
    EXPECT_EQ(frame.state->phase, 2);
    EXPECT_EQ(frame.state->siegeOwner, -1);
}

TEST(HoldoutRoundStep, BreakEndsRearmAndRefill) {
    // Sample: SHIELD_REARM_EVERY 2, MILESTONE_EVERY 3, "dead-grid" set.
    const struct {
        int64_t round;
        bool milestone;
        uint8_t refill;
        bool shields_full;
        bool hp_full;
    } cases[] = {
        {1, false, 0, false, false},
        {2, false, 1, false, false},  // dead-grid: refill signalled, shields not rearmed
        {3, true, 1, true, true},     // a milestone refills objectives
    };
    for (const auto& c : cases) {
        RoundFixture f;
        auto s = f.yard(1);
        s->round = c.round;
        s->milestone = c.milestone;
        s->phaseTick = 100;
        for (ObjectiveRecord& o : s->objs) {
            o.hp = o.hpMax / 2;
            o.shield = 0;
        }
        const HoldoutFrame frame = f.step(s, 200);
        const YardState& n = *frame.state;
        EXPECT_EQ(n.phase, 0) << c.round;
        EXPECT_EQ(n.round, c.round + 1);
        EXPECT_EQ(frame.refill, c.refill) << c.round;
        EXPECT_EQ(n.objs[0].shield == n.objs[0].shieldMax, c.shields_full) << c.round;
        EXPECT_EQ(n.objs[0].hp == n.objs[0].hpMax, c.hp_full) << c.round;
        EXPECT_EQ(n.milestone, (c.round + 1) % 3 == 0);
        EXPECT_TRUE(n.plan.empty());
    }
}

TEST(HoldoutRoundStep, AHeldBreakNeverEnds) {
    RoundFixture f;
    f.hold_break = true;
    auto s = f.yard(1);
    s->phaseTick = 1000;
    EXPECT_EQ(f.step(s, 5).state->phase, 1);
}

TEST(HoldoutRoundStep, ARestartOpensAFreshRunAndKeepsTheArena) {
    RoundFixture f;
    auto s = f.yard(2);
    s->epoch = 3;
    s->round = 7;
    s->lastReserve = true;
    s->ocKind[1] = 2;
    s->vessels.push_back(VesselRecord{});
    for (ObjectiveRecord& o : s->objs) o.hp = 0;
    f.restart = {false, true};
    const HoldoutFrame frame = f.step(s, 40);
    EXPECT_EQ(frame.restarted, 1);
    EXPECT_EQ(frame.reset, 1);
    EXPECT_TRUE(frame.enemies.empty());
    const YardState& n = *frame.state;
    EXPECT_EQ(n.epoch, 4);
    EXPECT_EQ(n.phase, 3);
    EXPECT_EQ(n.round, 1);
    EXPECT_EQ(n.respawnsLeft, 2);
    EXPECT_EQ(n.squadSize, 2);
    EXPECT_TRUE(n.lastReserve);
    EXPECT_EQ(n.ocKind[1], 2);
    EXPECT_EQ(n.vessels.size(), 1u);
    EXPECT_EQ(n.objs[1].id, 11);
    EXPECT_EQ(n.objs[1].hp, n.objs[1].hpMax);
    EXPECT_EQ(n.victoryReady, std::vector<int64_t>());
    // A restart asked by an empty seat is ignored.
    f.ships[1].reset();
    EXPECT_EQ(f.step(s, 40).restarted, 0);
}

TEST(HoldoutRoundStep, ASiegeElitesRowGoesOutOnlyOnItsFirstTick) {
    RoundFixture f;
    auto s = f.yard(0);
    s->round = 4;
    s->plan = {0, 0};
    s->siegeQueue = {EnemyKind::BELLOWS};
    s->escorts = {{}};
    s->site = 1;
    HoldoutFrame frame = f.step(s, 60);
    ASSERT_TRUE(frame.spawns.has_value());
    ASSERT_EQ(frame.spawns->size(), 1u);
    const SpawnRow& row = frame.spawns->front();
    EXPECT_EQ(row.kind, EnemyKind::BELLOWS);
    EXPECT_EQ(row.pos, f.prepared.finale_at);  // bellows is the finale kind
    EXPECT_EQ(row.exact, true);
    ASSERT_TRUE(row.fields.has_value());
    EXPECT_EQ(row.fields->siegeTicket, 60);
    EXPECT_EQ(row.fields->finaleCycle, 0);
    EXPECT_EQ(row.fields->mark, frame.state->objs[static_cast<size_t>(frame.state->site)].id);
    EXPECT_EQ(frame.state->siegeOwner, -2);
    EXPECT_EQ(frame.state->siegeTicket, 60);

    frame = f.step(frame.state, 61);
    ASSERT_TRUE(frame.spawns.has_value());
    EXPECT_TRUE(frame.spawns->empty());
    EXPECT_EQ(frame.state->clearTick, -1);  // the called elite keeps the round going
}

TEST(HoldoutRoundStep, TailEnemiesVanishOnAMilestoneAndTheRoundEnds) {
    RoundFixture f;
    auto s = f.yard(0);
    s->round = 3;
    s->milestone = true;
    s->plan = {0, 0};
    EnemyRecord tail;
    tail.id = 70;
    tail.kind = f.prepared.nodes[0].kind;
    tail.spawner = 0;
    tail.hp = 5;
    f.enemies = {tail};
    HoldoutFrame frame = f.step(s, 10);
    ASSERT_EQ(frame.enemies.size(), 1u);
    EXPECT_EQ(frame.enemies[0].gone, 10);
    EXPECT_EQ(frame.enemies[0].despawnCause, 3);
    EXPECT_EQ(frame.state->clearTick, 10);
    f.enemies = frame.enemies;
    std::shared_ptr<const YardState> state = frame.state;
    for (int64_t t = 11; t < 10 + holdout_sample::kClearTicks; ++t) state = f.step(state, t).state;
    EXPECT_EQ(state->phase, 0);
    frame = f.step(state, 10 + holdout_sample::kClearTicks);
    EXPECT_EQ(frame.state->phase, 1);
    EXPECT_EQ(frame.state->completed, 3);
    EXPECT_EQ(frame.reward, 1);  // a milestone round's reward
}

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(HoldoutRoundStep, ExtremeStoredClocksWrapInsteadOfOverflowing) {
    const struct {
        int64_t phase;
        void (*change)(SlagworksState&);
    } cases[] = {
        {0, [](SlagworksState& s) { s.phaseTick = kMax; }},
        {3, [](SlagworksState& s) { s.phaseTick = kMax; }},
        {0, [](SlagworksState& s) { s.spawnPauseUntil = kMax; s.spawnPausedTicks = kMax; }},
        {0, [](SlagworksState& s) { s.round = kMin; s.plan.clear(); }},
        {0, [](SlagworksState& s) { s.sentTick = kMin; s.plan = {0, 0}; }},
        {0, [](SlagworksState& s) { s.clearTick = kMin; s.plan = {0, 0}; }},
        {0, [](SlagworksState& s) { s.round = kMin; s.siegeQueue = {EnemyKind::BELLOWS}; s.plan = {0, 0}; }},
        {1, [](SlagworksState& s) { s.round = kMax; s.phaseTick = kMax; }},
        {2, [](SlagworksState& s) { s.epoch = kMax; }},
    };
    for (const auto& c : cases) {
        RoundFixture f;
        f.restart = {true, false};
        auto s = f.yard(c.phase);
        c.change(*s);
        const HoldoutFrame frame = f.step(s, kMax);
        EXPECT_NE(frame.state, nullptr);
    }
}

TEST(HoldoutRoundStepDeathTest, SentColumnsMustMatchTheRoster) {
    RoundFixture f;
    HoldoutTickInput in;
    auto s = f.yard(0);
    in.state = s;
    in.ships = &f.ships;
    in.enemies = &f.enemies;
    in.telegraphs = &f.telegraphs;
    in.sent = {1};
    in.random = &f.random;
    in.prepared = &f.prepared;
    EXPECT_DEATH((void)step_round(in), "holdout sent columns do not match the roster rows");
}

} // namespace
} // namespace hv::holdout
