#include <gtest/gtest.h>

#include <optional>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

// A still orbit (no step per tick) of radius 20 around the origin, unless a test moves it.
enemy::EnemyTuning impactor_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::ImpactorTuning& i = t.impactor;
    i.ACQUIRE_RANGE = 50 * kOne;
    i.APOAPSIS_TICKS = 3;
    i.DIVE_ACCEL = kOne;
    i.DIVE_TICKS = 2;
    i.LAUNCH_COS = 58982;  // 0.9
    i.ORBIT_R = 20 * kOne;
    i.REJOIN_ACCEL = kOne / 2;
    i.REJOIN_POS = 2 * kOne;
    i.REJOIN_SPEED = kOne / 2;
    i.SELECT_TICKS = 2;
    i.SPREAD_TICKS = 10;
    i.LEAD_ROTOR = {kOne, 0};
    i.SELECT_ROTOR = {kOne, 0};
    return t;
}

ImpactorState& state_of(EnemyRecord& e) { return *e.state.get_if<ImpactorState>(); }

// An impactor on its slot at angle 0 of the orbit, in the given phase.
EnemyRecord on_slot(int64_t phase, int64_t phase_tick) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::IMPACTOR, 4, {20 * kOne, 0});
    e.home = {0, 0};
    e.phase = phase;
    e.phaseTick = phase_tick;
    state_of(e).bx = kOne;
    state_of(e).by = 0;
    return e;
}

TEST(ImpactorStep, FreshImpactorsSpreadAlongTheOrbitByTheirIds) {
    enemy::EnemyTuning t = impactor_tuning();
    t.impactor.ORBIT_STEP = 1 << 16;  // a sixteenth of a turn
    struct Case {
        int64_t id;
        Vec want_slot;  // 10 x id sixteenths of a turn
    };
    for (const Case& c : {Case{4, {-kOne, 0}}, Case{5, {46341, 46341}}}) {
        native_test::NativeWorld w(t);
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::IMPACTOR, c.id, {0, 0});
        e.phase = 42;
        e.phaseTick = -1;
        e.home = {kOne, 2 * kOne};
        w.enemies = {e};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ((Vec{state_of(out).bx, state_of(out).by}), c.want_slot) << c.id;
        EXPECT_EQ(out.pos, (Vec{kOne + 20 * c.want_slot.x, 2 * kOne + 20 * c.want_slot.y})) << c.id;
        EXPECT_EQ(out.facing, (Vec{-c.want_slot.y, c.want_slot.x})) << c.id;
        EXPECT_EQ(out.vel, (Vec{0, 0})) << c.id;
        EXPECT_EQ(out.phaseTick, 30) << c.id;
    }
}

TEST(ImpactorStep, TheSlotMovesOnInEveryPhase) {
    enemy::EnemyTuning t = impactor_tuning();
    t.impactor.ORBIT_STEP = 1 << 18;  // a quarter turn
    for (const int64_t phase : {42, 44, 45, 46}) {
        native_test::NativeWorld w(t);
        w.enemies = {on_slot(phase, 29)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ((Vec{state_of(out).bx, state_of(out).by}), (Vec{0, kOne})) << phase;
    }
}

TEST(ImpactorStep, SelectsAShipAlongTheTangentAtTheLeadPoint) {
    struct Case {
        const char* name;
        Vec ship;
        bool taunter;
        bool want_select;
    };
    const Case cases[] = {
        {"ahead along the tangent", {20 * kOne, 30 * kOne}, false, true},
        {"off the tangent", {50 * kOne, 0}, false, false},
        {"on the lead point", {20 * kOne, 0}, false, false},
        {"beyond reach", {20 * kOne, 60 * kOne}, false, false},
        {"a taunter beyond reach", {20 * kOne, 200 * kOne}, true, true},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(impactor_tuning());
        EnemyRecord e = on_slot(42, 10);
        if (c.taunter) {
            e.taunter = 9;
            e.tauntFor = 1;
        }
        w.enemies = {e};
        w.seats = {enemy_test::lance_at(9, c.ship)};
        EnemyContext context;
        const EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_select ? 43 : 42) << c.name;
        EXPECT_EQ(out.phaseTick, c.want_select ? 30 : 10) << c.name;
        EXPECT_EQ(out.target, c.want_select ? 9 : -1) << c.name;
        EXPECT_EQ(out.pos, (Vec{20 * kOne, 0})) << c.name;
        EXPECT_EQ(out.facing, (Vec{0, kOne})) << c.name;
    }
}

TEST(ImpactorStep, SelectDiveApoapsis) {
    struct Case {
        const char* name;
        int64_t phase;
        int64_t elapsed;
        bool ship_live;
        int64_t want_phase;
        bool want_restamp;
        int64_t want_target;
        Vec want_vel;
    };
    const Case cases[] = {
        {"select waits", 43, 1, true, 43, false, 9, {0, 0}},
        {"select dives", 43, 2, true, 44, true, 9, {0, 0}},
        {"select loses its ship", 43, 1, false, 42, true, -1, {0, 0}},
        {"dive thrusts", 44, 1, true, 44, false, 9, {kOne, 2 * kOne}},
        {"dive ends", 44, 2, true, 45, true, -1, {kOne, 2 * kOne}},
        {"coasting", 45, 2, true, 45, false, 9, {kOne, kOne}},
        {"coasted", 45, 3, true, 46, true, 9, {kOne, kOne}},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(impactor_tuning());
        EnemyRecord e = on_slot(c.phase, 30 - c.elapsed);
        e.target = 9;
        e.vel = {kOne, kOne};
        e.facing = {0, kOne};
        w.enemies = {e};
        ShipRecord ship = enemy_test::lance_at(9, {20 * kOne, 30 * kOne});
        ship.downed = !c.ship_live;
        w.seats = {ship};
        EnemyContext context;
        const EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(out.phaseTick, c.want_restamp ? 30 : 30 - c.elapsed) << c.name;
        EXPECT_EQ(out.target, c.want_target) << c.name;
        // On the orbit the slot holds it still; off it the velocity is its own.
        EXPECT_EQ(out.vel, (c.phase == 43 ? Vec{0, 0} : c.want_vel)) << c.name;
        EXPECT_EQ(out.facing, (Vec{0, kOne})) << c.name;  // the tangent at the slot
    }
}

TEST(ImpactorStep, RejoinsOnlyOnTheSlotAtTheSlotsSpeed) {
    struct Case {
        const char* name;
        Vec pos;
        Vec vel;
        int64_t want_phase;
        Vec want_vel;
        Vec want_facing;
    };
    const Case cases[] = {
        {"far from the slot steers at it", {30 * kOne, 0}, {0, 0}, 46, {-kOne / 2, 0}, {-kOne, 0}},
        {"on the slot at its speed", {20 * kOne, 0}, {0, 0}, 42, {0, 0}, {0, -kOne}},
        {"on the slot too fast", {20 * kOne, 0}, {kOne, 0}, 46, {kOne, 0}, {0, -kOne}},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(impactor_tuning());
        EnemyRecord e = on_slot(46, 10);
        e.pos = c.pos;
        e.vel = c.vel;
        e.facing = {0, -kOne};
        w.enemies = {e};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(out.vel, c.want_vel) << c.name;
        EXPECT_EQ(out.facing, c.want_facing) << c.name;
        if (c.want_phase == 42) {
            EXPECT_EQ(out.phaseTick, 30);
            EXPECT_EQ((Vec{state_of(out).bx, state_of(out).by}), (Vec{kOne, 0}));
        }
    }
}

} // namespace
} // namespace hv
