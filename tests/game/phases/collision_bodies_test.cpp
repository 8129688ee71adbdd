#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "geometry/solid_bodies.h"
#include "math/geometry.h"
#include "phases/collision_bodies.h"
#include "records/shape.h"
#include "records/solid_record.h"

namespace hv {
namespace {

using testr::solid_at;

using testr::square;

using testv::kOne;
using testv::units;

SolidRecord shaped_solid(int64_t id, Vec pos, std::vector<Shape> shapes, std::optional<Vec> facing) {
    SolidRecord s;
    s.body.id = id;
    s.body.pos = pos;
    s.body.r = 5 * kOne;
    s.body.facing = facing;
    s.body.shapes = make_shape_list(std::move(shapes));
    return s;
}

const std::vector<Vec>& verts_of(const CollisionBody& b) { return b.shared_verts ? *b.shared_verts : b.verts; }
const std::vector<Vec>& normals_of(const CollisionBody& b) { return b.shared_normals ? *b.shared_normals : b.normals; }

// ---------------------------------------------------------------- masks

TEST(CollisionBodies, BlockingMaskSelectsSolids) {
    struct Case {
        std::optional<int64_t> blocks;
        int64_t mask;
        bool listed;
    };
    const Case cases[] = {
        {13, 1, true}, {13, 2, false}, {13, 8, true}, {13, 4, true},
        {std::nullopt, 1, true}, {std::nullopt, 2, true}, {std::nullopt, 4, true}, {std::nullopt, 8, true},
        {0, 1, false}, {2, 2, true}, {2, 1, false},
    };
    for (const Case& c : cases) {
        const std::vector<SolidRecord> world{solid_at(7, units(1, 2), 3 * kOne, c.blocks)};
        EXPECT_EQ(collision_bodies(world, {}, c.mask).size(), c.listed ? 1u : 0u)
            << "blocks " << c.blocks.value_or(-1) << " mask " << c.mask;
    }
}

TEST(CollisionBodies, GoneSolidIsInNoListAndDoesNotBlockAsSolidBody) {
    SolidRecord gone = solid_at(4, units(1, 1), 2 * kOne);
    gone.body.gone = 1;
    for (int64_t mask : {1, 2, 4, 8}) EXPECT_TRUE(collision_bodies({gone}, {gone}, mask).empty());

    const std::vector<SolidBody> bodies = solid_bodies({gone, solid_at(5, units(2, 0), 3 * kOne, 2)});
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].radius, 0);
    EXPECT_FALSE(bodies[0].blocking);
    EXPECT_EQ(bodies[0].facing, (Vec{kOne, 0}));
    EXPECT_EQ(bodies[1].radius, 3 * kOne);
    EXPECT_FALSE(bodies[1].blocking);  // bit 0 not set
    EXPECT_EQ(bodies[1].vel, (Vec{0, 0}));
}

TEST(CollisionBodies, RoundSolidNeedsPositiveRadius) {
    EXPECT_TRUE(collision_bodies({solid_at(1, units(0, 0), 0)}, {}, 1).empty());
    EXPECT_TRUE(collision_bodies({solid_at(1, units(0, 0), -kOne)}, {}, 1).empty());
    EXPECT_TRUE(collision_bodies({solid_at(1, units(0, 0), std::nullopt)}, {}, 1).empty());

    const std::vector<CollisionBody> one = collision_bodies({solid_at(9, units(3, 4), 2 * kOne)}, {}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pos, units(3, 4));
    EXPECT_EQ(one[0].radius, 2 * kOne);
    EXPECT_TRUE(one[0].owned);
    EXPECT_EQ(one[0].owner, 9);
    EXPECT_FALSE(one[0].is_polygon);
    EXPECT_EQ(one[0].reach, 0);
    EXPECT_TRUE(one[0].verts.empty());
    EXPECT_EQ(one[0].shared_verts, nullptr);
}

TEST(CollisionBodies, EveryShapeIsABodyOwnedByTheSolid) {
    const SolidRecord s = shaped_solid(-5000001, units(10, 0), {square(kOne), square(2 * kOne), square(3 * kOne)}, std::nullopt);
    const std::vector<CollisionBody> bodies = collision_bodies({s}, {}, 8);
    ASSERT_EQ(bodies.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(bodies[i].is_polygon);
        EXPECT_TRUE(bodies[i].owned);
        EXPECT_EQ(bodies[i].owner, -5000001);
        EXPECT_EQ(bodies[i].pos, units(10, 0));
        EXPECT_EQ(bodies[i].radius, (*s.body.shapes)[i].boundR);
        EXPECT_EQ(bodies[i].reach, (*s.body.shapes)[i].boundR);
        // No facing: the outline is the shape's own list, not a copy.
        EXPECT_EQ(bodies[i].shared_verts, &(*s.body.shapes)[i].verts);
        EXPECT_EQ(bodies[i].shared_normals, &(*s.body.shapes)[i].normals);
    }
}

TEST(CollisionBodies, WorldSolidsComeBeforeModuleSolids) {
    const std::vector<SolidRecord> world{solid_at(1, units(0, 0), kOne), solid_at(2, units(0, 0), kOne)};
    const std::vector<SolidRecord> module{solid_at(-3, units(0, 0), kOne), solid_at(-4, units(0, 0), kOne)};
    const std::vector<CollisionBody> bodies = collision_bodies(world, module, 1);
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[0].owner, 1);
    EXPECT_EQ(bodies[1].owner, 2);
    EXPECT_EQ(bodies[2].owner, -3);
    EXPECT_EQ(bodies[3].owner, -4);
}

TEST(CollisionBodies, FacingTurnsTheOutline) {
    Shape tri;
    tri.verts = {{3 * kOne, kOne}, {0, 0}};
    tri.normals = {{kOne, 0}, {0, kOne}};
    tri.boundR = 4 * kOne;
    const SolidRecord s = shaped_solid(1, units(0, 0), {tri}, Vec{46341, 46341});
    const std::vector<CollisionBody> bodies = collision_bodies({s}, {}, 1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].shared_verts, nullptr);
    // (3, 1) turned by (0.7071, 0.7071), each product floored.
    EXPECT_EQ(bodies[0].verts, (std::vector<Vec>{{92682, 185364}, {0, 0}}));
    EXPECT_EQ(bodies[0].normals, (std::vector<Vec>{{46341, 46341}, {-46341, 46341}}));
}

// ---------------------------------------------------------------- cache

TEST(CollisionBodies, CacheGivesTheSameOutlinesAsNoCache) {
    const std::vector<SolidRecord> world{
        shaped_solid(1, units(0, 0), {square(kOne), square(2 * kOne)}, Vec{46341, 46341}),
        solid_at(2, units(5, 5), kOne),
        shaped_solid(3, units(-4, 2), {square(kOne)}, std::nullopt),
    };
    const std::vector<SolidRecord> module{shaped_solid(-9, units(8, 0), {square(kOne)}, Vec{0, kOne})};
    SolidShapeCache cache;
    build_solid_shape_cache(cache, world);
    ASSERT_TRUE(cache.serves(world));

    std::vector<CollisionBody> cached;
    EXPECT_EQ(collision_bodies_into(cached, world, module, 1, &cache), 5u);
    const std::vector<CollisionBody> plain = collision_bodies(world, module, 1);
    ASSERT_EQ(plain.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(verts_of(cached[i]), verts_of(plain[i])) << i;
        EXPECT_EQ(normals_of(cached[i]), normals_of(plain[i])) << i;
        EXPECT_EQ(cached[i].owner, plain[i].owner);
    }
    // World outlines point into the cache; the module solid is never served by it.
    EXPECT_EQ(cached[0].shared_verts, &cache.placed[0][0].rel);
    EXPECT_EQ(cached[1].shared_normals, &cache.placed[0][1].normals);
    EXPECT_EQ(cached[4].shared_verts, nullptr);
    EXPECT_FALSE(cached[4].verts.empty());

    // Casts through both lists agree.
    for (int64_t y = -3; y <= 3; ++y) {
        const Segment seg = Segment::make(units(-20, y), units(20, y));
        const SweepHit a = cast_segment(cached, seg, kOne / 4, false, 0);
        const SweepHit b = cast_segment(plain, seg, kOne / 4, false, 0);
        EXPECT_EQ(a.hit, b.hit);
        EXPECT_EQ(a.t, b.t);
        EXPECT_EQ(a.normal, b.normal);
    }
}

TEST(CollisionBodies, CacheOfAnotherListOrCountIsIgnored) {
    const std::vector<SolidRecord> world{shaped_solid(1, units(0, 0), {square(kOne)}, Vec{0, kOne})};
    const std::vector<SolidRecord> copy = world;
    SolidShapeCache cache;
    build_solid_shape_cache(cache, copy);
    EXPECT_FALSE(cache.serves(world));
    std::vector<CollisionBody> out;
    collision_bodies_into(out, world, {}, 1, &cache);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].shared_verts, nullptr);  // rotated anew
    EXPECT_EQ(out[0].verts, collision_bodies(world, {}, 1)[0].verts);

    std::vector<SolidRecord> grown = world;
    build_solid_shape_cache(cache, grown);
    grown.push_back(solid_at(2, units(3, 3), kOne));  // count differs now
    EXPECT_FALSE(cache.serves(grown));

    // A solid that moved after the cache was built: the stale outline is not served.
    std::vector<SolidRecord> moving = world;
    build_solid_shape_cache(cache, moving);
    moving[0].body.facing = Vec{kOne, 0};
    EXPECT_FALSE(cache.serves(moving));
    collision_bodies_into(out, moving, {}, 1, &cache);
    EXPECT_EQ(out[0].verts, (*moving[0].body.shapes)[0].verts);
}

TEST(CollisionBodies, IntoOverwritesAndCutsTheOldList) {
    std::vector<CollisionBody> out(6);
    for (CollisionBody& b : out) {
        b.owner = 99;
        b.verts = {{1, 1}};
        b.is_polygon = true;
    }
    const std::vector<SolidRecord> world{solid_at(1, units(0, 0), kOne), solid_at(2, units(1, 0), kOne, 2)};
    EXPECT_EQ(collision_bodies_into(out, world, {}, 1, nullptr), 1u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].owner, 1);
    EXPECT_FALSE(out[0].is_polygon);
    EXPECT_TRUE(out[0].verts.empty());

    EXPECT_EQ(collision_bodies_into(out, world, world, 2, nullptr), 4u);
    EXPECT_EQ(out.size(), 4u);
}

// ---------------------------------------------------------------- rays

TEST(RayCastSolids, NearestHitDistanceOrNothing) {
    const std::vector<SolidRecord> world{solid_at(1, units(10, 0), 2 * kOne)};
    const std::vector<SolidRecord> module{solid_at(-1, units(6, 0), kOne, 2)};
    EXPECT_EQ(ray_cast_solids(world, module, 1, units(0, 0), {kOne, 0}, 20 * kOne), 8 * kOne);
    EXPECT_EQ(ray_cast_solids(world, module, 2, units(0, 0), {kOne, 0}, 20 * kOne), 5 * kOne);
    EXPECT_EQ(ray_cast_solids(world, module, 1, units(0, 0), {kOne, 0}, 7 * kOne), std::nullopt);  // too short
    EXPECT_EQ(ray_cast_solids(world, module, 1, units(0, 0), {0, kOne}, 20 * kOne), std::nullopt);  // misses
    EXPECT_EQ(ray_cast_solids({}, {}, 1, units(0, 0), {kOne, 0}, 20 * kOne), std::nullopt);
    // A square solid: its face at x = 9.
    const std::vector<SolidRecord> box{shaped_solid(3, units(10, 0), {square(kOne)}, std::nullopt)};
    EXPECT_EQ(ray_cast_solids(box, {}, 4, units(0, 0), {kOne, 0}, 20 * kOne), 9 * kOne);
}

} // namespace
} // namespace hv
