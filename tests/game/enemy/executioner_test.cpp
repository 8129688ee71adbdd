#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

enemy::EnemyTuning executioner_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::ExecutionTuning& x = t.execution;
    x.ALIGN_COS = 64880;  // about 0.99
    x.MIN_RANGE = 5 * kOne;
    x.RECOVER_DAMP = kOne / 2;
    x.RECOVER_TICKS = 3;
    x.RUN_ACCEL = 2 * kOne;
    x.RUN_TICKS = 4;
    x.SPEED = kOne;
    x.STALK_ACCEL = kOne / 4;
    x.STRIKE_RANGE = 20 * kOne;
    x.TELL_MAX_TICKS = 10;
    x.TELL_TICKS = 3;
    x.TURN_ROTOR = native_test::rotor(1 << 16);  // a sixteenth of a turn
    return t;
}

ExecutionerState& state_of(EnemyRecord& e) { return *e.state.get_if<ExecutionerState>(); }

TEST(ExecutionerStep, ByPhase) {
    constexpr int64_t kTick = 50;
    const Vec up = native_test::rotor(1 << 18);
    struct Case {
        const char* name;
        int64_t phase;
        int64_t elapsed;  // ticks since the phase began
        Vec vel;
        Vec facing;
        std::optional<Vec> ship;
        Vec run;
        int64_t want_phase;
        bool want_restamp;
        Vec want_vel;
    };
    const Case cases[] = {
        {"far ship: stalk and thrust", 0, 7, {0, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 60, false, {kOne / 4, 0}},
        {"stalk is speed-limited", 60, 7, {5 * kOne, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 60, false, {kOne, 0}},
        {"strike range begins the tell", 60, 7, {0, 0}, {kOne, 0}, Vec{20 * kOne, 0}, {}, 61, true, {0, 0}},
        {"nearer than min range keeps stalking", 60, 7, {0, 0}, {kOne, 0}, Vec{4 * kOne, 0}, {}, 60, false, {0, 0}},
        {"tell too young", 61, 2, {0, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {10 * kOne, 0}, 61, false, {0, 0}},
        {"aligned tell runs", 61, 3, {0, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {10 * kOne, 0}, 62, true, {0, 0}},
        {"unaligned tell holds", 61, 9, {0, 0}, up, Vec{30 * kOne, 0}, {10 * kOne, 0}, 61, false, {0, 0}},
        {"tell runs out", 61, 10, {0, 0}, up, Vec{30 * kOne, 0}, {10 * kOne, 0}, 62, true, {0, 0}},
        {"run thrusts", 62, 3, {kOne, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 62, false, {3 * kOne, 0}},
        {"run ends", 62, 4, {kOne, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 63, true, {kOne, 0}},
        {"recover damps", 63, 2, {3 * kOne, -kOne}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 63, false, {3 * kOne / 2, -kOne / 2}},
        {"recovered", 63, 3, {kOne, 0}, {kOne, 0}, Vec{30 * kOne, 0}, {}, 60, true, {kOne / 2, 0}},
        {"no ship idles", 60, 7, {0, kOne}, {kOne, 0}, std::nullopt, {}, 0, false, {0, kOne}},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(executioner_tuning());
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::EXECUTIONER, 1, {0, 0}, c.facing);
        e.phase = c.phase;
        e.phaseTick = kTick - c.elapsed;
        e.vel = c.vel;
        e.target = 9;
        state_of(e).runX = c.run.x;
        state_of(e).runY = c.run.y;
        w.enemies = {e};
        if (c.ship) w.seats = {enemy_test::lance_at(9, *c.ship)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, kTick);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(out.phaseTick, c.want_restamp ? kTick : kTick - c.elapsed) << c.name;
        EXPECT_EQ(out.vel, c.want_vel) << c.name;
        if (c.want_phase == 61 && c.phase != 61) {
            EXPECT_EQ((Vec{state_of(out).runX, state_of(out).runY}), *c.ship) << c.name;
        }
    }
}

TEST(ExecutionerStep, ALostTargetFallsToTheNearestLiveShip) {
    native_test::NativeWorld w(executioner_tuning());
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::EXECUTIONER, 1, {0, 0});
    e.target = 9;
    e.phase = 60;
    w.enemies = {e};
    ShipRecord downed = enemy_test::lance_at(9, {30 * kOne, 0});
    downed.downed = true;
    w.seats = {downed, enemy_test::lance_at(8, {0, 300 * kOne})};
    EnemyContext context;
    EXPECT_EQ(w.step_at(0, context).target, 8);  // no range limit
}

TEST(ExecutionerStep, TellsRunsThroughThePointAndCoastsToAHalt) {
    native_test::NativeWorld w(executioner_tuning());
    w.enemies = {enemy_test::enemy_at(EnemyKind::EXECUTIONER, 1, {0, 0})};
    w.seats = {enemy_test::lance_at(9, {12 * kOne, 0})};
    std::vector<int64_t> phases;
    std::vector<int64_t> thrust_ticks;
    Vec last_vel;
    w.run(100, 12, [&](int64_t tick, const EnemyRecord& e, const EnemyContext&) {
        phases.push_back(e.phase);
        if (e.phase == 62 && e.vel != last_vel) thrust_ticks.push_back(tick);
        last_vel = e.vel;
        // The ship moves away once the tell has begun: the run point stays.
        w.seats = {enemy_test::lance_at(9, {12 * kOne, 40 * kOne})};
    });
    EXPECT_EQ(phases, (std::vector<int64_t>{61, 61, 61, 62, 62, 62, 62, 63, 63, 63, 60, 60}));
    EXPECT_EQ(thrust_ticks, (std::vector<int64_t>{104, 105, 106}));  // RUN_TICKS - 1 thrusting ticks
    EnemyRecord& e = w.enemies[0];
    EXPECT_EQ((Vec{state_of(e).runX, state_of(e).runY}), (Vec{12 * kOne, 0}));
}

} // namespace
} // namespace hv
