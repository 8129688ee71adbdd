#include "combat/upgrade_effects.h"

#include <algorithm>

#include "content/combat_rules.h"
#include "math/fixed.h"
#include "racing/upgrades.h"
#include "records/ship_record.h"

namespace hv::combat {

namespace {

// round_div(value * milli, 1000) on the exact product, saturated.
int64_t scale_milli(int64_t value, int64_t milli) {
    const __int128 p = static_cast<__int128>(value) * milli;
    __int128 q = p / 1000;
    __int128 rem = p - q * 1000;
    if (rem < 0) {
        q -= 1;
        rem += 1000;
    }
    if (2 * rem >= 1000) q += 1;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
}

int64_t max1(int64_t x) { return x < 2 ? 1 : x; }

// round_div(x * k, 65536) for a 16.16 factor, saturated.
int64_t scale_fixed(int64_t x, int64_t k) {
    const __int128 p = static_cast<__int128>(x) * k;
    __int128 q = p >> 16;  // floor
    const __int128 rem = p - (q << 16);
    if (2 * rem >= 65536) q += 1;
    if (q > INT64_MAX) return INT64_MAX;
    if (q < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(q);
}

} // namespace

int64_t compound_milli_floor(int64_t value, int64_t milli, int64_t count) {
    for (int64_t i = 0; i < count; ++i) value = fixed_div(fixed_mul(value, wrap_mul(milli, 65536)), 1000 * 65536);
    return value;
}

int64_t diminishing_milli(int64_t count, int64_t step) {
    int64_t sum = 0;
    for (int64_t i = 0; i < count; ++i) sum = wrap_add(sum, round_div(wrap_mul(1000 - sum, step), 1000));
    return sum;
}

GunUnits gun_from_ids(const GunUnits& base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u,
                      std::string_view hullId) {
    const int64_t m = upgrade_count(run, "gun-muzzle-velocity");
    const int64_t r = upgrade_count(run, "gun-rate");
    const int64_t o = upgrade_count(run, "gun-overbore");
    const bool bastion = hullId == "bastion" && upgrade_count(run, "gun-bastion-choke") >= 1;
    const bool lance = hullId == "lance" && upgrade_count(run, "gun-lance-ramp") >= 1;
    const bool herald = hullId == "herald" && upgrade_count(run, "gun-herald-charge") >= 1;
    GunUnits g = base;
    if (m == 0 && r == 0 && o == 0 && !bastion && !lance && !herald) return g;
    g.DMG = compound_milli_floor(g.DMG, u.GUN_DAMAGE_MILLI, o);
    g.CHARGE_DMG = compound_milli_floor(g.CHARGE_DMG, u.GUN_DAMAGE_MILLI, o);
    g.SPEED = wrap_add(g.SPEED, wrap_mul(m, u.GUN_SPEED_PER_TICK));
    g.FIRE_INTERVAL_TICKS = compound_milli_floor(g.FIRE_INTERVAL_TICKS, u.GUN_RATE_MILLI, r);
    g.RAMP_INTERVAL_TICKS = compound_milli_floor(g.RAMP_INTERVAL_TICKS, u.GUN_RATE_MILLI, r);
    const int64_t k = bastion ? u.BASTION_SPREAD_MULT : 65536;
    g.SPREAD = scale_fixed(g.SPREAD, k);
    for (int64_t& x : g.PELLET_BASE) x = scale_fixed(x, k);
    if (lance) g.RAMP_TICKS = max1(scale_milli(g.RAMP_TICKS, u.LANCE_RAMP_MILLI));
    if (herald) g.CHARGE_TICKS = max1(scale_milli(g.CHARGE_TICKS, u.HERALD_CHARGE_MILLI));
    return g;
}

SigUnits sig_from_ids(const SigUnits& base, const std::shared_ptr<const ShipRun>& run, const UpgradeUnits& u,
                      std::string_view hullId) {
    SigUnits s = base;
    const int64_t cooldown = upgrade_count(run, "signature-cooldown");
    for (int64_t i = 0; i < cooldown; ++i) s.CD_TICKS = max1(scale_milli(s.CD_TICKS, u.SIGNATURE_COOLDOWN_MILLI));
    s.MAX_CHARGES = upgrade_count(run, "signature-charge") >= 1 ? 2 : 1;
    const auto reach = [&](int64_t v) { return scale_milli(v, u.SIGNATURE_REACH_MILLI); };
    const auto persist = [&](int64_t v) { return max1(scale_milli(v, u.SIGNATURE_PERSISTENCE_MILLI)); };
    if (hullId == "bastion" && upgrade_count(run, "signature-bastion") >= 1) {
        s.AEGIS_RADIUS = reach(s.AEGIS_RADIUS);
        s.TAUNT_RANGE = reach(s.TAUNT_RANGE);
        s.AEGIS_DURATION_TICKS = persist(s.AEGIS_DURATION_TICKS);
        s.TAUNT_TICKS = persist(s.TAUNT_TICKS);
        s.AEGIS_COS_HALF_ARC = u.AEGIS_REACH_COS_HALF_ARC;
        s.AEGIS_ABSORB = scale_milli(s.AEGIS_ABSORB, u.AEGIS_ABSORB_MILLI);
    }
    if (hullId == "herald" && upgrade_count(run, "signature-herald") >= 1) {
        s.EMP_RADIUS = reach(s.EMP_RADIUS);
        s.FREEZE_TICKS = persist(s.FREEZE_TICKS);
        s.FROZEN_RAIL_DAMAGE_MULT = u.FROZEN_RAIL_DAMAGE_MULT;
    }
    if (hullId == "lance" && upgrade_count(run, "signature-lance") >= 1) {
        s.DASH_DIST = reach(s.DASH_DIST);
        s.IMMUNE_TICKS = persist(s.IMMUNE_TICKS);
        s.ARRIVAL_RADIUS = u.LANCE_ARRIVAL_RADIUS;
        s.ARRIVAL_DAMAGE = u.LANCE_ARRIVAL_DAMAGE;
    }
    return s;
}

GunUnits effective_gun(const CombatRules& rules, const ShipRecord& ship) {
    return gun_from_ids(gun_units_of(rules.guns, ship.hullId), ship.run, rules.upgrades, ship.hullId);
}

} // namespace hv::combat
