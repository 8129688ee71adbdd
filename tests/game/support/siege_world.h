#pragma once

// Siege and boss tuning with round numbers, and marked elites, for the tests
// of the siege family, the kilnmaw, the umbra-regent and boss retinues.

#include <cstdint>

#include "content/enemy_tuning.h"
#include "game/support/enemy_world.h"
#include "game/support/test_values.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state_access.h"

namespace hv::siege_test {

using testv::kOne;

// 1/64 turn: a rotor of about 5.6 degrees.
inline Vec small_rotor() { return unit_vector_at(trig_table(), kAngleTurn / 64); }

inline enemy::EnemyTuning siege_tuning() {
    enemy::EnemyTuning t = enemy_test::registry_tuning(enemy_test::every_kind(), 12, kOne);
    t.objective_radius = kOne;

    enemy::BellowsTuning& b = t.bellows;
    b.ACCEL = kOne / 4;
    b.ARRIVE_R = 2 * kOne;
    b.COMPRESSION_TICKS = 10;
    b.RADIUS = 2 * kOne;
    b.RECOVERY_TICKS = 20;
    b.SHELL_CLOSE_TICKS = 5;
    b.SHELL_COMPRESS = 30;
    b.SHELL_OPEN = 40;
    b.SHELL_OPEN_TICKS = 3;
    b.SPEED = kOne;
    t.pearl = {7, 3 * kOne, kOne / 2, kOne};

    enemy::KilnbornTuning& k = t.kilnborn;
    k.ACCEL = kOne / 4;
    k.ARRIVE_R = 2 * kOne;
    k.PISTON_FORWARD = 2 * kOne;
    k.PISTON_SIDE = kOne;
    k.RECOVERY_TICKS = 20;
    k.SPEED = kOne;
    k.STOMP_COOLDOWN_TICKS = 100;
    k.STOMP_R = 5 * kOne;
    k.STOMP_TRIGGER_R = 4 * kOne;
    k.STOMP_WINDUP_TICKS = 12;
    k.STRIKE_DMG = 9;
    k.STRIKE_R = 6 * kOne;
    k.WINDUP_TICKS = 30;

    enemy::SutureTuning& s = t.suture;
    s.ACCEL = kOne / 4;
    s.ANCHOR_RING = 10 * kOne;
    s.ARRIVE_R = 2 * kOne;
    s.COLLAPSE_DMG = 11;
    s.FILL_TICKS = 40;
    s.RECOVERY_TICKS = 20;
    s.SPEED = kOne;
    s.DIRS = {{kOne, 0}, {0, kOne}, {-kOne, 0}};
    t.anchor.RADIUS = kOne;

    enemy::KilnmawTuning& m = t.kilnmaw;
    m.RADIUS = 4 * kOne;
    m.ACCEL = kOne / 4;
    m.ARRIVE_R = 2 * kOne;
    m.BREAK_TICKS = 15;
    m.CRYSTAL_CLEARANCE = 2 * kOne;
    m.EMERGE_TICKS = 20;
    m.ENRAGE_AFTER = 2;
    m.ENRAGE_FLOOR = 60;
    m.ENRAGE_STEP = 30;
    m.FADE_TICKS = 8;
    m.JAW_OPEN = 4096;
    m.JAW_RECOIL = 1024;
    m.JAW_TICKS = 16;
    m.LUNGE_TICKS = 10;
    m.ORBIT_LEAD = 10 * kOne;
    m.ORBIT_R = 100 * kOne;
    m.RECOVERY_TICKS = 25;
    m.SEGMENTS = 3;
    m.SEGMENT_GAP = 5 * kOne;
    m.SPEED = 2 * kOne;
    m.STAGGER_TICKS = 40;
    m.STRIKE_DMG = 13;
    m.STRIKE_R = 3 * kOne;
    m.WINDUP_TICKS = 120;
    m.SEGMENT_ROTOR = small_rotor();
    m.JAW_PIVOTS = {{kOne, kOne}, {kOne, -kOne}};
    m.CRYSTAL_SOCKETS = {{1, 0, {}, {3 * kOne, kOne}}, {-1, 1, {}, {3 * kOne, -kOne}}};

    enemy::RegentTuning r;
    r.RADIUS = 4 * kOne;
    r.SUPPORT_GAP = kOne;
    r.SUPPORT_RINGS = 2;
    r.SUPPORT_DIRS = {{kOne, 0}, {0, kOne}, {-kOne, 0}, {0, -kOne}};
    // Wing i sits in quadrant i: front right, rear right, front left, rear left.
    r.PIVOTS = {{2 * kOne, -2 * kOne}, {-2 * kOne, -2 * kOne}, {2 * kOne, 2 * kOne}, {-2 * kOne, 2 * kOne}};
    r.ACCEL = kOne / 4;
    r.ARRIVE_R = 2 * kOne;
    r.DRAWBACK_ANGLE = 4000;
    r.FLAP_ANGLE = 3000;
    r.FLING_CADENCE = 40;
    r.FLING_DURATION = 6;
    r.FLING_FORCE = kOne / 2;
    r.FLING_REACH = 30 * kOne;
    r.FLING_WARNING = 10;
    r.FOLD_ANGLE = 5000;
    r.FOLD_STEP = 1000;
    r.FULL_WINDUP_VISITS = 1;
    r.HINGE_CLEARANCE = 2 * kOne;
    r.HINGE_ENEMY_CLEARANCE = kOne;
    r.MIN_WINDUP_TICKS = 30;
    r.ORBIT_LEAD = 10 * kOne;
    r.ORBIT_R = 100 * kOne;
    r.RECOVERY_TICKS = 20;
    r.SPEED = 2 * kOne;
    r.STANDOFF = 3 * kOne;
    r.STRIKE_DMG = 17;
    r.STRIKE_R = 5 * kOne;
    r.STRIKE_REACH = 40 * kOne;
    r.STRIKE_STEP = 900;
    r.STRIKE_TICKS = 8;
    r.SWIPE_ANGLE = 6000;
    r.SWIPE_RECOVER_STEP = 500;
    r.VISIT_WINDUP_STEP = 20;
    r.WINDOW_TICKS = 50;
    r.WINDUP_TICKS = 60;
    r.TURN_ROTOR = small_rotor();
    t.regent = r;
    t.hinge = enemy::HingeTuning{kOne};
    return t;
}

// An enemy of the kind standing at pos with its home there; an elite gets
// the mark (id and point) when mark is not -1.
inline EnemyRecord marked(EnemyKind kind, int64_t id, Vec pos, int64_t mark = -1, Vec point = {}) {
    EnemyRecord e = enemy_test::enemy_at(kind, id, pos);
    e.phase = 80;
    if (mark != -1) {
        (void)set_state_mark(e, mark);
        (void)set_state_markX(e, point.x);
        (void)set_state_markY(e, point.y);
    }
    return e;
}

} // namespace hv::siege_test
