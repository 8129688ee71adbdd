#include "enemy/lien_engine.h"

#include <algorithm>

#include "content/enemy_tuning.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "enemy/lien_coupler.h"
#include "enemy/native_step.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv::enemy {

namespace {

constexpr int64_t kApproach = 80;
constexpr int64_t kWindup = 81;
constexpr int64_t kStrike = 82;
constexpr int64_t kRecover = 83;
constexpr int64_t kTransit = 84;
constexpr const char* kBy = "enemy:lien-engine";

// The engine's first live coupler on that arm in the list before the step.
const EnemyRecord* coupler_on(const EnemyRecord& engine, const EnemyContext& context, int64_t arm) {
    if (!context.enemies) return nullptr;
    for (const EnemyRecord& c : *context.enemies) {
        if (c.kind != EnemyKind::LIEN_COUPLER || c.gone || !c.parent || *c.parent != engine.id) continue;
        const auto* s = c.state.get_if<LienCouplerState>();
        if (s && s->arm == arm) return &c;
    }
    return nullptr;
}

[[nodiscard]] bool arm_locked(const EnemyRecord& engine, const EnemyContext& context, int64_t arm) {
    if (!context.enemies) return false;
    for (const EnemyRecord& c : *context.enemies) {
        if (c.kind != EnemyKind::LIEN_COUPLER || c.gone || !c.parent || *c.parent != engine.id) continue;
        const auto* s = c.state.get_if<LienCouplerState>();
        if (s && s->arm == arm && s->armLocked) return true;
    }
    return false;
}

// One arm's sway: the bearing turns on and the angle follows its sine.
void sway(int64_t& bearing, int64_t& angle, const LienTuning& t, bool starboard) {
    bearing = angle_wrap(wrap_add(bearing, t.ARM_STEP));
    const int64_t s = unit_vector_at(trig_table(), bearing).y;
    const int64_t a = round_div(wrap_mul(t.ARM_ANGLE, s), kFixedOne);
    angle = starboard ? wrap_neg(a) : a;
}

TelegraphNotes engine_notes(const EnemyRecord& e) {
    TelegraphNotes notes;
    notes.by = kBy;
    notes.owned = true;
    notes.siegeOwner = e.id;
    notes.spawner = e.id;
    return notes;
}

// Puts an existing coupler back in its seat for a new windup.
void queue_rearm(EnemyContext& context, const EnemyRecord& coupler, Vec pos, Vec facing, int64_t arm,
                 int64_t hook_tick, int64_t deadline, int64_t hp) {
    const int64_t tick = context.tick;
    context.queue_effect(coupler.id, [=](EnemyRecord& c) {
        LienCouplerState& s = coupler_state(c);
        c.pos = pos;
        c.facing = facing;
        c.warpTick = tick;
        c.hp = scaled_by_hp(c, hp);
        c.phase = 0;
        c.phaseTick = tick;
        s.attackTick = tick;
        s.arm = arm;
        s.nextHook = hook_tick;
        s.deadline = deadline;
        s.exposed = false;
        s.exposedUntil = -1;
        s.hooked = -1;
        s.armLocked = false;
    });
}

void begin_windup(EnemyRecord& e, LienEngineState& state, EnemyContext& context, const LienTuning& t, Vec mark) {
    const int64_t tick = context.tick;
    e.facing = vec_direction(vec_sub(e.pos, mark));
    e.phase = kWindup;
    e.phaseTick = tick;
    state.attackTick = tick;
    state.side = wrap_neg(state.side);
    // From the ENRAGE_VISITS-th visit on every windup is shorter, down to the floor.
    const int64_t enraged = std::max<int64_t>(0, wrap_add(wrap_sub(state.visits, t.ENRAGE_VISITS), 1));
    const int64_t w = std::max(t.MIN_WINDUP_TICKS, wrap_sub(t.WINDUP_TICKS, wrap_mul(enraged, t.VISIT_WINDUP_STEP)));
    state.deadline = wrap_add(tick, w);
    state.broken = 0;
    state.visitTicks = w;

    for (int64_t arm = 0; arm < 2; ++arm) {
        const int64_t side = arm == 0 ? wrap_neg(t.COUPLER_SIDE) : t.COUPLER_SIDE;
        const Vec p = vec_add(vec_add(e.pos, scaled(e.facing, t.COUPLER_FORWARD)), scaled(perp(e.facing), side));
        const int64_t hook_tick = wrap_add(tick, wrap_mul(arm + 1, t.HOOK_INTERVAL_TICKS));
        if (const EnemyRecord* coupler = coupler_on(e, context, arm)) {
            queue_rearm(context, *coupler, p, e.facing, arm, hook_tick, state.deadline,
                        context.tuning->coupler_block().HP);
        } else {
            SpawnRequest& request = add_child_request(context, e, EnemyKind::LIEN_COUPLER, p);
            request.facing = e.facing;
            request.hpMilli = director_hp_milli(context, EnemyKind::LIEN_COUPLER);
            BirthOverrides fields;
            fields.arm = arm;
            fields.attackTick = tick;
            fields.deadline = state.deadline;
            fields.nextHook = hook_tick;
            request.fields = fields;
        }
        TelegraphNotes notes = engine_notes(e);
        notes.arm = arm;
        notes.attackTick = tick;
        notes.objective = state.mark;
        // The port strike lands a tick after the deadline, the starboard one a gap later.
        const int64_t ticks = wrap_add(wrap_add(w, 1), wrap_mul(arm, t.STRIKE_GAP_TICKS));
        context.add_telegraph(Vec{state.markX, state.markY}, t.STRIKE_R, t.STRIKE_DMG, ticks, notes);
    }
}

void approach(EnemyRecord& e, LienEngineState& state, EnemyContext& context, const LienTuning& t) {
    if (state.mark == -1) return;
    const Vec mark{state.markX, state.markY};
    // The standoff point lies APPROACH_GAP short of the mark on the line from the arena origin.
    e.home = vec_sub(mark, scaled(vec_direction(mark), t.APPROACH_GAP));
    if (state.started && vec_length(vec_sub(e.pos, e.home)) <= t.ARRIVE_R) {
        begin_windup(e, state, context, t, mark);
        return;
    }
    state.started = true;
    state.departureX = e.pos.x;
    state.departureY = e.pos.y;
    e.phase = kTransit;
    e.phaseTick = context.tick;
    state.arrivalX = e.home.x;
    state.arrivalY = e.home.y;
    context.add_telegraph(e.home, t.ARRIVAL_CLEARANCE, 0, t.TRANSIT_TICKS, engine_notes(e));
}

} // namespace

void lien(EnemyRecord& e, EnemyContext& context) {
    const LienTuning& t = context.tuning->lien_block();
    LienEngineState& state = kind_state<LienEngineState>(e);
    const int64_t tick = context.tick;

    if (!arm_locked(e, context, 0) && (state.broken & 1) == 0) sway(state.portBearing, state.armPort, t, false);
    if (!arm_locked(e, context, 1) && (state.broken & 2) == 0) {
        sway(state.starboardBearing, state.armStarboard, t, true);
    }
    e.vel = {};
    boss_support(e, context, support_ring(t), std::nullopt, 0);

    switch (e.phase) {
    case kWindup:
        if (tick >= state.deadline) {
            e.phase = kStrike;
            e.phaseTick = tick;
        }
        return;
    case kStrike:
        if (tick > wrap_add(state.deadline, t.STRIKE_GAP_TICKS)) enter_recovery(e, tick, 0);
        return;
    case kRecover:
        if (tick >= state.recoveryUntil) {
            e.phase = kApproach;
            state.nextClamp = true;
            state.visits = wrap_add(state.visits, 1);
        }
        return;
    case kTransit:
        if (wrap_sub(tick, e.phaseTick) < t.TRANSIT_TICKS) return;
        e.pos = Vec{state.arrivalX, state.arrivalY};
        e.home = e.pos;
        e.warpTick = tick;
        e.phase = kApproach;
        approach(e, state, context, t);
        return;
    default:
        approach(e, state, context, t);
        return;
    }
}

} // namespace hv::enemy
