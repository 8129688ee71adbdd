#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "coverage/field_classification.h"
#include "game/support/test_values.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::json;

using C = CoverageCategory;
using Refs = std::vector<std::pair<C, std::string>>;

Refs refs_of(const CoverageRefSet& set) {
    Refs out;
    for (const CoverageRef& r : set) out.emplace_back(r.category, r.text);
    return out;
}

std::vector<std::string> paths_of(const CoveragePathSet& set) { return {set.begin(), set.end()}; }

TEST(FieldClassification, FixedPathsOfPreparedTree) {
    const NativeValue tree = json(R"({
        "catalog": {"ids": ["gun-rate", "", 3], "lanes": ["GUN"], "provides": ["carry"],
                    "defs": {"a": {"id": "gun-pierce", "lane": "GUN", "needs": "attune", "hullId": "lance",
                                   "requires": "gun-rate", "name": "Pierce", "description": "d"},
                             "b": "not a map"}},
        "enemy": {"combat": {"kinds": {"glint": {}, "warden": {}}}},
        "flight": {"hull": {"bastion": {}}, "gun": {"herald": {}}, "sig": {"lance": {}}}
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::ENEMY_KIND, "glint"},
                                        {C::ENEMY_KIND, "warden"},
                                        {C::UPGRADE, "gun-pierce"},
                                        {C::UPGRADE, "gun-rate"},
                                        {C::UPGRADE_LANE, "GUN"},
                                        {C::UPGRADE_NEED, "attune"},
                                        {C::UPGRADE_NEED, "carry"},
                                        {C::HULL, "bastion"},
                                        {C::HULL, "herald"},
                                        {C::HULL, "lance"}}));
    // The empty id is consumed but kept out; "b" is a string nothing classifies.
    EXPECT_EQ(paths_of(scan.unclassified), (std::vector<std::string>{"catalog.defs.b"}));
}

TEST(FieldClassification, EmptyTextsKeptOnlyForReferenceCategories) {
    const NativeValue tree = json(R"({
        "course": {"id": ""},
        "nodes": [{"type": "wave", "kind": ""}]
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::SPAWNER_FAMILY, "wave"}, {C::ENCOUNTER, ""}}));
    EXPECT_TRUE(scan.unclassified.empty());
}

TEST(FieldClassification, StringAllowlistMatchesPathTails) {
    const NativeValue tree = json(R"({
        "pads": [{"label": "A", "name": "n", "theme": ["x"], "legs": ["l"]}],
        "rooms": [{"label": "B"}],
        "deep": {"catalog": {"defs": {"k": {"name": "ok"}}}},
        "TOLLKEEPER_PHASE_NAMES": {"a": "one"},
        "field": {"gate": {"sampler": "s"}},
        "gate": {"sampler": "t"},
        "run_id": "r1",
        "name": "top",
        "note": "free"
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    // "name" alone is shorter than "course.name", so nothing excuses it.
    EXPECT_EQ(paths_of(scan.unclassified),
              (std::vector<std::string>{"gate.sampler", "name", "note", "rooms.[].label"}));
}

TEST(FieldClassification, TagLikeIntegers) {
    const NativeValue tree = json(R"({
        "a": {"Phase": 1, "level": 2, "OC_KIND": 3, "KIND": 4},
        "v": {"PHASE": 5},
        "w": {"v": {"Phase": 6}},
        "state": {"phase": 7, "step": [1, 2]},
        "ribs": [{"phase": 8}],
        "list": [{"mode": 9}],
        "steps": {"step": [3]},
        "context": {"profiles": {"chrysalis": {"MODE": 1, "mode": 2}}}
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    EXPECT_EQ(paths_of(scan.unclassified),
              (std::vector<std::string>{"a.KIND", "a.Phase", "context.profiles.chrysalis.mode", "list.[].mode",
                                        "steps.step.[]", "w.v.Phase"}));
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::OVERCHARGE_KIND, "3"}}));
    EXPECT_EQ(coverage_string_allowlist().size(), 33u);
    EXPECT_EQ(coverage_integer_allowlist().size(), 17u);
}

struct KindCase {
    const char* json;
    C category;
    const char* kind;
};

TEST(FieldClassification, KindCategoriesByPlace) {
    const KindCase cases[] = {
        {R"({"track": {"outer": {"kind": "circle"}}})", C::BOUNDS_KIND, "circle"},
        {R"({"course": {"inner": {"kind": "polygon"}}})", C::RACE_INNER_BOUNDS, "polygon"},
        {R"({"x": {"arenaBounds": {"kind": "rect"}}})", C::BOUNDS_KIND, "rect"},
        {R"({"module": {"arena": {"kind": "circle"}}})", C::BOUNDS_KIND, "circle"},
        {R"({"wall_bounds_by_phase": [{"kind": "none"}]})", C::BOUNDS_KIND, "none"},
        {R"({"x": {"verts": [], "kind": "poly"}})", C::POLYGON_KIND, "poly"},
        {R"({"core_shape": {"kind": "ellipse"}})", C::REGION_SHAPE, "ellipse"},
        {R"({"SHAPES": [{"kind": "poly"}]})", C::POLYGON_KIND, "poly"},
        {R"({"seekerHull": [{"kind": "circle"}]})", C::REGION_SHAPE, "circle"},
        {R"({"hazardFlows": [{"kind": "drain"}]})", C::FLOW_KIND, "drain"},
        {R"({"room_current": {"kind": "medium"}})", C::CURRENT_KIND, "medium"},
        {R"({"fields_by_phase": [{"kind": "none"}]})", C::CURRENT_KIND, "none"},
        {R"({"zeroGravityZone": {"kind": "wells"}})", C::GRAVITY_KIND, "wells"},
        {R"({"gravities": [{"kind": "none"}]})", C::GRAVITY_KIND, "none"},
        {R"({"finale": {"kind": "warden"}})", C::SPAWN_KIND, "warden"},
        {R"({"oc": {"kind": "foo"}})", C::SPAWN_KIND, "never"},
    };
    for (const KindCase& c : cases) {
        const CoverageScan scan = scan_prepared_tree(json(c.json));
        if (std::string(c.kind) == "never") {
            // "kind" under "oc" is a number slot; a string there is not a word.
            EXPECT_TRUE(scan.refs.empty()) << c.json;
            EXPECT_EQ(paths_of(scan.unclassified), (std::vector<std::string>{"oc.kind"})) << c.json;
            continue;
        }
        EXPECT_EQ(refs_of(scan.refs), (Refs{{c.category, c.kind}})) << c.json;
        EXPECT_TRUE(scan.unclassified.empty()) << c.json;
    }
    // A kind nothing places stays a plain, reported string.
    const CoverageScan loose = scan_prepared_tree(json(R"({"misc": {"kind": "x"}})"));
    EXPECT_TRUE(loose.refs.empty());
    EXPECT_EQ(paths_of(loose.unclassified), (std::vector<std::string>{"misc.kind"}));
}

TEST(FieldClassification, DirectorAndSolidWords) {
    const NativeValue tree = json(R"({
        "nodes": [{"type": "swarm", "kind": "glint", "owner": {"group": "ports"}, "v": {"WP": 2}}],
        "enemies": [{"kind": "warden", "phase": 2, "contacts": [{"by": "glint"}]}],
        "metadata": {"m": {"partOf": "suture"}},
        "wells": [{"profile": "linear", "core": {"policy": "portal"}}],
        "walls": [{"style": "gate"}],
        "body": {"style": "wreck"},
        "washes": [{"field": "wash", "color": 2}],
        "kinds": {"k": {"role": "siege"}},
        "hostile_damping": {"style": "spark"},
        "director": {"boss": "kilnmaw", "finale_kind": "umbra-regent", "regular": ["grit"], "eliteKinds": ["suture"],
                     "MODIFIERS": ["dead-grid"], "OC_KIND": 2, "respawn_mode": "free"},
        "enemyPools": {"support": {"a": "geode", "b": {"kind": "hive"}, "": "facet"}},
        "support_wp": {"repair-drone": 0, "grit": 0, "x": "y"},
        "pads": [{"mode": "raid", "section": 3}],
        "state": {"section": 4, "id": "impound"},
        "pad_section": [1, "z"],
        "solid": {"blocks": 7, "contact": 1},
        "shared": {"id": "arena"},
        "run_seed": {"id": "run-9"}
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::ENEMY_KIND, "glint"},
                                        {C::ENEMY_KIND, "suture"},
                                        {C::SPAWN_KIND, "a"},
                                        {C::SPAWN_KIND, "b"},
                                        {C::SPAWN_KIND, "facet"},
                                        {C::SPAWN_KIND, "geode"},
                                        {C::SPAWN_KIND, "glint"},
                                        {C::SPAWN_KIND, "grit"},
                                        {C::SPAWN_KIND, "hive"},
                                        {C::SPAWN_KIND, "kilnmaw"},
                                        {C::SPAWN_KIND, "suture"},
                                        {C::SPAWN_KIND, "umbra-regent"},
                                        {C::SPAWN_KIND, "warden"},
                                        {C::WAVE_ROLE, "siege"},
                                        {C::SPAWNER_FAMILY, "swarm"},
                                        {C::SPAWNER_GROUP, "ports"},
                                        {C::MODIFIER, "dead-grid"},
                                        {C::OVERCHARGE_KIND, "2"},
                                        {C::WELL_PROFILE, "linear"},
                                        {C::CORE_POLICY, "portal"},
                                        {C::SOLID_STYLE, "gate"},
                                        {C::SOLID_STYLE, "wreck"},
                                        {C::FIELD_TYPE, "wash"},
                                        {C::DAMPING_STYLE, "spark"},
                                        {C::PAD_MODE, "raid"},
                                        {C::RESPAWN_MODE, "free"},
                                        {C::ENCOUNTER, "impound"},
                                        {C::ARENA, "arena"},
                                        {C::RUN, "run-9"},
                                        {C::WAYPOINT, "glint:2"},
                                        {C::WAYPOINT, "inert:0"},
                                        {C::WAYPOINT, "repair-drone:0"},
                                        {C::ATTUNE_COLOR, "2"},
                                        {C::DRYDOCK_SECTION, "1"},
                                        {C::DRYDOCK_SECTION, "3"},
                                        {C::DRYDOCK_SECTION, "4"},
                                        {C::COLLISION_BITS, "7"},
                                        {C::CONTACT_MODE, "1"},
                                        {C::ENEMY_PHASE, "warden:2"}}));
    EXPECT_EQ(paths_of(scan.unclassified), (std::vector<std::string>{"pad_section.[]", "support_wp.x"}));
}

TEST(FieldClassification, RacingSectionsAndWeights) {
    const NativeValue tree = json(R"({
        "sections": [
            {"walled": true, "surface": null, "gates": [1], "pads": [1], "slow": null, "voidOutline": 0},
            {"walled": false, "surface": {}, "gates": [1], "padPaths": [], "slowPaths": {}},
            {"walled": 1, "surface": null, "gates": []},
            {"walled": false, "surface": {}}
        ],
        "units": {"weights": [[0, 1, 0, 0, 0, 0, 0, 0, 0, 1], [0, 0, 2], "x"]}
    })");
    const CoverageScan scan = scan_prepared_tree(tree);
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::RACE_SURFACE, "open"},
                                        {C::RACE_SURFACE, "road"},
                                        {C::RACE_SURFACE, "walled"},
                                        {C::RACE_GATE, "checkpoint"},
                                        {C::RACE_GATE, "gate"},
                                        {C::RACE_ITEM, "9"},
                                        {C::RACE_ITEM, "burst"},
                                        {C::RACE_ITEM, "mine"},
                                        {C::RACE_ZONE, "pad"},
                                        {C::RACE_ZONE, "slow-path"},
                                        {C::RACE_ZONE, "void-outline"}}));
    EXPECT_EQ(paths_of(scan.unclassified), (std::vector<std::string>{"units.weights.[]"}));
}

TEST(FieldClassification, CourseDocumentStartsAtItsPath) {
    const NativeValue course = json(R"({"name": "Loop", "runId": "r", "mystery": "m",
                                        "outer": {"kind": "circle"}, "units": {"weights": [[0, 0, 0, 1]]}})");
    const CourseCoverage coverage = scan_course_document(course, {"module", "course"});
    EXPECT_EQ(refs_of(coverage.refs), (Refs{{C::BOUNDS_KIND, "circle"}, {C::RACE_ITEM, "slick"}}));
    EXPECT_EQ(paths_of(coverage.unclassified), (std::vector<std::string>{"module.course.mystery"}));
}

TEST(FieldClassification, Helpers) {
    EXPECT_EQ(waypoint_text("glint", 1), "glint:1");
    EXPECT_EQ(waypoint_text("glint", 0), "glint:0");
    EXPECT_EQ(waypoint_text("repair-drone", 0), "repair-drone:0");
    EXPECT_EQ(waypoint_text("ember-wasp", 0), "inert:0");
    EXPECT_EQ(waypoint_text("ember-wasp", -3), "ember-wasp:-3");
    EXPECT_EQ(race_item_name(0), "none");
    EXPECT_EQ(race_item_name(8), "sinkhole");
    EXPECT_EQ(race_item_name(12), "12");

    const NativeValue tree = json(R"({"a": {"b": {"c": 5}}, "l": [1]})");
    const NativeValue* c = path_lookup(tree, {"a", "b", "c"});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->num, 5);
    EXPECT_EQ(path_lookup(tree, {"a", "x"}), nullptr);
    EXPECT_EQ(path_lookup(tree, {"a", "b", "c", "d"}), nullptr);
    EXPECT_EQ(path_lookup(tree, {"l", "0"}), nullptr);
    EXPECT_EQ(path_lookup(tree, {}), &tree);
}

TEST(FieldClassification, RecordersIgnoreOtherKinds) {
    CoverageScan scan;
    const NativeValue m = json(R"({"s": 3, "l": "x", "n": "4", "ok": "", "late": ""})");
    record_field(scan, C::HULL, m, "s");
    record_list(scan, C::HULL, m, "l");
    record_number(scan, C::HULL, m, "n");
    record_field(scan, C::HULL, m, "missing");
    record_field(scan, C::HULL, m, "ok");
    EXPECT_TRUE(scan.refs.empty());
    EXPECT_EQ(scan.classified.size(), 1u);  // the empty "ok" is consumed
    record_field(scan, C::WAYPOINT, m, "late");
    EXPECT_EQ(refs_of(scan.refs), (Refs{{C::WAYPOINT, ""}}));
}

} // namespace
} // namespace hv
