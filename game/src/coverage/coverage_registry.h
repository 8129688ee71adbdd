#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "coverage/coverage_category.h"

namespace hv {

// One hand-kept row: a word some native code handles, and where.
struct CoverageRegistryRow {
    int64_t category;         // a CoverageCategory number
    std::string_view value;
    std::string_view modules; // "*" for every module, else ids separated by single spaces
    std::string_view note;    // the native code that handles it; not consulted
};

// The registry ("coverage/registry" in messages), in its fixed order.
std::span<const CoverageRegistryRow> coverage_registry();

// Whether native code handles the word in this module: collision bits by
// rule ("0" to "15", leading zeros allowed), everything else by registry row.
[[nodiscard]] bool has_native_handler(CoverageCategory category, std::string_view value, std::string_view module_id);

} // namespace hv
