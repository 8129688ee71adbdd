#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "combat/kind_rules.h"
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
    EXPECT_DEATH((void)siege_exposed(grit), "enemy state: grit is not a siege elite");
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

} // namespace
} // namespace hv::combat
