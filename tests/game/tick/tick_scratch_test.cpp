#include <gtest/gtest.h>

#include <memory>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "tick/tick_scratch.h"

namespace hv::tick {
namespace {

TEST(Scratch, KeepsOneEnemyContextCreatedOnFirstUse) {
    Scratch scratch;
    EXPECT_EQ(scratch.enemy_context, nullptr);
    EXPECT_EQ(scratch_footprint(scratch), sizeof(Scratch));
    enemy::EnemyContext& first = scratch_enemy_context(scratch);
    EXPECT_EQ(&scratch_enemy_context(scratch), &first);
    EXPECT_GT(scratch_footprint(scratch), sizeof(Scratch));
}

TEST(Scratch, ResetEmptiesTheContextButKeepsItsStorage) {
    Scratch scratch;
    enemy::EnemyContext& context = scratch_enemy_context(scratch);
    auto ship = std::make_shared<const ShipRecord>();
    const enemy::EnemyTuning tuning;
    context.tuning = &tuning;
    context.prepared = true;
    context.ships = {ship, nullptr};
    context.ships_visible = {ship, nullptr};
    context.telegraphs.resize(3);
    context.zone_drains = {4, 4, 9};
    context.body_radius[7] = 65536;
    const std::size_t room = context.telegraphs.capacity();
    EXPECT_EQ(ship.use_count(), 3);

    scratch_reset(scratch);
    ASSERT_EQ(scratch.enemy_context.get(), &context);
    EXPECT_TRUE(context.ships.empty());
    EXPECT_TRUE(context.telegraphs.empty());
    EXPECT_TRUE(context.zone_drains.empty());
    EXPECT_TRUE(context.body_radius.empty());
    EXPECT_EQ(context.telegraphs.capacity(), room);
    EXPECT_EQ(context.tuning, nullptr);
    EXPECT_FALSE(context.prepared);
    EXPECT_EQ(ship.use_count(), 1);  // the context released its ships
    EXPECT_EQ(scratch.footprint, scratch_footprint(scratch));
}

TEST(Scratch, ResetReleasesEverythingOnlyAboveTheLimit) {
    for (uint64_t extra : {uint64_t{0}, uint64_t{8}}) {
        Scratch scratch;
        enemy::EnemyContext& context = scratch_enemy_context(scratch);
        const uint64_t base = scratch_footprint(scratch);
        context.zone_drains.reserve((SCRATCH_KEEP_LIMIT - base + extra) / sizeof(int64_t));
        ASSERT_EQ(scratch_footprint(scratch), SCRATCH_KEEP_LIMIT + extra);
        scratch_reset(scratch);
        if (extra == 0) {
            EXPECT_NE(scratch.enemy_context, nullptr);
            EXPECT_EQ(scratch.footprint, SCRATCH_KEEP_LIMIT);
        } else {
            EXPECT_EQ(scratch.enemy_context, nullptr);
            EXPECT_EQ(scratch.footprint, sizeof(Scratch));
            EXPECT_EQ(scratch_footprint(scratch), scratch_footprint(Scratch{}));
        }
    }
}

TEST(Scratch, MovingTransfersTheContextAndLeavesTheSourceEmpty) {
    Scratch source;
    enemy::EnemyContext* context = &scratch_enemy_context(source);
    scratch_reset(source);
    const uint64_t footprint = source.footprint;
    Scratch target(std::move(source));
    EXPECT_EQ(target.enemy_context.get(), context);
    EXPECT_EQ(target.footprint, footprint);
    EXPECT_EQ(source.enemy_context, nullptr);
    EXPECT_EQ(source.footprint, sizeof(Scratch));

    Scratch other;
    other = std::move(target);
    EXPECT_EQ(other.enemy_context.get(), context);
    EXPECT_EQ(target.enemy_context, nullptr);
    scratch_release(other);
    EXPECT_EQ(other.enemy_context, nullptr);
}

TEST(Scratch, ShapeListsAndSolidCacheKeepTheirRoomButForgetTheTick) {
    Scratch scratch;
    std::vector<SolidRecord> solids(2);
    Shape square;
    square.verts = {{65536, 65536}, {-65536, 65536}, {-65536, -65536}, {65536, -65536}};
    square.normals = {{0, 65536}, {-65536, 0}, {0, -65536}, {65536, 0}};
    square.boundR = 92682;
    solids[0].body.shapes = std::make_shared<const std::vector<Shape>>(std::vector<Shape>{square});
    solids[1].body.r = 65536;
    build_solid_shape_cache(scratch.solid_cache, solids);
    collision_bodies_into(scratch.enemy_shapes, solids, {}, 2, &scratch.solid_cache);
    ASSERT_EQ(scratch.enemy_shapes.size(), 2u);
    EXPECT_NE(scratch.enemy_shapes[0].shared_verts, nullptr);
    const uint64_t held = scratch_footprint(scratch);
    EXPECT_GT(held, sizeof(Scratch) + 2 * sizeof(CollisionBody));

    scratch_reset(scratch);
    EXPECT_EQ(scratch.solid_cache.source, nullptr);
    EXPECT_FALSE(scratch.solid_cache.serves(solids));
    EXPECT_EQ(scratch.enemy_shapes[0].shared_verts, nullptr);  // no pointer into the last tick
    EXPECT_EQ(scratch.footprint, held);                        // the room stays

    Scratch moved(std::move(scratch));
    EXPECT_EQ(scratch_footprint(moved), held);
    EXPECT_EQ(scratch_footprint(scratch), sizeof(Scratch));
    scratch_release(moved);
    EXPECT_EQ(scratch_footprint(moved), sizeof(Scratch));
    EXPECT_TRUE(moved.enemy_shapes.empty());
}

} // namespace
} // namespace hv::tick
