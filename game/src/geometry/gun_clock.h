#pragma once

#include <cstdint>

#include "records/kind_extras.h"

namespace hv {

struct ShipRecord;

// Per-tick gun settings; the engine hands them over as an array of 10 numbers in
// this order. Intervals and rates are 16.16 ticks.
struct GunClockSettings {
    int64_t ramp_ticks = 0;       // hold after which a lance hull is ramped (used when > 0)
    int64_t charge_ticks = 0;     // > 0: a charge gun; a shot held this long is charged
    int64_t interval = 0;         // ticks between automatic shots
    int64_t ramped_interval = 0;  // the same while ramped
    bool scaled = false;          // scale the interval by the rate below
    int64_t rate_progress = 0;
    int64_t rate_full = 0;        // progress of the full rate; > 0 when scaled
    int64_t rate_floor = 0;       // per-mille of the interval left at full rate
    bool sustain = false;         // sustained-fire mode
    int64_t sustain_period = 0;   // ticks between sustained shots
};

struct GunClockResult {
    ShipExtras gun;  // the ship's new gun record
    bool fired = false;
    bool charged = false;
    bool ramped = false;
    int64_t lastFireTick = -1;
    int64_t shotsFired = 0;
    int64_t fireDebt = 0;
    int64_t charge_start = -1;   // -1 when no charge is held
    int64_t sustain_start = -1;  // -1 when no sustained fire runs
};

// Decides whether the ship's gun fires this tick and advances its fire timing.
// False (out untouched) when there is no decision: a herald without a charge
// start, a ramping lance without a ramp start, or a scaled automatic gun whose
// full rate is not positive.
[[nodiscard]] bool ship_gun_clock(const ShipRecord& ship, bool holding, bool inert, bool live,
                                  const GunClockSettings& settings, int64_t tick, GunClockResult& out);

} // namespace hv
