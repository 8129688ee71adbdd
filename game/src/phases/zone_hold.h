#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/ship_record.h"
#include "records/world_bodies.h"

namespace hv {

struct FlightUnits;

// The "zones" block of the operations content.
struct ZoneTuning {
    int64_t decay_interval = 0;
    int64_t grace_limit = 0;
    int64_t seal_ticks = 0;
    // Per-mille fill per tick by the number of ships inside; entry 0 is never
    // used and the last serves every larger number. At least two entries.
    std::vector<int64_t> rates;
};

ZoneTuning zone_tuning(const FlightUnits& flight);

struct ZoneHoldResult {
    std::vector<ZoneRecord> zones;  // same order as the input
    std::vector<int64_t> lost;      // zones drained to nothing this tick, in zone order
};

// Advances every zone by one tick: hits drain it, ships inside fill it, an
// empty zone decays, a lost zone is sealed. hits holds one zone id per hit.
// Throws std::logic_error ("zone rates") when a zone must fill and rates has
// fewer than two entries.
ZoneHoldResult zone_hold(const std::vector<ZoneRecord>& zones, const std::vector<std::optional<ShipRecord>>& seats,
                         const std::vector<int64_t>& hits, const ZoneTuning& tuning, bool frozen, int64_t tick);

} // namespace hv
