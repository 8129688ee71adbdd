#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/support/pilot_fixture.h"
#include "game/support/test_records.h"
#include "geometry/obstacles.h"
#include "math/fixed.h"
#include "pilot/enemy_inputs.h"

namespace hv {
namespace {

using testr::cell_at;

using namespace pilot_test;

ShipInput press(bool interact, bool fire = false) {
    ShipInput in;
    in.interact = interact;
    in.fire = fire;
    return in;
}

TEST(PilotCarry, EqualDistancesPickTheEarlierCell) {
    World w;
    w.cells = {cell_at(11, {0, 2 * kOne}), cell_at(12, {2 * kOne, 0}), cell_at(13, {kOne, kOne})};
    w.cells[2].latch = 1;  // latched: not free
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, 11);
    // Beyond the reach: nothing.
    w.cells = {cell_at(11, {0, 4 * kOne})};
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, ThrowerCannotCatchItsLockedCell) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].thrownBy = 7;
    w.cells[0].catchLock = 5;
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, pilot::kCarryNone);
    ShipRecord other = make_ship("bastion");
    other.id = 8;
    EXPECT_EQ(w.step(other, press(true), 1).carryAction, 11);
    w.cells[0].catchLock = 0;
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, 11);
}

TEST(PilotCarry, PressRules) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    ShipRecord s = make_ship("bastion");
    s.interactHeldPrev = true;  // not a fresh press
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    s = make_ship("bastion");
    s.anchored = true;
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    pilot::PilotFrame f = w.frame(make_ship("bastion"));
    f.interact_consumed = true;
    EXPECT_EQ(pilot::advance_frame(f, press(true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, HeldCellDropsOnPressAndThrowsOnFreshFire) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].heldBy = 7;
    ShipRecord s = make_ship("bastion");
    EXPECT_EQ(w.step(s, press(false), 1).carryAction, pilot::kCarryNone);
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryDrop);
    s.interactHeldPrev = true;
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    // Not throwable: fire does nothing.
    EXPECT_EQ(w.step(make_ship("bastion"), press(false, true), 1).carryAction, pilot::kCarryNone);
    w.cells[0].throwable = true;
    w.prepared->flight.ballast.THROW_RECOIL = kOne / 4;
    const ShipRecord thrown = w.step(make_ship("bastion"), press(false, true), 1);
    EXPECT_EQ(thrown.carryAction, pilot::kCarryThrow);
    EXPECT_EQ(thrown.vel, (Vec{-kOne / 4, 0}));  // recoil against the facing
    ShipRecord holding_fire = make_ship("bastion");
    holding_fire.firePressTick = 0;  // fire held since before this tick
    EXPECT_EQ(w.step(holding_fire, press(false, true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, CargoMassSlowsThrust) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].heldBy = 7;
    w.cells[0].mass = kOne;
    ShipInput in;
    in.thrust = kOne;
    // Mass 2.0: accel 0.5 * 1.0 / 2.0.
    EXPECT_EQ(w.step(make_ship("bastion"), in, 1).vel, (Vec{kOne / 4, 0}));
    w.cells[0].mass.reset();  // no mass: the carry multipliers
    EXPECT_EQ(w.step(make_ship("bastion"), in, 1).vel, (Vec{kOne / 4, 0}));
    EXPECT_EQ(pilot::holds_cell(w.cells, make_ship("bastion")), true);
}

TEST(PilotAnchor, InteractShootsTheAnchorWhenCarried) {
    World w;
    w.prepared->flight.GRAPPLE_RANGE = 20 * kOne;
    w.prepared->flight.GRAPPLE_SHOT_PER_TICK = 2 * kOne;
    w.prepared->flight.GRAPPLE_HOLD_TICKS = 100;
    ShipRecord s = make_ship("bastion");
    s.run = run_of({}, true);
    pilot::PilotFrame f = w.frame(s);
    f.anchor_mode = "reel";
    const ShipRecord n = pilot::advance_frame(f, press(true), 1);
    EXPECT_TRUE(n.anchorShot);
    EXPECT_EQ(n.carryAction, pilot::kCarryNone);
    f.anchor_mode = "off";
    EXPECT_FALSE(pilot::advance_frame(f, press(true), 1).anchorShot);
}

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
