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

namespace {

// value scaled by milli/1000 once per upgrade, rounded each time.
int64_t milli_times(int64_t value, int64_t milli, int64_t times) {
    for (int64_t i = 0; i < times; ++i) value = mul_rdiv(value, milli, 1000);
    return value;
}

} // namespace

GunUnits apply_gun_upgrades(const GunUnits& gun, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u,
                            std::string_view hull_id) {
    GunUnits g = gun;
    const int64_t overbore = upgrade_count(run, "gun-overbore");
    g.DMG = milli_times(g.DMG, u.GUN_DAMAGE_MILLI, overbore);
    g.CHARGE_DMG = milli_times(g.CHARGE_DMG, u.GUN_DAMAGE_MILLI, overbore);
    g.SPEED = wrap_add(g.SPEED, wrap_mul(u.GUN_SPEED_PER_TICK, upgrade_count(run, "gun-muzzle-velocity")));
    const int64_t rate = upgrade_count(run, "gun-rate");
    g.FIRE_INTERVAL_TICKS = milli_times(g.FIRE_INTERVAL_TICKS, u.GUN_RATE_MILLI, rate);
    g.RAMP_INTERVAL_TICKS = milli_times(g.RAMP_INTERVAL_TICKS, u.GUN_RATE_MILLI, rate);
    if (hull_id == "bastion") {
        const int64_t choke = upgrade_count(run, "gun-bastion-choke");
        for (int64_t i = 0; i < choke; ++i) {
            g.SPREAD = fixed_mul(g.SPREAD, u.BASTION_SPREAD_MULT);
            for (int64_t& p : g.PELLET_BASE) p = fixed_mul(p, u.BASTION_SPREAD_MULT);
        }
    }
    if (hull_id == "lance") {
        const int64_t n = upgrade_count(run, "gun-lance-ramp");
        if (n > 0) g.RAMP_TICKS = per_mille_stack(g.RAMP_TICKS, u.LANCE_RAMP_MILLI, n);
    }
    if (hull_id == "herald") {
        const int64_t n = upgrade_count(run, "gun-herald-charge");
        if (n > 0) g.CHARGE_TICKS = per_mille_stack(g.CHARGE_TICKS, u.HERALD_CHARGE_MILLI, n);
    }
    return g;
}

SigUnits apply_signature_upgrades(const SigUnits& sig, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u,
                                  std::string_view hull_id) {
    SigUnits s = sig;
    const int64_t cooldown = upgrade_count(run, "signature-cooldown");
    if (cooldown > 0) s.CD_TICKS = per_mille_stack(s.CD_TICKS, u.SIGNATURE_COOLDOWN_MILLI, cooldown);
    s.MAX_CHARGES = has_upgrade(run, "signature-charge") ? 2 : 1;
    const auto reach = [&](int64_t v) { return mul_rdiv(u.SIGNATURE_REACH_MILLI, v, 1000); };
    const auto persist = [&](int64_t v) {
        return std::max<int64_t>(1, mul_rdiv(u.SIGNATURE_PERSISTENCE_MILLI, v, 1000));
    };
    if (hull_id == "bastion" && has_upgrade(run, "signature-bastion")) {
        s.AEGIS_RADIUS = reach(s.AEGIS_RADIUS);
        s.TAUNT_RANGE = reach(s.TAUNT_RANGE);
        s.AEGIS_DURATION_TICKS = persist(s.AEGIS_DURATION_TICKS);
        s.TAUNT_TICKS = persist(s.TAUNT_TICKS);
        s.AEGIS_COS_HALF_ARC = u.AEGIS_REACH_COS_HALF_ARC;
        s.AEGIS_ABSORB = mul_rdiv(u.AEGIS_ABSORB_MILLI, s.AEGIS_ABSORB, 1000);
    }
    if (hull_id == "herald" && has_upgrade(run, "signature-herald")) {
        s.EMP_RADIUS = reach(s.EMP_RADIUS);
        s.FREEZE_TICKS = persist(s.FREEZE_TICKS);
        s.FROZEN_RAIL_DAMAGE_MULT = u.FROZEN_RAIL_DAMAGE_MULT;
    }
    if (hull_id == "lance" && has_upgrade(run, "signature-lance")) {
        s.DASH_DIST = reach(s.DASH_DIST);
        s.IMMUNE_TICKS = persist(s.IMMUNE_TICKS);
        s.ARRIVAL_RADIUS = u.LANCE_ARRIVAL_RADIUS;
        s.ARRIVAL_DAMAGE = u.LANCE_ARRIVAL_DAMAGE;
    }
    return s;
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
