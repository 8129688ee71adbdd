#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv {

// The direction of v in 2^20 units a turn, in [0, 2^20); the zero vector
// gives 0. Integer only: a 4097-entry arctangent table, interpolated.
int64_t vec_angle(Vec v);

} // namespace hv
