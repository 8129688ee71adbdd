#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "records/pilot_frame.h"

namespace hv {

struct FlightUnits;
struct HullUnits;
struct ShipInput;
struct ShipRun;
struct SolidRecord;

namespace pilot {

// Anchor mode of a step, from the frame's text.
enum class GrappleMode : int32_t { Reel = 0, Leash = 1, Off = 2 };

// The ship's carryAction: a cell id (>= 0) to pick up, or one of these.
inline constexpr int64_t kCarryDrop = -1;
inline constexpr int64_t kCarryNone = -2;
inline constexpr int64_t kCarryThrow = -3;

struct ThrustProfile {
    int64_t mass = 0;        // 16.16
    int64_t accel = 0;       // with boost
    int64_t base_accel = 0;  // without boost
};

ThrustProfile thrust_profile(const HullUnits& hull, const FlightUnits& flight, int64_t cargo_mass, bool holding,
                             bool boosting, bool supersonic,
                             const std::shared_ptr<const ShipRun>& run);

// The supersonic pair (since, hold) after one tick at the given speed, with
// the flight's SUPERSONIC_* thresholds. Stops the process when the hull has
// no threshold row and the check runs.
struct SupersonicState {
    int64_t since = -1;
    int64_t hold = 0;
    friend bool operator==(const SupersonicState&, const SupersonicState&) = default;
};
SupersonicState supersonic_step(SupersonicState state, const FlightUnits& flight, std::string_view hull_id, int64_t speed,
                                bool enabled, int64_t tick);

// Share of the velocity kept over one tick (16.16).
int64_t retention(int64_t damp_per_tick, int64_t lambda, int64_t marked_for, int64_t slow_lambda_mult);

// The value of a hull-private field; a missing one is a logic error
// "ship private field <name> missing".
int64_t require_private_field(const std::optional<int64_t>& field, std::string_view name);

// The carry action of one tick: throw, drop, pick up or nothing.
int64_t carry_action(const std::vector<CellRecord>* cells, const ShipRecord& ship, bool interact, bool fire_pressed_now,
                     bool locked, bool interact_consumed, int64_t pickup_reach);

// One seated ship through one tick. Pure except that contacts with solids are
// appended to the frame's solid-hit list. Throws std::logic_error "grapple
// mode" for an anchor mode other than "reel", "leash" and "off".
ShipRecord advance_frame(const PilotFrame& frame, const ShipInput& input, int64_t tick);

// Applies a step's contacts: damage wears down solids with hit points, which
// are destroyed (gone = tick) at 0. Hits on missing or destroyed solids are skipped.
void apply_solid_hits(std::vector<SolidRecord>& solids, const std::vector<SolidHit>& hits, int64_t tick);

} // namespace pilot
} // namespace hv
