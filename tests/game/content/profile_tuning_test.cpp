#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

using enemy::EnemyTuning;

TEST(ReadEnemyProfiles, PoolAndShardValues) {
    NativeValue tree = sample::tree();
    sample::at(tree, "enemy.context.profiles")
        .append_field("chimera", sample::parse(R"({"SHARDS": 3, "SHARD_HP_MILLI": 450, "SHARD_SPREAD": 655360, "SPEED": 1})"));
    EnemyTuning t;
    std::string label;
    ASSERT_TRUE(enemy::read_enemy(tree, t, label)) << label;
    EXPECT_EQ(t.facet.SHIELD_HP, 51);
    EXPECT_EQ(t.minelayer.RACK_HP, 53);
    EXPECT_EQ(t.fang.PLATE_HP, 56);
    EXPECT_EQ(t.chimera.SHARDS, 3);
    EXPECT_EQ(t.chimera.SHARD_HP_MILLI, 450);
    EXPECT_EQ(t.chimera.SHARD_SPREAD, 655360);

    sample::erase(tree, "enemy.context.profiles.facet");
    sample::erase(tree, "enemy.context.profiles.chimera");
    ASSERT_TRUE(enemy::read_enemy(tree, t, label)) << label;
    EXPECT_EQ(t.facet.SHIELD_HP, 0);
    EXPECT_EQ(t.chimera.SHARDS, 0);
}

TEST(ReadEnemyProfiles, RefusalsNameTheKey) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"facet": {"SHIELD_R": 1}})", "enemy tuning profiles.facet.SHIELD_HP: missing"},
        {R"({"fang": {"PLATE_HP": 1.5}})", "enemy tuning profiles.fang.PLATE_HP: not INTEGER"},
        {R"({"minelayer": [1]})", "enemy tuning profiles.minelayer: not a MAP"},
        {R"({"chimera": {"SHARDS": 1, "SHARD_HP_MILLI": 2}})", "enemy tuning profiles.chimera.SHARD_SPREAD: missing"},
    };
    const EnemyTuning before = [] {
        EnemyTuning t;
        std::string label;
        EXPECT_TRUE(enemy::read_enemy(sample::tree(), t, label));
        return t;
    }();
    for (const auto& [json, expected] : cases) {
        NativeValue tree = sample::tree();
        sample::at(tree, "enemy.context.profiles") = sample::parse(json);
        EnemyTuning t = before;
        std::string label;
        EXPECT_FALSE(enemy::read_enemy(tree, t, label)) << json;
        EXPECT_EQ(label, expected);
        EXPECT_EQ(t.facet.SHIELD_HP, before.facet.SHIELD_HP);
    }
}

} // namespace
} // namespace hv
