#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "enemy/chrysalis.h"
#include "enemy/context.h"
#include "game/support/field_world.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using enemy_test::lance_at;
using field_test::FieldWorld;
using field_test::kOne;

ChrysalisState& cs(EnemyRecord& e) { return *e.state.get_if<ChrysalisState>(); }

EnemyRecord chrysalis_at(Vec pos, int64_t id = 5) { return enemy_at(EnemyKind::CHRYSALIS, id, pos, {kOne, 0}); }

TEST(Chrysalis, ChoosesItsChargeByTable) {
    // The chrysalis stands at (-20, 0); whom it escorts, if anyone.
    std::array<std::string, kEnemyKindCount> roles{};
    roles[static_cast<std::size_t>(EnemyKind::KILNBORN)] = "siege";
    struct Case {
        const char* name;
        std::vector<EnemyRecord> others;
        bool with_roles;
        std::optional<int64_t> want;
    };
    EnemyRecord child = enemy_at(EnemyKind::SENTRY, 2, {0, 0});
    child.parent = 9;
    EnemyRecord gone = enemy_at(EnemyKind::SENTRY, 2, {0, 0});
    gone.gone = 3;
    const std::vector<Case> cases = {
        {"a sentry", {enemy_at(EnemyKind::SENTRY, 2, {0, 0})}, false, 2},
        {"a cinder brute", {enemy_at(EnemyKind::CINDER_BRUTE, 2, {0, 0})}, false, 2},
        {"a hive", {enemy_at(EnemyKind::HIVE, 2, {0, 0})}, false, 2},
        {"a kilnborn without role data", {enemy_at(EnemyKind::KILNBORN, 2, {0, 0})}, false, std::nullopt},
        {"a kilnborn in the siege role", {enemy_at(EnemyKind::KILNBORN, 2, {0, 0})}, true, 2},
        {"a glint has no protected role", {enemy_at(EnemyKind::GLINT, 2, {0, 0})}, true, std::nullopt},
        {"another chrysalis", {enemy_at(EnemyKind::CHRYSALIS, 2, {0, 0})}, true, std::nullopt},
        {"a spawned child", {child}, false, std::nullopt},
        {"a gone sentry", {gone}, false, std::nullopt},
        {"exactly at the gather range", {enemy_at(EnemyKind::SENTRY, 2, {10 * kOne, 0})}, false, 2},
        {"beyond the gather range", {enemy_at(EnemyKind::SENTRY, 2, {10 * kOne + 1, 0})}, false, std::nullopt},
        {"equally near: the earlier",
         {enemy_at(EnemyKind::SENTRY, 3, {-20 * kOne, 10 * kOne}), enemy_at(EnemyKind::SENTRY, 2, {-20 * kOne, -10 * kOne})},
         false,
         3},
        {"the nearer",
         {enemy_at(EnemyKind::SENTRY, 3, {-20 * kOne, 12 * kOne}), enemy_at(EnemyKind::SENTRY, 2, {-20 * kOne, -10 * kOne})},
         false,
         2},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.enemies = {chrysalis_at({-20 * kOne, 0})};
        w.enemies.insert(w.enemies.end(), c.others.begin(), c.others.end());
        if (c.with_roles) w.roles = &roles;
        EnemyContext context;
        EnemyRecord out = w.run(0, context, 50);
        EXPECT_EQ(cs(out).protectTarget, c.want) << c.name;
        // Without a charge the fallback mode holds: standoff without role
        // data, standing still with it.
        const int64_t mode = c.want ? 1 : (c.with_roles ? 0 : 2);
        EXPECT_EQ(cs(out).movementMode, mode) << c.name;
        EXPECT_EQ(out.phase, mode == 0 ? 0 : 1) << c.name;
        EXPECT_EQ(out.facing, (Vec{0, -kOne})) << c.name;
    }
}

TEST(Chrysalis, EscortsFromTheNearestFreeRingPoint) {
    FieldWorld w;
    w.enemies = {chrysalis_at({-20 * kOne, 0}), enemy_at(EnemyKind::SENTRY, 2, {0, 0})};
    EnemyContext context;
    EnemyRecord out = w.run(0, context, 50);
    // Ring radius: its radius, the sentry's, the gap and 1.0 make 4.0.
    EXPECT_EQ(cs(out).escortX, -4 * kOne);
    EXPECT_EQ(cs(out).escortY, 0);
    EXPECT_EQ(out.vel, (Vec{kOne / 4, 0}));

    // The kept offset is used while it stays free; once taken, the ring gives
    // the next nearest free point.
    w.enemies[0] = out;
    w.enemies.push_back(enemy_at(EnemyKind::GLINT, 3, {-4 * kOne, 0}));
    EnemyContext again;
    out = w.run(0, again, 51);
    EXPECT_NE(cs(out).escortX, -4 * kOne);
    EXPECT_EQ(cs(out).protectTarget, 2);
}

TEST(Chrysalis, NoEscortPointWhenItsBodyAndGapFillTheShield) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.chrysalis.SHIELD_R = 2 * kOne;  // radius 1.0 + gap 1.0
    FieldWorld w(std::move(t));
    w.enemies = {chrysalis_at({-20 * kOne, 0}), enemy_at(EnemyKind::SENTRY, 2, {0, 0})};
    EnemyContext context;
    EnemyRecord out = w.run(0, context, 50);
    EXPECT_FALSE(cs(out).protectTarget.has_value());
    EXPECT_EQ(cs(out).movementMode, 2);
}

TEST(Chrysalis, FollowsALostChargeThroughTheGraceThenSearchesAgain) {
    FieldWorld w;
    EnemyRecord c = chrysalis_at({-20 * kOne, 0});
    cs(c).protectTarget = 2;
    w.enemies = {c, enemy_at(EnemyKind::SENTRY, 2, {15 * kOne, 0})};  // 35.0 away: past the break and the gather range
    struct Beat {
        int64_t tick;
        std::optional<int64_t> target;
        std::optional<int64_t> lost;
    };
    for (const Beat& b : {Beat{50, 2, 50}, Beat{52, 2, 50}, Beat{53, std::nullopt, std::nullopt}}) {
        EnemyContext context;
        EnemyRecord& out = w.advance(0, context, b.tick);
        EXPECT_EQ(cs(out).protectTarget, b.target) << b.tick;
        EXPECT_EQ(cs(out).lostSince, b.lost) << b.tick;
        out.pos = {-20 * kOne, 0};
    }
}

TEST(Chrysalis, StandoffPushesApartAndStopsInsideTheRing) {
    struct Case {
        const char* name;
        Vec ship;
        std::vector<EnemyRecord> others;
        Vec want_vel;
    };
    const std::vector<Case> cases = {
        {"toward the ring, nothing near", {100 * kOne, 0}, {}, {kOne / 4, 0}},
        {"on top of a smaller id: pushed toward +x", {100 * kOne, 0}, {enemy_at(EnemyKind::GLINT, 3, {0, 0})}, {kOne / 2, 0}},
        {"on top of a larger id: pushed toward -x", {100 * kOne, 0}, {enemy_at(EnemyKind::GLINT, 7, {0, 0})}, {0, 0}},
        {"already inside the ring: stops", {2 * kOne, 0}, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        enemy::EnemyTuning t = field_test::field_tuning();
        t.chrysalis.MODE = 2;
        FieldWorld w(std::move(t));
        w.seats = {lance_at(1, c.ship)};
        EnemyRecord self = chrysalis_at({0, 0});
        self.vel = c.name[0] == 'a' ? Vec{kOne / 8, kOne / 8} : Vec{};
        cs(self).protectTarget = 4;
        w.enemies = {self};
        w.enemies.insert(w.enemies.end(), c.others.begin(), c.others.end());
        EnemyContext context;
        EnemyRecord out = w.run(0, context, 50);
        EXPECT_EQ(out.vel, c.want_vel) << c.name;
        EXPECT_EQ(cs(out).movementMode, 2) << c.name;
        EXPECT_FALSE(cs(out).protectTarget.has_value()) << c.name;
    }
}

TEST(Chrysalis, BurnsEveryShipInsideItsShield) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.chrysalis.MODE = 0;
    FieldWorld w(std::move(t));
    ShipRecord edge = lance_at(1, {6 * kOne, 0});
    edge.shield = 2;
    ShipRecord beyond = lance_at(2, {6 * kOne + 1, 0});
    ShipRecord downed = lance_at(3, {0, kOne});
    downed.downed = true;
    ShipRecord low = lance_at(4, {0, -kOne});
    low.hp = 3;
    w.seats = {edge, beyond, downed, low};
    EnemyRecord self = chrysalis_at({0, 0});
    self.vel = {kOne, 0};
    w.enemies = {self};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 50);
    EXPECT_EQ(out.vel, (Vec{0, 0}));
    EXPECT_EQ(out.phase, 0);
    ASSERT_EQ(context.ships.size(), 4u);
    EXPECT_EQ(context.ships[0]->shield, 0);  // the shield takes the burn first
    EXPECT_EQ(context.ships[0]->hp, 99);
    EXPECT_EQ(context.ships[1]->hp, 100);
    EXPECT_EQ(context.ships[2]->hp, 100);
    EXPECT_TRUE(context.ships[3]->downed);
    EXPECT_EQ(context.ships[3]->downBy, "hazard:core");
}

} // namespace
} // namespace hv
