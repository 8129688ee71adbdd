#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"

namespace hv::enemy {

// The kind profiles ("context.profiles"), one block per kind, members in
// reading order. Lengths, speeds and accelerations 16.16; _TICKS in ticks;
// _MILLI in thousandths; _COS values are cosines scaled by 65536; a rotor is
// the (cosine, sine) of one rotation, TURN_ROTOR the largest turn of a tick.
// The culverin, collapsar and pulsar blocks have their own headers.

struct GlintTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t DIVE_ACCEL = 0;
    int64_t DIVE_FLOCK_MUL = 0;
    int64_t FLOCK_ALIGNMENT = 0;
    int64_t FLOCK_COHESION = 0;
    int64_t FLOCK_RADIUS = 0;
    int64_t GIVE_UP_TICKS = 0;
    int64_t ORBIT_ACCEL = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t STREAM_ACCEL = 0;
    int64_t VENT_DRIFT = 0;
    Vec IDLE_TURN_ROTOR{};
};

struct GritTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t CLOUD_DRIFT = 0;
    int64_t CLOUD_ORBIT = 0;
    int64_t CLOUD_R = 0;
    int64_t HOLD_RANGE = 0;
    int64_t NEAR_R = 0;
    int64_t PULL_ACCEL = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SPRAY_SPEED = 0;
    int64_t SPRAY_TICKS = 0;
    int64_t SWARM_ACCEL = 0;
    int64_t SWARM_COHESION = 0;
    int64_t SWARM_RADIUS = 0;
    int64_t SWARM_SPEED = 0;
    Vec TUMBLE_ROTOR{};
};

struct WaspTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t DIVE_ACCEL = 0;
    int64_t DIVE_LOCK_TICKS = 0;
    int64_t DIVE_SPEED = 0;
    int64_t DIVE_TIMEOUT_TICKS = 0;
    int64_t FLOCK_ALIGNMENT = 0;
    int64_t FLOCK_COHESION = 0;
    int64_t FLOCK_RADIUS = 0;
    int64_t LEAD_MAX_TICKS = 0;
    int64_t ORBIT_ACCEL = 0;
    int64_t RADIUS = 0;
    int64_t RING_SOFT = 0;
    int64_t ROAM_RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t TRACK_FLOCK_MILLI = 0;
    Vec TURN_ROTOR{};
};

struct ArchivistTuning {
    int64_t CHANNEL_BREAK_DIST = 0;
    int64_t CHANNEL_R = 0;
    int64_t CHANNEL_TICKS = 0;
    int64_t IDLE_DRIFT = 0;
    int64_t RADIUS = 0;
    int64_t REPAIR_MILLI = 0;
    int64_t RESHIELD_MILLI = 0;
    int64_t SEEK_RANGE = 0;
    int64_t SPEED = 0;
    int64_t WINDUP_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct BruteTuning {
    int64_t ATTACK_RANGE = 0;
    int64_t COOLDOWN_TICKS = 0;
    int64_t FIRE_COS_HALF_ARC = 0;
    int64_t MIN_RANGE = 0;
    int64_t RADIUS = 0;
    int64_t RETURN_ACCEL = 0;
    int64_t RETURN_BRAKE = 0;
    int64_t RETURN_SPEED = 0;
    int64_t VOLLEY_COUNT = 0;
    int64_t VOLLEY_INTERVAL_TICKS = 0;
    int64_t VOLLEY_TIME_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct MortarTuning {
    int64_t TELEGRAPH_DMG = 0;
    int64_t TELEGRAPH_FILL_TICKS = 0;
    int64_t TELEGRAPH_R = 0;
    int64_t TELEGRAPH_R_U = 0;
};

struct BurrTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t BROOD_SEATS = 0;
    int64_t COOL_TICKS = 0;
    int64_t DRIFT_ACCEL = 0;
    int64_t MIN_RANGE = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SPIT_COUNT = 0;
    int64_t SPIT_GAP_TICKS = 0;
    int64_t SPIT_HALF = 0;
    int64_t SPIT_STEP = 0;
    int64_t VENT_R = 0;
    int64_t WIND_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct ChimeraTuning {
    int64_t ACCEL = 0;
    int64_t EYE_OFFSET = 0;
    int64_t FIRE_TICKS = 0;
    int64_t RADIUS = 0;
    int64_t REACH = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SHARDS = 0;  // shards made on death
    int64_t SHARD_HP_MILLI = 0;
    int64_t SHARD_SPREAD = 0;  // distance of the outermost shards from the centre
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t SPEED = 0;
    Vec TURN_ROTOR{};
};

struct ChrysalisTuning {
    int64_t ACCEL = 0;
    int64_t BURN_PER_TICK = 0;
    int64_t GATHER_RANGE = 0;
    int64_t RADIUS = 0;
    int64_t SHIELD_R = 0;
    int64_t SPEED = 0;
    Vec TURN_ROTOR{};
    int64_t MODE = 0;  // 0, 1 or 2
    int64_t FALLBACK_MODE = 0;  // 0 or 2
    int64_t ARENA_FALLBACK_MODE = 0;  // 0 or 2
    int64_t PROTECTION_GAP = 0;
    int64_t ARRIVAL_TOLERANCE = 0;
    int64_t ESCORT_BREAK_DISTANCE = 0;
    int64_t LOSS_GRACE_TICKS = 0;
};

struct DredgerTuning {
    int64_t ARRIVE_R = 0;
    int64_t DELIVER_TICKS = 0;
    int64_t FALLBACK_OFF = 0;
    int64_t HAUL_ACCEL = 0;
    int64_t MINE_TICKS = 0;
    int64_t REACH = 0;
    Vec TURN_ROTOR{};
};

// The repair drone's profile; its step takes this block.
struct DroneTuning {
    int64_t ACCEL = 0;
    int64_t CHANNEL_BREAK_DIST = 0;
    int64_t DRAIN_TICKS = 0;
    int64_t MAX_CHANNELERS = 0;
    int64_t MEND_CHANNEL_R = 0;
    int64_t MEND_RECOVERY_TICKS = 0;
    int64_t MEND_REPAIR_MILLI = 0;
    int64_t MEND_SEEK_RANGE = 0;
    int64_t MEND_SHIELD_DOWN_TICKS = 0;
    int64_t MEND_SHIELD_MILLI = 0;
    int64_t MEND_SHIELD_R_MILLI = 0;
    int64_t MEND_TICKS = 0;
    int64_t RADIUS = 0;
    int64_t ROAM_SOFT = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SPEED = 0;
    int64_t TARGET_RADIUS = 0;
    int64_t WINDUP_TICKS = 0;
    int64_t WP_RADIUS = 0;
    std::vector<Vec> BERTH_DIRS{};
    Vec TURN_ROTOR{};
};

struct ExecutionTuning {
    int64_t ALIGN_COS = 0;
    int64_t MIN_RANGE = 0;
    int64_t RECOVER_DAMP = 0;
    int64_t RECOVER_TICKS = 0;
    int64_t RUN_ACCEL = 0;
    int64_t RUN_TICKS = 0;
    int64_t SPEED = 0;
    int64_t STALK_ACCEL = 0;
    int64_t STRIKE_RANGE = 0;
    int64_t TELL_MAX_TICKS = 0;
    int64_t TELL_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct FacetTuning {
    int64_t BROOD_LEASH = 0;
    int64_t BROOD_SEATS = 0;
    int64_t DRIFT_ACCEL = 0;
    int64_t FIRE_COS = 0;
    int64_t FIRE_INTERVAL_TICKS = 0;
    int64_t FIRE_RANGE = 0;
    int64_t HP = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SHIELD_DOWN_TICKS = 0;
    int64_t SHIELD_HP = 0;  // hit points
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t VENT_INTERVAL_TICKS = 0;
    int64_t VENT_R = 0;
    int64_t VENT_STEP = 0;
    int64_t WINDUP_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct FangTuning {
    int64_t ACCEL = 0;
    int64_t ARRIVE_R = 0;
    int64_t BRAKE = 0;
    int64_t FIRE_TICKS = 0;
    int64_t PLATE_COS = 0;
    int64_t PLATE_HP = 0;  // hit points
    int64_t RADIUS = 0;
    int64_t REACH = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t SPEED = 0;
    std::vector<Vec> PELLET_ROTORS{};
    Vec TURN_ROTOR{};
};

struct GeodeTuning {
    int64_t ACCEL = 0;
    int64_t FLING_MAX = 0;
    int64_t FLING_MIN = 0;
    int64_t FLING_RANGE = 0;
    int64_t FLING_TICKS = 0;
    int64_t ORBIT_R = 0;
    int64_t ORBIT_TURN = 0;
    int64_t RADIUS = 0;
    int64_t REGROW_TICKS = 0;
    int64_t SEEK_RANGE = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SHARDS = 0;
    int64_t SLOT_STEP = 0;
    int64_t SPEED = 0;
    int64_t STANDOFF = 0;
    int64_t TELEGRAPH_OUT = 0;
    int64_t TELEGRAPH_TICKS = 0;
};

struct GeodeShardTuning {
    int64_t FLING_DMG = 0;  // contact damage of a flung shard
    int64_t FLING_SPEED = 0;
    int64_t FLING_TRAVEL = 0;
    int64_t RADIUS = 0;
    Vec FLING_TURN_ROTOR{};
    Vec SPIN_ROTOR{};
};

struct GrapnelTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t CARRIER_BIAS_MILLI = 0;
    int64_t CAST_STEP = 0;
    int64_t HAUL_ACCEL = 0;
    int64_t HAUL_LEN = 0;
    int64_t HEAVY_BIAS_MILLI = 0;
    int64_t HOLD_TICKS = 0;
    int64_t HOOK_R = 0;
    int64_t LADEN_BIAS_MILLI = 0;
    int64_t LANE_RUN = 0;
    int64_t MARK_TICKS = 0;
    int64_t MIN_RANGE = 0;
    int64_t PATROL_ACCEL = 0;
    int64_t PATROL_R = 0;
    int64_t QUARRY_BIAS_MILLI = 0;
    int64_t RECOVER_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct HiveTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t BROOD_SEATS = 0;
    int64_t DRIFT_ACCEL = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t VENT_INTERVAL_TICKS = 0;
    int64_t VENT_R = 0;
    int64_t VENT_STEP = 0;
    Vec TURN_ROTOR{};
};

struct ImpactorTuning {
    int64_t ACQUIRE_RANGE = 0;
    int64_t APOAPSIS_TICKS = 0;
    int64_t DIVE_ACCEL = 0;
    int64_t DIVE_TICKS = 0;
    int64_t LAUNCH_COS = 0;
    int64_t ORBIT_OMEGA = 0;
    int64_t ORBIT_R = 0;
    int64_t ORBIT_STEP = 0;
    int64_t RADIUS = 0;
    int64_t REJOIN_ACCEL = 0;
    int64_t REJOIN_POS = 0;
    int64_t REJOIN_SPEED = 0;
    int64_t SELECT_TICKS = 0;
    int64_t SPREAD_TICKS = 0;
    Vec LEAD_ROTOR{};
    Vec SELECT_ROTOR{};
};

struct TollTuning {
    int64_t FIRE_INTERVAL_TICKS = 0;
    int64_t FIRE_RANGE = 0;
    int64_t LANE_COS = 0;
    int64_t MUZZLE_OFF = 0;
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t SHOT_SPREAD = 0;
    int64_t WINDUP_TICKS = 0;
};

struct LeechTuning {
    int64_t ACCEL = 0;
    int64_t BERTH_STANDOFF = 0;
    int64_t DIVE_DMG = 0;
    int64_t FED_CAP = 0;
    int64_t GIVE_BACK_MILLI = 0;
    int64_t LATCH_BREAK = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t TARGET_RADIUS = 0;
    int64_t WINDUP_TICKS = 0;
    std::vector<Vec> BERTH_DIRS{};
    Vec TURN_ROTOR{};
};

struct MinelayerTuning {
    int64_t CRAWL_ACCEL = 0;
    int64_t MINE_DMG = 0;
    int64_t MINE_FUSE_TICKS = 0;
    int64_t MINE_R = 0;
    int64_t PATROL_RANGE = 0;
    int64_t RACK_HP = 0;  // hit points
    int64_t RACK_OFFSET = 0;
    int64_t RADIUS = 0;
    int64_t SOW_INTERVAL_TICKS = 0;
    Vec TURN_ROTOR{};
};

struct MoteTuning {
    int64_t HOME_ACCEL = 0;
    int64_t LIFETIME_TICKS = 0;
    int64_t SEEK_RANGE = 0;
    int64_t TOP_SPEED = 0;
    int64_t WOBBLE_ACCEL = 0;
};

struct SapperTuning {
    int64_t ACCEL = 0;
    int64_t BERTH_STANDOFF = 0;
    int64_t LATCH_BREAK = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t TARGET_RADIUS = 0;
    int64_t WINDUP_TICKS = 0;
    std::vector<Vec> BERTH_DIRS{};
    Vec TURN_ROTOR{};
};

struct SentryTuning {
    int64_t ACCEL = 0;
    int64_t ACQUIRE_RANGE = 0;
    int64_t AIM_COS = 0;
    int64_t ARMOUR_MULT = 0;
    int64_t BURST_COUNT = 0;
    int64_t BURST_INTERVAL_TICKS = 0;
    int64_t COOL_TICKS = 0;
    int64_t DROP_RANGE = 0;
    int64_t LOCK_TICKS = 0;
    int64_t MUZZLE_OFF = 0;
    int64_t RADIUS = 0;
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t SHOT_SPREAD = 0;
    int64_t SPEED = 0;
    Vec TURN_ROTOR{};
};

struct ShardTuning {
    int64_t ACCEL = 0;
    int64_t FIRE_TICKS = 0;
    int64_t RADIUS = 0;
    int64_t REACH = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t SHOT_DMG = 0;
    int64_t SHOT_LIFE_TICKS = 0;
    int64_t SHOT_SPEED = 0;
    int64_t SPEED = 0;
    Vec TURN_ROTOR{};
};

struct TorchTuning {
    int64_t AVOID_MARGIN = 0;
    int64_t BLAST_DMG = 0;
    int64_t DIVE_ACCEL = 0;
    int64_t RADIUS = 0;
    int64_t SEP_ACCEL = 0;
    int64_t SEP_RADIUS = 0;
    int64_t TARGET_RADIUS = 0;
    Vec TURN_ROTOR{};
};

struct WardenTuning {
    int64_t CARRIER_BIAS_MILLI = 0;
    int64_t COOLDOWN_TICKS = 0;
    int64_t HUNT_RANGE = 0;
    int64_t LUNGE_ACCEL = 0;
    int64_t LUNGE_MIN_RANGE = 0;
    int64_t LUNGE_TICKS = 0;
    int64_t PATROL_ACCEL = 0;
    int64_t PATROL_R = 0;
    int64_t RADIUS = 0;
    int64_t RECOVER_DAMP = 0;
    int64_t RECOVER_TICKS = 0;
    int64_t SHRIEK_TICKS = 0;
    int64_t STAGGER_ACCEL = 0;
    int64_t STALL_DAMP = 0;
    int64_t TELL_TICKS = 0;
    Vec TURN_ROTOR{};
};

// The body part's "gravity" block: what portal wells do to enemies.
struct GravityTuning {
    int64_t EJECT_SPEED_MIN = 0;
    int64_t WARP_COOLDOWN_TICKS = 0;  // ticks
};

// The shared "bastion" block of the enemy tuning: the bastion hull's aegis
// and taunt as enemies meet them.
struct BastionTuning {
    int64_t AEGIS_COS_HALF_ARC = 0;  // 16.16
    int64_t AEGIS_RADIUS = 0;
    int64_t TAUNT_RANGE = 0;
    int64_t TAUNT_TICKS = 0;  // ticks
};

// The shared "upgrades" block: what the signature-bastion upgrade changes.
struct UpgradeTuning {
    int64_t AEGIS_REACH_COS_HALF_ARC = 0;  // 16.16
    int64_t SIGNATURE_PERSISTENCE_MILLI = 0;
    int64_t SIGNATURE_REACH_MILLI = 0;
};

// The shared "crystal" block: the kilnmaw-crystal's radius.
struct CrystalTuning {
    int64_t RADIUS = 0;
};

} // namespace hv::enemy
