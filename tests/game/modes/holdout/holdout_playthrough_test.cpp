#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/holdout_sample.h"
#include "holdout/beacon_state.h"
#include "holdout/round_step.h"
#include "holdout/slagworks_state.h"
#include "holdout/yard_ops.h"

namespace hv::tick {
namespace {

using namespace advance_test;

struct Played {
    std::vector<std::string> digests;
    std::vector<int64_t> phases;
    std::vector<int64_t> rounds;
    int64_t most_enemies = 0;
    WorldState world;
};

// The mode's opening and `ticks` ticks of two idle ships.
Played play(const std::string& id, int64_t ticks) {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(holdout_sample::root(id));
    OpeningLayout layout;
    Random launch(11);
    EXPECT_TRUE(prepared->module->fill_layout(2, 500, launch, layout));
    Played run;
    run.world = corridor_world(2, layout.state);
    run.world.solids = layout.bodies;
    run.world.nextEntityId = layout.next_entity_id;
    Random random(5);
    for (int64_t t = 1; t <= ticks; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs.assign(run.world.crew.size(), ShipInput{});
        advance(run.world, *prepared, input, random, nullptr);
        run.digests.push_back(world_digest(run.world));
        run.phases.push_back(run.world.encounter->phase);
        run.rounds.push_back(dynamic_cast<const YardState&>(*run.world.encounter).round);
        const auto alive = std::count_if(run.world.enemies.begin(), run.world.enemies.end(),
                                         [](const EnemyRecord& e) { return !e.gone; });
        run.most_enemies = std::max<int64_t>(run.most_enemies, alive);
    }
    return run;
}

class HoldoutPlaythrough : public ::testing::TestWithParam<const char*> {};

TEST_P(HoldoutPlaythrough, RoundsRunFromTheOpeningAndRepeatExactly) {
    const Played a = play(GetParam(), 300);
    const Played b = play(GetParam(), 300);
    EXPECT_EQ(a.digests, b.digests);

    // READY for the stage ticks, then the first live round.
    const int64_t stage = holdout_sample::kStageTicks;
    for (int64_t t = 0; t + 1 < stage; ++t) EXPECT_EQ(a.phases[static_cast<size_t>(t)], 3) << t;
    EXPECT_EQ(a.phases[static_cast<size_t>(stage - 1)], 0);
    EXPECT_GT(a.most_enemies, 0);
    // Rounds clear on their tail enemies, break and start again.
    EXPECT_NE(std::find(a.phases.begin(), a.phases.end(), 1), a.phases.end());
    EXPECT_GE(a.rounds.back(), 3);
    EXPECT_TRUE(std::is_sorted(a.rounds.begin(), a.rounds.end()));
    const auto& s = dynamic_cast<const YardState&>(*a.world.encounter);
    EXPECT_EQ(s.id, GetParam());
    EXPECT_EQ(s.objs.size(), 3u);
    EXPECT_EQ(s.squadSize, 2);
}

TEST_P(HoldoutPlaythrough, FallenObjectivesLoseAndARestartOpensAFreshRun) {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(holdout_sample::root(GetParam()));
    Played r = play(GetParam(), 40);
    std::shared_ptr<EncounterState> fallen = r.world.encounter->clone();
    for (ObjectiveRecord& o : static_cast<YardState&>(*fallen).objs) o.hp = 0;
    r.world.encounter = fallen;
    Random random(9);
    TickInput input;
    input.tick = 41;
    input.inputs.assign(2, ShipInput{});
    advance(r.world, *prepared, input, random, nullptr);
    EXPECT_EQ(r.world.encounter->phase, 2);
    EXPECT_TRUE(prepared->module->is_clear(*r.world.encounter));
    EXPECT_TRUE(prepared->module->can_interact(r.world, *r.world.crew[0], 1));

    // The board settles before anyone may restart; the round machine itself
    // restarts on the first request of a present seat.
    const auto& module = dynamic_cast<const HoldoutModule&>(*prepared->module);
    holdout::HoldoutTickInput in;
    in.state = std::dynamic_pointer_cast<const YardState>(std::shared_ptr<const EncounterState>(r.world.encounter));
    in.ships = &r.world.crew;
    in.enemies = &r.world.enemies;
    in.telegraphs = &r.world.telegraphs;
    in.restart = {true, false};
    in.sent.assign(module.prepared.nodes.size(), 0);
    in.tick = 42;
    in.random = &random;
    in.prepared = &module.prepared;
    const holdout::HoldoutFrame frame = holdout::step_round(in);
    EXPECT_EQ(frame.restarted, 1);
    const YardState& s = *frame.state;
    EXPECT_EQ(s.phase, 3);
    EXPECT_EQ(s.round, 1);
    EXPECT_EQ(s.epoch, 1);
    EXPECT_EQ(s.respawnsLeft, 2);
    EXPECT_TRUE(std::all_of(s.objs.begin(), s.objs.end(), [](const ObjectiveRecord& o) { return o.hp == o.hpMax; }));
    EXPECT_EQ(r.world.encounter->phase, 2);  // the world's state is untouched
}

TEST_P(HoldoutPlaythrough, AClearedFinaleRoundWinsTheYard) {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(holdout_sample::root(GetParam(), 2));  // every second round a finale
    OpeningLayout layout;
    Random launch(11);
    ASSERT_TRUE(prepared->module->fill_layout(2, 500, launch, layout));
    WorldState world = corridor_world(2, layout.state);
    world.solids = layout.bodies;
    world.nextEntityId = layout.next_entity_id;
    // Round 2 under way with its finale already fought: nothing left to send.
    std::shared_ptr<EncounterState> late = layout.state->clone();
    auto& s = static_cast<YardState&>(*late);
    s.phase = 0;
    s.round = 2;
    s.plan = {0, 0};
    world.encounter = late;
    Random random(5);
    int64_t t = 1;
    for (; t < 40 && world.encounter->phase == 0; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs.assign(2, ShipInput{});
        advance(world, *prepared, input, random, nullptr);
    }
    const auto& won = dynamic_cast<const YardState&>(*world.encounter);
    EXPECT_EQ(won.phase, 1);
    EXPECT_EQ(won.victory, true);
    EXPECT_EQ(won.bossWon, 2);
    EXPECT_EQ(won.completed, 2);
    EXPECT_EQ(t - 1, 1 + holdout_sample::kClearTicks);  // cleared on the first tick, then the clear wait
    EXPECT_TRUE(prepared->module->is_cleared(won));
}

// The opening of a mode from a tuned tree and the world around it.
WorldState opened(const Prepared& prepared) {
    OpeningLayout layout;
    Random launch(11);
    EXPECT_TRUE(prepared.module->fill_layout(2, 500, launch, layout));
    WorldState world = corridor_world(2, layout.state);
    world.solids = layout.bodies;
    world.nextEntityId = layout.next_entity_id;
    return world;
}

TEST_P(HoldoutPlaythrough, TheYardKeepsItsHotSetSiteAndVesselWhileRoundsRun) {
    NativeValue tree = holdout_sample::root(GetParam());
    sample::at(tree, "module.shared.yard.OC_TAP_STEP") = NativeValue::integer(4096);
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(tree);
    const auto& module = dynamic_cast<const HoldoutModule&>(*prepared->module);
    WorldState world = opened(*prepared);
    Random random(5);
    int64_t live_ticks = 0, plans = 0;
    for (int64_t t = 1; t <= 200; ++t) {
        const auto before = std::dynamic_pointer_cast<const YardState>(world.encounter);
        TickInput input;
        input.tick = t;
        input.inputs.assign(world.crew.size(), ShipInput{});
        advance(world, *prepared, input, random, nullptr);
        const auto& s = dynamic_cast<const YardState&>(*world.encounter);
        // Only hot objectives stand, never more than HOT_LIVE of them.
        EXPECT_LE(holdout::bit_count(s.hot), module.prepared.hot_live) << t;
        for (size_t i = 0; i < s.objs.size(); ++i)
            if (!((s.hot >> i) & 1)) {
                EXPECT_EQ(s.objs[i].hp, 0) << t << " " << i;
            }
        // The vessel turns on its orbit every tick.
        ASSERT_EQ(s.vessels.size(), 1u) << t;
        ASSERT_EQ(before->vessels.size(), 1u) << t;
        EXPECT_EQ(s.vessels[0].ang, angle_wrap(before->vessels[0].ang + 4096)) << t;
        if (s.phase != 0) continue;
        ++live_ticks;
        EXPECT_GE(holdout::current_site(s), 0) << t;
        // A fresh plan spends the whole support budget (every node costs 1).
        if (before->plan.empty() && !s.plan.empty()) {
            ++plans;
            EXPECT_EQ(std::accumulate(s.plan.begin(), s.plan.end(), int64_t{0}),
                      holdout::role_budget(module.prepared, 0, s.round))
                << t;
            EXPECT_EQ(s.spawnRows.size(), s.spawnTicks.size());
        }
    }
    EXPECT_GT(live_ticks, 50);
    EXPECT_GE(plans, 3);
}

TEST_P(HoldoutPlaythrough, AShotVesselBloomsIntoAnOvercharge) {
    NativeValue tree = holdout_sample::root(GetParam());
    sample::at(tree, "module.shared.yard.OC_TAP_R") = NativeValue::integer(120 * kOne);  // clear of the beacon's core
    sample::at(tree, "module.shared.yard.OC_TICKS") = NativeValue::integer(40);
    sample::at(tree, "module.shared.yard.OC_CAP_TICKS") = NativeValue::integer(60);
    sample::at(tree, "module.shared.yard.OC_VESSEL_R") = NativeValue::integer(5 * kOne);
    sample::at(tree, "module.shared.yard.OC_RESPAWN_TICKS") = NativeValue::integer(30);
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    prepared->module = holdout_sample::build(tree);
    WorldState world = opened(*prepared);
    const auto& yard = dynamic_cast<const YardState&>(*world.encounter);
    ASSERT_EQ(yard.vessels.size(), 1u);
    const Vec at{yard.vessels[0].x, yard.vessels[0].y};
    // A bolt of the first ship about to cross the vessel.
    BoltRecord b;
    b.body.id = 900;
    b.body.pos = Vec{at.x - 12 * kOne, at.y};
    b.body.vel = Vec{8 * kOne, 0};
    b.dmg = kGunDamage;
    b.owner = world.crew[0]->id;
    b.dieTick = 100;
    b.hullId = "bastion";
    world.bolts.push_back(b);
    Random random(5);
    for (int64_t t = 1; t <= 3; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs.assign(world.crew.size(), ShipInput{});
        advance(world, *prepared, input, random, nullptr);
    }
    const auto& s = dynamic_cast<const YardState&>(*world.encounter);
    EXPECT_TRUE(s.vessels.empty());
    EXPECT_GE(s.bloomTick, 1);
    EXPECT_NE(s.ocKind[0], 0);  // the shooter, wherever it flies
    EXPECT_EQ(s.ocFrom[0], s.bloomTick);
    EXPECT_EQ(s.ocUntil[0], s.bloomTick + 40);
    EXPECT_TRUE(std::none_of(world.bolts.begin(), world.bolts.end(), [](const BoltRecord& x) { return x.body.id == 900; }));
}

// One tick of the beacon from a given state on the opening's world.
struct BeaconWorld {
    std::unique_ptr<Prepared> prepared = collimator_prepared();
    WorldState world;
    Random random{3};

    explicit BeaconWorld(const NativeValue& tree = holdout_sample::root("last-beacon")) {
        prepared->module = holdout_sample::build(tree);
        OpeningLayout layout;
        Random launch(11);
        EXPECT_TRUE(prepared->module->fill_layout(2, 500, launch, layout));
        world = corridor_world(2, layout.state);
        world.solids = layout.bodies;
        world.nextEntityId = layout.next_entity_id;
    }
    const beacon_rows::BeaconState& state() const {
        return dynamic_cast<const beacon_rows::BeaconState&>(*world.encounter);
    }
    void tick(int64_t t) {
        TickInput input;
        input.tick = t;
        input.inputs.assign(world.crew.size(), ShipInput{});
        advance(world, *prepared, input, random, nullptr);
    }
    const SolidRecord* solid(int64_t id) const {
        for (const SolidRecord& s : world.solids)
            if (s.body.id == id) return &s;
        return nullptr;
    }
};

TEST(BeaconPlaythrough, PanelsKeepTheirIdsAndTurnEachTick) {
    BeaconWorld b;
    const std::vector<int64_t> ids = b.state().panelIds;
    ASSERT_EQ(ids.size(), 2u);
    for (int64_t t = 1; t <= 10; ++t) b.tick(t);
    EXPECT_EQ(b.state().panelIds, ids);
    EXPECT_EQ(b.state().panelAngles, (std::vector<int64_t>{10 * 4096, 524288 + 10 * 4096}));
    for (size_t i = 0; i < 2; ++i) {
        const SolidRecord* panel = b.solid(ids[i]);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->body.facing, unit_vector_at(trig_table(), b.state().panelAngles[i]));
    }
}

TEST(BeaconPlaythrough, AStateWithoutPanelsGetsFreshOnes) {
    BeaconWorld b;
    const std::vector<int64_t> old_ids = b.state().panelIds;
    auto bare = std::make_shared<beacon_rows::BeaconState>(b.state());
    bare->panelIds.clear();
    bare->panelAngles.clear();
    b.world.encounter = bare;
    const int64_t next = b.world.nextEntityId;
    b.tick(1);
    const std::vector<int64_t> ids = b.state().panelIds;
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_GE(ids[0], next);
    EXPECT_EQ(ids[1], ids[0] + 1);
    EXPECT_GE(b.world.nextEntityId, ids[1] + 1);
    EXPECT_NE(b.solid(ids[0]), nullptr);
    // The panels are new and already turned once.
    EXPECT_EQ(b.state().panelAngles, (std::vector<int64_t>{4096, 524288 + 4096}));
}

TEST(BeaconPlaythrough, TheGazeRestsBetweenRounds) {
    BeaconWorld b;
    auto resting = std::make_shared<beacon_rows::BeaconState>(b.state());
    resting->phase = 1;
    resting->gazes[0].state = 2;
    resting->gazeSweep = GazeSweep{1, 100, 1};
    b.world.encounter = resting;
    const int64_t hp = b.world.crew[0]->hp;
    b.tick(1);
    const Gaze& g = b.state().gazes.at(0);
    EXPECT_EQ(g.state, 0);
    EXPECT_EQ(g.stateFor, 8);
    EXPECT_EQ(g.ang, angle_wrap(resting->gazes[0].ang + 2048));
    EXPECT_EQ(b.world.crew[0]->hp, hp);
    EXPECT_EQ(b.state().gazeRound, resting->gazeRound);
}

TEST(BeaconPlaythrough, ALiveGazeBurnsWhatItSeesAndPanelsShadeTheRest) {
    NativeValue tree = holdout_sample::root("last-beacon");
    sample::at(tree, "module.prepared.gaze_step") = NativeValue::integer(0);  // a still beam
    sample::at(tree, "module.prepared.gaze_units.DMG_PER_TICK") = NativeValue::integer(10);
    BeaconWorld b(tree);
    auto live = std::make_shared<beacon_rows::BeaconState>(b.state());
    live->phase = 0;
    live->gazes[0].state = 2;
    live->gazes[0].stateFor = 100;
    live->gazes[0].liveTotal = 100;
    live->gazeSweep = GazeSweep{1, 1000, 1};
    b.world.encounter = live;
    // The beam points along +x; the panel at angle 0 stands 50 units out on that line.
    b.world.crew[0]->pos = units(200, 0);
    b.world.crew[1]->pos = units(200, 30);
    // The shields take the burn first.
    const auto health = [&b](size_t seat) { return b.world.crew[seat]->hp + b.world.crew[seat]->shield; };
    b.tick(1);
    EXPECT_EQ(health(0) - health(1), 10);  // the first behind the panel, the second in the open
}

INSTANTIATE_TEST_SUITE_P(Modes, HoldoutPlaythrough, ::testing::Values("slagworks", "impound", "last-beacon"));

} // namespace
} // namespace hv::tick
