#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "combat/gaze_mechanics.h"
#include "geometry/placed_shape.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/gaze_row.h"
#include "records/shape.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv {
struct Random;
}

namespace hv::holdout {

struct BeaconPanel {
    Vec center;
    int64_t radius = 0;
    int64_t angle = 0;  // starting angle about the center
    int64_t step = 0;   // turn per tick
    Shape shape;
    ShapeList shapes;  // one copy of shape, shared by the panel's solids
};

// The beacon's regent outline, its rotating panels and the tuning of its gaze.
struct BeaconPrepared {
    std::vector<Shape> regent_shapes;
    std::vector<Vec> regent_pivots;
    std::vector<BeaconPanel> panels;
    int64_t gaze_step = 0;
    int64_t gaze_reach = 0;
    int64_t gaze_half = 0;
    int64_t gaze_fill = 0;
    int64_t DMG_PER_TICK = 0;
    int64_t MARK_TICKS = 0;
    int64_t GAZE_SWEEP_MIN = 0;
    int64_t GAZE_SWEEP_MAX = 0;
    int64_t GAZE_PAUSE_MIN = 0;
    int64_t GAZE_PAUSE_MAX = 0;
    int64_t GAZE_FAST_PCT = 0;
};

// Reads tree."module"."prepared"; null with the reason in error.
[[nodiscard]] std::shared_ptr<const BeaconPrepared> read_beacon_prepared(const NativeValue& tree, std::string& error);

// The regent block: "SHAPES" (polygons) and "PIVOTS" (fixed vectors).
[[nodiscard]] bool read_regent_units(const NativeValue& value, const std::string& context, std::vector<Shape>& shapes,
                                     std::vector<Vec>& pivots, std::string& error);

SolidRecord panel_solid(const BeaconPanel& panel, int64_t id, int64_t angle);
SolidRecord panel_solid_moved(const SolidRecord& old, const BeaconPanel& panel, int64_t angle);

GazeSweep sweep_start(int64_t tick, Random& random, const BeaconPrepared& prepared);
GazeSweep sweep_advance(const GazeSweep& sweep, int64_t tick, Random& random, const BeaconPrepared& prepared);

// One tick of gazes with the beacon's damage and mark time.
GazeHits beacon_gaze_hits(const std::vector<Gaze>& gazes, const std::vector<std::optional<ShipRecord>>& seats,
                          const BeaconPrepared& prepared, int64_t tick, const std::vector<PlacedShape>& blockers);

// The regent's outline without its first shape, which never blocks the gaze.
std::vector<Shape> regent_blockers(const EnemyRecord& enemy, const BeaconPrepared& prepared);

} // namespace hv::holdout
