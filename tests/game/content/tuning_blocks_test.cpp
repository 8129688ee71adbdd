#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "content/tuning_blocks.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

using enemy::EnemyTuning;
using enemy::EnemyTuningBlocks;

// The blocks in their content form, for comparing two records field by field.
NativeValue content_of(const EnemyTuningBlocks& b) {
    NativeValue enemy = NativeValue::map();
    sample::add_tuning_blocks(enemy, b);
    return enemy;
}

// The sample's blocks: the realistic values, with the sample's own keys on top.
EnemyTuningBlocks sample_blocks() {
    EnemyTuningBlocks b = sample::tuning_blocks();
    b.facet.SHIELD_HP = 51;
    b.minelayer.RACK_HP = 53;
    b.fang.PLATE_HP = 56;
    b.fang.PLATE_COS = 57;
    b.sentry.ARMOUR_MULT = 58;
    b.kilnmaw.JAW_OPEN = 64;
    b.kilnmaw.JAW_RECOIL = 65;
    b.kilnmaw.JAW_TICKS = 66;
    b.kilnmaw.LUNGE_TICKS = 67;
    b.lien.reset();  // the sample has "lien": null
    return b;
}

bool read(const NativeValue& tree, EnemyTuning& t, std::string& label) { return enemy::read_enemy(tree, t, label); }

TEST(TuningBlocks, EveryFieldIsCopiedExactly) {
    EnemyTuning t;
    std::string label;
    ASSERT_TRUE(read(sample::tree(), t, label)) << label;
    EXPECT_TRUE(content_of(t).equals(content_of(sample_blocks())));
    EXPECT_FALSE(t.lien.has_value());
    ASSERT_TRUE(t.regent && t.coupler && t.hinge);
    EXPECT_EQ(t.coupler_block().HP, 30);
    // The copies that posing and portal wells read follow the blocks.
    EXPECT_EQ(t.regent_arms.pivots, t.regent->PIVOTS);
    EXPECT_EQ(t.regent_arms.shapes, t.regent->SHAPES);
    EXPECT_EQ(t.crystal_radius, t.crystal.RADIUS);
    EXPECT_EQ(t.warp_cooldown_ticks, 90);
    EXPECT_EQ(t.eject_speed_min, 2 * 65536);
    EXPECT_EQ(t.bastion.TAUNT_TICKS, 180);

    // A lien block present is read, and its arms copied.
    NativeValue tree = sample::tree();
    sample::at(tree, "enemy.context.siege.lien") = sample::tuning_block_value(*sample::tuning_blocks().lien);
    ASSERT_TRUE(read(tree, t, label)) << label;
    ASSERT_TRUE(t.lien.has_value());
    EXPECT_EQ(t.lien_arms.pivots, sample::tuning_blocks().lien->ARM_PIVOTS);
    EXPECT_EQ(t.lien_block().HOOK_TIPS, sample::tuning_blocks().lien->HOOK_TIPS);
}

TEST(TuningBlocks, ReadInTableOrderUpToTheFirstFault) {
    // Only warden missing: the 31 kinds before it are read, then the read stops.
    NativeValue tree = sample::tree();
    sample::erase(tree, "enemy.context.profiles.warden");
    enemy::ProfileBlocks profiles;
    std::string error = "untouched";
    EXPECT_FALSE(enemy::read_enemy_profiles(sample::at(tree, "enemy").find("context"), profiles, error));
    EXPECT_EQ(error, "enemy tuning context.profiles.warden: missing");
    EXPECT_EQ(profiles.glint.RADIUS, sample::tuning_blocks().glint.RADIUS);
    EXPECT_EQ(profiles.torch.TURN_ROTOR, sample::tuning_blocks().torch.TURN_ROTOR);

    // Of several faults the first in the order of kinds, then of keys, is named.
    tree = sample::tree();
    sample::erase(tree, "enemy.context.profiles.wasp.TURN_ROTOR");
    sample::erase(tree, "enemy.context.profiles.grit.SWARM_SPEED");
    sample::erase(tree, "enemy.context.profiles.grit.CLOUD_R");
    sample::erase(tree, "enemy.context.siege.kilnmaw.ACCEL");
    sample::erase(tree, "enemy.context.siege.kilnmaw.SUPPORT_GAP");
    EnemyTuning t;
    EXPECT_FALSE(read(tree, t, error));
    EXPECT_EQ(error, "enemy tuning context.profiles.grit.CLOUD_R: missing");
    sample::at(tree, "enemy.context.profiles.grit") = sample::tuning_block_value(enemy::GritTuning{});
    sample::at(tree, "enemy.context.profiles.wasp") = sample::tuning_block_value(enemy::WaspTuning{});
    EXPECT_FALSE(read(tree, t, error));
    EXPECT_EQ(error, "enemy tuning context.siege.kilnmaw.SUPPORT_GAP: missing");
}

TEST(TuningBlocks, EachRefusalNamesItsPath) {
    const auto with = [](const char* path, const std::string& json) {
        return sample::tree_with(path, sample::parse(json));
    };
    const auto without = sample::tree_without;
    // Keys match exactly: a key spelt in another case is another key.
    const auto renamed = [](const char* parent, const char* from, const char* to) {
        NativeValue tree = sample::tree();
        for (NativeField& f : sample::at(tree, parent).fields)
            if (f.first == from) f.first = to;
        return tree;
    };
    const std::vector<std::tuple<std::string, NativeValue, std::string>> cases = {
        {"no context", without("enemy.context"), "enemy::read_enemy"},
        {"context not a map", with("enemy.context", "[]"), "enemy tuning context.profiles.glint: missing"},
        {"profiles not a map", with("enemy.context.profiles", "3"), "enemy tuning context.profiles.glint: missing"},
        {"missing block", without("enemy.context.profiles.mote"), "enemy tuning context.profiles.mote: missing"},
        {"null block", with("enemy.context.profiles.toll", "null"), "enemy tuning context.profiles.toll: missing"},
        {"block as array", with("enemy.context.profiles.hive", "[]"), "enemy tuning context.profiles.hive: not a MAP"},
        {"capital kind key", renamed("enemy.context.profiles", "geodeShard", "GeodeShard"),
         "enemy tuning context.profiles.geodeShard: missing"},
        {"missing field", without("enemy.context.profiles.drone.WP_RADIUS"),
         "enemy tuning context.profiles.drone.WP_RADIUS: missing"},
        {"decimal integer", with("enemy.context.profiles.brute.VOLLEY_COUNT", "2.5"),
         "enemy tuning context.profiles.brute.VOLLEY_COUNT: not INTEGER"},
        {"null field", with("enemy.context.profiles.mortar.TELEGRAPH_R", "null"),
         "enemy tuning context.profiles.mortar.TELEGRAPH_R: not INTEGER"},
        {"rotor as integer", with("enemy.context.profiles.glint.IDLE_TURN_ROTOR", "7"),
         "enemy tuning context.profiles.glint.IDLE_TURN_ROTOR: not FIXED_VECTOR"},
        {"list as integer", with("enemy.context.profiles.fang.PELLET_ROTORS", "7"),
         "enemy tuning context.profiles.fang.PELLET_ROTORS: not ARRAY"},
        {"list item integer", with("enemy.context.profiles.leech.BERTH_DIRS", R"([{"$v": [1, 0]}, {"$v": [0, 1]}, 3])"),
         "enemy tuning context.profiles.leech.BERTH_DIRS: item not FIXED_VECTOR"},
        {"no siege", without("enemy.context.siege"), "enemy tuning context.siege.kilnborn: missing"},
        {"null kilnmaw", with("enemy.context.siege.kilnmaw", "null"), "enemy tuning context.siege.kilnmaw: missing"},
        {"socket without at", with("enemy.context.siege.kilnmaw.CRYSTAL_SOCKETS", R"([{"side": 1, "jaw": 0, "mount": {"$v": [0, 0]}}])"),
         "enemy tuning context.siege.kilnmaw.CRYSTAL_SOCKETS: socket needs INTEGER side, jaw and FIXED_VECTOR mount, at"},
        {"shape not a polygon", with("enemy.context.siege.regent.SHAPES", R"([{"boundR": "x"}])"),
         "enemy tuning context.siege.regent.SHAPES: item not a polygon"},
        {"regent rotor", with("enemy.context.siege.regent.TURN_ROTOR", "[1, 2]"),
         "enemy tuning context.siege.regent.TURN_ROTOR: not FIXED_VECTOR"},
        {"pearl without speed", without("enemy.context.pearl.SPEED"), "enemy tuning context.pearl.SPEED: missing"},
        {"coupler as text", with("enemy.context.coupler", R"("x")"), "enemy tuning context.coupler: not a MAP"},
        {"no gravity", without("enemy.context.body.gravity"), "enemy tuning context.body.gravity: missing"},
        {"no bastion", without("enemy.bastion"), "enemy tuning enemy.bastion: missing"},
        {"upgrades key lower case", renamed("enemy.upgrades", "SIGNATURE_REACH_MILLI", "signature_reach_milli"),
         "enemy tuning enemy.upgrades.SIGNATURE_REACH_MILLI: missing"},
        {"crystal radius decimal", with("enemy.crystal.RADIUS", "1.5"), "enemy tuning enemy.crystal.RADIUS: not INTEGER"},
        {"chrysalis mode 3", with("enemy.context.profiles.chrysalis.MODE", "3"), "chrysalis movement policy"},
        {"chrysalis mode -1", with("enemy.context.profiles.chrysalis.MODE", "-1"), "chrysalis movement policy"},
        {"chrysalis fallback 1", with("enemy.context.profiles.chrysalis.FALLBACK_MODE", "1"),
         "chrysalis movement policy"},
    };
    EnemyTuning before;
    std::string label;
    ASSERT_TRUE(read(sample::tree(), before, label)) << label;
    for (const auto& [name, tree, expected] : cases) {
        EnemyTuning t = before;
        label = "untouched";
        EXPECT_FALSE(read(tree, t, label)) << name;
        EXPECT_EQ(label, expected) << name;
        EXPECT_TRUE(content_of(t).equals(content_of(before))) << name;
    }
}

TEST(TuningBlocks, ExtraKeysAndAcceptedVariantsRead) {
    NativeValue tree = sample::tree();
    sample::at(tree, "enemy.context.profiles").append_field("zzz", NativeValue::integer(1));
    sample::at(tree, "enemy.context.profiles.glint").append_field("radius", NativeValue::text("lower case is another key"));
    sample::at(tree, "enemy.bastion").append_field("EXTRA", NativeValue::array());
    sample::at(tree, "enemy.context.profiles.sapper.BERTH_DIRS") = NativeValue::array();
    sample::at(tree, "enemy.context.profiles.chrysalis.FALLBACK_MODE") = NativeValue::integer(2);
    sample::at(tree, "enemy.context.profiles.chrysalis.ARENA_FALLBACK_MODE") = NativeValue::integer(0);
    sample::at(tree, "enemy.context.siege.regent") = NativeValue();  // null: absent
    sample::at(tree, "enemy.context.siege.suture.DIRS") = NativeValue::array();
    EnemyTuning t;
    std::string label;
    ASSERT_TRUE(read(tree, t, label)) << label;
    EXPECT_TRUE(t.sapper.BERTH_DIRS.empty());
    EXPECT_TRUE(t.suture.DIRS.empty());
    EXPECT_EQ(t.chrysalis.FALLBACK_MODE, 2);
    EXPECT_FALSE(t.regent.has_value());
    EXPECT_TRUE(t.regent_arms.shapes.empty());
    EXPECT_EQ(t.glint.RADIUS, sample::tuning_blocks().glint.RADIUS);
}

TEST(TuningBlocks, ListItemsBeforeABadOneStay) {
    NativeValue tree = sample::tree();
    NativeValue& context = sample::at(tree, "enemy.context");
    sample::at(context, "profiles.leech.BERTH_DIRS") = sample::parse(R"([{"$v": [1, 0]}, {"$v": [0, 1]}, 3])");
    enemy::ProfileBlocks b;
    std::string error;
    EXPECT_FALSE(enemy::read_enemy_profiles(&context, b, error));
    EXPECT_EQ(b.leech.BERTH_DIRS, (std::vector<Vec>{{1, 0}, {0, 1}}));
}

TEST(TuningBlocks, ASecondReadLeavesNoStaleBlocks) {
    NativeValue tree = sample::tree();
    const NativeValue* enemy_node = tree.find("enemy");
    sample::at(tree, "enemy.context.siege.lien") = sample::tuning_block_value(*sample::tuning_blocks().lien);
    enemy::SiegeTuning siege;
    std::string error;
    ASSERT_TRUE(enemy::read_siege_tuning(enemy_node->find("context"), enemy_node, siege, error)) << error;
    ASSERT_TRUE(siege.lien.has_value());
    sample::at(tree, "enemy.context.siege.lien") = NativeValue();
    sample::at(tree, "enemy.context.siege.suture.DIRS") = sample::parse(R"([{"$v": [5, 5]}])");
    ASSERT_TRUE(enemy::read_siege_tuning(enemy_node->find("context"), enemy_node, siege, error)) << error;
    EXPECT_FALSE(siege.lien.has_value());
    EXPECT_EQ(siege.suture.DIRS, (std::vector<Vec>{{5, 5}}));
}

// Values a step divides by or indexes with are refused with the field's path.
TEST(TuningBlocks, ValuesThatWouldBreakAStepAreRefused) {
    const auto with = [](const char* path, const std::string& json) {
        return sample::tree_with(path, sample::parse(json));
    };
    const auto with_lien = [](const char* key, const std::string& json) {
        NativeValue tree = sample::tree();
        sample::at(tree, "enemy.context.siege.lien") = sample::tuning_block_value(*sample::tuning_blocks().lien);
        sample::at(tree, std::string("enemy.context.siege.lien.") + key) = sample::parse(json);
        return tree;
    };
    const std::vector<std::tuple<std::string, NativeValue, std::string>> cases = {
        {"channel ticks 0", with("enemy.context.profiles.archivist.CHANNEL_TICKS", "0"),
         "enemy tuning context.profiles.archivist.CHANNEL_TICKS: below 1"},
        {"mend ticks -1", with("enemy.context.profiles.drone.MEND_TICKS", "-1"),
         "enemy tuning context.profiles.drone.MEND_TICKS: below 1"},
        {"grapnel quarry bias 0", with("enemy.context.profiles.grapnel.QUARRY_BIAS_MILLI", "0"),
         "enemy tuning context.profiles.grapnel.QUARRY_BIAS_MILLI: zero"},
        {"warden carrier bias 0", with("enemy.context.profiles.warden.CARRIER_BIAS_MILLI", "0"),
         "enemy tuning context.profiles.warden.CARRIER_BIAS_MILLI: zero"},
        {"shell open ticks 0", with("enemy.context.siege.bellows.SHELL_OPEN_TICKS", "0"),
         "enemy tuning context.siege.bellows.SHELL_OPEN_TICKS: below 1"},
        {"jaw ticks 0", with("enemy.context.siege.kilnmaw.JAW_TICKS", "0"),
         "enemy tuning context.siege.kilnmaw.JAW_TICKS: below 1"},
        {"socket jaw 2", with("enemy.context.siege.kilnmaw.CRYSTAL_SOCKETS",
                              R"([{"side": 1, "jaw": 2, "mount": {"$v": [0, 0]}, "at": {"$v": [0, 0]}}])"),
         "enemy tuning context.siege.kilnmaw.CRYSTAL_SOCKETS: jaw not in JAW_PIVOTS"},
        {"socket jaw -1", with("enemy.context.siege.kilnmaw.CRYSTAL_SOCKETS",
                               R"([{"side": 1, "jaw": -1, "mount": {"$v": [0, 0]}, "at": {"$v": [0, 0]}}])"),
         "enemy tuning context.siege.kilnmaw.CRYSTAL_SOCKETS: jaw not in JAW_PIVOTS"},
        {"one pivot for two jaws", with("enemy.context.siege.kilnmaw.JAW_PIVOTS", R"([{"$v": [0, 0]}])"),
         "enemy tuning context.siege.kilnmaw.JAW_PIVOTS: fewer than the jaw shapes"},
        {"lien one hook tip", with_lien("HOOK_TIPS", R"([{"$v": [0, 0]}])"),
         "enemy tuning context.siege.lien.HOOK_TIPS: fewer than 2"},
        {"lien no arm pivots", with_lien("ARM_PIVOTS", "[]"), "enemy tuning context.siege.lien.ARM_PIVOTS: fewer than 2"},
        {"regent three pivots", with("enemy.context.siege.regent.PIVOTS", R"([{"$v": [0, 0]}, {"$v": [0, 0]}, {"$v": [0, 0]}])"),
         "enemy tuning context.siege.regent.PIVOTS: fewer than 4"},
        {"regent six arm shapes", with("enemy.context.siege.regent.SHAPES", "[" + [] {
             std::string six;
             for (int i = 0; i < 6; ++i) six += (i ? ", " : "") + sample::shape_json(2);
             return six;
         }() + "]"),
         "enemy tuning context.siege.regent.PIVOTS: fewer than the arm shapes"},
        {"regent warning 0", with("enemy.context.siege.regent.FLING_WARNING", "0"),
         "enemy tuning context.siege.regent.FLING_WARNING: below 1"},
    };
    for (const auto& [name, tree, expected] : cases) {
        EnemyTuning t;
        std::string label;
        EXPECT_FALSE(read(tree, t, label)) << name;
        EXPECT_EQ(label, expected) << name;
    }
    // Without jaw shapes no pivots are needed, and a bound is only checked on a present block.
    NativeValue tree = sample::tree();
    sample::at(tree, "enemy.context.siege.kilnmaw.SHAPES") = sample::parse("[" + sample::shape_json(4) + "]");
    sample::at(tree, "enemy.context.siege.kilnmaw.JAW_PIVOTS") = NativeValue::array();
    sample::at(tree, "enemy.context.siege.kilnmaw.CRYSTAL_SOCKETS") = NativeValue::array();
    EnemyTuning t;
    std::string label;
    EXPECT_TRUE(read(tree, t, label)) << label;
}

TEST(TuningBlocks, PivotShapesReadShapesThenPivots) {
    NativeValue map = sample::parse(R"({"SHAPES": [)" + sample::shape_json(2) + R"(], "PIVOTS": [{"$v": [3, 4]}], "ARM_PIVOTS": 1})");
    enemy::ArmShapes arms;
    std::string error;
    ASSERT_TRUE(enemy::read_pivot_shapes(map, "module.prepared.regent", arms, error)) << error;
    EXPECT_EQ(arms.pivots, (std::vector<Vec>{{3, 4}}));
    EXPECT_EQ(arms.shapes.size(), 1u);
    EXPECT_FALSE(enemy::read_arm_pivot_shapes(map, "module.prepared.lien", arms, error));
    EXPECT_EQ(error, "enemy tuning module.prepared.lien.ARM_PIVOTS: not ARRAY");
    EXPECT_FALSE(enemy::read_pivot_shapes(NativeValue::integer(1), "p", arms, error));
    EXPECT_EQ(error, "enemy tuning p: not a MAP");
}

TEST(TuningBlocksDeathTest, AbsentOptionalBlocksAreFatal) {
    const EnemyTuning t;
    EXPECT_DEATH((void)t.coupler_block(), "enemy tuning: no coupler block");
    EXPECT_DEATH((void)t.lien_block(), "enemy tuning: no lien block");
}

} // namespace
} // namespace hv
