#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/flight_units.h"
#include "math/vec.h"
#include "records/respawn_rule.h"
#include "records/ship_input.h"
#include "records/ship_record.h"

namespace hv {

// Seat lists hold one optional ship per seat, index = seat. The same alias as
// the world state's, repeated to keep this header light.
using SeatList = std::vector<std::optional<ShipRecord>>;

// Where and when ships are put back at their seats: the hull table of the
// flight content, the birth pose of each seat and the current tick.
struct BirthSeats {
    const FlightUnits& flight;
    std::span<const FlightPose> poses;
    int64_t tick = 0;
};

// The "common" revive tuning of the flight content.
struct ReviveTuning {
    int64_t radius = 0;        // REVIVE_RADIUS, 16.16 length
    int64_t fill = 0;          // REVIVE_FILL, progress per tick with a reviver near
    int64_t decay = 0;         // REVIVE_DECAY, progress lost per tick alone
    int64_t progress_max = 0;  // REVIVE_PROGRESS_MAX
};
ReviveTuning revive_tuning_of(const FlightUnits& flight);

// A per-seat override of the reseat position.
struct SeatTarget {
    Vec pos;
    bool present = false;
};

// What the respawn phase did to one seat.
struct RespawnColumn {
    bool respawned = false;
    int32_t action = 0;  // one of the RespawnAction values
    int64_t value = 0;

    friend bool operator==(const RespawnColumn&, const RespawnColumn&) = default;
};

// The second member of the respawn phase's result as the module step sees it:
// one column per seat; a seat beyond the list counts as not respawned.
struct RespawnColumns {
    std::vector<RespawnColumn> seats;

    [[nodiscard]] bool respawned(size_t seat) const { return seat < seats.size() && seats[seat].respawned; }
};

enum RespawnAction : int32_t {
    kRespawnNothing = 0,
    kRespawnAtBirth = 1,     // replaced by a new ship at the birth pose
    kRespawnOfferGone = 2,   // the open offer expired
    kRespawnOfferShown = 3,  // respawnShownAt = value
    kRespawnOfferOpen = 4,   // respawnPendingAt = value, respawnShownAt = -1
    kRespawnCountdown = 5,   // respawnIn = value
};

// The one constructor of a ship. The hull id must be exactly "lance",
// "herald" or "bastion" (std::logic_error "Unknown pilot hull" otherwise); the
// ship gets its own copy of the run and the hull kind's starting state.
ShipRecord make_ship(int64_t id, int64_t seat, int64_t hp, int64_t shield, Vec pos, Vec facing, const ShipRun& run,
                     std::string_view hull_id);

// A new ship for the seat of `ship` at its birth pose, full hull and shield,
// respawnTick set. A seat without a birth pose throws std::logic_error
// "birth seat".
ShipRecord ship_at_birth_seat(const FlightUnits& flight, std::span<const FlightPose> poses, const ShipRecord& ship,
                              int64_t respawn_tick);

// Puts every occupied seat back at its birth pose. fresh_run gives each ship a
// new run with the old anchor flag and no upgrades; otherwise the old run
// record is kept (shared). A present position override moves the new ship.
SeatList reseat_ships(const SeatList& seats, bool fresh_run, const BirthSeats& birth,
                      std::optional<std::span<const SeatTarget>> positions);

// The text that names one open respawn offer, echoed back by the client:
// scope|epoch|ship id|respawnPendingAt, numbers in plain decimal.
std::string respawn_token(std::string_view scope, int64_t epoch, int64_t ship_id, int64_t pending_at);

// Allies revive downed ships near them; then each downed ship goes through the
// respawn countdown, offer and respawn. inputs and respawn_bits hold one entry
// per seat (std::logic_error "respawn columns" otherwise).
std::pair<SeatList, std::vector<RespawnColumn>> revive_and_respawn(
    const SeatList& seats, std::span<const ShipInput> inputs, const std::vector<bool>& respawn_bits,
    const ReviveTuning& revive, const FlightUnits& flight, int64_t revive_hull_frac, const RespawnRule& rule,
    const BirthSeats& birth);

} // namespace hv
