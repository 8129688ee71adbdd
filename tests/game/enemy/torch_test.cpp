#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/torch.h"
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

enemy::EnemyTuning torch_tuning() {
    enemy::EnemyTuning t = enemy_test::tuning_for({EnemyKind::TORCH});
    enemy::TorchTuning& h = t.torch;
    h.AVOID_MARGIN = 2 * kOne;
    h.DIVE_ACCEL = kOne / 2;
    h.RADIUS = kOne;
    h.TARGET_RADIUS = 30 * kOne;
    h.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord torch(std::vector<int64_t> marks, Vec pos = {0, 0}) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::TORCH, 1, pos);
    e.state.get_if<TorchState>()->marks = std::move(marks);
    return e;
}

TorchState& state_of(EnemyRecord& e) { return *e.state.get_if<TorchState>(); }

TEST(TorchStep, ChoosesTheFarthestMarkInReach) {
    struct Case {
        const char* what;
        std::vector<SolidBody> bodies;
        std::vector<int64_t> marks;
        int64_t kept;
        std::optional<int64_t> objective;
        int64_t mark;
    };
    const SolidBody near = body_at(2, {10 * kOne, 0}, kOne);
    const SolidBody far = body_at(3, {0, 20 * kOne}, kOne);
    const SolidBody twin = body_at(4, {0, -20 * kOne}, kOne);
    const SolidBody away = body_at(5, {40 * kOne, 0}, kOne);
    const SolidBody spent = [] { SolidBody b = body_at(6, {0, 25 * kOne}, kOne); b.radius = 0; return b; }();
    const Case cases[] = {
        {"farther wins", {near, far}, {2, 3}, -1, std::nullopt, 3},
        {"equal distances go to the earlier", {near, twin, far}, {2, 4, 3}, -1, std::nullopt, 4},
        {"out of reach is passed over", {near, away}, {5, 2}, -1, std::nullopt, 2},
        {"a body without radius is passed over", {near, spent}, {6, 2, -1}, -1, std::nullopt, 2},
        {"a kept mark stays beyond reach", {near, away}, {2, 5}, 5, std::nullopt, 5},
        {"a mark no longer listed is dropped", {near, away}, {2}, 5, std::nullopt, 2},
        {"the objective, whatever its distance", {near, away}, {2, 5}, -1, 5, 5},
        {"an unusable objective idles", {near, spent}, {2, 6}, -1, 6, -1},
        {"an objective not among the marks idles", {near, away}, {2}, -1, 5, -1},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(torch_tuning());
        w.solids = c.bodies;
        EnemyRecord e = torch(c.marks);
        state_of(e).mark = c.kept;
        e.common.holdoutObjective = c.objective;
        EnemyContext context;
        EnemyRecord out = w.step(e, context);
        EXPECT_EQ(state_of(out).mark, c.mark) << c.what;
        EXPECT_EQ(out.phase, c.mark == -1 ? 0 : enemy::ENEMY_TORCH_DIVE) << c.what;
    }
}

TEST(TorchStep, BlastsOnContactAndLeavesTheField) {
    for (const int64_t gap : {0, 1}) {
        enemy_test::EnemyWorld w(torch_tuning());
        w.solids = {body_at(2, {3 * kOne + gap, 0}, 2 * kOne)};
        EnemyRecord e = torch({2});
        e.vel = {kOne, 0};
        EnemyContext context;
        EnemyRecord out = w.step(e, context);
        if (gap == 0) {
            EXPECT_EQ(out.phase, 54);
            EXPECT_EQ(out.phaseTick, 30);
            EXPECT_EQ(state_of(out).blastId, 2);
            EXPECT_EQ(state_of(out).blastTick, 30);
            EXPECT_EQ(state_of(out).impactTick, 30);
            EXPECT_EQ(out.hp, 0);
            EXPECT_EQ(out.gone, 30);
            EXPECT_EQ(out.vel, (Vec{0, 0}));
        } else {
            EXPECT_EQ(out.phase, enemy::ENEMY_TORCH_DIVE);
            EXPECT_FALSE(out.gone);
            EXPECT_EQ(out.vel, (Vec{kOne + kOne / 2, 0}));
        }
    }
}

TEST(TorchStep, SteersAroundAnotherMarkInTheWay) {
    struct Case {
        const char* what;
        Vec obstacle;
        int64_t dodge_before;
        int64_t side_before;
        int64_t dodge;
        int64_t side;
        Vec facing;
    };
    // Target 2 at (40, 0); obstacle 3 of radius 1.0: clearance 2 + 1 + 1 = 4.
    const Case cases[] = {
        {"on the line: the +1 side", {20 * kOne, 0}, -1, 0, 3, 1, vec_direction({20 * kOne, 4 * kOne})},
        {"right of the line: the +1 side", {20 * kOne, -kOne}, -1, 0, 3, 1, vec_direction({20 * kOne, 3 * kOne})},
        {"left of the line: the -1 side", {20 * kOne, kOne}, -1, 0, 3, -1, vec_direction({20 * kOne, -3 * kOne})},
        {"a dodge keeps its side", {20 * kOne, kOne}, 3, 1, 3, 1, vec_direction({20 * kOne, 5 * kOne})},
        {"clear to the side", {20 * kOne, 4 * kOne}, 3, 1, -1, 0, Vec{kOne, 0}},
        {"behind", {-5 * kOne, 0}, -1, 0, -1, 0, Vec{kOne, 0}},
        {"beyond the target", {45 * kOne, 0}, -1, 0, -1, 0, Vec{kOne, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(torch_tuning());
        w.solids = {body_at(2, {40 * kOne, 0}, kOne), body_at(3, c.obstacle, kOne)};
        EnemyRecord e = torch({2, 3});
        state_of(e).mark = 2;
        state_of(e).dodge = c.dodge_before;
        state_of(e).dodgeSide = c.side_before;
        e.facing = vec_direction({kOne, kOne});
        EnemyContext context;
        EnemyRecord out = w.step(e, context);
        EXPECT_EQ(state_of(out).dodge, c.dodge) << c.what;
        EXPECT_EQ(state_of(out).dodgeSide, c.side) << c.what;
        EXPECT_EQ(out.facing, c.facing) << c.what;
        EXPECT_EQ(out.vel, (Vec{fixed_mul(c.facing.x, kOne / 2), fixed_mul(c.facing.y, kOne / 2)})) << c.what;
    }
}

TEST(TorchStep, IdlesWithoutAMarkAndTurnsWithItsMotion) {
    enemy_test::EnemyWorld w(torch_tuning());
    EnemyRecord e = torch({});
    state_of(e).dodge = 4;
    state_of(e).dodgeSide = -1;
    e.vel = {0, kOne};
    e.phase = enemy::ENEMY_TORCH_DIVE;
    EnemyContext context;
    EnemyRecord out = w.step(e, context);
    EXPECT_EQ(out.phase, 0);
    EXPECT_EQ(state_of(out).dodge, -1);
    EXPECT_EQ(state_of(out).dodgeSide, 0);
    EXPECT_EQ(out.vel, (Vec{0, kOne}));
    EXPECT_EQ(out.facing, (Vec{0, kOne}));
}

} // namespace
} // namespace hv
