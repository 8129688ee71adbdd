#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/read_result.h"
#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

// One sweeping beam of an encounter: it fills, burns and rests in a fixed
// cycle while it turns. Member names are the map keys.
struct Gaze {
    std::string shape;         // "bar", "cone" or "front"
    int64_t state = 0;         // 0 dormant, 1 filling, 2 live
    int64_t stateFor = 0;      // ticks left in the state
    Vec pos;                   // origin, 16.16
    int64_t ang = 0;           // heading, 2^20 a turn
    int64_t angVel = 0;        // heading change per tick
    int64_t len = 0;           // reach along the heading, 16.16
    int64_t half = 0;          // half width, 16.16
    int64_t speed = 0;         // travel per tick of a live front, 16.16
    int64_t fillTotal = 0;
    int64_t liveTotal = 0;
    int64_t dormantTotal = 0;  // 0 or less: never dormant again
    std::optional<int64_t> stateTick;

    friend bool operator==(const Gaze&, const Gaze&) = default;
};

// The plan of a beam's sweep: the beam's angVel is drive times the step.
struct GazeSweep {
    int64_t drive = 0;  // 0 pause, +-1 slow, +-2 fast
    int64_t until = 0;  // tick at which the sweep or pause ends
    int64_t last = 0;   // drive of the latest sweep, kept through a pause

    friend bool operator==(const GazeSweep&, const GazeSweep&) = default;
};

// Strict: the thirteen keys only, each once with its kind, and a known shape.
// On a refusal out may be partly filled; the caller discards it.
ReadResult read_gaze(const NativeValue& value, Gaze& out);
// The map in canonical key order; "stateTick" only when present.
[[nodiscard]] NativeValue write_gaze(const Gaze& gaze);

// Exactly "drive", "until" and "last".
ReadResult read_gaze_sweep(const NativeValue& value, GazeSweep& out);
[[nodiscard]] NativeValue write_gaze_sweep(const GazeSweep& sweep);

} // namespace hv
