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
    NativeValue& chimera = sample::at(tree, "enemy.context.profiles.chimera");
    sample::at(chimera, "SHARDS") = NativeValue::integer(3);
    sample::at(chimera, "SHARD_HP_MILLI") = NativeValue::integer(450);
    sample::at(chimera, "SHARD_SPREAD") = NativeValue::integer(655360);
    EnemyTuning t;
    std::string label;
    ASSERT_TRUE(enemy::read_enemy(tree, t, label)) << label;
    EXPECT_EQ(t.facet.SHIELD_HP, 51);
    EXPECT_EQ(t.minelayer.RACK_HP, 53);
    EXPECT_EQ(t.fang.PLATE_HP, 56);
    EXPECT_EQ(t.chimera.SHARDS, 3);
    EXPECT_EQ(t.chimera.SHARD_HP_MILLI, 450);
    EXPECT_EQ(t.chimera.SHARD_SPREAD, 655360);

    // Every profile is required: one left out refuses the read.
    sample::erase(tree, "enemy.context.profiles.facet");
    const EnemyTuning before = t;
    EXPECT_FALSE(enemy::read_enemy(tree, t, label));
    EXPECT_EQ(label, "enemy tuning context.profiles.facet: missing");
    EXPECT_EQ(t.chimera.SHARDS, before.chimera.SHARDS);
}

TEST(ReadEnemyProfiles, RefusalsNameTheKey) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"enemy.context.profiles.facet", R"({"SHIELD_R": 1})", "enemy tuning context.profiles.facet.BROOD_LEASH: missing"},
        {"enemy.context.profiles.fang.PLATE_HP", "1.5", "enemy tuning context.profiles.fang.PLATE_HP: not INTEGER"},
        {"enemy.context.profiles.minelayer", "[1]", "enemy tuning context.profiles.minelayer: not a MAP"},
        {"enemy.context.profiles.chimera.SHARD_SPREAD", "null",
         "enemy tuning context.profiles.chimera.SHARD_SPREAD: not INTEGER"},
    };
    const EnemyTuning before = [] {
        EnemyTuning t;
        std::string label;
        EXPECT_TRUE(enemy::read_enemy(sample::tree(), t, label));
        return t;
    }();
    for (const auto& [path, json, expected] : cases) {
        const NativeValue tree = sample::tree_with(path, sample::parse(json));
        EnemyTuning t = before;
        std::string label;
        EXPECT_FALSE(enemy::read_enemy(tree, t, label)) << json;
        EXPECT_EQ(label, expected);
        EXPECT_EQ(t.facet.SHIELD_HP, before.facet.SHIELD_HP);
    }
}

} // namespace
} // namespace hv
