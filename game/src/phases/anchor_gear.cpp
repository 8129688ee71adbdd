#include "phases/anchor_gear.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "content/flight_units.h"
#include "geometry/anchor.h"
#include "math/fixed.h"

namespace hv {

namespace {

int64_t count_upgrade(const ShipRecord& ship, const std::string& name) {
    if (!ship.run || !ship.run->upgrades) return 0;
    return static_cast<int64_t>(std::count(ship.run->upgrades->begin(), ship.run->upgrades->end(), name));
}

[[nodiscard]] bool has_gear(const ShipRecord& ship) { return ship.run && ship.run->anchor; }

[[nodiscard]] bool rack_in_reach(std::span<const Vec> racks, Vec pos, int64_t radius) {
    for (const Vec& rack : racks)
        if (vec_length(vec_sub(pos, rack)) <= radius) return true;
    return false;
}

[[nodiscard]] bool contains(std::span<const int64_t> ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TetherReach tether_reach_of(const FlightUnits& flight) {
    return TetherReach{flight.GRAPPLE_RANGE, flight.upgrades.ANCHOR_REACH};
}

int64_t tether_reach(const ShipRecord& ship, const TetherReach& reach) {
    // Content values: saturate rather than wrap, so a huge reach stays huge.
    const __int128 total = static_cast<__int128>(reach.grapple_range) +
                           static_cast<__int128>(reach.anchor_reach) * count_upgrade(ship, "anchor-reach");
    if (total > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (total < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(total);
}

bool ship_near_rack(std::span<const Vec> racks, const ShipRecord& ship, int64_t radius) {
    if (has_gear(ship) || ship.downed) return false;
    return rack_in_reach(racks, ship.pos, radius);
}

ShipRecord take_rack_anchor(const ShipRecord& ship, std::span<const Vec> racks, int64_t radius, bool interact) {
    ShipRecord out = ship;
    if (!interact || ship.interactHeldPrev || has_gear(ship) || ship.downed) return out;
    if (!rack_in_reach(racks, ship.pos, radius)) return out;
    // Runs are shared between copies of a ship: the gear goes into a new run.
    auto run = std::make_shared<ShipRun>();
    if (ship.run) run->upgrades = ship.run->upgrades;
    run->anchor = true;
    out.run = std::move(run);
    return out;
}

std::vector<std::optional<ShipRecord>> anchor_tether(std::vector<std::optional<ShipRecord>> seats,
                                                     const TetherReach& reach) {
    for (std::optional<ShipRecord>& seat : seats) {
        if (!seat || !seat->anchored) continue;
        ShipRecord& ship = *seat;
        const int64_t d = vec_length(vec_sub(ship.pos, Vec{ship.anchorX, ship.anchorY}));
        if (ship.anchorLen >= d) continue;
        if (tether_reach(ship, reach) < d) release_anchor(ship);
        else ship.anchorLen = d;
    }
    return seats;
}

bool any_anchor_on_target(const std::vector<std::optional<ShipRecord>>& seats) {
    for (const std::optional<ShipRecord>& seat : seats)
        if (seat && seat->anchored && seat->anchorBody < -1) return true;
    return false;
}

std::vector<std::optional<ShipRecord>> release_lost_anchors(std::vector<std::optional<ShipRecord>> seats,
                                                            std::span<const int64_t> solid_ids, bool check_targets,
                                                            std::span<const int64_t> target_ids) {
    for (std::optional<ShipRecord>& seat : seats) {
        if (!seat || !seat->anchored) continue;
        const int64_t body = seat->anchorBody;
        bool found = false;
        if (body < -1) found = !check_targets || contains(target_ids, body);
        else found = contains(solid_ids, body);
        if (!found) release_anchor(*seat);
    }
    return seats;
}

} // namespace hv
