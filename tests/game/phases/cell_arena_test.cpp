#include <gtest/gtest.h>

#include <memory>

#include "phases/ballast_arm.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/current.h"
#include "pilot/environment/gravity.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;

TEST(CellArena, NoFieldsDoNothing) {
    const CellArena arena = cell_arena_of(nullptr, nullptr, nullptr);
    EXPECT_FALSE(arena.clamp);
    EXPECT_FALSE(arena.flow_at);
    EXPECT_FALSE(arena.pull);
    EXPECT_TRUE(arena.gravity_none);
    EXPECT_TRUE(arena.wells.empty());
}

TEST(CellArena, BoundsCorrectOnlyCirclesThatReachOutside) {
    const auto bounds = make_circle_bounds(Vec{}, 100 * ONE);
    const CellArena arena = cell_arena_of(bounds.get(), nullptr, nullptr);
    ASSERT_TRUE(arena.clamp);
    EXPECT_FALSE(arena.clamp(Vec{50 * ONE, 0}, 10 * ONE));
    const std::optional<Vec> moved = arena.clamp(Vec{95 * ONE, 0}, 10 * ONE);
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, bounds->clamp_opt(Vec{95 * ONE, 0}, 10 * ONE));
}

TEST(CellArena, PortalCoresBecomeCellWellsInOrder) {
    GravityWell plain;
    plain.center = Vec{ONE, 0};
    plain.outerR = 10 * ONE;
    GravityWell portal = plain;
    portal.center = Vec{0, 5 * ONE};
    auto core = std::make_shared<GravityCore>();
    core->r = 3 * ONE;
    core->policy = "portal";
    core->exit = Vec{40 * ONE, 0};
    core->ejectDir = Vec{0, ONE};
    portal.core = core;
    GravityWell shut = portal;
    auto closed = std::make_shared<GravityCore>(*core);
    closed->exit.reset();
    shut.core = closed;
    const auto gravity = make_gravity({plain, portal, shut}, {}, 0);
    const CellArena arena = cell_arena_of(nullptr, nullptr, gravity.get());
    EXPECT_FALSE(arena.gravity_none);
    ASSERT_TRUE(arena.pull);
    ASSERT_EQ(arena.wells.size(), 3u);
    EXPECT_FALSE(arena.wells[0].portal);
    EXPECT_TRUE(arena.wells[1].portal);
    EXPECT_TRUE(arena.wells[1].active);
    EXPECT_EQ(arena.wells[1].center, (Vec{0, 5 * ONE}));
    EXPECT_EQ(arena.wells[1].radius, 3 * ONE);
    EXPECT_EQ(arena.wells[1].exit, (Vec{40 * ONE, 0}));
    EXPECT_EQ(arena.wells[1].exit_dir, (Vec{0, ONE}));
    EXPECT_TRUE(arena.wells[2].portal);
    EXPECT_FALSE(arena.wells[2].active);  // a portal without an exit sends nothing
}

TEST(CellArena, StillCurrentHasNoFlow) {
    const auto still = make_still_current();
    const CellArena arena = cell_arena_of(nullptr, still.get(), nullptr);
    ASSERT_TRUE(arena.flow_at);
    EXPECT_FALSE(arena.flow_at(Vec{3 * ONE, 4 * ONE}));
}

} // namespace
} // namespace hv
