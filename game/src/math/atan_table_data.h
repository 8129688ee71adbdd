#pragma once

#include <cstdint>

namespace hv {

// Built-in arctangent list: entry i is the angle of tangent i/4096 in units of
// 2^20 a turn; written by tools/gen_atan_table.py.
extern const int32_t kAtanTable[4097];

} // namespace hv
