#include "enemy/siege_family.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "pilot/environment/bounds_contact.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kApproach = 80;
constexpr int64_t kWindup = 81;
constexpr int64_t kFired = 82;
constexpr int64_t kRecover = 83;
constexpr int64_t kStomp = 84;

template <typename State>
State& own_state(EnemyRecord& e) {
    auto* state = e.state.get_if<State>();
    if (!state) enemy_state_kind_error(e.kind, e.kind);
    return *state;
}

void leave_recovery(EnemyRecord& e, int64_t now, int64_t until) {
    e.vel = {};
    if (now >= until) e.phase = kApproach;
}

// The shell moves toward its phase's target, reaching it over the phase's time.
void move_shell(EnemyRecord& e, BellowsState& state, const BellowsTuning& t) {
    int64_t target = 0;
    int64_t ticks = t.SHELL_CLOSE_TICKS;
    if (e.phase == kFired || denied_recovery(e)) {
        target = t.SHELL_OPEN;
        ticks = t.SHELL_OPEN_TICKS;
    } else if (e.phase == kWindup) {
        target = wrap_neg(t.SHELL_COMPRESS);
        ticks = t.COMPRESSION_TICKS;
    } else if (e.phase == kRecover) {
        ticks = t.RECOVERY_TICKS;
    }
    // A time of 0 or less reaches the target at once.
    ticks = std::max<int64_t>(ticks, 1);
    if (target != state.shellTarget) {
        state.shellTarget = target;
        const int64_t gap = static_cast<int64_t>(abs_u64(wrap_sub(target, state.shellShift)));
        state.shellStep = floor_div(wrap_sub(wrap_add(gap, ticks), 1), ticks);
    }
    const int64_t step = state.shellStep;
    const int64_t delta = std::clamp(wrap_sub(target, state.shellShift), std::min(wrap_neg(step), step),
                                     std::max(wrap_neg(step), step));
    state.shellShift = wrap_add(state.shellShift, delta);
}

void step_bellows(EnemyRecord& e, EnemyContext& context) {
    BellowsState& state = own_state<BellowsState>(e);
    const EnemyTuning& tuning = *context.tuning;
    const BellowsTuning& t = tuning.bellows;
    const int64_t now = context.tick;
    move_shell(e, state, t);
    switch (e.phase) {
        case kWindup: {
            e.vel = {};
            if (wrap_sub(now, state.attackTick) < t.COMPRESSION_TICKS) return;
            e.phase = kFired;
            e.phaseTick = now;
            BirthOverrides seed;
            seed.attackTick = state.attackTick;
            seed.impactTick = -1;
            seed.mark = state.mark;
            seed.markX = state.markX;
            seed.markY = state.markY;
            const Vec at = vec_add(e.pos, scaled(e.facing, wrap_add(t.RADIUS, tuning.pearl.RADIUS)));
            context.spawn_child(e, EnemyKind::BELLOWS_PEARL, at, e.facing, std::move(seed));
            return;
        }
        case kFired: e.vel = {}; return;  // recovery comes from the siege bookkeeping
        case kRecover: leave_recovery(e, now, state.recoveryUntil); return;
        default: (void)siege_approach(e, context, t.SPEED, t.ACCEL, t.ARRIVE_R); return;
    }
}

void step_pearl(EnemyRecord& e, EnemyContext& context) {
    BellowsPearlState& state = own_state<BellowsPearlState>(e);
    const PearlTuning& t = context.tuning->pearl;
    if (state.mark == -1 || state.impactTick >= 0) {
        e.vel = {};
        return;
    }
    const Vec point{state.markX, state.markY};
    e.facing = vec_direction(vec_sub(point, e.pos));
    e.vel = scaled(e.facing, t.SPEED);
    if (vec_length(vec_sub(point, e.pos)) > wrap_add(t.SPEED, context.tuning->objective_radius)) return;
    e.vel = {};
    state.impactTick = context.tick;
    TelegraphNotes notes;
    notes.by = "enemy:bellows";
    notes.objective = state.mark;
    notes.owned = true;
    notes.spawner = e.id;
    if (e.parent) notes.siegeOwner = *e.parent;
    context.add_telegraph(point, t.IMPACT_R, t.IMPACT_DMG, 1, notes);
}

// The first live ship within the stomp trigger, in seat order.
[[nodiscard]] bool ship_in_stomp_reach(const EnemyRecord& e, const EnemyContext& context, int64_t reach) {
    for (const auto& ship : context.ships) {
        if (ship && !ship->downed && vec_length(vec_sub(ship->pos, e.pos)) <= reach) return true;
    }
    return false;
}

void step_kilnborn(EnemyRecord& e, EnemyContext& context) {
    KilnbornState& state = own_state<KilnbornState>(e);
    const KilnbornTuning& t = context.tuning->kilnborn;
    const int64_t now = context.tick;
    switch (e.phase) {
        case kWindup:
            e.vel = {};
            if (wrap_sub(now, state.attackTick) >= t.WINDUP_TICKS) enter_recovery(e, now, t.RECOVERY_TICKS);
            return;
        case kRecover: leave_recovery(e, now, state.recoveryUntil); return;
        case kStomp:
            e.vel = {};
            if (now == state.stompAt && e.frozenFor < 1) state.stompImpactTick = now;
            if (now > state.stompAt) {
                e.phase = kApproach;
                e.phaseTick = now;
            }
            return;
        default: break;
    }
    if (e.phase == kApproach && state.stompReadyTick <= now && !e.emergeFor && e.frozenFor < 1 &&
        ship_in_stomp_reach(e, context, t.STOMP_TRIGGER_R)) {
        e.phase = kStomp;
        e.phaseTick = now;
        e.vel = {};
        state.stompAt = wrap_sub(wrap_add(now, t.STOMP_WINDUP_TICKS), 1);
        state.stompReadyTick = wrap_add(now, t.STOMP_COOLDOWN_TICKS);
        TelegraphNotes notes;
        notes.by = "enemy:kilnborn";
        notes.stomp = true;
        notes.damagesObjectives = false;
        notes.owned = true;
        notes.spawner = e.id;
        context.add_telegraph(e.pos, t.STOMP_R, 0, t.STOMP_WINDUP_TICKS, notes);
        return;
    }
    if (!siege_approach(e, context, t.SPEED, t.ACCEL, t.ARRIVE_R)) return;
    // Pistons drop on alternating sides from one strike to the next.
    state.side = wrap_neg(state.side);
    const int64_t s = state.side > 0 ? t.PISTON_SIDE : wrap_neg(t.PISTON_SIDE);
    const Vec side_axis{wrap_neg(e.facing.y), e.facing.x};
    const Vec at = vec_add(vec_add(e.pos, scaled(e.facing, t.PISTON_FORWARD)), scaled(side_axis, s));
    BirthOverrides seed;
    seed.attackTick = now;
    context.spawn_child(e, EnemyKind::KILNBORN_PISTON, at, e.facing, std::move(seed));
    (void)siege_strike_telegraph(context, e, siege_mark(e), t.STRIKE_R, t.STRIKE_DMG, t.WINDUP_TICKS);
}

void step_suture(EnemyRecord& e, EnemyContext& context) {
    SutureState& state = own_state<SutureState>(e);
    const EnemyTuning& tuning = *context.tuning;
    const SutureTuning& t = tuning.suture;
    const int64_t now = context.tick;
    switch (e.phase) {
        case kWindup:
            e.vel = {};
            if (wrap_sub(now, state.attackTick) >= t.FILL_TICKS) enter_recovery(e, now, t.RECOVERY_TICKS);
            return;
        case kRecover: leave_recovery(e, now, state.recoveryUntil); return;
        default: break;
    }
    if (!siege_approach(e, context, t.SPEED, t.ACCEL, t.ARRIVE_R)) return;
    const Vec mark = siege_mark(e);
    std::vector<Vec> anchors;
    anchors.reserve(t.DIRS.size());
    for (const Vec& d : t.DIRS) {
        Vec p = vec_add(mark, scaled(d, t.ANCHOR_RING));
        Vec inside;
        if (context.arena && bounds_clamp(p, tuning.anchor.RADIUS, *context.arena, inside)) p = inside;
        anchors.push_back(p);
        BirthOverrides seed;
        seed.attackTick = now;
        context.spawn_child(e, EnemyKind::SUTURE_ANCHOR, p, vec_direction(vec_sub(p, mark)), std::move(seed));
    }
    TelegraphRecord& strike = siege_strike_telegraph(context, e, mark, t.ANCHOR_RING, t.COLLAPSE_DMG, t.FILL_TICKS);
    // Stored telegraphs carry three-corner outlines only; with any other
    // number of anchors the collapse strikes its circle, as it would anyway.
    strike.triangle.reset();
    if (anchors.size() == 3) strike.triangle = std::move(anchors);
}

} // namespace

void step_siege_family(EnemyRecord& e, EnemyContext& context) {
    switch (e.kind) {
        case EnemyKind::BELLOWS: return step_bellows(e, context);
        case EnemyKind::BELLOWS_PEARL: return step_pearl(e, context);
        case EnemyKind::KILNBORN: return step_kilnborn(e, context);
        case EnemyKind::SUTURE: return step_suture(e, context);
        default: {
            const std::string message = "step_siege_family: no siege step for kind " + enemy_kind_name(e.kind);
            fatal(message.c_str());
        }
    }
}

} // namespace hv::enemy
