#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/support/tick_harness.h"

namespace hv::tick::advance_test {
namespace {

TickInput fire_input(const WorldState& world, int64_t tick, bool fire) {
    TickInput input;
    input.tick = tick;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        ShipInput in;
        in.fire = fire ? 1 : 0;
        input.inputs.push_back(in);
    }
    return input;
}

WorldState one_ship() {
    WorldState world = corridor_world(0, scripted_state());
    world.crew.push_back(ship(0, Vec{}));
    world.seats.push_back(100);
    return world;
}

// A module's gun that carries cards: every present card lands on the bolt,
// a present false clears the flag, an absent card leaves the bolt as it was.
TEST(TickCards, ACardedGunsBoltsCarryItsCards) {
    auto module = std::make_shared<ScriptedModule>();
    GunUnits gun = plain_gun();
    auto cards = std::make_shared<BoltCards>();
    cards->ricochet = 3;
    cards->shove = true;
    cards->splinter = false;
    cards->homing = true;
    cards->dense = true;
    cards->tidal = false;
    cards->orbit = true;
    cards->explosive = std::make_shared<const BoltExplosive>(BoltExplosive{5 * kOne, 7, 2});
    gun.cards = cards;
    module->gun = gun;
    const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
    WorldState world = one_ship();
    Random random(1);
    advance(world, *prepared, fire_input(world, 1, true), random, nullptr);
    ASSERT_EQ(world.bolts.size(), 1u);
    const BoltRecord& b = world.bolts[0];
    EXPECT_EQ(b.body.pos, units(2, 0));
    EXPECT_EQ(b.dmg, 3 * kOne);
    EXPECT_EQ(b.ricochets, 3);
    EXPECT_EQ(b.shove, true);
    EXPECT_EQ(b.splinter, false);
    EXPECT_EQ(b.homing, true);
    EXPECT_EQ(b.heavy, true);
    EXPECT_FALSE(b.tidal.has_value());
    EXPECT_EQ(b.orbit, true);
    ASSERT_NE(b.explosive, nullptr);
    EXPECT_EQ(b.explosive->r, 5 * kOne);
    EXPECT_EQ(b.explosive->dmg, 7);
    EXPECT_EQ(b.explosive->ticks, 2);
}

// A module's gun with a sustained beam: held fire charges for two ticks, then
// the beam strikes the enemy ahead every tick and no bolt is made.
TEST(TickCards, ABeamGunStrikesAlongItsLengthWithoutBolts) {
    struct Case {
        int64_t range;
        bool reaches;
    };
    for (const Case c : {Case{100 * kOne, true}, Case{20 * kOne, false}}) {
        auto module = std::make_shared<ScriptedModule>();
        GunUnits gun = plain_gun();
        gun.PELLET_BASE = {0};  // pellets make no beam of their own
        gun.sustained = std::make_shared<const SustainedGun>(SustainedGun{2, 2 * kOne, c.range});
        module->gun = gun;
        const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        WorldState world = one_ship();
        world.nextEntityId = 900;
        world.enemies.push_back(make_enemy(900, kBenchKind, units(50, 0), 25 * kOne, 0, SpawnOptions{}));
        world.nextEntityId = 1000;
        Random random(1);
        int64_t hp = 25 * kOne;
        const int64_t never = world.crew[0]->lastFireTick;
        for (int64_t t = 1; t <= 5; ++t) {
            advance(world, *prepared, fire_input(world, t, true), random, nullptr);
            const bool fires = t >= 3;  // held from tick 1, two ticks of charge
            EXPECT_EQ(world.crew[0]->lastFireTick, fires ? t : never) << t;
            for (const BoltRecord& b : world.bolts) EXPECT_NE(b.hullId, "bastion") << t;
            ASSERT_EQ(world.enemies.size(), 1u) << t;
            const int64_t expected = fires && c.reaches ? hp - 2 * kOne : hp;
            EXPECT_EQ(world.enemies[0].hp, expected) << "range " << c.range << " tick " << t;
            hp = world.enemies[0].hp;
        }
        EXPECT_EQ(world.crew[0]->shotsFired, 3);
    }
}

// An override's charged flag speaks for the herald's shots: its bolts are
// charged (piercing, of the charge damage) when the flag says so.
TEST(TickCards, AnOverridesChargedFlagMakesChargedBolts) {
    for (const bool flag : {false, true}) {
        auto module = std::make_shared<ScriptedModule>();
        GunUnits gun = plain_gun();
        gun.CHARGE_DMG = 8 * kOne;
        gun.heraldFlags = {true, flag};
        module->gun = gun;
        const std::unique_ptr<Prepared> prepared = scripted_prepared(module);
        WorldState world = corridor_world(0, scripted_state());
        world.crew.push_back(make_ship(100, 0, 1000, 0, Vec{}, Vec{kOne, 0}, ShipRun(), "herald"));
        world.seats.push_back(100);
        Random random(1);
        advance(world, *prepared, fire_input(world, 1, true), random, nullptr);
        ASSERT_EQ(world.bolts.size(), 1u) << flag;
        EXPECT_EQ(world.crew[0]->k.firedCharged, flag);
        EXPECT_EQ(world.bolts[0].charged.value_or(false), flag);
        EXPECT_EQ(world.bolts[0].dmg, flag ? 8 * kOne : 3 * kOne);
    }
}

} // namespace
} // namespace hv::tick::advance_test
