#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv {

// Velocity change toward target: straight at it at top speed, but never faster
// than the speed from which brake can still stop it, and at most accel long.
Vec steer_arrive(Vec pos, Vec vel, Vec target, int64_t top_speed, int64_t accel, int64_t brake);

} // namespace hv
