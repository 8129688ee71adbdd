#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "pilot/gun_units.h"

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
    // Carried cells: "gravity", "ballast" and "upgrades" values.
    int64_t EJECT_SPEED_MIN = 0;
    int64_t WARP_COOLDOWN_TICKS = 0;
    int64_t THROW_IMPULSE = 0;
    int64_t CATCH_R = 0;
    int64_t CATCH_LOCK_TICKS = 0;
    int64_t BALLAST_THROW_MULT = 0;
    int64_t BALLAST_CATCH_R = 0;
};

} // namespace hv
