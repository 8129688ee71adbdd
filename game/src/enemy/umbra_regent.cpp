#include "enemy/umbra_regent.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds_contact.h"
#include "records/birth_overrides.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr uint8_t kHingeFields = 9;
// A hinge search never walks more rings than this, however the reach and
// the hinge radius compare.
constexpr int64_t kMaxHingeRings = 4096;

UmbraRegentState& regent_state(EnemyRecord& regent) {
    auto* state = regent.state.get_if<UmbraRegentState>();
    if (regent.kind != EnemyKind::UMBRA_REGENT || !state) enemy_state_kind_error(EnemyKind::UMBRA_REGENT, regent.kind);
    return *state;
}

[[nodiscard]] bool is_wing(int64_t i) { return i >= 0 && i < 4; }
[[nodiscard]] bool wing_disabled(const UmbraRegentState& state, int64_t i) {
    return is_wing(i) && (state.disabled & (int64_t{1} << i)) != 0;
}
[[nodiscard]] bool striking(const EnemyRecord& regent) {
    return regent.phase == ENEMY_UMBRA_REGENT_WINDUP || regent.phase == ENEMY_UMBRA_REGENT_STRIKE || regent.phase == ENEMY_UMBRA_REGENT_RECOVER;
}
// The wing whose challenge runs, or -1.
[[nodiscard]] int64_t striking_wing(const EnemyRecord& regent, const UmbraRegentState& state) {
    return striking(regent) && is_wing(state.wing) ? state.wing : -1;
}

// Wing i owns quadrant i of the regent's frame.
int64_t quadrant(const EnemyRecord& regent, Vec q) {
    const Vec d = vec_sub(q, regent.pos);
    return (fixed_cross(regent.facing, d) >= 0 ? 2 : 0) + (fixed_dot(regent.facing, d) < 0 ? 1 : 0);
}

RegentPulse empty_pulse() { return RegentPulse{-1, {}}; }

void decay_wings(UmbraRegentState& state, const RegentTuning& r) {
    for (std::size_t i = 0; i < 4; ++i) {
        int64_t& fold = state.folds[i];
        fold = wing_disabled(state, static_cast<int64_t>(i)) ? std::min(r.FOLD_ANGLE, wrap_add(fold, r.FOLD_STEP))
                                                             : std::max<int64_t>(0, wrap_sub(fold, r.FOLD_STEP));
        int64_t& swipe = state.swipes[i];
        swipe = swipe > 0 ? std::max<int64_t>(0, wrap_sub(swipe, r.SWIPE_RECOVER_STEP))
                          : std::min<int64_t>(0, wrap_add(swipe, r.SWIPE_RECOVER_STEP));
    }
}

// The fling beat: the warning opens the wing, the beat catches the ships on
// its side and books the next one; then the flaps follow the warnings and pulses.
void beat(EnemyRecord& e, UmbraRegentState& state, EnemyContext& context, const RegentTuning& r) {
    const int64_t now = context.tick;
    const int64_t warning = r.FLING_WARNING;
    if (state.beatClock >= 0 && wrap_add(state.beatClock, 1) < now) {
        schedule_beat(e, wrap_add(now, warning), wrap_sub(state.beatWing, 1));
    }
    state.beatClock = now;
    int64_t n = state.beatWing;
    const int64_t busy = striking_wing(e, state);
    if (!is_wing(n) || wing_disabled(state, n) || n == busy) {
        schedule_beat(e, std::max(state.beatAt, wrap_add(now, warning)), n);
        n = state.beatWing;
    }
    std::array<int64_t, 4> warn = state.warnings;
    std::vector<RegentPulse> pulses = state.pulses;
    for (int64_t i = 0; i < 4; ++i) {
        if (!wing_disabled(state, i) && i != busy) continue;
        warn[static_cast<std::size_t>(i)] = -1;
        if (static_cast<int64_t>(pulses.size()) > i) pulses[static_cast<std::size_t>(i)] = empty_pulse();
    }
    if (is_wing(n)) {
        if (now < state.beatAt && now >= wrap_sub(state.beatAt, warning)) {
            warn[static_cast<std::size_t>(n)] = wrap_sub(state.beatAt, warning);
        }
        if (now >= state.beatAt) {
            RegentPulse pulse{wrap_add(now, 1), {}};
            for (const auto& ship : context.prepared ? context.ships_before : context.ships_visible) {
                if (!ship || ship->downed) continue;
                if (vec_length(vec_sub(ship->pos, e.pos)) > r.FLING_REACH || quadrant(e, ship->pos) != n) continue;
                pulse.targets.push_back(RegentPulseTarget{ship->id, vec_direction(vec_sub(ship->pos, e.pos))});
            }
            // A wing without a pulse entry drops what it caught.
            if (static_cast<int64_t>(pulses.size()) > n) pulses[static_cast<std::size_t>(n)] = std::move(pulse);
            state.pulses = pulses;
            schedule_beat(e, wrap_add(now, std::max<int64_t>(1, floor_div(r.FLING_CADENCE, 4))), n);
            warn = state.warnings;
        }
    }
    for (int64_t i = 0; i < 4; ++i) {
        const auto w = static_cast<std::size_t>(i);
        int64_t flap = 0;
        if (wing_disabled(state, i) || i == busy) {
            flap = 0;
        } else if (warn[w] >= 0 && warning > 0) {
            flap = round_div(wrap_mul(wrap_sub(now, warn[w]), r.FLAP_ANGLE), warning);
        } else {
            const int64_t fired = pulses.size() > w ? pulses[w].tick : -1;
            const int64_t since = wrap_sub(now, fired);
            if (since >= 0 && since < warning) {
                flap = wrap_neg(round_div(wrap_mul(wrap_sub(warning, since), r.FLAP_ANGLE), warning));
            }
        }
        state.flaps[w] = flap;
    }
    state.warnings = warn;
    state.pulses = std::move(pulses);
}

void approach(EnemyRecord& e, UmbraRegentState& state, EnemyContext& context, const RegentTuning& r) {
    if (state.mark == -1 || state.nextCradle) {
        e.vel = {};
        return;
    }
    const Vec u = vec_direction(e.pos);
    Vec goal = e.home;
    if (vec_length(vec_sub(e.pos, e.home)) > r.ORBIT_LEAD && wrap_add(vec_length(e.pos), r.ORBIT_LEAD) >= r.ORBIT_R) {
        // A point ahead, counter-clockwise, on the orbit.
        goal = scaled(vec_direction(vec_add(scaled(u, r.ORBIT_R), scaled(Vec{wrap_neg(u.y), u.x}, r.ORBIT_LEAD))),
                      r.ORBIT_R);
    }
    const Vec toward = vec_direction(vec_sub(Vec{state.markX, state.markY}, e.pos));
    e.facing = limit_turn(e.facing, toward, r.TURN_ROTOR);
    Vec base = e.vel;
    if (state.turning) {
        // It stands until it faces its target.
        e.vel = {};
        if (e.facing != toward) return;
        state.turning = false;
        base = {};
    }
    e.vel = vec_add(base, steer_arrive(e.pos, e.vel, goal, r.SPEED, r.ACCEL, wrap_mul(2, r.ACCEL)));
    if (vec_length(vec_sub(e.pos, e.home)) <= r.ARRIVE_R) start_challenge(e, context);
}

// A free spot for the hinge of wing w near its arm, or none.
std::optional<Vec> hinge_spot(const EnemyRecord& e, const EnemyContext& context, const RegentTuning& r, int64_t w,
                              int64_t hr) {
    const Vec pv = r.PIVOTS[static_cast<std::size_t>(w)];
    const int64_t x = w % 2 == 0 ? wrap_add(pv.x, r.HINGE_CLEARANCE) : wrap_sub(pv.x, r.HINGE_CLEARANCE);
    const Vec f = e.facing;
    const Vec anchor{wrap_add(e.pos.x, wrap_sub(fixed_mul(f.x, x), fixed_mul(f.y, pv.y))),
                     wrap_add(e.pos.y, wrap_add(fixed_mul(f.y, x), fixed_mul(f.x, pv.y)))};
    auto accepted = [&](Vec c) {
        if (quadrant(e, c) != w) return false;
        if (vec_length(vec_sub(c, e.pos)) > wrap_sub(r.FLING_REACH, hr)) return false;
        Vec moved;
        if (context.arena && bounds_clamp(c, hr, *context.arena, moved)) return false;
        for (const CollisionBody& piece : context.blocking_pieces) {
            if (body_push_out(piece, c, hr)) return false;
        }
        for (const LighthousePanel& panel : context.tuning->panels) {
            const int64_t off = wrap_sub(vec_length(vec_sub(c, panel.center)), panel.radius);
            const int64_t keep = wrap_add(wrap_add(hr, panel.extent.value_or(hr)), r.HINGE_ENEMY_CLEARANCE);
            if (static_cast<int64_t>(abs_u64(off)) <= keep) return false;
        }
        return true;
    };
    if (accepted(anchor)) return anchor;
    if (hr <= 0) return std::nullopt;
    for (int64_t k = 1; k <= kMaxHingeRings && wrap_mul(wrap_mul(2, k), hr) <= r.FLING_REACH; ++k) {
        const int64_t step = wrap_mul(wrap_mul(2, k), hr);
        for (const Vec& d : r.SUPPORT_DIRS) {
            const Vec c = vec_add(anchor, scaled(d, step));
            if (accepted(c)) return c;
        }
    }
    return std::nullopt;
}

} // namespace

void schedule_beat(EnemyRecord& e, int64_t at, int64_t from) {
    UmbraRegentState& state = regent_state(e);
    const int64_t busy = striking_wing(e, state);
    int64_t chosen = -1;
    for (const int64_t step : {1, 2, 3, 0}) {
        const int64_t wing = wrap_add(from, step) & 3;
        if (wing_disabled(state, wing) || wing == busy) continue;
        chosen = wing;
        break;
    }
    state.beats = {-1, -1, -1, -1};
    if (chosen >= 0) {
        state.beatWing = chosen;
        state.beatAt = at;
        state.beats[static_cast<std::size_t>(chosen)] = at;
    } else {
        state.beatWing = -1;
        state.beatAt = -1;
    }
    state.warnings = {-1, -1, -1, -1};
}

void start_challenge(EnemyRecord& e, EnemyContext& context) {
    UmbraRegentState& state = regent_state(e);
    const EnemyTuning& tuning = *context.tuning;
    const RegentTuning& r = tuning.regent_block();
    const int64_t hr = tuning.hinge_block().RADIUS;
    const int64_t now = context.tick;
    // A challenge or wing outside the four (a stored state of another
    // shape) finds no spot, like a crowded arena.
    const int64_t w = is_wing(state.challenge) ? state.order[static_cast<std::size_t>(state.challenge)] : -1;
    const std::optional<Vec> spot =
        is_wing(w) && static_cast<std::size_t>(w) < r.PIVOTS.size() ? hinge_spot(e, context, r, w, hr) : std::nullopt;
    if (!spot) {
        state.nextCradle = true;
        e.phase = ENEMY_UMBRA_REGENT_APPROACH;
        e.vel = {};
        state.attackTick = -1;
        return;
    }
    const int64_t late = std::max<int64_t>(0, wrap_add(wrap_sub(state.completed, r.FULL_WINDUP_VISITS), 1));
    const int64_t windup = std::max(r.MIN_WINDUP_TICKS, wrap_sub(r.WINDUP_TICKS, wrap_mul(late, r.VISIT_WINDUP_STEP)));
    const auto wing = static_cast<std::size_t>(w);
    state.wing = w;
    state.deadline = wrap_add(now, windup);
    state.windup = windup;
    state.warnings[wing] = -1;
    if (state.pulses.size() > wing) state.pulses[wing] = empty_pulse();
    state.swipes[wing] = 0;
    e.phase = ENEMY_UMBRA_REGENT_WINDUP;
    e.phaseTick = now;
    state.attackTick = now;
    e.vel = {};
    if (state.beatWing == w) schedule_beat(e, std::max(state.beatAt, wrap_add(now, r.FLING_WARNING)), w);

    BirthOverrides fields;
    fields.category = kHingeFields;
    fields.attackTick = now;
    fields.challenge = state.challenge;
    fields.color = state.color;
    fields.visit = state.visit;
    fields.originX = e.pos.x;
    fields.originY = e.pos.y;
    fields.wing = w;
    context.spawn_child(e, EnemyKind::REGENT_HINGE, *spot, e.facing, std::move(fields));
    context.spawns.back().hpMilli = hp_milli_at_level(tuning.hp_milli_rows, EnemyKind::REGENT_HINGE, context.seats);
    context.spawns.back().seats = context.seats;

    const Vec mark{state.markX, state.markY};
    TelegraphRecord& strike = siege_strike_telegraph(context, e, e.pos, r.STRIKE_R, r.STRIKE_DMG,
                                                     wrap_add(wrap_add(r.STRIKE_TICKS, windup), 1));
    strike.body.facing = e.facing;
    strike.len = std::max(r.STRIKE_REACH, vec_length(vec_sub(e.pos, mark)));
    strike.chargeHoldFor = wrap_add(r.STRIKE_TICKS, 1);
}

void umbra_regent(EnemyRecord& e, EnemyContext& context) {
    UmbraRegentState& state = regent_state(e);
    const EnemyTuning& tuning = *context.tuning;
    const RegentTuning& r = tuning.regent_block();
    const int64_t now = context.tick;
    const SupportRing ring = support_ring(r);
    if (state.aborted.value_or(false)) {
        boss_support(e, context, ring, EnemyKind::REGENT_HINGE, r.HINGE_ENEMY_CLEARANCE);
        return;
    }
    decay_wings(state, r);
    beat(e, state, context, r);

    const bool arm = is_wing(state.wing);
    const auto wing = static_cast<std::size_t>(arm ? state.wing : 0);
    switch (e.phase) {
        case ENEMY_UMBRA_REGENT_WINDUP:
            e.vel = {};
            if (arm && state.windup && *state.windup > 0) {
                const int64_t drawn = std::min(*state.windup, wrap_sub(now, e.phaseTick));
                state.swipes[wing] = wrap_neg(round_div(wrap_mul(drawn, r.DRAWBACK_ANGLE), *state.windup));
            }
            break;
        case ENEMY_UMBRA_REGENT_STRIKE:
            e.vel = {};
            if (arm) {
                const int64_t swing = wrap_sub(wrap_mul(wrap_sub(now, e.phaseTick), r.STRIKE_STEP), r.DRAWBACK_ANGLE);
                state.swipes[wing] = std::min(r.SWIPE_ANGLE, swing);
            }
            if (wrap_add(e.phaseTick, r.STRIKE_TICKS) < now) enter_recovery(e, now, r.RECOVERY_TICKS);
            break;
        case ENEMY_UMBRA_REGENT_RECOVER:
            e.vel = {};
            if (now >= state.recoveryUntil) {
                state.challenge = wrap_add(state.challenge, 1);
                state.window = false;
                if (state.challenge < 4) {
                    start_challenge(e, context);
                } else {
                    state.completed = wrap_add(state.completed, 1);
                    state.nextCradle = true;
                    e.phase = ENEMY_UMBRA_REGENT_APPROACH;
                }
            }
            break;
        default: approach(e, state, context, r); break;
    }
    boss_support(e, context, ring, EnemyKind::REGENT_HINGE, r.HINGE_ENEMY_CLEARANCE);
}

} // namespace hv::enemy
