#include <gtest/gtest.h>

#include <vector>

#include "game/support/test_values.h"
#include "holdout/ring_slag.h"
#include "math/fixed.h"
#include "modes/holdout/holdout_module.h"
#include "world/world_state.h"

namespace hv::tick {
namespace {

using testv::kOne;

TEST(SlagworksPrediction, PredictedSolidsTurnTheSlagRingsOneStep) {
    holdout::HoldoutPrepared prepared;
    prepared.rings = {{50 * kOne, 0, kOne}};
    prepared.steps = {4096};
    const SlagworksModule module("slagworks", prepared);
    SolidRecord chunk;
    chunk.body.id = 9;
    chunk.body.r = kOne;
    chunk.k.emplace();
    chunk.k->slag = 0;
    chunk.k->ang = 0;
    SolidRecord wall = chunk;
    wall.body.id = 10;
    wall.k.reset();
    WorldState world;
    world.solids = {chunk, wall};
    const std::vector<SolidRecord> predicted = module.predict_solids(world, 3);
    ASSERT_EQ(predicted.size(), 2u);
    const Vec u = unit_vector_at(trig_table(), 4096);
    EXPECT_EQ(predicted[0].k->ang, 4096);
    EXPECT_EQ(predicted[0].body.pos, (Vec{fixed_mul(u.x, 50 * kOne), fixed_mul(u.y, 50 * kOne)}));
    EXPECT_EQ(predicted[1].body.pos, wall.body.pos);
    EXPECT_FALSE(predicted[1].k);
}

} // namespace
} // namespace hv::tick
