#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "content/gun_units.h"

namespace hv {

struct NativeValue;

// Overcharge kinds, as a seat's state records them.
inline constexpr int64_t kOverchargeNone = 0;
inline constexpr int64_t kOverchargeFork = 1;
inline constexpr int64_t kOverchargeRatchet = 2;
inline constexpr int64_t kOverchargeBurst = 3;
inline constexpr int64_t kOverchargeBeam = 4;

// The "overcharge" numbers of the prepared encounter data.
struct OverchargeTunables {
    int64_t OC_FORKS = 0;
    int64_t OC_FORK_STEP = 0;
    int64_t OC_PULL_MILLI = 0;
    int64_t OC_RATE_MILLI = 0;
    int64_t OC_RATCHET_DMG_MILLI = 0;
    int64_t OC_RATCHET_RATE_MILLI = 0;
    int64_t OC_BEAM_CHARGE_TICKS = 0;
    int64_t OC_BEAM_PULL_MILLI = 0;
    int64_t OC_BEAM_RANGE_MILLI = 0;
    int64_t OC_BURST_R = 0;
    int64_t OC_BURST_DMG = 0;
    int64_t OC_BURST_TICKS = 0;
    int64_t OC_BURST_COOLDOWN_TICKS = 0;
};

// Reads the "overcharge" map of data; false at the first missing or
// non-integer key (the keys before it keep their values).
[[nodiscard]] bool read_overcharge_tunables(const NativeValue& data, OverchargeTunables& out);

// The gun that replaces a seat's base gun while its overcharge runs: absent
// for kind 0 or from tick `until` on. A fork to fewer than one or more than
// 65536 pellets, or a beam from an uncharged gun without a fire interval,
// keeps the base gun unchanged.
[[nodiscard]] std::optional<GunUnits> overcharge_gun(const GunUnits& base, std::string_view hull, int64_t kind,
                                                     int64_t until, int64_t from, int64_t burst_tick,
                                                     const OverchargeTunables& tuning, int64_t tick);

} // namespace hv
