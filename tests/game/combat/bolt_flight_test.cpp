#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "game/support/phase_world.h"
#include "math/fixed.h"
#include "pilot/environment/gravity.h"

namespace hv::combat {
namespace {

using testing::U;
using testing::bolt_at;

std::shared_ptr<const PilotGravity> pull_toward(Vec centre, int64_t g) {
    GravityWell well;
    well.center = centre;
    well.g = g;
    well.holdR = 100 * U;
    well.outerR = 200 * U;
    well.profile = "linear";
    return make_gravity({well}, {}, 10 * U);
}

// ---- Shockwaves --------------------------------------------------------------

BoltRecord shockwave(int64_t left, int64_t total, int64_t radius) {
    BoltRecord b = bolt_at(60, {}, {}, 1);
    b.shockwaveFor = left;
    b.shockwaveTotal = total;
    b.shockwaveR = radius;
    b.shockwaveDmg = 3;
    b.hitKeys = std::vector<int64_t>{};
    return b;
}

TEST(BoltFlight, ShockwaveGrowsFromItsFirstTick) {
    testing::PhaseWorld w;
    w.seat(1, {0, -50 * U});
    w.enemy(EnemyKind::GRIT, 20, {11 * U, 0});      // 10.0 + body 1.0: just reached
    w.enemy(EnemyKind::GRIT, 21, {0, 11 * U + 1});  // one raw unit beyond
    w.bolts = {shockwave(4, 4, 40 * U)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 7);
    EXPECT_EQ(r.enemies[1].hp, 10);
    EXPECT_EQ(r.tallies[0].damageDealt, 3);
    EXPECT_EQ(r.tallies[0].boltsHit, 0);  // area strikes count no bolt hits
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].shockwaveFor, 3);
    EXPECT_EQ(r.bolts[0].hitKeys, std::vector<int64_t>{20});
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{0, 0}));
    EXPECT_TRUE(r.trails.empty());
}

TEST(BoltFlight, ShockwaveLastTickTestsTheFullRadiusAndEnds) {
    testing::PhaseWorld w;
    w.enemy(EnemyKind::GRIT, 20, {30 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {-20 * U, 0});
    BoltRecord b = shockwave(1, 4, 40 * U);
    b.hitKeys = std::vector<int64_t>{21};  // struck in an earlier tick
    w.bolts = {b};
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 7);
    EXPECT_EQ(r.enemies[1].hp, 10);
    EXPECT_TRUE(r.bolts.empty());
}

TEST(BoltFlight, ShockwaveStrikesAParentOnceForAllItsChildren) {
    testing::PhaseWorld w;
    testing::add_circle_kind(w.rules, EnemyKind::GLINT, U);
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GLINT)]->damage_parent = true;
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GLINT)]->damage_parent_multiplier = U;
    w.enemy(EnemyKind::GLINT, 31, {2 * U, 0}).parent = 30;
    w.enemy(EnemyKind::GRIT, 30, {20 * U, 0});
    w.enemy(EnemyKind::GLINT, 32, {-2 * U, 0}).parent = 30;
    w.bolts = {shockwave(2, 2, 10 * U)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[1].hp, 7);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].hitKeys, std::vector<int64_t>{30});
}

// ---- Homing ------------------------------------------------------------------

struct Homing : testing::PhaseWorld {
    Homing() {
        seat(1, {0, -50 * U});
        rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->homing_eligible = true;
        rules.upgrades.HOMING_RANGE = 100 * U;
        rules.upgrades.HOMING_COS_HALF_ARC = U / 2;
        rules.upgrades.HOMING_TURN = 6554;  // about 0.1
        BoltRecord b = bolt_at(60, {}, {10 * U, 0}, 1);
        b.homing = true;
        bolts = {b};
    }
};

TEST(BoltFlight, HomingSnapsOntoATargetNearItsLine) {
    Homing w;
    w.enemy(EnemyKind::GRIT, 20, {20 * U, U});
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    const Vec vel{654540, 32730};  // speed 10.0 toward (20, 1)
    EXPECT_EQ(r.bolts[0].body.vel, vel);
    EXPECT_EQ(r.bolts[0].body.pos, vel);
}

TEST(BoltFlight, HomingTurnsByAtMostItsTurnPerTick) {
    Homing w;
    w.enemy(EnemyKind::GRIT, 20, {20 * U, 10 * U});
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.vel, (Vec{652110, 65210}));  // speed 10.0 toward (1, 0.1)
    EXPECT_NEAR(static_cast<double>(vec_length(*r.bolts[0].body.vel)), 10.0 * U, 4.0);
}

TEST(BoltFlight, HomingTieGoesToTheHigherEnemyIndex) {
    for (const int64_t side : {1, -1}) {
        Homing w;
        w.enemy(EnemyKind::GRIT, 20, {20 * U, side * 10 * U});
        w.enemy(EnemyKind::GRIT, 21, {20 * U, -side * 10 * U});
        const CombatResult r = w.run();
        EXPECT_EQ(r.bolts[0].body.vel->y < 0, side > 0);
    }
}

TEST(BoltFlight, HomingIgnoresTargetsBehindOrIneligible) {
    {
        Homing w;
        w.enemy(EnemyKind::GRIT, 20, {-20 * U, 5 * U});
        EXPECT_EQ(w.run().bolts[0].body.vel, (Vec{10 * U, 0}));
    }
    {
        Homing w;
        w.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->homing_eligible = false;
        w.enemy(EnemyKind::GRIT, 20, {20 * U, 10 * U});
        EXPECT_EQ(w.run().bolts[0].body.vel, (Vec{10 * U, 0}));
    }
}

// ---- Gravity, expiry, arena --------------------------------------------------

TEST(BoltFlight, DenseAndOrbitRoundsFollowTheField) {
    struct Case {
        bool dense;
        bool orbit;
        Vec vel;
    };
    for (const Case c : {Case{true, false, {3 * U / 2, 0}}, Case{false, true, {U / 2, 0}},
                         Case{true, true, {3 * U / 4, 0}}}) {
        testing::PhaseWorld w;
        w.seat(1, {0, -50 * U});
        const auto field = pull_toward({50 * U, 0}, U / 2);
        w.context.gravity = field.get();
        w.rules.upgrades.BALLAST_ORBIT_RADIAL_DAMP = U / 2;
        BoltRecord b = bolt_at(60, {}, {U, 0}, 1);
        if (c.dense) b.heavy = true;
        if (c.orbit) b.orbit = true;
        w.bolts = {b};
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].body.vel, c.vel);
        EXPECT_EQ(r.bolts[0].body.pos, c.vel);
    }
}

TEST(BoltFlightDeath, GravityRoundsNeedAFieldEvenWhenExpired) {
    {
        testing::PhaseWorld w;
        BoltRecord b = bolt_at(60, {}, {U, 0}, 1, 40);
        b.heavy = true;
        w.bolts = {b};
        EXPECT_DEATH(w.run(), "HV FATAL combat: heavy round without gravity");
    }
    {
        testing::PhaseWorld w;
        BoltRecord b = bolt_at(60, {}, {U, 0}, 1);
        b.orbit = true;
        w.bolts = {b};
        EXPECT_DEATH(w.run(), "HV FATAL combat: orbit round without gravity");
    }
}

TEST(BoltFlight, ExpiredBoltIsDroppedBeforeItMoves) {
    testing::PhaseWorld w;
    w.bolts = {bolt_at(60, {99 * U, 0}, {5 * U, 0}, 1, 40), bolt_at(61, {0, 0}, {U, 0}, 1, 41)};
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);  // no fragments for the expired one
    EXPECT_EQ(r.bolts[0].body.id, 61);
    EXPECT_EQ(r.trails, (std::vector<BoltTrail>{{61, {0, 0}}}));
}

TEST(BoltFlight, LeavingTheArena) {
    {
        testing::PhaseWorld w;
        w.bolts = {bolt_at(60, {99 * U, 0}, {2 * U, 0}, 1)};
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 3u);
        for (const BoltRecord& f : r.bolts) {
            EXPECT_EQ(f.hullId, "splash");
            EXPECT_EQ(f.body.pos, (Vec{99 * U, 0}));
            EXPECT_EQ(f.body.vel, (Vec{-U, 0}));
        }
        EXPECT_EQ(r.nextId, 503);
        EXPECT_TRUE(r.trails.empty());
    }
    {
        testing::PhaseWorld w;
        BoltRecord b = bolt_at(60, {99 * U, 0}, {2 * U, 0}, 1);
        b.explosive = std::make_shared<const BoltExplosive>(BoltExplosive{2 * U, 5, 3});
        w.bolts = {b};
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].shockwaveFor, 3);
        EXPECT_EQ(r.bolts[0].body.pos, (Vec{99 * U, 0}));
    }
    {
        testing::PhaseWorld w;
        BoltRecord b = bolt_at(60, {99 * U, 0}, {2 * U, 0}, 1);
        b.hullId = "splash";
        w.bolts = {b};
        const CombatResult r = w.run();
        EXPECT_TRUE(r.bolts.empty());
        EXPECT_EQ(r.nextId, 500);
    }
}

TEST(BoltFlight, SplashFragmentsPassThroughEverything) {
    testing::PhaseWorld w;
    ShipRecord& bastion = w.seat(1, {7 * U, 0});
    bastion.k.aegisHp = 50;
    w.rules.signatures[0].AEGIS_RADIUS = 3 * U;
    w.context.friendly_fire = true;
    w.enemy(EnemyKind::GRIT, 20, {5 * U, 0});
    w.solids.push_back(testing::solid_at(7, {3 * U, 0}, U));
    w.walls();
    BoltRecord b = bolt_at(60, {}, {10 * U, 0}, -1);
    b.hullId = "splash";
    b.dmg = 0;
    w.bolts = {b};
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{10 * U, 0}));
    EXPECT_EQ(r.trails, (std::vector<BoltTrail>{{60, {0, 0}}}));
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.seats[0]->k.aegisHp, 50);
    EXPECT_EQ(r.seats[0]->hp, 100 * U);
}

// ---- The bastion's aegis -----------------------------------------------------

struct Aegis : testing::PhaseWorld {
    Aegis() {
        ShipRecord& s = seat(1, {});
        s.k.aegisHp = 5;
        s.k.breakTick = 3;
        s.k.chargeStartTick = 9;
        s.k.rampSinceTick = 2;
        rules.signatures[0].AEGIS_RADIUS = 5 * U;
    }
};

TEST(BoltFlight, AegisAbsorbsHostileBolts) {
    struct Case {
        int64_t dmg;
        int64_t aegisHp;
        int64_t breakTick;
    };
    for (const Case c : {Case{7, 0, 40}, Case{3, 2, 3}, Case{5, 0, 40}}) {
        Aegis w;
        BoltRecord b = bolt_at(60, {10 * U, 0}, {-8 * U, 0}, -1);
        b.dmg = c.dmg;
        w.bolts = {b};
        const CombatResult r = w.run();
        EXPECT_TRUE(r.bolts.empty());  // absorbed: no fragments, no trail
        EXPECT_TRUE(r.trails.empty());
        ShipExtras k;
        k.aegisHp = c.aegisHp;
        k.breakTick = c.breakTick;
        EXPECT_EQ(r.seats[0]->k, k);
        EXPECT_EQ(r.seats[0]->hp, 100 * U);
    }
}

TEST(BoltFlight, AegisAbsorbsBeforeANearerShip) {
    Aegis w;
    ShipRecord& herald = w.seat(2, {8 * U, 0}, "herald");
    herald.facing = {0, U};
    w.bolts = {bolt_at(60, {10 * U, 0}, {-8 * U, 0}, -1)};
    const CombatResult r = w.run();
    EXPECT_TRUE(r.bolts.empty());
    EXPECT_EQ(r.seats[1]->hp, 100 * U);
    EXPECT_EQ(r.seats[0]->k.aegisHp, 1);
}

TEST(BoltFlight, AegisMeetsShipBoltsOnlyWithFriendlyFire) {
    for (const bool friendly : {false, true}) {
        Aegis w;
        w.seat(2, {0, 40 * U});
        w.context.friendly_fire = friendly;
        w.bolts = {bolt_at(60, {10 * U, 0}, {-8 * U, 0}, 2)};
        const CombatResult r = w.run();
        EXPECT_EQ(r.seats[0]->k.aegisHp, friendly ? 1 : 5);
    }
}

TEST(BoltFlightDeath, AegisNeedsItsKindState) {
    {
        Aegis w;
        w.seats[0]->k.aegisHp.reset();
        w.bolts = {bolt_at(60, {30 * U, 0}, {U, 0}, -1)};
        EXPECT_DEATH(w.run(), "HV FATAL combat: k.aegisHp is missing");
    }
    {
        Aegis w;
        w.seats[0]->k.breakTick.reset();
        w.bolts = {bolt_at(60, {10 * U, 0}, {-8 * U, 0}, -1)};
        EXPECT_DEATH(w.run(), "HV FATAL combat: k.breakTick is missing");
    }
}

// ---- Hostile bolts -----------------------------------------------------------

TEST(BoltFlight, HostileBoltStrikesTheNearestShip) {
    struct Case {
        std::optional<std::string> by;
        std::string cause;
    };
    for (const Case& c : {Case{std::nullopt, "hazard:brute"}, Case{"hazard:mine", "hazard:mine"}}) {
        testing::PhaseWorld w;
        w.seat(1, {0, 0}).hp = 3;
        w.seat(2, {-3 * U, 0}).hp = 3;
        BoltRecord b = bolt_at(60, {5 * U, 0}, {-10 * U, 0}, -1);
        b.by = c.by;
        w.bolts = {b};
        const CombatResult r = w.run();
        EXPECT_TRUE(r.bolts.empty());
        EXPECT_TRUE(r.seats[0]->downed);
        EXPECT_EQ(r.seats[0]->downBy, c.cause);
        EXPECT_FALSE(r.seats[1]->downed);
    }
}

TEST(BoltFlight, HostileBoltStopsAtANearerSolidWithoutDamagingIt) {
    testing::PhaseWorld w;
    w.seat(1, {0, 0});
    w.solids.push_back(testing::solid_at(7, {3 * U, 0}, U / 2));
    w.walls();
    w.bolts = {bolt_at(60, {5 * U, 0}, {-10 * U, 0}, -1)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.seats[0]->hp, 100 * U);
    EXPECT_TRUE(r.solidDamage.empty());
    ASSERT_EQ(r.bolts.size(), 3u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{3 * U + 3 * U / 4, 0}));
    EXPECT_EQ(r.bolts[0].hullId, "splash");
}

TEST(BoltFlight, HostileBoltsPassALanceInItsSignature) {
    testing::PhaseWorld w;
    w.seat(1, {0, 0}, "lance").sigFor = 4;
    w.bolts = {bolt_at(60, {5 * U, 0}, {-10 * U, 0}, -1)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.seats[0]->hp, 100 * U);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{-5 * U, 0}));
}

TEST(BoltFlight, HostileDampingSlowsFreeFlightOfItsStyle) {
    for (const char* kind : {"brute", "wasp"}) {
        testing::PhaseWorld w;
        w.rules.hostile_damping = HostileDamping{"brute", U / 2};
        BoltRecord b = bolt_at(60, {}, {8 * U, 0}, -1);
        b.hullId = kind;
        w.bolts = {b};
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].body.pos, (Vec{8 * U, 0}));
        EXPECT_EQ(r.bolts[0].body.vel, (Vec{std::string(kind) == "brute" ? 4 * U : 8 * U, 0}));
    }
}

} // namespace
} // namespace hv::combat
