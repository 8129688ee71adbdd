#include <gtest/gtest.h>

#include "game/support/phase_world.h"

namespace hv::combat {
namespace {

using testing::U;

TEST(StartStrikes, LanceArrivalStrikesAroundTheShip) {
    struct Case {
        bool downed;
        int64_t sigTick;
        int64_t left;
    };
    for (const Case c : {Case{false, 40, 4}, Case{true, 40, 10}, Case{false, 39, 10}}) {
        testing::PhaseWorld w;
        w.rules.upgrades.LANCE_ARRIVAL_RADIUS = 5 * U;
        w.rules.upgrades.LANCE_ARRIVAL_DAMAGE = 6;
        ShipRecord& s = w.seat(1, {}, "lance");
        s.run = testing::run_of({"signature-lance"});
        s.lastSigTick = c.sigTick;
        s.downed = c.downed;
        w.enemy(EnemyKind::GRIT, 20, {5 * U, 0});  // exactly at the radius
        w.enemy(EnemyKind::GRIT, 21, {5 * U + 1, 0});
        const CombatResult r = w.run();
        EXPECT_EQ(r.enemies[0].hp, c.left);
        EXPECT_EQ(r.enemies[1].hp, 10);
    }
}

TEST(StartStrikes, LanceWithoutArrivalDamageStrikesNothing) {
    testing::PhaseWorld w;
    w.seat(1, {}, "lance").lastSigTick = 40;
    w.rules.signatures[1].ARRIVAL_RADIUS = 5 * U;
    w.enemy(EnemyKind::GRIT, 20, {U, 0});
    EXPECT_EQ(w.run().enemies[0].hp, 10);
}

struct Crush : testing::PhaseWorld {
    Crush() {
        rules.upgrades.BALLAST_CRUSH_R = 2 * U;
        rules.upgrades.BALLAST_CRUSH_PER_TICK = 2;
        seat(1, {0, 50 * U}).run = testing::run_of({"ballast-crush"});
        seat(2, {0, -50 * U}).run = testing::run_of({"ballast-crush", "ballast-crush", "ballast-crush"});
    }
};

TEST(StartStrikes, BallastCrushReachesWithTheHighestLevelForTheLowestSeat) {
    Crush w;
    w.cargo = {{{0, 0}, U}};
    w.enemy(EnemyKind::GRIT, 20, {6 * U, 0});      // level 3 x 2.0
    w.enemy(EnemyKind::GRIT, 21, {6 * U + 1, 0});  // just beyond
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 8);
    EXPECT_EQ(r.enemies[1].hp, 10);
    EXPECT_EQ(r.tallies[0].damageDealt, 2);
    EXPECT_EQ(r.tallies[1].damageDealt, 0);
}

TEST(StartStrikes, BallastCrushOncePerEnemyAcrossBodies) {
    Crush w;
    w.cargo = {{{0, 0}, U}, {{4 * U, 0}, 10 * U}};  // the second crushes within its own radius
    w.enemy(EnemyKind::GRIT, 20, {3 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {13 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 8);
    EXPECT_EQ(r.enemies[1].hp, 8);
}

TEST(StartStrikes, BallastCrushNeedsCargoAndALiveCrusher) {
    {
        Crush w;
        w.enemy(EnemyKind::GRIT, 20, {U, 0});
        EXPECT_EQ(w.run().enemies[0].hp, 10);
    }
    {
        Crush w;
        w.seats[0]->downed = true;
        w.seats[1]->downed = true;
        w.cargo = {{{0, 0}, U}};
        w.enemy(EnemyKind::GRIT, 20, {U, 0});
        EXPECT_EQ(w.run().enemies[0].hp, 10);
    }
}

TEST(StartStrikes, AnchorShockOnTheFirstTickOfAHold) {
    struct Case {
        bool anchored;
        int64_t held;
        bool upgrade;
        int64_t left;
    };
    const Case cases[] = {
        {true, 1, true, 3}, {true, 2, true, 10}, {false, 1, true, 10}, {true, 1, false, 10},
    };
    for (const Case& c : cases) {
        testing::PhaseWorld w;
        w.rules.upgrades.ANCHOR_SHOCK_R = 3 * U;
        w.rules.upgrades.ANCHOR_SHOCK_DMG = 7;
        ShipRecord& s = w.seat(1, {0, -30 * U});
        s.anchored = c.anchored;
        s.anchorHeldTicks = c.held;
        s.anchorX = 20 * U;
        s.anchorY = 0;
        // The level does not scale the shock.
        if (c.upgrade) s.run = testing::run_of({"anchor-shock", "anchor-shock"});
        w.enemy(EnemyKind::GRIT, 20, {23 * U, 0});
        EXPECT_EQ(w.run().enemies[0].hp, c.left);
    }
}

} // namespace
} // namespace hv::combat
