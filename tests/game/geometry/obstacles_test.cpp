#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/support/test_records.h"
#include "geometry/obstacles.h"
#include "records/pilot_frame.h"
#include "records/shape.h"
#include "records/solid_record.h"

namespace hv {
namespace {

using testr::solid_at;
using testr::square;
using testv::kOne;

TEST(PilotObstacles, SkipsDestroyedAndNonBlockingSolids) {
    std::vector<SolidRecord> solids = {solid_at(1, {}, kOne), solid_at(2, {}, kOne),
                                       solid_at(3, {}, kOne), solid_at(4, {}, kOne)};
    solids[0].body.gone = 3;
    solids[1].blocks = 0;
    solids[2].blocks = 1;
    std::vector<SolidRecord> module = {solid_at(9, {}, kOne)};
    const pilot::PilotObstacles o(&solids, nullptr, &module, nullptr, nullptr);
    ASSERT_EQ(o.world().bodies.size(), 3u);
    EXPECT_EQ(o.world().bodies[0].id, 3);
    EXPECT_EQ(o.world().bodies[1].id, 4);
    EXPECT_EQ(o.world().bodies[2].id, 9);
}

TEST(PilotObstacles, RebuildReusesTheSetAndTheCache) {
    std::vector<SolidRecord> solids = {solid_at(1, {4 * kOne, 0}, kOne)};
    solids[0].body.shapes = make_shape_list({square(kOne)});
    std::vector<pilot::EnemyBody> bodies(2);
    bodies[0].pos = {kOne, kOne};
    bodies[0].facing = {kOne, 0};
    bodies[0].shapes = make_shape_list({square(kOne / 2)});
    bodies[0].bound_r = kOne;  // bodies[1] has no shapes: left out
    const pilot::PlacedSolidCache cache = pilot::make_placed_solid_cache(solids);
    pilot::PilotObstacles o;
    o.rebuild(&solids, nullptr, nullptr, &bodies, nullptr, &cache);
    ASSERT_EQ(o.world().blockers.size(), 1u);
    ASSERT_EQ(o.world().bodies.size(), 1u);
    EXPECT_EQ(o.world().bodies[0].shared_hull, cache.shapes[0]);
    EXPECT_EQ(o.world().bodies[0].radius, square(kOne).boundR);
    bodies.clear();
    o.rebuild(&solids, nullptr, nullptr, &bodies, nullptr, nullptr);
    EXPECT_TRUE(o.world().blockers.empty());
    EXPECT_EQ(o.world().bodies[0].shared_hull, nullptr);
    EXPECT_EQ(o.world().bodies[0].hull.size(), 1u);
}

TEST(PilotRays, ObstacleRay) {
    std::vector<SolidRecord> solids = {solid_at(1, {10 * kOne, 0}, kOne), solid_at(2, {5 * kOne, 0}, kOne)};
    solids[1].body.shapes = make_shape_list({square(kOne)});
    pilot::PilotObstacles o(&solids, nullptr, nullptr, nullptr, nullptr);
    const Vec x{kOne, 0};
    EXPECT_EQ(pilot::cast_obstacle_ray(o, {}, x, 20 * kOne, 0), 4 * kOne);  // the square's face
    EXPECT_EQ(pilot::cast_obstacle_ray(o, {}, x, 20 * kOne, kOne / 2), 7 * kOne / 2);
    EXPECT_EQ(pilot::cast_obstacle_ray(o, {}, x, 4 * kOne, 0), std::nullopt);  // only below max
    EXPECT_EQ(pilot::cast_obstacle_ray(o, {0, 5 * kOne}, x, 20 * kOne, 0), std::nullopt);
    // From inside the square: it is not hit; the disc beyond is.
    EXPECT_EQ(pilot::cast_obstacle_ray(o, {5 * kOne, 0}, x, 20 * kOne, 0), 4 * kOne);
    EXPECT_EQ(pilot::ray_to_obstacles(o)({}, x, 20 * kOne), 4 * kOne);
    EXPECT_EQ(pilot::ray_to_bounds(o)({}, x, 20 * kOne), std::nullopt);

    // The arena shape counts; enemy bodies do not.
    const Shape arena = square(kOne);
    std::vector<pilot::EnemyBody> bodies(1);
    bodies[0].pos = {0, 3 * kOne};
    bodies[0].facing = {kOne, 0};
    bodies[0].shapes = make_shape_list({square(kOne / 2)});
    bodies[0].bound_r = kOne;
    pilot::PilotObstacles with_arena(nullptr, &arena, nullptr, &bodies, nullptr);
    EXPECT_EQ(pilot::cast_obstacle_ray(with_arena, {-3 * kOne, 0}, x, 10 * kOne, 0), 2 * kOne);
    EXPECT_EQ(pilot::cast_obstacle_ray(with_arena, {0, 6 * kOne}, {0, -kOne}, 4 * kOne, 0), std::nullopt);
}

TEST(PilotRays, BoundsRayOnlyForPolygons) {
    pilot::ObstacleBounds b;
    b.kind = HullWorld::kBoundsPolygon;
    // A square from (-4, -4) to (4, 4), counter-clockwise.
    const int64_t h = 4 * kOne;
    b.edges = {{{-h, -h}, {2 * h, 0}}, {{h, -h}, {0, 2 * h}}, {{h, h}, {-2 * h, 0}}, {{-h, h}, {0, -2 * h}}};
    pilot::PilotObstacles o(nullptr, nullptr, nullptr, nullptr, &b);
    const pilot::RayProbe ray = pilot::ray_to_bounds(o);
    EXPECT_EQ(ray({}, {kOne, 0}, 10 * kOne), h);
    EXPECT_EQ(ray({}, {0, -kOne}, 10 * kOne), h);
    EXPECT_EQ(ray({}, {kOne, 0}, 3 * kOne), std::nullopt);
    EXPECT_EQ(ray({}, {kOne, 0}, h), h);  // max itself counts
    for (const int32_t kind : {HullWorld::kBoundsRect, HullWorld::kBoundsCircle, HullWorld::kBoundsNone}) {
        b.kind = kind;
        pilot::PilotObstacles other(nullptr, nullptr, nullptr, nullptr, &b);
        EXPECT_EQ(pilot::ray_to_bounds(other)({}, {kOne, 0}, 10 * kOne), std::nullopt);
    }
}

} // namespace
} // namespace hv
