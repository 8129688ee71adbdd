#pragma once

#include <cstdint>
#include <vector>

#include "holdout/prepared.h"
#include "records/solid_record.h"

namespace hv::holdout {

// A slag chunk that rides a ring: it has a ring index and a bearing, and
// none of the marks of the yard's other moving solids.
[[nodiscard]] bool is_ring_slag(const SolidRecord& solid);

// One tick of the rings: each ring slag chunk on a listed ring turns by its
// ring's step (0 past the step list) and is placed on the ring at its new
// bearing, facing a quarter turn ahead. Other solids are copied unchanged.
[[nodiscard]] std::vector<SolidRecord> place_ring_slag(const std::vector<SolidRecord>& solids,
                                                       const std::vector<SlagRing>& rings,
                                                       const std::vector<int64_t>& steps);

} // namespace hv::holdout
