#include "enemy/impactor.h"

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kOrbit = 42;
constexpr int64_t kSelect = 43;
constexpr int64_t kDive = 44;
constexpr int64_t kApoapsis = 45;
constexpr int64_t kRejoin = 46;

// The ship the impactor may dive at from its slot: its taunter while taunted,
// else the nearest ship to the lead point within reach.
const ShipRecord* candidate(const EnemyRecord& e, const EnemyContext& context, Vec lead_point, int64_t range) {
    if (e.tauntFor >= 1) {
        if (const ShipRecord* taunter = live_ship(context.ships_visible, e.taunter)) return taunter;
    }
    return live_ship(context.ships_visible, nearest_ship(lead_point, context.ships_visible, true, range));
}

} // namespace

void impactor(EnemyRecord& e, EnemyContext& context) {
    ImpactorState& state = kind_state<ImpactorState>(e);
    const ImpactorTuning& t = context.tuning->impactor;
    const int64_t tick = context.tick;
    const int64_t r = state.orbitR > 0 ? state.orbitR : t.ORBIT_R;

    // The slot moves every tick, whatever the phase; a fresh impactor takes its place by id.
    const bool fresh = state.bx == 0 && state.by == 0;
    const int64_t angle = fresh ? wrap_mul(wrap_mul(t.SPREAD_TICKS, e.id), t.ORBIT_STEP)
                                : wrap_add(vec_angle(Vec{state.bx, state.by}), t.ORBIT_STEP);
    const Vec u = unit_vector_at(trig_table(), angle_wrap(angle));
    state.bx = u.x;
    state.by = u.y;

    if (e.phase == kOrbit || e.phase == kSelect) {
        e.pos = vec_add(e.home, scaled(u, r));
        e.vel = {};
        e.facing = perp(u);
    }

    switch (e.phase) {
    case kOrbit: {
        if (e.phaseTick < 0) e.phaseTick = tick;
        const Vec lead = vec_direction(rotate_by(u, t.SELECT_ROTOR));
        const Vec lead_point = vec_add(e.home, scaled(lead, r));
        const ShipRecord* ship = candidate(e, context, lead_point, t.ACQUIRE_RANGE);
        if (!ship) return;
        const Vec v = vec_sub(ship->pos, lead_point);
        if (v != Vec{} && fixed_dot_terms(perp(lead), vec_direction(v)) >= t.LAUNCH_COS) {
            set_phase(e, kSelect, tick);
            e.target = ship->id;
        }
        return;
    }
    case kSelect:
        if (!live_ship(context.ships_visible, e.target)) {
            set_phase(e, kOrbit, tick);
            e.target = -1;
        } else if (wrap_sub(tick, e.phaseTick) >= t.SELECT_TICKS) {
            set_phase(e, kDive, tick);
            e.facing = perp(u);
        }
        return;
    case kDive:
        e.vel = vec_add(e.vel, scaled(e.facing, t.DIVE_ACCEL));
        if (wrap_sub(tick, e.phaseTick) >= t.DIVE_TICKS) {
            set_phase(e, kApoapsis, tick);
            e.target = -1;
        }
        return;
    case kApoapsis:
        if (wrap_sub(tick, e.phaseTick) >= t.APOAPSIS_TICKS) set_phase(e, kRejoin, tick);
        return;
    default: {
        const Vec q = vec_add(e.home, scaled(vec_direction(rotate_by(u, t.LEAD_ROTOR)), r));
        if (q != e.pos) {
            e.facing = vec_direction(vec_sub(q, e.pos));
            e.vel = vec_add(e.vel, scaled(e.facing, t.REJOIN_ACCEL));
        }
        const Vec slot_vel = scaled(perp(u), fixed_mul(r, t.ORBIT_OMEGA));
        const Vec slot = vec_add(e.home, scaled(u, r));
        if (vec_length(vec_sub(slot, e.pos)) <= t.REJOIN_POS && vec_length(vec_sub(e.vel, slot_vel)) <= t.REJOIN_SPEED) {
            // Back on the orbit at its present angle; the next tick places it one step on.
            const Vec b = vec_direction(vec_sub(e.pos, e.home));
            state.bx = b.x;
            state.by = b.y;
            set_phase(e, kOrbit, tick);
        }
        return;
    }
    }
}

} // namespace hv::enemy
