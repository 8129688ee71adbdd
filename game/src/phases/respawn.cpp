#include "phases/respawn.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/flight_units.h"
#include "math/fixed.h"

namespace hv {

namespace {

// Input fields the respawn offer reads, by their input field number.
constexpr uint8_t kPresentedFor = 15;
constexpr uint8_t kRespawnShownFor = 16;
constexpr uint8_t kRespawnPresentedFor = 17;

// Ticks an accepted offer must have been on screen before the ship respawns.
constexpr int64_t kOfferOnScreenTicks = 60;

[[nodiscard]] bool has_field(const ShipInput& input, uint8_t field) { return (input.present_mask >> field) & 1u; }

// a - b >= c without overflow: tick differences come from outside values.
[[nodiscard]] bool at_least_apart(int64_t a, int64_t b, int64_t c) {
    return static_cast<__int128>(a) - static_cast<__int128>(b) >= static_cast<__int128>(c);
}

std::shared_ptr<const ShipRun> run_or_empty(const std::shared_ptr<const ShipRun>& run) {
    return run ? run : std::make_shared<const ShipRun>();
}

} // namespace

ReviveTuning revive_tuning_of(const FlightUnits& flight) {
    return {flight.REVIVE_RADIUS, flight.REVIVE_FILL, flight.REVIVE_DECAY, flight.REVIVE_PROGRESS_MAX};
}

ShipRecord make_ship(int64_t id, int64_t seat, int64_t hp, int64_t shield, Vec pos, Vec facing, const ShipRun& run,
                     std::string_view hull_id) {
    const bool bastion = hull_id == "bastion";
    const bool lance = hull_id == "lance";
    const bool herald = hull_id == "herald";
    if (!bastion && !lance && !herald) throw std::logic_error("Unknown pilot hull");

    ShipRecord ship;  // the defaults are those of a newborn ship
    ship.seat = seat;
    ship.id = id;
    ship.hp = hp;
    ship.shield = shield;
    ship.pos = pos;
    ship.facing = facing;
    ship.hullId = std::string(hull_id);

    auto own = std::make_shared<ShipRun>();
    own->anchor = run.anchor;
    own->upgrades = run.upgrades ? std::make_shared<const std::vector<std::string>>(*run.upgrades)
                                 : std::make_shared<const std::vector<std::string>>();
    ship.run = std::move(own);

    if (bastion) {
        ship.k.aegisHp = 0;
        ship.k.breakTick = -1;
    } else if (herald) {
        ship.k.chargeStartTick = -1;
        ship.k.firedCharged = false;
    } else {
        ship.k.rampSinceTick = -1;
    }
    return ship;
}

ShipRecord ship_at_birth_seat(const FlightUnits& flight, std::span<const FlightPose> poses, const ShipRecord& ship,
                              int64_t respawn_tick) {
    if (ship.seat < 0 || static_cast<uint64_t>(ship.seat) >= poses.size()) throw std::logic_error("birth seat");
    const HullUnits& u = hull_units_of(flight.hull, ship.hullId);
    const FlightPose& pose = poses[static_cast<std::size_t>(ship.seat)];
    ShipRecord born =
        make_ship(ship.id, ship.seat, u.HP_MAX, u.SHIELD_MAX, pose.pos, pose.facing, *run_or_empty(ship.run), ship.hullId);
    born.respawnTick = respawn_tick;
    return born;
}

SeatList reseat_ships(const SeatList& seats, bool fresh_run, const BirthSeats& birth,
                      std::optional<std::span<const SeatTarget>> positions) {
    SeatList out;
    out.reserve(seats.size());
    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (!seats[i]) {
            out.emplace_back();
            continue;
        }
        const ShipRecord& old = *seats[i];
        ShipRecord ship = ship_at_birth_seat(birth.flight, birth.poses, old, birth.tick);
        if (fresh_run) {
            auto run = std::make_shared<ShipRun>();  // a new empty upgrade list
            run->anchor = old.run && old.run->anchor;
            ship.run = std::move(run);
        } else {
            ship.run = run_or_empty(old.run);
        }
        if (positions && i < positions->size() && (*positions)[i].present) ship.pos = (*positions)[i].pos;
        out.emplace_back(std::move(ship));
    }
    return out;
}

std::string respawn_token(std::string_view scope, int64_t epoch, int64_t ship_id, int64_t pending_at) {
    std::string token(scope);
    token += '|';
    token += std::to_string(epoch);
    token += '|';
    token += std::to_string(ship_id);
    token += '|';
    token += std::to_string(pending_at);
    return token;
}

std::pair<SeatList, std::vector<RespawnColumn>> revive_and_respawn(
    const SeatList& seats, std::span<const ShipInput> inputs, const std::vector<bool>& respawn_bits,
    const ReviveTuning& revive, const FlightUnits& flight, int64_t revive_hull_frac, const RespawnRule& rule,
    const BirthSeats& birth) {
    const std::size_t n = seats.size();
    // Checked before any work: a mismatch is the caller's broken invariant.
    if (inputs.size() != n || respawn_bits.size() != n) throw std::logic_error("respawn columns");

    // Revival. Revivers are judged on the seats as they came in.
    SeatList mid = seats;
    for (std::size_t i = 0; i < n; ++i) {
        if (!seats[i] || !seats[i]->downed) continue;
        const ShipRecord& downed = *seats[i];
        int64_t reviver = -1;
        for (std::size_t j = 0; j < n; ++j) {
            if (j == i || !seats[j] || seats[j]->downed) continue;
            if (vec_length(vec_sub(seats[j]->pos, downed.pos)) <= revive.radius) {
                reviver = static_cast<int64_t>(j);
                break;
            }
        }
        const int64_t progress = reviver >= 0 ? wrap_add(downed.reviveProgress, revive.fill)
                                              : std::max<int64_t>(0, wrap_sub(downed.reviveProgress, revive.decay));
        ShipRecord& ship = *mid[i];
        if (progress < revive.progress_max) {
            ship.reviveProgress = progress;
            continue;
        }
        ship.downed = false;
        ship.respawnIn = -1;
        ship.reviveProgress = 0;
        ship.hp = fixed_mul(hull_units_of(flight.hull, ship.hullId).HP_MAX, revive_hull_frac);
        ship.shield = 0;
        ship.lastDamageTick = rule.tick;
        ship.revivedTick = rule.tick;
        ship.helpedBy = reviver;
    }

    // Respawn, with a budget shared by the seats in order.
    std::vector<RespawnColumn> columns(n);
    int64_t budget = rule.budget;
    for (std::size_t i = 0; i < n; ++i) {
        if (!mid[i] || !mid[i]->downed) continue;  // copied unchanged, column (false, 0, 0)
        ShipRecord& ship = *mid[i];
        const ShipInput& input = inputs[i];
        const bool bit = respawn_bits[i];
        const bool allowed = rule.enabled && budget > 0;

        const bool open = ship.respawnPendingAt.has_value();
        const int64_t pending_at = ship.respawnPendingAt.value_or(0);
        const int64_t shown_at = ship.respawnShownAt.value_or(-1);
        bool presented_match = false;
        int64_t new_shown = shown_at;
        if (open) {
            const std::string token = respawn_token(rule.scope, rule.epoch, ship.id, pending_at);
            const bool shown_match = has_field(input, kRespawnShownFor) && input.respawnShownFor == token;
            presented_match = has_field(input, kRespawnPresentedFor) && input.respawnPresentedFor == token;
            if (shown_match && shown_at < 0) new_shown = rule.tick;
        }
        const bool presents = has_field(input, kPresentedFor);

        const bool accepted =
            allowed && presented_match && new_shown >= 0 && at_least_apart(rule.tick, new_shown, kOfferOnScreenTicks);
        const bool direct = allowed && bit && !presents && !open && ship.respawnIn == 0;
        if (accepted || direct) {
            const int64_t born_at = open ? pending_at : rule.tick;
            ShipRecord born = ship_at_birth_seat(birth.flight, birth.poses, ship, born_at);
            born.run = run_or_empty(ship.run);
            born.interactHeldPrev = true;
            ship = std::move(born);
            columns[i] = {true, kRespawnAtBirth, 0};
            budget = wrap_sub(budget, 1);
            continue;
        }

        const int64_t countdown = !rule.enabled ? -1 : (ship.respawnIn >= 0 ? ship.respawnIn : rule.delay);
        RespawnColumn& column = columns[i];
        if (open) {
            if (at_least_apart(rule.tick, pending_at, rule.grace)) {
                column.action = kRespawnOfferGone;
                ship.respawnPendingAt.reset();
                ship.respawnShownAt.reset();
            } else if (new_shown != shown_at) {
                column = {false, kRespawnOfferShown, new_shown};
                ship.respawnShownAt = new_shown;
            } else if (countdown != ship.respawnIn) {
                column = {false, kRespawnCountdown, countdown};
                ship.respawnIn = countdown;
            }
        } else if (bit && presents && allowed && ship.respawnIn == 0) {
            column = {false, kRespawnOfferOpen, rule.tick};
            ship.respawnPendingAt = rule.tick;
            ship.respawnShownAt = -1;
            ship.interactHeldPrev = true;
        } else if (countdown != ship.respawnIn) {
            column = {false, kRespawnCountdown, countdown};
            ship.respawnIn = countdown;
        }
    }
    return {std::move(mid), std::move(columns)};
}

} // namespace hv
