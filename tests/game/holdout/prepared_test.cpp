#include <gtest/gtest.h>

#include <string>

#include "game/support/holdout_sample.h"
#include "holdout/prepared.h"

namespace hv::holdout {
namespace {

using namespace holdout_sample;

std::string read_error(const NativeValue& root_value) {
    HoldoutPrepared p;
    std::string error;
    EXPECT_FALSE(read_prepared(root_value, p, error));
    return error;
}

TEST(HoldoutPrepared, ReadsTheSample) {
    HoldoutPrepared p;
    std::string error;
    ASSERT_TRUE(read_prepared(root("slagworks"), p, error)) << error;
    EXPECT_EQ(p.id, "slagworks");
    EXPECT_EQ(p.nodes.size(), 2u);
    EXPECT_EQ(p.objective_points.size(), 3u);
    EXPECT_TRUE(p.has_modifier("dead-grid"));
    EXPECT_FALSE(p.has_modifier("last-reserve"));
    EXPECT_FALSE(p.has_core);
    EXPECT_EQ(holdout_hull_hp(p, "bastion"), 900);
    // BOSS_HP_MILLI [0, 1000, 1500]: one seat as given, two and more 1.5 times.
    EXPECT_EQ(p.boss_hp_scaled(300, 0), 300);
    EXPECT_EQ(p.boss_hp_scaled(300, 2), 450);
    EXPECT_EQ(p.boss_hp_scaled(300, 16), 450);
}

// Each case breaks one thing of the sample and names the reader's text.
TEST(HoldoutPrepared, RefusalsNameTheirPart) {
    const std::string kind = enemy_kind_name(tick::advance_test::kBenchKind);
    const struct {
        const char* path;
        NativeValue value;
        std::string error;
    } cases[] = {
        {"module.shared.row.BREAK_TICKS", NativeValue::text("x"), "row"},
        {"module.shared.row.MODIFIERS", sample::parse(R"(["no-such"])"), "row"},
        {"module.shared.yard.OC_KIND", NativeValue::integer(5), "yard"},
        {"module.shared.yard.OC_KIND", NativeValue::integer(-1), "yard"},
        {"module.shared.director", NativeValue::integer(1), "director"},
        {"module.shared.nodes", NativeValue::map(), "nodes"},
        {"module.shared.groups", sample::parse(R"([{"owner": null, "slots": [2]}])"), "holdout spawner groups"},
        {"module.shared.roles", sample::parse(R"({"glint": {"role": "boss", "attackObject": false}})"), "role glint"},
        {"module.shared.roles", sample::parse(R"({"glint": {"role": "chaff"}})"), "attackObject"},
        {"module.shared.radii", sample::parse(R"({"dragon": 1})"), "radius dragon"},
        {"module.shared.hull_hp", sample::parse(R"({"bastion": true})"), "radii/hull_hp"},
        {"module.shared.finale_kind", NativeValue::text("dragon"), "id/finale_kind"},
        {"module.shared.objective_hp", NativeValue::text("x"), "objective_hp"},
        {"module.shared.port_sites", sample::parse(R"([1.5])"), "vectors/ports"},
        {"module.shared.bounds", sample::parse(R"({"kind": "circle"})"), "read_bounds (H1)"},
        // Content the running yard would divide by, index past or find no row for.
        {"module.shared.row.MILESTONE_EVERY", NativeValue::integer(0), "row"},
        {"module.shared.row.SHIELD_REARM_EVERY", NativeValue::integer(-2), "row"},
        {"module.shared.finale_every", NativeValue::integer(0), "finale_every"},
        {"module.shared.director.BOSS_HP_MILLI", sample::parse("[1000]"), "director"},
        {"module.shared.director.STEP", sample::parse(R"({")" + kind + R"(": [5]})"), "node rows for " + kind},
        {"module.shared.director.STEP", sample::parse(R"({")" + kind + R"(": [0, 1, 65]})"), "node rows for " + kind},
        {"module.shared.roles", sample::parse(R"({"bellows": {"role": "siege-elite", "attackObject": true}})"),
         "node rows for " + kind},
        {"module.shared.finale_kind", NativeValue::text(kind), "id/finale_kind"},  // takes no siege ticket
    };
    for (const auto& c : cases) {
        NativeValue r = root("slagworks");
        sample::at(r, c.path) = c.value;
        EXPECT_EQ(read_error(r), c.error) << c.path;
    }
}

TEST(HoldoutPrepared, SlagworksPreparationIsOptionalButComplete) {
    NativeValue r = root("slagworks");
    sample::at(r, "module").append_field("prepared", sample::parse(R"({"chunks": [], "rings": []})"));
    EXPECT_EQ(read_error(r), "slagworks preparation");
    sample::at(r, "module.prepared").append_field("steps", sample::parse("[1, 2]"));
    HoldoutPrepared p;
    std::string error;
    ASSERT_TRUE(read_prepared(r, p, error)) << error;
    EXPECT_EQ(p.steps, (std::vector<int64_t>{1, 2}));
}

TEST(HoldoutPrepared, RegistryAllowsByContext) {
    EXPECT_TRUE(registry_allows(35, "15", "any"));
    EXPECT_FALSE(registry_allows(35, "16", "any"));
    EXPECT_FALSE(registry_allows(35, "", "any"));
    EXPECT_TRUE(registry_allows(5, "last-reserve", "impound"));
    EXPECT_FALSE(registry_allows(5, "last-reserve", "shear"));
    EXPECT_TRUE(registry_allows(2, "siege-elite", "*"));
}

} // namespace
} // namespace hv::holdout
