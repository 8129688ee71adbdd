#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/nav.h"
#include "enemy/nav_steer.h"
#include "game/support/nav_world.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"

namespace hv {
namespace {

using enemy::NavIndex;
using enemy::NavQuery;
using enemy::NavWalls;
using nav_test::at;
using nav_test::circle_solid;
using nav_test::kOne;

const std::vector<Vec> kLArena{at(0, 0), at(100, 0), at(100, 50), at(50, 50), at(50, 100), at(0, 100)};

NavQuery query_of(Vec start, Vec goal, int64_t budget = 100000) {
    NavQuery q;
    q.start = start;
    q.goal = goal;
    q.radius = kOne;
    q.skin = 2 * kOne;
    q.budget = budget;
    return q;
}

// True when a circle of the query's sweep radius passes every leg of the plan
// (up to its last waypoint when the plan does not reach the goal).
bool plan_clear(NavIndex& index, const NavQuery& q, const enemy::NavPlan& plan) {
    std::vector<Vec> points{q.start};
    points.insert(points.end(), plan.waypoints.begin(), plan.waypoints.end());
    if (plan.complete) points.push_back(q.goal);
    for (std::size_t i = 1; i < points.size(); ++i) {
        int64_t work = 0;
        if (enemy::nav_first_hit(index, q, Segment::make(points[i - 1], points[i]), false, work).hit) return false;
    }
    return true;
}

TEST(NavWalls, OnlyConcaveArenasKeepWalls) {
    struct Case {
        const char* name;
        std::vector<Vec> points;
        std::size_t walls;
        int64_t orientation;
        Vec first_normal;
    };
    const std::vector<Case> cases{
        {"square", {at(0, 0), at(10, 0), at(10, 10), at(0, 10)}, 0, 1, {0, kOne}},
        {"L shape", kLArena, 6, 1, {0, kOne}},
        {"clockwise triangle", {at(0, 0), at(0, 10), at(10, 0)}, 0, -1, {kOne, 0}},
    };
    for (const Case& c : cases) {
        const auto arena = nav_test::polygon_arena(c.points);
        NavWalls walls;
        walls.build(arena.get());
        EXPECT_EQ(walls.walls.size(), c.walls) << c.name;
        EXPECT_EQ(walls.orientation, c.orientation) << c.name;
        ASSERT_EQ(walls.normals.size(), c.points.size()) << c.name;
        EXPECT_EQ(walls.normals[0], c.first_normal) << c.name;
    }
    NavWalls rect;
    rect.build(nav_test::rect_arena(at(0, 0), at(10, 10)).get());
    EXPECT_TRUE(rect.walls.empty());
    EXPECT_EQ(rect.orientation, 0);
}

TEST(NavWalls, WallQuadLiesOutsideItsEdge) {
    NavWalls walls;
    walls.build(nav_test::polygon_arena(kLArena).get());
    const CollisionBody& first = walls.walls[0];  // along y = 0, from x = 0 to 100
    ASSERT_TRUE(first.is_polygon);
    EXPECT_EQ(first.radius, 100 * kOne + 64 * kOne);
    EXPECT_EQ(first.verts, (std::vector<Vec>{at(0, 0), at(100, 0), at(100, -64), at(0, -64)}));
    EXPECT_EQ(first.normals[0], (Vec{0, kOne}));
    EXPECT_EQ(walls.edge_of(walls.walls[3]), 3);
    const CollisionBody other;
    EXPECT_EQ(walls.edge_of(other), -1);
}

TEST(NavIndex, SmallScenesKeepNoGridAndLargeOnesFindTheirCells) {
    std::vector<CollisionBody> row;
    for (int64_t i = 0; i < 8; ++i) row.push_back(circle_solid(at(i * 1000, 0), kOne));
    NavIndex small(row, {});
    EXPECT_EQ(small.query(0, 0, 1, 1).size(), 8u);
    EXPECT_FALSE(small.has_grid());

    row.push_back(circle_solid(at(8000, 0), kOne));
    row.push_back(circle_solid(at(4000, 0), 600 * kOne));  // spans several cells
    NavIndex index(row, {});
    const auto ids = [&](Vec lo, Vec hi) { return index.query(lo.x, lo.y, hi.x, hi.y); };
    EXPECT_EQ(ids(at(-1, -1), at(1, 1)), (std::vector<int32_t>{0}));
    EXPECT_TRUE(index.has_grid());
    EXPECT_EQ(index.shift(), 24);
    EXPECT_EQ(ids(at(-9000, -1), at(-8000, 1)), (std::vector<int32_t>{0}));  // clamped to the border
    EXPECT_EQ(ids(at(20000, 0), at(30000, 0)), (std::vector<int32_t>{8}));
    EXPECT_EQ(ids(at(3000, -1), at(5000, 1)), (std::vector<int32_t>{3, 4, 5, 9}));
}

TEST(NavHitTest, TouchingAtTheStartCountsOnlyWhenMovingIn) {
    const CollisionBody solid = circle_solid(at(0, 0), 5 * kOne);
    const Vec start{6 * kOne + kOne / 2, 0};
    struct Case {
        Vec to;
        bool start_rule;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{{at(20, 0), true, false},
                                           {at(-20, 0), true, true},
                                           {at(20, 0), false, true},
                                           {at(6, 20), true, false}}) {
        int64_t t = -1;
        EXPECT_EQ(enemy::nav_hit_test(solid, Segment::make(start, c.to), 2 * kOne, c.start_rule, t), c.hit)
            << c.to.x << "," << c.to.y << " rule " << c.start_rule;
    }
}

TEST(NavPlan, OpenSpaceGoesStraight) {
    const auto arena = nav_test::rect_arena(at(-100, -100), at(100, 100));
    NavWalls walls;
    walls.build(arena.get());
    NavIndex index({}, walls.walls);
    const NavQuery q = query_of(at(-30, 0), at(30, 40));
    const enemy::NavPlan plan = enemy::nav_plan(index, walls, arena.get(), q);
    EXPECT_TRUE(plan.waypoints.empty());
    EXPECT_TRUE(plan.complete);
    EXPECT_EQ(plan.length, vec_length(vec_sub(q.goal, q.start)));
}

TEST(NavPlan, GoesAroundACircle) {
    const auto arena = nav_test::rect_arena(at(-100, -100), at(100, 100));
    NavWalls walls;
    walls.build(arena.get());
    const std::vector<CollisionBody> solids{circle_solid(at(0, 0), 5 * kOne)};
    NavIndex index(solids, walls.walls);
    const NavQuery q = query_of(at(-30, 0), at(30, 0));
    const enemy::NavPlan plan = enemy::nav_plan(index, walls, arena.get(), q);
    EXPECT_TRUE(plan.complete);
    ASSERT_GE(plan.waypoints.size(), 1u);
    EXPECT_LE(plan.waypoints.size(), 2u);
    EXPECT_TRUE(plan_clear(index, q, plan));
    EXPECT_GT(plan.length, 60 * kOne);
    EXPECT_LT(plan.length, 63 * kOne);
    // Octagon corners sit 8 * 1.0824 units from the centre (radius 5 plus offset 3).
    for (const Vec& w : plan.waypoints) EXPECT_NEAR(vec_length(w), fixed_mul(8 * kOne, 70936), 4);
}

TEST(NavPlan, AnExhaustedSearchReturnsAnIncompletePlan) {
    const std::vector<CollisionBody> solids{circle_solid(at(0, 0), 5 * kOne)};
    NavWalls walls;
    NavIndex index(solids, {});
    const enemy::NavPlan plan = enemy::nav_plan(index, walls, nullptr, query_of(at(-30, 0), at(30, 0), 1));
    EXPECT_TRUE(plan.waypoints.empty());
    EXPECT_FALSE(plan.complete);
    EXPECT_GE(plan.work, 1);
}

TEST(NavPlan, TurnsAtTheReflexCornerOfAnLArena) {
    const auto arena = nav_test::polygon_arena(kLArena);
    NavWalls walls;
    walls.build(arena.get());
    NavIndex index({}, walls.walls);
    const NavQuery q = query_of(at(90, 25), at(25, 90));
    const enemy::NavPlan plan = enemy::nav_plan(index, walls, arena.get(), q);
    EXPECT_TRUE(plan.complete);
    // Corner offset radius + skin = 3 inside both edge lines.
    EXPECT_EQ(plan.waypoints, (std::vector<Vec>{at(47, 47)}));
}

TEST(NavPlan, TwelveObstaclesAtMost) {
    // A wall of touching circles across the way, longer than the planner may learn.
    std::vector<CollisionBody> solids;
    for (int64_t i = -15; i <= 15; ++i) solids.push_back(circle_solid(at(0, i * 4), 3 * kOne));
    NavWalls walls;
    NavIndex index(solids, {});
    const NavQuery q = query_of(at(-30, 0), at(30, 0));
    const enemy::NavPlan plan = enemy::nav_plan(index, walls, nullptr, q);
    EXPECT_FALSE(plan.complete);
    EXPECT_TRUE(plan_clear(index, q, plan));
}

// A context with the given solids in a rectangle arena, for the steering tests.
struct SteerWorld {
    enemy::EnemyTuning tuning;
    std::vector<EnemyRecord> enemies;
    std::vector<CollisionBody> solids;
    std::shared_ptr<const RectBounds> arena = nav_test::rect_arena(at(-200, -200), at(200, 200));
    Random random{3};
    enemy::EnemyContext context;

    SteerWorld() {
        enemy::EnemyQuery q;
        q.radius = kOne;
        tuning.queries[static_cast<std::size_t>(EnemyKind::CULVERIN)] = q;
        tuning.nav_skin = 2 * kOne;
        tuning.nav_replan_ticks = 10;
        tuning.nav_work = 1000;
        tuning.grid_min_shift = 20;
    }
    void begin(int64_t tick = 50) {
        ASSERT_TRUE(context.begin_tick(tuning, enemies, {}, {}, {}, solids, {}, arena.get(), tick, random, 100, 0, 1,
                                       true));
    }
    static EnemyRecord enemy_at(Vec pos) {
        EnemyRecord e;
        e.kind = EnemyKind::CULVERIN;
        e.id = 7;
        e.pos = pos;
        return e;
    }
};

TEST(NavSteer, ClearWaysReturnTheTargetAndDropThePath) {
    SteerWorld world;
    world.begin();
    EnemyRecord e = SteerWorld::enemy_at(at(0, 0));
    e.navPath = std::vector<Vec>{at(5, 5)};
    e.navAt = 40;
    EXPECT_EQ(enemy::nav_steer(e, world.context, at(50, 0)), at(50, 0));
    EXPECT_FALSE(e.navPath);
    EXPECT_FALSE(e.navAt);
    EXPECT_TRUE(world.context.nav.used);
}

TEST(NavSteer, ABlockedWaySteersTowardTheCornerAtThePathsLength) {
    SteerWorld world;
    world.solids = {circle_solid(at(0, 0), 5 * kOne)};
    world.begin(50);
    EnemyRecord e = SteerWorld::enemy_at(at(-30, 0));
    const Vec out = enemy::nav_steer(e, world.context, at(30, 0));
    ASSERT_TRUE(e.navPath);
    ASSERT_FALSE(e.navPath->empty());
    EXPECT_LE(e.navPath->size(), 3u);
    EXPECT_EQ(e.navAt, 60);
    EXPECT_GT(world.context.nav.work, 0);
    int64_t total = 0;
    Vec from = e.pos;
    for (const Vec& w : *e.navPath) {
        total += vec_length(vec_sub(w, from));
        from = w;
    }
    total += vec_length(vec_sub(at(30, 0), from));
    EXPECT_NEAR(vec_length(vec_sub(out, e.pos)), total, 64);  // the unit vector's rounding, scaled
    const Vec toward = vec_direction(vec_sub((*e.navPath)[0], e.pos));
    EXPECT_NEAR(fixed_dot(toward, vec_direction(vec_sub(out, e.pos))), kOne, 2);
}

TEST(NavSteer, ASpentBudgetKeepsABlockedEnemyOnItsWay) {
    SteerWorld world;
    world.solids = {circle_solid(at(0, 0), 5 * kOne)};
    world.begin();
    world.context.nav.work = world.tuning.nav_work;
    EnemyRecord e = SteerWorld::enemy_at(at(-30, 0));
    EXPECT_EQ(enemy::nav_steer(e, world.context, at(30, 0)), at(30, 0));
    EXPECT_FALSE(e.navPath);
    EXPECT_FALSE(e.navAt);
    EXPECT_EQ(world.context.nav.work, world.tuning.nav_work);
}

TEST(NavSteer, TheTimerHoldsAReplan) {
    SteerWorld world;
    world.solids = {circle_solid(at(0, 0), 5 * kOne)};
    world.begin(50);
    EnemyRecord e = SteerWorld::enemy_at(at(-30, 0));
    e.navAt = 51;  // armed until the next tick
    EXPECT_EQ(enemy::nav_steer(e, world.context, at(30, 0)), at(30, 0));
    EXPECT_EQ(world.context.nav.work, 0);
    EXPECT_EQ(e.navAt, 51);
}

TEST(NavSteer, AClearWayWithAPathReplansOnlyUnderHalfTheBudget) {
    struct Case {
        int64_t spent;
        bool replans;
    };
    for (const Case c : {Case{500, false}, Case{499, true}}) {
        SteerWorld world;
        world.solids = {circle_solid(at(0, 0), 5 * kOne)};
        world.begin(50);
        world.context.nav.work = c.spent;  // of a budget of 1000
        EnemyRecord e = SteerWorld::enemy_at(at(-30, 0));
        e.navPath = std::vector<Vec>{at(-10, 10)};  // in direct reach; the goal is not
        (void)enemy::nav_steer(e, world.context, at(30, 0));
        EXPECT_EQ(e.navAt.has_value(), c.replans) << c.spent;
        EXPECT_EQ(world.context.nav.work > c.spent, c.replans) << c.spent;
        ASSERT_TRUE(e.navPath) << c.spent;
        EXPECT_LE(e.navPath->size(), 3u);
        if (!c.replans) {
            EXPECT_EQ(*e.navPath, (std::vector<Vec>{at(-10, 10)}));
        }
    }
}

} // namespace
} // namespace hv
