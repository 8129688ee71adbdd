#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

using enemy::EnemyTuning;

EnemyKind kind(const char* name) {
    EnemyKind k = EnemyKind::UNSET;
    EXPECT_TRUE(parse_enemy_kind(name, k)) << name;
    return k;
}

size_t slot(const char* name) { return static_cast<size_t>(kind(name)); }

EnemyTuning read_ok(const NativeValue& tree) {
    EnemyTuning t;
    std::string label;
    EXPECT_TRUE(enemy::read_enemy(tree, t, label)) << label;
    return t;
}

TEST(ReadEnemy, FillsTheDescriptionWithExactValues) {
    const EnemyTuning t = read_ok(sample::tree());
    EXPECT_EQ(t.tow_slack, 44);
    const auto& wasp = *t.queries[slot("ember-wasp")];
    EXPECT_EQ(wasp.radius, 655360);
    EXPECT_TRUE(wasp.ghost);
    EXPECT_TRUE(wasp.falls);
    EXPECT_EQ(wasp.arrival, 30);
    EXPECT_FALSE(t.queries[slot("glint")]->ghost);  // an INTEGER ghost reads as false
    EXPECT_TRUE(t.queries[slot("glint")]->sight);
    EXPECT_EQ(t.damp_per_tick, 71);
    EXPECT_EQ(t.nav_work, 74);
    EXPECT_EQ(t.hulls.size(), 3u);
    EXPECT_EQ(t.hull_units("lance").mass, 4105);
    EXPECT_EQ(t.hull_units("herald").bound_r, 4206);
    EXPECT_EQ(t.hull_units("bastion").shapes.size(), 1u);
    EXPECT_EQ(t.pressure_milli, (std::vector<int64_t>{1000, 1200}));
    EXPECT_TRUE(t.boss_hp_milli.empty());
    EXPECT_EQ(t.step_rows[slot("glint")], (LevelRow{1, 2, 3}));
    EXPECT_EQ(t.step_rows[slot("warden")], (LevelRow{4, 5}));
    EXPECT_EQ(t.mend_profile(kind("glint")).max_hp, 30);
    ASSERT_EQ(t.panels.size(), 2u);
    EXPECT_EQ(t.panels[0].center, (Vec{10, 20}));
    EXPECT_EQ(t.panels[0].radius, 30);
    EXPECT_EQ(t.panels[0].extent, 3);  // |-3| beats |2|; y plays no part
    EXPECT_FALSE(t.panels[1].extent.has_value());
    EXPECT_EQ(t.objective_radius, 81);
    EXPECT_EQ(t.grid_min_shift, 84);
    EXPECT_TRUE(t.geometry[slot("warden")]->shapes_null);
    EXPECT_TRUE(t.geometry[slot("warden")]->shapes.empty());
    EXPECT_EQ(t.geometry[slot("glint")]->bound_r, 90);
    EXPECT_EQ(t.geometry[slot("glint")]->shared_shapes, nullptr);
    EXPECT_EQ(t.alternate_geometry.at("glint:big").bound_r, 92);
    EXPECT_EQ(t.contacts[slot("glint")]->by, "glint");
    EXPECT_TRUE(t.contacts[slot("glint")]->consumes);
    EXPECT_FALSE(t.contacts[slot("warden")].has_value());  // null is skipped
    EXPECT_EQ(t.contacts[slot("burr")]->by, "glint");
    EXPECT_TRUE(t.contacts[slot("burr")]->aegis_intercepts);
    const auto& collider = *t.colliders[slot("warden")];
    ASSERT_NE(collider.shared_shapes, nullptr);
    EXPECT_EQ(*collider.shared_shapes, collider.shapes);
    EXPECT_EQ(t.combat_max_hp[slot("glint")], 100);
    EXPECT_EQ(t.combat_radius[slot("glint")], 6);
    EXPECT_FALSE(t.combat_max_hp[slot("warden")].has_value());
    EXPECT_EQ(t.points[slot("glint")], 15);
    EXPECT_TRUE(t.elite[slot("warden")]);
    EXPECT_FALSE(t.elite[slot("glint")]);
    EXPECT_EQ(t.contact_rebill, 45);
}

TEST(ReadEnemy, LenientViewsAndOptionalParts) {
    NativeValue t = sample::tree();
    sample::erase(t, "enemy.context.profiles.towSlack");
    sample::erase(t, "enemy.context.panels");
    sample::erase(t, "enemy.points");
    NativeValue& shapes = sample::at(t, "enemy.context.hulls.herald.SHAPES");
    shapes = sample::parse("[" + sample::shape_json(1) + R"(, {"boundR": "x"}, )" + sample::shape_json(2) + "]");
    const EnemyTuning e = read_ok(t);
    EXPECT_EQ(e.tow_slack, 0);
    EXPECT_TRUE(e.panels.empty());
    EXPECT_EQ(e.points[slot("glint")], 0);
    ASSERT_EQ(e.hull_units("herald").shapes.size(), 2u);  // the malformed one is dropped
    EXPECT_EQ(e.hull_units("herald").shapes[1].boundR, 4);
}

TEST(ReadEnemy, RefusalsKeepTheTargetAndNameTheFailure) {
    const auto with = [](const char* path, const std::string& json) {
        return sample::tree_with(path, sample::parse(json));
    };
    const auto without = sample::tree_without;
    const std::string plain = "enemy::read_enemy";
    const std::string panel = "enemy::read_enemy: malformed lighthouse panel";
    const std::vector<std::tuple<std::string, NativeValue, std::string>> cases = {
        {"no enemy", without("enemy"), plain},
        {"no context", without("enemy.context"), plain},
        {"tow slack decimal", with("enemy.context.profiles.towSlack", "1.5"), plain},
        {"query without arrival", without("enemy.context.queries.kinds.glint.arrival"), plain},
        {"query unknown kind", with("enemy.context.queries.kinds", R"({"gnat": {"radius": 1, "ghost": true,
            "sight": true, "falls": true, "shoveable": true, "arrival": 1}})"), plain},
        {"no ember-wasp", without("enemy.context.queries.kinds.ember-wasp"), plain},
        {"body decimal", with("enemy.context.body.ENEMY_NAV_WORK", "2.5"), plain},
        {"no herald", without("enemy.context.hulls.herald"), plain},
        {"hull without mass", without("enemy.context.hulls.lance.MASS"), plain},
        {"step as number", with("enemy.context.director.STEP", R"({"glint": 3})"), plain},
        {"step unknown kind", with("enemy.context.director.STEP", R"({"gnat": [1]})"), plain},
        {"no hp milli", without("enemy.context.director.HP_MILLI"), plain},
        {"mend without radius", without("enemy.context.mend.kinds.glint.radius"), plain},
        {"second panel without radius",
         with("enemy.context.panels", R"([{"center": {"$v": [1, 2]}, "radius": 3}, {"center": {"$v": [1, 2]}}])"),
         panel},
        {"panel center integer", with("enemy.context.panels", R"([{"center": 1, "radius": 2}])"), panel},
        {"no grid shift", without("enemy.context.gridMinShift"), plain},
        {"geometry shapes number", with("enemy.geometry.ordinary.glint.shapes", "5"), plain},
        {"geometry without shapes", without("enemy.geometry.ordinary.glint.shapes"), plain},
        {"alternate not map", with("enemy.geometry.alternate", "[]"), plain},
        {"contact by unknown", with("enemy.contacts.burr.by", R"("gnat")"), plain},
        {"contact without damage", without("enemy.contacts.glint.damage"), plain},
        {"collider unknown kind", with("enemy.colliders", R"({"gnat": {"boundR": 1, "shapes": null}})"), plain},
        {"combat size text", with("enemy.combat.kinds.glint.radius", R"("6")"), plain},
        {"points unknown kind", with("enemy.points", R"({"gnat": 1})"), plain},
        {"no contact rebill", without("enemy.contactRebill"), plain},
    };
    const EnemyTuning before = read_ok(sample::tree());
    for (const auto& [name, tree, expected] : cases) {
        EnemyTuning t = read_ok(sample::tree());
        std::string label = "untouched";
        EXPECT_FALSE(enemy::read_enemy(tree, t, label)) << name;
        EXPECT_EQ(label, expected) << name;
        EXPECT_EQ(t.contact_rebill, before.contact_rebill) << name;
        EXPECT_EQ(t.panels.size(), before.panels.size()) << name;
        EXPECT_EQ(t.queries[slot("glint")].has_value(), true) << name;
    }
}

TEST(EnemyLookups, AnswerFromTheTables) {
    const EnemyTuning t = read_ok(sample::tree());
    EXPECT_EQ(t.registry_radius(kind("ember-wasp")), 655360);
    EXPECT_EQ(t.arrival_ticks(kind("ember-wasp")), 30);
    EXPECT_EQ(t.arrival_ticks(kind("warden")), 0);
    EXPECT_EQ(t.arrival_ticks(EnemyKind::UNSET), 0);
    EXPECT_EQ(&t.hit_geometry(kind("glint"), "glint"), &*t.geometry[slot("glint")]);
    EXPECT_EQ(&t.hit_geometry(kind("glint"), "big"), &t.alternate_geometry.at("glint:big"));
}

TEST(EnemyLookupsDeathTest, MissesAreFatal) {
    const EnemyTuning t = read_ok(sample::tree());
    EXPECT_DEATH(t.hull_units("skiff"), "enemy prepared: no hull units for skiff");
    EXPECT_DEATH(t.registry_radius(kind("warden")), "enemy prepared: no registry radius for kind warden");
    EXPECT_DEATH(t.mend_profile(kind("warden")), "enemy prepared: no mend profile for kind warden");
    EXPECT_DEATH(t.hit_geometry(kind("burr"), "burr"), "enemy hit geometry: no shape for kind burr");
    EXPECT_DEATH(t.hit_geometry(kind("glint"), "small"), "enemy hit geometry: no shape for kind glint art small");
    EXPECT_DEATH(t.registry_radius(EnemyKind::UNSET), "enemy prepared: no registry radius for kind ");
}

} // namespace
} // namespace hv
