#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "math/geometry.h"
#include "math/vec.h"
#include "records/ship_record.h"
#include "records/world_bodies.h"

namespace hv {

// The carry tuning of the flight content, with the gravity, ballast and
// upgrades values that the carried cells use. 16.16 unless counted in ticks.
struct FlightUnits;

struct BallastTuning {
    int64_t DAMP_PER_TICK = 0;
    int64_t CURRENT_KAPPA_PER_TICK = 0;
    int64_t CURRENT_ACC_CLAMP = 0;
    int64_t CARRY_CELL_MASS = 0;  // also the mass of a cell without "mass"
    int64_t CARRY_TETHER_REACH = 0;
    int64_t CARRY_REEL_PER_TICK = 0;
    int64_t EJECT_SPEED_MIN = 0;      // gravity block
    int64_t WARP_COOLDOWN_TICKS = 0;  // gravity block
    int64_t THROW_IMPULSE = 0;        // ballast block
    int64_t CATCH_R = 0;              // ballast block
    int64_t CATCH_LOCK_TICKS = 0;     // ballast block
    int64_t BALLAST_THROW_MULT = 0;   // upgrades block
    int64_t BALLAST_CATCH_R = 0;      // upgrades block
};

BallastTuning ballast_tuning(const FlightUnits& flight);

// One well of the arena's gravity field, as far as cells care: only portal
// wells send cells anywhere; the index in the list is what a warp records.
struct CellWell {
    bool portal = false;
    Vec center;
    int64_t radius = 0;
    Vec exit;
    bool active = false;
    std::optional<Vec> exit_dir;
};

// The module's arena fields as the cells see them. The tick wires these to
// the module's bounds, current and gravity field; an empty function stands
// for a field that does nothing (no bounds, no flow, no wells).
struct CellArena {
    // Bounds: the corrected position of a circle (point, radius) that reaches outside.
    std::function<std::optional<Vec>(Vec, int64_t)> clamp;
    // Current: the flow at a point, and the acceleration (flow, vel, kappa, clamp).
    std::function<std::optional<Vec>(Vec)> flow_at;
    std::function<Vec(Vec, Vec, int64_t, int64_t)> current_accel;
    // Gravity: pull (vel, point), drag scale (point), radial damping (vel, point).
    std::function<Vec(Vec, Vec)> pull;
    std::function<int64_t(Vec)> drag_scale;
    std::function<Vec(Vec, Vec)> radial_damping;
    bool gravity_none = true;  // a field of kind "none" has no portals
    std::vector<CellWell> wells;
};

struct ArenaBounds;
struct CurrentField;
struct GravityField;

// The cells' view of the module's fields; a null field does nothing. The
// fields must outlive the arena.
CellArena cell_arena_of(const ArenaBounds* bounds, const CurrentField* current, const GravityField* gravity);

inline constexpr int64_t kCellFree = -1;
inline constexpr int64_t kCarryRelease = -1;
inline constexpr int64_t kCarryThrow = -3;


// One tick of the carried cells: letting go, throwing, catching, picking up,
// then moving every cell under the arena's fields, solids and bounds.
std::vector<CellRecord> ballast_arm(const std::vector<CellRecord>& cells,
                                    const std::vector<std::optional<ShipRecord>>& seats,
                                    const BallastTuning& tuning, const CellArena& arena,
                                    std::span<const CollisionBody> bodies, int64_t tick);

// Frees every cell whose holder is missing from the seats or downed.
std::vector<CellRecord> drop_orphan_cells(const std::vector<CellRecord>& cells,
                                          const std::vector<std::optional<ShipRecord>>& seats);

} // namespace hv
