#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/lane_step.h"
#include "enemy/step.h"
#include "enemy/swarm_step.h"
#include "game/support/enemy_world.h"
#include "game/support/nav_world.h"
#include "math/fixed.h"

namespace hv {
namespace {

using enemy::SwarmAgent;
using enemy::SwarmContext;
using enemy::SwarmParams;
using enemy::SwarmTarget;
using nav_test::at;
using nav_test::kOne;

// Tunings with round numbers; damping 1.0 so that velocities read directly.
struct Swarm {
    enemy::GlintTuning glint;
    enemy::GritTuning grit;
    enemy::WaspTuning wasp;
    SwarmTable world;
    SwarmParams params;
    SwarmContext context;

    Swarm() {
        glint.ACQUIRE_RANGE = 50 * kOne;
        glint.STREAM_ACCEL = kOne / 8;
        glint.VENT_DRIFT = kOne / 16;
        glint.ORBIT_ACCEL = kOne / 4;
        glint.GIVE_UP_TICKS = 30;
        glint.DIVE_ACCEL = kOne / 2;
        glint.DIVE_FLOCK_MUL = kOne;
        glint.IDLE_TURN_ROTOR = {65535, 402};
        glint.SEP_RADIUS = 2 * kOne;
        glint.SEP_ACCEL = kOne / 8;
        glint.FLOCK_RADIUS = 8 * kOne;
        grit.SEP_RADIUS = 2 * kOne;
        grit.SEP_ACCEL = kOne / 8;
        grit.SPRAY_SPEED = 3 * kOne;
        grit.TUMBLE_ROTOR = {kOne, 0};
        grit.SPRAY_TICKS = 10;
        grit.CLOUD_R = 10 * kOne;
        grit.ACQUIRE_RANGE = 60 * kOne;
        grit.HOLD_RANGE = 80 * kOne;
        grit.PULL_ACCEL = kOne;
        grit.NEAR_R = 10 * kOne;
        grit.SWARM_SPEED = 2 * kOne;
        grit.SWARM_ACCEL = kOne / 4;
        wasp.ACQUIRE_RANGE = 50 * kOne;
        wasp.ORBIT_ACCEL = kOne / 4;
        wasp.RING_SOFT = 10 * kOne;
        wasp.ROAM_RADIUS = 30 * kOne;
        wasp.DIVE_SPEED = 4 * kOne;
        wasp.LEAD_MAX_TICKS = 2 * kOne;
        wasp.DIVE_ACCEL = kOne / 2;
        wasp.TRACK_FLOCK_MILLI = 500;
        wasp.DIVE_LOCK_TICKS = 5;
        wasp.DIVE_TIMEOUT_TICKS = 7;
        wasp.TURN_ROTOR = {46341, 46341};  // an eighth of a turn a tick
        params.glint = &glint;
        params.damping = kOne;
        params.tick = 100;
        context.world = &world;
        context.glint_group = 0;
        context.grit_group = 1;
        context.wasp_group = 2;
        context.grit = &grit;
        context.wasp = &wasp;
        world.build({}, 20);
    }

    void ship(int64_t id, Vec pos, int64_t weight = 1, bool marked = false) {
        SwarmTarget t;
        t.alive = true;
        t.id = id;
        t.pos = pos;
        t.marked = marked;
        t.weight = weight;
        context.targets.push_back(t);
    }
};

SwarmAgent agent_at(int32_t variant, Vec pos, int64_t state = enemy::kSwarmIdle) {
    SwarmAgent a;
    a.id = 1;
    a.variant = variant;
    a.pos = pos;
    a.facing = {kOne, 0};
    a.state = state;
    a.state_since = 90;
    return a;
}

TEST(SwarmGlint, IdleSpringAndOrbit) {
    struct Case {
        const char* name;
        Vec pos;
        int64_t leash;
        int64_t acquire;
        Vec vel;
    };
    // Home at the origin; alone, so flocking adds nothing.
    const std::vector<Case> cases{
        {"at home: nothing", {0, 0}, 0, 50 * kOne, {0, 0}},
        {"no leash: full orbit", at(10, 0), 0, 0, {0, kOne / 4}},
        // Inside the leash of 20 at half of it: k = 0.5, pushed out by STREAM/2, full orbit.
        {"inside the leash", at(10, 0), 20 * kOne, 0, {kOne / 16, kOne / 4}},
        // Outside at 30 of 20: k = -0.5, pulled in by VENT_DRIFT/2, half the orbit.
        {"outside the leash", at(30, 0), 20 * kOne, 0, {-kOne / 32, kOne / 8}},
    };
    for (const Case& c : cases) {
        Swarm s;
        s.glint.ACQUIRE_RANGE = c.acquire;
        SwarmAgent a = agent_at(enemy::kSwarmGlint, c.pos);
        a.leash = c.leash;
        enemy::swarm_step(a, s.params, s.context);
        EXPECT_EQ(a.vel, c.vel) << c.name;
        EXPECT_EQ(a.pos, vec_add(c.pos, c.vel)) << c.name;
        EXPECT_EQ(a.state, enemy::kSwarmIdle) << c.name;
    }
}

TEST(SwarmGlint, AcquiresMarkedShipsFirstAndGivesUp) {
    Swarm s;
    s.ship(5, at(10, 0));
    s.ship(6, at(40, 0), 1, true);
    s.ship(7, at(60, 0), 1, true);  // beyond range
    SwarmAgent a = agent_at(enemy::kSwarmGlint, at(0, 0));
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kGlintChasing);
    EXPECT_EQ(a.target, 6);
    EXPECT_EQ(a.state_since, 100);

    // Chasing dives along the facing toward the target.
    a.vel = {};
    a.pos = {};
    s.params.tick = 101;
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.facing, (Vec{kOne, 0}));
    EXPECT_EQ(a.vel, (Vec{kOne / 2, 0}));

    s.params.tick = 130;  // GIVE_UP_TICKS after the chase began
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kSwarmIdle);
    EXPECT_EQ(a.target, -1);
    EXPECT_EQ(a.state_since, 130);
}

TEST(SwarmGlint, HuntingChasesTheNearestShipAtAnyRange) {
    Swarm s;
    s.ship(5, at(300, 0));
    s.ship(6, at(0, 300));  // as near: the later one wins
    SwarmAgent a = agent_at(enemy::kSwarmGlint, at(0, 0), enemy::kGlintChasing);
    a.hunt_flag = true;
    a.target = 5;
    a.state_since = 0;  // would have given up long ago
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.target, 6);
    EXPECT_EQ(a.state, enemy::kGlintChasing);
    EXPECT_EQ(a.facing, (Vec{0, kOne}));
}

TEST(SwarmGrit, EngagedPullFallsWithTheSquareOfDistance) {
    struct Case {
        int64_t distance;
        int64_t pull;
    };
    for (const Case& c : std::vector<Case>{{5, kOne}, {10, kOne}, {20, kOne / 4}, {40, kOne / 16}}) {
        Swarm s;
        s.ship(5, at(c.distance, 0));
        SwarmAgent a = agent_at(enemy::kSwarmGrit, at(0, 0), enemy::kGritEngaged);
        a.target = 5;
        enemy::swarm_step(a, s.params, s.context);
        EXPECT_EQ(a.vel, (Vec{c.pull, 0})) << c.distance;
        EXPECT_EQ(a.state, enemy::kGritEngaged) << c.distance;
    }
    Swarm s;
    s.ship(5, at(81, 0));  // beyond HOLD_RANGE
    SwarmAgent a = agent_at(enemy::kSwarmGrit, at(0, 0), enemy::kGritEngaged);
    a.target = 5;
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kSwarmIdle);
}

TEST(SwarmGrit, AcquiresTheHeaviestShipAndSpraysAwayFromHome) {
    Swarm s;
    s.ship(5, at(10, 0), 3);
    s.ship(6, at(50, 0), 9);
    s.ship(7, at(20, 0), 9);
    SwarmAgent a = agent_at(enemy::kSwarmGrit, at(0, 0));
    a.hunt_flag = true;  // clouds around home
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.target, 7);
    EXPECT_EQ(a.state, enemy::kGritEngaged);

    SwarmAgent spray = agent_at(enemy::kSwarmGrit, at(0, 4), enemy::kGritSpraying);
    spray.state_since = -1;
    enemy::swarm_step(spray, s.params, s.context);
    EXPECT_EQ(spray.state_since, 100);
    EXPECT_EQ(spray.vel, (Vec{0, 3 * kOne}));
}

TEST(SwarmWasp, AcquiresTracksDivesAndLosesSight) {
    Swarm s;
    s.ship(5, at(20, 0));
    SwarmAgent a = agent_at(enemy::kSwarmWasp, at(0, 0));
    a.home = at(0, 0);
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kWaspTracking);
    EXPECT_EQ(a.target, 5);
    EXPECT_EQ(a.state_since, 100);
    EXPECT_GT(a.vel.x, 0);  // tracking ran in the same tick

    s.params.tick = 105;  // DIVE_LOCK_TICKS later
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kWaspDiving);

    // Diving, the target goes behind a wall: back to idle at once.
    const std::vector<CollisionBody> sight{nav_test::circle_solid(vec_add(a.pos, at(5, 0)), kOne)};
    s.context.sight_bodies = sight;
    a.needs_sight = true;
    a.facing = {kOne, 0};
    s.context.targets[0].pos = vec_add(a.pos, at(10, 0));
    s.params.tick = 106;
    enemy::swarm_step(a, s.params, s.context);
    EXPECT_EQ(a.state, enemy::kSwarmIdle);
    EXPECT_EQ(a.target, -1);
}

TEST(SwarmMove, OnlyTheFirstGateWarpsAndTheCooldownHolds) {
    Swarm s;
    enemy::SwarmWarps warps;
    warps.cooldown = 10;
    warps.min_speed = 2 * kOne;
    warps.gates = {{3, at(1, 0), at(50, 50), {}, 5 * kOne, false}, {4, at(0, 0), at(-50, -50), {}, 5 * kOne, false}};
    SwarmAgent a = agent_at(enemy::kSwarmGlint, at(0, 0));
    a.vel = {kOne, 0};
    a.drift_active = true;
    enemy::swarm_move(a, s.params, {}, &warps);
    EXPECT_EQ(a.pos, at(50, 50));
    EXPECT_EQ(a.vel, (Vec{2 * kOne, 0}));
    EXPECT_EQ(a.warp_id, 3);
    EXPECT_EQ(a.warp_tick, 100);

    a.pos = at(0, 0);
    s.params.tick = 109;
    enemy::swarm_move(a, s.params, {}, &warps);
    EXPECT_EQ(a.warp_tick, 100);  // still cooling
    s.params.tick = 110;
    a.pos = at(0, 0);
    enemy::swarm_move(a, s.params, {}, &warps);
    EXPECT_EQ(a.warp_tick, 110);
}

TEST(SwarmMove, OnlyAnAgentThatMeansToMoveIsStuck) {
    // Overlapping the agent by half a unit.
    const std::vector<CollisionBody> bodies{nav_test::circle_solid({5 * kOne / 2, 0}, 2 * kOne)};
    struct Case {
        Vec vel;
        bool stuck;
    };
    for (const Case& c : std::vector<Case>{{{0, 0}, false}, {{kOne, 0}, true}}) {
        Swarm s;
        SwarmAgent a = agent_at(enemy::kSwarmGlint, at(0, 0));
        a.radius = kOne;
        a.vel = c.vel;
        enemy::swarm_move(a, s.params, bodies, nullptr);
        EXPECT_EQ(a.stuck_active, c.stuck) << c.vel.x;
        EXPECT_EQ(a.stuck_ticks, c.stuck ? 1 : 0) << c.vel.x;
    }
}

TEST(SwarmMove, AnArenaClampResetsTheState) {
    Swarm s;
    const auto arena = nav_test::rect_arena(at(-10, -10), at(10, 10));
    s.params.arena = arena.get();
    SwarmAgent a = agent_at(enemy::kSwarmGlint, at(9, 0), enemy::kGlintChasing);
    a.radius = kOne;
    a.target = 4;
    a.vel = {2 * kOne, 0};
    enemy::swarm_move(a, s.params, {}, nullptr);
    EXPECT_EQ(a.pos, at(9, 0));
    EXPECT_EQ(a.vel, (Vec{0, 0}));
    EXPECT_EQ(a.state, enemy::kSwarmIdle);
    EXPECT_EQ(a.target, -1);
}

// The grids over the body and sight lists give the lists' answers: the same
// targets seen, the same push-outs, the same stuck counts.
TEST(SwarmStep, GridsOverTheListsAnswerAsTheLists) {
    std::vector<CollisionBody> bodies;
    for (int64_t i = 0; i < 60; ++i)
        bodies.push_back(nav_test::circle_solid(at(7 * (i % 10) - 30, 9 * (i / 10) - 25), kOne + (i % 3) * kOne / 2));
    const std::vector<CollisionBody> sight(bodies.begin(), bodies.begin() + 30);
    BodyGrid body_grid;
    BodyGrid sight_grid;
    body_grid.build(bodies);
    sight_grid.build(sight);
    const auto agent_of = [](int32_t variant, int64_t k) {
        SwarmAgent a = agent_at(variant, Vec{(k * 37 % 80 - 40) * kOne + k * 977, (k * 53 % 70 - 35) * kOne});
        a.radius = kOne;
        a.vel = Vec{(k % 5 - 2) * kOne / 2, (k % 7 - 3) * kOne / 3};
        a.needs_sight = k % 2 == 0;
        a.bump_notify = true;
        return a;
    };
    int64_t pushed = 0;
    int64_t hidden = 0;
    for (const int32_t variant : {enemy::kSwarmGlint, enemy::kSwarmGrit, enemy::kSwarmWasp}) {
        for (int64_t k = 0; k < 120; ++k) {
            Swarm listed;
            Swarm gridded;
            for (Swarm* s : {&listed, &gridded}) {
                s->ship(7, at(0, 0));
                s->ship(8, at(25, 20), 2);
                s->context.bodies = bodies;
                s->context.sight_bodies = sight;
            }
            gridded.context.body_grid = &body_grid;
            gridded.context.sight_grid = &sight_grid;
            SwarmAgent a = agent_of(variant, k);
            SwarmAgent b = a;
            for (int tick = 0; tick < 3; ++tick) {
                enemy::swarm_step(a, listed.params, listed.context);
                enemy::swarm_step(b, gridded.params, gridded.context);
            }
            EXPECT_EQ(a.pos, b.pos) << variant << " " << k;
            EXPECT_EQ(a.vel, b.vel) << variant << " " << k;
            EXPECT_EQ(a.state, b.state) << variant << " " << k;
            EXPECT_EQ(a.target, b.target) << variant << " " << k;
            EXPECT_EQ(a.bumped, b.bumped) << variant << " " << k;
            EXPECT_EQ(a.stuck_ticks, b.stuck_ticks) << variant << " " << k;
            pushed += a.bumped ? 1 : 0;
            hidden += a.target == -1 ? 1 : 0;
        }
    }
    // The cases reach both the push-out and lost sight lines.
    EXPECT_GT(pushed, 0);
    EXPECT_GT(hidden, 0);
}

// Swarm kinds through the enemy step driver.
enemy::EnemyTuning lane_tuning() {
    enemy::EnemyTuning t;
    for (EnemyKind kind : {EnemyKind::GLINT, EnemyKind::GRIT, EnemyKind::EMBER_WASP}) {
        enemy::EnemyQuery q;
        q.radius = kOne;
        t.queries[static_cast<std::size_t>(kind)] = q;
    }
    t.damp_per_tick = kOne;
    t.grid_min_shift = 20;
    t.hulls["lance"].mass = 4;
    t.glint.ACQUIRE_RANGE = 50 * kOne;
    t.glint.GIVE_UP_TICKS = 30;
    t.glint.DIVE_ACCEL = kOne / 2;
    t.grit.ACQUIRE_RANGE = 50 * kOne;
    t.grit.HOLD_RANGE = 80 * kOne;
    t.wasp.ACQUIRE_RANGE = 50 * kOne;
    t.wasp.DIVE_SPEED = 4 * kOne;
    t.wasp.DIVE_ACCEL = kOne / 2;
    t.wasp.DIVE_LOCK_TICKS = 5;
    t.wasp.TURN_ROTOR = {46341, 46341};
    return t;
}

TEST(LaneStep, EverySwarmKindStepsAndTakesTheShip) {
    struct Case {
        EnemyKind kind;
        int64_t state;
    };
    for (const Case& c : std::vector<Case>{{EnemyKind::GLINT, enemy::kGlintChasing},
                                           {EnemyKind::GRIT, enemy::kGritEngaged},
                                           {EnemyKind::EMBER_WASP, enemy::kWaspTracking}}) {
        enemy_test::EnemyWorld w(lane_tuning());
        w.seats = {enemy_test::lance_at(9, at(20, 0))};
        w.enemies = {enemy_test::enemy_at(c.kind, 1, at(0, 0))};
        enemy::EnemyContext context;
        w.prepare(context);
        const enemy::EnemyStepResult out = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
        ASSERT_EQ(out.enemies.size(), 1u);
        const EnemyRecord& e = out.enemies[0];
        EXPECT_EQ(e.phase, c.state) << enemy_kind_name(c.kind);
        EXPECT_EQ(e.target, 9) << enemy_kind_name(c.kind);
        EXPECT_EQ(e.phaseTick, 30) << enemy_kind_name(c.kind);
        EXPECT_FALSE(e.navPath) << enemy_kind_name(c.kind);
    }
}

TEST(LaneStep, TauntsAreThePreferredTarget) {
    enemy_test::EnemyWorld w(lane_tuning());
    w.seats = {enemy_test::lance_at(9, at(20, 0)), enemy_test::lance_at(8, at(40, 0))};
    EnemyRecord glint = enemy_test::enemy_at(EnemyKind::GLINT, 1, at(0, 0));
    glint.taunter = 8;
    glint.tauntFor = 5;
    w.enemies = {glint};
    enemy::EnemyContext context;
    w.prepare(context);
    const enemy::EnemyStepResult out = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
    EXPECT_EQ(out.enemies[0].target, 8);
}

TEST(LaneStepDeathTest, AKindOutsideTheRegistryEndsTheProcess) {
    enemy_test::EnemyWorld w(lane_tuning());
    w.enemies = {enemy_test::enemy_at(EnemyKind::GRIT, 1, at(0, 0))};
    enemy::EnemyContext context;
    w.prepare(context);
    w.tuning.queries[static_cast<std::size_t>(EnemyKind::GRIT)].reset();  // the context reads this tuning
    EnemyRecord grit = w.enemies[0];
    EXPECT_DEATH(enemy::lane_step(grit, context, nullptr), "lane step: kind grit is not in the registry");
}

} // namespace
} // namespace hv
