#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/spawner_layout.h"
#include "game/support/collimator_fixture.h"

namespace hv {
namespace {

namespace fx = collimator_fixture;

NativeValue director_value() {
    return fx::field_map({{"PRESSURE_MILLI", fx::int_array({0, 1000})},
                          {"HOLD_MILLI", fx::int_array({0, 900})},
                          {"BOSS_HP_MILLI", fx::int_array({0, 800, 1600})},
                          {"BASE_MILLI", fx::integer(1000)},
                          {"STEP", fx::field_map({{"glint", fx::int_array({0, 10, 20, 30})},
                                                  {"warden", fx::int_array({5})}})},
                          {"HP_MILLI", fx::field_map({{"glint", fx::int_array({0, 1000, 1500})}})},
                          {"OTHER", NativeValue::text("ignored")}});
}

TEST(Director, SeatIndexReadsEntryOneForNoSeatAndTheLastForMany) {
    DirectorTable d;
    ASSERT_TRUE(read_director(director_value(), d));
    EXPECT_EQ(d.boss_hp_milli, (std::vector<int64_t>{0, 800, 1600}));
    EXPECT_EQ(d.base_milli, 1000);
    const int64_t expected[][2] = {{0, 10}, {1, 10}, {2, 20}, {3, 30}, {16, 30}, {-4, 10}};
    for (const auto& e : expected) EXPECT_EQ(director_step(d, EnemyKind::GLINT, e[0]), e[1]) << e[0];
    EXPECT_EQ(director_hp_milli(d, EnemyKind::GLINT, 5), 1500);
}

TEST(DirectorDeathTest, MissingOrShortRowsAreFatal) {
    DirectorTable d;
    ASSERT_TRUE(read_director(director_value(), d));
    EXPECT_DEATH(director_step(d, EnemyKind::WARDEN, 2), "HV FATAL holdout seat table shorter than 2");
    EXPECT_DEATH(director_hp_milli(d, EnemyKind::WARDEN, 2), "HV FATAL director HP_MILLI has no row for kind warden");
}

TEST(Director, Refusals) {
    DirectorTable d;
    NativeValue dragon = director_value();
    dragon.find("STEP")->append_field("dragon", fx::int_array({0, 1}));
    EXPECT_FALSE(read_director(dragon, d));
    NativeValue text_item = director_value();
    text_item.find("HP_MILLI")->find("glint")->items[0] = NativeValue::text("1");
    EXPECT_FALSE(read_director(text_item, d));
    NativeValue no_base = director_value();
    std::erase_if(no_base.fields, [](const NativeField& f) { return f.first == "BASE_MILLI"; });
    EXPECT_FALSE(read_director(no_base, d));
    NativeValue step_list = director_value();
    *step_list.find("STEP") = NativeValue::array();
    EXPECT_FALSE(read_director(step_list, d));
}

NativeValue wave_vars() {
    NativeValue v = NativeValue::map();
    for (const char* key : {"FIRST", "EMERGE", "WP", "EVERY", "FROM", "WEIGHT", "COST", "DRAFT", "PAIR", "SUPPORT",
                            "TAIL", "BURST", "SURGE", "FAMILY"})
        v.append_field(key, fx::integer(1));
    return v;
}

NativeValue wave_node() {
    NativeValue n = fx::emplacement_node(10, 0);
    n.set("type", NativeValue::text("wave"));
    n.set("v", wave_vars());
    n.set("ports", fx::array_of({fx::vec(1, 0), fx::vec(2, 0)}));
    return n;
}

TEST(SpawnerNode, ReadsEveryField) {
    SpawnerNode node;
    NativeValue value = wave_node();
    value.append_field("facing", fx::vec(0, 1));
    value.append_field("portFacings", fx::array_of({fx::vec(1, 0), fx::vec(0, 1)}));
    ASSERT_TRUE(read_spawner_node(value, node));
    EXPECT_EQ(node.family, SpawnerFamily::wave);
    EXPECT_EQ(node.kind, EnemyKind::GLINT);
    EXPECT_EQ(node.pos, (Vec{10 * fx::kOne, 50 * fx::kOne}));
    EXPECT_EQ(node.facing, (Vec{0, fx::kOne}));
    EXPECT_EQ(node.ports.size(), 2u);
    EXPECT_EQ(node.port_facings.size(), 2u);
    ASSERT_TRUE(node.owner);
    EXPECT_EQ(*node.owner, (holdout::SpawnOwner{"pockets", 0}));
    EXPECT_EQ(node.vars[SURGE], 1);
    EXPECT_EQ(node.vars[RESPAWN], 0);
}

TEST(SpawnerNode, Refusals) {
    SpawnerNode node;
    auto refused = [&](NativeValue value) { return !read_spawner_node(value, node); };
    NativeValue no_surge = wave_node();
    std::erase_if(no_surge.find("v")->fields, [](const NativeField& f) { return f.first == "SURGE"; });
    EXPECT_TRUE(refused(no_surge));
    NativeValue with_r = wave_node();
    with_r.find("v")->append_field("R", fx::integer(1));
    EXPECT_TRUE(refused(with_r));
    NativeValue twice = wave_node();
    twice.find("v")->append_field("SURGE", fx::integer(1));
    EXPECT_TRUE(refused(twice));
    NativeValue facings = wave_node();
    facings.append_field("portFacings", fx::array_of({fx::vec(1, 0)}));
    EXPECT_TRUE(refused(facings));
    NativeValue no_owner = wave_node();
    std::erase_if(no_owner.fields, [](const NativeField& f) { return f.first == "owner"; });
    EXPECT_TRUE(refused(no_owner));
    NativeValue extra = wave_node();
    extra.append_field("label", NativeValue::text("x"));
    EXPECT_TRUE(refused(extra));
    NativeValue family = wave_node();
    family.set("type", NativeValue::text("Wave"));
    EXPECT_TRUE(refused(family));
    NativeValue owner_extra = wave_node();
    owner_extra.find("owner")->append_field("more", fx::integer(1));
    EXPECT_TRUE(refused(owner_extra));

    NativeValue null_owner = wave_node();
    null_owner.set("owner", NativeValue());
    ASSERT_TRUE(read_spawner_node(null_owner, node));
    EXPECT_FALSE(node.owner);
    EXPECT_TRUE(node.port_facings.empty());
}

TEST(SpawnGroups, SlotsMustNameReadNodes) {
    std::vector<SpawnGroup> groups;
    auto list = [](int64_t slot) {
        return fx::array_of({fx::field_map({{"owner", NativeValue()}, {"slots", fx::int_array({0, slot})}})});
    };
    ASSERT_TRUE(read_spawn_groups(list(2), 3, groups));
    EXPECT_EQ(groups[0].slots, (std::vector<int64_t>{0, 2}));
    EXPECT_FALSE(read_spawn_groups(list(3), 3, groups));
    EXPECT_TRUE(groups.empty());
    EXPECT_FALSE(read_spawn_groups(list(-1), 3, groups));
    EXPECT_FALSE(read_spawn_groups(fx::array_of({fx::field_map({{"slots", fx::int_array({0})}})}), 3, groups));
    EXPECT_FALSE(read_spawn_groups(NativeValue::map(), 3, groups));
}

} // namespace
} // namespace hv
