#include "enemy/kilnmaw.h"

#include <algorithm>
#include <optional>

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "enemy/kilnmaw_pose.h"
#include "enemy/shared_ops.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kRemoved = 3;

constexpr uint8_t kSegmentFields = 2;
constexpr uint8_t kCrystalFields = 3;

int64_t segment_index(const EnemyRecord& segment) {
    const auto* state = segment.state.get_if<KilnmawSegmentState>();
    if (!state) enemy_state_kind_error(EnemyKind::KILNMAW_SEGMENT, segment.state.kind());
    return state->index;
}

void steer_home(EnemyRecord& e, const KilnmawTuning& t, Vec goal) {
    e.vel = vec_add(e.vel, steer_arrive(e.pos, e.vel, goal, t.SPEED, t.ACCEL, wrap_mul(2, t.ACCEL)));
}

BirthOverrides segment_fields(int64_t index) {
    BirthOverrides fields;
    fields.category = kSegmentFields;
    fields.index = index;
    return fields;
}

// A kilnmaw born away from the origin lays its whole chain on an arc about it.
void spawn_chain(const EnemyRecord& e, EnemyContext& context, const KilnmawTuning& t) {
    const Vec r = t.SEGMENT_ROTOR;
    Vec p = e.pos;
    for (int64_t i = 0; i < t.SEGMENTS; ++i) {
        const Vec next{wrap_sub(fixed_mul(r.x, p.x), fixed_mul(r.y, p.y)),
                       wrap_add(fixed_mul(r.y, p.x), fixed_mul(r.x, p.y))};
        context.spawn_child(e, EnemyKind::KILNMAW_SEGMENT, next, vec_direction(vec_sub(p, next)), segment_fields(i));
        context.spawns.back().fade = t.FADE_TICKS;
        p = next;
    }
}

// The live segment of this kilnmaw with that index, in the list before the step.
const EnemyRecord* live_segment(const EnemyContext& context, int64_t parent, int64_t index) {
    if (!context.enemies) return nullptr;
    for (const EnemyRecord& s : *context.enemies) {
        if (s.kind != EnemyKind::KILNMAW_SEGMENT || s.gone || !s.parent || *s.parent != parent) continue;
        if (segment_index(s) == index) return &s;
    }
    return nullptr;
}

// Grows the chain out of the origin one segment at a time; true while the
// kilnmaw is still emerging (it then only heads for its home).
bool emerge(EnemyRecord& e, KilnmawState& state, EnemyContext& context, const KilnmawTuning& t) {
    const int64_t n = state.segmentsBorn;
    const EnemyRecord* tail = n == 0 ? &e : live_segment(context, e.id, wrap_sub(n, 1));
    if (n < t.SEGMENTS && tail && vec_length(tail->pos) >= t.SEGMENT_GAP) {
        context.spawn_child(e, EnemyKind::KILNMAW_SEGMENT, Vec{}, vec_direction(tail->pos), segment_fields(n));
        context.spawns.back().emerge = t.EMERGE_TICKS;
        context.spawns.back().fade = t.FADE_TICKS;
        state.segmentsBorn = wrap_add(n, 1);
    }
    if (n >= t.SEGMENTS) {
        state.emerging = false;
        return false;
    }
    if (vec_length(vec_sub(e.home, e.pos)) > t.ARRIVE_R) {
        e.facing = vec_direction(vec_sub(e.home, e.pos));
        steer_home(e, t, e.home);
    } else {
        e.pos = e.home;
        e.vel = {};
        e.facing = vec_direction(vec_sub(Vec{state.markX, state.markY}, e.home));
    }
    return true;
}

void begin_windup(EnemyRecord& e, KilnmawState& state, EnemyContext& context, const KilnmawTuning& t) {
    const int64_t now = context.tick;
    e.vel = {};
    e.phase = ENEMY_KILNMAW_WINDUP;
    e.phaseTick = now;
    state.attackTick = now;
    state.directTravel = false;
    state.broken = 0;
    state.lungeTicks = t.LUNGE_TICKS;
    const int64_t enraged = std::max<int64_t>(0, wrap_sub(wrap_add(state.cycles, 1), t.ENRAGE_AFTER));
    const int64_t w = std::max(t.ENRAGE_FLOOR, wrap_sub(t.WINDUP_TICKS, wrap_mul(t.ENRAGE_STEP, enraged)));
    state.chargeTicks = wrap_add(w, t.LUNGE_TICKS);
    state.deadline = wrap_add(now, w);
    const int64_t hp_milli = hp_milli_at_level(context.tuning->hp_milli_rows, EnemyKind::KILNMAW_CRYSTAL, context.seats);
    for (std::size_t i = 0; i < t.CRYSTAL_SOCKETS.size(); ++i) {
        SocketPose pose{e.pos, e.facing};
        (void)kilnmaw_socket_pose(e, t, static_cast<int64_t>(i), pose);  // a socket on no jaw sits on the head
        BirthOverrides fields;
        fields.category = kCrystalFields;
        fields.attackTick = now;
        fields.socket = static_cast<int64_t>(i);
        context.spawn_child(e, EnemyKind::KILNMAW_CRYSTAL, pose.pos, pose.facing, std::move(fields));
        context.spawns.back().hpMilli = hp_milli;
        context.spawns.back().seats = context.seats;
    }
    const Vec target{state.markX, state.markY};
    TelegraphRecord& strike =
        siege_strike_telegraph(context, e, e.pos, t.STRIKE_R, t.STRIKE_DMG, wrap_add(w, t.LUNGE_TICKS));
    strike.k->attackTick = state.attackTick;
    strike.body.facing = e.facing;
    strike.len = vec_length(vec_sub(target, e.pos));
}

void lunge(EnemyRecord& e, KilnmawState& state, EnemyContext& context, const KilnmawTuning& t) {
    const int64_t now = context.tick;
    const int64_t elapsed = wrap_sub(now, e.phaseTick);
    const Vec aim = vec_sub(Vec{state.markX, state.markY}, scaled(e.facing, t.RADIUS));
    if (elapsed < t.LUNGE_TICKS) {
        // Re-aimed every tick at what is left over the ticks that are left;
        // the motion step damps every body, so the damping is divided out.
        const int64_t left = std::max<int64_t>(1, wrap_sub(t.LUNGE_TICKS, elapsed));
        const Vec rest = vec_sub(aim, e.pos);
        const Vec v{round_div(rest.x, left), round_div(rest.y, left)};
        const int64_t damping = context.tuning->damp_per_tick;
        e.vel = damping > 0 ? Vec{fixed_div(v.x, damping), fixed_div(v.y, damping)} : v;
        return;
    }
    e.pos = aim;
    state.impactTick = now;
    state.cycles = wrap_add(state.cycles, 1);
    enter_recovery(e, now, t.RECOVERY_TICKS);
}

void approach(EnemyRecord& e, KilnmawState& state, EnemyContext& context, const KilnmawTuning& t) {
    if (state.mark == -1) {
        e.vel = {};
        return;
    }
    const Vec target{state.markX, state.markY};
    const Vec u = vec_direction(e.pos);
    Vec goal = e.home;
    if (!state.directTravel && vec_length(vec_sub(e.home, e.pos)) > t.ORBIT_LEAD) {
        // A point ahead, counter-clockwise, on the orbit.
        const Vec ahead = vec_add(scaled(u, t.ORBIT_R), scaled(Vec{wrap_neg(u.y), u.x}, t.ORBIT_LEAD));
        goal = scaled(vec_direction(ahead), t.ORBIT_R);
        e.facing = vec_direction(vec_sub(goal, e.pos));
    } else {
        e.facing = vec_direction(vec_sub(target, e.pos));
    }
    steer_home(e, t, goal);
    if (vec_length(vec_sub(e.home, e.pos)) <= t.ARRIVE_R) begin_windup(e, state, context, t);
}

} // namespace

KilnmawState& kilnmaw_state(EnemyRecord& kilnmaw) {
    auto* state = kilnmaw.state.get_if<KilnmawState>();
    if (!state) enemy_state_kind_error(EnemyKind::KILNMAW, kilnmaw.state.kind());
    return *state;
}

void step_kilnmaw(EnemyRecord& e, EnemyContext& context) {
    KilnmawState& state = kilnmaw_state(e);
    const KilnmawTuning& t = context.tuning->kilnmaw;
    const int64_t now = context.tick;
    state.clockTick = now;
    boss_support(e, context, support_ring(t), EnemyKind::KILNMAW_CRYSTAL, t.CRYSTAL_CLEARANCE);

    if (state.bornAt == -1) {
        state.bornAt = now;
        state.emerging = vec_length(e.pos) < t.RADIUS;
        if (t.SEGMENTS > 0 && !state.emerging) spawn_chain(e, context, t);
    }
    if (state.emerging && emerge(e, state, context, t)) return;

    switch (e.phase) {
        case ENEMY_KILNMAW_WINDUP:
            e.vel = {};
            if (now >= state.deadline) {
                e.phase = ENEMY_KILNMAW_LUNGE;
                e.phaseTick = now;
            }
            return;
        case ENEMY_KILNMAW_LUNGE: lunge(e, state, context, t); return;
        case ENEMY_KILNMAW_RECOVER:
            e.vel = {};
            if (now >= state.recoveryUntil) {
                e.phase = ENEMY_KILNMAW_APPROACH;
                state.nextCradle = true;
            }
            return;
        default: approach(e, state, context, t); return;
    }
}

void step_kilnmaw_segment(EnemyRecord& e, EnemyContext& context) {
    const KilnmawTuning& t = context.tuning->kilnmaw;
    const int64_t own = segment_index(e);
    const EnemyRecord* head = nullptr;
    if (e.parent && context.enemies) {
        for (const EnemyRecord& other : *context.enemies) {
            if (other.id == *e.parent && !other.gone) {
                head = &other;
                break;
            }
        }
    }
    if (!head) {
        e.hp = 0;
        e.gone = context.tick;
        e.despawnCause = kRemoved;
        return;
    }
    // The nearest remaining lower link leads; the lowest follows the head.
    const EnemyRecord* leader = nullptr;
    int64_t best = 0;
    for (const EnemyRecord& other : *context.enemies) {
        if (other.kind != EnemyKind::KILNMAW_SEGMENT || other.gone || !other.parent || *other.parent != *e.parent) {
            continue;
        }
        const int64_t index = segment_index(other);
        if (index < own && (!leader || index > best)) {
            leader = &other;
            best = index;
        }
    }
    if (!leader) leader = head;
    const Vec offset = vec_sub(leader->pos, e.pos);
    e.facing = vec_direction(offset);
    if (vec_length(offset) <= t.SEGMENT_GAP) {
        e.vel = {};
        return;
    }
    const Vec goal = vec_sub(leader->pos, scaled(e.facing, t.SEGMENT_GAP));
    e.vel = vec_add(e.vel, steer_arrive(e.pos, e.vel, goal, t.SPEED, t.ACCEL, wrap_mul(2, t.ACCEL)));
}

} // namespace hv::enemy
