#include "enemy/warden.h"

#include <algorithm>

#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kReady = 0;
constexpr int64_t kPatrol = 27;
constexpr int64_t kHunt = 28;
constexpr int64_t kTell = 29;
constexpr int64_t kLunge = 30;
constexpr int64_t kRecover = 31;
constexpr int64_t kHoming = 25;

// Nearest ship within the hunt range, carriers weighed by the bias; equal
// weighed distances go to the later ship.
const ShipRecord* choose_prey(const EnemyRecord& e, const EnemyContext& context, const WardenTuning& t,
                              const WardenState& state) {
    const ShipRecord* prey = nullptr;
    int64_t best = t.HUNT_RANGE;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t d = distance(ship->pos, e.pos);
        if (d > t.HUNT_RANGE) continue;
        const bool carrier = std::find(state.carriers.begin(), state.carriers.end(), ship->id) != state.carriers.end();
        // A zero bias would divide by zero; such a carrier weighs its plain distance.
        const int64_t weighed =
            carrier && t.CARRIER_BIAS_MILLI != 0 ? round_div(wrap_mul(d, 1000), t.CARRIER_BIAS_MILLI) : d;
        if (weighed <= best) {
            prey = ship.get();
            best = weighed;
        }
    }
    return prey;
}

void patrol(EnemyRecord& e, const EnemyContext& context, const WardenTuning& t) {
    const Vec o = vec_sub(e.pos, e.home);
    Vec along = is_zero(o) ? Vec{kFixedOne, 0} : vec_direction(Vec{wrap_neg(o.y), o.x});
    if (vec_length(o) > t.PATROL_R) along = vec_direction(vec_add(along, vec_direction(Vec{wrap_neg(o.x), wrap_neg(o.y)})));
    if (const std::optional<Vec> n = edge_push(context.arena, e.pos, kEdgeMargin)) along = vec_direction(vec_add(*n, along));
    e.vel = vec_add(e.vel, scaled(along, t.PATROL_ACCEL));
    turn_with_motion(e, t.TURN_ROTOR);
    e.phase = kPatrol;
}

} // namespace

void step_warden(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<WardenState>(e);
    const WardenTuning& t = context.tuning->warden;
    const int64_t now = context.tick;

    if (state->stallFor >= 1) {
        state->stallFor -= 1;
        if (state->stallFor >= 1) {
            const Vec back = vec_sub(e.home, e.pos);
            if (!is_zero(back)) {
                const Vec u = vec_direction(back);
                e.vel = vec_add(e.vel, scaled(u, t.STAGGER_ACCEL));
                e.facing = limit_turn(e.facing, u, t.TURN_ROTOR);
            }
            e.vel = scaled(e.vel, t.STALL_DAMP);
            e.phase = kRecover;
            e.phaseTick = now;
            return;
        }
    }
    if (e.phase == kRecover) {
        e.vel = scaled(e.vel, t.RECOVER_DAMP);
        if (wrap_sub(now, e.phaseTick) >= wrap_add(t.COOLDOWN_TICKS, t.RECOVER_TICKS)) {
            e.phase = kReady;
            e.phaseTick = now;
        }
        return;
    }
    if (e.phase == kLunge) {
        if (wrap_sub(now, e.phaseTick) < t.LUNGE_TICKS) {
            e.vel = vec_add(e.vel, scaled(e.facing, t.LUNGE_ACCEL));
            if (state->bitTick < e.phaseTick) {
                // One bite a lunge: the first ship in reach.
                for (const auto& ship : context.ships_visible) {
                    if (!ship || ship->downed || distance(ship->pos, e.pos) > t.RADIUS) continue;
                    state->bitTick = now;
                    state->bitId = ship->id;
                    break;
                }
            }
        } else {
            e.phase = kRecover;
            e.phaseTick = now;
        }
        return;
    }

    const ShipRecord* prey = choose_prey(e, context, t, *state);
    e.target = prey ? prey->id : -1;
    if (!prey) {
        patrol(e, context, t);
        return;
    }
    if (state->shriekTick < 0 || wrap_sub(now, state->shriekTick) >= t.SHRIEK_TICKS) state->shriekTick = now;
    if (e.phase == kTell) {
        if (wrap_sub(now, e.phaseTick) < t.TELL_TICKS) return;
        e.facing = vec_direction(vec_sub(Vec{state->lungeX, state->lungeY}, e.pos));
        e.phase = kLunge;
        e.phaseTick = now;
        return;
    }
    const Vec w = nav_waypoint(e, context, prey->pos);
    face_toward(e, w, t.TURN_ROTOR);
    e.vel = vec_add(e.vel, scaled(e.facing, t.PATROL_ACCEL));
    e.phase = kHunt;
    if (distance(prey->pos, e.pos) < t.LUNGE_MIN_RANGE) return;
    // Only a clear line is worth a lunge; behind a wall it keeps hunting.
    if (context.blocking_line_blocked(e.pos, prey->pos, t.RADIUS)) return;
    e.phase = kTell;
    e.phaseTick = now;
    state->lungeX = prey->pos.x;
    state->lungeY = prey->pos.y;
}

void step_lens_mote(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<LensMoteState>(e);
    const MoteTuning& t = context.tuning->mote;
    const int64_t now = context.tick;

    state->age = wrap_add(state->age, 1);
    if (state->age >= t.LIFETIME_TICKS) {
        e.hp = 0;
        e.gone = now;
        e.despawnCause = ENEMY_DESPAWN_WITHDRAWN;
        return;
    }

    // A marked ship beats any unmarked one; then the nearer, the later on ties.
    const ShipRecord* prey = nullptr;
    int64_t best = 0;
    bool best_marked = false;
    for (const auto& ship : context.ships_visible) {
        if (!ship || ship->downed) continue;
        const int64_t d = distance(ship->pos, e.pos);
        if (d > t.SEEK_RANGE) continue;
        const bool marked = ship->markedFor > 0;
        if (prey && best_marked && !marked) continue;
        if (!prey || (marked && !best_marked) || d <= best) {
            prey = ship.get();
            best = d;
            best_marked = marked;
        }
    }
    const int64_t target = prey ? prey->id : -1;
    if (target != e.target) {
        e.target = target;
        e.phaseTick = now;
    }
    e.phase = prey ? kHoming : 0;
    if (prey) {
        const Vec w = nav_waypoint(e, context, prey->pos);
        if (w != e.pos) {
            e.facing = vec_direction(vec_sub(w, e.pos));
            e.vel = vec_add(e.vel, scaled(e.facing, t.HOME_ACCEL));
        }
    }
    // The wobble flips every 120 ticks; the id sets where in the beat it starts.
    const int64_t beat = wrap_add(wrap_mul(e.id, 37), now) % 240;
    const bool up = (beat < 0 ? beat + 240 : beat) < 120;
    e.vel.y = wrap_add(e.vel.y, up ? t.WOBBLE_ACCEL : wrap_neg(t.WOBBLE_ACCEL));
    if (vec_length(e.vel) > t.TOP_SPEED) e.vel = scaled(vec_direction(e.vel), t.TOP_SPEED);
}

} // namespace hv::enemy
