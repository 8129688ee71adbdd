#include "phases/attunement.h"

#include <algorithm>
#include <vector>

#include "content/flight_units.h"
#include "math/fixed.h"
#include "racing/upgrades.h"

namespace hv {

namespace {

// A field reaches a ship within its r; a field without r only one right on it.
[[nodiscard]] bool covers(const FieldRecord& field, Vec pos) {
    const int64_t d = vec_length(vec_sub(pos, field.body.pos));
    return field.body.r ? d <= *field.body.r : d == 0;
}

} // namespace

AttunementTuning attunement_tuning_of(const FlightUnits& flight) {
    return {flight.ATTUNE_TICKS, flight.ATTUNE_FIELD_DMG_PER_TICK, flight.ATTUNE_HOLD_MILLI,
            flight.ATTUNE_CHARGE_MILLI};
}

SeatList attune_fields(std::span<const FieldRecord> fields, const SeatList& seats, const AttunementTuning& tuning,
                       const FlightUnits& flight, int64_t tick) {
    if (fields.empty()) return seats;

    std::vector<const FieldRecord*> emitters;
    std::vector<const FieldRecord*> washes;
    for (const FieldRecord& f : fields) {
        if (f.field == "emitter") emitters.push_back(&f);
        else if (f.field == "wash") washes.push_back(&f);
    }

    SeatList out = seats;
    for (std::optional<ShipRecord>& seat : out) {
        if (!seat) continue;
        ShipRecord& ship = *seat;
        if (ship.downed) {
            ship.attune = 0;
            ship.attuneFor = 0;
            continue;
        }

        bool changed = false;
        const auto emitter = std::find_if(emitters.begin(), emitters.end(),
                                          [&](const FieldRecord* f) { return covers(*f, ship.pos); });
        if (emitter != emitters.end()) {
            const int64_t hold = per_mille_stack(tuning.ATTUNE_TICKS, tuning.ATTUNE_HOLD_MILLI,
                                                 upgrade_count(ship.run, "attune-hold"));
            if ((*emitter)->color != ship.attune) {
                ship.attune = (*emitter)->color;
                ship.attuneFor = hold;
                ship.attuneTick = tick;
                changed = true;
            } else {
                ship.attuneFor = hold;  // refreshed; the colour and its tick stay
            }
        } else if (ship.attuneFor == 0 || ship.attuneFor == 1) {
            if (ship.attune != 0) {
                ship.attune = 0;
                ship.attuneFor = 0;
                ship.attuneTick = tick;
            } else {
                ship.attuneFor = 0;
            }
        } else if (ship.attuneFor > 1) {
            ship.attuneFor -= 1;
        }

        if (changed && has_upgrade(ship.run, "attune-charge")) {
            const int64_t shield_max = hull_units_of(flight.hull, ship.hullId).SHIELD_MAX;
            const int64_t boost = round_div(wrap_mul(shield_max, tuning.ATTUNE_CHARGE_MILLI), 1000);
            if (boost > 0) {
                const __int128 raised = static_cast<__int128>(ship.shield) + boost;
                ship.shield = static_cast<int64_t>(std::min<__int128>(raised, shield_max));
            }
        }

        for (const FieldRecord* wash : washes) {
            if (ship.attune != 0 && ship.attune == wash->color) continue;
            if (!covers(*wash, ship.pos)) continue;
            int64_t damage = tuning.ATTUNE_FIELD_DMG_PER_TICK;
            if (ship.inboundMilli) damage = round_div(wrap_mul(damage, *ship.inboundMilli), 1000);
            // A wash never heals: negative damage counts as none, and a negative
            // shield absorbs nothing.
            damage = std::max<int64_t>(damage, 0);
            const int64_t absorbed = std::clamp<int64_t>(ship.shield, 0, damage);
            ship.shield -= absorbed;
            const __int128 hp = static_cast<__int128>(ship.hp) - (damage - absorbed);
            ship.lastDamageTick = tick;
            if (hp > 0) {
                ship.hp = static_cast<int64_t>(hp);
                continue;
            }
            ship.hp = 0;
            if (!ship.downed) {
                ship.downed = true;
                ship.respawnIn = -1;
                ship.downBy = "hazard:attune-wash";
                ship.helpedBy = -1;
            }
        }
    }
    return out;
}

} // namespace hv
