#include "enemy/leech.h"

#include <algorithm>
#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/berth_slots.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {


LeechState& leech_state(EnemyRecord& e) {
    auto* state = e.kind == EnemyKind::LEECH ? e.state.get_if<LeechState>() : nullptr;
    if (!state) enemy_state_kind_error(e.kind, EnemyKind::LEECH);
    return *state;
}

// Leaves the field: hp 0, nothing drunk or fed.
void end_leech(EnemyRecord& e, LeechState& s, int64_t now) {
    e.phaseTick = now;
    e.vel = {};
    e.hp = 0;
    s.drunk = 0;
    s.fed = 0;
    e.gone = now;
    e.despawnCause = 0;
}

void idle(EnemyRecord& e, LeechState& s, EnemyContext& context, const LeechTuning& t) {
    e.phase = ENEMY_LEECH_IDLE;
    s.latchTicks = 0;
    idle_drift(e, context, t.SEP_RADIUS, t.SEP_ACCEL, t.ACCEL, t.TURN_ROTOR);
}

// The berth body of the leech's mark: listed as wet and usable.
const SolidBody* wet_body(const LeechState& s, const EnemyContext& context) {
    return s.mark != -1 && lists(s.wet, s.mark) ? usable_body(context, s.mark) : nullptr;
}

} // namespace

int64_t leech_choose(const EnemyRecord& enemy, const EnemyContext& context, const std::vector<int64_t>& ids,
                     const LeechTuning& t) {
    int64_t best = -1;
    int64_t best_distance = 0;
    for (const int64_t id : ids) {
        if (id == -1) continue;
        const SolidBody* body = usable_body(context, id);
        if (!body) continue;
        const int64_t d = vec_length(vec_sub(body->pos, enemy.pos));
        if (d > t.TARGET_RADIUS) continue;
        if (best == -1 || d < best_distance) {
            best = id;
            best_distance = d;
        }
    }
    return best;
}

void leech_dive(EnemyRecord& e, EnemyContext& context, const LeechTuning& t) {
    LeechState& s = leech_state(e);
    if (s.mark == -1 || !lists(s.marks, s.mark) || !usable_body(context, s.mark)) {
        s.mark = leech_choose(e, context, s.marks, t);
    }
    const SolidBody* body = usable_body(context, s.mark);
    if (!body) {
        e.phase = ENEMY_LEECH_IDLE;
        s.latchTicks = 0;
        return;
    }
    face_way(e, context, body->pos);
    if (vec_length(vec_sub(e.pos, body->pos)) > wrap_add(t.RADIUS, body->r)) {
        e.vel = vec_add(e.vel, scaled(e.facing, t.ACCEL));
        return;
    }
    s.blast = body->id;
    s.impactTick = context.tick;
    e.phase = ENEMY_LEECH_DIVE;
    end_leech(e, s, context.tick);
}

void leech(EnemyRecord& e, EnemyContext& context) {
    LeechState& s = leech_state(e);
    const LeechTuning& t = context.tuning->leech;
    const int64_t now = context.tick;

    if (e.tauntFor > 0) {
        const ShipRecord* ship = ship_by_id(context.ships_visible, e.taunter);
        if (ship && !ship->downed) {
            e.phase = ENEMY_LEECH_BERTH;
            s.mark = -1;
            s.latchTicks = 0;
            face_way(e, context, ship->pos);
            e.vel = vec_add(e.vel, scaled(e.facing, t.ACCEL));
            return;
        }
    }
    if (e.phase == ENEMY_LEECH_DIVE) {
        leech_dive(e, context, t);
        return;
    }
    if (e.phase == ENEMY_LEECH_LATCH) {
        if (const SolidBody* body = wet_body(s, context)) {
            hold_latch(e, s, t, body->pos, &LeechState::mark, ENEMY_LEECH_BERTH);
        } else {
            e.phase = ENEMY_LEECH_SPENT;
            end_leech(e, s, now);
        }
        return;
    }
    if (const SolidBody* body = wet_body(s, context)) {
        e.phase = ENEMY_LEECH_BERTH;
        berth_at(e, s, context, t, *body, &LeechState::mark, ENEMY_LEECH_BERTH, ENEMY_LEECH_LATCH);
        return;
    }
    s.mark = leech_choose(e, context, s.wet, t);
    if (const SolidBody* body = usable_body(context, s.mark)) {
        e.phase = ENEMY_LEECH_BERTH;
        berth_at(e, s, context, t, *body, &LeechState::mark, ENEMY_LEECH_BERTH, ENEMY_LEECH_LATCH);
        return;
    }
    const int64_t dive = leech_choose(e, context, s.marks, t);
    if (dive != -1) {
        s.mark = dive;
        e.phase = ENEMY_LEECH_DIVE;
        e.phaseTick = now;
        leech_dive(e, context, t);
        return;
    }
    idle(e, s, context, t);
}

} // namespace hv::enemy
