#pragma once

#include <cstdint>
#include <optional>

#include "math/vec.h"

namespace hv {

struct TrigTable;

// A seat's thrust controls as axes, 16.16: forward and backward in [0, 1.0],
// never both non-zero; lateral in [-1.0, 1.0].
struct ControlAxes {
    int64_t forward = 0;
    int64_t backward = 0;
    int64_t lateral = 0;
};

// Up to this many turn steps a heading preview runs them one by one; longer
// turns find the cycle the headings run into and reduce the count by it.
inline constexpr int64_t kMaxHeadingSteps = int64_t{1} << 16;

ControlAxes control_axes(int64_t thrust, int64_t reverse, int64_t strafe);

// Unit aim direction; empty for an aim not longer than a quarter unit or with a
// component beyond 4.0.
std::optional<Vec> aim_direction(Vec aim);

// One turn step: manual turning (turn_step angle units at full deflection)
// overrides the aim; without either the heading stays.
Vec turn_heading(Vec heading, int64_t turn, const std::optional<Vec>& aim, int64_t turn_step,
                 const TrigTable& table);

// turn_heading applied ticks times with the built-in table, exactly for any
// count; the raw aim goes through aim_direction and counts only without a turn.
Vec turn_heading_steps(Vec heading, int64_t turn, const std::optional<Vec>& aim, int64_t turn_step, int64_t ticks);

// Velocity after one tick of thrust; diagonal thrust is no stronger than the
// stronger of its two parts.
Vec thrust_velocity(Vec velocity, Vec heading, const ControlAxes& axes, int64_t forward_accel, int64_t accel,
                    int64_t strafe_scale, int64_t reverse_scale);

} // namespace hv
