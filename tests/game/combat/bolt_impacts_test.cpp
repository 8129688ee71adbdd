#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "game/support/phase_world.h"
#include "math/fixed.h"
#include "pilot/environment/gravity.h"

namespace hv::combat {
namespace {

using testing::U;
using testing::bolt_at;

// An owner ship out of the way at seat 0, and a bolt of it flying +x from the
// origin at 20.0 per tick.
struct Shot : testing::PhaseWorld {
    Shot() {
        seat(1, {0, 40 * U});
        bolts = {bolt_at(60, {}, {20 * U, 0}, 1)};
    }
    BoltRecord& bolt() { return bolts[0]; }
    ShipRecord& owner() { return *seats[0]; }
};

TEST(BoltImpacts, PiercingBoltStrikesALineOfEnemiesAndFliesOn) {
    Shot w;
    w.bolt().pierce = true;
    w.bolt().hitKeys = std::vector<int64_t>{};
    w.enemy(EnemyKind::GRIT, 22, {12 * U, 0});
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {8 * U, 0});
    const CombatResult r = w.run();
    for (const EnemyRecord& e : r.enemies) EXPECT_EQ(e.hp, 6) << e.id;
    EXPECT_EQ(r.tallies[0].boltsHit, 1);
    EXPECT_EQ(r.tallies[0].damageDealt, 12);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{20 * U, 0}));
    EXPECT_EQ(r.bolts[0].hitKeys, (std::vector<int64_t>{20, 21, 22}));
    EXPECT_EQ(r.trails, (std::vector<BoltTrail>{{60, {0, 0}}}));
}

TEST(BoltImpacts, PiercingBoltSkipsWhatItAlreadyStruck) {
    Shot w;
    w.bolt().pierce = true;
    w.bolt().hitKeys = std::vector<int64_t>{20};
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {8 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.enemies[1].hp, 6);
    EXPECT_EQ(r.tallies[0].boltsHit, 0);  // counted when it first struck
    EXPECT_EQ(r.bolts[0].hitKeys, (std::vector<int64_t>{20, 21}));
}

TEST(BoltImpacts, PlainBoltEndsAtItsFirstTarget) {
    Shot w;
    w.enemy(EnemyKind::GRIT, 21, {8 * U, 0});
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 10);
    EXPECT_EQ(r.enemies[1].hp, 6);
    EXPECT_TRUE(r.bolts.empty());  // no fragments off an enemy that does not block
    EXPECT_EQ(r.tallies[0].boltsHit, 1);
    EXPECT_TRUE(r.tallies[0].engaged);
}

TEST(BoltImpacts, BlockingEnemyStopsEvenAPiercingBolt) {
    Shot w;
    w.bolt().pierce = true;
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->blocks_projectiles = true;
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    w.enemy(EnemyKind::GRIT, 21, {8 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 6);
    EXPECT_EQ(r.enemies[1].hp, 10);
    ASSERT_EQ(r.bolts.size(), 3u);
    EXPECT_EQ(r.bolts[0].hullId, "splash");
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{4 * U - U - U / 4, 0}));
}

// A wall 0.5 ahead of a bolt at 10.0 per tick: a circle of radius 1.0 whose
// projectile-margin contact lies at 0.5.
struct Wall : testing::PhaseWorld {
    Wall(int64_t solidId, std::optional<int64_t> ricochet) {
        seat(1, {0, 40 * U});
        solids.push_back(testing::solid_at(solidId, {U / 2 + U / 4 + U, 0}, U));
        walls();
        BoltRecord b = bolt_at(60, {}, {10 * U, 0}, 1);
        b.ricochets = ricochet;
        bolts = {b};
    }
};

TEST(BoltImpacts, RicochetBouncesOffAWall) {
    Wall w(7, 2);
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    const BoltRecord& b = r.bolts[0];
    EXPECT_EQ(b.body.pos, (Vec{0, 0}));  // the 1.0 back-off is clamped at the start
    EXPECT_EQ(b.body.vel, (Vec{-10 * U, 0}));
    EXPECT_EQ(b.ricochets, 1);
    EXPECT_EQ(r.trails, (std::vector<BoltTrail>{{60, {0, 0}}}));
    EXPECT_EQ(r.solidDamage, (std::vector<SolidDamage>{{7, 4}}));
}

TEST(BoltImpacts, RicochetZeroIsNoRicochet) {
    for (const std::optional<int64_t> ricochet : {std::optional<int64_t>(0), std::optional<int64_t>()}) {
        Wall w(-3, ricochet);  // a fixed solid takes no damage
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 3u);
        EXPECT_EQ(r.bolts[0].body.pos, (Vec{U / 2, 0}));
        EXPECT_TRUE(r.solidDamage.empty());
        EXPECT_TRUE(r.trails.empty());
    }
}

TEST(BoltImpacts, ExplosiveSetsOffInsteadOfSplashing) {
    Wall w(7, std::nullopt);
    w.bolts[0].explosive = std::make_shared<const BoltExplosive>(BoltExplosive{2 * U, 5, 3});
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].shockwaveFor, 3);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{U / 2, 0}));
    EXPECT_EQ(r.bolts[0].owner, 1);
}

TEST(BoltImpacts, SplinterFragmentsOnlyOffAKill) {
    for (const int64_t hp : {4, 10}) {
        Shot w;
        w.bolt().splinter = true;
        w.rules.upgrades.SPLINTER_DAMAGE_MULT = U / 2;
        w.enemy(EnemyKind::GRIT, 20, {4 * U, 0}).hp = hp;
        const CombatResult r = w.run();
        if (hp == 4) {
            ASSERT_EQ(r.bolts.size(), 3u);
            for (const BoltRecord& f : r.bolts) {
                EXPECT_EQ(f.hullId, "splinter");
                EXPECT_EQ(f.dmg, 2);
                EXPECT_EQ(f.owner, 1);
            }
            EXPECT_TRUE(r.enemies[0].gone.has_value());
        } else {
            EXPECT_TRUE(r.bolts.empty());
        }
    }
}

TEST(BoltImpacts, ExecutionBelowTheHitPointShare) {
    struct Case {
        int64_t hp;
        int64_t left;
    };
    for (const Case c : {Case{150, 142}, Case{151, 147}}) {
        Shot w;
        testing::add_circle_kind(w.rules, EnemyKind::GRIT, U, 1000);
        w.rules.upgrades.EXECUTE_HP_MILLI = 150;
        w.rules.upgrades.EXECUTE_DAMAGE_MILLI = 2000;
        w.owner().run = testing::run_of({"gun-execute"});
        w.enemy(EnemyKind::GRIT, 20, {4 * U, 0}).hp = c.hp;
        EXPECT_EQ(w.run().enemies[0].hp, c.left);
    }
}

TEST(BoltImpacts, FrozenRailAndAttunement) {
    struct Case {
        bool charged;
        int64_t frozenFor;
        bool emerging;
        int64_t attune;
        int64_t left;
    };
    const Case cases[] = {
        {true, 5, false, 0, 32},   // 4 x 2.0
        {true, 5, true, 0, 36},    // still emerging: no bonus
        {false, 5, false, 0, 36},  // not charged
        {false, 0, false, 2, 31},  // attuned: 4 -> 6 -> 9 over two levels of 1.5
        {true, 5, false, 2, 22},   // both: 8 -> 12 -> 18
    };
    for (const Case& c : cases) {
        Shot w;
        w.rules.upgrades.FROZEN_RAIL_DAMAGE_MULT = 2 * U;
        w.rules.upgrades.ATTUNE_TUNED_MILLI = 1500;
        w.owner().run = testing::run_of({"signature-herald", "attune-tuned", "attune-tuned"});
        if (c.charged) w.bolt().charged = true;
        if (c.attune) w.bolt().attune = c.attune;
        EnemyRecord& e = w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
        e.hp = 40;
        e.frozenFor = c.frozenFor;
        if (c.emerging) e.emergeFor = 3;
        EXPECT_EQ(w.run().enemies[0].hp, c.left);
    }
}

TEST(BoltImpacts, ShoveAndTidalPush) {
    {
        Shot w;
        w.bolt().shove = true;
        w.rules.upgrades.SHOVE_DV = U;
        auto& rule = *w.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)];
        rule.shoveable = true;
        rule.mass = 2 * U;
        w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
        EXPECT_EQ(w.run().enemies[0].vel, (Vec{U / 2, 0}));
    }
    {
        Shot w;
        w.bolt().tidal = true;
        w.rules.upgrades.BALLAST_TIDAL_DV = 4 * U;
        w.rules.upgrades.BALLAST_TIDAL_TICKS = 9;
        auto& rule = *w.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)];
        rule.shoveable = true;
        rule.mass = 2 * U;
        GravityWell well;
        well.center = {4 * U, 30 * U};
        well.g = U;
        well.holdR = 100 * U;
        well.outerR = 200 * U;
        well.profile = "linear";
        const auto field = make_gravity({well}, {}, 10 * U);
        w.context.gravity = field.get();
        w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
        const CombatResult r = w.run();
        EXPECT_EQ(r.enemies[0].vel, (Vec{0, 2 * U}));
        EXPECT_EQ(r.enemies[0].tidalFor, 9);
    }
}

TEST(BoltImpactsDeath, TidalRoundWithoutAField) {
    Shot w;
    w.bolt().tidal = true;
    w.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->shoveable = true;
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    EXPECT_DEATH(w.run(), "HV FATAL combat: tidal round without a gravity field");
}

TEST(BoltImpacts, FriendlyFireStrikesOtherShipsWithTheSeatAsCause) {
    for (const bool friendly : {false, true}) {
        testing::PhaseWorld w;
        w.seat(1, {6 * U, 0}).hp = 3;
        w.seat(2, {0, 40 * U});
        w.seat(3, {0, -40 * U});
        w.context.friendly_fire = friendly;
        w.bolts = {bolt_at(60, {}, {20 * U, 0}, 3)};
        const CombatResult r = w.run();
        EXPECT_EQ(r.seats[0]->downed, friendly);
        if (friendly) {
            EXPECT_EQ(r.seats[0]->downBy, "seat:2");
            EXPECT_TRUE(r.bolts.empty());
        } else {
            ASSERT_EQ(r.bolts.size(), 1u);
            EXPECT_EQ(r.bolts[0].body.pos, (Vec{20 * U, 0}));
        }
        EXPECT_EQ(r.tallies[2].boltsHit, 0);  // ships are not counted as hits
    }
}

TEST(BoltImpacts, ChrysalisShieldStopsOnlyBoltsWithAnOwnerSeat) {
    for (const int64_t owner : {1, 99}) {
        Shot w;
        w.context.chrysalisShieldRadius = 3 * U;
        w.bolt().owner = owner;
        w.enemy(EnemyKind::CHRYSALIS, 20, {10 * U, 0});
        const CombatResult r = w.run();
        if (owner == 1) {
            EXPECT_EQ(r.enemies[0].hp, 10);
            ASSERT_EQ(r.bolts.size(), 3u);
            EXPECT_EQ(r.bolts[0].body.pos, (Vec{7 * U, 0}));
        } else {
            EXPECT_EQ(r.enemies[0].hp, 6);
            EXPECT_TRUE(r.bolts.empty());
        }
    }
}

TEST(BoltImpacts, WallAndTargetAtTheSameDistanceStrikesTheTarget) {
    Shot w;
    // Enemy body entry at 4.0 - 1.0 - 0.25; a wall circle with the same contact.
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    w.solids.push_back(testing::solid_at(7, {4 * U, 0}, U));
    w.walls();
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 6);
    EXPECT_TRUE(r.solidDamage.empty());
}

TEST(BoltImpacts, ExplosiveBlastsAtTheHitPointWithoutAKill) {
    Shot w;
    w.bolt().explosive = std::make_shared<const BoltExplosive>(BoltExplosive{2 * U, 5, 3});
    w.enemy(EnemyKind::GRIT, 20, {4 * U, 0});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].hp, 6);
    ASSERT_EQ(r.bolts.size(), 1u);
    EXPECT_EQ(r.bolts[0].body.pos, (Vec{4 * U - U - U / 4, 0}));
    EXPECT_EQ(r.bolts[0].shockwaveDmg, 5);
}

TEST(BoltImpacts, AttuneShatterBlastsWhereAFacetShieldBreaks) {
    for (const bool upgrade : {true, false}) {
        Shot w;
        testing::add_circle_kind(w.rules, EnemyKind::FACET, U);
        w.rules.upgrades.ATTUNE_SHATTER_R = 6 * U;
        w.rules.upgrades.ATTUNE_SHATTER_DMG = 9;
        w.rules.upgrades.ATTUNE_SHATTER_TICKS = 2;
        if (upgrade) w.owner().run = testing::run_of({"attune-shatter"});
        w.bolt().attune = 2;
        EnemyRecord& facet = w.enemy(EnemyKind::FACET, 20, {4 * U, 0});
        auto& state = *facet.state.get_if<FacetState>();
        state.shield = 3;
        state.color = 2;
        const CombatResult r = w.run();
        EXPECT_EQ(r.enemies[0].state.get_if<FacetState>()->breakTick, 40);
        if (upgrade) {
            ASSERT_EQ(r.bolts.size(), 1u);
            EXPECT_EQ(r.bolts[0].shockwaveR, 6 * U);
            EXPECT_EQ(r.bolts[0].shockwaveDmg, 9);
            EXPECT_EQ(r.bolts[0].body.pos, (Vec{4 * U - U - U / 4, 0}));
        } else {
            EXPECT_TRUE(r.bolts.empty());
        }
    }
}

} // namespace
} // namespace hv::combat
