#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "geometry/ship_damage.h"
#include "game/support/combat_fixture.h"

namespace hv::combat {
namespace {

ShipRecord ship_with(const char* hull, int64_t hp, int64_t shield = 0) {
    ShipRecord s = testing::ship_of(0, 1, {}, hull);
    s.hp = hp;
    s.shield = shield;
    return s;
}

TEST(ShipDamage, ShieldFirstThenHull) {
    struct DamageCase {
        int64_t shield, hp, amount;
        std::optional<int64_t> inbound;
        int64_t want_shield, want_hp;
        bool want_downed;
    };
    const DamageCase cases[] = {
        {5, 10, 3, std::nullopt, 2, 10, false},
        {5, 10, 20, std::nullopt, 0, 0, true},
        {5, 10, 15, std::nullopt, 0, 0, true},    // exactly shield + hp downs
        {0, 10, 3, 500, 0, 8, false},             // 1.5 rounds up to 2
        {0, 10, -7, std::nullopt, 0, 10, false},  // never heals
        {-4, 10, 3, std::nullopt, -4, 7, false},  // a negative shield absorbs nothing
    };
    for (const char* hull : {"bastion", "herald"}) {
        for (const DamageCase& c : cases) {
            ShipRecord s = ship_with(hull, c.hp, c.shield);
            s.inboundMilli = c.inbound;
            s.respawnIn = 9;
            s.helpedBy = 2;
            const ShipRecord out = ship_take_damage(s, c.amount, 77, "enemy:torch");
            SCOPED_TRACE(std::string(hull) + " " + std::to_string(c.amount));
            EXPECT_EQ(out.shield, c.want_shield);
            EXPECT_EQ(out.hp, c.want_hp);
            EXPECT_EQ(out.downed, c.want_downed);
            EXPECT_EQ(out.lastDamageTick, 77);
            EXPECT_EQ(out.downBy, c.want_downed ? "enemy:torch" : "");
            EXPECT_EQ(out.respawnIn, c.want_downed ? -1 : 9);
            EXPECT_EQ(out.helpedBy, c.want_downed ? -1 : 2);
        }
    }
}

TEST(ShipDamage, DownedShipKeepsFirstCause) {
    ShipRecord s = ship_with("bastion", 4);
    s = ship_take_damage(s, 10, 5, "first");
    s.respawnIn = 30;
    s = ship_take_damage(s, 10, 6, "second");
    EXPECT_EQ(s.downBy, "first");
    EXPECT_EQ(s.lastDamageTick, 6);
    EXPECT_EQ(s.respawnIn, 30);
    EXPECT_EQ(s.hp, 0);
}

TEST(ShipDamage, HugeInboundProductWrapsInsteadOfTrapping) {
    ShipRecord s = ship_with("bastion", 10);
    s.inboundMilli = std::numeric_limits<int64_t>::max();
    const ShipRecord out = ship_take_damage(s, std::numeric_limits<int64_t>::max(), 1, "x");
    // max * max wraps to 1, which rounds to no damage.
    EXPECT_EQ(out.hp, 10);
    EXPECT_FALSE(out.downed);
    EXPECT_EQ(out.lastDamageTick, 1);
}

TEST(ShipDamage, LanceSignatureGuardsOnlyTheGuardedForms) {
    ShipRecord lance = testing::ship_of(0, 1, {}, "lance");
    lance.hp = 10;
    lance.sigFor = 1;
    EXPECT_EQ(ship_take_damage_guarded(lance, 4, 5, "x").hp, 10);
    EXPECT_EQ(hazard_core_damage(lance, 4, 5).hp, 10);
    EXPECT_EQ(ship_take_damage(lance, 4, 5, "x").hp, 6);
}

TEST(ShipDamage, HazardCoreResetsRespawnEvenWhenNotLethal) {
    ShipRecord ship = testing::ship_of(0, 1, {});
    ship.hp = 10;
    ship.respawnIn = 30;
    const ShipRecord out = hazard_core_damage(ship, 4, 5);
    EXPECT_EQ(out.hp, 6);
    EXPECT_EQ(out.respawnIn, -1);
    ShipRecord low = ship;
    low.hp = 2;
    low.helpedBy = 3;
    const ShipRecord downed = hazard_core_damage(low, 4, 5);
    EXPECT_TRUE(downed.downed);
    EXPECT_EQ(downed.downBy, "hazard:core");
    EXPECT_EQ(downed.helpedBy, -1);
    EXPECT_EQ(hazard_core_damage(downed, 4, 6).lastDamageTick, 5);
}

} // namespace
} // namespace hv::combat
