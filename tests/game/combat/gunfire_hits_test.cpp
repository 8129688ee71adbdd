#include <gtest/gtest.h>

#include "combat/gunfire_hits.h"
#include "combat/upgrade_effects.h"
#include "game/support/combat_fixture.h"
#include "game/support/test_records.h"

namespace hv::combat {
namespace {

using testr::run_of;

using testing::U;

struct GunfireFrame {
    CombatRules rules = testing::small_rules();
    CombatFrame frame;

    explicit GunfireFrame(std::vector<EnemyRecord> enemies, std::size_t seats = 3) {
        frame.rules = &rules;
        frame.upgrades = &rules.upgrades;
        frame.tick = 40;
        frame.enemies = std::move(enemies);
        frame.touched.assign(frame.enemies.size(), 0);
        frame.tallies.assign(seats, SeatTally{});
        frame.seats.assign(seats, std::nullopt);
        for (std::size_t i = 0; i < seats; ++i) {
            frame.seats[i] = testing::ship_of(static_cast<int64_t>(i), 100 + static_cast<int64_t>(i), {});
            frame.seats[i]->run = run_of({});
        }
    }
    void index() {
        frame.hitBodies.clear();
        for (const auto& e : frame.enemies) frame.hitBodies.push_back(hit_body_of(rules, e));
        index_enemies(frame.grid, frame.enemies, enemy_reach(frame.enemies, frame.hitBodies), rules.grid_min_shift);
    }
};

TEST(GunfireHits, InvulnerableTargetOnlyMarksTheHit) {
    GunfireFrame f({testing::enemy_of(EnemyKind::GRIT, 1, {})});
    f.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->invulnerable = true;
    f.frame.enemies[0].pinnedFor = 5;
    EXPECT_FALSE(frame_hit_enemy(f.frame, 0, 4, 1, 0, nullptr));
    EXPECT_EQ(f.frame.enemies[0].hitTick, 40);
    EXPECT_EQ(f.frame.enemies[0].hp, 10);
    EXPECT_FALSE(f.frame.enemies[0].pinnedFor.has_value());
    EXPECT_TRUE(f.frame.tallies[1].engaged);
    EXPECT_EQ(f.frame.tallies[1].damageDealt, 0);
}

TEST(GunfireHits, KillRecordsKillerAndRefundsTheSignatureOnce) {
    GunfireFrame f({testing::enemy_of(EnemyKind::GRIT, 1, {})});
    f.rules.upgrades.SIGNATURE_REFUND_TICKS = 45;
    f.rules.track_contributions = true;
    ShipRecord& ship = *f.frame.seats[2];
    ship.run = run_of({"signature-refund", "signature-refund"});
    ship.sigChargeTicks = {30, 90};
    f.frame.enemies[0].shapes = make_shape_list({testing::square(U)});
    f.frame.enemies[0].r = U;
    EXPECT_TRUE(frame_hit_enemy(f.frame, 0, 25, 2, 0, nullptr));
    const EnemyRecord& e = f.frame.enemies[0];
    EXPECT_EQ(e.hp, 0);
    EXPECT_EQ(e.gone, 40);
    EXPECT_EQ(e.killer, 2);
    EXPECT_EQ(e.despawnCause, ENEMY_DESPAWN_KILLED);
    EXPECT_EQ(e.shapes, nullptr);
    EXPECT_FALSE(e.r.has_value());
    EXPECT_EQ(ship.sigChargeTicks, (std::vector<int64_t>{-15, 90}));
    EXPECT_EQ(f.frame.tallies[2].damageDealt, 25);
    ASSERT_TRUE(e.contributions.has_value());
    EXPECT_EQ(*e.contributions, (std::vector<std::pair<std::string, int64_t>>{{"102", 10}}));
}

TEST(GunfireHits, SegmentPassesScaledDamageToItsLivingParent) {
    GunfireFrame f({testing::enemy_of(EnemyKind::KILNMAW, 7, {}), testing::enemy_of(EnemyKind::KILNMAW_SEGMENT, 8, {})});
    testing::add_circle_kind(f.rules, EnemyKind::KILNMAW, U);
    testing::add_circle_kind(f.rules, EnemyKind::KILNMAW_SEGMENT, U);
    auto& seg_rule = *f.rules.bodies[static_cast<std::size_t>(EnemyKind::KILNMAW_SEGMENT)];
    seg_rule.damage_parent = true;
    seg_rule.damage_parent_multiplier = U / 2;
    f.frame.enemies[0].hp = 100;
    f.frame.enemies[1].parent = 7;
    EXPECT_FALSE(frame_hit_enemy(f.frame, 1, 30, 0, 0, nullptr));
    EXPECT_EQ(f.frame.enemies[0].hp, 85);
    EXPECT_EQ(f.frame.enemies[1].hp, 10);
    EXPECT_EQ(f.frame.enemies[1].hitTick, 40);
    EXPECT_EQ(f.frame.touched, (std::vector<uint8_t>{1, 1}));
    f.frame.enemies[0].gone = 39;
    EXPECT_FALSE(frame_hit_enemy(f.frame, 1, 30, 0, 0, nullptr));
    EXPECT_EQ(f.frame.enemies[0].hp, 85);
}

TEST(GunfireDefences, GuardBreaksAndPassesTheRest) {
    const CombatRules rules = testing::small_rules();
    EnemyRecord e = testing::enemy_of(EnemyKind::GRIT, 1, {});
    e.guard = 5;
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 8, 0, 40, nullptr), 3);
    EXPECT_EQ(e.guard, 0);
    EXPECT_EQ(e.guardBreakTick, 40);
}

TEST(GunfireDefences, FacetShieldTakesColourOrAttunedShare) {
    CombatRules rules = testing::small_rules();
    EnemyRecord e = testing::enemy_of(EnemyKind::FACET, 1, {});
    auto& s = e.state.get_if<FacetState>()[0];
    s.shield = 10;
    s.color = 2;
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 2, 40, nullptr), 0);
    EXPECT_EQ(s.shield, 6);
    s.shield = 10;
    HitContext ctx;
    ctx.hasAttune = true;
    ctx.attuneMilli = 510;
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 1, 41, &ctx), 0);
    EXPECT_EQ(s.shield, 8);
    EXPECT_EQ(s.wrongTick, 41);
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 9, 2, 42, nullptr), 0);
    EXPECT_EQ(s.shield, 0);
    EXPECT_EQ(s.breakTick, 42);
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 9, 2, 43, nullptr), 9);
}

TEST(GunfireDefences, MinelayerRackShieldsTheRearOnly) {
    CombatRules rules = testing::small_rules();
    rules.minelayer_rack_hp = 6;
    rules.minelayer_rack_rear = U;
    rules.minelayer_rack_half_w = U;
    EnemyRecord e = testing::enemy_of(EnemyKind::MINELAYER, 1, {});
    HitContext front;
    front.pos = {2 * U, 0};
    front.vel = {-U, 0};
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 0, 40, &front), 4);
    HitContext rear;
    rear.pos = {-2 * U, U / 2};
    rear.vel = {U, 0};
    auto& s = *e.state.get_if<MinelayerState>();
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 0, 41, &rear), 0);
    EXPECT_EQ(s.rackHp, 2);
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 0, 42, &rear), 0);
    EXPECT_EQ(s.rackHp, 0);
    EXPECT_EQ(s.rackBreakTick, 42);
    EXPECT_EQ(enemy_damage_after_defences(rules, e, 4, 0, 43, &rear), 4);
}

TEST(GunfireHits, AreaStrikesAParentOncePerCall) {
    GunfireFrame f({testing::enemy_of(EnemyKind::KILNMAW, 7, {20 * U, 0}),
                    testing::enemy_of(EnemyKind::KILNMAW_SEGMENT, 8, {U, 0}),
                    testing::enemy_of(EnemyKind::KILNMAW_SEGMENT, 9, {-U, 0}),
                    testing::enemy_of(EnemyKind::GRIT, 10, {0, U})});
    testing::add_circle_kind(f.rules, EnemyKind::KILNMAW, U);
    testing::add_circle_kind(f.rules, EnemyKind::KILNMAW_SEGMENT, U);
    f.rules.alternate_geometry["kilnmaw-segment:kilnmaw-segment-0"] = *f.rules.geometry[static_cast<std::size_t>(EnemyKind::KILNMAW_SEGMENT)];
    auto& seg_rule = *f.rules.bodies[static_cast<std::size_t>(EnemyKind::KILNMAW_SEGMENT)];
    seg_rule.damage_parent = true;
    seg_rule.damage_parent_multiplier = U;
    f.frame.enemies[0].hp = 100;
    f.frame.enemies[1].parent = 7;
    f.frame.enemies[2].parent = 7;
    f.index();
    area_gunfire(f.frame, {0, 0}, 2 * U, 3, *f.frame.seats[0], {U, 0});
    EXPECT_EQ(f.frame.enemies[0].hp, 97);
    EXPECT_EQ(f.frame.enemies[3].hp, 7);
    EXPECT_EQ(f.frame.tallies[0].damageDealt, 6);
}

TEST(GunfireHitsDeath, SeatOutOfRange) {
    GunfireFrame f({testing::enemy_of(EnemyKind::GRIT, 1, {})}, 1);
    EXPECT_DEATH(frame_hit_enemy(f.frame, 0, 4, 1, 0, nullptr), "combat: gunfire seat out of range");
}

TEST(UpgradeEffects, CountingOperations) {
    EXPECT_EQ(diminishing_milli(2, 300), 510);
    EXPECT_EQ(diminishing_milli(0, 300), 0);
    EXPECT_EQ(compound_milli_floor(393216, 850, 1), 334233);
    EXPECT_EQ(compound_milli_floor(393216, 850, 2), 284098);
    EXPECT_EQ(compound_milli_floor(-1, 500, 1), -1);
    EXPECT_EQ(compound_milli_floor(7, 1250, 1), 8);
    EXPECT_EQ(compound_milli_floor(7, 1250, 0), 7);
}

TEST(UpgradeEffects, SignatureCooldownNeverReachesZero) {
    UpgradeUnits u;
    u.SIGNATURE_COOLDOWN_MILLI = 500;
    SigUnits base;
    base.CD_TICKS = 3;
    base.MAX_CHARGES = 3;
    const struct { int stacks; int64_t cd; } cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 1}};
    for (const auto& c : cases) {
        const SigUnits s = sig_from_ids(base, run_of(std::vector<std::string>(c.stacks, "signature-cooldown")), u, "lance");
        EXPECT_EQ(s.CD_TICKS, c.cd) << c.stacks;
        EXPECT_EQ(s.MAX_CHARGES, 1);
    }
    EXPECT_EQ(sig_from_ids(base, run_of({"signature-charge"}), u, "lance").MAX_CHARGES, 2);
}

TEST(UpgradeEffects, HullSignatureUpgradesOnlyOnTheirHull) {
    UpgradeUnits u;
    u.LANCE_ARRIVAL_RADIUS = 9 * U;
    u.LANCE_ARRIVAL_DAMAGE = 77;
    u.SIGNATURE_REACH_MILLI = 1500;
    u.SIGNATURE_PERSISTENCE_MILLI = 1000;
    SigUnits base;
    base.AEGIS_RADIUS = 10;
    base.ARRIVAL_RADIUS = U;
    base.ARRIVAL_DAMAGE = 5;
    const SigUnits lance_with_bastion = sig_from_ids(base, run_of({"signature-bastion"}), u, "lance");
    EXPECT_EQ(lance_with_bastion.AEGIS_RADIUS, 10);
    const SigUnits lance = sig_from_ids(base, run_of({"signature-lance", "signature-lance"}), u, "lance");
    EXPECT_EQ(lance.ARRIVAL_RADIUS, 9 * U);
    EXPECT_EQ(lance.ARRIVAL_DAMAGE, 77);
    const SigUnits bastion = sig_from_ids(base, run_of({"signature-bastion", "signature-bastion"}), u, "bastion");
    EXPECT_EQ(bastion.AEGIS_RADIUS, 15);
}

TEST(UpgradeEffects, GunUpgrades) {
    UpgradeUnits u;
    u.GUN_SPEED_PER_TICK = 100;
    u.GUN_RATE_MILLI = 850;
    u.GUN_DAMAGE_MILLI = 1250;
    u.BASTION_SPREAD_MULT = 49152;
    u.LANCE_RAMP_MILLI = 500;
    GunUnits base;
    base.DMG = 7;
    base.SPEED = 1000;
    base.SPREAD = 1000;
    base.PELLET_BASE = {-1000, 0, 1000};
    base.FIRE_INTERVAL_TICKS = 393216;
    base.RAMP_TICKS = 9;
    EXPECT_EQ(gun_from_ids(base, run_of({}), u, "bastion"), base);
    EXPECT_EQ(gun_from_ids(base, run_of({"gun-bastion-choke"}), u, "lance"), base);
    const GunUnits choke = gun_from_ids(base, run_of({"gun-bastion-choke", "gun-bastion-choke"}), u, "bastion");
    EXPECT_EQ(choke.SPREAD, 750);
    EXPECT_EQ(choke.PELLET_BASE, (std::vector<int64_t>{-750, 0, 750}));
    const GunUnits many = gun_from_ids(
        base, run_of({"gun-muzzle-velocity", "gun-muzzle-velocity", "gun-muzzle-velocity", "gun-rate", "gun-overbore"}),
        u, "lance");
    EXPECT_EQ(many.SPEED, 1300);
    EXPECT_EQ(many.FIRE_INTERVAL_TICKS, 334233);
    EXPECT_EQ(many.DMG, 8);
    EXPECT_EQ(many.RAMP_TICKS, 9);
    EXPECT_EQ(gun_from_ids(base, run_of({"gun-lance-ramp", "gun-lance-ramp"}), u, "lance").RAMP_TICKS, 5);
    EXPECT_EQ(gun_from_ids(base, run_of({"gun-lance-ramp"}), u, "herald").RAMP_TICKS, 9);
}

} // namespace
} // namespace hv::combat
