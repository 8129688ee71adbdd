#pragma once

// The field list of every tuning block, in reading order: tuning_fields(block,
// f) calls f(key, member) once per field. The readers, the tests and the fuzz
// seeds walk the same lists, so a key lives in one place only.

#include "content/collapsar_tuning.h"
#include "content/culverin_tuning.h"
#include "content/profile_tuning.h"
#include "content/push_tuning.h"

namespace hv::enemy {

template <typename F>
void tuning_fields(GlintTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("DIVE_ACCEL", b.DIVE_ACCEL);
    f("DIVE_FLOCK_MUL", b.DIVE_FLOCK_MUL);
    f("FLOCK_ALIGNMENT", b.FLOCK_ALIGNMENT);
    f("FLOCK_COHESION", b.FLOCK_COHESION);
    f("FLOCK_RADIUS", b.FLOCK_RADIUS);
    f("GIVE_UP_TICKS", b.GIVE_UP_TICKS);
    f("ORBIT_ACCEL", b.ORBIT_ACCEL);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("STREAM_ACCEL", b.STREAM_ACCEL);
    f("VENT_DRIFT", b.VENT_DRIFT);
    f("IDLE_TURN_ROTOR", b.IDLE_TURN_ROTOR);
}

template <typename F>
void tuning_fields(GritTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("CLOUD_DRIFT", b.CLOUD_DRIFT);
    f("CLOUD_ORBIT", b.CLOUD_ORBIT);
    f("CLOUD_R", b.CLOUD_R);
    f("HOLD_RANGE", b.HOLD_RANGE);
    f("NEAR_R", b.NEAR_R);
    f("PULL_ACCEL", b.PULL_ACCEL);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SPRAY_SPEED", b.SPRAY_SPEED);
    f("SPRAY_TICKS", b.SPRAY_TICKS);
    f("SWARM_ACCEL", b.SWARM_ACCEL);
    f("SWARM_COHESION", b.SWARM_COHESION);
    f("SWARM_RADIUS", b.SWARM_RADIUS);
    f("SWARM_SPEED", b.SWARM_SPEED);
    f("TUMBLE_ROTOR", b.TUMBLE_ROTOR);
}

template <typename F>
void tuning_fields(WaspTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("DIVE_ACCEL", b.DIVE_ACCEL);
    f("DIVE_LOCK_TICKS", b.DIVE_LOCK_TICKS);
    f("DIVE_SPEED", b.DIVE_SPEED);
    f("DIVE_TIMEOUT_TICKS", b.DIVE_TIMEOUT_TICKS);
    f("FLOCK_ALIGNMENT", b.FLOCK_ALIGNMENT);
    f("FLOCK_COHESION", b.FLOCK_COHESION);
    f("FLOCK_RADIUS", b.FLOCK_RADIUS);
    f("LEAD_MAX_TICKS", b.LEAD_MAX_TICKS);
    f("ORBIT_ACCEL", b.ORBIT_ACCEL);
    f("RADIUS", b.RADIUS);
    f("RING_SOFT", b.RING_SOFT);
    f("ROAM_RADIUS", b.ROAM_RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("TRACK_FLOCK_MILLI", b.TRACK_FLOCK_MILLI);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ArchivistTuning& b, F&& f) {
    f("CHANNEL_BREAK_DIST", b.CHANNEL_BREAK_DIST);
    f("CHANNEL_R", b.CHANNEL_R);
    f("CHANNEL_TICKS", b.CHANNEL_TICKS);
    f("IDLE_DRIFT", b.IDLE_DRIFT);
    f("RADIUS", b.RADIUS);
    f("REPAIR_MILLI", b.REPAIR_MILLI);
    f("RESHIELD_MILLI", b.RESHIELD_MILLI);
    f("SEEK_RANGE", b.SEEK_RANGE);
    f("SPEED", b.SPEED);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(BruteTuning& b, F&& f) {
    f("ATTACK_RANGE", b.ATTACK_RANGE);
    f("COOLDOWN_TICKS", b.COOLDOWN_TICKS);
    f("FIRE_COS_HALF_ARC", b.FIRE_COS_HALF_ARC);
    f("MIN_RANGE", b.MIN_RANGE);
    f("RADIUS", b.RADIUS);
    f("RETURN_ACCEL", b.RETURN_ACCEL);
    f("RETURN_BRAKE", b.RETURN_BRAKE);
    f("RETURN_SPEED", b.RETURN_SPEED);
    f("VOLLEY_COUNT", b.VOLLEY_COUNT);
    f("VOLLEY_INTERVAL_TICKS", b.VOLLEY_INTERVAL_TICKS);
    f("VOLLEY_TIME_TICKS", b.VOLLEY_TIME_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(MortarTuning& b, F&& f) {
    f("TELEGRAPH_DMG", b.TELEGRAPH_DMG);
    f("TELEGRAPH_FILL_TICKS", b.TELEGRAPH_FILL_TICKS);
    f("TELEGRAPH_R", b.TELEGRAPH_R);
    f("TELEGRAPH_R_U", b.TELEGRAPH_R_U);
}

template <typename F>
void tuning_fields(BurrTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("BROOD_SEATS", b.BROOD_SEATS);
    f("COOL_TICKS", b.COOL_TICKS);
    f("DRIFT_ACCEL", b.DRIFT_ACCEL);
    f("MIN_RANGE", b.MIN_RANGE);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SPIT_COUNT", b.SPIT_COUNT);
    f("SPIT_GAP_TICKS", b.SPIT_GAP_TICKS);
    f("SPIT_HALF", b.SPIT_HALF);
    f("SPIT_STEP", b.SPIT_STEP);
    f("VENT_R", b.VENT_R);
    f("WIND_TICKS", b.WIND_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ChimeraTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("EYE_OFFSET", b.EYE_OFFSET);
    f("FIRE_TICKS", b.FIRE_TICKS);
    f("RADIUS", b.RADIUS);
    f("REACH", b.REACH);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SHARDS", b.SHARDS);
    f("SHARD_HP_MILLI", b.SHARD_HP_MILLI);
    f("SHARD_SPREAD", b.SHARD_SPREAD);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("SPEED", b.SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ChrysalisTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("BURN_PER_TICK", b.BURN_PER_TICK);
    f("GATHER_RANGE", b.GATHER_RANGE);
    f("RADIUS", b.RADIUS);
    f("SHIELD_R", b.SHIELD_R);
    f("SPEED", b.SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
    f("MODE", b.MODE);
    f("FALLBACK_MODE", b.FALLBACK_MODE);
    f("ARENA_FALLBACK_MODE", b.ARENA_FALLBACK_MODE);
    f("PROTECTION_GAP", b.PROTECTION_GAP);
    f("ARRIVAL_TOLERANCE", b.ARRIVAL_TOLERANCE);
    f("ESCORT_BREAK_DISTANCE", b.ESCORT_BREAK_DISTANCE);
    f("LOSS_GRACE_TICKS", b.LOSS_GRACE_TICKS);
}

template <typename F>
void tuning_fields(CollapsarTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("BLAST_DV", b.BLAST_DV);
    f("DRAG_PER_TICK", b.DRAG_PER_TICK);
    f("PULL_ACCEL", b.PULL_ACCEL);
    f("PULL_R", b.PULL_R);
    f("PULSE_TICKS", b.PULSE_TICKS);
    f("RADIUS", b.RADIUS);
    f("SEEK_RANGE", b.SEEK_RANGE);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SPEED", b.SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(CulverinTuning& b, F&& f) {
    f("AIM_COS", b.AIM_COS);
    f("ARRIVE_R", b.ARRIVE_R);
    f("BEAM_DMG", b.BEAM_DMG);
    f("BEAM_HALF_W", b.BEAM_HALF_W);
    f("FILL_TICKS", b.FILL_TICKS);
    f("FIRE_RANGE", b.FIRE_RANGE);
    f("LANE_COS", b.LANE_COS);
    f("RADIUS", b.RADIUS);
    f("RECOVER_TICKS", b.RECOVER_TICKS);
    f("RETURN_ACCEL", b.RETURN_ACCEL);
    f("RETURN_BRAKE", b.RETURN_BRAKE);
    f("RETURN_SPEED", b.RETURN_SPEED);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SETTLE_SPEED", b.SETTLE_SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(DredgerTuning& b, F&& f) {
    f("ARRIVE_R", b.ARRIVE_R);
    f("DELIVER_TICKS", b.DELIVER_TICKS);
    f("FALLBACK_OFF", b.FALLBACK_OFF);
    f("HAUL_ACCEL", b.HAUL_ACCEL);
    f("MINE_TICKS", b.MINE_TICKS);
    f("REACH", b.REACH);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(DroneTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("CHANNEL_BREAK_DIST", b.CHANNEL_BREAK_DIST);
    f("DRAIN_TICKS", b.DRAIN_TICKS);
    f("MAX_CHANNELERS", b.MAX_CHANNELERS);
    f("MEND_CHANNEL_R", b.MEND_CHANNEL_R);
    f("MEND_RECOVERY_TICKS", b.MEND_RECOVERY_TICKS);
    f("MEND_REPAIR_MILLI", b.MEND_REPAIR_MILLI);
    f("MEND_SEEK_RANGE", b.MEND_SEEK_RANGE);
    f("MEND_SHIELD_DOWN_TICKS", b.MEND_SHIELD_DOWN_TICKS);
    f("MEND_SHIELD_MILLI", b.MEND_SHIELD_MILLI);
    f("MEND_SHIELD_R_MILLI", b.MEND_SHIELD_R_MILLI);
    f("MEND_TICKS", b.MEND_TICKS);
    f("RADIUS", b.RADIUS);
    f("ROAM_SOFT", b.ROAM_SOFT);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SPEED", b.SPEED);
    f("TARGET_RADIUS", b.TARGET_RADIUS);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("WP_RADIUS", b.WP_RADIUS);
    f("BERTH_DIRS", b.BERTH_DIRS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ExecutionTuning& b, F&& f) {
    f("ALIGN_COS", b.ALIGN_COS);
    f("MIN_RANGE", b.MIN_RANGE);
    f("RECOVER_DAMP", b.RECOVER_DAMP);
    f("RECOVER_TICKS", b.RECOVER_TICKS);
    f("RUN_ACCEL", b.RUN_ACCEL);
    f("RUN_TICKS", b.RUN_TICKS);
    f("SPEED", b.SPEED);
    f("STALK_ACCEL", b.STALK_ACCEL);
    f("STRIKE_RANGE", b.STRIKE_RANGE);
    f("TELL_MAX_TICKS", b.TELL_MAX_TICKS);
    f("TELL_TICKS", b.TELL_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(FacetTuning& b, F&& f) {
    f("BROOD_LEASH", b.BROOD_LEASH);
    f("BROOD_SEATS", b.BROOD_SEATS);
    f("DRIFT_ACCEL", b.DRIFT_ACCEL);
    f("FIRE_COS", b.FIRE_COS);
    f("FIRE_INTERVAL_TICKS", b.FIRE_INTERVAL_TICKS);
    f("FIRE_RANGE", b.FIRE_RANGE);
    f("HP", b.HP);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SHIELD_DOWN_TICKS", b.SHIELD_DOWN_TICKS);
    f("SHIELD_HP", b.SHIELD_HP);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("VENT_INTERVAL_TICKS", b.VENT_INTERVAL_TICKS);
    f("VENT_R", b.VENT_R);
    f("VENT_STEP", b.VENT_STEP);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(FangTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("ARRIVE_R", b.ARRIVE_R);
    f("BRAKE", b.BRAKE);
    f("FIRE_TICKS", b.FIRE_TICKS);
    f("PLATE_COS", b.PLATE_COS);
    f("PLATE_HP", b.PLATE_HP);
    f("RADIUS", b.RADIUS);
    f("REACH", b.REACH);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("SPEED", b.SPEED);
    f("PELLET_ROTORS", b.PELLET_ROTORS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(GeodeTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("FLING_MAX", b.FLING_MAX);
    f("FLING_MIN", b.FLING_MIN);
    f("FLING_RANGE", b.FLING_RANGE);
    f("FLING_TICKS", b.FLING_TICKS);
    f("ORBIT_R", b.ORBIT_R);
    f("ORBIT_TURN", b.ORBIT_TURN);
    f("RADIUS", b.RADIUS);
    f("REGROW_TICKS", b.REGROW_TICKS);
    f("SEEK_RANGE", b.SEEK_RANGE);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SHARDS", b.SHARDS);
    f("SLOT_STEP", b.SLOT_STEP);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
    f("TELEGRAPH_OUT", b.TELEGRAPH_OUT);
    f("TELEGRAPH_TICKS", b.TELEGRAPH_TICKS);
}

template <typename F>
void tuning_fields(GeodeShardTuning& b, F&& f) {
    f("FLING_DMG", b.FLING_DMG);
    f("FLING_SPEED", b.FLING_SPEED);
    f("FLING_TRAVEL", b.FLING_TRAVEL);
    f("RADIUS", b.RADIUS);
    f("FLING_TURN_ROTOR", b.FLING_TURN_ROTOR);
    f("SPIN_ROTOR", b.SPIN_ROTOR);
}

template <typename F>
void tuning_fields(GrapnelTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("CARRIER_BIAS_MILLI", b.CARRIER_BIAS_MILLI);
    f("CAST_STEP", b.CAST_STEP);
    f("HAUL_ACCEL", b.HAUL_ACCEL);
    f("HAUL_LEN", b.HAUL_LEN);
    f("HEAVY_BIAS_MILLI", b.HEAVY_BIAS_MILLI);
    f("HOLD_TICKS", b.HOLD_TICKS);
    f("HOOK_R", b.HOOK_R);
    f("LADEN_BIAS_MILLI", b.LADEN_BIAS_MILLI);
    f("LANE_RUN", b.LANE_RUN);
    f("MARK_TICKS", b.MARK_TICKS);
    f("MIN_RANGE", b.MIN_RANGE);
    f("PATROL_ACCEL", b.PATROL_ACCEL);
    f("PATROL_R", b.PATROL_R);
    f("QUARRY_BIAS_MILLI", b.QUARRY_BIAS_MILLI);
    f("RECOVER_TICKS", b.RECOVER_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(HiveTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("BROOD_SEATS", b.BROOD_SEATS);
    f("DRIFT_ACCEL", b.DRIFT_ACCEL);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("VENT_INTERVAL_TICKS", b.VENT_INTERVAL_TICKS);
    f("VENT_R", b.VENT_R);
    f("VENT_STEP", b.VENT_STEP);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ImpactorTuning& b, F&& f) {
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("APOAPSIS_TICKS", b.APOAPSIS_TICKS);
    f("DIVE_ACCEL", b.DIVE_ACCEL);
    f("DIVE_TICKS", b.DIVE_TICKS);
    f("LAUNCH_COS", b.LAUNCH_COS);
    f("ORBIT_OMEGA", b.ORBIT_OMEGA);
    f("ORBIT_R", b.ORBIT_R);
    f("ORBIT_STEP", b.ORBIT_STEP);
    f("RADIUS", b.RADIUS);
    f("REJOIN_ACCEL", b.REJOIN_ACCEL);
    f("REJOIN_POS", b.REJOIN_POS);
    f("REJOIN_SPEED", b.REJOIN_SPEED);
    f("SELECT_TICKS", b.SELECT_TICKS);
    f("SPREAD_TICKS", b.SPREAD_TICKS);
    f("LEAD_ROTOR", b.LEAD_ROTOR);
    f("SELECT_ROTOR", b.SELECT_ROTOR);
}

template <typename F>
void tuning_fields(TollTuning& b, F&& f) {
    f("FIRE_INTERVAL_TICKS", b.FIRE_INTERVAL_TICKS);
    f("FIRE_RANGE", b.FIRE_RANGE);
    f("LANE_COS", b.LANE_COS);
    f("MUZZLE_OFF", b.MUZZLE_OFF);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("SHOT_SPREAD", b.SHOT_SPREAD);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
}

template <typename F>
void tuning_fields(LeechTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("BERTH_STANDOFF", b.BERTH_STANDOFF);
    f("DIVE_DMG", b.DIVE_DMG);
    f("FED_CAP", b.FED_CAP);
    f("GIVE_BACK_MILLI", b.GIVE_BACK_MILLI);
    f("LATCH_BREAK", b.LATCH_BREAK);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("TARGET_RADIUS", b.TARGET_RADIUS);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("BERTH_DIRS", b.BERTH_DIRS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(MinelayerTuning& b, F&& f) {
    f("CRAWL_ACCEL", b.CRAWL_ACCEL);
    f("MINE_DMG", b.MINE_DMG);
    f("MINE_FUSE_TICKS", b.MINE_FUSE_TICKS);
    f("MINE_R", b.MINE_R);
    f("PATROL_RANGE", b.PATROL_RANGE);
    f("RACK_HP", b.RACK_HP);
    f("RACK_OFFSET", b.RACK_OFFSET);
    f("RADIUS", b.RADIUS);
    f("SOW_INTERVAL_TICKS", b.SOW_INTERVAL_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(MoteTuning& b, F&& f) {
    f("HOME_ACCEL", b.HOME_ACCEL);
    f("LIFETIME_TICKS", b.LIFETIME_TICKS);
    f("SEEK_RANGE", b.SEEK_RANGE);
    f("TOP_SPEED", b.TOP_SPEED);
    f("WOBBLE_ACCEL", b.WOBBLE_ACCEL);
}

template <typename F>
void tuning_fields(PulsarTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("EJECTA_MAX", b.EJECTA_MAX);
    f("EJECTA_MIN", b.EJECTA_MIN);
    f("PULSE_TICKS", b.PULSE_TICKS);
    f("PUSH_ACCEL", b.PUSH_ACCEL);
    f("PUSH_R", b.PUSH_R);
    f("RADIUS", b.RADIUS);
    f("SEEK_RANGE", b.SEEK_RANGE);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
}

template <typename F>
void tuning_fields(PulsarEjectaTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
    f("SPEED", b.SPEED);
    f("TRAVEL", b.TRAVEL);
}

template <typename F>
void tuning_fields(SapperTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("BERTH_STANDOFF", b.BERTH_STANDOFF);
    f("LATCH_BREAK", b.LATCH_BREAK);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("TARGET_RADIUS", b.TARGET_RADIUS);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("BERTH_DIRS", b.BERTH_DIRS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(SentryTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("ACQUIRE_RANGE", b.ACQUIRE_RANGE);
    f("AIM_COS", b.AIM_COS);
    f("ARMOUR_MULT", b.ARMOUR_MULT);
    f("BURST_COUNT", b.BURST_COUNT);
    f("BURST_INTERVAL_TICKS", b.BURST_INTERVAL_TICKS);
    f("COOL_TICKS", b.COOL_TICKS);
    f("DROP_RANGE", b.DROP_RANGE);
    f("LOCK_TICKS", b.LOCK_TICKS);
    f("MUZZLE_OFF", b.MUZZLE_OFF);
    f("RADIUS", b.RADIUS);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("SHOT_SPREAD", b.SHOT_SPREAD);
    f("SPEED", b.SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(ShardTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("FIRE_TICKS", b.FIRE_TICKS);
    f("RADIUS", b.RADIUS);
    f("REACH", b.REACH);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("SHOT_DMG", b.SHOT_DMG);
    f("SHOT_LIFE_TICKS", b.SHOT_LIFE_TICKS);
    f("SHOT_SPEED", b.SHOT_SPEED);
    f("SPEED", b.SPEED);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(TorchTuning& b, F&& f) {
    f("AVOID_MARGIN", b.AVOID_MARGIN);
    f("BLAST_DMG", b.BLAST_DMG);
    f("DIVE_ACCEL", b.DIVE_ACCEL);
    f("RADIUS", b.RADIUS);
    f("SEP_ACCEL", b.SEP_ACCEL);
    f("SEP_RADIUS", b.SEP_RADIUS);
    f("TARGET_RADIUS", b.TARGET_RADIUS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(WardenTuning& b, F&& f) {
    f("CARRIER_BIAS_MILLI", b.CARRIER_BIAS_MILLI);
    f("COOLDOWN_TICKS", b.COOLDOWN_TICKS);
    f("HUNT_RANGE", b.HUNT_RANGE);
    f("LUNGE_ACCEL", b.LUNGE_ACCEL);
    f("LUNGE_MIN_RANGE", b.LUNGE_MIN_RANGE);
    f("LUNGE_TICKS", b.LUNGE_TICKS);
    f("PATROL_ACCEL", b.PATROL_ACCEL);
    f("PATROL_R", b.PATROL_R);
    f("RADIUS", b.RADIUS);
    f("RECOVER_DAMP", b.RECOVER_DAMP);
    f("RECOVER_TICKS", b.RECOVER_TICKS);
    f("SHRIEK_TICKS", b.SHRIEK_TICKS);
    f("STAGGER_ACCEL", b.STAGGER_ACCEL);
    f("STALL_DAMP", b.STALL_DAMP);
    f("TELL_TICKS", b.TELL_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(KilnbornTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("ARRIVE_R", b.ARRIVE_R);
    f("PISTON_FORWARD", b.PISTON_FORWARD);
    f("PISTON_SIDE", b.PISTON_SIDE);
    f("RADIUS", b.RADIUS);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
    f("STOMP_COOLDOWN_TICKS", b.STOMP_COOLDOWN_TICKS);
    f("STOMP_IMPULSE", b.STOMP_IMPULSE);
    f("STOMP_R", b.STOMP_R);
    f("STOMP_TRIGGER_R", b.STOMP_TRIGGER_R);
    f("STOMP_WINDUP_TICKS", b.STOMP_WINDUP_TICKS);
    f("STRIKE_DMG", b.STRIKE_DMG);
    f("STRIKE_R", b.STRIKE_R);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
}

template <typename F>
void tuning_fields(BellowsTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("ARRIVE_R", b.ARRIVE_R);
    f("COMPRESSION_TICKS", b.COMPRESSION_TICKS);
    f("RADIUS", b.RADIUS);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("SHELL_CLOSE_TICKS", b.SHELL_CLOSE_TICKS);
    f("SHELL_COMPRESS", b.SHELL_COMPRESS);
    f("SHELL_OPEN", b.SHELL_OPEN);
    f("SHELL_OPEN_TICKS", b.SHELL_OPEN_TICKS);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
}

template <typename F>
void tuning_fields(SutureTuning& b, F&& f) {
    f("ACCEL", b.ACCEL);
    f("ANCHOR_RING", b.ANCHOR_RING);
    f("ARRIVE_R", b.ARRIVE_R);
    f("COLLAPSE_DMG", b.COLLAPSE_DMG);
    f("FILL_TICKS", b.FILL_TICKS);
    f("RADIUS", b.RADIUS);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
    f("DIRS", b.DIRS);
}

template <typename F>
void tuning_fields(PearlTuning& b, F&& f) {
    f("IMPACT_DMG", b.IMPACT_DMG);
    f("IMPACT_R", b.IMPACT_R);
    f("RADIUS", b.RADIUS);
    f("SPEED", b.SPEED);
}

template <typename F>
void tuning_fields(AnchorTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
}

template <typename F>
void tuning_fields(CouplerTuning& b, F&& f) {
    f("HP", b.HP);
}

template <typename F>
void tuning_fields(HingeTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
}

template <typename F>
void tuning_fields(KilnmawTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
    f("SUPPORT_GAP", b.SUPPORT_GAP);
    f("SUPPORT_RINGS", b.SUPPORT_RINGS);
    f("SUPPORT_DIRS", b.SUPPORT_DIRS);
    f("ACCEL", b.ACCEL);
    f("ARRIVE_R", b.ARRIVE_R);
    f("BREAK_TICKS", b.BREAK_TICKS);
    f("CRYSTAL_CLEARANCE", b.CRYSTAL_CLEARANCE);
    f("EMERGE_TICKS", b.EMERGE_TICKS);
    f("ENRAGE_AFTER", b.ENRAGE_AFTER);
    f("ENRAGE_FLOOR", b.ENRAGE_FLOOR);
    f("ENRAGE_STEP", b.ENRAGE_STEP);
    f("FADE_TICKS", b.FADE_TICKS);
    f("JAW_OPEN", b.JAW_OPEN);
    f("JAW_RECOIL", b.JAW_RECOIL);
    f("JAW_TICKS", b.JAW_TICKS);
    f("LUNGE_TICKS", b.LUNGE_TICKS);
    f("ORBIT_LEAD", b.ORBIT_LEAD);
    f("ORBIT_R", b.ORBIT_R);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("SEGMENTS", b.SEGMENTS);
    f("SEGMENT_GAP", b.SEGMENT_GAP);
    f("SPEED", b.SPEED);
    f("STAGGER_TICKS", b.STAGGER_TICKS);
    f("STANDOFF", b.STANDOFF);
    f("STRIKE_DMG", b.STRIKE_DMG);
    f("STRIKE_R", b.STRIKE_R);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("SEGMENT_ROTOR", b.SEGMENT_ROTOR);
    f("JAW_PIVOTS", b.JAW_PIVOTS);
    f("SHAPES", b.SHAPES);
    f("CRYSTAL_SOCKETS", b.CRYSTAL_SOCKETS);
}

template <typename F>
void tuning_fields(LienTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
    f("SUPPORT_GAP", b.SUPPORT_GAP);
    f("SUPPORT_RINGS", b.SUPPORT_RINGS);
    f("SUPPORT_DIRS", b.SUPPORT_DIRS);
    f("SHAPES", b.SHAPES);
    f("ARM_PIVOTS", b.ARM_PIVOTS);
    f("APPROACH_GAP", b.APPROACH_GAP);
    f("ARM_ANGLE", b.ARM_ANGLE);
    f("ARM_STEP", b.ARM_STEP);
    f("ARRIVAL_CLEARANCE", b.ARRIVAL_CLEARANCE);
    f("ARRIVE_R", b.ARRIVE_R);
    f("COUPLER_FORWARD", b.COUPLER_FORWARD);
    f("COUPLER_SIDE", b.COUPLER_SIDE);
    f("ENRAGE_VISITS", b.ENRAGE_VISITS);
    f("HOOK_INTERVAL_TICKS", b.HOOK_INTERVAL_TICKS);
    f("HOOK_MARK_TICKS", b.HOOK_MARK_TICKS);
    f("MIN_WINDUP_TICKS", b.MIN_WINDUP_TICKS);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("STRIKE_DMG", b.STRIKE_DMG);
    f("STRIKE_GAP_TICKS", b.STRIKE_GAP_TICKS);
    f("STRIKE_R", b.STRIKE_R);
    f("TRACTOR_ACCEL", b.TRACTOR_ACCEL);
    f("TRACTOR_CONTACT", b.TRACTOR_CONTACT);
    f("TRACTOR_DAMAGE", b.TRACTOR_DAMAGE);
    f("TRACTOR_IMPACT", b.TRACTOR_IMPACT);
    f("TRACTOR_RESPONSE", b.TRACTOR_RESPONSE);
    f("TRACTOR_SPEED", b.TRACTOR_SPEED);
    f("TRACTOR_TIMEOUT", b.TRACTOR_TIMEOUT);
    f("TRANSIT_TICKS", b.TRANSIT_TICKS);
    f("VISIT_WINDUP_STEP", b.VISIT_WINDUP_STEP);
    f("WINCH_EXPOSE_TICKS", b.WINCH_EXPOSE_TICKS);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("HOOK_TIPS", b.HOOK_TIPS);
}

template <typename F>
void tuning_fields(RegentTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
    f("SUPPORT_GAP", b.SUPPORT_GAP);
    f("SUPPORT_RINGS", b.SUPPORT_RINGS);
    f("SUPPORT_DIRS", b.SUPPORT_DIRS);
    f("SHAPES", b.SHAPES);
    f("PIVOTS", b.PIVOTS);
    f("ACCEL", b.ACCEL);
    f("ARRIVE_R", b.ARRIVE_R);
    f("DRAWBACK_ANGLE", b.DRAWBACK_ANGLE);
    f("FLAP_ANGLE", b.FLAP_ANGLE);
    f("FLING_CADENCE", b.FLING_CADENCE);
    f("FLING_DURATION", b.FLING_DURATION);
    f("FLING_FORCE", b.FLING_FORCE);
    f("FLING_REACH", b.FLING_REACH);
    f("FLING_WARNING", b.FLING_WARNING);
    f("FOLD_ANGLE", b.FOLD_ANGLE);
    f("FOLD_STEP", b.FOLD_STEP);
    f("FULL_WINDUP_VISITS", b.FULL_WINDUP_VISITS);
    f("HINGE_CLEARANCE", b.HINGE_CLEARANCE);
    f("HINGE_ENEMY_CLEARANCE", b.HINGE_ENEMY_CLEARANCE);
    f("MIN_WINDUP_TICKS", b.MIN_WINDUP_TICKS);
    f("ORBIT_LEAD", b.ORBIT_LEAD);
    f("ORBIT_R", b.ORBIT_R);
    f("RECOVERY_TICKS", b.RECOVERY_TICKS);
    f("SPEED", b.SPEED);
    f("STANDOFF", b.STANDOFF);
    f("STRIKE_DMG", b.STRIKE_DMG);
    f("STRIKE_R", b.STRIKE_R);
    f("STRIKE_REACH", b.STRIKE_REACH);
    f("STRIKE_STEP", b.STRIKE_STEP);
    f("STRIKE_TICKS", b.STRIKE_TICKS);
    f("SWIPE_ANGLE", b.SWIPE_ANGLE);
    f("SWIPE_RECOVER_STEP", b.SWIPE_RECOVER_STEP);
    f("VISIT_WINDUP_STEP", b.VISIT_WINDUP_STEP);
    f("WINDOW_TICKS", b.WINDOW_TICKS);
    f("WINDUP_TICKS", b.WINDUP_TICKS);
    f("TURN_ROTOR", b.TURN_ROTOR);
}

template <typename F>
void tuning_fields(GravityTuning& b, F&& f) {
    f("EJECT_SPEED_MIN", b.EJECT_SPEED_MIN);
    f("WARP_COOLDOWN_TICKS", b.WARP_COOLDOWN_TICKS);
}

template <typename F>
void tuning_fields(BastionTuning& b, F&& f) {
    f("AEGIS_COS_HALF_ARC", b.AEGIS_COS_HALF_ARC);
    f("AEGIS_RADIUS", b.AEGIS_RADIUS);
    f("TAUNT_RANGE", b.TAUNT_RANGE);
    f("TAUNT_TICKS", b.TAUNT_TICKS);
}

template <typename F>
void tuning_fields(UpgradeTuning& b, F&& f) {
    f("AEGIS_REACH_COS_HALF_ARC", b.AEGIS_REACH_COS_HALF_ARC);
    f("SIGNATURE_PERSISTENCE_MILLI", b.SIGNATURE_PERSISTENCE_MILLI);
    f("SIGNATURE_REACH_MILLI", b.SIGNATURE_REACH_MILLI);
}

template <typename F>
void tuning_fields(CrystalTuning& b, F&& f) {
    f("RADIUS", b.RADIUS);
}

} // namespace hv::enemy
