#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "module_api/module.h"
#include "value/native_value.h"

namespace hv::tick {

// Every module builder has this form: null on refusal, with the reason in error.
using ModuleBuilder = std::unique_ptr<Module> (*)(const NativeValue& tree, std::string& error);

// One row of the factory's ordered table.
struct ModuleEntry {
    std::string_view id;
    bool prefix;  // matches every id that begins with `id`
    ModuleBuilder build;
};

// The encounter module for the tree's "module"."id": the first row of the
// table that matches builds it; any other id goes to the holdout builder.
// Null with error "module.id" when the id is missing or not a STRING, with
// "no native module for <id>" when nothing builds it, or with the builder's
// own text when it refuses.
[[nodiscard]] std::unique_ptr<Module> make_module(const NativeValue& tree, std::string& error);

// The same dispatch over a given table and fallback (null: no fallback).
[[nodiscard]] std::unique_ptr<Module> make_module_from(const NativeValue& tree, std::string& error,
                                                       std::span<const ModuleEntry> table, ModuleBuilder fallback);

} // namespace hv::tick
