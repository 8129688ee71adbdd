#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/telegraph.h"
#include "world/world_state.h"

namespace hv {

// True when point lies in the hazard shape: a triangle when exactly three
// corners are given (points on an edge count, either winding works, collinear
// corners hold nothing); otherwise a capsule along facing when both len and
// facing are given; otherwise a circle. The margin grows the shape.
[[nodiscard]] bool hazard_shape_contains(Vec center, int64_t radius, const std::optional<std::vector<Vec>>& triangle,
                                         std::optional<int64_t> len, std::optional<Vec> facing, Vec point,
                                         int64_t margin);

// One telegraph's strike, kept so that other steps can apply it to their own targets.
struct HazardStrike {
    Vec pos;
    int64_t r = 0;
    int64_t dmg = 0;
    std::string by;
    std::optional<std::vector<Vec>> triangle;
    std::optional<int64_t> len;     // only with facing
    std::optional<Vec> facing;      // only with len
    std::optional<int64_t> objective;
    std::optional<bool> damagesObjectives;

    [[nodiscard]] static bool contains(const HazardStrike& strike, Vec point, int64_t margin);

    friend bool operator==(const HazardStrike&, const HazardStrike&) = default;
};

// The telegraph's own shape (r 0 when absent).
[[nodiscard]] bool telegraph_contains(const TelegraphRecord& telegraph, Vec point, int64_t margin);

namespace tick {

struct TelegraphStrikes {
    SeatList seats;                           // the input seats, struck ships replaced
    std::vector<TelegraphRecord> telegraphs;  // those that live on, in order
    std::vector<HazardStrike> strikes;
};

// Counts every telegraph down one tick: flashing ones fade, filling ones fill,
// due ones strike the ships inside and start flashing for flash_ticks.
TelegraphStrikes strike_telegraphs(const std::vector<TelegraphRecord>& telegraphs, const SeatList& seats,
                                   int64_t flash_ticks, int64_t tick);

} // namespace tick
} // namespace hv
