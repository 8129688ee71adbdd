#pragma once

// A tiny world for the steps of the field enemies (lane guns, sentry,
// chrysalis, geode, warden, lens mote, dredger, cinder brute): every kind has
// a registry radius of 1.0, the lance hull a bound radius of 1.0, and each
// profile block round values that the tests reason about.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/test_values.h"

namespace hv::field_test {

using testv::kOne;

// A 16.16 rotor of about a quarter turn a tick: any turn the tests ask for
// completes at once.
inline constexpr Vec kFreeTurn{0, kOne};

inline enemy::EnemyTuning field_tuning() {
    enemy::EnemyTuning t = enemy_test::registry_tuning(enemy_test::every_kind(), 10, kOne);
    t.max_projectiles = 8;

    enemy::TollTuning& toll = t.toll;
    toll.FIRE_INTERVAL_TICKS = 5;
    toll.FIRE_RANGE = 50 * kOne;
    toll.LANE_COS = 60000;
    toll.MUZZLE_OFF = 2 * kOne;
    toll.SHOT_DMG = 7;
    toll.SHOT_LIFE_TICKS = 90;
    toll.SHOT_SPEED = 3 * kOne;
    toll.WINDUP_TICKS = 3;

    enemy::SentryTuning& sentry = t.sentry;
    sentry.ACCEL = kOne / 4;
    sentry.ACQUIRE_RANGE = 30 * kOne;
    sentry.AIM_COS = 65000;
    sentry.BURST_COUNT = 3;
    sentry.BURST_INTERVAL_TICKS = 4;
    sentry.COOL_TICKS = 20;
    sentry.DROP_RANGE = 40 * kOne;
    sentry.LOCK_TICKS = 6;
    sentry.MUZZLE_OFF = kOne;
    sentry.SHOT_DMG = 5;
    sentry.SHOT_LIFE_TICKS = 60;
    sentry.SHOT_SPEED = 2 * kOne;
    sentry.SPEED = kOne;
    sentry.TURN_ROTOR = {63303, 16962};  // about 1/24 of a turn

    enemy::ChrysalisTuning& c = t.chrysalis;
    c.ACCEL = kOne / 4;
    c.BURN_PER_TICK = 3;
    c.GATHER_RANGE = 30 * kOne;
    c.RADIUS = kOne;
    c.SHIELD_R = 6 * kOne;
    c.SPEED = kOne;
    c.MODE = 1;
    c.FALLBACK_MODE = 2;
    c.ARENA_FALLBACK_MODE = 0;
    c.PROTECTION_GAP = kOne;
    c.ARRIVAL_TOLERANCE = kOne / 2;
    c.ESCORT_BREAK_DISTANCE = 20 * kOne;
    c.LOSS_GRACE_TICKS = 3;

    enemy::GeodeTuning& g = t.geode;
    g.ACCEL = kOne / 4;
    g.FLING_MAX = 2;
    g.FLING_MIN = 2;
    g.FLING_RANGE = 20 * kOne;
    g.FLING_TICKS = 30;
    g.ORBIT_R = 3 * kOne;
    g.ORBIT_TURN = 1024;
    g.REGROW_TICKS = 10;
    g.SEEK_RANGE = 40 * kOne;
    g.SEP_ACCEL = kOne / 8;
    g.SEP_RADIUS = 4 * kOne;
    g.SHARDS = 6;
    g.SLOT_STEP = (int64_t{1} << 20) / 6;
    g.SPEED = kOne;
    g.STANDOFF = 10 * kOne;
    g.TELEGRAPH_OUT = 2 * kOne;
    g.TELEGRAPH_TICKS = 4;
    enemy::GeodeShardTuning& gs = t.geode_shard;
    gs.FLING_DMG = 9;
    gs.FLING_SPEED = 2 * kOne;
    gs.FLING_TRAVEL = 30 * kOne;
    gs.FLING_TURN_ROTOR = {63303, 16962};
    gs.SPIN_ROTOR = {65516, 1608};  // about 1/256 of a turn

    enemy::WardenTuning& w = t.warden;
    w.CARRIER_BIAS_MILLI = 2000;
    w.COOLDOWN_TICKS = 5;
    w.HUNT_RANGE = 30 * kOne;
    w.LUNGE_ACCEL = kOne / 2;
    w.LUNGE_MIN_RANGE = 4 * kOne;
    w.LUNGE_TICKS = 6;
    w.PATROL_ACCEL = kOne / 8;
    w.PATROL_R = 10 * kOne;
    w.RADIUS = 2 * kOne;
    w.RECOVER_DAMP = kOne / 2;
    w.RECOVER_TICKS = 5;
    w.SHRIEK_TICKS = 50;
    w.STAGGER_ACCEL = kOne / 4;
    w.STALL_DAMP = kOne / 2;
    w.TELL_TICKS = 8;
    w.TURN_ROTOR = kFreeTurn;

    enemy::MoteTuning& m = t.mote;
    m.HOME_ACCEL = kOne / 4;
    m.LIFETIME_TICKS = 100;
    m.SEEK_RANGE = 30 * kOne;
    m.TOP_SPEED = 2 * kOne;
    m.WOBBLE_ACCEL = kOne / 16;

    enemy::DredgerTuning& d = t.dredger;
    d.ARRIVE_R = kOne;
    d.DELIVER_TICKS = 4;
    d.FALLBACK_OFF = 6 * kOne;
    d.HAUL_ACCEL = kOne / 4;
    d.MINE_TICKS = 5;
    d.REACH = 20 * kOne;
    d.TURN_ROTOR = kFreeTurn;

    enemy::BruteTuning& b = t.brute;
    b.ATTACK_RANGE = 30 * kOne;
    b.COOLDOWN_TICKS = 40;
    b.FIRE_COS_HALF_ARC = 60000;
    b.MIN_RANGE = 5 * kOne;
    b.RETURN_ACCEL = kOne / 4;
    b.RETURN_BRAKE = kOne / 2;
    b.RETURN_SPEED = kOne;
    b.VOLLEY_COUNT = 3;
    b.VOLLEY_INTERVAL_TICKS = 10;
    b.VOLLEY_TIME_TICKS = 30;
    b.TURN_ROTOR = kFreeTurn;
    enemy::MortarTuning& mortar = t.mortar;
    mortar.TELEGRAPH_DMG = 12;
    mortar.TELEGRAPH_FILL_TICKS = 45;
    mortar.TELEGRAPH_R = 3 * kOne;
    return t;
}

// The field tuning with its telegraph count at zero; steps one enemy of the
// whole list, as the driver does, leaving the context for inspection.
struct FieldWorld : enemy_test::EnemyWorld {
    explicit FieldWorld(enemy::EnemyTuning t = field_tuning()) : EnemyWorld(std::move(t), 0) {}

    // What a module with holdout data would add to the context.
    std::vector<enemy::ObjectiveSpot> objectives;
    const std::array<std::string, kEnemyKindCount>* roles = nullptr;

    EnemyRecord run(std::size_t index, enemy::EnemyContext& context, int64_t tick) {
        prepare(context, false, tick);
        context.objectives = objectives;
        context.kind_roles = roles;
        EnemyRecord out = enemies[index];
        enemy::dispatch(out, context);
        return out;
    }
    // Steps enemy index at tick and keeps the result in the list.
    EnemyRecord& advance(std::size_t index, enemy::EnemyContext& context, int64_t tick) {
        enemies[index] = run(index, context, tick);
        return enemies[index];
    }
};

} // namespace hv::field_test
