#include "enemy/torch.h"

#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/support_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {


// The exact product sum, floored to 16.16.
int64_t floored(__int128 sum) { return static_cast<int64_t>(sum >> 16); }

int64_t choose_mark(const EnemyRecord& e, const TorchState& s, const EnemyContext& context,
                    const TorchTuning& t) {
    if (s.mark != -1 && lists(s.marks, s.mark) && usable_body(context, s.mark)) return s.mark;
    if (const std::optional<int64_t> objective = e.common.holdoutObjective) {
        // A torch sent at an objective keeps to it, whatever its distance.
        const bool ok = *objective != -1 && lists(s.marks, *objective) && usable_body(context, *objective);
        return ok ? *objective : -1;
    }
    int64_t best = -1;
    int64_t best_distance = 0;
    for (const int64_t id : s.marks) {
        if (id == -1) continue;
        const SolidBody* body = usable_body(context, id);
        if (!body) continue;
        const int64_t d = vec_length(vec_sub(e.pos, body->pos));
        if (d > t.TARGET_RADIUS) continue;
        if (best == -1 || d > best_distance) {
            best = id;
            best_distance = d;
        }
    }
    return best;
}

struct Obstacle {
    const SolidBody* body = nullptr;
    int64_t along = 0;
    int64_t side = 0;
};

// The nearest other mark lying across the way to the target.
Obstacle obstacle_on_way(const EnemyRecord& e, const TorchState& s, const EnemyContext& context,
                         const TorchTuning& t, Vec dir, int64_t dist) {
    Obstacle found;
    for (const int64_t id : s.marks) {
        if (id == -1 || id == s.mark) continue;
        for (const SolidBody& o : context.solid_bodies) {
            if (o.id != id || o.struck || o.r < 1) continue;
            const Vec rel = vec_sub(o.pos, e.pos);
            const int64_t along = floored(static_cast<__int128>(rel.x) * dir.x + static_cast<__int128>(rel.y) * dir.y);
            const int64_t side_x =
                floored(static_cast<__int128>(dir.x) * rel.y - static_cast<__int128>(dir.y) * rel.x);
            const int64_t clearance = wrap_add(wrap_add(t.AVOID_MARGIN, t.RADIUS), o.r);
            if (along <= 0 || along >= dist || static_cast<__int128>(abs_u64(side_x)) >= clearance) continue;
            if (!found.body || along < found.along) {
                found.body = &o;
                found.along = along;
                found.side = side_x <= 0 ? 1 : -1;
            }
        }
    }
    return found;
}

} // namespace

void torch(EnemyRecord& e, EnemyContext& context) {
    auto* state = e.kind == EnemyKind::TORCH ? e.state.get_if<TorchState>() : nullptr;
    if (!state) enemy_state_kind_error(e.kind, EnemyKind::TORCH);
    TorchState& s = *state;
    const TorchTuning& t = context.tuning->torch;
    const int64_t now = context.tick;

    s.mark = choose_mark(e, s, context, t);
    const SolidBody* body = usable_body(context, s.mark);
    if (!body) {
        e.phase = ENEMY_TORCH_IDLE;
        s.dodge = -1;
        s.dodgeSide = 0;
        idle_drift(e, context, t.SEP_RADIUS, t.SEP_ACCEL, t.DIVE_ACCEL, t.TURN_ROTOR);
        return;
    }
    const int64_t dist = vec_length(vec_sub(e.pos, body->pos));
    if (vec_length(vec_sub(body->pos, e.pos)) <= wrap_add(t.RADIUS, body->r)) {
        e.phase = ENEMY_TORCH_BLAST;
        e.phaseTick = now;
        s.blastId = body->id;
        s.blastTick = now;
        s.impactTick = now;
        e.vel = {};
        e.hp = 0;
        e.gone = now;
        e.despawnCause = 0;
        return;
    }

    e.phase = ENEMY_TORCH_DIVE;
    const Vec dir = vec_direction(vec_sub(nav_waypoint(e, context, body->pos), e.pos));
    const Obstacle o = obstacle_on_way(e, s, context, t, dir, dist);
    Vec desired = dir;
    if (!o.body) {
        s.dodge = -1;
        s.dodgeSide = 0;
    } else {
        // Once begun, a dodge keeps its side while the same body stays in the way.
        if (s.dodge != o.body->id || s.dodgeSide == 0) {
            s.dodge = o.body->id;
            s.dodgeSide = o.side;
        }
        const Vec perp = s.dodgeSide > 0 ? Vec{wrap_neg(dir.y), dir.x} : Vec{dir.y, wrap_neg(dir.x)};
        const int64_t clearance = wrap_add(wrap_add(t.AVOID_MARGIN, t.RADIUS), o.body->r);
        const Vec q = vec_sub(vec_add(o.body->pos, scaled(perp, clearance)), e.pos);
        if (vec_length(q) >= 1) desired = vec_direction(q);
    }
    e.facing = limit_turn(e.facing, desired, t.TURN_ROTOR);
    const Vec push = separation_push(context, e.id, e.pos, EnemyKind::TORCH, t.SEP_RADIUS, t.SEP_ACCEL);
    e.vel = vec_add(e.vel, vec_add(scaled(e.facing, t.DIVE_ACCEL), push));
}

} // namespace hv::enemy
