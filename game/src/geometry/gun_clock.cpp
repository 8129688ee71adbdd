#include "geometry/gun_clock.h"

#include "math/fixed.h"
#include "records/ship_record.h"

namespace hv {

namespace {

using i128 = __int128;

// now - since >= span, exact for any ticks (ticks come from records and the engine).
[[nodiscard]] bool elapsed_at_least(int64_t now, int64_t since, int64_t span) {
    return static_cast<i128>(now) - since >= span;
}

ShipExtras fresh_ramp(int64_t since) {
    ShipExtras g;
    g.rampSinceTick = since;
    return g;
}

// Largest interval magnitude that the rate scaling takes; fixed_mul by a factor
// below 2^26 stays exact there. 2^37 ticks is beyond any real gun.
constexpr int64_t kScaledIntervalLimit = (int64_t{1} << 53) - 1;

// The interval scaled toward rate_floor per mille as rate_progress nears rate_full
// (rate_full > 0).
int64_t scaled_interval(int64_t interval, const GunClockSettings& s) {
    int64_t p = s.rate_progress;
    if (p < 0) p = 0;
    if (p > s.rate_full) p = s.rate_full;
    // A per-mille share outside 0..1000 has no meaning and would overflow below.
    int64_t floor_milli = s.rate_floor;
    if (floor_milli < 0) floor_milli = 0;
    if (floor_milli > 1000) floor_milli = 1000;
    // round_div((1000 - floor) * p, rate_full), on 128 bits: p may be any positive value.
    const i128 num = static_cast<i128>(1000 - floor_milli) * p;
    i128 k = num / s.rate_full;  // both non-negative: truncation is the floor
    if ((num - k * s.rate_full) * 2 >= s.rate_full) k += 1;
    int64_t i = interval;
    if (i > kScaledIntervalLimit) i = kScaledIntervalLimit;
    if (i < -kScaledIntervalLimit) i = -kScaledIntervalLimit;
    const int64_t factor = 1000 * kFixedOne - static_cast<int64_t>(k) * kFixedOne;
    return fixed_div(fixed_mul(i, factor), 1000 * kFixedOne);
}

} // namespace

bool ship_gun_clock(const ShipRecord& ship, bool holding, bool inert, bool live, const GunClockSettings& s,
                    int64_t tick, GunClockResult& out) {
    GunClockResult r;
    r.gun = ship.k;
    r.lastFireTick = ship.lastFireTick;
    r.shotsFired = ship.shotsFired;
    r.fireDebt = ship.fireDebt;

    if (ship.hullId == "herald") {
        if (!ship.k.chargeStartTick) return false;
        r.charge_start = *ship.k.chargeStartTick;
    }

    if (s.ramp_ticks > 0 && ship.hullId == "lance") {
        if (!ship.k.rampSinceTick) return false;
        if (holding && live && !s.sustain) {
            if (*r.gun.rampSinceTick < 0) r.gun = fresh_ramp(tick);
            r.ramped = elapsed_at_least(tick, *r.gun.rampSinceTick, s.ramp_ticks);
        } else if (*r.gun.rampSinceTick >= 0) {
            r.gun = fresh_ramp(-1);
        }
    }

    bool fire = false;
    if (s.sustain) {
        r.fireDebt = 0;
        r.charge_start = -1;
        const int64_t from = ship.sustainFromTick && *ship.sustainFromTick >= 0 ? *ship.sustainFromTick : tick;
        if (live && holding) {
            r.sustain_start = from;
            fire = elapsed_at_least(tick, from, s.sustain_period);
        }
    } else if (!live) {
        r.charge_start = -1;
    } else if (s.charge_ticks > 0) {
        if (holding) {
            if (r.charge_start < 0) r.charge_start = tick;
        } else if (r.charge_start >= 0) {
            fire = true;
            r.charged = elapsed_at_least(tick, r.charge_start, s.charge_ticks);
            r.charge_start = -1;
        }
    } else {
        int64_t interval = r.ramped ? s.ramped_interval : s.interval;
        if (s.scaled) {
            if (s.rate_full <= 0) return false;
            interval = scaled_interval(interval, s);
        }
        // Time gathered since the last shot, 16.16 ticks; 128 bits since the
        // last-fire tick and the carried debt come from the record.
        const i128 gathered = r.lastFireTick >= 0
                                  ? (static_cast<i128>(tick) - r.lastFireTick) * kFixedOne + r.fireDebt
                                  : static_cast<i128>(interval);
        const i128 over = gathered - interval;
        if (holding && !inert && over >= 0) {
            fire = true;
            // Carry less than one tick; a late tick drops the excess.
            r.fireDebt = over < kFixedOne ? static_cast<int64_t>(over) : 0;
        }
    }

    if (fire) {
        r.fired = true;
        r.shotsFired = wrap_add(r.shotsFired, 1);
        r.lastFireTick = tick;
    }
    out = r;
    return true;
}

} // namespace hv
