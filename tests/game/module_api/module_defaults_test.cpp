#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/gun_units.h"
#include "game/support/test_module.h"
#include "geometry/solid_bodies.h"
#include "records/ship_input.h"

namespace hv::tick {
namespace {

using testing::BareModule;
using testing::TestState;

ShipRecord ship(int64_t id, Vec pos) {
    ShipRecord s;
    s.id = id;
    s.pos = pos;
    s.hullId = "lance";
    return s;
}

SolidRecord solid(int64_t id) {
    SolidRecord s;
    s.body.id = id;
    s.body.pos = {id * 65536, 0};
    s.body.r = 32768;
    return s;
}

TEST(ModuleDefaults, ConstantAnswers) {
    const BareModule m;
    const TestState state("bare", 1);
    const ShipRecord a = ship(7, {1, 2});
    WorldState world;
    world.encounter = std::make_shared<TestState>(state);

    EXPECT_EQ(m.name, "bare");
    EXPECT_FALSE(m.holds_ship(state, a));
    EXPECT_FALSE(m.holds_ship_at(state, a, 99));
    EXPECT_FALSE(m.interaction(world, a));
    EXPECT_FALSE(m.gun_override(state, a, 0, a, 3));
    EXPECT_FALSE(m.lane_flag(state));
    EXPECT_FALSE(m.holds_fire(state, a));
    EXPECT_EQ(m.current_scale(state, a, 3), 0x10000);
    EXPECT_TRUE(m.hull_kits(state));
    EXPECT_FALSE(m.allows_supersonic(state));
    EXPECT_FALSE(m.steers_while_held(state, a));
    EXPECT_EQ(m.inner_bounds(state), nullptr);
    EXPECT_TRUE(m.moving_solids(state, 3).empty());
    EXPECT_FALSE(m.enemy_override(state, {}, 3));
    EXPECT_EQ(m.activity_count(world, 4), 4);
    EXPECT_EQ(m.activity_count(world, -2), -2);
    EXPECT_FALSE(m.ready_seats(world));
    EXPECT_FALSE(m.reward_at_leg());
    EXPECT_TRUE(m.reward_ready(world));
    EXPECT_TRUE(m.launch_by_action());
    EXPECT_EQ(m.clear_phase(), -1);
    EXPECT_EQ(m.next_encounter(world), "");
    EXPECT_TRUE(m.emits_ship_events());
    EXPECT_FALSE(m.single_seat());
    EXPECT_TRUE(m.extra_events(world, {}, 3, 0).empty());
}

TEST(ModuleDefaults, ShipsPassThroughAsCopies) {
    const BareModule m;
    const TestState state("bare", 0);
    const ShipRecord before = ship(1, {10, 20});
    const ShipRecord after = ship(1, {30, 40});
    ShipInput input;
    input.thrust = 65536;

    EXPECT_EQ(m.prepare_ship(state, before, input, 5).pos, (Vec{10, 20}));
    const ShipRecord settled = m.settle_ship(state, before, after, 5);
    EXPECT_EQ(settled.pos, (Vec{30, 40}));
    EXPECT_EQ(settled.hullId, "lance");
    EXPECT_EQ(settled.run, after.run);  // the run is shared, not rebuilt
    EXPECT_EQ(m.predict_ship(state, after, 6).pos, (Vec{30, 40}));
}

TEST(ModuleDefaults, PredictSolidsCopiesTheWorldsSolids) {
    const BareModule m;
    WorldState world;
    world.solids = {solid(3), solid(4)};
    const std::vector<SolidRecord> got = m.predict_solids(world, 12);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].body.id, 3);
    EXPECT_EQ(got[1].body.id, 4);
}

TEST(ModuleDefaults, PrepareRunAndStartRoundChangeNothing) {
    const BareModule m;
    WorldState world;
    world.clears = 3;
    world.nextEntityId = 40;
    m.prepare_run(world);
    EXPECT_EQ(world.clears, 3);
    EXPECT_EQ(world.nextEntityId, 40);

    std::shared_ptr<EncounterState> holder = std::make_shared<TestState>("bare", 2);
    const EncounterState* before = holder.get();
    m.start_round(holder, 4);
    EXPECT_EQ(holder.get(), before);
    EXPECT_EQ(holder->phase, 2);
}

TEST(ModuleDefaults, ForwardingDefaults) {
    BareModule m;
    const TestState state("bare", 0);
    EXPECT_FALSE(m.zones_frozen_in(state));
    m.frozen = true;
    EXPECT_TRUE(m.zones_frozen_in(state));

    struct Held : BareModule {
        bool holds_ship(const EncounterState&, const ShipRecord&) const override { return true; }
    };
    const Held held;
    EXPECT_TRUE(held.holds_ship_at(state, ship(1, {}), -50));

    WorldState world;
    const std::vector<bool> restart{true, false}, occupied{true, true}, hub{false, true};
    m.takeover_answer = true;
    EXPECT_TRUE(m.pre_tick_takeover(world, restart, occupied, hub));
    ASSERT_EQ(m.takeover_args.size(), 3u);
    EXPECT_EQ(m.takeover_args[0], restart);
    EXPECT_EQ(m.takeover_args[1], occupied);
    EXPECT_EQ(m.takeover_args[2], hub);
    EXPECT_EQ(world.clears, 100);  // the module wrote into the mutable world
    m.takeover_answer = false;
    EXPECT_FALSE(m.pre_tick_takeover(world, restart, occupied, hub));
}

TEST(ModuleDefaults, ScheduleForDropsTheZones) {
    const BareModule m;
    const TestState state("bare", 0);
    const SpawnerColumns columns = SpawnerColumns::make(3);
    std::vector<EnemyRecord> enemies(2);
    enemies[0].id = 11;
    enemies[1].id = 12;
    std::vector<ZoneRecord> zones(4);

    const SpawnResult with_zones = m.schedule_for(columns, state, enemies, zones, 77, 3);
    const SpawnResult without = m.schedule_for(columns, state, enemies, {}, 77, 3);
    EXPECT_EQ(with_zones.columns, columns);
    EXPECT_EQ(without.columns, columns);
    ASSERT_EQ(m.schedule_calls.size(), 2u);
    for (const auto& call : m.schedule_calls) {
        EXPECT_EQ(call.enemy_ids, (std::vector<int64_t>{11, 12}));
        EXPECT_EQ(call.tick, 77);
        EXPECT_EQ(call.crowd, 3);
        EXPECT_EQ(call.columns, 3);
        EXPECT_EQ(call.state_id, "bare");
    }
}

TEST(ModuleDefaults, OpeningScheduleIsScheduleWithNoEnemiesAtTickZero) {
    const BareModule m;
    const TestState state("bare", 0);
    std::vector<ZoneRecord> zones(2);
    m.opening_schedule(SpawnerColumns::make(2), state, zones, 5);
    ASSERT_EQ(m.schedule_calls.size(), 1u);
    EXPECT_TRUE(m.schedule_calls[0].enemy_ids.empty());
    EXPECT_EQ(m.schedule_calls[0].tick, 0);
    EXPECT_EQ(m.schedule_calls[0].crowd, 5);
    EXPECT_EQ(m.schedule_calls[0].columns, 2);
}

TEST(ModuleDefaults, WithoutAClearPhaseNothingCountsAsCleared) {
    const BareModule m;
    for (int64_t phase : {-1, 0, 1, 2, 5, 1000}) EXPECT_FALSE(m.is_cleared(TestState("bare", phase))) << phase;
}

TEST(ModuleDefaults, IsClearedComparesThePhaseWithTheClearPhase) {
    struct PhaseTwo : BareModule {
        mutable int calls = 0;
        int64_t clear_phase() const override {
            ++calls;
            return 2;
        }
    };
    const PhaseTwo m;
    EXPECT_FALSE(m.is_cleared(TestState("bare", 1)));
    EXPECT_TRUE(m.is_cleared(TestState("bare", 2)));
    EXPECT_FALSE(m.is_cleared(TestState("bare", 3)));
    EXPECT_EQ(m.calls, 6);  // asked once for the sign, once for the comparison
}

TEST(ModuleDefaults, SolidBodiesOfTheGivenSolids) {
    const BareModule m;
    SolidRecord plain = solid(1);
    SolidRecord faced = solid(2);
    faced.body.facing = Vec{0, 65536};
    faced.blocks = 6;  // bit 0 clear
    faced.body.shapes = make_shape_list({Shape{}});
    SolidRecord gone = solid(3);
    gone.body.gone = 40;
    SolidRecord no_r = solid(4);
    no_r.body.r.reset();
    no_r.blocks = 1;

    const std::vector<SolidBody> bodies = m.solid_bodies(TestState("bare", 0), {plain, faced, gone, no_r});
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[0].id, 1);
    EXPECT_EQ(bodies[0].pos, (Vec{65536, 0}));
    EXPECT_EQ(bodies[0].vel, (Vec{0, 0}));
    EXPECT_EQ(bodies[0].radius, 32768);
    EXPECT_EQ(bodies[0].facing, (Vec{65536, 0}));
    EXPECT_TRUE(bodies[0].blocking);
    EXPECT_EQ(bodies[1].facing, (Vec{0, 65536}));
    EXPECT_FALSE(bodies[1].blocking);
    EXPECT_EQ(bodies[1].shapes, faced.body.shapes);
    EXPECT_EQ(bodies[2].radius, 0);
    EXPECT_FALSE(bodies[2].blocking);
    EXPECT_EQ(bodies[3].radius, 0);
    EXPECT_TRUE(bodies[3].blocking);
}

TEST(ModuleDefaults, RespawnRuleOfMostModules) {
    const BareModule m("shear");
    TestState state("shear", 0);
    RespawnRule rule = m.respawn_context(state, 120, true, 90, 300);
    EXPECT_EQ(rule, (RespawnRule{"shear", 0, 120, true, 16, 90, 300}));
    state.epoch = 4;
    rule = m.respawn_context(state, 121, false, 1, 2);
    EXPECT_EQ(rule, (RespawnRule{"shear", 4, 121, true, 16, 1, 2}));
}

// launch_next: a run with 3 legs; phase 5 is clear for BareModule.
struct RunCase {
    const char* what;
    bool has_run;
    int64_t index;
    int64_t transition;
    int64_t hold;
    bool reward;
    int64_t phase;
};

WorldState world_of(const RunCase& c) {
    WorldState w;
    w.encounter = std::make_shared<TestState>("bare", c.phase);
    if (c.has_run) {
        RunState run;
        run.id = "raid";
        run.index = c.index;
        run.transitionTick = c.transition;
        run.hold = c.hold;
        if (c.reward) run.reward = RunReward{};
        w.run = run;
    }
    return w;
}

TEST(ModuleDefaults, LaunchNext) {
    const BareModule m;
    const RunCase open_clear{"open, clear", true, 0, -1, -1, false, 5};
    const RunCase open_busy{"open, not clear", true, 0, -1, -1, false, 1};
    const RunCase open_fresh{"open before the first leg", true, -1, -1, -1, false, 1};
    const RunCase last_leg{"on the last leg", true, 2, -1, -1, false, 5};
    const RunCase moving{"in transition", true, 0, 0, -1, false, 5};
    const RunCase held{"held", true, 0, -1, 0, false, 5};
    const RunCase rewarded{"reward on offer", true, 0, -1, -1, true, 5};
    const RunCase no_run{"no run", false, 0, 0, 0, false, 5};

    struct Case {
        RunCase before;
        RunCase after;
        bool pressed;
        bool acted;
        bool want;
    };
    const Case cases[] = {
        // An open run answers the press at once when it is ready...
        {open_clear, no_run, true, false, true},
        {open_fresh, no_run, true, false, true},
        {open_clear, no_run, false, false, false},
        {open_busy, open_clear, true, false, false},
        // ...and otherwise, when a seat acted, looks at the world after the step.
        {open_busy, open_clear, true, true, true},
        {open_busy, open_busy, true, true, false},
        {open_clear, open_clear, false, true, true},
        // Not open before: nothing without an action.
        {last_leg, open_clear, true, false, false},
        {moving, open_clear, true, false, false},
        {held, open_clear, true, false, false},
        {rewarded, open_clear, true, false, false},
        {last_leg, open_clear, false, true, true},
        {rewarded, open_fresh, false, true, true},
        // No run before.
        {no_run, open_clear, true, false, false},
        {no_run, open_clear, false, true, true},
        {no_run, no_run, true, true, false},
        {no_run, last_leg, true, true, false},
        {no_run, moving, true, true, false},
        {no_run, held, true, true, false},
        {no_run, rewarded, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.launch_next(world_of(c.before), world_of(c.after), c.pressed, c.acted, 3), c.want)
            << c.before.what << " -> " << c.after.what << ", pressed " << c.pressed << ", acted " << c.acted;
    }
}

} // namespace
} // namespace hv::tick
