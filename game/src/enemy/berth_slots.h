#pragma once

#include <cstdint>
#include <vector>

#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

// One enemy asking for a berth: its id and where it stands.
struct BerthSeeker {
    int64_t id = 0;
    Vec pos;
};

// The ring of berth points around centre: centre + dir * reach for each
// direction, in order.
[[nodiscard]] std::vector<Vec> berth_points(Vec centre, const std::vector<Vec>& dirs, int64_t reach);

// The slot nearest a point, the lower index on ties; -1 without slots.
[[nodiscard]] int64_t nearest_slot(const std::vector<Vec>& slots, Vec point);

// The slot this seeker (self) gets, or -1: pairs of a seeker and a free slot
// are handed out nearest first (then by seeker id, then by slot index), each
// seeker and slot at most once. A slot past the end of taken counts as free.
[[nodiscard]] int64_t assign_berth_slot(int64_t self, const std::vector<Vec>& slots, const std::vector<bool>& taken,
                                        const std::vector<BerthSeeker>& seekers);

// Steers at a berth point, along the nav path while farther than radius, and
// thrusts toward it; true once within radius, where the caller latches.
[[nodiscard]] bool approach_berth(EnemyRecord& enemy, EnemyContext& context, Vec point, int64_t radius,
                                  int64_t accel);

// One berthing step of an enemy at body: it shares the slot ring with the
// others of its kind aiming there (latched ones keep the slot nearest their
// latch point, even when they drifted), waits pushed off its neighbours when
// it gets no slot, and latches on reaching its slot. aim is the kind state's
// body id; Tuning carries the berth fields every berthing kind has.
template <typename State, typename Tuning>
void berth_at(EnemyRecord& e, State& state, EnemyContext& context, const Tuning& t, const SolidBody& body,
              int64_t State::*aim, int64_t berth_phase, int64_t latch_phase) {
    const std::vector<Vec> slots =
        berth_points(body.pos, t.BERTH_DIRS, wrap_add(wrap_add(t.RADIUS, t.BERTH_STANDOFF), body.r));
    std::vector<BerthSeeker> seekers{{e.id, e.pos}};
    std::vector<bool> taken(slots.size(), false);
    if (context.enemies) {
        for (const EnemyRecord& other : *context.enemies) {
            if (other.kind != e.kind || other.gone || other.id == e.id) continue;
            const State* o = other.state.template get_if<State>();
            if (!o) enemy_state_kind_error(other.kind, e.kind);
            if (o->*aim != body.id) continue;
            if (other.phase == berth_phase) {
                seekers.push_back({other.id, other.pos});
            } else if (other.phase == latch_phase) {
                const int64_t held = nearest_slot(slots, Vec{o->latchX, o->latchY});
                if (held >= 0) taken[static_cast<std::size_t>(held)] = true;
            }
        }
    }
    const int64_t slot = assign_berth_slot(e.id, slots, taken, seekers);
    if (slot < 0) {
        e.vel = vec_add(e.vel, separation_push(context, e.id, e.pos, e.kind, t.SEP_RADIUS, t.SEP_ACCEL));
        return;
    }
    const Vec p = slots[static_cast<std::size_t>(slot)];
    if (!approach_berth(e, context, p, t.RADIUS, t.ACCEL)) return;
    e.phase = latch_phase;
    e.phaseTick = context.tick;
    e.pos = p;
    e.vel = {};
    state.latchX = p.x;
    state.latchY = p.y;
    state.latchTicks = 0;
}

// A latched enemy holds still facing its body and counts the ticks while it
// stays within LATCH_BREAK of its latch point; pushed farther it lets go and
// berths again with no body (aim -1).
template <typename State, typename Tuning>
void hold_latch(EnemyRecord& e, State& state, const Tuning& t, Vec body_pos, int64_t State::*aim,
                int64_t berth_phase) {
    if (vec_length(vec_sub(e.pos, Vec{state.latchX, state.latchY})) > t.LATCH_BREAK) {
        e.phase = berth_phase;
        state.*aim = -1;
        state.latchTicks = 0;
        return;
    }
    e.vel = {};
    e.facing = limit_turn(e.facing, vec_direction(vec_sub(body_pos, e.pos)), t.TURN_ROTOR);
    state.latchTicks = wrap_add(state.latchTicks, 1);
}

} // namespace hv::enemy
