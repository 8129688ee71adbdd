#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/leech.h"
#include "game/support/enemy_world.h"
#include "game/support/support_enemies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::body_at;
using testv::kOne;

enemy::EnemyTuning leech_tuning() {
    enemy::EnemyTuning t = enemy_test::tuning_for({EnemyKind::LEECH});
    enemy::LeechTuning& l = t.leech;
    l.ACCEL = kOne / 2;
    l.BERTH_STANDOFF = kOne;
    l.LATCH_BREAK = 2 * kOne;
    l.RADIUS = kOne;
    l.TARGET_RADIUS = 30 * kOne;
    // Slots on the four sides of a body of radius 2.0: 2 + 1 + 1 = 4.0 out.
    l.BERTH_DIRS = {{kOne, 0}, {0, kOne}, {-kOne, 0}, {0, -kOne}};
    l.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord leech(int64_t id, Vec pos, std::vector<int64_t> wet, std::vector<int64_t> marks = {}) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::LEECH, id, pos);
    LeechState& s = *e.state.get_if<LeechState>();
    s.wet = std::move(wet);
    s.marks = std::move(marks);
    return e;
}

LeechState& state_of(EnemyRecord& e) { return *e.state.get_if<LeechState>(); }

TEST(LeechStep, BerthsAtItsSlotAndLatchesOnArrival) {
    struct Case {
        const char* what;
        Vec pos;
        int64_t phase;
        Vec vel;
    };
    // Body 2 of radius 2.0 at the origin: slot 0 at (4, 0).
    const Case cases[] = {
        {"flies to the slot", {10 * kOne, 0}, enemy::ENEMY_LEECH_BERTH, {-kOne / 2, 0}},
        {"latches within its radius", {5 * kOne, 0}, enemy::ENEMY_LEECH_LATCH, {0, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(leech_tuning());
        w.solids = {body_at(2, {0, 0}, 2 * kOne)};
        EnemyContext context;
        EnemyRecord out = w.step(leech(1, c.pos, {2}), context);
        EXPECT_EQ(out.phase, c.phase) << c.what;
        EXPECT_EQ(state_of(out).mark, 2) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
        EXPECT_EQ(out.facing, (Vec{-kOne, 0})) << c.what;
        if (c.phase == enemy::ENEMY_LEECH_LATCH) {
            EXPECT_EQ(out.pos, (Vec{4 * kOne, 0}));
            EXPECT_EQ(state_of(out).latchX, 4 * kOne);
            EXPECT_EQ(state_of(out).latchY, 0);
            EXPECT_EQ(out.phaseTick, 30);
        }
    }
}

TEST(LeechStep, ALatchedNeighbourKeepsTheSlotNearestItsLatchPoint) {
    enemy_test::EnemyWorld w(leech_tuning());
    w.solids = {body_at(2, {0, 0}, 2 * kOne)};
    EnemyRecord latched = leech(5, {4 * kOne, 2 * kOne}, {2});
    latched.phase = enemy::ENEMY_LEECH_LATCH;
    state_of(latched).mark = 2;
    state_of(latched).latchX = 4 * kOne;
    state_of(latched).latchY = kOne;  // drifted, still nearest slot 0
    EnemyRecord rival = leech(3, {0, 9 * kOne}, {2});
    rival.phase = enemy::ENEMY_LEECH_BERTH;
    state_of(rival).mark = 2;
    w.enemies = {leech(1, {9 * kOne, kOne}, {2}), latched, rival};
    EnemyContext context;
    // Slot 0 (4, 0) is held; the rival at (0, 9) gets slot 1 (0, 4); this one
    // takes slot 3 (0, -4), nearer than slot 2.
    EnemyRecord out = enemy_test::step_among(w, 0, context);
    EXPECT_EQ(out.phase, enemy::ENEMY_LEECH_BERTH);
    EXPECT_EQ(out.facing, vec_direction({-9 * kOne, -5 * kOne}));
}

TEST(LeechStep, HoldsWhileLatchedAndLetsGoOrIsSpent) {
    struct Case {
        const char* what;
        Vec pos;
        bool struck;
        std::vector<int64_t> wet;
        int64_t phase;
        int64_t mark;
        int64_t latch_ticks;
        bool gone;
    };
    const Case cases[] = {
        {"holds", {4 * kOne, kOne}, false, {2}, enemy::ENEMY_LEECH_LATCH, 2, 8, false},
        {"pushed off", {4 * kOne, 3 * kOne}, false, {2}, enemy::ENEMY_LEECH_BERTH, -1, 0, false},
        {"body struck: spent", {4 * kOne, 0}, true, {2}, enemy::ENEMY_LEECH_SPENT, 2, 7, true},
        {"no longer wet: spent", {4 * kOne, 0}, false, {}, enemy::ENEMY_LEECH_SPENT, 2, 7, true},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(leech_tuning());
        w.solids = {body_at(2, {0, 0}, 2 * kOne)};
        EnemyRecord e = leech(1, c.pos, c.wet);
        e.phase = enemy::ENEMY_LEECH_LATCH;
        e.vel = {kOne, kOne};
        e.facing = {-kOne, 0};
        state_of(e).mark = 2;
        state_of(e).latchX = 4 * kOne;
        state_of(e).latchTicks = 7;
        state_of(e).drunk = 5;
        state_of(e).fed = 6;
        EnemyContext context;
        w.prepare(context);
        context.solid_bodies[0].struck = c.struck;
        EnemyRecord out = e;
        enemy::dispatch(out, context);
        EXPECT_EQ(out.phase, c.phase) << c.what;
        EXPECT_EQ(state_of(out).mark, c.mark) << c.what;
        EXPECT_EQ(state_of(out).latchTicks, c.latch_ticks) << c.what;
        EXPECT_EQ(out.gone.has_value(), c.gone) << c.what;
        if (c.phase == enemy::ENEMY_LEECH_LATCH) {
            EXPECT_EQ(out.vel, (Vec{0, 0}));
            EXPECT_EQ(out.facing, vec_direction({-4 * kOne, -kOne}));
        }
        if (c.gone) {
            EXPECT_EQ(out.hp, 0);
            EXPECT_EQ(state_of(out).drunk, 0);
            EXPECT_EQ(state_of(out).fed, 0);
            EXPECT_EQ(out.vel, (Vec{0, 0}));
        }
    }
}

TEST(LeechStep, DivesIntoAMarkedBodyWhenNothingWetIsInReach) {
    struct Case {
        const char* what;
        Vec pos;
        int64_t phase;
        bool gone;
    };
    // Body 3 of radius 2.0 at (20, 0): impact within 1 + 2.
    const Case cases[] = {
        {"dives", {10 * kOne, 0}, enemy::ENEMY_LEECH_DIVE, false},
        {"impacts on the tick it chooses", {17 * kOne, 0}, enemy::ENEMY_LEECH_DIVE, true},
        {"out of reach idles", {-20 * kOne, 0}, enemy::ENEMY_LEECH_IDLE, false},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(leech_tuning());
        w.solids = {body_at(2, {200 * kOne, 0}, 2 * kOne), body_at(3, {20 * kOne, 0}, 2 * kOne)};
        EnemyContext context;
        EnemyRecord out = w.step(leech(1, c.pos, {2}, {3}), context);
        EXPECT_EQ(out.phase, c.phase) << c.what;
        EXPECT_EQ(out.gone.has_value(), c.gone) << c.what;
        if (c.phase == enemy::ENEMY_LEECH_DIVE && !c.gone) {
            EXPECT_EQ(state_of(out).mark, 3);
            EXPECT_EQ(out.phaseTick, 30);
            EXPECT_EQ(out.vel, (Vec{kOne / 2, 0}));
        }
        if (c.gone) {
            EXPECT_EQ(state_of(out).blast, 3);
            EXPECT_EQ(state_of(out).impactTick, 30);
            EXPECT_EQ(out.hp, 0);
        }
        if (c.phase == enemy::ENEMY_LEECH_IDLE) {
            EXPECT_EQ(state_of(out).mark, -1);
        }
    }
}

TEST(LeechStep, ATauntPullsEvenALatchedLeechAway) {
    enemy_test::EnemyWorld w(leech_tuning());
    w.solids = {body_at(2, {0, 0}, 2 * kOne)};
    w.seats = {enemy_test::lance_at(9, {4 * kOne, 10 * kOne})};
    EnemyRecord e = leech(1, {4 * kOne, 0}, {2});
    e.phase = enemy::ENEMY_LEECH_LATCH;
    state_of(e).mark = 2;
    state_of(e).latchX = 4 * kOne;
    state_of(e).latchTicks = 12;
    e.taunter = 9;
    e.tauntFor = 3;
    EnemyContext context;
    EnemyRecord out = w.step(e, context);
    EXPECT_EQ(out.phase, enemy::ENEMY_LEECH_BERTH);
    EXPECT_EQ(state_of(out).mark, -1);
    EXPECT_EQ(state_of(out).latchTicks, 0);
    EXPECT_EQ(out.facing, (Vec{0, kOne}));
    EXPECT_EQ(out.vel, (Vec{0, kOne / 2}));
}

} // namespace
} // namespace hv
