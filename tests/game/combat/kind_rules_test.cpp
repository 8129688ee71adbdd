#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "combat/kind_rules.h"
#include "combat/ship_damage.h"
#include "game/support/combat_fixture.h"

namespace hv::combat {
namespace {

using testing::U;

TEST(CombatKindRules, MaxHpScalesPerMilleHalvesUp) {
    CombatRules rules = testing::small_rules();
    testing::add_circle_kind(rules, EnemyKind::GRIT, U, 7);
    EnemyRecord e = testing::enemy_of(EnemyKind::GRIT, 1, {});
    EXPECT_EQ(max_hp_of(rules, e), 7);
    const struct { int64_t scale, want; } cases[] = {{1500, 11}, {1499, 10}, {1000, 7}};
    for (const auto& c : cases) {
        e.hpScale = c.scale;
        EXPECT_EQ(max_hp_of(rules, e), c.want) << c.scale;
    }
}

TEST(CombatKindRules, CreditGoesToParentOnlyWhenRuleSaysSo) {
    CombatRules rules = testing::small_rules();
    EnemyRecord e = testing::enemy_of(EnemyKind::GRIT, 5, {});
    e.parent = 9;
    EXPECT_EQ(credit_id_of(rules, e), 5);
    rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->damage_parent = true;
    EXPECT_EQ(credit_id_of(rules, e), 9);
    e.parent.reset();
    EXPECT_EQ(credit_id_of(rules, e), 5);
}

TEST(CombatKindRules, FrailBeatsInvulnerableButNotTheRegentWindow) {
    CombatRules rules = testing::small_rules();
    rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->invulnerable = true;
    testing::add_circle_kind(rules, EnemyKind::UMBRA_REGENT, U);
    EnemyRecord grit = testing::enemy_of(EnemyKind::GRIT, 1, {});
    EXPECT_TRUE(gunfire_immune(rules, grit));
    grit.frail = true;
    EXPECT_FALSE(gunfire_immune(rules, grit));

    EnemyRecord regent = testing::enemy_of(EnemyKind::UMBRA_REGENT, 2, {});
    regent.frail = true;
    regent.phase = 0;
    EXPECT_TRUE(gunfire_immune(rules, regent));
    regent.phase = 83;
    regent.state.get_if<UmbraRegentState>()->window = true;
    EXPECT_FALSE(gunfire_immune(rules, regent));
    regent.emergeFor = 3;
    EXPECT_TRUE(gunfire_immune(rules, regent));
}

TEST(CombatKindRules, SentryBlocksUntilPhase89) {
    EnemyBody rule;
    EnemyRecord sentry = testing::enemy_of(EnemyKind::SENTRY, 1, {});
    sentry.phase = 0;
    EXPECT_TRUE(blocks_projectiles(rule, sentry));
    sentry.phase = 89;
    EXPECT_FALSE(blocks_projectiles(rule, sentry));
    rule.blocks_projectiles = true;
    EXPECT_TRUE(blocks_projectiles(rule, sentry));
}

TEST(CombatKindRules, SiegeExposedOnlyAsksTheKindInPhase83) {
    EnemyRecord grit = testing::enemy_of(EnemyKind::GRIT, 1, {});
    grit.phase = 82;
    EXPECT_FALSE(siege_exposed(grit));
    EnemyRecord suture = testing::enemy_of(EnemyKind::SUTURE, 2, {});
    suture.phase = 83;
    suture.phaseTick = 40;
    suture.state.get_if<SutureState>()->denialTick = 40;
    EXPECT_TRUE(siege_exposed(suture));
    suture.phaseTick = 41;
    EXPECT_FALSE(siege_exposed(suture));
}

TEST(CombatKindRulesDeath, SiegeExposedRefusesOtherKindsInPhase83) {
    EnemyRecord grit = testing::enemy_of(EnemyKind::GRIT, 1, {});
    grit.phase = 83;
    EXPECT_DEATH(siege_exposed(grit), "enemy state: grit is not a siege elite");
}

TEST(CombatKindRulesDeath, MissingRuleIsACombatFailure) {
    CombatRules rules;
    const EnemyRecord grit = testing::enemy_of(EnemyKind::GRIT, 1, {});
    EXPECT_DEATH(rule_of(rules, grit), "HV FATAL combat: no prepared combat rule for grit");
}

TEST(CombatKindRules, CouplerIsAHomingTargetAtItsDeadlineNotAtExposedUntil) {
    const CombatRules rules = testing::small_rules();
    EnemyRecord coupler = testing::enemy_of(EnemyKind::LIEN_COUPLER, 1, {3 * U, 4 * U});
    auto* state = coupler.state.get_if<LienCouplerState>();
    state->deadline = 50;
    state->exposedUntil = 60;
    EXPECT_EQ(homing_aim_point(rules, coupler, 50), (Vec{3 * U, 4 * U}));
    EXPECT_FALSE(homing_aim_point(rules, coupler, 51).has_value());
    state->deadline = 70;
    EXPECT_FALSE(homing_aim_point(rules, coupler, 60).has_value());
    EXPECT_TRUE(homing_aim_point(rules, coupler, 59).has_value());
}

TEST(CombatKindRules, SideCodeAndHingeWing) {
    const Vec facing{U, 0};
    EXPECT_EQ(side_code({U, U}, facing), 2);    // ahead, left
    EXPECT_EQ(side_code({U, -U}, facing), 0);   // ahead, right
    EXPECT_EQ(side_code({-U, -U}, facing), 1);  // behind, right
    EXPECT_EQ(side_code({-U, 0}, facing), 3);   // behind, on the line
    EnemyRecord hinge = testing::enemy_of(EnemyKind::REGENT_HINGE, 1, {});
    auto* state = hinge.state.get_if<RegentHingeState>();
    state->color = 2;
    state->wing = 2;
    EXPECT_TRUE(hinge_accepts_point(hinge, 2, {U, U}));
    EXPECT_FALSE(hinge_accepts_point(hinge, 2, {U, -U}));
    EXPECT_FALSE(hinge_accepts_point(hinge, 0, {U, U}));
    EXPECT_FALSE(hinge_accepts_point(hinge, 1, {U, U}));
    EXPECT_TRUE(hinge_accepts_point(testing::enemy_of(EnemyKind::GRIT, 2, {}), 0, {}));
}

TEST(CombatFail, KeepsTheMessageAndClears) {
    EXPECT_DEATH(combat_fail("beam polygon without normals"), "HV FATAL combat: beam polygon without normals");
    clear_combat_error();
    EXPECT_TRUE(last_combat_error().empty());
}

struct DamageCase {
    int64_t shield, hp, amount;
    std::optional<int64_t> inbound;
    int64_t want_shield, want_hp;
    bool downed;
};

TEST(ShipDamage, ShieldFirstThenHull) {
    const DamageCase cases[] = {
        {5, 10, 3, std::nullopt, 2, 10, false},
        {5, 10, 20, std::nullopt, 0, 0, true},
        {5, 10, 15, std::nullopt, 0, 0, true},  // exactly shield + hp downs
        {0, 10, 3, 500, 0, 8, false},            // 1.5 rounds up to 2
    };
    for (const auto& c : cases) {
        ShipRecord ship = testing::ship_of(0, 1, {});
        ship.shield = c.shield;
        ship.hp = c.hp;
        ship.inboundMilli = c.inbound;
        const ShipRecord out = ship_take_damage(ship, c.amount, 77, "bolt");
        EXPECT_EQ(out.shield, c.want_shield);
        EXPECT_EQ(out.hp, c.want_hp);
        EXPECT_EQ(out.downed, c.downed);
        EXPECT_EQ(out.lastDamageTick, 77);
        if (c.downed) {
            EXPECT_EQ(out.downBy, "bolt");
            EXPECT_EQ(out.respawnIn, -1);
        }
    }
}

TEST(ShipDamage, SecondLethalHitKeepsTheFirstCause) {
    ShipRecord ship = testing::ship_of(0, 1, {});
    ship.hp = 1;
    ship = ship_take_damage(ship, 5, 10, "first");
    ship = ship_take_damage(ship, 5, 11, "second");
    EXPECT_EQ(ship.downBy, "first");
    EXPECT_EQ(ship.lastDamageTick, 11);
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
