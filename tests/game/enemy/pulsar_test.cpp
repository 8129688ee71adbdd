#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/pulsar.h"
#include "enemy/shared_ops.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/enemy_world.h"
#include "game/support/test_bounds.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using testv::kOne;

using enemy::EnemyContext;
using enemy::EnemyTuning;


EnemyTuning pulsar_tuning() {
    EnemyTuning t = enemy_test::registry_tuning({EnemyKind::PULSAR, EnemyKind::PULSAR_EJECTA}, 12, 0);
    t.damp_per_tick = kOne / 2;
    enemy::PulsarTuning& p = t.pulsar;
    p.ACCEL = kOne / 4;
    p.EJECTA_MAX = 4;
    p.EJECTA_MIN = 4;
    p.PULSE_TICKS = 10;
    p.PUSH_ACCEL = kOne;
    p.PUSH_R = 10 * kOne;
    p.RADIUS = kOne;
    p.SEEK_RANGE = 40 * kOne;
    p.SEP_ACCEL = kOne / 4;
    p.SEP_RADIUS = 3 * kOne;
    p.SPEED = kOne;
    p.STANDOFF = 4 * kOne;
    t.pulsar_ejecta = {kOne, 2 * kOne, 5 * kOne};
    return t;
}

EnemyRecord body(EnemyKind kind, int64_t id, Vec pos, Vec facing = {0, -kOne}) {
    return enemy_test::enemy_at(kind, id, pos, facing);
}

// No telegraphs in the world yet.
struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(pulsar_tuning(), 0) {}
};

TEST(SteerArrive, Examples) {
    // brake 2.0 over 8.0 gives 4.0, held to the top speed 3.0; the change is capped at accel.
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {8 * kOne, 0}, 3 * kOne, 10 * kOne, 2 * kOne), (Vec{3 * kOne, 0}));
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {8 * kOne, 0}, 5 * kOne, 10 * kOne, 2 * kOne), (Vec{4 * kOne, 0}));
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {8 * kOne, 0}, 3 * kOne, kOne, 2 * kOne), (Vec{kOne, 0}));
    // At the target it brakes; a change exactly as long as accel is kept.
    EXPECT_EQ(steer_arrive({kOne, kOne}, {3 * kOne, 4 * kOne}, {kOne, kOne}, kOne, 5 * kOne, kOne),
              (Vec{-3 * kOne, -4 * kOne}));
    EXPECT_EQ(steer_arrive({0, 0}, {2 * kOne, 0}, {0, 0}, kOne, kOne, kOne), (Vec{-kOne, 0}));
    // No brake or no top speed: the wanted velocity is zero.
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {8 * kOne, 0}, 3 * kOne, kOne, 0), (Vec{0, 0}));
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {8 * kOne, 0}, 0, kOne, kOne), (Vec{0, 0}));
    // A product of 2^38 takes the scaling path: arrival speed 2^27.
    const int64_t far = int64_t{1} << 38;  // brake 1.0 times this distance
    EXPECT_EQ(steer_arrive({0, 0}, {0, 0}, {far, 0}, int64_t{1} << 40, int64_t{1} << 40, kOne),
              (Vec{int64_t{1} << 27, 0}));
}

TEST(PulsarStep, HoldsAtTheStandoffFromTheNearestShip) {
    World w;
    w.seats = {enemy_test::lance_at(9, {10 * kOne, 0})};
    EnemyContext c;
    const EnemyRecord out = w.step(body(EnemyKind::PULSAR, 3, {0, 0}, {kOne, 0}), c, 30);
    EXPECT_EQ(out.target, 9);
    EXPECT_EQ(out.phase, 1);
    EXPECT_EQ(out.phaseTick, 30);
    // Goal (6.0, 0): full speed 1.0 wanted, the change capped at ACCEL.
    EXPECT_EQ(out.vel, (Vec{kOne / 4, 0}));
    EXPECT_EQ(out.facing, (Vec{0, -kOne}));
    EXPECT_TRUE(c.spawns.empty());  // 3 * 17 + 30 = 81 is off the beat
}

TEST(PulsarStep, WithoutAShipInRangeReturnsHomeAndKeepsPulsing) {
    World w;
    w.seats = {enemy_test::lance_at(9, {42 * kOne, 0})};  // 41.0 away: beyond SEEK_RANGE
    EnemyRecord e = body(EnemyKind::PULSAR, 3, {kOne, 0});
    e.home = {0, 0};
    e.target = 9;
    e.phase = 1;
    EnemyContext c;
    const EnemyRecord out = w.step(e, c, 29);  // 3 * 17 + 29 = 80
    EXPECT_EQ(out.target, -1);
    EXPECT_EQ(out.phase, 0);
    EXPECT_EQ(out.phaseTick, 29);
    EXPECT_EQ(out.vel, (Vec{-kOne / 4, 0}));
    EXPECT_EQ(c.spawns.size(), 4u);
}

TEST(PulsarStep, PulsesSpreadOverTheBeatById) {
    struct Case {
        int64_t id;
        int64_t tick;
        bool pulses;
    };
    const Case cases[] = {{3, 29, true}, {3, 30, false}, {3, 39, true}, {4, 2, true}, {4, 12, true}, {4, 3, false}};
    for (const Case& k : cases) {
        World w;
        EnemyContext c;
        w.step(body(EnemyKind::PULSAR, k.id, {0, 0}), c, k.tick);
        EXPECT_EQ(!c.spawns.empty(), k.pulses) << k.id << " " << k.tick;
    }
    World w;
    w.tuning.pulsar.PULSE_TICKS = 0;
    EnemyContext c;
    w.step(body(EnemyKind::PULSAR, 3, {0, 0}), c, 29);
    EXPECT_TRUE(c.spawns.empty());
}

TEST(PulsarStep, EjectaRingIsEvenlySpacedJitteredAndClear) {
    World w;
    w.tuning.pulsar.EJECTA_MAX = 2;  // below the minimum: always EJECTA_MIN
    const Vec centre{5 * kOne, -7 * kOne};
    Random expected = w.random;
    EnemyContext c;
    w.step(body(EnemyKind::PULSAR, 3, centre), c, 29);
    ASSERT_EQ(c.spawns.size(), 4u);
    // Count fixed (no draw), then the ring's base angle, then one jitter of at
    // most 1/16 turn per ejecta; each starts 1 / sin(1/16 turn) = 2.61 out,
    // clear of the pulsar's RADIUS 1.0.
    constexpr int64_t kJitter = kAngleTurn / 16;
    EXPECT_EQ(Random::range(expected, 0, kAngleTurn - 1), 818962);
    const struct {
        int64_t jitter;
        Vec facing;  // at base + jitter + i quarter turns
        Vec pos;     // centre + facing * 171250
    } ring[] = {
        {55730, {33066, -56583}, {414083, -606608}},
        {60675, {55578, 34728}, {472909, -368006}},
        {57176, {-33555, 56294}, {239998, -311652}},
        {-36552, {-65517, 1579}, {156479, -454626}},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Random::range(expected, -kJitter, kJitter), ring[i].jitter);
        const enemy::SpawnRequest& s = c.spawns[i];
        EXPECT_EQ(s.kind, EnemyKind::PULSAR_EJECTA);
        EXPECT_EQ(s.parent, 3);
        EXPECT_EQ(s.facing, std::optional<Vec>(ring[i].facing));
        EXPECT_EQ(s.exact, std::optional<bool>(true));
        EXPECT_EQ(s.pos, ring[i].pos);
        EXPECT_TRUE(s.fields.has_value());
        EXPECT_FALSE(s.emerge || s.fade || s.wp || s.hpMilli || s.seats || s.seatRule || s.home);
    }
    EXPECT_EQ(c.random->word, expected.word);
}

TEST(PulsarEjectaStep, FliesAtFullSpeedUntilItHasTravelled) {
    struct Case {
        Vec pos;
        bool gone;
    };
    const Case cases[] = {{{3 * kOne, 0}, false}, {{5 * kOne - 1, 0}, false}, {{5 * kOne, 0}, true},
                          {{3 * kOne, 4 * kOne}, true}};
    for (const Case& k : cases) {
        World w;
        EnemyRecord e = body(EnemyKind::PULSAR_EJECTA, 8, {0, 0}, {kOne, 0});
        e.pos = k.pos;
        EnemyContext c;
        const EnemyRecord out = w.step(e, c, 40);
        if (k.gone) {
            EXPECT_EQ(out.hp, 0);
            EXPECT_EQ(out.gone, std::optional<int64_t>(40));
        } else {
            EXPECT_FALSE(out.gone.has_value());
            EXPECT_EQ(out.vel, (Vec{4 * kOne, 0}));  // 2.0 over the damping 0.5
        }
    }
}

TEST(PulsarPush, FallsOffToTheEdgeOfItsRadius) {
    const EnemyTuning t = pulsar_tuning();
    const EnemyRecord p = body(EnemyKind::PULSAR, 3, {0, 0});
    EXPECT_EQ(enemy::pulsar_push(p, {4 * kOne, 0}, false, t), (Vec{39321, 0}));  // 1.0 x 0.6
    EXPECT_EQ(enemy::pulsar_push(p, {10 * kOne, 0}, false, t), (Vec{0, 0}));
    EXPECT_EQ(enemy::pulsar_push(p, {0, 0}, false, t), (Vec{0, -kOne}));  // along its facing
    EXPECT_EQ(enemy::pulsar_push(p, {4 * kOne, 0}, true, t), (Vec{0, 0}));
    EnemyRecord frozen = p;
    frozen.frozenFor = 1;
    EXPECT_EQ(enemy::pulsar_push(frozen, {4 * kOne, 0}, false, t), (Vec{0, 0}));
    EnemyRecord emerging = p;
    emerging.emergeFor = 0;
    EXPECT_EQ(enemy::pulsar_push(emerging, {4 * kOne, 0}, false, t), (Vec{0, 0}));
    EnemyTuning off = t;
    off.pulsar.PUSH_R = 0;
    EXPECT_EQ(enemy::pulsar_push(p, {0, 0}, false, off), (Vec{0, 0}));
}

TEST(PulsarStep, WorldStepHandsBackTheSpawnsAndRepeatsExactly) {
    auto run = [] {
        World w;
        w.seats = {enemy_test::lance_at(9, {10 * kOne, 0})};
        w.enemies = {body(EnemyKind::PULSAR, 3, {0, 0}), body(EnemyKind::PULSAR, 4, {kOne, 0})};
        EnemyContext c;
        EXPECT_TRUE(c.begin_tick(w.tuning, w.enemies, w.seats, {}, {}, {}, {}, test::no_bounds(), 29, w.random, 500, 0,
                                 1, false));
        return enemy::step_world(w.enemies, w.seats, c, nullptr, {});
    };
    const enemy::EnemyStepResult a = run();
    const enemy::EnemyStepResult b = run();
    EXPECT_EQ(a.spawns.size(), 4u);  // only pulsar 3 is on the beat at tick 29
    EXPECT_EQ(a.spawns, b.spawns);
    ASSERT_EQ(a.enemies.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.enemies[i].pos, b.enemies[i].pos);
        EXPECT_EQ(a.enemies[i].vel, b.enemies[i].vel);
    }
    // The two pulsars are closer than SEP_RADIUS: the push parts them.
    EXPECT_LT(a.enemies[0].vel.x, a.enemies[1].vel.x);
}

} // namespace
} // namespace hv

namespace hv {
namespace {

TEST(SteerTo, EdgePushStartsJustPastTheMargin) {
    CircleBounds arena;
    arena.r = 1000 * kOne;
    const int64_t margin = 200 * kOne;
    EXPECT_FALSE(enemy::edge_push(&arena, {800 * kOne, 0}, margin).has_value());
    EXPECT_EQ(enemy::edge_push(&arena, {800 * kOne + 1, 0}, margin), std::optional<Vec>(Vec{-kOne, 0}));
    EXPECT_FALSE(enemy::edge_push(nullptr, {999 * kOne, 0}, margin).has_value());
}

TEST(SteerTo, AtTheGoalStillPushesFromTheEdgeAndCapsTheSpeed) {
    World w;
    CircleBounds arena;
    arena.r = 1000 * kOne;
    EnemyRecord e = body(EnemyKind::PULSAR, 3, {900 * kOne, 0});
    e.vel = {0, 0};
    EnemyContext c;
    w.enemies = {e};
    ASSERT_TRUE(c.begin_tick(w.tuning, w.enemies, w.seats, {}, {}, {}, {}, test::no_bounds(), 1, w.random, 500, 0, 1,
                             false));
    c.arena = &arena;
    enemy::steer_to(e, c, e.pos, kOne, kOne / 4, Vec{0, 2 * kOne});
    // extra (0, 2.0) plus the inward push (-0.25, 0), then capped to 1.0.
    EXPECT_LT(e.vel.x, 0);
    EXPECT_GT(e.vel.y, 0);
    EXPECT_EQ(e.vel, (Vec{-8129, 65030}));  // the direction of (-0.25, 2.0) at length 1.0
}

} // namespace
} // namespace hv
