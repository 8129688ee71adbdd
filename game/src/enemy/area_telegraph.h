#pragma once

#include <cstdint>

#include "math/vec.h"
#include "records/telegraph.h"

namespace hv::enemy {

struct EnemyContext;

// A round warned area: every optional and list clear, the rest as given.
TelegraphRecord make_area_telegraph(int64_t r, int64_t fill_for, int64_t fill_total, int64_t dmg, int64_t flash_for,
                                    int64_t id, Vec pos);

// True while the telegraphs queued this tick and those already in the world
// stay below the cap.
[[nodiscard]] bool telegraph_room(const EnemyContext& context);

} // namespace hv::enemy
