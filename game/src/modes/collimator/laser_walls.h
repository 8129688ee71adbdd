#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "records/kind_extras.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "value/native_value.h"

namespace hv {

// Tuning shared by every laser wall of a module.
struct LaserConfig {
    int64_t slide = 0;     // default gap speed, fixed units per tick
    int64_t gap_half = 0;  // default gap half-width
    int64_t bite_pad = 0;  // extra reach around the wall for ships
    int64_t hit_half = 0;  // half-thickness of the wall
    int64_t damage = 0;    // kept for the owning module

    friend bool operator==(const LaserConfig&, const LaserConfig&) = default;
};

// A straight slab with one gap sliding back and forth along it.
struct LaserWall {
    Vec a;       // start point
    Vec dir;     // unit direction along the wall
    Vec normal;  // unit normal
    int64_t length = 0;
    int64_t slide = 0;     // 0: the config's; negative: 0
    int64_t gap_half = 0;  // same rule

    friend bool operator==(const LaserWall&, const LaserWall&) = default;
};

// How a spinning rib turns: spin turns per period, from phase.
struct SpinnerRow {
    int64_t period = 0;  // not positive: the module's default period
    int64_t spin = 0;
    int64_t phase = 0;  // 2^20 units a turn

    friend bool operator==(const SpinnerRow&, const SpinnerRow&) = default;
};

// 0 when v < 0, d when v = 0, else v.
inline int64_t value_or_default(int64_t v, int64_t d) { return v < 0 ? 0 : (v == 0 ? d : v); }

// Readers refuse a malformed element and give nothing partial.
[[nodiscard]] bool read_laser_config(const NativeValue& value, LaserConfig& out);
[[nodiscard]] bool read_laser_walls(const NativeValue& value, std::vector<LaserWall>& out);
[[nodiscard]] bool read_spinner_rows(const NativeValue& value, std::vector<SpinnerRow>& out);

// Where the gap of wall `index` of `count` is centred along the wall at `tick`.
int64_t gap_centre(int64_t length, int64_t gap_half, int64_t slide, int64_t index, int64_t count, int64_t tick);

// The walls as solids (ids -1000000 - i, style "laser-obstacle").
std::vector<SolidRecord> laser_wall_solids(const std::vector<LaserWall>& walls, const LaserConfig& config,
                                           int64_t tick);
// "gap", "half", "hitHalf" and "row" of one wall.
SolidExtras laser_wall_extras(const std::vector<LaserWall>& walls, const LaserConfig& config, size_t index,
                              int64_t tick);

// The first wall span the ship touches pushes it out and bounces it: the new
// (position, velocity), or none. bounce is the restitution added to 1.0.
std::optional<std::pair<Vec, Vec>> laser_wall_contact(const std::vector<LaserWall>& walls, const LaserConfig& config,
                                                      int64_t tick, const ShipRecord& ship, int64_t bounce);

// Unit facing of a spinning rib at the tick.
Vec spinner_direction(const SpinnerRow& row, int64_t default_period, int64_t tick);

// 0 to 5: how a solid moves (2: spinning rib, 3: module furniture).
int solid_motion_class(const SolidRecord& solid);

} // namespace hv
