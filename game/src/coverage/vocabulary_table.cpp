#include "coverage/vocabulary_table.h"

#include <algorithm>
#include <tuple>

namespace hv {

bool VocabularyTable::knows_module(std::string_view module_id) const {
    return std::binary_search(modules.begin(), modules.end(), module_id);
}

bool VocabularyTable::has(CoverageCategory category, std::string_view module_id, std::string_view value) const {
    const VocabularyRow key{static_cast<int32_t>(category), module_id, value};
    const auto less = [](const VocabularyRow& a, const VocabularyRow& b) {
        return std::tie(a.category, a.module, a.value) < std::tie(b.category, b.module, b.value);
    };
    return std::binary_search(rows.begin(), rows.end(), key, less);
}

VocabularyTable generated_vocabulary() { return VocabularyTable{vocabulary_rows(), vocabulary_modules()}; }

} // namespace hv
