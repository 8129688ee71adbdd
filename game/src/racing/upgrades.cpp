#include "racing/upgrades.h"

#include <limits>

namespace hv {

int64_t upgrade_count(const std::shared_ptr<const ShipRun>& run, std::string_view name) {
    if (!run || !run->upgrades) return 0;
    int64_t n = 0;
    for (const std::string& id : *run->upgrades) {
        if (id == name) ++n;
    }
    return n;
}

bool has_upgrade(const std::shared_ptr<const ShipRun>& run, std::string_view name) {
    return upgrade_count(run, name) > 0;
}

namespace {

// round_div on the exact 128-bit product, saturated to 64 bits.
int64_t scale_milli(int64_t value, int64_t factor) {
    const __int128 p = static_cast<__int128>(value) * factor;
    __int128 q = p / 1000;
    __int128 rem = p % 1000;
    if (rem < 0) {
        rem += 1000;
        q -= 1;
    }
    if (2 * rem >= 1000) q += 1;
    if (q > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (q < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

} // namespace

int64_t per_mille_stack(int64_t value, int64_t factor, int64_t times) {
    for (int64_t i = 0; i < times; ++i) {
        const int64_t scaled = scale_milli(value, factor);
        const int64_t next = scaled < 2 ? 1 : scaled;
        // Each stack depends on the value alone: once it stops moving, later
        // stacks change nothing.
        if (next == value) break;
        value = next;
    }
    return value;
}

} // namespace hv
