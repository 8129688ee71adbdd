#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "coverage/coverage_category.h"

namespace hv {

// One generated row: a word that a module's content uses in a category.
struct VocabularyRow {
    int32_t category;  // a CoverageCategory number
    std::string_view module;
    std::string_view value;
};

// A view of rows sorted by category, module, value (bytes) without repeats,
// and of their distinct module ids, sorted.
struct VocabularyTable {
    std::span<const VocabularyRow> rows;
    std::span<const std::string_view> modules;

    // Whether any row names the module.
    [[nodiscard]] bool knows_module(std::string_view module_id) const;
    [[nodiscard]] bool has(CoverageCategory category, std::string_view module_id, std::string_view value) const;
};

// The table generated from the game content by tools/native/vocabulary.
std::span<const VocabularyRow> vocabulary_rows();
std::span<const std::string_view> vocabulary_modules();
VocabularyTable generated_vocabulary();

} // namespace hv
