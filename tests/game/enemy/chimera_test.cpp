#include <gtest/gtest.h>

#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

enemy::EnemyTuning chimera_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::ChimeraTuning& c = t.chimera;
    c.ACCEL = kOne;
    c.EYE_OFFSET = 2 * kOne;
    c.FIRE_TICKS = 98304;  // one and a half ticks
    c.RADIUS = 3 * kOne;
    c.REACH = 100 * kOne;
    c.SHOT_DMG = 4;
    c.SHOT_LIFE_TICKS = 60;
    c.SHOT_SPEED = 5 * kOne;
    c.SPEED = 2 * kOne;
    c.TURN_ROTOR = native_test::rotor(1 << 18);
    enemy::ShardTuning& s = t.shard;
    s.ACCEL = kOne / 2;
    s.FIRE_TICKS = 2 * kOne;
    s.RADIUS = kOne;
    s.REACH = 100 * kOne;
    s.SHOT_DMG = 2;
    s.SHOT_LIFE_TICKS = 30;
    s.SHOT_SPEED = 4 * kOne;
    s.SPEED = 2 * kOne;
    s.TURN_ROTOR = native_test::rotor(1 << 18);
    return t;
}

TEST(ChimeraStep, FiresFromAlternatingEyesOnTheCadence) {
    native_test::NativeWorld w(chimera_tuning());
    w.enemies = {enemy_test::enemy_at(EnemyKind::CHIMERA, 1, {0, 0})};
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    std::vector<int64_t> ticks;
    std::vector<Vec> muzzles;
    w.run(10, 5, [&](int64_t tick, const EnemyRecord& e, const EnemyContext& c) {
        EXPECT_EQ(e.phase, 64);
        EXPECT_EQ(e.target, 9);
        for (const enemy::EnemyShot& shot : c.shots) {
            ticks.push_back(tick);
            muzzles.push_back(shot.pos);
            EXPECT_EQ(shot.vel, (Vec{5 * kOne, 0}));
            EXPECT_EQ(shot.damage, 4);
            EXPECT_EQ(shot.life, 60);
            EXPECT_EQ(shot.name, "chimera-round");
            EXPECT_EQ(shot.source, "enemy:chimera");
        }
    });
    EXPECT_EQ(ticks, (std::vector<int64_t>{10, 12, 13}));
    // RADIUS ahead on the line to the ship, EYE_OFFSET to its left first, then right.
    EXPECT_EQ(muzzles, (std::vector<Vec>{{3 * kOne, 2 * kOne}, {3 * kOne, -2 * kOne}, {3 * kOne, 2 * kOne}}));
}

TEST(ChimeraStep, AimsAtItsShipHomeOrAlongItsVelocity) {
    struct Case {
        const char* name;
        Vec pos;
        Vec vel;
        Vec facing;
        bool ship;
        Vec want_facing;
    };
    const Case cases[] = {
        {"ship", {0, 0}, {0, 0}, {kOne, 0}, true, {0, kOne}},
        {"away from home turns home", {10 * kOne, 0}, {0, 0}, {0, kOne}, false, {-kOne, 0}},
        {"near home follows its velocity", {0, 0}, {0, 3 * kOne}, {kOne, 0}, false, {0, kOne}},
        {"stationary at home keeps its facing", {0, 0}, {0, 0}, {0, -kOne}, false, {0, -kOne}},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(chimera_tuning());
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::CHIMERA, 1, c.pos, c.facing);
        e.home = {0, 0};
        e.vel = c.vel;
        w.enemies = {e};
        if (c.ship) w.seats = {enemy_test::lance_at(9, {c.pos.x, c.pos.y + 40 * kOne})};
        EnemyContext context;
        const EnemyRecord out = w.step_at(0, context);
        EXPECT_EQ(out.facing, c.want_facing) << c.name;
        EXPECT_EQ(out.target, c.ship ? 9 : -1) << c.name;
    }
}

TEST(ChimeraStep, AShipBeyondReachIsNotTargeted) {
    native_test::NativeWorld w(chimera_tuning());
    w.enemies = {enemy_test::enemy_at(EnemyKind::CHIMERA, 1, {0, 0})};
    w.seats = {enemy_test::lance_at(9, {100 * kOne + 1, 0})};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context);
    EXPECT_EQ(out.target, -1);
    EXPECT_TRUE(context.shots.empty());
    EXPECT_EQ(out.state.get_if<ChimeraState>()->fireTick, -1);
}

TEST(ChimeraShardStep, HuntsAndFiresWithinItsTopSpeed) {
    native_test::NativeWorld w(chimera_tuning());
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::CHIMERA_SHARD, 1, {0, 0}, {0, kOne});
    e.vel = {kOne, 0};
    w.enemies = {e};
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    std::vector<int64_t> fired;
    w.run(10, 5, [&](int64_t tick, const EnemyRecord& s, const EnemyContext& c) {
        EXPECT_EQ(s.phase, 66);
        EXPECT_EQ(s.target, 9);
        EXPECT_EQ(s.facing, (Vec{kOne, 0}));
        EXPECT_LE(vec_length(s.vel), 2 * kOne);
        for (const enemy::EnemyShot& shot : c.shots) {
            fired.push_back(tick);
            EXPECT_EQ(shot.pos, (Vec{kOne, 0}));
            EXPECT_EQ(shot.vel, (Vec{4 * kOne, 0}));
            EXPECT_EQ(shot.name, "chimera-round");
            EXPECT_EQ(shot.source, "enemy:chimera-shard");
        }
    });
    EXPECT_EQ(fired, (std::vector<int64_t>{10, 12, 14}));
    // Thrust of half a unit a tick along the facing: 1.5, then capped at 2.
    EXPECT_EQ(w.enemies[0].vel, (Vec{2 * kOne, 0}));
}

TEST(ChimeraShardStep, IdleShardDriftsAndIsPushedOffTheEdge) {
    RectBounds bounds;
    bounds.min = {-1000 * kOne, -1000 * kOne};
    bounds.max = {1000 * kOne, 1000 * kOne};
    struct Case {
        Vec pos;
        Vec want_vel;
    };
    const Case cases[] = {
        {{0, 0}, {kOne, 0}},                         // no thrust without a ship
        {{-950 * kOne, 0}, {kOne + kOne / 2, 0}},    // the edge push adds ACCEL inward
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(chimera_tuning());
        w.arena = &bounds;
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::CHIMERA_SHARD, 1, c.pos);
        e.vel = {kOne, 0};
        w.enemies = {e};
        EnemyContext context;
        const EnemyRecord out = w.step_at(0, context);
        EXPECT_EQ(out.phase, 0);
        EXPECT_EQ(out.target, -1);
        EXPECT_EQ(out.vel, c.want_vel);
    }
}

TEST(ChimeraShardStep, OnTopOfItsShipTheClockRunsButNothingFires) {
    native_test::NativeWorld w(chimera_tuning());
    w.enemies = {enemy_test::enemy_at(EnemyKind::CHIMERA_SHARD, 1, {5 * kOne, 5 * kOne})};
    w.seats = {enemy_test::lance_at(9, {5 * kOne, 5 * kOne})};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_TRUE(context.shots.empty());
    EXPECT_EQ(out.state.get_if<ChimeraShardState>()->fireTick, 30);
}

} // namespace
} // namespace hv
