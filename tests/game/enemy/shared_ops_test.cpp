#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "game/support/enemy_world.h"
#include "game/support/test_values.h"
#include "pilot/environment/bounds.h"

namespace hv {
namespace {

using testv::kOne;

TEST(SharedOpsBounds, ClampToBoundsMovesOnlyABodyThatSticksOut) {
    CircleBounds circle;
    circle.r = 10 * kOne;
    struct Case {
        const char* name;
        const ArenaBounds* bounds;
        Vec point;
        std::optional<Vec> want;
    };
    const std::vector<Case> cases = {
        {"inside with its radius", &circle, {9 * kOne, 0}, std::nullopt},
        {"sticking out: onto the inner circle", &circle, {9 * kOne + 1, 0}, Vec{9 * kOne, 0}},
        {"far outside", &circle, {0, -30 * kOne}, Vec{0, -9 * kOne}},
        {"no bounds", nullptr, {0, -30 * kOne}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(enemy::clamp_to_bounds(c.bounds, c.point, kOne), c.want) << c.name;
}

TEST(SharedOpsTurning, FaceTowardTurnsAtMostTheRotorAndNotAtItsOwnPlace) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::SENTRY, 1, {kOne, kOne}, {kOne, 0});
    enemy::face_toward(e, {kOne, kOne}, {0, kOne});
    EXPECT_EQ(e.facing, (Vec{kOne, 0}));
    enemy::face_toward(e, {kOne, 5 * kOne}, {0, kOne});
    EXPECT_EQ(e.facing, (Vec{0, kOne}));
    enemy::face_toward(e, {-5 * kOne, kOne}, {63303, 16962});
    EXPECT_EQ(e.facing, (Vec{-16962, 63303}));
}

TEST(SharedOpsBounds, EdgeThrustPushesInOnlyNearTheEdge) {
    CircleBounds circle;
    circle.r = 1000 * kOne;
    enemy::EnemyContext context;
    context.arena = &circle;
    EXPECT_EQ(enemy::edge_thrust(context, {900 * kOne, 0}, kOne / 4), (Vec{-kOne / 4, 0})) << "within the margin";
    EXPECT_EQ(enemy::edge_thrust(context, {0, -950 * kOne}, kOne), (Vec{0, kOne})) << "within the margin";
    EXPECT_EQ(enemy::edge_thrust(context, {700 * kOne, 0}, kOne), (Vec{})) << "clear of the edge";
    context.arena = nullptr;
    EXPECT_EQ(enemy::edge_thrust(context, {900 * kOne, 0}, kOne), (Vec{})) << "no bounds";
}

TEST(SharedOpsTurning, TurnWithMotionKeepsTheFacingAtRest) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::SENTRY, 1, {0, 0}, {kOne, 0});
    enemy::turn_with_motion(e, {0, kOne});
    EXPECT_EQ(e.facing, (Vec{kOne, 0}));
    e.vel = {0, 3 * kOne};
    enemy::turn_with_motion(e, {0, kOne});
    EXPECT_EQ(e.facing, (Vec{0, kOne}));
}

TEST(SharedOpsLookups, NearestShipIndexKeepsTheEarlierOnTies) {
    enemy::EnemyContext::ShipList ships;
    ShipRecord downed = enemy_test::lance_at(1, {0, 0});
    downed.downed = true;
    ships.push_back(std::make_shared<const ShipRecord>(downed));
    ships.push_back(nullptr);
    ships.push_back(std::make_shared<const ShipRecord>(enemy_test::lance_at(2, {5 * kOne, 0})));
    ships.push_back(std::make_shared<const ShipRecord>(enemy_test::lance_at(3, {-5 * kOne, 0})));
    EXPECT_EQ(enemy::nearest_ship_index_first({0, 0}, ships), 2);
    EXPECT_EQ(enemy::nearest_ship_index_first({-kOne, 0}, ships), 3);
    EXPECT_EQ(enemy::nearest_ship_index_first({0, 0}, {}), -1);
}

TEST(SharedOpsLookups, ObjectivesByPlaceAndById) {
    enemy::EnemyContext c;
    EXPECT_EQ(enemy::nearest_objective(c, {0, 0}), nullptr);
    c.objectives = {{4, {5 * kOne, 0}}, {-1, {-5 * kOne, 0}}, {4, {0, -3 * kOne}}};
    EXPECT_EQ(enemy::nearest_objective(c, {0, 0}), &c.objectives[2]);
    EXPECT_EQ(enemy::nearest_objective(c, {-4 * kOne, 0}), &c.objectives[1]);
    EXPECT_EQ(enemy::nearest_objective(c, {0, 100 * kOne}), &c.objectives[0]) << "a tie goes to the earlier";
    EXPECT_EQ(enemy::find_objective(c, 4), &c.objectives[0]);
    EXPECT_EQ(enemy::find_objective(c, -1), nullptr);
    EXPECT_EQ(enemy::find_objective(c, 9), nullptr);
}

} // namespace
} // namespace hv
