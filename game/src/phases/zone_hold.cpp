#include "phases/zone_hold.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>

#include "content/flight_units.h"
#include "math/fixed.h"

namespace hv {

namespace {

[[nodiscard]] bool contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int64_t ships_inside(const ZoneRecord& z, const std::vector<std::optional<ShipRecord>>& seats) {
    const int64_t radius = z.body.r ? *z.body.r : 0;
    int64_t inside = 0;
    for (const std::optional<ShipRecord>& seat : seats) {
        if (!seat || seat->downed) continue;
        if (vec_length(vec_sub(seat->pos, z.body.pos)) <= radius) ++inside;
    }
    return inside;
}

// min(held + q, total) without overflowing on outside values.
int64_t capped_add(int64_t held, int64_t q, int64_t total) {
    const __int128 sum = static_cast<__int128>(held) + q;
    return sum < total ? static_cast<int64_t>(sum) : total;
}

void hold_one(ZoneRecord& z, const std::vector<std::optional<ShipRecord>>& seats, const ZoneTuning& tuning,
              bool frozen, bool lost) {
    const int64_t sealed = lost ? tuning.seal_ticks : z.sealedFor > 0 ? z.sealedFor - 1 : z.sealedFor;

    bool occupied = z.occupied;
    int64_t grace = z.graceTicks;
    int64_t inside = 0;
    bool raw = false;
    if (frozen || sealed > 0 || !z.active) {
        occupied = false;
        grace = 0;
    } else {
        inside = ships_inside(z, seats);
        raw = inside > 0;
        if (raw == occupied) {
            grace = 0;
        } else if (static_cast<__int128>(grace) + 1 < tuning.grace_limit) {
            ++grace;
        } else {
            occupied = raw;
            grace = 0;
        }
    }

    int64_t held = z.heldTicks;
    int64_t decay = z.decayAccum;
    int64_t fill = z.fillAccum;
    if (lost) {
        held = 0;
        decay = 0;
        fill = 0;
    } else if (occupied && held < z.holdTotal) {
        const int64_t last = static_cast<int64_t>(tuning.rates.size()) - 1;
        if (last < 1) throw std::logic_error("zone rates");
        const int64_t i = std::max<int64_t>(1, std::min(inside, last));
        fill = wrap_add(fill, tuning.rates[static_cast<std::size_t>(i)]);
        const int64_t q = floor_div(fill, 1000);
        if (q > 0) {
            held = capped_add(held, q, z.holdTotal);
            fill = wrap_sub(fill, wrap_mul(1000, q));
        }
        decay = 0;
    } else if (occupied) {
        decay = 0;
    } else {
        const bool decays = !raw && sealed <= 0 && z.active && !frozen && held > 0 && held < z.holdTotal &&
                            tuning.decay_interval >= 1;
        if (decays) {
            decay = wrap_add(decay, 1);
            if (decay >= tuning.decay_interval) {
                held -= 1;
                decay = 0;
            }
        } else {
            decay = 0;
        }
        fill = 0;
    }

    z.occupied = occupied;
    z.graceTicks = grace;
    z.heldTicks = held;
    z.sealedFor = sealed;
    z.decayAccum = decay;
    z.fillAccum = fill;
}

} // namespace

ZoneTuning zone_tuning(const FlightUnits& flight) {
    return {flight.decay_interval, flight.grace_limit, flight.seal_ticks, flight.rates};
}

ZoneHoldResult zone_hold(const std::vector<ZoneRecord>& zones, const std::vector<std::optional<ShipRecord>>& seats,
                         const std::vector<int64_t>& hits, const ZoneTuning& tuning, bool frozen, int64_t tick) {
    ZoneHoldResult result;
    std::vector<ZoneRecord> before = zones;

    if (!before.empty() && !hits.empty()) {
        std::map<int64_t, int64_t> count;
        for (int64_t id : hits) ++count[id];
        for (ZoneRecord& z : before) {
            const auto it = count.find(z.body.id);
            if (it == count.end() || z.sealedFor >= 1 || z.heldTicks <= 0) continue;
            const int64_t n = it->second;
            if (z.heldTicks <= n) result.lost.push_back(z.body.id);
            z.heldTicks = std::max<int64_t>(0, z.heldTicks - n);
            z.decayAccum = 0;
        }
    }

    std::vector<ZoneRecord> after = before;
    for (ZoneRecord& z : after) hold_one(z, seats, tuning, frozen, contains(result.lost, z.body.id));

    for (std::size_t i = 0; i < after.size(); ++i) {
        ZoneRecord& z = after[i];
        const ZoneRecord* prev = nullptr;
        if (i < before.size() && before[i].body.id == z.body.id) {
            prev = &before[i];
        } else {
            for (const ZoneRecord& b : before) {
                if (b.body.id == z.body.id) {
                    prev = &b;
                    break;
                }
            }
        }
        if (!prev) continue;
        if (z.sealedFor >= 1 && prev->sealedFor == 0) z.sealTick = tick;
        if (z.heldTicks >= z.holdTotal && prev->heldTicks < z.holdTotal) z.captureTick = tick;
    }

    result.zones = std::move(after);
    return result;
}

} // namespace hv
