#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv {

struct ArenaBounds;

// Whether p is within margin of the arena's wall; normal then points inward.
// A point exactly on a polygon wall has no contact. Unbounded arenas and
// bounds of another family answer false.
[[nodiscard]] bool bounds_wall_contact(Vec p, const ArenaBounds& bounds, int64_t margin, Vec& normal);
// Keeps a circle of radius margin inside the arena: false when p may stay,
// else true with the moved point in out.
[[nodiscard]] bool bounds_clamp(Vec p, int64_t margin, const ArenaBounds& bounds, Vec& out);

} // namespace hv
