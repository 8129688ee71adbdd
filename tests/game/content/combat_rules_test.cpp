#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/combat_rules.h"
#include "game/support/prepared_tree_sample.h"
#include "records/enemy_kinds.h"

namespace hv {
namespace {

size_t slot(const char* name) {
    EnemyKind kind;
    EXPECT_TRUE(parse_enemy_kind(name, kind)) << name;
    return static_cast<size_t>(kind);
}

combat::CombatRules read_ok(const NativeValue& tree) {
    combat::CombatRules r;
    EXPECT_TRUE(combat::read_combat(tree, r));
    return r;
}

TEST(ReadCombat, FillsTheRecordWithExactValues) {
    const combat::CombatRules r = read_ok(sample::tree());
    EXPECT_EQ(r.projectile_r, 11);
    EXPECT_EQ(r.splash_life_ticks, 18);
    EXPECT_TRUE(r.friendly_fire);
    EXPECT_FALSE(r.track_contributions);
    EXPECT_FALSE(r.hostile_damping.has_value());
    EXPECT_EQ(r.upgrades.BALLAST_CATCH_R, 756);
    EXPECT_EQ(r.signatures[1].CD_TICKS, 3100);
    EXPECT_EQ(r.guns[2].MUZZLE, (Vec{1200 * 65536, 0}));
    EXPECT_EQ(r.hulls[0].MASS, 2005);
    ASSERT_TRUE(r.bodies[slot("glint")].has_value());
    EXPECT_EQ(*r.bodies[slot("glint")],
              (combat::EnemyBody{6, 100, 1, 0, false, true, false, true, false, true, false}));
    EXPECT_FALSE(r.bodies[slot("warden")].has_value());
    EXPECT_EQ(r.enemy_hulls[0].MASS, 4005);
    EXPECT_EQ(r.enemy_hulls[2].TURN_STEP, 4202);
    ASSERT_TRUE(r.geometry[slot("warden")].has_value());
    EXPECT_TRUE(r.geometry[slot("warden")]->shapes_null);
    EXPECT_EQ(r.geometry[slot("glint")]->shapes.size(), 1u);
    EXPECT_EQ(r.geometry[slot("glint")]->bound_r, 90);
    EXPECT_EQ(r.alternate_geometry.at("glint:big").bound_r, 92);
    EXPECT_EQ(r.facet_shield_hp, 51);
    EXPECT_EQ(r.minelayer_rack_half_w, 55);
    EXPECT_EQ(r.fang_plate_cos, 57);
    EXPECT_EQ(r.sentry_armour_mult, 58);
    EXPECT_EQ(r.kilnborn_exposed_mult, 61);
    EXPECT_EQ(r.suture_exposed_mult, 62);
    EXPECT_EQ(r.bellows_shape_sides, (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(r.kilnmaw_lunge_ticks, 67);
    EXPECT_EQ(r.kilnmaw_jaw_pivots, sample::tuning_blocks().kilnmaw.JAW_PIVOTS);
    EXPECT_FALSE(r.lien.has_value());
    ASSERT_TRUE(r.regent.has_value());
    EXPECT_EQ(r.regent->exposed_mult, 69);
    EXPECT_TRUE(r.catalog.enabled);
    EXPECT_EQ(r.beam_charge_ticks, 40);
}

NativeValue full_tree() { return sample::tree(); }

NativeValue short_enemy_hulls() {
    // The enemy description needs only MASS, BOUND_R and SHAPES; the combat
    // rules read the tuning hulls like the flight hull table.
    return sample::tree_without("enemy.context.hulls.lance.TURN_STEP");
}

TEST(ReadCombat, DampingTuningAndCatalog) {
    NativeValue t = full_tree();
    sample::at(t, "operations.hostile_damping") = sample::parse(R"({"style": "drag", "factor": 3})");
    // A tuning node takes over from the context for hulls, profiles and siege.
    NativeValue tuning = sample::at(t, "enemy.context");
    sample::at(tuning, "profiles.facet.SHIELD_HP") = NativeValue::integer(999);
    sample::at(tuning, "siege.lien") =
        sample::parse(R"({"THROAT_FORWARD": 1, "EXPOSED_MULT": 2, "ARM_PIVOTS": [{"$v": [3, 4]}], "SHAPES": []})");
    sample::at(t, "enemy.combat").append_field("tuning", std::move(tuning));
    sample::at(t, "catalog") = sample::parse(R"({"ids": ["u1"], "lanes": ["gun"], "provides": [], "enabled": false,
        "defs": {"u1": {"id": "u1", "lane": "gun", "stackable": true, "has_hullId": true, "hullId": "lance",
                        "has_needs": false, "has_requires": false, "has_maxStacks": true, "maxStacks": 3},
                 "u2": {"id": "u2", "lane": "gun", "stackable": false, "has_hullId": false,
                        "has_needs": true, "needs": "u1", "has_requires": true, "requires": "u1",
                        "has_maxStacks": false}}})");
    const combat::CombatRules r = read_ok(t);
    ASSERT_TRUE(r.hostile_damping.has_value());
    EXPECT_EQ(r.hostile_damping->style, "drag");
    EXPECT_EQ(r.hostile_damping->factor, 3);
    EXPECT_EQ(r.facet_shield_hp, 999);
    ASSERT_TRUE(r.lien.has_value());
    EXPECT_EQ(r.lien->arm_pivots, (std::vector<Vec>{{3, 4}}));
    const combat::UpgradeDef& u1 = r.catalog.defs.at("u1");
    EXPECT_TRUE(u1.stackable);
    EXPECT_EQ(u1.hull_id, "lance");
    EXPECT_FALSE(u1.needs.has_value());
    EXPECT_EQ(u1.max_stacks, 3);
    const combat::UpgradeDef& u2 = r.catalog.defs.at("u2");
    EXPECT_EQ(u2.needs, "u1");
    EXPECT_EQ(u2.requires_, "u1");
    EXPECT_FALSE(u2.max_stacks.has_value());
}

TEST(ReadCombat, RefusalsLeaveTheRecordAsItWas) {
    const auto with = [](const char* path, const char* json) {
        NativeValue t = full_tree();
        sample::at(t, path) = sample::parse(json);
        return t;
    };
    const auto without = [](const char* path) {
        NativeValue t = full_tree();
        sample::erase(t, path);
        return t;
    };
    const char* def = R"({"ids": [], "lanes": [], "provides": [], "enabled": true, "defs": {"u1": %s}})";
    const auto catalog = [&](const std::string& d) {
        std::string json(def);
        json.replace(json.find("%s"), 2, d);
        NativeValue t = full_tree();
        sample::at(t, "catalog") = sample::parse(json);
        return t;
    };
    const std::string good_def =
        R"({"id": "u1", "lane": "l", "stackable": false, "has_hullId": false, "has_needs": false,
            "has_requires": false, "has_maxStacks": false})";
    std::string wrong_id = good_def;
    wrong_id.replace(wrong_id.find("\"u1\""), 4, "\"u9\"");
    std::string needs_missing = good_def;
    needs_missing.replace(needs_missing.find("\"has_needs\": false"), 18, "\"has_needs\": true");
    const std::vector<std::pair<std::string, NativeValue>> cases = {
        {"no damping", without("operations.hostile_damping")},
        {"damping without factor", with("operations.hostile_damping", R"({"style": "drag"})")},
        {"no lien", without("enemy.context.siege.lien")},
        {"no regent", without("enemy.context.siege.regent")},
        {"sides decimal", with("enemy.context.siege.bellows.SHAPE_SIDES", "[3, 4.5]")},
        {"pivot integer", with("enemy.context.siege.kilnmaw.JAW_PIVOTS", "[1]")},
        {"no overcharge", without("overcharge")},
        {"beam ticks text", with("beam_charge_ticks", R"("40")")},
        {"combat key decimal", with("operations.combat.SPLASH_COUNT", "1.5")},
        {"friendly fire integer", with("operations.friendly_fire", "1")},
        {"body missing flag", with("enemy.combat.kinds", R"({"glint": {"maxHp": 1, "radius": 1, "mass": 1,
            "damageParentMultiplier": 1}})")},
        {"body unknown kind", with("enemy.combat.kinds", R"({"gnat": {}})")},
        {"geometry unknown kind", with("enemy.geometry.ordinary", R"({"gnat": {"boundR": 1, "shapes": null}})")},
        {"geometry shapes number", with("enemy.geometry.ordinary", R"({"glint": {"boundR": 1, "shapes": 5}})")},
        {"no upgrade key", without("flight.upgrades.FRAG_R")},
        {"no sig map", without("flight.sig.herald")},
        {"def id differs", catalog(wrong_id)},
        {"needs flagged but missing", catalog(needs_missing)},
        {"id without def", with("catalog", R"({"ids": ["x"], "lanes": [], "provides": [], "enabled": true, "defs": {}})")},
        {"short enemy hulls", short_enemy_hulls()},
    };
    const combat::CombatRules before = read_ok(full_tree());
    for (const auto& [name, tree] : cases) {
        combat::CombatRules r = before;
        EXPECT_FALSE(combat::read_combat(tree, r)) << name;
        EXPECT_EQ(r.projectile_r, 11) << name;
        EXPECT_EQ(r.catalog.defs.size(), 0u) << name;
    }
    combat::CombatRules r;
    EXPECT_FALSE(combat::read_combat(NativeValue(), r));
}

} // namespace
} // namespace hv
