#include "combat/start_strikes.h"

#include <algorithm>
#include <limits>

#include "combat/frame_math.h"
#include "combat/gunfire_hits.h"
#include "combat/upgrade_effects.h"
#include "racing/upgrades.h"

namespace hv::combat {

void lance_arrival_strikes(CombatFrame& frame) {
    const SigUnits& base = sig_units_of(frame.rules->signatures, "lance");
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        const ShipRecord* ship = live_ship(frame, i);
        if (!ship || ship->hullId != "lance" || ship->lastSigTick != frame.tick) continue;
        const SigUnits sig = sig_from_ids(base, ship->run, *frame.upgrades, "lance");
        if (sig.ARRIVAL_DAMAGE <= 0) continue;
        area_gunfire(frame, ship->pos, sig.ARRIVAL_RADIUS, sig.ARRIVAL_DAMAGE, *ship, ship->facing);
    }
}

void ballast_crush(CombatFrame& frame) {
    int64_t level = 0;
    int64_t crusher = std::numeric_limits<int64_t>::max();
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        const ShipRecord* ship = live_ship(frame, i);
        if (!ship) continue;
        const int64_t l = upgrade_count(ship->run, "ballast-crush");
        if (l <= 0) continue;
        level = std::max(level, l);
        crusher = std::min(crusher, ship->seat);
    }
    const std::vector<CargoBody>* cargo = frame.context->cargo;
    if (level <= 0 || !cargo) return;
    const UpgradeUnits& u = *frame.upgrades;
    std::vector<int64_t> crushed;
    for (const CargoBody& body : *cargo) {
        const int64_t reach = std::max(body.radius, wrap_mul(level, u.BALLAST_CRUSH_R));
        const uint32_t n = frame.grid.query(body.pos.x, body.pos.y, body.pos.x, body.pos.y, reach);
        const std::vector<int32_t> candidates(frame.grid.found.begin(), frame.grid.found.begin() + n);
        for (const int32_t c : candidates) {
            const auto k = static_cast<std::size_t>(c);
            if (k >= frame.enemies.size() || k >= frame.hitBodies.size()) continue;
            const int64_t credit = frame.hitBodies[k].creditId;
            if (frame.enemies[k].gone || std::find(crushed.begin(), crushed.end(), credit) != crushed.end()) continue;
            if (reach < vec_length(vec_sub(body.pos, frame.enemies[k].pos))) continue;
            frame_hit_enemy(frame, k, u.BALLAST_CRUSH_PER_TICK, crusher, 0, nullptr);
            crushed.push_back(credit);
        }
    }
}

void anchor_shock(CombatFrame& frame) {
    const UpgradeUnits& u = *frame.upgrades;
    for (std::size_t i = 0; i < frame.seats.size(); ++i) {
        const ShipRecord* ship = live_ship(frame, i);
        if (!ship || !ship->anchored || ship->anchorHeldTicks != 1) continue;
        if (upgrade_count(ship->run, "anchor-shock") <= 0) continue;
        area_gunfire(frame, Vec{ship->anchorX, ship->anchorY}, u.ANCHOR_SHOCK_R, u.ANCHOR_SHOCK_DMG, *ship,
                     ship->facing);
    }
}

} // namespace hv::combat
