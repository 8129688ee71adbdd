#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/gun_units.h"
#include "math/vec.h"
#include "records/shape.h"

namespace hv {

struct NativeValue;

// A seat's birth pose.
struct FlightPose {
    Vec pos;
    Vec facing;

    friend bool operator==(const FlightPose&, const FlightPose&) = default;
};

// One hull's movement and durability.
struct HullUnits {
    int64_t ACCEL = 0;
    int64_t DAMP_PER_TICK = 0;  // 16.16 factor
    int64_t TURN_STEP = 0;
    int64_t HP_MAX = 0;
    int64_t SHIELD_MAX = 0;
    int64_t MASS = 0;
    std::vector<Shape> SHAPES;
    int64_t BOUND_R = 0;

    friend bool operator==(const HullUnits&, const HullUnits&) = default;
};

// One hull's signature ability.
struct SigUnits {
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

    friend bool operator==(const SigUnits&, const SigUnits&) = default;
};

// How upgrades scale.
struct UpgradeUnits {
    int64_t GUN_SPEED_PER_TICK = 0;
    int64_t GUN_DAMAGE_MILLI = 0;
    int64_t FRAG_R = 0;
    int64_t FRAG_DMG_MILLI = 0;
    int64_t FRAG_TICKS = 0;
    int64_t EXECUTE_DAMAGE_MILLI = 0;
    int64_t EXECUTE_HP_MILLI = 0;
    int64_t GUN_RATE_MILLI = 0;
    int64_t SIGNATURE_COOLDOWN_MILLI = 0;
    int64_t SIGNATURE_REFUND_TICKS = 0;
    int64_t SIGNATURE_REACH_MILLI = 0;
    int64_t SIGNATURE_PERSISTENCE_MILLI = 0;
    int64_t AEGIS_REACH_COS_HALF_ARC = 0;
    int64_t AEGIS_ABSORB_MILLI = 0;
    int64_t LANCE_ARRIVAL_RADIUS = 0;
    int64_t LANCE_ARRIVAL_DAMAGE = 0;
    int64_t FROZEN_RAIL_DAMAGE_MULT = 0;
    int64_t ANCHOR_REACH = 0;
    int64_t ANCHOR_HOLD_TICKS = 0;
    int64_t ANCHOR_LINE_SPEED_PER_TICK = 0;
    int64_t ANCHOR_REEL_PER_TICK = 0;
    int64_t ANCHOR_SLINGSHOT_PER_TICK = 0;
    int64_t ANCHOR_SHOCK_R = 0;
    int64_t ANCHOR_SHOCK_DMG = 0;
    int64_t RICOCHET_BOUNCES = 0;
    int64_t SHOVE_DV = 0;
    int64_t SPLINTER_DAMAGE_MULT = 0;
    int64_t HOMING_RANGE = 0;
    int64_t HOMING_COS_HALF_ARC = 0;
    int64_t HOMING_TURN = 0;
    int64_t VENT_TICKS = 0;
    int64_t VENT_INTERVAL_MILLI = 0;
    int64_t BASTION_SPREAD_MULT = 0;
    int64_t LANCE_RAMP_MILLI = 0;
    int64_t HERALD_CHARGE_MILLI = 0;
    int64_t ATTUNE_HOLD_MILLI = 0;
    int64_t ATTUNE_KEY_STEP_MILLI = 0;
    int64_t ATTUNE_TUNED_MILLI = 0;
    int64_t ATTUNE_CHARGE_MILLI = 0;
    int64_t ATTUNE_SHATTER_R = 0;
    int64_t ATTUNE_SHATTER_DMG = 0;
    int64_t ATTUNE_SHATTER_TICKS = 0;
    int64_t BALLAST_CARGO_MILLI = 0;
    int64_t BALLAST_CARGO_FLOOR_MILLI = 0;
    int64_t BALLAST_VANE_TURN_MULT = 0;
    int64_t BALLAST_VANE_ACCEL_MULT = 0;
    int64_t BALLAST_TIDAL_DV = 0;
    int64_t BALLAST_TIDAL_TICKS = 0;
    int64_t BALLAST_CRUSH_R = 0;
    int64_t BALLAST_CRUSH_PER_TICK = 0;
    int64_t BALLAST_WARD_MILLI = 0;
    int64_t BALLAST_WARD_FLOOR_MILLI = 0;
    int64_t BALLAST_WARD_REGEN_MILLI = 0;
    int64_t BALLAST_ORBIT_LIFE_MILLI = 0;
    int64_t BALLAST_ORBIT_RADIAL_DAMP = 0;
    int64_t BALLAST_THROW_MULT = 0;
    int64_t BALLAST_CATCH_R = 0;

    friend bool operator==(const UpgradeUnits&, const UpgradeUnits&) = default;
};

struct BallastUnits {
    int64_t SLUG_MASS = 0;
    int64_t THROW_IMPULSE = 0;
    int64_t THROW_RECOIL = 0;
    int64_t CATCH_R = 0;
    int64_t CATCH_LOCK_TICKS = 0;

    friend bool operator==(const BallastUnits&, const BallastUnits&) = default;
};

struct GravityUnits {
    int64_t ACC_CLAMP = 0;
    int64_t G_CORE = 0;
    int64_t HOLD_R = 0;
    int64_t OUTER_R = 0;
    int64_t EJECT_SPEED_MIN = 0;
    int64_t WARP_COOLDOWN_TICKS = 0;

    friend bool operator==(const GravityUnits&, const GravityUnits&) = default;
};

// The values the tick hands to the ship-world step, in its argument order
// (fill before decay, kappa before clamp, tether before reel).
struct ShipStepUnits {
    int64_t REVIVE_RADIUS = 0;
    int64_t REVIVE_FILL = 0;
    int64_t REVIVE_DECAY = 0;
    int64_t REVIVE_PROGRESS_MAX = 0;
    int64_t DAMP_PER_TICK = 0;
    int64_t CURRENT_KAPPA_PER_TICK = 0;
    int64_t CURRENT_ACC_CLAMP = 0;
    int64_t CARRY_CELL_MASS = 0;
    int64_t CARRY_TETHER_REACH = 0;
    int64_t CARRY_REEL_PER_TICK = 0;
    GravityUnits gravity;
    BallastUnits ballast;
    int64_t BALLAST_THROW_MULT = 0;
    int64_t BALLAST_CATCH_R = 0;

    friend bool operator==(const ShipStepUnits&, const ShipStepUnits&) = default;
};

// Text -> integer, ordered by key ("lance" is always present once read).
using HullTickMap = std::map<std::string, int64_t>;

// The ship and pilot tuning of a run, read once from the prepared tree and
// read-only while the simulation runs. Members are named after their content
// keys; the three hull tables are indexed bastion, lance, herald.
struct FlightUnits {
    // "flight"
    int64_t BOOST_MULT = 0;
    bool BOOST_SHIELD_ACTIVE = false;
    int64_t BOOST_TURN_MULT = 0;
    int64_t CARRY_MASS_MULT = 0;
    int64_t CARRY_PICKUP_R = 0;
    int64_t CARRY_THRUST_MULT = 0;
    int64_t COLLISION_DMG_SCALE = 0;
    int64_t COLLISION_MIN_SPEED = 0;
    int64_t CURRENT_ACC_CLAMP = 0;
    int64_t CURRENT_KAPPA_PER_TICK = 0;
    int64_t GRAPPLE_AIM_PAD = 0;
    int64_t GRAPPLE_HOLD_TICKS = 0;
    int64_t GRAPPLE_LEASH_HOLD_TICKS = 0;
    int64_t GRAPPLE_RANGE = 0;
    int64_t GRAPPLE_REEL_PER_TICK = 0;
    int64_t GRAPPLE_SHOT_PER_TICK = 0;
    int64_t GRAPPLE_SLINGSHOT_PER_TICK = 0;
    int64_t GRAPPLE_STANDOFF = 0;
    int64_t FLIGHT_RESPAWN_DELAY_TICKS = 0;  // "flight"."RESPAWN_DELAY_TICKS"
    bool FLIGHT_RESPAWN_ENABLED = false;     // "flight"."RESPAWN_ENABLED"
    int64_t RESTITUTION = 0;
    int64_t REVERSE_MULT = 0;
    int64_t SHIELD_REGEN_DELAY_TICKS = 0;
    int64_t SHIELD_REGEN_PER_TICK = 0;
    int64_t STRAFE_MULT = 0;
    BallastUnits ballast;
    // "flight"."gaze"
    int64_t GAZE_DMG_PER_TICK = 0;
    int64_t GAZE_MARK_TICKS = 0;
    int64_t GAZE_SLOW_LAMBDA_MULT = 0;
    GravityUnits gravity;
    GunUnits gun[3];
    HullUnits hull[3];
    SigUnits sig[3];
    // "flight"."supersonic"
    bool SUPERSONIC_ALL_MODES = false;
    int64_t SUPERSONIC_DWELL_TICKS = 0;
    HullTickMap SUPERSONIC_ENTER;
    HullTickMap SUPERSONIC_EXIT;
    int64_t SUPERSONIC_LAMBDA_MULT = 0;
    int64_t SUPERSONIC_THRUST_MULT = 0;
    int64_t SUPERSONIC_TURN_MULT = 0;
    UpgradeUnits upgrades;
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
    ShipStepUnits step;

    friend bool operator==(const FlightUnits&, const FlightUnits&) = default;
};

// A ship's hull id -> its table entry ("bastion" 0, "lance" 1, "herald" 2);
// any other id is a broken invariant and ends the process.
const HullUnits& hull_units_of(const HullUnits (&table)[3], std::string_view hull_id);
const GunUnits& gun_units_of(const GunUnits (&table)[3], std::string_view hull_id);
const SigUnits& sig_units_of(const SigUnits (&table)[3], std::string_view hull_id);

// Block readers: false when the map is absent or a member is missing or of
// the wrong kind; the block may then be partly written.
[[nodiscard]] bool read_gun_units(const NativeValue* map, GunUnits& out);
[[nodiscard]] bool read_hull_units(const NativeValue* map, HullUnits& out);
[[nodiscard]] bool read_sig_units(const NativeValue* map, SigUnits& out);
[[nodiscard]] bool read_upgrade_units(const NativeValue* map, UpgradeUnits& out);
[[nodiscard]] bool read_ballast_units(const NativeValue* map, BallastUnits& out);
[[nodiscard]] bool read_gravity_units(const NativeValue* map, GravityUnits& out);
// The "bastion", "lance" and "herald" member maps, in that order.
[[nodiscard]] bool find_hull_maps(const NativeValue* map, const NativeValue* (&out)[3]);
// Every field an integer; a repeated key takes the later value; "lance" required.
[[nodiscard]] bool read_hull_tick_map(const NativeValue* map, HullTickMap& out);

namespace pilot {

// Fills the flight tables from the prepared tree; false (target unchanged)
// on any missing or mistyped member.
[[nodiscard]] bool read_flight(const NativeValue& tree, FlightUnits& out);

} // namespace pilot

} // namespace hv
