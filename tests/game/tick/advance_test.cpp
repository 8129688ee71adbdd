#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "enemy/context.h"
#include "game/support/tick_harness.h"

namespace hv::tick::advance_test {
namespace {

struct TickRun {
    std::vector<std::string> digests;
    std::vector<std::vector<Event>> events;
    WorldState world;
    Random random;
};

// Ticks the world n times from tick 1, with or without a scratch.
TickRun run_ticks(const Prepared& prepared, WorldState world, int n, bool with_scratch, uint64_t seed = 99) {
    TickRun run;
    run.random = Random(seed);
    Scratch scratch;
    for (int t = 1; t <= n; ++t) {
        const TickInput input = inputs_for(world, t);
        TickResult result = advance(world, prepared, input, run.random, with_scratch ? &scratch : nullptr);
        run.digests.push_back(world_digest(world));
        run.events.push_back(std::move(result.events));
    }
    run.world = std::move(world);
    return run;
}

std::vector<int64_t> entity_ids(const WorldState& w) {
    std::vector<int64_t> ids;
    for (const SolidRecord& s : w.solids) ids.push_back(s.body.id);
    for (const EnemyRecord& e : w.enemies) ids.push_back(e.id);
    for (const BoltRecord& b : w.bolts) ids.push_back(b.body.id);
    for (const TelegraphRecord& t : w.telegraphs) ids.push_back(t.body.id);
    return ids;
}

TEST(TickAdvance, CollimatorCorridorTicksMoveShipsAndKeepIdsUnique) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world = corridor_world(2);
    add_enemies(world, 6);
    add_solids(world, 4);
    const std::vector<Vec> start{world.crew[0]->pos, world.crew[1]->pos};
    Random random = Random(5);
    Scratch scratch;
    int64_t last_next = world.nextEntityId;
    for (int t = 1; t <= 40; ++t) {
        const TickInput input = inputs_for(world, t);
        const TickResult result = advance(world, *prepared, input, random, &scratch);
        EXPECT_FALSE(result.leg_finished);
        EXPECT_EQ(result.handoff, nullptr);
        EXPECT_GE(world.nextEntityId, last_next) << "tick " << t;
        last_next = world.nextEntityId;
        ASSERT_EQ(world.crew.size(), 2u);
        ASSERT_EQ(world.seats, (std::vector<int64_t>{100, 101}));
        std::vector<int64_t> ids = entity_ids(world);
        const std::set<int64_t> unique(ids.begin(), ids.end());
        EXPECT_EQ(unique.size(), ids.size()) << "tick " << t;
        for (int64_t id : ids) EXPECT_LT(id, world.nextEntityId) << "tick " << t;
    }
    EXPECT_GT(world.crew[0]->pos.x, start[0].x);  // thrusting along +x
    EXPECT_GT(world.crew[1]->pos.x, start[1].x);
    EXPECT_EQ(world.encounter->id, "collimator");
    // The scratch's end-of-tick reset ran: nothing refers to the last tick.
    EXPECT_EQ(scratch.solid_cache.source, nullptr);
    ASSERT_NE(scratch.enemy_context, nullptr);
    EXPECT_TRUE(scratch.enemy_context->ships.empty());
}

TEST(TickAdvance, SameInputsGiveTheSameDigestsWithAndWithoutScratch) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world = corridor_world(3);
    add_enemies(world, 10);
    add_solids(world, 12);
    const TickRun first = run_ticks(*prepared, world, 30, true);
    const TickRun second = run_ticks(*prepared, world, 30, true);
    const TickRun bare = run_ticks(*prepared, world, 30, false);
    ASSERT_EQ(first.digests.size(), 30u);
    EXPECT_EQ(first.digests, second.digests);
    EXPECT_EQ(first.digests, bare.digests);
    EXPECT_EQ(first.random, second.random);
    EXPECT_EQ(first.random, bare.random);
    ASSERT_EQ(first.events.size(), bare.events.size());
    for (std::size_t t = 0; t < first.events.size(); ++t) {
        ASSERT_EQ(first.events[t].size(), bare.events[t].size()) << t;
        for (std::size_t i = 0; i < first.events[t].size(); ++i)
            EXPECT_EQ(value_digest(write_event(first.events[t][i])), value_digest(write_event(bare.events[t][i])));
    }
    // The ticks did something: the world is not where it began.
    EXPECT_NE(first.digests.front(), world_digest(world));
    EXPECT_NE(first.digests.front(), first.digests.back());
}

TEST(TickAdvance, SeparateWorldsTickInParallelAsTheyDoAlone) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world = corridor_world(2);
    add_enemies(world, 8);
    add_solids(world, 6);
    const TickRun alone = run_ticks(*prepared, world, 20, true, 3);
    TickRun left;
    TickRun right;
    std::thread a([&] { left = run_ticks(*prepared, world, 20, true, 3); });
    std::thread b([&] { right = run_ticks(*prepared, world, 20, false, 3); });
    a.join();
    b.join();
    EXPECT_EQ(left.digests, alone.digests);
    EXPECT_EQ(right.digests, alone.digests);
}

TEST(TickAdvance, WorldWithoutSeatsRunsAFullTickForOnePlayer) {
    auto module = std::make_shared<ScriptedModule>();
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    const TickResult result = advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_TRUE(result.events.empty());
    EXPECT_EQ(module->steps, 1);
    ASSERT_EQ(module->schedule_calls.size(), 1u);
    EXPECT_EQ(module->schedule_calls[0].crowd, 1);
    EXPECT_TRUE(world.crew.empty());
    EXPECT_TRUE(world.seats.empty());
}

TEST(TickAdvance, SeventeenSeatsCountAsSixteenPlayers) {
    auto module = std::make_shared<ScriptedModule>();
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(17, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    ASSERT_EQ(module->schedule_calls.size(), 1u);
    EXPECT_EQ(module->schedule_calls[0].crowd, 16);
    EXPECT_EQ(world.crew.size(), 17u);
    EXPECT_EQ(world.seats.size(), 17u);
}

TEST(TickAdvance, AddedSolidsStopAt256AndKeptOnesAreNeverDropped) {
    struct Case {
        std::size_t kept;
        std::size_t added;
        std::size_t want;
    };
    for (const Case c : {Case{250, 10, 256}, Case{300, 5, 300}, Case{0, 3, 3}}) {
        auto module = std::make_shared<ScriptedModule>();
        module->script = [c](const StepContext&, StepOutput& out) {
            for (std::size_t i = 0; i < c.kept; ++i) {
                SolidRecord s;
                s.body.id = 50000 + static_cast<int64_t>(i);
                s.body.pos = units(3000, 0);
                out.solids.push_back(s);
            }
            out.added_solids.resize(c.added);
        };
        const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        WorldState world = corridor_world(0, scripted_state());
        Random random(1);
        advance(world, *prepared, inputs_for(world, 1), random, nullptr);
        ASSERT_EQ(world.solids.size(), c.want) << c.kept;
        for (std::size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ(world.solids[i].body.id, 50000 + static_cast<int64_t>(i));
        const std::size_t appended = c.want - c.kept;
        for (std::size_t i = 0; i < appended; ++i)
            EXPECT_EQ(world.solids[c.kept + i].body.id, 1000 + static_cast<int64_t>(i));
        EXPECT_EQ(world.nextEntityId, 1000 + static_cast<int64_t>(appended));
    }
}

TEST(TickAdvance, RemovedSolidsGoBeforeTheAddedOnesJoin) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext& context, StepOutput& out) {
        out.removed_solid_ids = {context.world.solids[1].body.id, 424242};
        out.added_solids.resize(1);
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    add_solids(world, 3);  // ids 1000..1002
    Random random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    std::vector<int64_t> ids;
    for (const SolidRecord& s : world.solids) ids.push_back(s.body.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{1000, 1002, 1003}));
    EXPECT_EQ(world.nextEntityId, 1004);
}

TEST(TickAdvance, TelegraphRequestsStopAt1024) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) {
        out.telegraph_rows.resize(1030);
        for (TelegraphRequest& r : out.telegraph_rows) r.fillTicks = 50;
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    ASSERT_EQ(world.telegraphs.size(), 1024u);
    EXPECT_EQ(world.telegraphs.front().body.id, 1000);
    EXPECT_EQ(world.telegraphs.back().body.id, 2023);
    EXPECT_EQ(world.nextEntityId, 2024);
    EXPECT_EQ(world.telegraphs.front().fillFor, 50);
}

TEST(TickAdvance, ModuleShotsStopAtMaxProjectiles) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) {
        out.shots.resize(900);
        for (BoltRecord& b : out.shots) {
            b.body.pos = units(10, 10);
            b.body.vel = Vec{};
            b.dieTick = 500;
        }
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    const auto max = static_cast<std::size_t>(prepared->flight.MAX_PROJECTILES);
    ASSERT_GT(max, 0u);
    ASSERT_LT(max, 900u);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    ASSERT_EQ(world.bolts.size(), max);
    EXPECT_EQ(world.bolts.back().body.id, 1000 + static_cast<int64_t>(max) - 1);
    EXPECT_EQ(world.nextEntityId, 1000 + static_cast<int64_t>(max));
}

TEST(TickAdvance, BoltOfAnEnemyThatLeftPlayThisTickDisappears) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext& context, StepOutput& out) {
        EnemyRecord leaving = make_enemy(700, kBenchKind, units(60, 50), 100, 0, SpawnOptions{});
        leaving.gone = context.tick;
        const EnemyRecord staying = make_enemy(701, kBenchKind, units(50, 50), 100, 0, SpawnOptions{});
        out.enemies = {leaving, staying};
        for (std::optional<int64_t> owner : {std::optional<int64_t>{700}, std::optional<int64_t>{701},
                                              std::optional<int64_t>{}}) {
            BoltRecord b;
            b.body.id = 900 + owner.value_or(0);
            b.body.vel = Vec{};
            b.dieTick = 100;
            b.supportOwner = owner;
            out.bolts.push_back(b);
        }
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 3), random, nullptr);
    ASSERT_EQ(world.enemies.size(), 1u);
    EXPECT_EQ(world.enemies[0].id, 701);
    ASSERT_EQ(world.deaths.size(), 1u);
    EXPECT_EQ(world.deaths[0].id, 700);
    std::vector<int64_t> ids;
    for (const BoltRecord& b : world.bolts) ids.push_back(b.body.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{1601, 900}));
}

TEST(TickAdvance, NamedRunStartsARunRecordAndEndsTheTick) {
    auto module = std::make_shared<ScriptedModule>();
    module->run_name = "last-leg";
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(1, scripted_state());
    RunOptions options;
    options.flags = {"hard"};
    world.run = RunState{};
    world.run->id = "old";
    world.run->options = options;
    world.run->index = 2;
    WorldState expected = corridor_world(1, world.encounter);
    Random random = Random(1);
    const Random before = random;
    const TickResult result = advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_TRUE(result.events.empty());
    EXPECT_FALSE(result.leg_finished);
    EXPECT_FALSE(result.epoch_advanced);
    EXPECT_EQ(module->steps, 0);
    EXPECT_EQ(random, before);
    ASSERT_TRUE(world.run);
    EXPECT_EQ(world.run->id, "last-leg");
    EXPECT_EQ(world.run->index, -1);
    EXPECT_EQ(world.run->transitionTick, 0);
    EXPECT_EQ(world.run->hold, -1);
    EXPECT_FALSE(world.run->deadline);
    ASSERT_TRUE(world.run->options);
    EXPECT_EQ(world.run->options->flags, options.flags);
    // Nothing else changed.
    expected.run = world.run;
    EXPECT_EQ(world_digest(world), world_digest(expected));

    // A run already in transition is left alone and the tick runs.
    world.run->transitionTick = 0;
    advance(world, *prepared, inputs_for(world, 2), random, nullptr);
    EXPECT_EQ(module->steps, 1);
}

TEST(TickAdvance, LegEndHandsOffThePreTickWorldWithTheRunEventsOnly) {
    auto module = std::make_shared<ScriptedModule>();
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    const int64_t fade_out = prepared->flight.RUN_FADE_OUT_TICKS;
    ASSERT_GT(fade_out, 1);
    WorldState world = corridor_world(1, scripted_state());
    world.run = RunState{};
    world.run->id = "chain";
    world.run->index = 0;
    world.run->transitionTick = fade_out - 1;
    world.nextEntityId = 3;
    add_enemies(world, 1);
    const std::string before = world_digest(world);
    Random random = Random(1);
    const TickResult result = advance(world, *prepared, inputs_for(world, 9), random, nullptr);
    ASSERT_TRUE(result.leg_finished);
    ASSERT_NE(result.handoff, nullptr);
    EXPECT_EQ(world_digest(result.handoff->world), before);
    ASSERT_EQ(result.handoff->enemies.size(), 1u);
    EXPECT_EQ(result.handoff->enemies[0].id, 3);
    for (const Event& e : result.events) EXPECT_EQ(e.tick(), 9);
    ASSERT_TRUE(world.run);
    EXPECT_EQ(world.run->transitionTick, fade_out);
    EXPECT_FALSE(world.handoffDue);
    EXPECT_TRUE(world.events.empty());
}

TEST(TickAdvance, EpochFlagClonesTheStateWithTheNextEpoch) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) { out.reseat = true; };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(1, scripted_state());
    Random random = Random(1);
    TickResult result = advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_TRUE(result.epoch_advanced);
    EXPECT_EQ(world.encounter->epoch, 1);
    ASSERT_TRUE(world.crew[0]);
    EXPECT_EQ(world.crew[0]->pos, prepared->flight.poses[0].pos);  // back at the birth pose
    result = advance(world, *prepared, inputs_for(world, 2), random, nullptr);
    EXPECT_EQ(world.encounter->epoch, 2);
    module->script = nullptr;
    result = advance(world, *prepared, inputs_for(world, 3), random, nullptr);
    EXPECT_FALSE(result.epoch_advanced);
    EXPECT_EQ(world.encounter->epoch, 2);
}

TEST(TickAdvance, ClearsCountOnlyTheTickThatEntersTheClearPhase) {
    auto module = std::make_shared<ScriptedModule>();
    module->clear = 2;
    module->script = [](const StepContext&, StepOutput& out) { out.state->phase = 2; };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state(1));
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_EQ(world.clears, 1);
    advance(world, *prepared, inputs_for(world, 2), random, nullptr);
    EXPECT_EQ(world.clears, 1);  // stays in phase 2
    // A state of another id does not count.
    world.encounter = scripted_state(1);
    module->script = [](const StepContext&, StepOutput& out) {
        out.state = std::make_shared<testing::TestState>("other", 2);
    };
    advance(world, *prepared, inputs_for(world, 3), random, nullptr);
    EXPECT_EQ(world.clears, 1);
}

TEST(TickAdvance, WipeDropsBoltsTelegraphsAndRows) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) {
        out.wipe = true;
        out.shots.resize(3);
        out.telegraph_rows.resize(2);
        SpawnRow row;
        row.kind = EnemyKind::GLINT;
        out.spawn_rows.push_back(row);
        out.bolts.resize(2);
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_TRUE(world.bolts.empty());
    EXPECT_TRUE(world.telegraphs.empty());
    EXPECT_TRUE(world.enemies.empty());
    EXPECT_TRUE(world.emps.empty());
    EXPECT_EQ(world.nextEntityId, 1000);
}

TEST(TickAdvance, TheStepSeesTheCounterAfterEnemyFireAndItsNextIdIsTaken) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) {
        out.next_entity_id = 5000;
        SpawnRow row;
        row.kind = EnemyKind::GLINT;
        row.pos = units(40, 40);
        row.exact = true;
        out.spawn_rows = {row, row};
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    EXPECT_EQ(module->step_next_ids, (std::vector<int64_t>{1000}));
    ASSERT_EQ(world.enemies.size(), 2u);
    EXPECT_EQ(world.enemies[0].id, 5000);
    EXPECT_EQ(world.enemies[1].id, 5001);
    EXPECT_EQ(world.nextEntityId, 5002);
}

TEST(TickAdvance, TallyShowsOnFinishUnlessARewardWaitsAndIsOverOnTheLastClear) {
    struct Case {
        bool finished;
        bool reward;
        int64_t clear_phase;
        bool show;
        bool over;
    };
    for (const Case c : {Case{true, false, -1, true, false}, Case{true, true, -1, false, false},
                         Case{false, false, 1, false, true}, Case{true, false, 1, true, true}}) {
        auto module = std::make_shared<ScriptedModule>();
        module->clear = c.clear_phase;
        module->script = [c](const StepContext&, StepOutput& out) { out.finished = c.finished; };
        const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        WorldState world = corridor_world(1, scripted_state(1));
        if (c.reward) {
            world.run = RunState{};
            world.run->id = "chain";
            world.run->index = 5;  // past the last leg: the clear counts as final
            RunReward reward;
            reward.encounterId = "scripted";
            reward.offers = {std::vector<std::string>{"x"}};
            reward.picks = {std::nullopt};
            reward.rerolls = {0};
            world.run->reward = reward;
        }
        Random random(1);
        advance(world, *prepared, inputs_for(world, 1), random, nullptr);
        EXPECT_EQ(world.tally.show, c.show) << c.finished << c.reward << c.clear_phase;
        EXPECT_EQ(world.tally.over, c.over) << c.finished << c.reward << c.clear_phase;
    }
}

TEST(TickAdvance, OneCounterNumbersMintsThenShotsThenTelegraphsThenSolids) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput& out) {
        SpawnRow row;
        row.kind = kBenchKind;
        row.pos = units(40, 40);
        row.exact = true;
        out.spawn_rows = {row, row};
        out.shots.resize(2);
        for (BoltRecord& b : out.shots) b.dieTick = 100;
        out.telegraph_rows.resize(2);
        out.added_solids.resize(2);
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(0, scripted_state());
    Random random(1);
    advance(world, *prepared, inputs_for(world, 1), random, nullptr);
    ASSERT_EQ(world.enemies.size(), 2u);
    ASSERT_EQ(world.bolts.size(), 2u);
    ASSERT_EQ(world.telegraphs.size(), 2u);
    ASSERT_EQ(world.solids.size(), 2u);
    EXPECT_EQ(world.enemies[0].id, 1000);
    EXPECT_EQ(world.enemies[1].id, 1001);
    EXPECT_EQ(world.bolts[0].body.id, 1002);
    EXPECT_EQ(world.bolts[1].body.id, 1003);
    EXPECT_EQ(world.telegraphs[0].body.id, 1004);
    EXPECT_EQ(world.telegraphs[1].body.id, 1005);
    EXPECT_EQ(world.solids[0].body.id, 1006);
    EXPECT_EQ(world.solids[1].body.id, 1007);
    EXPECT_EQ(world.nextEntityId, 1008);
}

TEST(TickAdvance, AThrowingStepLeavesTheWorldAndResetsTheScratch) {
    auto module = std::make_shared<ScriptedModule>();
    module->script = [](const StepContext&, StepOutput&) { throw std::runtime_error("step failed"); };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(2, scripted_state());
    add_solids(world, 3);
    const std::string before = world_digest(world);
    Random random = Random(1);
    Scratch scratch;
    EXPECT_THROW(advance(world, *prepared, inputs_for(world, 1), random, &scratch), std::runtime_error);
    EXPECT_EQ(world_digest(world), before);
    EXPECT_EQ(scratch.solid_cache.source, nullptr);
    ASSERT_NE(scratch.enemy_context, nullptr);
    EXPECT_TRUE(scratch.enemy_context->ships.empty());
    EXPECT_EQ(scratch.footprint, scratch_footprint(scratch));
}

TEST(TickAdvanceDeathTest, ArenaWithoutEnemyViewIsFatal) {
    class Boundless : public ScriptedModule {
    public:
        std::shared_ptr<const ArenaBounds> bounds(const EncounterState&) const override { return nullptr; }
    };
    const std::unique_ptr<Prepared> prepared = scripted_prepared(std::make_shared<Boundless>());
    WorldState world = corridor_world(0, scripted_state());
    Random random = Random(1);
    EXPECT_DEATH(advance(world, *prepared, inputs_for(world, 1), random, nullptr),
                 "HV FATAL enemy context: the arena bounds kind has no enemy BoundsView");
}

} // namespace
} // namespace hv::tick::advance_test
