#include "pilot/upgrades.h"

#include <algorithm>

#include "math/fixed.h"
#include "racing/upgrades.h"
#include "records/ship_record.h"

namespace hv::pilot {

int64_t mul_rdiv(int64_t a, int64_t b, int64_t d) {
    using i128 = __int128;
    const i128 p = static_cast<i128>(a) * b;
    i128 q = p / d;
    i128 rem = p - q * d;
    if (rem < 0) {
        q -= 1;
        rem += d;
    }
    if (2 * rem >= d) q += 1;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
}

AnchorReach apply_anchor_upgrades(AnchorReach base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u) {
    base.reach = wrap_add(base.reach, wrap_mul(u.ANCHOR_REACH, upgrade_count(run, "anchor-reach")));
    base.hold_ticks = wrap_add(base.hold_ticks, wrap_mul(u.ANCHOR_HOLD_TICKS, upgrade_count(run, "anchor-hold")));
    base.line_speed =
        wrap_add(base.line_speed, wrap_mul(u.ANCHOR_LINE_SPEED_PER_TICK, upgrade_count(run, "anchor-line-speed")));
    return base;
}

int64_t reel_speed(int64_t base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u) {
    return wrap_add(base, wrap_mul(u.ANCHOR_REEL_PER_TICK, upgrade_count(run, "anchor-reel-rate")));
}

int64_t slingshot_speed(int64_t base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u) {
    return has_upgrade(run, "anchor-slingshot") ? wrap_add(base, u.ANCHOR_SLINGSHOT_PER_TICK) : base;
}

int64_t harness_cargo(int64_t cargo_mass, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u) {
    const int64_t n = upgrade_count(run, "ballast-harness");
    if (n == 0 || cargo_mass <= 0) return cargo_mass;
    // The factor and its floor are per mille; the cargo shrinks once per upgrade.
    int64_t factor = 1000;
    for (int64_t i = 0; i < n; ++i) factor = mul_rdiv(factor, u.BALLAST_CARGO_MILLI, 1000);
    factor = std::max(factor, u.BALLAST_CARGO_FLOOR_MILLI);
    return std::max<int64_t>(1, mul_rdiv(cargo_mass, factor, 1000));
}

} // namespace hv::pilot
