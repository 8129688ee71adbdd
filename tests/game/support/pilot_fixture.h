#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/prepared.h"
#include "game/support/test_records.h"
#include "geometry/solid_bodies.h"
#include "pilot/pilot_step.h"
#include "records/pilot_frame.h"
#include "records/ship_input.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"

namespace hv::pilot_test {

using testr::run_of;
using testr::solid_at;
using testr::square;
using testv::kOne;

// Three identical hulls; every multiplier 1.0, no damping loss unless set.
// Content always gives every scale, so the neutral ones are set here.
inline std::unique_ptr<tick::Prepared> make_prepared() {
    auto p = std::make_unique<tick::Prepared>();
    FlightUnits& f = p->flight;
    for (int i = 0; i < 3; ++i) {
        HullUnits& h = f.hull[i];
        h.ACCEL = kOne / 2;
        h.DAMP_PER_TICK = kOne;
        h.TURN_STEP = 8192;  // 1/128 of a turn
        h.HP_MAX = 100;
        h.SHIELD_MAX = 50;
        h.MASS = kOne;
        GunUnits& g = f.gun[i];
        g.FIRE_INTERVAL_TICKS = 10 * kOne;
        g.RAMP_INTERVAL_TICKS = 2 * kOne;
        g.DMG = 10;
        SigUnits& s = f.sig[i];
        s.CD_TICKS = 60;
        s.MAX_CHARGES = 1;
        s.AEGIS_ABSORB = 500;
        s.AEGIS_DURATION_TICKS = 3;
        s.DASH_DIST = 20 * kOne;
        s.IMMUNE_TICKS = 8;
    }
    for (const char* hull : {"bastion", "lance", "herald"}) {
        f.SUPERSONIC_ENTER[hull] = 4 * kOne;
        f.SUPERSONIC_EXIT[hull] = 3 * kOne;
    }
    f.BOOST_MULT = 2 * kOne;
    f.BOOST_TURN_MULT = kOne / 2;
    f.CARRY_MASS_MULT = 2 * kOne;
    f.CARRY_THRUST_MULT = kOne / 2;
    f.REVERSE_MULT = kOne / 2;
    f.STRAFE_MULT = kOne / 2;
    f.RESTITUTION = 0;
    f.COLLISION_MIN_SPEED = kOne / 4;
    f.COLLISION_DMG_SCALE = 20;
    f.SHIELD_REGEN_DELAY_TICKS = 30;
    f.SHIELD_REGEN_PER_TICK = 1;
    f.RESPAWN_ENABLED = true;
    f.RESPAWN_DELAY_TICKS = 3;
    f.gravity.WARP_COOLDOWN_TICKS = 10;
    f.CARRY_PICKUP_R = 3 * kOne;
    f.SUPERSONIC_DWELL_TICKS = 2;
    f.SUPERSONIC_LAMBDA_MULT = kOne;
    f.SUPERSONIC_THRUST_MULT = kOne;
    f.SUPERSONIC_TURN_MULT = kOne;
    f.GAZE_SLOW_LAMBDA_MULT = kOne;
    UpgradeUnits& u = f.upgrades;
    for (int64_t* milli : {&u.GUN_DAMAGE_MILLI, &u.GUN_RATE_MILLI, &u.SIGNATURE_COOLDOWN_MILLI, &u.SIGNATURE_REACH_MILLI,
                           &u.SIGNATURE_PERSISTENCE_MILLI, &u.AEGIS_ABSORB_MILLI, &u.VENT_INTERVAL_MILLI,
                           &u.LANCE_RAMP_MILLI, &u.HERALD_CHARGE_MILLI, &u.BALLAST_CARGO_MILLI, &u.BALLAST_WARD_MILLI,
                           &u.BALLAST_WARD_REGEN_MILLI})
        *milli = 1000;
    for (int64_t* mult : {&u.BASTION_SPREAD_MULT, &u.BALLAST_VANE_TURN_MULT, &u.BALLAST_VANE_ACCEL_MULT}) *mult = kOne;
    return p;
}

inline ShipRecord make_ship(const std::string& hull) {
    ShipRecord s;
    s.id = 7;
    s.hullId = hull;
    s.hp = 100;
    s.shield = 50;
    s.facing = {kOne, 0};
    if (hull == "bastion") {
        s.k.aegisHp = 0;
        s.k.breakTick = -1;
    } else if (hull == "lance") {
        s.k.rampSinceTick = -1;
    } else {
        s.k.chargeStartTick = -1;
        s.k.firedCharged = false;
    }
    return s;
}

// Holds what a frame points at.
struct World {
    std::unique_ptr<tick::Prepared> prepared = make_prepared();
    std::vector<SolidRecord> solids;
    std::vector<SolidRecord> module_solids;
    std::vector<CellRecord> cells;
    std::vector<pilot::EnemyBody> enemy_bodies;
    std::vector<SolidBody> targets;
    std::vector<pilot::SolidHit> hits;

    pilot::PilotFrame frame(const ShipRecord& ship) {
        pilot::PilotFrame f;
        f.solid_hits = &hits;
        f.ship = ship;
        f.solids = &solids;
        f.prepared = prepared.get();
        f.module_solids = &module_solids;
        f.grapple_targets = &targets;
        f.enemy_bodies = &enemy_bodies;
        f.cells = &cells;
        f.anchor_mode = "off";
        return f;
    }

    ShipRecord step(const ShipRecord& ship, const ShipInput& in, int64_t tick) {
        return pilot::advance_frame(frame(ship), in, tick);
    }
};

inline ShipInput input() { return ShipInput{}; }

// A busy pilot at tick t: thrust, turns, strafes, fire, signature and boost on their own beats.
inline ShipInput scripted_input(int64_t t) {
    ShipInput in;
    in.thrust = (t / 7) % 3 == 0 ? 0 : kOne;
    in.turn = ((t / 11) % 3 - 1) * (kOne / 2);
    in.strafe = (t % 13 < 4) ? -kOne : 0;
    in.fire = t % 5 != 0;
    in.sig = t % 40 == 3;
    in.boost = t % 17 < 6;
    return in;
}

inline ShipInput aimed(Vec aim) {
    ShipInput in;
    in.present_mask |= uint64_t{1} << 7;
    in.aim = aim;
    return in;
}

} // namespace hv::pilot_test
