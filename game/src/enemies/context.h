#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/records/enemy_record.h"
#include "records/ship_record.h"
#include "records/telegraph.h"
#include "records/world_bodies.h"

namespace hv {
struct Random;
}

namespace hv::enemy {

struct EnemyTuning;

// The working set that every enemy step of one tick reads and writes. It owns
// its lists, maps and texts; the ship lists hold shared pointers. A tick that
// has a scratch keeps one context there and refills it every tick, so its
// lists keep their storage from tick to tick.
// Holds the members the tick's lifetime rules touch so far.
struct EnemyContext {
    const EnemyTuning* tuning = nullptr;
    int64_t tick = 0;
    int64_t seats = 0;  // seat count for per-seat scaling, 1..16
    const std::vector<EnemyRecord>* enemies = nullptr;  // the list before this tick's step
    std::string bounds_kind;
    std::vector<std::shared_ptr<const ShipRecord>> ships;  // one per seat, null for an empty seat
    std::vector<std::shared_ptr<const ShipRecord>> ships_visible;
    bool prepared = false;
    std::vector<std::shared_ptr<const ShipRecord>> ships_before;
    std::vector<ZoneRecord> zones;  // an owned copy when the context is not kept by a scratch
    std::map<int64_t, int64_t> vent_channellers;  // zone id -> channelling drones
    std::map<int64_t, int64_t> body_radius;       // enemy id -> body radius
    std::vector<TelegraphRecord> telegraphs;       // output
    std::vector<int64_t> zone_drains;              // output, one zone id per unit of drain
    Random* random = nullptr;
    int64_t next_id = 0;
    int64_t world_telegraphs = 0;
    int64_t max_telegraphs = 0;
    bool nav_kept = false;
    int64_t warp_cooldown_ticks = 0;
    int64_t eject_speed_min = 0;

    // Empties every list and map (releasing the shared pointers they hold),
    // clears the plain pointers and flags, and keeps the lists' storage.
    void clear_keep_storage();
    // Bytes of storage held: the record itself, the room of every list and
    // every heap text, and the nodes of both maps.
    uint64_t footprint() const;
};

} // namespace hv::enemy
