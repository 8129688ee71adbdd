#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "combat/seat_gunfire.h"
#include "game/support/phase_world.h"
#include "math/fixed.h"

namespace hv::combat {
namespace {

using testing::U;

GunUnits plain_gun() {
    GunUnits g;
    g.DMG = 5;
    g.CHARGE_DMG = 40;
    g.SPEED = 30 * U;
    g.RANGE = 100 * U;
    g.BURST_PELLETS = 1;
    g.MUZZLE = {U, 0};
    return g;
}

// A world with one bastion at the origin that fires this tick with plain_gun().
struct Firing : testing::PhaseWorld {
    Firing() {
        ShipRecord& s = seat(1, {});
        s.lastFireTick = 40;
        plans[0] = ShotPlan{plain_gun(), nullptr, nullptr};
    }
    GunUnits& gun() { return plans[0]->gun; }
    ShipRecord& ship() { return *seats[0]; }
};

TEST(SeatGunfire, OnePelletFromTheMuzzle) {
    Firing w;
    w.ship().attune = 3;
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    const BoltRecord& b = r.bolts[0];
    EXPECT_EQ(b.body.id, 500);
    EXPECT_EQ(b.body.pos, (Vec{U, 0}));
    EXPECT_EQ(b.body.vel, (Vec{30 * U, 0}));
    EXPECT_EQ(b.dmg, 5);
    EXPECT_EQ(b.owner, 1);
    EXPECT_EQ(b.hullId, "bastion");
    EXPECT_EQ(b.dieTick, 43);  // life 100/30 = 3.33
    EXPECT_EQ(b.attune, 3);
    EXPECT_EQ(b.attackFrom, (Vec{0, 0}));
    EXPECT_FALSE(b.pierce.has_value());
    EXPECT_FALSE(b.hitKeys.has_value());
    EXPECT_EQ(r.nextId, 501);
    EXPECT_EQ(r.tallies[0].boltsFired, 1);
    EXPECT_TRUE(r.trails.empty());  // new bolts first move next tick
}

TEST(SeatGunfire, LifeAndSpeedFollowTheShipsMotion) {
    struct Case {
        Vec shipVel;
        int64_t gunSpeed;
        int64_t speed;
        int64_t dieTick;
    };
    const Case cases[] = {
        {{0, 0}, 30 * U, 30 * U, 43},
        {{0, 0}, 80 * U, 80 * U, 41},        // life 1.25 -> one tick
        {{0, 0}, 50 * U, 50 * U, 42},        // life exactly 2.0
        {{10 * U, 0}, 30 * U, 40 * U, 42},   // forward motion adds
        {{-50 * U, 0}, 30 * U, 30 * U, 43},  // backwards clamps to 0
        {{0, 20 * U}, 30 * U, 30 * U, 43},   // sideways adds nothing
    };
    for (const Case& c : cases) {
        Firing w;
        w.ship().vel = c.shipVel;
        w.gun().SPEED = c.gunSpeed;
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].body.vel, (Vec{c.speed, 0}));
        EXPECT_EQ(r.bolts[0].dieTick, c.dieTick);
    }
}

TEST(SeatGunfire, FixedPelletAnglesDrawNothing) {
    Firing w;
    w.gun().BURST_PELLETS = 3;
    w.gun().PELLET_BASE = {-4096, 0, 4096};
    const Random before = w.random;
    const CombatResult r = w.run();
    EXPECT_EQ(w.random, before);
    ASSERT_EQ(r.bolts.size(), 3u);
    // Speed 30.0 at -4096, 0 and +4096 (1/256 turn).
    EXPECT_EQ(r.bolts[0].body.vel, (Vec{1965480, -48240}));
    EXPECT_EQ(r.bolts[1].body.vel, (Vec{30 * U, 0}));
    EXPECT_EQ(r.bolts[2].body.vel, (Vec{1965480, 48240}));
    EXPECT_LT(r.bolts[0].body.vel->y, 0);
    EXPECT_EQ((std::vector<int64_t>{r.bolts[0].body.id, r.bolts[1].body.id, r.bolts[2].body.id}),
              (std::vector<int64_t>{500, 501, 502}));
    EXPECT_EQ(r.nextId, 503);
    EXPECT_EQ(r.tallies[0].boltsFired, 3);
}

struct Budget {
    testing::PhaseWorld world;
    CombatFrame frame;
    Budget(std::size_t already, int64_t pellets) {
        ShipRecord& s = world.seat(1, {});
        s.lastFireTick = 40;
        GunUnits g = plain_gun();
        g.BURST_PELLETS = pellets;
        g.SPREAD = 3000;
        world.plans[0] = ShotPlan{g, nullptr, nullptr};
        world.rules.max_projectiles = 8;
        frame.context = &world.context;
        frame.rules = &world.rules;
        frame.upgrades = &world.rules.upgrades;
        frame.tick = 40;
        frame.random = &world.random;
        frame.seats = world.seats;
        frame.tallies.assign(1, SeatTally{});
        frame.solids = &world.solids;
        frame.nextId = 500;
        frame.newBolts.resize(already);
    }
};

TEST(SeatGunfire, BurstStopsAtTheBoltLimitAndDrawsOnlyForItsPellets) {
    Budget b(5, 5);
    Random expected = b.world.random;
    for (int i = 0; i < 3; ++i) Random::range(expected, -3000, 3000);
    seat_gunfire(b.frame);
    EXPECT_EQ(b.frame.newBolts.size(), 8u);
    EXPECT_EQ(b.world.random, expected);
    EXPECT_EQ(b.frame.newBolts[7].body.id, 502);
    EXPECT_EQ(b.frame.nextId, 503);
    EXPECT_EQ(b.frame.tallies[0].boltsFired, 3);
}

TEST(SeatGunfire, NoRoomNoShot) {
    Budget b(8, 2);
    const Random before = b.world.random;
    seat_gunfire(b.frame);
    EXPECT_EQ(b.frame.newBolts.size(), 8u);
    EXPECT_EQ(b.world.random, before);
    EXPECT_EQ(b.frame.nextId, 500);
    EXPECT_EQ(b.frame.tallies[0].boltsFired, 0);
}

TEST(SeatGunfire, UpgradesStampEveryBolt) {
    Firing w;
    w.rules.upgrades.RICOCHET_BOUNCES = 2;
    w.rules.upgrades.FRAG_R = 3 * U;
    w.rules.upgrades.FRAG_DMG_MILLI = 1500;
    w.rules.upgrades.FRAG_TICKS = 4;
    w.rules.upgrades.BALLAST_ORBIT_LIFE_MILLI = 1500;
    w.ship().run = testing::run_of({"gun-ricochet", "gun-shove", "gun-splinter", "gun-frag", "gun-homing",
                                      "ballast-dense", "ballast-tidal", "ballast-orbit", "gun-pierce"});
    w.gun().BURST_PELLETS = 2;
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 2u);
    for (const BoltRecord& b : r.bolts) {
        EXPECT_EQ(b.dieTick, 45);  // three ticks of life times 1.5, rounded half up
        EXPECT_EQ(b.ricochets, 2);
        EXPECT_EQ(b.shove, true);
        EXPECT_EQ(b.splinter, true);
        EXPECT_EQ(b.homing, true);
        EXPECT_EQ(b.heavy, true);
        EXPECT_EQ(b.tidal, true);
        EXPECT_EQ(b.orbit, true);
        EXPECT_EQ(b.pierce, true);
        EXPECT_EQ(b.hitKeys, std::vector<int64_t>{});
        EXPECT_FALSE(b.charged.has_value());
        ASSERT_NE(b.explosive, nullptr);
        EXPECT_EQ(b.explosive->r, 3 * U);
        EXPECT_EQ(b.explosive->dmg, 8);  // 7.5 rounds half up
        EXPECT_EQ(b.explosive->ticks, 4);
    }
    EXPECT_NE(r.bolts[0].explosive, r.bolts[1].explosive);  // one blast per bolt
}

TEST(SeatGunfire, PlanCardsOverrideUpgradesEvenWhenFalse) {
    Firing w;
    w.rules.upgrades.RICOCHET_BOUNCES = 2;
    w.ship().run = testing::run_of({"gun-ricochet", "gun-shove", "ballast-dense", "gun-frag"});
    auto cards = std::make_shared<BoltCards>();
    cards->ricochet = 0;
    cards->shove = false;
    cards->dense = false;
    cards->homing = true;
    cards->explosive = std::make_shared<const BoltExplosive>(BoltExplosive{U, 9, 2});
    w.plans[0]->cards = cards;
    const CombatResult r = w.run();
    ASSERT_EQ(r.bolts.size(), 1u);
    const BoltRecord& b = r.bolts[0];
    EXPECT_EQ(b.ricochets, 0);
    EXPECT_EQ(b.shove, false);
    EXPECT_FALSE(b.heavy.has_value());
    EXPECT_EQ(b.homing, true);
    EXPECT_EQ(b.explosive, cards->explosive);  // shared, not copied
}

TEST(SeatGunfire, ChargedHeraldShotPierces) {
    struct Case {
        bool charged;
        bool gunPierce;
        int64_t dmg;
        bool pierce;
    };
    for (const Case c : {Case{true, false, 40, true}, Case{false, false, 5, false}, Case{false, true, 5, true}}) {
        testing::PhaseWorld w;
        ShipRecord& s = w.seat(1, {}, "herald");
        s.lastFireTick = 40;
        s.k.firedCharged = c.charged;
        if (c.gunPierce) s.run = testing::run_of({"gun-pierce"});
        w.plans[0] = ShotPlan{plain_gun(), nullptr, nullptr};
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].dmg, c.dmg);
        EXPECT_EQ(r.bolts[0].pierce.value_or(false), c.pierce);
        EXPECT_EQ(r.bolts[0].charged.value_or(false), c.charged);
        EXPECT_EQ(r.bolts[0].hullId, "herald");
    }
}

TEST(SeatGunfireDeath, HeraldWithoutFiredCharged) {
    testing::PhaseWorld w;
    ShipRecord& s = w.seat(1, {}, "herald");
    s.lastFireTick = 40;
    s.k.firedCharged.reset();
    w.plans[0] = ShotPlan{plain_gun(), nullptr, nullptr};
    EXPECT_DEATH(w.run(), "HV FATAL combat: k.firedCharged is missing");
}

TEST(SeatGunfire, MuzzleInsideAWallSpraysFragmentsInstead) {
    for (const int64_t solidId : {7, -7}) {
        Firing w;
        w.gun().MUZZLE = {3 * U, 0};
        w.solids.push_back(testing::solid_at(solidId, {2 * U, 0}, U / 2));
        w.walls();
        const CombatResult r = w.run();
        EXPECT_EQ(r.tallies[0].boltsFired, 1);
        ASSERT_EQ(r.bolts.size(), 3u);  // only the fragments
        for (const BoltRecord& f : r.bolts) {
            EXPECT_EQ(f.hullId, "splash");
            EXPECT_EQ(f.body.pos, (Vec{U + U / 4, 0}));  // the contact of a projectile-radius circle
            EXPECT_EQ(f.body.vel, (Vec{-15 * U, 0}));
        }
        EXPECT_EQ(r.bolts[0].body.id, 501);  // the bolt itself took 500
        EXPECT_EQ(r.nextId, 504);
        if (solidId >= 0)
            EXPECT_EQ(r.solidDamage, (std::vector<SolidDamage>{{7, 5}}));
        else
            EXPECT_TRUE(r.solidDamage.empty());
    }
}

TEST(SeatGunfire, WhoFires) {
    {
        // No plan: the hull's gun with the ship's upgrades.
        Firing w;
        w.plans[0].reset();
        w.rules.guns[0] = plain_gun();
        w.rules.guns[0].DMG = 11;
        const CombatResult r = w.run();
        ASSERT_EQ(r.bolts.size(), 1u);
        EXPECT_EQ(r.bolts[0].dmg, 11);
    }
    {
        Firing w;
        w.plans[0]->beam = std::make_shared<BeamShot>(BeamShot{3, 10 * U});
        EXPECT_TRUE(w.run().bolts.empty());
    }
    {
        Firing w;
        w.ship().downed = true;
        EXPECT_TRUE(w.run().bolts.empty());
    }
    {
        Firing w;
        w.ship().lastFireTick = 39;
        EXPECT_TRUE(w.run().bolts.empty());
    }
}

} // namespace
} // namespace hv::combat
