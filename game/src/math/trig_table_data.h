#pragma once

#include <cstdint>

namespace hv {

// Built-in cosine/sine lists (cos, sin), scaled by 2^24; written by
// tools/gen_trig_table.py.
extern const int32_t kTrigCoarse[1024][2];
extern const int32_t kTrigFine[1024][2];

} // namespace hv
