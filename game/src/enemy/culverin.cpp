#include "enemy/culverin.h"

#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kReturning = 53;
constexpr int64_t kFilling = 54;
constexpr int64_t kRecovering = 55;
constexpr int64_t kReady = 56;

[[nodiscard]] bool aligned(const EnemyRecord& e, Vec point, int64_t cos_limit) {
    return fixed_dot(e.facing, vec_direction(vec_sub(point, e.pos))) >= cos_limit;
}

// A marked solid that can still be shot: present this tick, not struck, with a radius.
const SolidBody* live_body(const EnemyContext& context, int64_t id) {
    if (id == -1) return nullptr;
    for (const SolidBody& body : context.solid_bodies) {
        if (body.id == id && !body.struck && body.r > 0) return &body;
    }
    return nullptr;
}

void move_toward(EnemyRecord& e, EnemyContext& context, const CulverinTuning& t, Vec goal) {
    const Vec w = nav_waypoint(e, context, goal);
    const Vec a = steer_arrive(e.pos, e.vel, w, t.RETURN_SPEED, t.RETURN_ACCEL, t.RETURN_BRAKE);
    const Vec push = separation_push(context, e.id, e.pos, EnemyKind::CULVERIN, t.SEP_RADIUS, t.SEP_ACCEL);
    e.vel = vec_add(vec_add(e.vel, a), push);
}

} // namespace

void step_culverin(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<CulverinState>(e);
    const CulverinTuning& t = context.tuning->culverin;
    const int64_t tick = context.tick;
    const int64_t reach = state->reach > 0 ? state->reach : t.FIRE_RANGE;

    if (e.phase == kFilling) {
        if (wrap_sub(tick, e.phaseTick) >= t.FILL_TICKS) {
            e.phase = kRecovering;
            e.phaseTick = tick;
        }
        move_toward(e, context, t, e.pos);
        return;
    }

    // Nearest aligned ship in reach; equally near ones go to the later seat.
    const ShipRecord* ship = nullptr;
    int64_t ship_distance = 0;
    for (const auto& s : context.ships_visible) {
        if (!s || s->downed) continue;
        const int64_t d = vec_length(vec_sub(s->pos, e.pos));
        if (d > reach || !aligned(e, s->pos, t.LANE_COS)) continue;
        if (!ship || d <= ship_distance) {
            ship = s.get();
            ship_distance = d;
        }
    }
    e.target = ship ? ship->id : -1;

    // Nearest aligned marked body in reach; equally near ones go to the earlier mark.
    const SolidBody* candidate = nullptr;
    int64_t candidate_distance = 0;
    for (const int64_t id : state->marks) {
        const SolidBody* body = live_body(context, id);
        if (!body) continue;
        const int64_t d = vec_length(vec_sub(body->pos, e.pos));
        if (d > reach || !aligned(e, body->pos, t.LANE_COS)) continue;
        if (!candidate || d < candidate_distance) {
            candidate = body;
            candidate_distance = d;
        }
    }
    state->mark = candidate && !ship ? candidate->id : -1;

    const bool at_home = vec_length(vec_sub(e.home, e.pos)) <= t.ARRIVE_R;
    const SolidBody* marked = live_body(context, state->mark);
    std::optional<Vec> aim;
    Vec goal = e.home;
    if (ship) {
        aim = ship->pos;
        goal = e.pos;
    } else if (!at_home) {
        aim = e.home;
    } else if (marked) {
        aim = marked->pos;
    }
    if (aim) e.facing = limit_turn(e.facing, vec_direction(vec_sub(*aim, e.pos)), t.TURN_ROTOR);
    move_toward(e, context, t, goal);

    if (e.phase == kRecovering && wrap_sub(tick, e.phaseTick) < t.RECOVER_TICKS) return;

    std::optional<Vec> firing_point;
    if (ship) {
        firing_point = ship->pos;
    } else if (at_home && marked) {
        firing_point = marked->pos;
    }
    const auto laid = static_cast<int64_t>(context.telegraphs.size());
    if (firing_point && wrap_add(laid, context.world_telegraphs) < context.max_telegraphs &&
        vec_length(e.vel) <= t.SETTLE_SPEED && aligned(e, *firing_point, t.AIM_COS)) {
        TelegraphNotes notes;
        notes.spawner = e.id;
        notes.carry = t.RADIUS;
        const Vec muzzle = vec_add(e.pos, Vec{fixed_mul(e.facing.x, t.RADIUS), fixed_mul(e.facing.y, t.RADIUS)});
        TelegraphRecord& beam = context.add_telegraph(muzzle, t.BEAM_HALF_W, t.BEAM_DMG, t.FILL_TICKS, notes);
        beam.body.facing = e.facing;
        beam.len = reach;
        state->laneX = firing_point->x;
        state->laneY = firing_point->y;
        e.phase = kFilling;
        e.phaseTick = tick;
        return;
    }

    const int64_t phase = ship || at_home ? kReady : kReturning;
    if (phase != e.phase) {
        e.phase = phase;
        e.phaseTick = tick;
    }
}

} // namespace hv::enemy
