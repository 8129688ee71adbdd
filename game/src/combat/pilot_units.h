#pragma once

#include <cstdint>
#include <optional>

namespace hv::combat {

// A hull's signature ability ("flight"."sig"."<hull>"). Members are named
// after their content keys.
struct SignatureUnits {
    int64_t CD_TICKS = 0;
    int64_t MAX_CHARGES = 0;
    int64_t AEGIS_RADIUS = 0;
    int64_t AEGIS_COS_HALF_ARC = 0;
    int64_t AEGIS_ABSORB = 0;
    int64_t AEGIS_DURATION_TICKS = 0;
    int64_t TAUNT_RANGE = 0;
    int64_t TAUNT_TICKS = 0;
    int64_t DASH_DIST = 0;
    int64_t IMMUNE_TICKS = 0;
    int64_t EMP_SPEED = 0;
    int64_t EMP_FUSE_TICKS = 0;
    int64_t EMP_RADIUS = 0;
    int64_t FREEZE_TICKS = 0;
    int64_t EMP_FLASH_TICKS = 0;
    int64_t ARRIVAL_RADIUS = 0;
    int64_t ARRIVAL_DAMAGE = 0;
    int64_t FROZEN_RAIL_DAMAGE_MULT = 0;

    friend bool operator==(const SignatureUnits&, const SignatureUnits&) = default;
};

// The run upgrades' tuning ("flight"."upgrades"): the members the pilot step
// reads.
struct UpgradeUnits {
    int64_t GUN_SPEED_PER_TICK = 0;
    int64_t GUN_DAMAGE_MILLI = 1000;
    int64_t GUN_RATE_MILLI = 1000;
    int64_t SIGNATURE_COOLDOWN_MILLI = 1000;
    int64_t SIGNATURE_REACH_MILLI = 1000;
    int64_t SIGNATURE_PERSISTENCE_MILLI = 1000;
    int64_t AEGIS_REACH_COS_HALF_ARC = 0;
    int64_t AEGIS_ABSORB_MILLI = 1000;
    int64_t LANCE_ARRIVAL_RADIUS = 0;
    int64_t LANCE_ARRIVAL_DAMAGE = 0;
    int64_t FROZEN_RAIL_DAMAGE_MULT = 0;
    int64_t ANCHOR_REACH = 0;
    int64_t ANCHOR_HOLD_TICKS = 0;
    int64_t ANCHOR_LINE_SPEED_PER_TICK = 0;
    int64_t ANCHOR_REEL_PER_TICK = 0;
    int64_t ANCHOR_SLINGSHOT_PER_TICK = 0;
    int64_t VENT_TICKS = 0;
    int64_t VENT_INTERVAL_MILLI = 1000;
    int64_t BASTION_SPREAD_MULT = 65536;  // 16.16
    int64_t LANCE_RAMP_MILLI = 1000;
    int64_t HERALD_CHARGE_MILLI = 1000;
    int64_t BALLAST_CARGO_MILLI = 1000;
    int64_t BALLAST_CARGO_FLOOR_MILLI = 0;
    int64_t BALLAST_VANE_TURN_MULT = 65536;   // 16.16
    int64_t BALLAST_VANE_ACCEL_MULT = 65536;  // 16.16
    int64_t BALLAST_WARD_MILLI = 1000;
    int64_t BALLAST_WARD_FLOOR_MILLI = 0;
    int64_t BALLAST_WARD_REGEN_MILLI = 1000;

    friend bool operator==(const UpgradeUnits&, const UpgradeUnits&) = default;
};

// Speed thresholds of the supersonic state, one optional row per hull.
struct SupersonicUnits {
    bool ALL_MODES = false;
    int64_t DWELL_TICKS = 0;
    std::optional<int64_t> ENTER[3];  // bastion, lance, herald
    std::optional<int64_t> EXIT[3];
    int64_t LAMBDA_MULT = 65536;  // 16.16
    int64_t THRUST_MULT = 65536;
    int64_t TURN_MULT = 65536;

    friend bool operator==(const SupersonicUnits&, const SupersonicUnits&) = default;
};

} // namespace hv::combat
