#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/leech.h"
#include "enemy/repair_drone.h"
#include "enemy/step.h"
#include "enemy/torch.h"
#include "game/support/enemy_tuning_sample.h"
#include "game/support/enemy_world.h"
#include "game/support/support_enemies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::body_at;
using enemy_test::enemy_at;
using testv::kOne;

// The sample content's blocks, with reaches that span the little arena below.
enemy::EnemyTuning sample_tuning() {
    enemy::EnemyTuning t = sample::tuning_with_blocks();
    const enemy::EnemyTuning base = enemy_test::tuning_for(
        {EnemyKind::TORCH, EnemyKind::LEECH, EnemyKind::HIVE, EnemyKind::REPAIR_DRONE, EnemyKind::EMBER_WASP});
    t.queries = base.queries;
    t.hulls = base.hulls;
    t.grid_min_shift = base.grid_min_shift;
    t.max_telegraphs = base.max_telegraphs;
    t.damp_per_tick = 62259;  // 0.95
    t.torch.TARGET_RADIUS = 100 * kOne;
    t.leech.TARGET_RADIUS = 100 * kOne;
    t.drone.TARGET_RADIUS = 100 * kOne;
    return t;
}

TEST(SupportKinds, DiveLatchAndDrainThroughTheDriverAndTheMotionStep) {
    enemy_test::EnemyWorld w(sample_tuning());
    w.solids = {body_at(2, {40 * kOne, 0}, 2 * kOne), body_at(3, {-45 * kOne, 0}, 2 * kOne)};
    ZoneRecord zone;
    zone.body.id = 7;
    zone.body.pos = {0, 50 * kOne};
    zone.body.r = 3 * kOne;
    zone.active = true;
    zone.heldTicks = 100;
    w.zones = {zone};

    EnemyRecord torch = enemy_at(EnemyKind::TORCH, 1, {0, 0});
    torch.state.get_if<TorchState>()->marks = {2};
    EnemyRecord leech = enemy_at(EnemyKind::LEECH, 2, {-20 * kOne, 0});
    leech.state.get_if<LeechState>()->wet = {3};
    EnemyRecord drone = enemy_at(EnemyKind::REPAIR_DRONE, 3, {0, 30 * kOne});
    w.enemies = {torch, leech, drone};

    std::optional<int64_t> blast_tick;
    std::optional<int64_t> latch_tick;
    std::optional<int64_t> drain_tick;
    for (int64_t tick = 1; tick <= 400; ++tick) {
        EnemyContext context;
        w.prepare(context, false, tick);
        enemy::EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
        w.enemies = std::move(pass.enemies);
        if (!blast_tick && w.enemies[0].gone) blast_tick = tick;
        if (!latch_tick && w.enemies[1].phase == enemy::ENEMY_LEECH_LATCH) latch_tick = tick;
        if (!drain_tick && !pass.zone_drains.empty()) drain_tick = tick;
    }
    ASSERT_TRUE(blast_tick);
    EXPECT_EQ(w.enemies[0].phase, enemy::ENEMY_TORCH_BLAST);
    EXPECT_EQ(w.enemies[0].state.get_if<TorchState>()->blastId, 2);
    EXPECT_LE(vec_length(vec_sub(w.enemies[0].pos, {40 * kOne, 0})), 4 * kOne + kOne);

    // Latched on a slot of body 3 and held there since.
    ASSERT_TRUE(latch_tick);
    EXPECT_EQ(w.enemies[1].phase, enemy::ENEMY_LEECH_LATCH);
    const LeechState& held = *w.enemies[1].state.get_if<LeechState>();
    EXPECT_EQ(w.enemies[1].pos, (Vec{held.latchX, held.latchY}));
    EXPECT_EQ(held.latchTicks, 400 - *latch_tick);

    ASSERT_TRUE(drain_tick);
    EXPECT_EQ(w.enemies[2].phase, enemy::ENEMY_REPAIR_DRONE_CHANNEL);
    EXPECT_EQ(w.enemies[2].state.get_if<RepairDroneState>()->targetVent, 7);
    EXPECT_FALSE(w.enemies[1].gone || w.enemies[2].gone);
}

} // namespace
} // namespace hv
