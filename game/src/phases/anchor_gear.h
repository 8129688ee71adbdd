#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "math/vec.h"
#include "records/ship_record.h"

namespace hv {

// The anchor gear and the tether kept consistent with the world, outside the
// pilot step. Seat lists hold one optional ship per seat, index = seat.

// How far a tether may stretch: the flight content's "GRAPPLE_RANGE" plus the
// upgrades block's "ANCHOR_REACH" for every "anchor-reach" upgrade of the run.
struct TetherReach {
    int64_t grapple_range = 0;
    int64_t anchor_reach = 0;
};

int64_t tether_reach(const ShipRecord& ship, const TetherReach& reach);

struct FlightUnits;
// The reach values of the prepared flight content.
TetherReach tether_reach_of(const FlightUnits& flight);

// A ship without the gear, not downed, within radius of a rack point.
[[nodiscard]] bool ship_near_rack(std::span<const Vec> racks, const ShipRecord& ship, int64_t radius);
// A fresh interact press near a rack gives the ship a new run with the gear
// (sharing the old run's upgrade list); otherwise the ship is copied unchanged.
ShipRecord take_rack_anchor(const ShipRecord& ship, std::span<const Vec> racks, int64_t radius, bool interact);

// Lets a tether grow to the ship's distance from its anchor point, or releases
// the anchor when that distance passes the ship's reach.
std::vector<std::optional<ShipRecord>> anchor_tether(std::vector<std::optional<ShipRecord>> seats,
                                                     const TetherReach& reach);

// True when a ship holds one of the module's anchor targets (a body id below -1).
[[nodiscard]] bool any_anchor_on_target(const std::vector<std::optional<ShipRecord>>& seats);

// Releases anchors whose body no longer exists: ids below -1 are looked up
// among the anchor targets (only when check_targets is set), any other id among
// the world solids.
std::vector<std::optional<ShipRecord>> release_lost_anchors(std::vector<std::optional<ShipRecord>> seats,
                                                            std::span<const int64_t> solid_ids, bool check_targets,
                                                            std::span<const int64_t> target_ids);

} // namespace hv
