#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/support/tick_harness.h"
#include "tick/advance_stages.h"

namespace hv::tick::advance_test {
namespace {

struct StagedRun {
    std::vector<std::string> digests;
    std::vector<std::string> events;  // one digest of each tick's events
    Random random;
};

std::string events_digest(const std::vector<Event>& events) {
    NativeValue all = NativeValue::array();
    for (const Event& e : events) all.items.push_back(write_event(e));
    return value_digest(all);
}

// Ticks the world n times from tick 1, through advance or stage by stage as
// a caller of the stages would run them.
StagedRun run_ticks(const Prepared& prepared, WorldState world, int n, bool with_scratch, bool by_stage) {
    StagedRun run;
    run.random = Random(99);
    Scratch scratch;
    Scratch* kept = with_scratch ? &scratch : nullptr;
    for (int tick = 1; tick <= n; ++tick) {
        const TickInput input = inputs_for(world, tick);
        TickResult result;
        if (by_stage) {
            TickContext t(world, prepared, input, run.random, kept);
            if (open_tick(t))
                for (const TickStage& stage : full_tick_stages()) stage.run(t);
            result = std::move(t.result);
            if (kept) scratch_reset(*kept);
        } else {
            result = advance(world, prepared, input, run.random, kept);
        }
        run.digests.push_back(world_digest(world));
        run.events.push_back(events_digest(result.events));
    }
    return run;
}

TEST(TickStages, RunOneByOneTheyGiveWhatAdvanceGives) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world = corridor_world(3);
    add_enemies(world, 10);
    add_solids(world, 12);
    for (const bool with_scratch : {true, false}) {
        const StagedRun whole = run_ticks(*prepared, world, 30, with_scratch, false);
        const StagedRun staged = run_ticks(*prepared, world, 30, with_scratch, true);
        ASSERT_EQ(whole.digests.size(), 30u);
        EXPECT_EQ(staged.digests, whole.digests) << "scratch " << with_scratch;
        EXPECT_EQ(staged.events, whole.events) << "scratch " << with_scratch;
        EXPECT_EQ(staged.random, whole.random) << "scratch " << with_scratch;
        EXPECT_NE(whole.digests.front(), whole.digests.back());
    }
}

TEST(TickStages, EveryFullTickStageHasItsOwnName) {
    const std::span<const TickStage> stages = full_tick_stages();
    ASSERT_EQ(stages.size(), 14u);
    std::set<std::string> names;
    for (const TickStage& stage : stages) {
        ASSERT_NE(stage.run, nullptr);
        names.insert(stage.name);
    }
    EXPECT_EQ(names.size(), stages.size());
    EXPECT_EQ(std::string(stages.front().name), "environment");
    EXPECT_EQ(std::string(stages.back().name), "commit");
}

// Only the commit stage touches the world; every earlier one works beside it.
TEST(TickStages, TheWorldChangesOnlyAtTheCommit) {
    const std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world = corridor_world(2);
    add_enemies(world, 6);
    add_solids(world, 4);
    const std::string before = world_digest(world);
    Random random(3);
    Scratch scratch;
    const TickInput input = inputs_for(world, 1);
    TickContext t(world, *prepared, input, random, &scratch);
    ASSERT_TRUE(open_tick(t));
    for (const TickStage& stage : full_tick_stages()) {
        EXPECT_EQ(world_digest(world), before) << "before " << stage.name;
        stage.run(t);
    }
    EXPECT_NE(world_digest(world), before);
    EXPECT_EQ(world.nextEntityId, t.counter);
    scratch_reset(scratch);
}

TEST(TickStages, ANamedRunEndsTheTickAtTheOpeningStage) {
    auto module = std::make_shared<ScriptedModule>();
    module->run_name = "chain";
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = corridor_world(1, scripted_state());
    Random random(1);
    const TickInput input = inputs_for(world, 1);
    TickContext t(world, *prepared, input, random, nullptr);
    EXPECT_FALSE(open_tick(t));
    ASSERT_TRUE(world.run.has_value());
    EXPECT_EQ(world.run->id, "chain");
    EXPECT_EQ(module->steps, 0);
    EXPECT_TRUE(t.result.events.empty());
}

// The module's scoreboard request reaches the tally step flag by flag.
TEST(TickStages, TheScoreboardRequestReachesTheTally) {
    struct Case {
        const char* name;
        bool reset;
        bool scoring;
        bool settle;
        int64_t rows;  // after the tick
        int64_t mult;  // of the first row after the tick
        bool show;
    };
    for (const Case c : {Case{"plain", false, false, false, 3, 1, true},
                         Case{"reset", true, false, false, 16, 1, true},
                         Case{"scoring", false, true, false, 3, 2, true},
                         Case{"settle", false, false, true, 3, 1, false}}) {
        auto module = std::make_shared<ScriptedModule>();
        module->script = [c](const StepContext&, StepOutput& out) {
            out.tally_reset = c.reset;
            out.tally_scoring = c.scoring;
            out.tally_settle = c.settle;
            out.finished = true;
        };
        std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        prepared->tally.mult_max = 4;
        prepared->tally.hold_ticks = 100;
        prepared->tally.sustain_per_tick = 0;
        prepared->tally.board_hold_ticks = 5;
        WorldState world = corridor_world(1, scripted_state());
        world.tally.resize_ships(3);
        world.tally.ships[0].mult = 2;
        world.tally.ships[0].touchTick = 1;
        Random random(1);
        advance(world, *prepared, inputs_for(world, 1), random, nullptr);
        EXPECT_EQ(static_cast<int64_t>(world.tally.ships.size()), c.rows) << c.name;
        EXPECT_EQ(world.tally.ships[0].mult, c.mult) << c.name;
        EXPECT_EQ(world.tally.show, c.show) << c.name;
        EXPECT_EQ(world.tally.settleFrom.has_value(), c.settle) << c.name;
    }
}

} // namespace
} // namespace hv::tick::advance_test
