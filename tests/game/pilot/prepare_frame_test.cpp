#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/prepared.h"
#include "game/support/test_records.h"
#include "module_api/module.h"
#include "module_api/spawner_step.h"
#include "pilot/enemy_inputs.h"
#include "pilot/prepare_frame.h"
#include "records/enemy_state.h"
#include "records/respawn_rule.h"
#include "records/ship_input.h"
#include "records/step_output.h"
#include "value/stored_tagged_text.h"
#include "world/world_state.h"

namespace hv::tick {
namespace {

using testr::cell_at;

constexpr int64_t kOne = 65536;

struct FrameState : EncounterState {
    FrameState() {
        id = "frame-test";
        phase = 1;
    }
    std::shared_ptr<EncounterState> clone() const override { return std::make_shared<FrameState>(*this); }
    NativeValue write() const override { return NativeValue::map(); }
};

// The environment records are opaque here: stand-ins that only need an identity.
template <typename T>
std::shared_ptr<const T> token() {
    auto owner = std::make_shared<int>(0);
    return std::shared_ptr<const T>(owner, reinterpret_cast<const T*>(owner.get()));
}

SolidRecord solid(int64_t id, Vec pos) {
    SolidRecord s;
    s.body.id = id;
    s.body.pos = pos;
    s.body.r = 2 * kOne;
    return s;
}

// Every answer is configurable; the calls that matter for the frame are logged.
class FrameModule : public Module {
public:
    FrameModule() : Module("frame-test") {}

    bool held = false;
    bool interact_ok = false;
    std::optional<Interaction> prompt;
    Vec prepare_shift{kOne, 0};
    std::optional<GunUnits> gun;
    std::string mode = "reel";
    bool boundary = false;
    bool fire_held = false;
    int64_t scale = kOne;
    bool kits = true;
    bool supersonic = false;
    bool steers = false;
    std::shared_ptr<const ArenaBounds> inner;
    std::shared_ptr<const ArenaBounds> outer = token<ArenaBounds>();
    std::shared_ptr<const CurrentField> flow = token<CurrentField>();
    std::shared_ptr<const GravityField> wells = token<GravityField>();
    std::vector<SolidRecord> fixed{solid(900, Vec{50 * kOne, 0})};
    std::optional<std::vector<SolidBody>> own_bodies;
    bool clear = false;
    bool launches = true;
    int64_t activities = -1;  // -1: the prepared count

    mutable std::vector<int64_t> anchor_ids;
    struct GunCall {
        int64_t seat;
        Vec world_pos;
        Vec prepared_pos;
        int64_t tick;
    };
    mutable std::vector<GunCall> gun_calls;

    bool holds_ship_at(const EncounterState&, const ShipRecord&, int64_t) const override { return held; }
    bool can_interact(const WorldState&, const ShipRecord&, int64_t) const override { return interact_ok; }
    std::optional<Interaction> interaction(const WorldState&, const ShipRecord&) const override { return prompt; }
    ShipRecord prepare_ship(const EncounterState&, const ShipRecord& ship, const ShipInput&, int64_t) const override {
        ShipRecord out = ship;
        out.pos = Vec{ship.pos.x + prepare_shift.x, ship.pos.y + prepare_shift.y};
        return out;
    }
    std::optional<GunUnits> gun_override(const EncounterState&, const ShipRecord& world_ship, int64_t seat,
                                         const ShipRecord& prepared, int64_t tick) const override {
        gun_calls.push_back({seat, world_ship.pos, prepared.pos, tick});
        return gun;
    }
    std::string anchor_mode(const EncounterState&, int64_t target) const override {
        anchor_ids.push_back(target);
        return mode;
    }
    bool lane_flag(const EncounterState&) const override { return boundary; }
    bool holds_fire(const EncounterState&, const ShipRecord&) const override { return fire_held; }
    int64_t current_scale(const EncounterState&, const ShipRecord&, int64_t) const override { return scale; }
    bool hull_kits(const EncounterState&) const override { return kits; }
    bool allows_supersonic(const EncounterState&) const override { return supersonic; }
    bool steers_while_held(const EncounterState&, const ShipRecord&) const override { return steers; }
    std::shared_ptr<const ArenaBounds> inner_bounds(const EncounterState&) const override { return inner; }

    std::shared_ptr<const ArenaBounds> bounds(const EncounterState&) const override { return outer; }
    std::shared_ptr<const CurrentField> current(const EncounterState&) const override { return flow; }
    std::shared_ptr<const GravityField> gravity(const EncounterState&) const override { return wells; }
    const std::vector<SolidRecord>& fixed_solids(const EncounterState&) const override { return fixed; }
    const std::vector<DamageWell>& damage_wells() const override { return no_wells_; }
    bool pre_tick_takeover(WorldState&, const std::vector<bool>&, const std::vector<bool>&,
                           const std::vector<bool>&) const override {
        return false;
    }
    RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool, int64_t delay,
                                int64_t grace) const override {
        return default_respawn_rule(state, tick, delay, grace);
    }
    bool uses_attunement() const override { return false; }
    bool zones_frozen() const override { return false; }
    StepOutput step_tick(const StepContext&) const override { return {}; }
    SpawnResult schedule(const SpawnerColumns& columns, const EncounterState&, const std::vector<EnemyRecord>&,
                         int64_t, int64_t) const override {
        return SpawnResult{columns, {}};
    }
    std::vector<SpawnRow> finish_spawns(const EncounterState&, const std::vector<EnemyRecord>&,
                                        std::vector<SpawnRow> rows) const override {
        return rows;
    }
    bool is_clear(const EncounterState&) const override { return clear; }
    int64_t activity_count(const WorldState& world, int64_t prepared_count) const override {
        return activities < 0 ? Module::activity_count(world, prepared_count) : activities;
    }
    bool launch_by_action() const override { return launches; }
    std::vector<SolidBody> solid_bodies(const EncounterState& state,
                                        const std::vector<SolidRecord>& solids) const override {
        return own_bodies ? *own_bodies : Module::solid_bodies(state, solids);
    }

private:
    std::vector<DamageWell> no_wells_;
};

struct Fixture {
    std::shared_ptr<FrameModule> module = std::make_shared<FrameModule>();
    Prepared prepared;
    WorldState world;

    Fixture() {
        prepared.module = module;
        prepared.activity_count = 3;
        prepared.flight.GRAPPLE_RACK_R = 4 * kOne;
        prepared.flight.CARRY_PICKUP_R = 10 * kOne;
        prepared.flight.racks = {Vec{100 * kOne, 100 * kOne}};
        world.encounter = std::make_shared<FrameState>();
        world.solids = {solid(11, Vec{kOne, 2 * kOne}), solid(12, Vec{-kOne, 0})};
    }

    FrameModule& m() { return *module; }
};

ShipRecord ship_at(Vec pos, int64_t seat = 0) {
    ShipRecord s;
    s.id = 7;
    s.seat = seat;
    s.hullId = "bastion";
    s.pos = pos;
    return s;
}

ShipRecord with_gear(ShipRecord s) {
    auto run = std::make_shared<ShipRun>();
    run->anchor = true;
    s.run = run;
    return s;
}

ShipInput press() {
    ShipInput in;
    in.interact = 1;
    return in;
}

struct Built {
    PilotEnvironment env;
    pilot::PilotFrame frame;
    std::optional<GunUnits> slot;
    bool allowed = false;
};

// The environment is built in place: frames point into it.
void build(Fixture& f, const ShipRecord& ship, const ShipInput& input, int64_t tick, Built& out) {
    out.env = pilot_environment(f.world, f.prepared, f.world.solids);
    out.allowed = !out.allowed;  // must be overwritten
    out.frame = prepare_pilot_frame(out.env, f.prepared, ship, input, tick, out.slot, out.allowed);
}

TEST(PilotEnvironment, BodiesAreSolidsThenFixedSolidsThenBoundary) {
    Fixture f;
    f.world.solids[1].body.gone = 5;
    f.m().boundary = true;
    const PilotEnvironment env = pilot_environment(f.world, f.prepared, f.world.solids);

    ASSERT_EQ(env.collision_bodies.size(), 4u);
    EXPECT_EQ(env.collision_bodies[0].id, 11);
    EXPECT_EQ(env.collision_bodies[0].radius, 2 * kOne);
    EXPECT_TRUE(env.collision_bodies[0].blocking);
    EXPECT_EQ(env.collision_bodies[1].id, 12);
    EXPECT_EQ(env.collision_bodies[1].radius, 0);  // gone
    EXPECT_FALSE(env.collision_bodies[1].blocking);
    EXPECT_EQ(env.collision_bodies[2].id, 900);
    EXPECT_EQ(env.collision_bodies[2].pos, (Vec{50 * kOne, 0}));

    const CollisionBody& edge = env.collision_bodies[3];
    EXPECT_EQ(edge.id, -4000000);
    EXPECT_EQ(edge.pos, (Vec{0, 0}));
    EXPECT_EQ(edge.vel, (Vec{0, 0}));
    EXPECT_EQ(edge.radius, 0);
    EXPECT_EQ(edge.facing, (Vec{kOne, 0}));
    EXPECT_EQ(edge.shapes, nullptr);
    EXPECT_TRUE(edge.blocking);

    EXPECT_EQ(env.world, &f.world);
    EXPECT_EQ(env.solids, &f.world.solids);
    EXPECT_EQ(env.arena_bounds, f.m().outer);
    EXPECT_EQ(env.current_field, f.m().flow);
    EXPECT_EQ(env.gravity_field, f.m().wells);
    EXPECT_EQ(env.fixed_solids, &f.m().fixed);
}

TEST(PilotEnvironment, NoBoundaryUnlessTheModuleAsks) {
    Fixture f;
    const PilotEnvironment env = pilot_environment(f.world, f.prepared, f.world.solids);
    ASSERT_EQ(env.collision_bodies.size(), 3u);
    EXPECT_EQ(env.collision_bodies.back().id, 900);
}

TEST(PilotEnvironment, FixedSolidsBypassTheModulesBodyOperation) {
    Fixture f;
    SolidBody own;
    own.id = 777;
    f.m().own_bodies = std::vector<SolidBody>{own};
    f.m().boundary = true;
    const std::vector<CollisionBody> bodies = collision_bodies(f.m(), *f.world.encounter, f.world.solids);
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[0].id, 777);
    EXPECT_EQ(bodies[1].id, 900);
    EXPECT_EQ(bodies[2].id, kBoundaryBodyId);
}

TEST(PilotEnvironment, EnemyHullBodiesOfLiveEnemiesWithAColliderKind) {
    Fixture f;
    enemy::HitGeometry collider;
    collider.shapes = {Shape{{Vec{kOne, 0}}, {Vec{kOne, 0}}, kOne, true}};
    collider.bound_r = 3 * kOne;
    collider.shared_shapes = std::make_shared<const std::vector<Shape>>(collider.shapes);
    f.prepared.enemy.colliders[static_cast<size_t>(EnemyKind::KILNBORN)] = collider;

    auto enemy = [](EnemyKind kind, int64_t id, std::optional<int64_t> gone) {
        EnemyRecord e;
        e.kind = kind;
        e.id = id;
        e.pos = Vec{id * kOne, 0};
        e.facing = Vec{0, kOne};
        e.gone = gone;
        return e;
    };
    f.world.enemies = {enemy(EnemyKind::GRIT, 1, std::nullopt), enemy(EnemyKind::KILNBORN, 2, 4),
                       enemy(EnemyKind::KILNBORN, 3, std::nullopt), enemy(EnemyKind::KILNBORN, 4, std::nullopt)};
    const PilotEnvironment env = pilot_environment(f.world, f.prepared, f.world.solids);
    ASSERT_EQ(env.enemy_hull_bodies.size(), 2u);
    EXPECT_EQ(env.enemy_hull_bodies[0].pos, (Vec{3 * kOne, 0}));
    EXPECT_EQ(env.enemy_hull_bodies[0].facing, (Vec{0, kOne}));
    EXPECT_EQ(env.enemy_hull_bodies[0].shapes, collider.shared_shapes);
    EXPECT_EQ(env.enemy_hull_bodies[0].bound_r, 3 * kOne);
    EXPECT_EQ(env.enemy_hull_bodies[1].pos, (Vec{4 * kOne, 0}));
}

TEST(PilotEnvironmentDeathTest, WorldWithoutEncounterStops) {
    Fixture f;
    f.world.encounter.reset();
    EXPECT_DEATH(pilot_environment(f.world, f.prepared, f.world.solids), "pilot frame: the world has no encounter");
}

TEST(PilotFrame, DefaultModuleFillsTheFrame) {
    Fixture f;
    const ShipRecord ship = ship_at(Vec{kOne, kOne}, 2);
    Built b;
    build(f, ship, ShipInput{}, 40, b);
    const pilot::PilotFrame& fr = b.frame;

    EXPECT_EQ(fr.solid_hits, nullptr);
    EXPECT_EQ(fr.ship.pos, (Vec{2 * kOne, kOne}));  // the module's prepared ship
    EXPECT_EQ(fr.solids, &f.world.solids);
    EXPECT_EQ(fr.prepared, &f.prepared);
    EXPECT_EQ(fr.current, f.m().flow);
    EXPECT_EQ(fr.gravity, f.m().wells);
    EXPECT_EQ(fr.bounds, f.m().outer);
    EXPECT_EQ(fr.arena_shape, nullptr);
    EXPECT_EQ(fr.module_solids, &f.m().fixed);
    EXPECT_EQ(fr.grapple_targets, &empty_pilot_bodies());
    EXPECT_TRUE(empty_pilot_bodies().empty());
    EXPECT_EQ(fr.enemy_bodies, &b.env.enemy_hull_bodies);
    EXPECT_EQ(fr.cells, &f.world.cells);
    EXPECT_EQ(fr.anchor_mode, "off");
    EXPECT_TRUE(f.m().anchor_ids.empty());
    EXPECT_FALSE(fr.guns_locked);
    EXPECT_EQ(fr.gun_override, nullptr);
    EXPECT_FALSE(fr.beam_charge_ticks);
    EXPECT_FALSE(b.slot);
    EXPECT_FALSE(b.allowed);
    EXPECT_FALSE(fr.interact_consumed);
    EXPECT_FALSE(fr.pilot_locked);
    EXPECT_EQ(fr.speed_scale, kOne);
    EXPECT_TRUE(fr.contact_damage);
    EXPECT_FALSE(fr.supersonic_allowed);
    EXPECT_FALSE(fr.turn_while_locked);
    EXPECT_EQ(fr.external_push, (Vec{0, 0}));
    EXPECT_EQ(fr.obstacles, nullptr);
}

TEST(PilotFrame, ModuleAnswersReachTheFrame) {
    Fixture f;
    f.m().held = true;
    f.m().fire_held = true;
    f.m().scale = kOne / 2;
    f.m().kits = false;
    f.m().supersonic = true;
    f.m().steers = true;
    f.m().inner = token<ArenaBounds>();
    Built b;
    build(f, ship_at(Vec{}), ShipInput{}, 3, b);
    EXPECT_TRUE(b.frame.pilot_locked);
    EXPECT_TRUE(b.frame.guns_locked);
    EXPECT_EQ(b.frame.speed_scale, kOne / 2);
    EXPECT_FALSE(b.frame.contact_damage);
    EXPECT_TRUE(b.frame.supersonic_allowed);
    EXPECT_TRUE(b.frame.turn_while_locked);
    EXPECT_EQ(b.frame.arena_shape, f.m().inner);
}

TEST(PilotFrame, AnchorModeAndTargets) {
    struct Case {
        const char* name;
        bool gear;
        bool anchored;
        bool shot;
        std::string module_mode;
        std::string mode;
        std::optional<int64_t> asked;  // the id handed to the module
        bool targets;
    };
    const Case cases[] = {
        {"no gear", false, false, false, "reel", "off", std::nullopt, false},
        {"no gear, hook flying", false, false, true, "reel", "off", std::nullopt, true},
        {"no gear, anchored", false, true, false, "reel", "off", std::nullopt, true},
        {"gear, free", true, false, false, "reel", "reel", -1, true},
        {"gear, anchored", true, true, false, "leash", "leash", 12, true},
        {"gear, module says off", true, false, false, "off", "off", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.m().mode = c.module_mode;
        ShipRecord ship = ship_at(Vec{});
        if (c.gear) ship = with_gear(ship);
        ship.anchored = c.anchored;
        ship.anchorBody = c.anchored ? 12 : -1;
        ship.anchorShot = c.shot;
        Built b;
        build(f, ship, ShipInput{}, 1, b);
        EXPECT_EQ(b.frame.anchor_mode, c.mode);
        if (c.asked) {
            ASSERT_EQ(f.m().anchor_ids.size(), 1u);
            EXPECT_EQ(f.m().anchor_ids[0], *c.asked);
        } else {
            EXPECT_TRUE(f.m().anchor_ids.empty());
        }
        EXPECT_EQ(b.frame.grapple_targets, c.targets ? &b.env.collision_bodies : &empty_pilot_bodies());
    }
}

TEST(PilotFrame, ShipWithoutRunRecordIsOff) {
    Fixture f;
    ShipRecord ship = ship_at(Vec{});
    ship.run.reset();
    Built b;
    build(f, ship, ShipInput{}, 1, b);
    EXPECT_EQ(b.frame.anchor_mode, "off");
    EXPECT_EQ(b.frame.grapple_targets, &empty_pilot_bodies());
}

TEST(PilotFrame, GunOverrideFillsTheSlot) {
    struct Case {
        std::optional<std::vector<int64_t>> values;  // none: no override
        std::optional<int64_t> sustained;            // charge ticks of a beam gun
        std::optional<int64_t> beam;
    };
    // Pellet offsets never make a beam; only a sustained gun does.
    const Case cases[] = {{std::nullopt, std::nullopt, std::nullopt},
                          {std::vector<int64_t>{}, std::nullopt, std::nullopt},
                          {std::vector<int64_t>{7, 9}, std::nullopt, std::nullopt},
                          {std::vector<int64_t>{7, 9}, 4, 4},
                          {std::vector<int64_t>{}, 0, 0}};
    for (const Case& c : cases) {
        Fixture f;
        if (c.values) {
            GunUnits gun;
            gun.DMG = 5;
            gun.PELLET_BASE = *c.values;
            if (c.sustained) gun.sustained = std::make_shared<const SustainedGun>(SustainedGun{*c.sustained, 2, 3});
            f.m().gun = gun;
        }
        Built b;
        build(f, ship_at(Vec{3 * kOne, 0}, 4), ShipInput{}, 21, b);
        ASSERT_EQ(f.m().gun_calls.size(), 1u);
        EXPECT_EQ(f.m().gun_calls[0].seat, 4);
        EXPECT_EQ(f.m().gun_calls[0].world_pos, (Vec{3 * kOne, 0}));
        EXPECT_EQ(f.m().gun_calls[0].prepared_pos, (Vec{4 * kOne, 0}));
        EXPECT_EQ(f.m().gun_calls[0].tick, 21);
        EXPECT_EQ(b.slot.has_value(), c.values.has_value());
        if (c.values) {
            EXPECT_EQ(b.frame.gun_override, &*b.slot);
            EXPECT_EQ(b.slot->DMG, 5);
        } else {
            EXPECT_EQ(b.frame.gun_override, nullptr);
        }
        EXPECT_EQ(b.frame.beam_charge_ticks, c.beam);
    }
}

TEST(PilotFrame, InteractAllowed) {
    struct Case {
        const char* name;
        bool interact = true;
        bool held_prev = false;
        bool held = false;
        bool downed = false;
        bool module_ok = false;
        bool near_rack = false;
        std::optional<RunState> run = std::nullopt;
        bool launches = true;
        bool clear = false;
        bool expect = false;
    };
    RunState open;
    open.index = 0;
    RunState fresh;  // before the first leg
    RunState last;
    last.index = 2;  // index + 1 == activity count
    RunState topmost;  // a stored index whose successor leaves the 64-bit range
    topmost.index = INT64_MAX;
    RunState moving = open;
    moving.transitionTick = 4;
    RunState holding = open;
    holding.hold = 0;
    RunState rewarded = open;
    rewarded.reward = RunReward{};
    RunState rewarded_moving = rewarded;
    rewarded_moving.transitionTick = 2;

    const Case cases[] = {
        {.name = "no press", .interact = false, .module_ok = true},
        {.name = "held from last tick", .held_prev = true, .module_ok = true},
        {.name = "ship held", .held = true, .module_ok = true},
        {.name = "downed", .downed = true, .module_ok = true},
        {.name = "module point", .module_ok = true, .expect = true},
        {.name = "nothing in reach"},
        {.name = "rack in reach", .near_rack = true, .expect = true},
        {.name = "reward waiting", .run = rewarded, .expect = true},
        {.name = "reward while moving", .run = rewarded_moving},
        {.name = "cleared leg may advance", .run = open, .clear = true, .expect = true},
        {.name = "leg not cleared", .run = open},
        {.name = "before the first leg", .run = fresh, .expect = true},
        {.name = "no leg left", .run = last, .clear = true},
        {.name = "index at the top of the range", .run = topmost, .clear = true},
        {.name = "transition running", .run = moving, .clear = true},
        {.name = "transition held", .run = holding, .clear = true},
        {.name = "module launches otherwise", .run = open, .launches = false, .clear = true},
        {.name = "run closed but module point", .module_ok = true, .run = last, .expect = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.m().held = c.held;
        f.m().interact_ok = c.module_ok;
        f.m().launches = c.launches;
        f.m().clear = c.clear;
        f.world.run = c.run;
        ShipRecord ship = ship_at(c.near_rack ? Vec{101 * kOne, 100 * kOne} : Vec{});
        ship.interactHeldPrev = c.held_prev;
        ship.downed = c.downed;
        ShipInput input;
        input.interact = c.interact ? 1 : 0;
        Built b;
        build(f, ship, input, 9, b);
        EXPECT_EQ(b.allowed, c.expect);
        EXPECT_EQ(b.frame.interact_consumed, c.expect);
    }
}

TEST(PilotFrame, RackPressGivesTheGearButNotThisTicksAnchorMode) {
    Fixture f;
    const ShipRecord ship = ship_at(Vec{100 * kOne, 103 * kOne});
    Built b;
    build(f, ship, press(), 9, b);
    EXPECT_TRUE(b.allowed);
    ASSERT_TRUE(b.frame.ship.run);
    EXPECT_TRUE(b.frame.ship.run->anchor);
    EXPECT_FALSE(ship.run->anchor);     // the given ship is untouched
    EXPECT_EQ(b.frame.anchor_mode, "off");  // decided on the given ship

    Built away;
    build(f, ship_at(Vec{100 * kOne, 105 * kOne}), press(), 9, away);
    EXPECT_FALSE(away.frame.ship.run->anchor);
}

TEST(PilotFrame, ExternalPushAddsCollapsarPullAndBlast) {
    Fixture f;
    f.prepared.enemy.collapsar.PULL_R = 10 * kOne;
    f.prepared.enemy.collapsar.PULL_ACCEL = 2 * kOne;
    f.prepared.enemy.collapsar.DRAG_PER_TICK = kOne / 2;
    f.prepared.enemy.collapsar.BLAST_DV = 4 * kOne;
    f.m().prepare_shift = Vec{};
    EnemyRecord c;
    c.kind = EnemyKind::COLLAPSAR;
    c.id = 50;
    c.pos = Vec{5 * kOne, 0};
    f.world.enemies = {c};
    DeathRecord d;
    d.kind = EnemyKind::COLLAPSAR;
    d.tick = 29;
    d.pos = Vec{0, -5 * kOne};
    DeathRecord old = d;
    old.tick = 28;
    f.world.deaths = {d, old};

    ShipRecord ship = ship_at(Vec{});
    ship.vel = Vec{0, 2 * kOne};
    Built b;
    build(f, ship, ShipInput{}, 30, b);
    // Pull: k = 0.5 toward +x with 2.0 -> (1.0, 0); drag 0.25 of (0, 2.0).
    // Blast: k = 0.5 along +y with 4.0 -> (0, 2.0).
    EXPECT_EQ(b.frame.external_push, (Vec{kOne, 2 * kOne - kOne / 2}));

    ship.downed = true;
    Built down;
    build(f, ship, ShipInput{}, 30, down);
    EXPECT_EQ(down.frame.external_push, (Vec{0, 0}));
}

TEST(CollapsarPush, EdgesOfThePull) {
    enemy::EnemyTuning t;
    t.collapsar.PULL_R = 10 * kOne;
    t.collapsar.PULL_ACCEL = kOne;
    t.collapsar.DRAG_PER_TICK = kOne;
    t.collapsar.BLAST_DV = 3 * kOne;
    EnemyRecord c;
    c.kind = EnemyKind::COLLAPSAR;
    c.pos = Vec{10 * kOne, 0};
    EXPECT_EQ(pilot::collapsar_pull(c, Vec{}, Vec{kOne, 0}, false, t), (Vec{0, 0}));  // exactly at the radius
    EXPECT_EQ(pilot::collapsar_pull(c, Vec{1, 0}, Vec{}, false, t), (Vec{0, 0}));     // k = 1 / 10.0 floors to 0
    // At the centre: no pull, full drag.
    EXPECT_EQ(pilot::collapsar_pull(c, c.pos, Vec{kOne, -kOne}, false, t), (Vec{-kOne, kOne}));
    c.frozenFor = 1;
    EXPECT_EQ(pilot::collapsar_pull(c, c.pos, Vec{kOne, 0}, false, t), (Vec{0, 0}));

    DeathRecord d;
    d.kind = EnemyKind::COLLAPSAR;
    d.tick = 4;
    d.pos = Vec{2 * kOne, 2 * kOne};
    const std::vector<DeathRecord> two{d, d};
    EXPECT_EQ(pilot::collapsar_blast_push(t, two, d.pos, false, 5), (Vec{6 * kOne, 0}));
    EXPECT_EQ(pilot::collapsar_blast_push(t, two, d.pos, false, 6), (Vec{0, 0}));
}

TEST(PilotFrame, SameInputsGiveTheSameFrame) {
    Fixture f;
    f.m().gun = GunUnits{};
    f.m().gun->PELLET_BASE = {3};
    const ShipRecord ship = with_gear(ship_at(Vec{kOne, -kOne}, 1));
    Built a;
    Built b;
    build(f, ship, press(), 12, a);
    build(f, ship, press(), 12, b);
    EXPECT_EQ(to_tagged_text(write_ship(a.frame.ship)), to_tagged_text(write_ship(b.frame.ship)));
    EXPECT_EQ(a.frame.anchor_mode, b.frame.anchor_mode);
    EXPECT_EQ(a.frame.external_push, b.frame.external_push);
    EXPECT_EQ(*a.frame.gun_override, *b.frame.gun_override);
    EXPECT_EQ(a.frame.beam_charge_ticks, b.frame.beam_charge_ticks);
    EXPECT_EQ(a.allowed, b.allowed);
    ASSERT_EQ(a.env.collision_bodies.size(), b.env.collision_bodies.size());
    for (size_t i = 0; i < a.env.collision_bodies.size(); ++i)
        EXPECT_EQ(a.env.collision_bodies[i].id, b.env.collision_bodies[i].id);
}

TEST(InteractTarget, ModulePromptComesFirst) {
    Fixture f;
    f.m().prompt = Interaction{Vec{9, 9}, 2};
    f.world.cells = {cell_at(1, Vec{kOne, 0})};
    EXPECT_EQ(interact_target(f.prepared, f.world, ship_at(Vec{}), 5), (Interaction{Vec{9, 9}, 2}));
}

TEST(InteractTarget, NearestFreeCell) {
    Fixture f;
    const ShipRecord ship = ship_at(Vec{});
    CellRecord held = cell_at(1, Vec{kOne, 0});
    held.heldBy = 99;
    CellRecord latched = cell_at(2, Vec{kOne, 0});
    latched.latch = 1;
    CellRecord thrown = cell_at(3, Vec{kOne, 0});
    thrown.thrownBy = ship.id;
    thrown.catchLock = 2;
    CellRecord far = cell_at(4, Vec{10 * kOne + 1, 0});
    f.world.cells = {held, latched, thrown, far, cell_at(5, Vec{0, 3 * kOne}), cell_at(6, Vec{-3 * kOne, 0}),
                     cell_at(7, Vec{0, 5 * kOne})};
    // Cells 5 and 6 tie at 3.0: the earlier one wins.
    EXPECT_EQ(interact_target(f.prepared, f.world, ship, 5), (Interaction{Vec{0, 3 * kOne}, 3}));

    f.world.cells = {far, cell_at(8, Vec{10 * kOne, 0})};  // exactly at the reach
    EXPECT_EQ(interact_target(f.prepared, f.world, ship, 5), (Interaction{Vec{10 * kOne, 0}, 3}));
    f.world.cells = {far};
    EXPECT_FALSE(interact_target(f.prepared, f.world, ship, 5));

    thrown.catchLock = 0;  // the lock ran out: the thrower may catch it again
    f.world.cells = {thrown};
    EXPECT_EQ(interact_target(f.prepared, f.world, ship, 5), (Interaction{Vec{kOne, 0}, 3}));
}

TEST(InteractTarget, NoTarget) {
    struct Case {
        const char* name;
        void (*setup)(Fixture&, ShipRecord&);
    };
    const Case cases[] = {
        {"no encounter", [](Fixture& f, ShipRecord&) { f.world.encounter.reset(); }},
        {"downed", [](Fixture& f, ShipRecord& s) { s.downed = true; f.m().prompt = Interaction{}; }},
        {"held", [](Fixture& f, ShipRecord&) { f.m().held = true; f.m().prompt = Interaction{}; }},
        {"reward waiting",
         [](Fixture& f, ShipRecord&) {
             f.world.run = RunState{};
             f.world.run->reward = RunReward{};
             f.m().prompt = Interaction{};
         }},
        {"run may advance",
         [](Fixture& f, ShipRecord&) {
             f.world.run = RunState{};
             f.m().prompt = Interaction{};
         }},
        {"module point", [](Fixture& f, ShipRecord&) { f.m().interact_ok = true; }},
        {"rack in reach", [](Fixture&, ShipRecord& s) { s.pos = Vec{100 * kOne, 100 * kOne}; }},
        {"anchored", [](Fixture&, ShipRecord& s) { s.anchored = true; }},
        {"carrying",
         [](Fixture& f, ShipRecord& s) {
             CellRecord c = cell_at(20, Vec{50 * kOne, 0});
             c.heldBy = s.id;
             f.world.cells.push_back(c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ShipRecord ship = ship_at(Vec{});
        f.world.cells = {cell_at(1, Vec{kOne, 0})};
        c.setup(f, ship);
        f.world.cells.front().body.pos = Vec{ship.pos.x + kOne, ship.pos.y};
        EXPECT_FALSE(interact_target(f.prepared, f.world, ship, 5));
    }
}

TEST(InteractTarget, CarriedCellOfAnotherShipDoesNotBlock) {
    Fixture f;
    CellRecord other = cell_at(20, Vec{50 * kOne, 0});
    other.heldBy = 99;
    f.world.cells = {other, cell_at(1, Vec{kOne, 0})};
    EXPECT_EQ(interact_target(f.prepared, f.world, ship_at(Vec{}), 5), (Interaction{Vec{kOne, 0}, 3}));
}

} // namespace
} // namespace hv::tick

namespace hv::tick {
namespace {

EnemyRecord kilnborn(int64_t id, Vec pos, int64_t impact_tick) {
    EnemyRecord e;
    e.kind = EnemyKind::KILNBORN;
    e.id = id;
    e.pos = pos;
    e.facing = Vec{0, -kOne};
    e.phase = 84;
    e.state = fresh_state(EnemyKind::KILNBORN, 0);
    e.state.get_if<KilnbornState>()->stompImpactTick = impact_tick;
    return e;
}

enemy::EnemyTuning push_tuning() {
    enemy::EnemyTuning t;
    t.kilnborn.STOMP_R = 6 * kOne;
    t.kilnborn.STOMP_IMPULSE = 3 * kOne;
    t.pulsar.PUSH_R = 8 * kOne;
    t.pulsar.PUSH_ACCEL = 2 * kOne;
    return t;
}

TEST(EnemyPush, KilnbornLandings) {
    const enemy::EnemyTuning t = push_tuning();
    const Vec ship{0, 0};
    auto push = [&](const std::vector<EnemyRecord>& enemies, bool downed = false, int64_t tick = 10) {
        return pilot::enemy_push(t, enemies, 7, ship, Vec{kOne, kOne}, downed, tick);
    };
    // Both landings of the tick add up.
    EXPECT_EQ(push({kilnborn(1, Vec{-2 * kOne, 0}, 10), kilnborn(2, Vec{0, 6 * kOne}, 10)}),
              (Vec{3 * kOne, -3 * kOne}));
    // A ship on the landing point goes along the kilnborn's facing.
    EXPECT_EQ(push({kilnborn(1, ship, 10)}), (Vec{0, -3 * kOne}));

    EXPECT_EQ(push({kilnborn(1, Vec{-2 * kOne, 0}, 10)}, true), (Vec{0, 0}));
    EXPECT_EQ(push({kilnborn(1, Vec{-2 * kOne, 0}, 9)}), (Vec{0, 0}));
    EXPECT_EQ(push({kilnborn(1, Vec{-6 * kOne - 1, 0}, 10)}), (Vec{0, 0}));
    EnemyRecord walking = kilnborn(1, Vec{-2 * kOne, 0}, 10);
    walking.phase = 80;
    EnemyRecord frozen = kilnborn(2, Vec{-2 * kOne, 0}, 10);
    frozen.frozenFor = 1;
    EnemyRecord emerging = kilnborn(3, Vec{-2 * kOne, 0}, 10);
    emerging.emergeFor = 4;
    EnemyRecord gone = kilnborn(4, Vec{-2 * kOne, 0}, 10);
    gone.gone = 9;
    EXPECT_EQ(push({walking, frozen, emerging, gone}), (Vec{0, 0}));
}

TEST(EnemyPushDeathTest, KilnbornWithAForeignState) {
    const enemy::EnemyTuning t = push_tuning();
    EnemyRecord e = kilnborn(1, Vec{}, 10);
    e.state = fresh_state(EnemyKind::GRIT, 0);
    EXPECT_DEATH(pilot::enemy_push(t, {e}, 7, Vec{}, Vec{}, false, 10), "enemy state: ");
}

TEST(EnemyPush, PulsarPushesAway) {
    const enemy::EnemyTuning t = push_tuning();
    EnemyRecord p;
    p.kind = EnemyKind::PULSAR;
    p.pos = Vec{0, 0};
    p.facing = Vec{0, -kOne};
    EXPECT_EQ(pilot::pulsar_push(p, Vec{4 * kOne, 0}, false, t), (Vec{kOne, 0}));  // half way: k = 0.5
    EXPECT_EQ(pilot::pulsar_push(p, Vec{}, false, t), (Vec{0, -2 * kOne}));        // along the facing
    EXPECT_EQ(pilot::pulsar_push(p, Vec{8 * kOne, 0}, false, t), (Vec{0, 0}));     // at the radius
    EXPECT_EQ(pilot::pulsar_push(p, Vec{4 * kOne, 0}, true, t), (Vec{0, 0}));
    EXPECT_EQ(pilot::enemy_push(t, {p}, 7, Vec{0, 4 * kOne}, Vec{}, false, 1), (Vec{0, kOne}));
    p.frozenFor = 2;
    EXPECT_EQ(pilot::pulsar_push(p, Vec{4 * kOne, 0}, false, t), (Vec{0, 0}));
}

} // namespace
} // namespace hv::tick

namespace hv::tick {
namespace {

EnemyRecord coupler(int64_t phase, int64_t hooked, Vec tip) {
    EnemyRecord e;
    e.kind = EnemyKind::LIEN_COUPLER;
    e.phase = phase;
    e.state = fresh_state(EnemyKind::LIEN_COUPLER, 0);
    LienCouplerState* s = e.state.get_if<LienCouplerState>();
    s->hooked = hooked;
    s->tipX = tip.x;
    s->tipY = tip.y;
    return e;
}

TEST(EnemyPush, CouplerTowsItsHookedShip) {
    enemy::EnemyTuning t;
    t.lien.emplace();
    t.lien->TRACTOR_ACCEL = 10 * kOne;
    t.lien->TRACTOR_RESPONSE = kOne / 2;
    t.lien->TRACTOR_SPEED = 2 * kOne;
    const EnemyRecord c = coupler(3, 7, Vec{10 * kOne, 0});
    EXPECT_EQ(pilot::coupler_tractor_pull(c, 7, Vec{}, Vec{}, t), (Vec{kOne, 0}));
    // On the tip: only the velocity error remains.
    EXPECT_EQ(pilot::coupler_tractor_pull(c, 7, Vec{10 * kOne, 0}, Vec{2 * kOne, 0}, t), (Vec{-kOne, 0}));
    EXPECT_EQ(pilot::coupler_tractor_pull(c, 8, Vec{}, Vec{}, t), (Vec{0, 0}));
    EXPECT_EQ(pilot::coupler_tractor_pull(coupler(2, 7, Vec{10 * kOne, 0}), 7, Vec{}, Vec{}, t), (Vec{0, 0}));
    t.lien->TRACTOR_ACCEL = kOne / 2;  // clamped to the largest change
    EXPECT_EQ(pilot::enemy_push(t, {c}, 7, Vec{}, Vec{}, false, 1), (Vec{kOne / 2, 0}));
}

TEST(EnemyPushDeathTest, CouplerWithoutLienBlock) {
    const enemy::EnemyTuning t;
    EXPECT_DEATH(pilot::enemy_push(t, {coupler(0, -1, Vec{})}, 7, Vec{}, Vec{}, false, 1),
                 "enemy tuning: no lien block");
}

EnemyRecord regent() {
    EnemyRecord e;
    e.kind = EnemyKind::UMBRA_REGENT;
    e.state = fresh_state(EnemyKind::UMBRA_REGENT, 0);
    UmbraRegentState* s = e.state.get_if<UmbraRegentState>();
    s->pulses[0].tick = 10;
    s->pulses[0].targets = {{7, Vec{kOne, 0}}, {7, Vec{0, kOne}}, {8, Vec{-kOne, 0}}};
    s->pulses[1].tick = 11;
    s->pulses[1].targets = {{7, Vec{0, kOne}}};
    return e;
}

TEST(EnemyPush, RegentFlingsDuringTheirWindow) {
    enemy::EnemyTuning t;
    t.regent.emplace();
    t.regent->FLING_DURATION = 3;
    t.regent->FLING_FORCE = 2 * kOne;
    EnemyRecord r = regent();
    EXPECT_EQ(pilot::umbra_regent_fling_push(r, 7, 9, t), (Vec{0, 0}));
    EXPECT_EQ(pilot::umbra_regent_fling_push(r, 7, 10, t), (Vec{2 * kOne, 0}));  // the first entry only
    EXPECT_EQ(pilot::umbra_regent_fling_push(r, 7, 12, t), (Vec{2 * kOne, 2 * kOne}));
    EXPECT_EQ(pilot::umbra_regent_fling_push(r, 7, 13, t), (Vec{0, 2 * kOne}));  // the first has ended
    EXPECT_EQ(pilot::umbra_regent_fling_push(r, 8, 10, t), (Vec{-2 * kOne, 0}));
    r.state.get_if<UmbraRegentState>()->disabled = 2;
    EXPECT_EQ(pilot::enemy_push(t, {r}, 7, Vec{}, Vec{}, false, 12), (Vec{2 * kOne, 0}));
}

TEST(EnemyPushDeathTest, RegentWithoutRegentBlock) {
    const enemy::EnemyTuning t;
    EXPECT_DEATH(pilot::enemy_push(t, {regent()}, 7, Vec{}, Vec{}, false, 1), "enemy tuning: no regent block");
}

} // namespace
} // namespace hv::tick
