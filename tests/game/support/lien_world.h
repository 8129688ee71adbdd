#pragma once

// A lien block, a coupler block and the grapnel values the couplers cast
// with, for the lien-engine and lien-coupler tests.

#include "content/enemy_tuning.h"
#include "game/support/native_world.h"
#include "records/enemy_state.h"

namespace hv::native_test {

inline enemy::EnemyTuning lien_tuning() {
    enemy::EnemyTuning t = native_tuning();
    enemy::LienTuning l;
    l.APPROACH_GAP = 10 * kOne;
    l.ARM_ANGLE = 1 << 16;
    l.ARM_STEP = 1 << 16;
    l.ARRIVAL_CLEARANCE = 6 * kOne;
    l.ARRIVE_R = 2 * kOne;
    l.COUPLER_FORWARD = 4 * kOne;
    l.COUPLER_SIDE = 3 * kOne;
    l.ENRAGE_VISITS = 3;
    l.HOOK_INTERVAL_TICKS = 10;
    l.HOOK_MARK_TICKS = 5;
    l.MIN_WINDUP_TICKS = 60;
    l.RECOVERY_TICKS = 90;
    l.STRIKE_DMG = 50;
    l.STRIKE_GAP_TICKS = 15;
    l.STRIKE_R = 8 * kOne;
    l.TRACTOR_CONTACT = 2 * kOne;
    l.TRACTOR_DAMAGE = 30;
    l.TRACTOR_IMPACT = 6;
    l.TRACTOR_TIMEOUT = 40;
    l.TRANSIT_TICKS = 20;
    l.VISIT_WINDUP_STEP = 20;
    l.WINCH_EXPOSE_TICKS = 25;
    l.WINDUP_TICKS = 120;
    l.ARM_PIVOTS = {{kOne, 2 * kOne}, {kOne, -2 * kOne}};
    l.HOOK_TIPS = {{5 * kOne, 2 * kOne}, {5 * kOne, -2 * kOne}};
    t.lien = l;
    t.coupler = enemy::CouplerTuning{12};
    t.grapnel.CAST_STEP = 10 * kOne;
    t.grapnel.HOOK_R = 3 * kOne;
    t.grapnel.LANE_RUN = 50 * kOne;
    return t;
}

// A lien-engine (id 1) facing +x at the origin, in its windup until tick 200.
inline EnemyRecord engine_in_windup() {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::LIEN_ENGINE, 1, {0, 0});
    e.phase = 81;
    e.phaseTick = 20;
    LienEngineState& s = *e.state.get_if<LienEngineState>();
    s.attackTick = 20;
    s.deadline = 200;
    s.started = true;
    return e;
}

// A coupler of engine 1 on the given arm, of the windup that began on tick 20.
inline EnemyRecord coupler_of_engine(int64_t id, int64_t arm) {
    EnemyRecord c = enemy_test::enemy_at(EnemyKind::LIEN_COUPLER, id, {0, 0});
    c.parent = 1;
    LienCouplerState& s = *c.state.get_if<LienCouplerState>();
    s.arm = arm;
    s.attackTick = 20;
    s.deadline = 200;
    s.nextHook = 1000;
    return c;
}

} // namespace hv::native_test
