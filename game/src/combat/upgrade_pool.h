#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/combat_rules.h"

namespace hv::combat {

// Whether a ship of the hull that holds `owned` may still be offered the id.
[[nodiscard]] bool offerable(const UpgradeDef& def, std::string_view id, std::string_view hull_id,
                             const std::vector<std::string>& owned);
// False for an id the catalog does not define.
[[nodiscard]] bool offerable_id(const UpgradeCatalog& catalog, std::string_view id, std::string_view hull_id,
                                const std::vector<std::string>& owned);
// The offerable ids in catalog order (repeats kept). An id of `ids` without a
// definition throws std::out_of_range.
std::vector<std::string> legal_pool(const UpgradeCatalog& catalog, std::string_view hull_id,
                                    const std::vector<std::string>& owned);

} // namespace hv::combat
