#include <gtest/gtest.h>

#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using siege_test::kOne;

enemy::EnemyTuning collapsar_tuning() {
    enemy::EnemyTuning t = siege_test::siege_tuning();
    enemy::CollapsarTuning& c = t.collapsar;
    c.ACCEL = kOne / 4;
    c.PULL_R = 10 * kOne;
    c.SEEK_RANGE = 40 * kOne;
    c.SEP_ACCEL = kOne / 4;
    c.SEP_RADIUS = 3 * kOne;
    c.SPEED = kOne;
    c.TURN_ROTOR = siege_test::small_rotor();
    return t;
}

struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(collapsar_tuning(), 0) {}
};

TEST(Collapsar, ChasesTheNearestVisibleShipAndMeasuresItsPull) {
    struct Case {
        const char* name;
        Vec ship;
        int64_t target;
        int64_t phase;
        int64_t depth;
        Vec vel;
    };
    const Case cases[] = {
        // Beyond SEEK_RANGE: no target, back home at (0, -20).
        {"out of range", {41 * kOne, 0}, -1, 0, 0, {0, -kOne / 4}},
        {"in range", {30 * kOne, 0}, 9, 1, 0, {kOne / 4, 0}},
        {"at the pull's edge", {10 * kOne, 0}, 9, 1, 0, {kOne / 4, 0}},
        {"one unit inside the pull", {9 * kOne, 0}, 9, 2, fixed_div(kOne, 10 * kOne), {kOne / 4, 0}},
        {"a hair inside the pull", {10 * kOne - 1, 0}, 9, 2, 0, {kOne / 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.seats = {enemy_test::lance_at(9, c.ship)};
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::COLLAPSAR, 3, {0, 0});
        e.home = {0, -20 * kOne};
        e.target = 9;
        e.phaseTick = 4;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, 30);
        EXPECT_EQ(out.target, c.target);
        EXPECT_EQ(out.phaseTick, c.target == 9 ? 4 : 30);  // the tick moves only when the target changes
        EXPECT_EQ(out.phase, c.phase);
        EXPECT_EQ(out.state.get_if<CollapsarState>()->fieldDepth, c.depth);
        EXPECT_EQ(out.vel, c.vel);
    }
}

TEST(Collapsar, TurnsTowardItsDestinationByAtMostTheRotor) {
    World w;
    w.seats = {enemy_test::lance_at(9, {0, 30 * kOne})};
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::COLLAPSAR, 3, {0, 0}, {kOne, 0});
    EnemyContext context;
    const EnemyRecord out = w.step(e, context, 30);
    EXPECT_EQ(out.facing, siege_test::small_rotor());  // a quarter turn away: one rotor's worth
    e.facing = out.facing;
    e.pos = {0, 0};
    w.seats = {enemy_test::lance_at(9, {0, 0})};  // on top of it: nothing to turn toward
    EnemyContext again;
    EXPECT_EQ(w.step(e, again, 31).facing, out.facing);
}

} // namespace
} // namespace hv
