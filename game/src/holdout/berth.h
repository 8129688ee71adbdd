#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "holdout/prepared.h"
#include "holdout/yard_state.h"
#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::holdout {

// A spot a berth search must keep away from: centre and radius.
struct BerthCircle {
    int64_t x = 0;
    int64_t y = 0;
    int64_t r = 0;
};

// The point the arena keeps when a circle of radius margin sits there
// (the point itself when it already fits, or without bounds).
[[nodiscard]] Vec arena_clamp(const HoldoutPrepared& prepared, Vec point, int64_t margin);

// Clear of every blocking solid of the yard ("chunks") by margin.
[[nodiscard]] bool clear_of_solids(const HoldoutPrepared& prepared, Vec point, int64_t margin);
// Inside the arena, clear of the solids and outside every objective's berth band.
[[nodiscard]] bool open_berth_spot(const HoldoutPrepared& prepared, const std::vector<ObjectiveRecord>& objectives,
                                   Vec point, int64_t margin);
// Within the berth ring about centre: no nearer than the berth radius, at
// most three berth depths and one unit beyond it.
[[nodiscard]] bool in_berth_ring(const HoldoutPrepared& prepared, Vec centre, Vec point, int64_t margin);
// One pass over the objectives: a point nearer than a + b to one is moved out
// to a + b + c from it (along fallback when it sits on the centre).
[[nodiscard]] Vec push_out_of_objectives(Vec point, const std::vector<ObjectiveRecord>& objectives, int64_t a,
                                         int64_t b, int64_t c, Vec fallback);
// A free spot in rings about centre, the one nearest preferred of the first
// ring that has any; the same seed gives the same spot.
[[nodiscard]] std::optional<Vec> find_berth_spot(const HoldoutPrepared& prepared,
                                                 const std::vector<ObjectiveRecord>& objectives, Vec centre,
                                                 int64_t margin, Vec preferred, int32_t seed,
                                                 const std::vector<BerthCircle>& exclusions);
// An enemy whose home a berth search keeps clear of: alive, spawned on its
// own, not after players, not an objective attacker, and an ordinary or a
// specialist (or a culverin). A kind without a role row is none.
[[nodiscard]] bool support_candidate(const HoldoutPrepared& prepared, const EnemyRecord& enemy);

// The kind's radius row, 0 for a kind without one: enemies of a stored world
// may be of kinds the yard's content never lists.
[[nodiscard]] int64_t radius_or_zero(const HoldoutPrepared& prepared, EnemyKind kind);
// The kind's role row or null.
[[nodiscard]] const HoldoutRole* role_or_null(const HoldoutPrepared& prepared, EnemyKind kind);

} // namespace hv::holdout
