#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"

namespace hv::enemy {

// One enemy asking for a berth: its id and where it stands.
struct BerthSeeker {
    int64_t id = 0;
    Vec pos;
};

// The slot this seeker (self) gets, or -1: pairs of a seeker and a free slot
// are handed out nearest first (then by seeker id, then by slot index), each
// seeker and slot at most once.
[[nodiscard]] int64_t assign_berth_slot(int64_t self, const std::vector<Vec>& slots, const std::vector<bool>& taken,
                                        const std::vector<BerthSeeker>& seekers);

} // namespace hv::enemy
