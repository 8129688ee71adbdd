#pragma once

#include <cstdint>
#include <vector>

#include "combat/pilot_units.h"
#include "math/vec.h"
#include "pilot/gun_units.h"
#include "pilot/hull_units.h"

namespace hv {

// A seat's birth pose.
struct FlightPose {
    Vec pos;
    Vec facing;

    friend bool operator==(const FlightPose&, const FlightPose&) = default;
};

// The ship and pilot tuning of a run, read once from the prepared tree and
// read-only while the simulation runs. Members are named after their content
// keys. Holds the members the tick and its phases read so far.
struct FlightUnits {
    // "flight"
    int64_t CARRY_PICKUP_R = 0;
    int64_t CURRENT_ACC_CLAMP = 0;
    int64_t CURRENT_KAPPA_PER_TICK = 0;
    int64_t RESTITUTION = 0;
    GunUnits gun[3];  // bastion, lance, herald
    // "common"
    int64_t CARRY_CELL_MASS = 0;
    int64_t CARRY_REEL_PER_TICK = 0;
    int64_t CARRY_TETHER_REACH = 0;
    int64_t DAMP_PER_TICK = 0;
    bool FRIENDLY_FIRE = false;
    int64_t GRAPPLE_RACK_R = 0;
    int64_t MAX_PROJECTILES = 0;
    int64_t NET_RECONNECT_GRACE_TICKS = 0;
    int64_t RESPAWN_DELAY_TICKS = 0;
    bool RESPAWN_ENABLED = false;
    int64_t REVIVE_DECAY = 0;
    int64_t REVIVE_FILL = 0;
    int64_t REVIVE_HULL_FRAC = 0;
    int64_t REVIVE_PROGRESS_MAX = 0;
    int64_t REVIVE_RADIUS = 0;
    int64_t RUN_FADE_IN_TICKS = 0;
    int64_t RUN_FADE_OUT_TICKS = 0;
    int64_t RUN_LAUNCH_COUNTDOWN_TICKS = 0;
    int64_t RUN_READY_HOLD_TICKS = 0;
    int64_t TELEGRAPH_FLASH_TICKS = 0;
    // root lists
    std::vector<Vec> racks;
    std::vector<FlightPose> poses;
    // "operations"."attunement"
    int64_t ATTUNE_TICKS = 0;
    int64_t ATTUNE_FIELD_DMG_PER_TICK = 0;
    int64_t ATTUNE_HOLD_MILLI = 0;
    int64_t ATTUNE_CHARGE_MILLI = 0;
    // "operations"."zones"
    int64_t decay_interval = 0;
    int64_t grace_limit = 0;
    int64_t seal_ticks = 0;
    std::vector<int64_t> rates;

    // ---- hull table, "flight"."hull" (added for the respawn and attunement
    // phases: they read HP_MAX and SHIELD_MAX through hull_units_of) ----
    HullUnits hull[3];  // bastion, lance, herald

    // ---- pilot step: "flight" keys, "ballast", "gravity", "gaze" and
    // "supersonic" blocks, and the per-hull "sig" and the "upgrades" blocks ----
    int64_t BOOST_MULT = 0;
    bool BOOST_SHIELD_ACTIVE = false;
    int64_t BOOST_TURN_MULT = 0;
    int64_t CARRY_MASS_MULT = 0;
    int64_t CARRY_THRUST_MULT = 0;
    int64_t COLLISION_DMG_SCALE = 0;
    int64_t COLLISION_MIN_SPEED = 0;
    int64_t GRAPPLE_AIM_PAD = 0;
    int64_t GRAPPLE_HOLD_TICKS = 0;
    int64_t GRAPPLE_LEASH_HOLD_TICKS = 0;
    int64_t GRAPPLE_RANGE = 0;
    int64_t GRAPPLE_REEL_PER_TICK = 0;
    int64_t GRAPPLE_SHOT_PER_TICK = 0;
    int64_t GRAPPLE_SLINGSHOT_PER_TICK = 0;
    int64_t GRAPPLE_STANDOFF = 0;
    int64_t REVERSE_MULT = 0;
    int64_t SHIELD_REGEN_DELAY_TICKS = 0;
    int64_t SHIELD_REGEN_PER_TICK = 0;
    int64_t STRAFE_MULT = 0;
    int64_t THROW_RECOIL = 0;         // "ballast"
    int64_t EJECT_SPEED_MIN = 0;      // "gravity"
    int64_t WARP_COOLDOWN_TICKS = 0;  // "gravity"
    int64_t SLOW_LAMBDA_MULT = 65536;  // "gaze"
    combat::SupersonicUnits supersonic;
    combat::SignatureUnits sig[3];  // bastion, lance, herald
    combat::UpgradeUnits upgrades;
};

} // namespace hv
