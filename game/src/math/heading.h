#pragma once

#include <array>
#include <cstdint>

#include "math/vec.h"

namespace hv {

// Headings are angles of 2^20 units a turn, counter-clockwise from +x.

// The low 20 bits: 0 to 2^20 - 1.
int64_t heading_wrap(int64_t a);
// The heading of a 16.16 vector, by the arctangent table; 0 for the zero vector.
int64_t heading_of(Vec v);
// The 16.16 unit vector of a heading (the shared trig table).
Vec heading_vector(int64_t heading);

// Entry i is atan(i / 4096) in heading units, rounded to nearest: 0 .. 131072.
using ArctangentTable = std::array<int64_t, 4097>;
// Built once on first use, from any thread.
const ArctangentTable& arctangent_table();

} // namespace hv
