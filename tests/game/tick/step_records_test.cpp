#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/prepared.h"
#include "game/support/test_module.h"
#include "world/step_records.h"

namespace hv::tick {
namespace {

using testing::BareModule;
using testing::TestState;

// Logs the operations the records ask, in order, with answers set by the test.
class AskedModule : public BareModule {
public:
    mutable std::vector<std::string> asked;
    int64_t count = 3;
    bool launch_answer = true;
    bool advance_answer = false;
    bool gate_kind = false;
    bool gate_answer = false;
    std::optional<std::vector<bool>> summary;
    std::optional<GunUnits> override_gun;
    mutable std::vector<int64_t> override_args;  // seat, tick
    std::vector<DamageWell> wells{DamageWell{{1, 2}, 0.5}};

    int64_t activity_count(const WorldState&, int64_t) const override {
        asked.push_back("activity_count");
        return count;
    }
    bool is_clear(const EncounterState& state) const override {
        asked.push_back("is_clear");
        return BareModule::is_clear(state);
    }
    bool launch_by_action() const override {
        asked.push_back("launch_by_action");
        return launch_answer;
    }
    bool launch_next(const WorldState&, const WorldState&, bool pressed, bool acted, int64_t n) const override {
        asked.push_back("launch_next " + std::to_string(pressed) + std::to_string(acted) + " " + std::to_string(n));
        return advance_answer;
    }
    bool reward_at_leg() const override {
        asked.push_back("reward_at_leg");
        return gate_kind;
    }
    bool reward_ready(const WorldState&) const override {
        asked.push_back("reward_ready");
        return gate_answer;
    }
    std::optional<std::vector<bool>> ready_seats(const WorldState&) const override {
        asked.push_back("ready_seats");
        return summary;
    }
    const std::vector<DamageWell>& damage_wells() const override {
        asked.push_back("damage_wells");
        return wells;
    }
    std::optional<GunUnits> gun_override(const EncounterState&, const ShipRecord&, int64_t seat, const ShipRecord&,
                                         int64_t tick) const override {
        override_args = {seat, tick};
        return override_gun;
    }
    std::vector<Event> extra_events(const WorldState& world, const std::vector<Event>& events, int64_t tick,
                                    int64_t first) const override {
        std::vector<Event> out;
        out.emplace_back(tick, first + static_cast<int64_t>(events.size()), EventKind::RAID_CLEARED, world.clears,
                         RaidClearedPayload{"yard", world.clears});
        return out;
    }
};

ShipRecord ship_with(int64_t id, bool downed, bool held) {
    ShipRecord ship;
    ship.id = id;
    ship.downed = downed;
    ship.interactHeldPrev = held;
    ship.hullId = "lance";
    return ship;
}

ShipInput input_with(bool interact, bool restart, bool hub) {
    ShipInput input;
    input.interact = interact;
    input.restart = restart;
    input.returnToHub = hub;
    return input;
}

WorldState world_in_phase(int64_t phase) {
    WorldState world;
    world.encounter = std::make_shared<TestState>("yard", phase);
    return world;
}

TEST(SeatFlags, FollowEachSeatsShipAndInput) {
    WorldState world = world_in_phase(0);
    world.crew = {std::nullopt, ship_with(1, false, false), ship_with(2, false, true), ship_with(3, true, false),
                  ship_with(4, true, false)};
    const std::vector<ShipInput> inputs = {input_with(true, true, true), input_with(true, true, false),
                                           input_with(true, false, true), input_with(true, false, false),
                                           input_with(false, true, false)};
    AskedModule module;
    const SeatFlags flags = make_seat_flags(world, inputs, module, 0);
    EXPECT_EQ(flags.occupied, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(flags.restart, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(flags.return_to_hub, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(flags.interact_edge, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(flags.downed_interact, (std::vector<bool>{false, false, false, true, false}));
    // No run: the gate is false and neither gate question is asked.
    EXPECT_EQ(module.asked, (std::vector<std::string>{"activity_count"}));
    EXPECT_EQ(player_count(flags), 4);
    EXPECT_TRUE(any_set(flags.interact_edge));
}

TEST(SeatFlags, TheFinishGateTakesTheDownedPressWhenInteractAdvancesTheRun) {
    struct Case {
        int64_t phase, index, transition, hold;
        bool reward, launch;
        bool want_downed_interact;
        std::vector<std::string> want_asked;
    };
    const std::vector<Case> cases = {
        // gate open and the encounter finished: the press advances the run
        {5, 0, -1, -1, false, true, false, {"activity_count", "is_clear", "launch_by_action"}},
        {5, 0, -1, -1, false, false, true, {"activity_count", "is_clear", "launch_by_action"}},
        // a negative index opens the gate whatever the encounter says
        {0, -1, -1, -1, false, true, false, {"activity_count", "is_clear", "launch_by_action"}},
        // not finished, or the run not open: gate false, interact_advances not asked
        {0, 0, -1, -1, false, true, true, {"activity_count", "is_clear"}},
        {5, 2, -1, -1, false, true, true, {"activity_count", "is_clear"}},  // index + 1 == count
        {5, INT64_MAX, -1, -1, false, true, true, {"activity_count", "is_clear"}},
        {5, 0, 4, -1, false, true, true, {"activity_count", "is_clear"}},
        {5, 0, -1, 0, false, true, true, {"activity_count", "is_clear"}},
        {5, 0, -1, -1, true, true, true, {"activity_count", "is_clear"}},
    };
    for (const Case& c : cases) {
        WorldState world = world_in_phase(c.phase);
        world.run = RunState{};
        world.run->index = c.index;
        world.run->transitionTick = c.transition;
        world.run->hold = c.hold;
        if (c.reward) world.run->reward = RunReward{};
        world.crew = {ship_with(1, true, true)};
        AskedModule module;
        module.launch_answer = c.launch;
        const SeatFlags flags = make_seat_flags(world, {input_with(true, false, false)}, module, 0);
        EXPECT_EQ(flags.downed_interact, std::vector<bool>{c.want_downed_interact}) << c.phase << " " << c.index;
        EXPECT_EQ(module.asked, c.want_asked) << c.phase << " " << c.index;
    }
}

TEST(SeatFlags, AWorldWithoutSeatsGivesEmptyLists) {
    const WorldState world = world_in_phase(0);
    AskedModule module;
    const SeatFlags flags = make_seat_flags(world, {}, module, 0);
    EXPECT_TRUE(flags.occupied.empty());
    EXPECT_TRUE(flags.restart.empty());
    EXPECT_TRUE(flags.return_to_hub.empty());
    EXPECT_TRUE(flags.interact_edge.empty());
    EXPECT_TRUE(flags.downed_interact.empty());
    EXPECT_EQ(player_count(flags), 1);
    EXPECT_FALSE(any_set(flags.interact_edge));
}

TEST(SeatFlags, TallySettlingClearsRestartsWhileNeitherShownNorOver) {
    struct Case {
        std::optional<int64_t> settle;
        bool show, over, want;
    };
    const Case cases[] = {{std::nullopt, false, false, true}, {10, false, false, false},
                          {10, true, false, true}, {10, false, true, true}};
    for (const Case& c : cases) {
        SeatFlags flags;
        flags.restart = {true, false};
        tally::TallyState tally;
        tally.settleFrom = c.settle;
        tally.show = c.show;
        tally.over = c.over;
        settle_restarts(flags, tally);
        EXPECT_EQ(flags.restart, (std::vector<bool>{c.want, false}));
    }
}

TEST(StepContext, RefersToTheTicksOwnObjects) {
    WorldState world = world_in_phase(0);
    world.crew = {ship_with(1, false, false), std::nullopt};
    world.run = RunState{};
    world.run->reward = RunReward{};
    Prepared prepared;
    auto module = std::make_shared<AskedModule>();
    prepared.module = module;
    Random random{};
    TickInput input;
    input.tick = 40;
    input.arriving = 3;

    const SeatList seats = world.crew;
    const std::vector<EnemyRecord> enemies(2);
    const std::vector<ZoneRecord> zones(1);
    const std::vector<CellRecord> cells;
    const std::vector<TelegraphRecord> telegraphs(3);
    const std::vector<BoltRecord> bolts(1);
    const std::vector<EmpRecord> emps;
    SeatFlags flags = make_seat_flags(world, {input_with(true, true, false), {}}, *module, 0);

    const StepContext context{
        nullptr, nullptr, world, seats, enemies, zones, cells, telegraphs, nullptr, bolts, nullptr, flags.restart,
        input.tick, 57, input.arriving, reward_pending(world), random, prepared.combat, prepared.enemy, nullptr,
        input_record_of(input), nullptr, flags.interact_edge, emps, input_list_of(input),
        module->fixed_solids(*world.encounter),
    };
    EXPECT_EQ(&context.world, &world);
    EXPECT_EQ(&context.enemies, &enemies);
    EXPECT_EQ(&context.telegraphs, &telegraphs);
    EXPECT_EQ(context.restart, (std::vector<bool>{true, false}));
    EXPECT_EQ(context.interact_edges, (std::vector<bool>{true, false}));
    EXPECT_EQ(context.next_id, 57);
    EXPECT_EQ(context.input_flag, 3);
    EXPECT_TRUE(context.reward_pending);
    EXPECT_EQ(context.input_record, nullptr);
    // A missing input list is the one shared empty list, never a missing one.
    EXPECT_TRUE(context.input_list.empty());
    EXPECT_EQ(&context.input_list, &input_list_of(TickInput{}));
    input.reserved = std::vector<int64_t>{1};
    EXPECT_EQ(&input_list_of(input), &*input.reserved);
}

TEST(StepContext, RewardPendingNeedsARewardAndNoTransition) {
    WorldState world;
    EXPECT_FALSE(reward_pending(world));
    world.run = RunState{};
    EXPECT_FALSE(reward_pending(world));
    world.run->reward = RunReward{};
    EXPECT_TRUE(reward_pending(world));
    world.run->transitionTick = 0;
    EXPECT_FALSE(reward_pending(world));
}

TEST(CombatStepContext, IsFilledFromThePreparedDataAndAsksTheWellsLast) {
    Prepared prepared;
    prepared.combat.friendly_fire = true;
    prepared.combat.track_contributions = false;
    auto module = std::make_shared<AskedModule>();
    prepared.module = module;
    const std::shared_ptr<const ArenaBounds> bounds;
    const std::shared_ptr<const GravityField> gravity;
    const std::vector<SolidRecord> fixed(2);
    GunSlots slots{std::nullopt, GunUnits{}};
    Random random{};
    const CombatStepContext context =
        make_combat_step_context(prepared, bounds, gravity, nullptr, fixed, slots, 12, random);
    EXPECT_EQ(context.first, 0);
    EXPECT_EQ(&context.prepared, &prepared);
    EXPECT_EQ(&context.enemy_data, &prepared.enemy);
    EXPECT_EQ(&context.arena_bounds, &bounds);
    EXPECT_EQ(&context.fixed_solids, &fixed);
    EXPECT_EQ(&context.gun_slots, &slots);
    EXPECT_TRUE(context.friendly_fire);
    EXPECT_FALSE(context.track_contributions);
    EXPECT_EQ(context.tick, 12);
    EXPECT_EQ(&context.random, &random);
    EXPECT_EQ(&context.enemy_extras, &module->wells);
    EXPECT_EQ(module->asked, (std::vector<std::string>{"damage_wells"}));
}

TEST(RunStepFacts, AreAskedInTheirOrderAndCarryTheRunConstants) {
    Prepared prepared;
    prepared.activity_count = 9;
    prepared.flight.RUN_FADE_OUT_TICKS = 11;
    prepared.flight.RUN_FADE_IN_TICKS = 12;
    prepared.flight.RUN_LAUNCH_COUNTDOWN_TICKS = 13;
    prepared.flight.RUN_READY_HOLD_TICKS = 14;
    auto module = std::make_shared<AskedModule>();
    module->count = 4;
    module->advance_answer = true;
    module->summary = std::vector<bool>{true, false};
    prepared.module = module;
    const WorldState world = world_in_phase(0);
    const WorldState next = world_in_phase(5);

    for (bool has_gate : {false, true}) {
        module->asked.clear();
        module->gate_kind = has_gate;
        module->gate_answer = true;
        const RunStepFacts facts = make_run_step_facts(prepared, world, next, true, true, false, 70);
        EXPECT_EQ(facts.activity_count, 4);
        EXPECT_TRUE(facts.step_flag);
        EXPECT_TRUE(facts.advance);
        EXPECT_EQ(facts.gate, has_gate);
        EXPECT_TRUE(facts.finished);
        EXPECT_EQ(facts.fade_out, 11);
        EXPECT_EQ(facts.fade_in, 12);
        EXPECT_EQ(facts.countdown, 13);
        EXPECT_EQ(facts.ready_hold, 14);
        EXPECT_EQ(facts.tick, 70);
        EXPECT_EQ(facts.summary, (std::vector<bool>{true, false}));
        std::vector<std::string> want = {"activity_count", "launch_next 10 4", "reward_at_leg"};
        if (has_gate) want.push_back("reward_ready");
        want.push_back("is_clear");
        want.push_back("ready_seats");
        EXPECT_EQ(module->asked, want);
    }
}

TEST(EventContext, GunUnitsOfGivesTheOverrideElseExactlyTheShipsOwnGun) {
    Prepared prepared;
    prepared.flight.gun[1].DMG = 21;
    prepared.flight.gun[1].PELLET_BASE = {3, -3};
    prepared.flight.gun[2].DMG = 34;
    auto module = std::make_shared<AskedModule>();
    prepared.module = module;
    int64_t tick = 90;
    const WorldState world = world_in_phase(0);
    const GunUnitsOf gun_units_of(prepared, *module, tick);

    EXPECT_EQ(gun_units_of(ship_with(1, false, false), 2, world), prepared.flight.gun[1]);
    EXPECT_EQ(module->override_args, (std::vector<int64_t>{2, 90}));
    ShipRecord herald = ship_with(2, false, false);
    herald.hullId = "herald";
    EXPECT_EQ(gun_units_of(herald, 0, world).DMG, 34);

    GunUnits special;
    special.DMG = 500;
    module->override_gun = special;
    const GunUnitsOf copy = gun_units_of;  // copies share the held references
    tick = 91;
    EXPECT_EQ(copy(ship_with(1, false, false), 1, world), special);
    EXPECT_EQ(module->override_args, (std::vector<int64_t>{1, 91}));
}

TEST(EventContext, ModuleEventsOfAsksTheModuleWithTheFirstOrdinal) {
    Prepared prepared;
    auto module = std::make_shared<AskedModule>();
    prepared.module = module;
    WorldState world = world_in_phase(0);
    world.clears = 6;
    const std::vector<Event> commit_events(2);
    int64_t tick = 33;
    EventContext context{tick,
                         2,
                         8,
                         GunUnitsOf(prepared, *module, tick),
                         ModuleEventsOf(*module, world, commit_events, tick, context),
                         module->emits_ship_events()};
    context.first_ordinal = 5;  // read when called, through the held reference
    const std::vector<Event> events = context.module_events_of();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tick(), 33);
    EXPECT_EQ(events[0].ordinal(), 7);
    EXPECT_EQ(events[0].entity(), 6);
    EXPECT_TRUE(context.module_flag);

    // A module without its own events contributes none.
    BareModule bare;
    const ModuleEventsOf none(bare, world, commit_events, tick, context);
    EXPECT_TRUE(none().empty());
}

TEST(EventContextDeathTest, AnUnknownHullStopsTheProcess) {
    Prepared prepared;
    auto module = std::make_shared<AskedModule>();
    prepared.module = module;
    const int64_t tick = 1;
    const WorldState world = world_in_phase(0);
    const GunUnitsOf gun_units_of(prepared, *module, tick);
    ShipRecord ship = ship_with(1, false, false);
    ship.hullId = "dart";
    EXPECT_DEATH(gun_units_of(ship, 0, world), "HV FATAL unknown hull dart");
}

} // namespace
} // namespace hv::tick
