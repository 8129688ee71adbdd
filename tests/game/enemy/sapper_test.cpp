#include <gtest/gtest.h>

#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "geometry/solid_bodies.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

// Berths straight right and left of a mark, RADIUS + BERTH_STANDOFF + the mark's radius out.
enemy::EnemyTuning sapper_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::SapperTuning& s = t.sapper;
    s.ACCEL = kOne / 2;
    s.BERTH_STANDOFF = 2 * kOne;
    s.LATCH_BREAK = kOne;
    s.RADIUS = kOne;
    s.TARGET_RADIUS = 100 * kOne;
    s.BERTH_DIRS = {{kOne, 0}, {-kOne, 0}};
    s.TURN_ROTOR = native_test::rotor(1 << 18);
    return t;
}

SapperState& state_of(EnemyRecord& e) { return *e.state.get_if<SapperState>(); }

EnemyRecord sapper_at(int64_t id, Vec pos, int64_t phase = 51, int64_t bite = 50) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::SAPPER, id, pos);
    e.phase = phase;
    state_of(e).bite = bite;
    state_of(e).marks = {50};
    return e;
}

// The mark: a body of radius 5 at the origin, its berths at (8, 0) and (-8, 0).
SolidBody mark_body(int64_t id = 50, Vec pos = {0, 0}) { return enemy_test::solid_at(id, pos, 5 * kOne); }

TEST(SapperStep, ChoosesTheNearestListedMarkInReach) {
    struct Case {
        const char* name;
        Vec a;  // mark 51, listed first
        Vec b;  // mark 50
        int64_t want_bite;
        int64_t want_phase;
    };
    const Case cases[] = {
        {"equally near: the earlier mark", {-10 * kOne, 0}, {10 * kOne, 0}, 51, 51},
        {"the nearer mark", {-20 * kOne, 0}, {10 * kOne, 0}, 50, 51},
        {"out of reach", {-200 * kOne, 0}, {200 * kOne, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(sapper_tuning());
        EnemyRecord e = sapper_at(1, {0, 30 * kOne}, 0, -1);
        state_of(e).marks = {51, 50};
        e.vel = {kOne, 0};
        w.enemies = {e};
        w.solids = {mark_body(51, c.a), mark_body(50, c.b)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context);
        EXPECT_EQ(state_of(out).bite, c.want_bite) << c.name;
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
    }
}

TEST(SapperStep, ThreeSappersTwoBerths) {
    native_test::NativeWorld w(sapper_tuning());
    w.enemies = {sapper_at(1, {20 * kOne, 0}), sapper_at(2, {-20 * kOne, 0}), sapper_at(3, {30 * kOne, 0})};
    w.solids = {mark_body()};
    struct Want {
        Vec vel;
        Vec facing;
    };
    const Want wants[] = {
        {{-kOne / 2, 0}, {-kOne, 0}},  // to (8, 0)
        {{kOne / 2, 0}, {kOne, 0}},    // to (-8, 0)
        {{0, 0}, {kOne, 0}},           // no berth left: it only keeps its distance
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EnemyContext context;
        const EnemyRecord out = w.step_at(i, context);
        EXPECT_EQ(out.phase, 51) << i;
        EXPECT_EQ(out.vel, wants[i].vel) << i;
        EXPECT_EQ(out.facing, wants[i].facing) << i;
    }
}

TEST(SapperStep, ALatchedSapperKeepsItsBerthFromTheOthers) {
    native_test::NativeWorld w(sapper_tuning());
    EnemyRecord latched = sapper_at(2, {-8 * kOne, 0}, 52);
    state_of(latched).latchX = -8 * kOne;
    w.enemies = {sapper_at(3, {-30 * kOne, 0}), latched};
    w.solids = {mark_body()};
    EnemyContext context;
    const EnemyRecord out = w.step_at(0, context);
    EXPECT_EQ(out.facing, (Vec{kOne, 0}));  // past the mark to the free berth at (8, 0)
    EXPECT_EQ(out.vel, (Vec{kOne / 2, 0}));
}

TEST(SapperStep, LatchesAtItsBerthAndHoldsThere) {
    native_test::NativeWorld w(sapper_tuning());
    w.enemies = {sapper_at(1, {8 * kOne + kOne / 2, kOne / 4})};
    w.enemies[0].vel = {kOne, kOne};
    w.solids = {mark_body()};
    EnemyContext first;
    EnemyRecord e = w.step_at(0, first, 30);
    EXPECT_EQ(e.phase, 52);
    EXPECT_EQ(e.phaseTick, 30);
    EXPECT_EQ(e.pos, (Vec{8 * kOne, 0}));
    EXPECT_EQ(e.vel, (Vec{0, 0}));
    EXPECT_EQ((Vec{state_of(e).latchX, state_of(e).latchY}), (Vec{8 * kOne, 0}));
    EXPECT_EQ(state_of(e).latchTicks, 0);

    struct Case {
        const char* name;
        Vec nudge;
        bool struck;
        int64_t want_phase;
        int64_t want_bite;
        int64_t want_latch_ticks;
    };
    const Case cases[] = {
        {"held", {kOne, 0}, false, 52, 50, 1},
        {"knocked loose", {kOne + 1, 0}, false, 51, -1, 0},
        {"its mark struck this tick", {0, 0}, true, 51, -1, 0},
    };
    for (const Case& c : cases) {
        EnemyRecord held = e;
        held.pos = vec_add(held.pos, c.nudge);
        held.vel = {kOne, 0};
        w.enemies = {held};
        EnemyContext context;
        w.prepare(context, false, 31);
        if (c.struck) context.solid_bodies[0].struck = true;
        enemy::dispatch(held, context);
        EXPECT_EQ(held.phase, c.want_phase) << c.name;
        EXPECT_EQ(state_of(held).bite, c.want_bite) << c.name;
        EXPECT_EQ(state_of(held).latchTicks, c.want_latch_ticks) << c.name;
        if (c.want_phase == 52) {
            EXPECT_EQ(held.vel, (Vec{0, 0})) << c.name;
            EXPECT_EQ(held.facing, (Vec{-kOne, 0})) << c.name;  // turned to the mark
        }
    }
}

TEST(SapperStep, ATaunterOverridesEverything) {
    native_test::NativeWorld w(sapper_tuning());
    EnemyRecord e = sapper_at(1, {8 * kOne, 0}, 52);
    state_of(e).latchTicks = 12;
    e.taunter = 9;
    e.tauntFor = 3;
    w.enemies = {e};
    w.solids = {mark_body()};
    w.seats = {enemy_test::lance_at(9, {8 * kOne, 40 * kOne})};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context);
    EXPECT_EQ(out.phase, 51);
    EXPECT_EQ(state_of(out).bite, -1);
    EXPECT_EQ(state_of(out).latchTicks, 0);
    EXPECT_EQ(out.facing, (Vec{0, kOne}));
    EXPECT_EQ(out.vel, (Vec{0, kOne / 2}));
}

TEST(SapperStep, WithoutBerthDirectionsItOnlyKeepsItsDistance) {
    enemy::EnemyTuning t = sapper_tuning();
    t.sapper.BERTH_DIRS.clear();
    native_test::NativeWorld w(t);
    w.enemies = {sapper_at(1, {20 * kOne, 0})};
    w.solids = {mark_body()};
    EnemyContext context;
    const EnemyRecord out = w.step_at(0, context);
    EXPECT_EQ(out.phase, 51);
    EXPECT_EQ(out.vel, (Vec{0, 0}));
}

} // namespace
} // namespace hv
