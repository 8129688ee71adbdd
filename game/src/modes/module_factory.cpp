#include "modes/module_factory.h"

#include <array>

#include "modes/collimator/collimator_module.h"
#include "modes/panopticon/panopticon_module.h"

namespace hv::tick {

namespace {

// Rows in test order: modules add their builders here as they are built
// (crossfire prefix, ashfall-drift, tutorial, drydock, sandbox, the fixed
// ids, then the racing tracks).
constexpr std::array<ModuleEntry, 2> kModules{{
    {"collimator", false, collimator::make_collimator_module},
    {"panopticon", false, panopticon::make_panopticon_module},
}};

// The holdout builder (slagworks, impound, last-beacon) takes every other id.
constexpr ModuleBuilder kHoldoutBuilder = nullptr;

} // namespace

std::unique_ptr<Module> make_module_from(const NativeValue& tree, std::string& error,
                                         std::span<const ModuleEntry> table, ModuleBuilder fallback) {
    const NativeValue* module = tree.find("module");
    const NativeValue* id = module ? module->find("id") : nullptr;
    if (!id || id->kind != ValueKind::STRING) {
        error = "module.id";
        return nullptr;
    }
    const std::string_view text = id->str;
    for (const ModuleEntry& entry : table) {
        const bool match = entry.prefix ? text.starts_with(entry.id) : text == entry.id;
        if (match) return entry.build(tree, error);
    }
    if (fallback) return fallback(tree, error);
    error = "no native module for ";
    error.append(text);
    return nullptr;
}

std::unique_ptr<Module> make_module(const NativeValue& tree, std::string& error) {
    return make_module_from(tree, error, kModules, kHoldoutBuilder);
}

} // namespace hv::tick
