#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "game/support/phase_world.h"
#include "math/fixed.h"

namespace hv::combat {
namespace {

using testing::U;

// A beam of 30.0 from a lance at the origin facing +x, muzzle 1.0 ahead.
struct Beam : testing::PhaseWorld {
    Beam() { add_beam(1, {}); }
    void add_beam(int64_t id, Vec pos) {
        ShipRecord& s = seat(id, pos, "lance");
        s.lastFireTick = 40;
        s.attune = 0;
        GunUnits gun;
        gun.MUZZLE = {U, 0};
        plans.back() = ShotPlan{gun, nullptr, std::make_shared<BeamShot>(BeamShot{3, 30 * U})};
    }
    void blocking(bool on) { rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->blocks_projectiles = on; }
};

TEST(BeamGunfire, StrikesEveryEnemyAlongItUpToItsLength) {
    Beam w;
    w.enemy(EnemyKind::GRIT, 21, {12 * U, 0});
    w.enemy(EnemyKind::GRIT, 20, {6 * U, U / 2});
    w.enemy(EnemyKind::GRIT, 22, {32 * U + U / 2, 0});  // entry at 31.5: beyond the beam
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 7);
    EXPECT_EQ(r.enemies[1].hp, 7);
    EXPECT_EQ(r.enemies[2].hp, 10);
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{31 * U, 0}));
    EXPECT_EQ(r.tallies[0].damageDealt, 6);
    EXPECT_TRUE(r.bolts.empty());
}

TEST(BeamGunfire, BlockingEnemyStopsTheBeamAtItsEntry) {
    Beam w;
    w.blocking(true);
    w.enemy(EnemyKind::GRIT, 21, {12 * U, 0});
    w.enemy(EnemyKind::GRIT, 20, {6 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.enemies[1].hp, 7);
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{5 * U, 0}));  // origin 1.0 + entry 4.0
}

TEST(BeamGunfire, EnemyKilledByAnEarlierBeamStillBlocks) {
    Beam w;
    w.add_beam(2, {0, U / 4});
    w.blocking(true);
    w.enemy(EnemyKind::GRIT, 20, {6 * U, 0}).hp = 3;
    w.enemy(EnemyKind::GRIT, 21, {12 * U, 0});
    const CombatResult r = w.run();
    EXPECT_TRUE(r.enemies[0].gone.has_value());
    EXPECT_EQ(r.enemies[0].killer, 0);
    EXPECT_EQ(r.enemies[1].hp, 10);
    EXPECT_EQ(r.tallies[1].damageDealt, 0);
    ASSERT_TRUE(r.seats[1]->sustainTo.has_value());
    EXPECT_LT(r.seats[1]->sustainTo->x, 6 * U);
}

TEST(BeamGunfire, SharedParentIsStruckOncePerBeam) {
    Beam w;
    testing::add_circle_kind(w.rules, EnemyKind::GLINT, U);
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GLINT)]->damage_parent = true;
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GLINT)]->damage_parent_multiplier = U;
    w.enemy(EnemyKind::GRIT, 30, {0, 20 * U});
    w.enemy(EnemyKind::GLINT, 31, {5 * U, 0}).parent = 30;
    w.enemy(EnemyKind::GLINT, 32, {9 * U, 0}).parent = 30;
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 7);
}

TEST(BeamGunfire, SolidsStopTheBeam) {
    for (const int64_t id : {7, -7}) {
        Beam w;
        w.enemy(EnemyKind::GRIT, 20, {20 * U, 0});
        w.solids.push_back(testing::solid_at(id, {10 * U, 0}, 2 * U));
        const CombatResult r = w.run();
        EXPECT_EQ(r.enemies[0].hp, 10);
        EXPECT_EQ(r.seats[0]->sustainTo, (Vec{8 * U, 0}));
        if (id >= 0)
            EXPECT_EQ(r.solidDamage, (std::vector<SolidDamage>{{7, 3}}));
        else
            EXPECT_TRUE(r.solidDamage.empty());
    }
}

TEST(BeamGunfire, PolygonSolidOfTheModule) {
    Beam w;
    SolidRecord s = testing::solid_at(8, {10 * U, 0}, 0);
    s.body.shapes = make_shape_list({testing::square(U)});
    w.moduleSolids.push_back(s);
    w.enemy(EnemyKind::GRIT, 20, {9 * U + U / 2, 0});  // entry at 7.5, before the square's face at 8.0 along the beam
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 7);
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{9 * U, 0}));  // origin 1.0 + 8.0 to the face
    EXPECT_EQ(r.solidDamage, (std::vector<SolidDamage>{{8, 3}}));
}

TEST(BeamGunfireDeath, PolygonWithoutNormals) {
    Beam w;
    SolidRecord s = testing::solid_at(8, {10 * U, 0}, 0);
    Shape bare = testing::square(U);
    bare.normals.clear();
    s.body.shapes = make_shape_list({bare});
    w.solids.push_back(s);
    EXPECT_DEATH(w.run(), "HV FATAL combat: beam polygon without normals");
}

TEST(BeamGunfire, ChrysalisShieldCutsTheBeam) {
    Beam w;
    w.context.chrysalisShieldRadius = 4 * U;
    w.enemy(EnemyKind::CHRYSALIS, 20, {20 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {17 * U, 0});  // 15.0 along the beam: exactly the cut
    w.enemy(EnemyKind::GRIT, 22, {14 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{16 * U, 0}));
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.enemies[1].hp, 10);
    EXPECT_EQ(r.enemies[2].hp, 7);
}

TEST(BeamGunfire, NothingBehindTheMuzzle) {
    Beam w;
    w.enemy(EnemyKind::GRIT, 20, {U / 2, 0});  // overlaps the origin from behind
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{31 * U, 0}));
}

TEST(BeamGunfire, KillRefundAndEndPointBothReachTheSeat) {
    Beam w;
    w.rules.upgrades.SIGNATURE_REFUND_TICKS = 20;
    w.seats[0]->run = testing::run_of({"signature-refund"});
    w.seats[0]->sigChargeTicks = {90};
    w.enemy(EnemyKind::GRIT, 20, {6 * U, 0}).hp = 3;
    const CombatResult r = w.run();
    EXPECT_EQ(r.seats[0]->sigChargeTicks, std::vector<int64_t>{70});
    EXPECT_EQ(r.seats[0]->sustainTo, (Vec{31 * U, 0}));
}

TEST(BeamGunfire, OnlyShipsFiringThisTick) {
    Beam w;
    w.seats[0]->lastFireTick = 39;
    w.enemy(EnemyKind::GRIT, 20, {6 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_FALSE(r.seats[0]->sustainTo.has_value());
}

} // namespace
} // namespace hv::combat
