#include "enemy/sapper.h"

#include <algorithm>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/berth_slots.h"
#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kIdle = 0;
constexpr int64_t kBerth = 51;
constexpr int64_t kLatch = 52;

// The mark of that id when the sapper may still use it: not struck, with a radius.
const SolidBody* usable_mark(const EnemyContext& context, int64_t id) {
    for (const SolidBody& body : context.solid_bodies) {
        if (body.id == id && !body.struck && body.r > 0) return &body;
    }
    return nullptr;
}

// The chosen mark when it is still listed and usable.
const SolidBody* bitten_mark(const SapperState& state, const EnemyContext& context) {
    if (state.bite == -1) return nullptr;
    if (std::find(state.marks.begin(), state.marks.end(), state.bite) == state.marks.end()) return nullptr;
    return usable_mark(context, state.bite);
}

void let_go(EnemyRecord& e, SapperState& state) {
    e.phase = kBerth;
    state.bite = -1;
    state.latchTicks = 0;
}

// The nearest listed mark within reach; equally near ones go to the earlier mark.
int64_t choose_mark(const EnemyRecord& e, const SapperState& state, const EnemyContext& context,
                    const SapperTuning& t) {
    int64_t choice = -1;
    int64_t best = 0;
    for (const int64_t id : state.marks) {
        const SolidBody* mark = usable_mark(context, id);
        if (!mark) continue;
        const int64_t d = vec_length(vec_sub(e.pos, mark->pos));
        if (d > t.TARGET_RADIUS || (choice != -1 && d >= best)) continue;
        choice = id;
        best = d;
    }
    return choice;
}

} // namespace

void sapper(EnemyRecord& e, EnemyContext& context) {
    SapperState& state = kind_state<SapperState>(e);
    const SapperTuning& t = context.tuning->sapper;

    if (e.tauntFor > 0) {
        if (const ShipRecord* taunter = live_ship(context.ships_visible, e.taunter)) {
            let_go(e, state);
            face_way(e, context, taunter->pos);
            e.vel = vec_add(e.vel, scaled(e.facing, t.ACCEL));
            return;
        }
    }

    if (e.phase != kLatch) {
        if (!bitten_mark(state, context)) state.bite = choose_mark(e, state, context, t);
        if (state.bite == -1) {
            e.phase = kIdle;
            state.latchTicks = 0;
            idle_drift(e, context, t.SEP_RADIUS, t.SEP_ACCEL, t.ACCEL, t.TURN_ROTOR);
            return;
        }
        e.phase = kBerth;
    }

    const SolidBody* mark = bitten_mark(state, context);
    if (!mark) {
        let_go(e, state);
        return;
    }
    if (e.phase == kBerth) {
        berth_at(e, state, context, t, *mark, &SapperState::bite, kBerth, kLatch);
        return;
    }
    hold_latch(e, state, t, mark->pos, &SapperState::bite, kBerth);
}

} // namespace hv::enemy
