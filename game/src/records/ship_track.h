#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "value/native_value.h"

namespace hv {

// A racer's item and progress state. Ticks are -1 until set; the item kind
// codes (kind, active, useKind) lie in 0..8.
struct ShipTrack {
    bool held = false;
    bool ward = false;
    int64_t kind = 0;
    int64_t wardUntil = -1;
    int64_t active = 0;
    int64_t until = -1;
    int64_t gotTick = -1;
    int64_t useTick = -1;
    int64_t useKind = 0;
    int64_t winchTarget = -1;
    int64_t winchX = 0;
    int64_t winchY = 0;
    int64_t spinUntil = -1;
    int64_t lockUntil = -1;
    int64_t hitId = -1;
    int64_t claim = -1;
    int64_t claimD = 0;
    int64_t nextGate = 1;
    int64_t laps = 0;
    int64_t recoveredAt = -1;
    std::optional<int64_t> wallHitTick;
    std::optional<int64_t> surface;
    std::optional<int64_t> finishTick;
    std::optional<std::string> hitKey;

    static constexpr int64_t kItemKindMax = 8;


    friend bool operator==(const ShipTrack&, const ShipTrack&) = default;
};

// The twenty required keys, the four optional ones, nothing else; out is
// replaced only on success.
[[nodiscard]] bool read_ship_track(const NativeValue& value, ShipTrack& out);
NativeValue write_ship_track(const ShipTrack& track);

} // namespace hv
