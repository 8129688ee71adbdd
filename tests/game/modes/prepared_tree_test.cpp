#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/prepared.h"
#include "content/prepared_course.h"
#include "game/support/holdout_sample.h"
#include "game/support/prepared_tree_sample.h"
#include "holdout/prepared.h"
#include "module_api/module.h"

namespace hv::tick {
namespace {

const std::string kUnclassifiedTail =
    " (a string, or an integer named like a tag: classify it in a coverage category or name it in "
    "tools/native/coverage_allowlist.json)";

// The sample with run upgrades left out: their texts are not classified for
// the coverage check.
NativeValue covered_tree() {
    NativeValue t = sample::tree();
    for (NativeValue& run : sample::at(t, "starting_runs").items) sample::at(run, "upgrades").items.clear();
    return t;
}

std::string read_error(const NativeValue& tree, Prepared* out = nullptr) {
    Prepared local;
    Prepared& p = out ? *out : local;
    const ReadResult read = read_prepared_tree(tree, p);
    EXPECT_FALSE(read);
    return read.reason();
}

TEST(PreparedTree, NonMapTreeFailsBeforeAnyReader) {
    for (const NativeValue& t : {NativeValue(), NativeValue::array(), NativeValue::integer(1)}) {
        Prepared p;
        EXPECT_EQ(read_error(t, &p), "prepared tree");
        EXPECT_EQ(p.flight.BOOST_MULT, 0);
    }
}

TEST(PreparedTree, CoverageFailuresCountTheRest) {
    NativeValue one = covered_tree();
    one.append_field("odd", NativeValue::text("a"));
    EXPECT_EQ(read_error(one), "coverage: drydock: unclassified field odd" + kUnclassifiedTail);

    NativeValue three = covered_tree();
    for (const char* key : {"odd1", "odd2", "odd3"}) three.append_field(key, NativeValue::text("a"));
    const std::string error = read_error(three);
    EXPECT_EQ(error, "coverage: drydock: unclassified field odd1" + kUnclassifiedTail + " (+2 more)");
}

TEST(PreparedTree, CourseRegisteredUnderTheModuleIdJoinsTheCoverage) {
    racing::PreparedCourse course;
    course.id = "drydock";
    course.coverage.unclassified.insert("module.course.odd");
    racing::publish_prepared_course(std::move(course));
    const std::string error = read_error(covered_tree());
    EXPECT_EQ(racing::release_courses(), 1u);  // the reader let go of its reference
    EXPECT_EQ(error, "coverage: drydock: unclassified field module.course.odd" + kUnclassifiedTail);
    EXPECT_EQ(racing::find_prepared_course("drydock"), nullptr);
}

TEST(PreparedTree, TreeWithoutModuleIdStopsAtTheCoverageCheck) {
    // The coverage check itself reports a missing or non-text module id, so
    // such a tree never reaches the module id step.
    NativeValue t = covered_tree();
    sample::erase(t, "module");
    EXPECT_EQ(read_error(t), "coverage: module.id");
    NativeValue numeric = covered_tree();
    sample::at(numeric, "module.id") = NativeValue::integer(7);
    EXPECT_EQ(read_error(numeric), "coverage: module.id");
}

TEST(PreparedTree, ReadsEveryPartThenFailsWithTheFactoryText) {
    // No module is built natively yet, so the factory refuses last of all.
    Prepared p;
    EXPECT_EQ(read_error(covered_tree(), &p), "drydock module");
    EXPECT_EQ(p.flight.BOOST_MULT, 1);
    EXPECT_EQ(p.enemy.contact_rebill, 45);
    EXPECT_EQ(p.combat.beam_charge_ticks, 40);
    EXPECT_EQ(p.tally.board_hold_ticks, 27);
    EXPECT_EQ(p.activity_count, 3);
    ASSERT_EQ(p.starting_runs.size(), 2u);
    EXPECT_TRUE(p.starting_runs[0].anchor);
    EXPECT_FALSE(p.starting_runs[1].anchor);
    EXPECT_EQ(p.module_id, "drydock");
    EXPECT_EQ(p.module, nullptr);
}

TEST(PreparedTree, EachStepNamesItsFailure) {
    const auto with = [](const char* path, const std::string& json) {
        NativeValue t = covered_tree();
        sample::at(t, path) = sample::parse(json);
        return t;
    };
    const auto without = [](const char* path) {
        NativeValue t = covered_tree();
        sample::erase(t, path);
        return t;
    };
    const std::vector<std::pair<NativeValue, std::string>> cases = {
        {without("flight.BOOST_MULT"), "pilot::read_flight"},
        {without("enemy.contactRebill"), "enemy::read_enemy"},
        {with("enemy.context.panels", R"([{"radius": 3}])"), "enemy::read_enemy: malformed lighthouse panel"},
        {without("overcharge"), "combat::read_combat"},
        {without("operations.tally"), "tally::read_units"},
        {with("activity_count", "1.5"), "activity_count"},
        {with("activity_count", "true"), "activity_count"},
        {without("activity_count"), "activity_count"},
        {with("starting_runs", R"([{"anchor": true, "upgrades": [3]}])"), "starting_runs"},
        {with("starting_runs", "{}"), "starting_runs"},
    };
    for (const auto& [tree, expected] : cases) EXPECT_EQ(read_error(tree), expected);
}

TEST(PreparedTree, StepsBeforeTheFailureHaveRun) {
    Prepared p;
    NativeValue t = covered_tree();
    sample::at(t, "activity_count") = sample::parse("1.5");
    EXPECT_EQ(read_error(t, &p), "activity_count");
    EXPECT_EQ(p.flight.decay_interval, 905);
    EXPECT_EQ(p.enemy.grid_min_shift, 84);
    EXPECT_EQ(p.combat.projectile_r, 11);
    EXPECT_EQ(p.tally.charge_per_kill, 21);
}

// The corridor content running a holdout mode.
NativeValue holdout_tree(const std::string& id) {
    NativeValue tree = advance_test::corridor_tree();
    NativeValue root = holdout_sample::root(id);
    sample::at(tree, "module") = sample::at(root, "module");
    sample::at(tree, "overcharge") = sample::at(root, "overcharge");
    // The finale kind is spawned, so combat must know it.
    NativeValue& combat = sample::at(tree, "enemy.combat.kinds");
    combat.append_field("bellows", NativeValue(sample::at(combat, "glint")));
    return tree;
}

TEST(PreparedTree, AHoldoutTreeGivesTheEnemiesItsHoldoutData) {
    Prepared p;
    const ReadResult read = read_prepared_tree(holdout_tree("impound"), p);
    ASSERT_TRUE(read) << read.reason();
    ASSERT_TRUE(p.enemy.holdout);
    EXPECT_EQ(p.enemy.holdout->id, "impound");
    EXPECT_EQ(p.enemy.holdout->finale_kind, EnemyKind::BELLOWS);
    EXPECT_EQ(p.enemy.holdout->nodes.size(), 2u);

    // Its refusal is the enemy reader's, under the holdout reader's label.
    for (const auto& [id, label] : std::vector<std::pair<std::string, std::string>>{
             {"slagworks", "holdout::read_prepared: row"},
             {"crossfire-slagworks", "crossfire holdout::read_prepared: row"}}) {
        NativeValue tree = holdout_tree("slagworks");
        sample::at(tree, "module.id") = NativeValue::text(id);
        sample::at(tree, "module.shared.row") = NativeValue::map();
        Prepared refused;
        EXPECT_EQ(read_error(tree, &refused), label) << id;
        EXPECT_FALSE(refused.enemy.holdout) << id;
    }
}

TEST(StartingRuns, ReadsRunsInOrder) {
    std::vector<StartingRun> runs{{{"stale"}, true}};
    ASSERT_TRUE(read_starting_runs(sample::tree(), runs));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].upgrades, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(runs[0].anchor);
    EXPECT_TRUE(runs[1].upgrades.empty());

    NativeValue empty = sample::parse(R"({"starting_runs": []})");
    ASSERT_TRUE(read_starting_runs(empty, runs));
    EXPECT_TRUE(runs.empty());
}

TEST(StartingRuns, BadEntryKeepsTheRunsBeforeIt) {
    std::vector<StartingRun> runs;
    const NativeValue t = sample::parse(
        R"({"starting_runs": [{"anchor": false, "upgrades": ["x"]}, {"anchor": true, "upgrades": ["a", 3]}]})");
    EXPECT_FALSE(read_starting_runs(t, runs));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].upgrades, (std::vector<std::string>{"x"}));
    for (const char* json : {R"({})", R"({"starting_runs": null})", R"({"starting_runs": [3]})",
                             R"({"starting_runs": [{"anchor": 1, "upgrades": []}]})",
                             R"({"starting_runs": [{"anchor": true}]})"}) {
        EXPECT_FALSE(read_starting_runs(sample::parse(json), runs)) << json;
    }
}

} // namespace
} // namespace hv::tick
