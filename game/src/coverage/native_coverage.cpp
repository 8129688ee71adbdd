#include "coverage/native_coverage.h"

#include "coverage/coverage_registry.h"

namespace hv {

namespace {

constexpr std::string_view kCrossfirePrefix = "crossfire-";

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// A crossfire module plays in the arena of the module it is built on.
std::string_view arena_of(std::string_view module_id) {
    if (module_id.size() > 9 && module_id.substr(0, kCrossfirePrefix.size()) == kCrossfirePrefix) {
        return module_id.substr(kCrossfirePrefix.size());
    }
    return module_id;
}

} // namespace

std::vector<std::string> check_native_coverage_with(const NativeValue& tree, const CourseCoverage* course,
                                                    const VocabularyTable& vocabulary) {
    std::vector<std::string> messages;
    const NativeValue* id_value = path_lookup(tree, {"module", "id"});
    if (id_value == nullptr || !id_value->is(ValueKind::STRING)) {
        messages.emplace_back("module.id");
        return messages;
    }
    const std::string& module_id = id_value->str;
    const bool known = vocabulary.knows_module(module_id);

    CoverageScan scan = scan_prepared_tree(tree);
    if (course != nullptr) {
        scan.refs.insert(course->refs.begin(), course->refs.end());
        scan.unclassified.insert(course->unclassified.begin(), course->unclassified.end());
    }
    const NativeValue* run_value = path_lookup(tree, {"run_id"});
    const std::string_view run = run_value != nullptr && run_value->is(ValueKind::STRING) ? std::string_view(run_value->str)
                                                                                         : std::string_view();

    for (const CoverageRef& ref : scan.refs) {
        std::string prefix = module_id;
        prefix += ": ";
        prefix += coverage_category_name(ref.category);
        prefix += ' ';
        prefix += quoted(ref.text);

        if (is_reference_category(ref.category)) {
            const bool is_run = ref.category == CoverageCategory::RUN;
            const std::string_view expected = is_run ? run
                                              : ref.category == CoverageCategory::ARENA ? arena_of(module_id)
                                                                                        : std::string_view(module_id);
            if (ref.text != expected) {
                messages.push_back(prefix + " is a reference that must equal " + quoted(expected) + " (" +
                                   (is_run ? "run_id" : "module.id") + ")");
            }
            continue;
        }
        if (ref.category > CoverageCategory::SPAWN_KIND && !has_native_handler(ref.category, ref.text, module_id)) {
            messages.push_back(prefix + " has no native handler (coverage/registry)");
        }
        if (known && !vocabulary.has(ref.category, module_id, ref.text)) {
            messages.push_back(prefix +
                               " is missing from the generated coverage table (run tools/native/vocabulary and rebuild native)");
        }
        if (ref.category == CoverageCategory::SPAWN_KIND &&
            scan.refs.count(CoverageRef{CoverageCategory::ENEMY_KIND, ref.text}) == 0) {
            messages.push_back(prefix + " is spawned but not in prepared.enemy.combat.kinds");
        }
    }
    for (const std::string& path : scan.unclassified) {
        messages.push_back(module_id + ": unclassified field " + path +
                           " (a string, or an integer named like a tag: classify it in a coverage category or name it in "
                           "tools/native/coverage_allowlist.json)");
    }
    return messages;
}

std::vector<std::string> check_native_coverage(const NativeValue& tree, const CourseCoverage* course) {
    return check_native_coverage_with(tree, course, generated_vocabulary());
}

std::string coverage_error_text(const std::vector<std::string>& messages) {
    if (messages.empty()) return {};
    std::string out = "coverage: " + messages.front();
    if (messages.size() > 1) out += " (+" + std::to_string(messages.size() - 1) + " more)";
    return out;
}

} // namespace hv
