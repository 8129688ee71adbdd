#pragma once

#include <cstdint>
#include <span>

#include "content/flight_units.h"
#include "phases/respawn.h"
#include "records/world_bodies.h"

namespace hv {

// The "attunement" block of the operations content.
struct AttunementTuning {
    int64_t ATTUNE_TICKS = 0;               // base attunement duration
    int64_t ATTUNE_FIELD_DMG_PER_TICK = 0;  // wash damage per tick
    int64_t ATTUNE_HOLD_MILLI = 0;          // duration factor per "attune-hold" upgrade
    int64_t ATTUNE_CHARGE_MILLI = 0;        // share of SHIELD_MAX restored by "attune-charge"
};
AttunementTuning attunement_tuning_of(const FlightUnits& flight);

// Emitters attune the ships inside them to their colour; attunement runs down
// outside them; washes burn every ship not attuned to their colour. Fields
// other than "emitter" and "wash" are ignored; with no fields at all the
// seats pass unchanged. The hull table gives SHIELD_MAX for "attune-charge".
SeatList attune_fields(std::span<const FieldRecord> fields, const SeatList& seats, const AttunementTuning& tuning,
                       const FlightUnits& flight, int64_t tick);

} // namespace hv
