#include "combat/upgrade_pool.h"

#include <algorithm>
#include <cstdint>

namespace hv::combat {

namespace {

int64_t count_of(const std::vector<std::string>& owned, std::string_view id) {
    return static_cast<int64_t>(std::count(owned.begin(), owned.end(), id));
}

[[nodiscard]] bool contains(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

bool offerable(const UpgradeDef& def, std::string_view id, std::string_view hull_id,
               const std::vector<std::string>& owned) {
    if (def.hull_id && *def.hull_id != hull_id) return false;
    if (hull_id == "herald" && (id == "gun-rate" || id == "gun-vent")) return false;
    if (def.requires_ && count_of(owned, *def.requires_) < 1) return false;
    const int64_t limit = def.max_stacks ? *def.max_stacks : (def.stackable ? 3 : 1);
    return count_of(owned, id) < limit;
}

bool offerable_id(const UpgradeCatalog& catalog, std::string_view id, std::string_view hull_id,
                  const std::vector<std::string>& owned) {
    const auto it = catalog.defs.find(std::string(id));
    if (it == catalog.defs.end()) return false;
    return offerable(it->second, id, hull_id, owned);
}

std::vector<std::string> legal_pool(const UpgradeCatalog& catalog, std::string_view hull_id,
                                    const std::vector<std::string>& owned) {
    std::vector<std::string> pool;
    for (const std::string& id : catalog.ids) {
        const UpgradeDef& def = catalog.defs.at(id);
        if (catalog.lanes.empty()) continue;
        const bool lane_open = contains(catalog.lanes, def.lane);
        if (!lane_open) continue;
        if (def.needs && (catalog.provides.empty() || !contains(catalog.provides, *def.needs))) continue;
        if (offerable(def, id, hull_id, owned)) pool.push_back(id);
    }
    return pool;
}

} // namespace hv::combat
