#pragma once

#include <string>
#include <vector>

#include "coverage/field_classification.h"
#include "coverage/vocabulary_table.h"
#include "value/native_value.h"

namespace hv {

// Every word of the prepared tree that native code cannot handle, one
// complete message each: wrong references, words without a registry row,
// words missing from the generated table, spawned kinds that the combat
// kinds do not list, and unclassified fields. Empty when the tree is covered.
// `course` is the coverage of the racing course registered under the tree's
// module id, when there is one; its words and paths join the tree's.
[[nodiscard]] std::vector<std::string> check_native_coverage(const NativeValue& tree,
                                                             const CourseCoverage* course = nullptr);

// The same check against a given vocabulary table.
[[nodiscard]] std::vector<std::string> check_native_coverage_with(const NativeValue& tree, const CourseCoverage* course,
                                                                  const VocabularyTable& vocabulary);

// The reader's error for a non-empty list: "coverage: <first>", plus
// " (+<n> more)" when n further messages follow.
std::string coverage_error_text(const std::vector<std::string>& messages);

} // namespace hv
