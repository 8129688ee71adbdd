#include "content/prepared.h"

#include <utility>

#include "content/prepared_course.h"
#include "coverage/native_coverage.h"
#include "modes/module_factory.h"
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

} // namespace

bool read_starting_runs(const NativeValue& tree, std::vector<StartingRun>& runs) {
    runs.clear();
    const NativeValue* list = tree.find("starting_runs");
    if (!list || !list->is(ValueKind::ARRAY)) return false;
    for (const NativeValue& item : list->items) {
        const NativeValue* anchor = item.find("anchor");
        const NativeValue* upgrades = item.find("upgrades");
        if (!item.is(ValueKind::MAP) || !anchor || !anchor->is(ValueKind::BOOLEAN) || !upgrades ||
            !upgrades->is(ValueKind::ARRAY))
            return false;
        StartingRun run;
        run.anchor = anchor->flag != 0;
        for (const NativeValue& upgrade : upgrades->items) {
            if (!upgrade.is(ValueKind::STRING)) return false;
            run.upgrades.push_back(upgrade.str);
        }
        runs.push_back(std::move(run));
    }
    return true;
}

bool read_prepared_tree(const NativeValue& tree, Prepared& prepared, std::string& error) {
    if (!tree.is(ValueKind::MAP)) {
        error = "prepared tree";
        return false;
    }
    {
        std::shared_ptr<const racing::PreparedCourse> course;
        if (const NativeValue* id = module_id(tree)) course = racing::find_prepared_course(id->str);
        const std::vector<std::string> failures = check_native_coverage(tree, course ? &course->coverage : nullptr);
        if (!failures.empty()) {
            error = coverage_error_text(failures);
            return false;
        }
    }
    if (!pilot::read_flight(tree, prepared.flight)) {
        error = "pilot::read_flight";
        return false;
    }
    std::string enemy_label;
    if (!enemy::read_enemy(tree, prepared.enemy, enemy_label)) {
        error = std::move(enemy_label);
        return false;
    }
    if (!combat::read_combat(tree, prepared.combat)) {
        error = "combat::read_combat";
        return false;
    }
    if (!tally::read_units(tree, prepared.tally)) {
        error = "tally::read_units";
        return false;
    }
    const NativeValue* activity = tree.find("activity_count");
    if (!activity || !activity->is(ValueKind::INTEGER)) {
        error = "activity_count";
        return false;
    }
    prepared.activity_count = activity->num;
    if (!read_starting_runs(tree, prepared.starting_runs)) {
        error = "starting_runs";
        return false;
    }
    gather_publication_statics(tree, prepared.statics);
    const NativeValue* id = module_id(tree);
    if (!id) {
        error = "module.id";
        return false;
    }
    prepared.module_id = id->str;
    std::string factory_error;
    std::unique_ptr<Module> module = make_module(tree, factory_error);
    if (!module) {
        error = std::move(factory_error);
        return false;
    }
    prepared.module = std::move(module);
    return true;
}

} // namespace hv::tick
