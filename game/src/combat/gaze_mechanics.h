#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/placed_shape.h"
#include "math/vec.h"
#include "records/gaze_row.h"
#include "records/ship_record.h"

namespace hv {

// The gaze one tick later: its state clock, heading and (for a live front)
// its travel. stateTick records the tick of a state change when tick >= 0.
[[nodiscard]] Gaze gaze_advance(const Gaze& gaze, int64_t tick);

// Whether the beam's area holds the point: a cone is a wedge from pos, a
// front the half-plane behind its line, a bar a rectangle centred on pos.
[[nodiscard]] bool gaze_covers(const Gaze& gaze, Vec point);

// True when some blocker with edges cuts the segment from `from` to `to`.
[[nodiscard]] bool gaze_blocked(const std::vector<PlacedShape>& blockers, Vec from, Vec to);

// gaze_covers, and for a cone also an unblocked line from its origin.
[[nodiscard]] bool gaze_reaches(const Gaze& gaze, Vec point, const std::vector<PlacedShape>& blockers);

// What one tick of gazes leaves: the advanced gazes and the seats after hits.
struct GazeHits {
    std::vector<Gaze> gazes;
    std::vector<std::optional<ShipRecord>> seats;
};

// Advances every gaze, then lets each live one burn the ships it reaches
// (once per gaze) and mark them for markTicks; unhit ships' marks run down.
// Downed ships and a lance whose signature runs are never hit.
[[nodiscard]] GazeHits gaze_hits(const std::vector<Gaze>& gazes, const std::vector<std::optional<ShipRecord>>& seats,
                                 int64_t damage, int64_t markTicks, int64_t tick,
                                 const std::vector<PlacedShape>& blockers);

} // namespace hv
