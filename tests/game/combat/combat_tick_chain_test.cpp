#include <gtest/gtest.h>

#include "base/random.h"
#include "combat/collision_world.h"
#include "combat/frame.h"
#include "content/prepared.h"
#include "game/support/combat_fixture.h"
#include "module_api/module.h"
#include "pilot/environment/bounds.h"
#include "world/step_records.h"

namespace hv::combat {
namespace {

using testing::U;

// The calls the tick makes: combat grid, context from the step context, one
// plan per seat, then the frame over the enemy pass's lists.
TEST(CombatTickChain, StepContextToResult) {
    tick::Prepared prepared;
    prepared.combat = testing::small_rules();
    const std::shared_ptr<const ArenaBounds> bounds = std::make_shared<CircleBounds>();
    const std::shared_ptr<const GravityField> gravity;
    std::vector<SolidRecord> world_solids(1);
    world_solids[0].body.id = 3;
    world_solids[0].body.pos = {5 * U, 0};
    world_solids[0].body.r = U;
    const std::vector<SolidRecord> fixed;
    const tick::GunSlots slots{GunUnits{}, std::nullopt};
    const std::vector<tick::DamageWell> wells;
    Random random{3};

    CollisionWorld grid;
    build_collision_world_into(grid, world_solids, fixed, prepared.combat.projectile_r, prepared.combat.grid_min_shift,
                               nullptr);
    const tick::CombatStepContext step{0,     prepared,         prepared.enemy, bounds, gravity, &grid,
                                       fixed, slots,            false,          false,  prepared.combat,
                                       9,     random,           wells};
    const ShotPlans plans = shot_plans_of(step.gun_slots);
    const CombatContext context = combat_context_of(step, plans);
    EXPECT_EQ(context.collision, &grid);
    EXPECT_EQ(context.rules, &prepared.combat);
    EXPECT_EQ(context.tick, 9);

    const std::vector<BoltRecord> bolts;
    const std::vector<EmpRecord> emps;
    const CombatStepInput input{77};
    CombatLists lists;
    lists.seats = {testing::ship_of(0, 1, {}), std::nullopt};
    lists.enemies = {testing::enemy_of(EnemyKind::GRIT, 4, {U, U})};
    lists.solids = &world_solids;
    lists.bolts = &bolts;
    lists.emps = &emps;
    lists.nextId = input.nextId;
    CombatResult result;
    run_frame(result, context, lists);
    result.stepInput = input;
    EXPECT_EQ(result.seats.size(), 2u);
    EXPECT_EQ(result.enemies.size(), 1u);
    EXPECT_EQ(result.nextId, 77);
    EXPECT_EQ(result.tallies.size(), 2u);

    const SweepHit hit = collision_sweep(*context.collision, Segment::make({0, 0}, {10 * U, 0}), kBlocksSeatFire);
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.part, 0);
}

} // namespace
} // namespace hv::combat
