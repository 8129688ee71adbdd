#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// One enemy asking for a berth: its id and where it stands.
struct BerthSeeker {
    int64_t id = 0;
    Vec pos;
};

// The ring of berth points around centre: centre + dir * reach for each
// direction, in order.
[[nodiscard]] std::vector<Vec> berth_points(Vec centre, const std::vector<Vec>& dirs, int64_t reach);

// The slot nearest a point, the lower index on ties; -1 without slots.
[[nodiscard]] int64_t nearest_slot(const std::vector<Vec>& slots, Vec point);

// The slot this seeker (self) gets, or -1: pairs of a seeker and a free slot
// are handed out nearest first (then by seeker id, then by slot index), each
// seeker and slot at most once. A slot past the end of taken counts as free.
[[nodiscard]] int64_t assign_berth_slot(int64_t self, const std::vector<Vec>& slots, const std::vector<bool>& taken,
                                        const std::vector<BerthSeeker>& seekers);

// Steers at a berth point, along the nav path while farther than radius, and
// thrusts toward it; true once within radius, where the caller latches.
[[nodiscard]] bool approach_berth(EnemyRecord& enemy, EnemyContext& context, Vec point, int64_t radius,
                                  int64_t accel);

} // namespace hv::enemy
