#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "coverage/coverage_registry.h"
#include "coverage/native_coverage.h"
#include "game/support/test_values.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::json;

using C = CoverageCategory;
using Messages = std::vector<std::string>;

const std::string kUnclassifiedTail =
    " (a string, or an integer named like a tag: classify it in a coverage category or name it in "
    "tools/native/coverage_allowlist.json)";
const std::string kMissingTail =
    " is missing from the generated coverage table (run tools/native/vocabulary and rebuild native)";

Messages check(const std::string& text, const CourseCoverage* course = nullptr) {
    return check_native_coverage(json(text), course);
}

TEST(CoverageCategory, NamesByNumber) {
    EXPECT_EQ(coverage_category_name(C::ENEMY_KIND), "enemy_kind");
    EXPECT_EQ(coverage_category_name(C::RESPAWN_MODE), "respawn_mode");
    EXPECT_EQ(coverage_category_name(C::ENCOUNTER), "encounter");
    EXPECT_EQ(coverage_category_name(C::DRYDOCK_SECTION), "drydock_section");
    EXPECT_EQ(coverage_category_name(C::ENEMY_PHASE), "enemy_phase");
    EXPECT_EQ(coverage_category_name(static_cast<C>(38)), "");
    EXPECT_EQ(coverage_category_name(static_cast<C>(-1)), "");
    for (int32_t n = 0; n < kCoverageCategoryCount; ++n) {
        C parsed = C::ENEMY_KIND;
        ASSERT_TRUE(parse_coverage_category(coverage_category_name(static_cast<C>(n)), parsed)) << n;
        EXPECT_EQ(static_cast<int32_t>(parsed), n);
    }
    C untouched = C::HULL;
    EXPECT_FALSE(parse_coverage_category("Hull", untouched));
    EXPECT_EQ(untouched, C::HULL);
}

TEST(NativeCoverage, ModuleIdMissingOrNotText) {
    for (const char* json : {R"({})", R"({"module": {}})", R"({"module": {"id": 7}, "junk": "x"})", R"({"module": "x"})",
                             R"([1])"}) {
        EXPECT_EQ(check(json), (Messages{"module.id"})) << json;
    }
}

TEST(NativeCoverage, CoveredTreeHasNoMessages) {
    const Messages m = check(R"({
        "module": {"id": "drydock"},
        "run_id": "r7",
        "enemy": {"combat": {"kinds": {"glint": {}, "warden": {}}}},
        "nodes": [{"type": "crowd", "kind": "glint"}],
        "pads": [{"mode": "raid", "section": 2, "label": "L"}],
        "state": {"id": "drydock"},
        "run_seed": {"id": "r7"},
        "solid": {"blocks": 15, "contact": 0, "style": "x"},
        "walls": [{"style": "drydock-shell"}]
    })");
    // "solid.style" is not a body slot, so it is an unclassified string.
    EXPECT_EQ(m, (Messages{"drydock: unclassified field solid.style" + kUnclassifiedTail}));
}

TEST(NativeCoverage, MessagesInReferenceThenPathOrder) {
    const Messages m = check(R"({
        "module": {"id": "impound"},
        "zz": "loose",
        "aa": {"kind": 3},
        "nodes": [{"type": "hive", "kind": "grit"}],
        "director": {"MODIFIERS": ["last-reserve", "zero-g"], "OC_KIND": 4, "boss": "warden"},
        "solid": {"blocks": 16},
        "enemy": {"combat": {"kinds": {"warden": {}}}}
    })");
    EXPECT_EQ(m, (Messages{
                     "impound: spawn_kind \"grit\" is spawned but not in prepared.enemy.combat.kinds",
                     "impound: spawner_family \"hive\" has no native handler (coverage/registry)",
                     "impound: modifier \"zero-g\" has no native handler (coverage/registry)",
                     "impound: collision_bits \"16\" has no native handler (coverage/registry)",
                     "impound: unclassified field aa.kind" + kUnclassifiedTail,
                     "impound: unclassified field zz" + kUnclassifiedTail,
                 }));
}

TEST(NativeCoverage, ReferencesMustNameThisModuleAndRun) {
    const Messages m = check(R"({
        "module": {"id": "crossfire-impound"},
        "shared": {"id": "crossfire-impound"},
        "course": {"id": "impound"},
        "run_seed": {"id": "r1"}
    })");
    EXPECT_EQ(m, (Messages{
                     "crossfire-impound: encounter \"impound\" is a reference that must equal \"crossfire-impound\" "
                     "(module.id)",
                     "crossfire-impound: arena \"crossfire-impound\" is a reference that must equal \"impound\" "
                     "(module.id)",
                     "crossfire-impound: run \"r1\" is a reference that must equal \"\" (run_id)",
                 }));
    EXPECT_EQ(check(R"({"module": {"id": "crossfire-impound"}, "shared": {"id": "impound"},
                        "state": {"id": "crossfire-impound"}, "run_seed": {"id": ""}})"),
              Messages{});
    // The bare prefix leaves an empty arena.
    EXPECT_EQ(check(R"({"module": {"id": "crossfire-"}, "shared": {"id": ""}})"), Messages{});
    EXPECT_EQ(check(R"({"module": {"id": "crossfire"}, "shared": {"id": "crossfire"}})"), Messages{});
    EXPECT_EQ(check(R"({"module": {"id": "slagworks"}, "shared": {"id": ""}, "run_id": 5, "run_seed": {"id": "x"}})"),
              (Messages{"slagworks: arena \"\" is a reference that must equal \"slagworks\" (module.id)",
                        "slagworks: run \"x\" is a reference that must equal \"\" (run_id)"}));
}

TEST(NativeCoverage, SpawnKindsNeedCombatKinds) {
    EXPECT_EQ(check(R"({"module": {"id": "m"}, "enemy": {"combat": {"kinds": {"glint": {}}}},
                        "enemies": [{"kind": "glint"}]})"),
              Messages{});
    EXPECT_EQ(check(R"({"module": {"id": "m"}, "contacts": [{"by": "glint"}], "enemies": [{"kind": "glint"}]})"),
              Messages{});  // any enemy_kind reference will do
    EXPECT_EQ(check(R"({"module": {"id": "m"}, "enemies": [{"kind": "glint"}]})"),
              (Messages{"m: spawn_kind \"glint\" is spawned but not in prepared.enemy.combat.kinds"}));
}

TEST(NativeCoverage, RegistryModuleLists) {
    EXPECT_TRUE(has_native_handler(C::MODIFIER, "last-reserve", "impound"));
    EXPECT_TRUE(has_native_handler(C::MODIFIER, "last-reserve", "drydock"));
    EXPECT_FALSE(has_native_handler(C::MODIFIER, "last-reserve", "impound-yard"));
    EXPECT_FALSE(has_native_handler(C::MODIFIER, "last-reserve", "slag"));
    EXPECT_FALSE(has_native_handler(C::MODIFIER, "last-reserve", ""));
    // The wave modifiers belong to the holdout modules, as the reserve does.
    for (const char* modifier : {"dead-grid", "aftershock", "last-laugh", "blood-hunt"}) {
        for (const char* module : {"slagworks", "impound", "last-beacon", "drydock"})
            EXPECT_TRUE(has_native_handler(C::MODIFIER, modifier, module)) << modifier << " " << module;
        EXPECT_FALSE(has_native_handler(C::MODIFIER, modifier, "anything")) << modifier;
        EXPECT_FALSE(has_native_handler(C::MODIFIER, modifier, "crossfire-impound")) << modifier;
    }
    EXPECT_TRUE(has_native_handler(C::SOLID_STYLE, "scenery/ashfall-yard/tug", "ashfall-drift"));
    EXPECT_FALSE(has_native_handler(C::SOLID_STYLE, "scenery/ashfall-yard/tug", "ashfall"));
    EXPECT_TRUE(has_native_handler(C::SPAWNER_GROUP, "sockets", "helios-wake"));
    EXPECT_FALSE(has_native_handler(C::SPAWNER_GROUP, "sockets", "helios"));
    EXPECT_TRUE(has_native_handler(C::WAYPOINT, "inert:0", "x"));
    EXPECT_FALSE(has_native_handler(C::WAYPOINT, "glint:2", "x"));
    // A word of one category does not carry over to another.
    EXPECT_TRUE(has_native_handler(C::CORE_POLICY, "none", "x"));
    EXPECT_FALSE(has_native_handler(C::FLOW_KIND, "none", "x"));
    EXPECT_FALSE(has_native_handler(C::ENEMY_KIND, "glint", "x"));
}

TEST(NativeCoverage, CollisionBitsByRule) {
    const std::map<std::string, bool> cases = {
        {"0", true},  {"15", true},  {"007", true}, {"000000000000000000000015", true},
        {"16", false}, {"1a", false}, {"", false},  {"-1", false},
        {"99999999999999999999999", false},
    };
    for (const auto& [value, handled] : cases) {
        EXPECT_EQ(has_native_handler(C::COLLISION_BITS, value, "any"), handled) << value;
    }
}

TEST(NativeCoverage, CourseCoverageMerged) {
    CourseCoverage course;
    course.refs.insert(CoverageRef{C::RACE_ITEM, "burst"});
    course.refs.insert(CoverageRef{C::RACE_ITEM, "9"});
    course.refs.insert(CoverageRef{C::RACE_SURFACE, "road"});
    course.unclassified.insert("module.course.mystery");
    const std::string tree = R"({"module": {"id": "razorwake"}, "mystery": "m",
                                 "sections": [{"walled": true, "surface": null, "gates": []}]})";
    EXPECT_EQ(check(tree, &course),
              (Messages{"razorwake: race_item \"9\" has no native handler (coverage/registry)",
                        "razorwake: unclassified field module.course.mystery" + kUnclassifiedTail,
                        "razorwake: unclassified field mystery" + kUnclassifiedTail}));
    EXPECT_EQ(check(tree), (Messages{"razorwake: unclassified field mystery" + kUnclassifiedTail}));

    // The course document scanned under its place in the tree gives the same paths.
    const CourseCoverage scanned =
        scan_course_document(json(R"({"units": {"weights": [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1]]}})"),
                             {"module", "course"});
    EXPECT_EQ(check(R"({"module": {"id": "slagworks"}})", &scanned),
              (Messages{"slagworks: race_item \"10\" has no native handler (coverage/registry)"}));
}

TEST(NativeCoverage, VocabularyTestOnlyForKnownModules) {
    static constexpr std::array<VocabularyRow, 4> kRows = {{
        {0, "impound", "warden"},
        {1, "impound", "warden"},
        {5, "impound", "dead-grid"},
        {21, "impound", "lance"},
    }};
    static constexpr std::array<std::string_view, 1> kModules = {"impound"};
    const VocabularyTable table{kRows, kModules};
    EXPECT_TRUE(table.knows_module("impound"));
    EXPECT_FALSE(table.knows_module("impound-yard"));
    EXPECT_TRUE(table.has(C::SPAWN_KIND, "impound", "warden"));
    EXPECT_FALSE(table.has(C::ENEMY_KIND, "impound", "glint"));

    const std::string body = R"("enemy": {"combat": {"kinds": {"warden": {}, "glint": {}}}},
                                "enemies": [{"kind": "warden"}, {"kind": "glint"}],
                                "director": {"MODIFIERS": ["dead-grid", "aftershock"], "hull_ids": ["lance"]},
                                "state": {"id": "elsewhere"})";
    const NativeValue known = json(R"({"module": {"id": "impound"}, )" + body + "}");
    EXPECT_EQ(check_native_coverage_with(known, nullptr, table),
              (Messages{"impound: enemy_kind \"glint\"" + kMissingTail,
                        "impound: spawn_kind \"glint\"" + kMissingTail,
                        "impound: modifier \"aftershock\"" + kMissingTail,
                        "impound: encounter \"elsewhere\" is a reference that must equal \"impound\" (module.id)"}));
    // An unknown module skips only the vocabulary test; the wave modifiers are
    // not its words.
    const NativeValue unknown = json(R"({"module": {"id": "kennel"}, )" + body + "}");
    EXPECT_EQ(check_native_coverage_with(unknown, nullptr, table),
              (Messages{"kennel: modifier \"aftershock\" has no native handler (coverage/registry)",
                        "kennel: modifier \"dead-grid\" has no native handler (coverage/registry)",
                        "kennel: encounter \"elsewhere\" is a reference that must equal \"kennel\" (module.id)"}));
    // Listed in the table, yet spawned without a combat kind.
    const NativeValue spawned = json(R"({"module": {"id": "impound"}, "enemies": [{"kind": "warden"}]})");
    EXPECT_EQ(check_native_coverage_with(spawned, nullptr, table),
              (Messages{"impound: spawn_kind \"warden\" is spawned but not in prepared.enemy.combat.kinds"}));
    // A word can fail the registry and the table, and be unspawnable, all at once.
    const NativeValue all = json(R"({"module": {"id": "impound"}, "boss": "x", "nodes": [{"type": "tide"}]})");
    EXPECT_EQ(check_native_coverage_with(all, nullptr, table),
              (Messages{"impound: spawn_kind \"x\"" + kMissingTail,
                        "impound: spawn_kind \"x\" is spawned but not in prepared.enemy.combat.kinds",
                        "impound: spawner_family \"tide\" has no native handler (coverage/registry)",
                        "impound: spawner_family \"tide\"" + kMissingTail}));
}

TEST(NativeCoverage, ReaderErrorText) {
    EXPECT_EQ(coverage_error_text({}), "");
    EXPECT_EQ(coverage_error_text({"a: one"}), "coverage: a: one");
    EXPECT_EQ(coverage_error_text({"a: one", "b", "c"}), "coverage: a: one (+2 more)");
}

// Every module id that the registry and the vocabulary table may name.
const std::set<std::string_view> kModuleIds = {
    "afterglow", "anglerwreck", "approach", "archive", "ascent", "ashfall-drift", "ballast-yards", "breaker-run",
    "collimator", "crosscurrent", "crossfire-impound", "crossfire-last-beacon", "crossfire-slagworks", "drydock",
    "furnace-heart", "helios-wake", "impound", "kennel", "lagrange-vault", "last-beacon", "last-fall", "long-haul",
    "zarudozo", "mooring", "panopticon", "razorwake", "recoil", "sandbox", "shear", "slagworks", "slingshot-run",
    "slipway", "stacks", "switchyard", "throat", "tollkeeper", "triskelion", "tutorial", "wreckfields",
};

TEST(CoverageRegistry, RowsByCategory) {
    const auto rows = coverage_registry();
    ASSERT_EQ(rows.size(), 202u);
    std::map<std::string_view, int> counts;
    std::set<std::pair<int64_t, std::string_view>> seen;
    for (const CoverageRegistryRow& row : rows) {
        ASSERT_GE(row.category, 0);
        ASSERT_LT(row.category, kCoverageCategoryCount);
        const C category = static_cast<C>(row.category);
        ++counts[coverage_category_name(category)];
        EXPECT_TRUE(seen.insert({row.category, row.value}).second) << row.value;
        EXPECT_FALSE(row.value.empty());
        EXPECT_FALSE(row.note.empty()) << row.value;
        if (row.modules == "*") continue;
        size_t start = 0;
        while (true) {
            const size_t space = row.modules.find(' ', start);
            const std::string_view word = row.modules.substr(start, space - start);
            EXPECT_EQ(kModuleIds.count(word), 1u) << row.value << ": " << word;
            if (space == std::string_view::npos) break;
            start = space + 1;
        }
    }
    const std::map<std::string_view, int> expected = {
        {"wave_role", 5},      {"spawner_family", 6},   {"spawner_group", 12}, {"modifier", 5},
        {"upgrade", 39},       {"upgrade_lane", 5},     {"upgrade_need", 3},   {"overcharge_kind", 5},
        {"bounds_kind", 4},    {"region_shape", 3},     {"polygon_kind", 1},   {"flow_kind", 4},
        {"current_kind", 2},   {"gravity_kind", 2},     {"well_profile", 2},   {"core_policy", 4},
        {"solid_style", 50},   {"field_type", 2},       {"damping_style", 1},  {"race_inner_bounds", 2},
        {"race_surface", 3},   {"race_gate", 2},        {"race_item", 8},      {"race_zone", 6},
        {"pad_mode", 4},       {"respawn_mode", 2},     {"hull", 3},           {"waypoint", 9},
        {"attune_color", 2},   {"drydock_section", 4},  {"contact_mode", 2},
    };
    EXPECT_EQ(counts, expected);
}

TEST(VocabularyTable, GeneratedRowsAreSortedAndValid) {
    const auto rows = vocabulary_rows();
    const auto modules = vocabulary_modules();
    std::set<std::string_view> row_modules;
    for (size_t i = 0; i < rows.size(); ++i) {
        const VocabularyRow& row = rows[i];
        ASSERT_GE(row.category, 0);
        ASSERT_LT(row.category, kCoverageCategoryCount);
        EXPECT_FALSE(is_reference_category(static_cast<C>(row.category)));
        EXPECT_EQ(kModuleIds.count(row.module), 1u) << row.module;
        row_modules.insert(row.module);
        if (i > 0) {
            const VocabularyRow& prev = rows[i - 1];
            EXPECT_TRUE(std::tie(prev.category, prev.module, prev.value) < std::tie(row.category, row.module, row.value))
                << i;
        }
    }
    EXPECT_EQ(std::set<std::string_view>(modules.begin(), modules.end()), row_modules);
    EXPECT_TRUE(std::is_sorted(modules.begin(), modules.end()));
    EXPECT_EQ(row_modules.size(), modules.size());
}

} // namespace
} // namespace hv
