#include "content/prepared.h"

#include <memory>
#include <string>
#include <utility>

#include "content/prepared_course.h"
#include "coverage/native_coverage.h"
#include "holdout/prepared.h"
#include "modes/module_factory.h"
#include "records/field_readers.h"
#include "module_api/module.h"

namespace hv::tick {

Prepared::Prepared() = default;
Prepared::~Prepared() = default;

namespace {

const NativeValue* module_id(const NativeValue& tree) {
    const NativeValue* module = tree.find("module");
    const NativeValue* id = module ? module->find("id") : nullptr;
    return id && id->is(ValueKind::STRING) ? id : nullptr;
}

// The enemy reader asks for the holdout data of holdout trees; the crossfire
// arenas name their own reader in the label.
bool read_holdout_data(const NativeValue& tree, std::shared_ptr<const holdout::HoldoutPrepared>& out,
                       std::string& label) {
    auto prepared = std::make_shared<holdout::HoldoutPrepared>();
    std::string reason;
    if (!holdout::read_prepared(tree, *prepared, reason)) {
        const NativeValue* id = module_id(tree);
        const bool crossfire = id && id->str.starts_with("crossfire-");
        label = (crossfire ? "crossfire holdout::read_prepared: " : "holdout::read_prepared: ") + reason;
        return false;
    }
    out = std::move(prepared);
    return true;
}

} // namespace

ReadResult read_starting_runs(const NativeValue& tree, std::vector<StartingRun>& runs) {
    runs.clear();
    const NativeValue* list = find_array_field(tree, "starting_runs");
    if (!list) return refuse("starting_runs: not an ARRAY");
    for (const NativeValue& item : list->items) {
        StartingRun run;
        const NativeValue* upgrades = find_array_field(item, "upgrades");
        if (ReadResult why = read_boolean(item, "anchor", run.anchor); !why)
            return std::move(why.within("starting_runs"));
        if (!upgrades) return refuse("starting_runs: upgrades: not an ARRAY");
        for (const NativeValue& upgrade : upgrades->items) {
            if (!upgrade.is(ValueKind::STRING)) return refuse("starting_runs: upgrades: an item is not a STRING");
            run.upgrades.push_back(upgrade.str);
        }
        runs.push_back(std::move(run));
    }
    return {};
}

ReadResult read_prepared_tree(const NativeValue& tree, Prepared& prepared) {
    if (!tree.is(ValueKind::MAP)) return refuse("prepared tree");
    {
        std::shared_ptr<const racing::PreparedCourse> course;
        if (const NativeValue* id = module_id(tree)) course = racing::find_prepared_course(id->str);
        const std::vector<std::string> failures = check_native_coverage(tree, course ? &course->coverage : nullptr);
        if (!failures.empty()) return Refusal{coverage_error_text(failures)};
    }
    if (!pilot::read_flight(tree, prepared.flight)) return refuse("pilot::read_flight");
    std::string enemy_label;
    if (!enemy::read_enemy(tree, prepared.enemy, enemy_label, read_holdout_data))
        return Refusal{std::move(enemy_label)};
    if (!combat::read_combat(tree, prepared.combat)) return refuse("combat::read_combat");
    if (!tally::read_units(tree, prepared.tally)) return refuse("tally::read_units");
    if (!read_integer(tree, "activity_count", prepared.activity_count)) return refuse("activity_count");
    if (!read_starting_runs(tree, prepared.starting_runs)) return refuse("starting_runs");
    gather_publication_statics(tree, prepared.statics);
    const NativeValue* id = module_id(tree);
    if (!id) return refuse("module.id");
    prepared.module_id = id->str;
    std::string factory_error;
    std::unique_ptr<Module> module = make_module(tree, factory_error);
    if (!module) return Refusal{std::move(factory_error)};
    prepared.module = std::move(module);
    return {};
}

} // namespace hv::tick
