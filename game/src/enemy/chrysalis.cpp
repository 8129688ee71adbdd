#include "enemy/chrysalis.h"

#include <memory>

#include "geometry/ship_damage.h"
#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kStill = 0;
constexpr int64_t kEscort = 1;
constexpr int64_t kStandoff = 2;
constexpr Vec kUp{0, -kFixedOne};

// Only the fallback modes 0 and 2 exist; the content reader refuses others.
int64_t fallback_mode(int64_t mode) { return mode == kStandoff ? kStandoff : kStill; }

[[nodiscard]] bool protectable(const EnemyRecord& other, const EnemyRecord& self, const EnemyContext& context) {
    if (other.id == self.id || other.gone || other.parent) return false;
    switch (other.kind) {
    case EnemyKind::CINDER_BRUTE:
    case EnemyKind::HIVE:
    case EnemyKind::SENTRY:
        return true;
    case EnemyKind::CHRYSALIS:
    case EnemyKind::REPAIR_DRONE:
        return false;
    default:
        break;
    }
    if (!context.kind_roles) return false;
    const std::string& role = (*context.kind_roles)[static_cast<std::size_t>(other.kind)];
    return role == "siege-elite" || role == "siege" || role == "specialist";
}

// Some other enemy lies closer to point than the two radii and the gap.
[[nodiscard]] bool crowded(const EnemyContext& context, const ChrysalisTuning& t, const EnemyRecord& self,
                           Vec point) {
    const EnemyTuning& tuning = *context.tuning;
    const int64_t own = wrap_add(tuning.registry_radius(self.kind), t.PROTECTION_GAP);
    for (const EnemyRecord& other : *context.enemies) {
        if (other.gone || other.id == self.id) continue;
        if (distance(point, other.pos) < wrap_add(own, tuning.registry_radius(other.kind))) return true;
    }
    return false;
}

// Away from every enemy that presses closer than the radii and the gap; two
// enemies on one spot part along x, the smaller id toward +x.
Vec crowd_push(const EnemyContext& context, const ChrysalisTuning& t, const EnemyRecord& self) {
    Vec push;
    for (const EnemyRecord& other : *context.enemies) {
        if (other.gone || other.id == self.id) continue;
        const int64_t reach = wrap_add(wrap_add(t.RADIUS, context.tuning->registry_radius(other.kind)), t.PROTECTION_GAP);
        const Vec away = vec_sub(self.pos, other.pos);
        const int64_t d = vec_length(away);
        if (d >= reach) continue;
        const Vec dir = d == 0 ? Vec{other.id <= self.id ? kFixedOne : -kFixedOne, 0} : vec_direction(away);
        push = vec_add(push, scaled(dir, t.ACCEL));
    }
    return push;
}

void move_to(EnemyRecord& e, EnemyContext& context, const ChrysalisTuning& t, const std::optional<Vec>& goal) {
    e.phase = 1;
    if (!goal) {
        e.vel = {};
        return;
    }
    if (distance(*goal, e.pos) > t.ARRIVAL_TOLERANCE || crowded(context, t, e, e.pos)) {
        steer_to(e, context, *goal, t.SPEED, t.ACCEL, crowd_push(context, t, e));
    } else {
        e.vel = {};
    }
}

// Hold off the nearest ship by the two hulls and the gap; no ship, no goal.
std::optional<Vec> standoff_goal(const EnemyRecord& e, const EnemyContext& context, const ChrysalisTuning& t) {
    const ShipRecord* ship = ship_by_id(context.ships_visible, nearest_ship(e.pos, context.ships_visible, false, 0));
    if (!ship) return std::nullopt;
    const Vec away = vec_sub(e.pos, ship->pos);
    const Vec u = away.x == 0 && away.y == 0 ? Vec{kFixedOne, 0} : vec_direction(away);
    const int64_t s = wrap_add(wrap_add(t.RADIUS, context.tuning->hull_units(ship->hullId).bound_r), t.PROTECTION_GAP);
    if (vec_length(away) > s) return vec_add(ship->pos, scaled(u, s));
    return e.pos;
}

void burn(const EnemyRecord& e, EnemyContext& context, const ChrysalisTuning& t) {
    for (std::size_t i = 0; i < context.ships.size(); ++i) {
        const auto& ship = context.ships[i];
        if (!ship || ship->downed || distance(ship->pos, e.pos) > t.SHIELD_R) continue;
        context.replace_ship(i, std::make_shared<const ShipRecord>(hazard_core_damage(*ship, t.BURN_PER_TICK, context.tick)));
    }
}

// Escorts the protected enemy: keeps the offset of its escort point.
void retain(EnemyRecord& e, EnemyContext& context, const ChrysalisTuning& t, ChrysalisState& state,
            const EnemyRecord& protege, const std::optional<Vec>& point) {
    state.protectTarget = protege.id;
    if (point) {
        state.escortX = wrap_sub(point->x, protege.pos.x);
        state.escortY = wrap_sub(point->y, protege.pos.y);
    }
    state.movementMode = kEscort;
    move_to(e, context, t, point);
}

// Keeps or finds a charge; false when there is none to escort this tick.
[[nodiscard]] bool escort(EnemyRecord& e, EnemyContext& context, const ChrysalisTuning& t, ChrysalisState& state) {
    const std::vector<EnemyRecord>& enemies = *context.enemies;
    if (state.protectTarget) {
        const EnemyRecord* kept = nullptr;
        for (const EnemyRecord& other : enemies) {
            if (other.id == *state.protectTarget && protectable(other, e, context)) {
                kept = &other;
                break;
            }
        }
        if (kept && distance(kept->pos, e.pos) <= t.ESCORT_BREAK_DISTANCE) {
            state.lostSince.reset();
            retain(e, context, t, state, *kept, escort_point(e, *kept, context, t, state));
            return true;
        }
        if (kept) {
            if (!state.lostSince) state.lostSince = context.tick;
            if (wrap_sub(context.tick, *state.lostSince) < t.LOSS_GRACE_TICKS) {
                retain(e, context, t, state, *kept, escort_point(e, *kept, context, t, state));
                return true;
            }
        }
        state.protectTarget.reset();
        state.lostSince.reset();
    }
    const EnemyRecord* best = nullptr;
    std::optional<Vec> best_point;
    int64_t best_distance = 0;
    for (const EnemyRecord& other : enemies) {
        if (!protectable(other, e, context)) continue;
        const int64_t d = distance(other.pos, e.pos);
        if (d > t.GATHER_RANGE || (best && d >= best_distance)) continue;
        const std::optional<Vec> point = escort_point(e, other, context, t, state);
        if (!point) continue;
        best = &other;
        best_point = point;
        best_distance = d;
    }
    if (!best) return false;
    retain(e, context, t, state, *best, best_point);
    return true;
}

} // namespace

bool escort_point_free(const EnemyContext& context, const ChrysalisTuning& t, const EnemyRecord& chrysalis,
                       Vec point) {
    if (clamp_to_bounds(context.arena, point, t.RADIUS)) return false;
    return !crowded(context, t, chrysalis, point);
}

std::optional<Vec> escort_point(const EnemyRecord& chrysalis, const EnemyRecord& protege, const EnemyContext& context,
                                const ChrysalisTuning& t, const ChrysalisState& state) {
    if (wrap_add(t.RADIUS, t.PROTECTION_GAP) >= t.SHIELD_R) return std::nullopt;
    if (state.protectTarget == protege.id && state.escortX && state.escortY) {
        const Vec kept = vec_add(protege.pos, Vec{*state.escortX, *state.escortY});
        if (escort_point_free(context, t, chrysalis, kept)) return kept;
    }
    const int64_t r = wrap_add(
        wrap_add(wrap_add(t.RADIUS, context.tuning->registry_radius(protege.kind)), t.PROTECTION_GAP), kFixedOne);
    std::optional<Vec> best;
    int64_t best_distance = 0;
    for (int64_t k = 0; k < 16; ++k) {
        const Vec point = vec_add(protege.pos, scaled(unit_vector_at(trig_table(), k * (kAngleTurn / 16)), r));
        if (!escort_point_free(context, t, chrysalis, point)) continue;
        const int64_t d = distance(point, chrysalis.pos);
        if (!best || d < best_distance) {
            best = point;
            best_distance = d;
        }
    }
    return best;
}

void step_chrysalis(EnemyRecord& e, EnemyContext& context) {
    auto* state = &kind_state<ChrysalisState>(e);
    const ChrysalisTuning& t = context.tuning->chrysalis;

    int64_t mode = fallback_mode(t.MODE);
    if (t.MODE == kEscort) {
        // Without a charge the fallback holds for this tick only.
        const bool escorting = escort(e, context, t, *state);
        mode = escorting ? kEscort : fallback_mode(context.kind_roles ? t.ARENA_FALLBACK_MODE : t.FALLBACK_MODE);
    } else {
        state->protectTarget.reset();
        state->lostSince.reset();
    }
    if (mode == kStandoff) {
        state->movementMode = kStandoff;
        move_to(e, context, t, standoff_goal(e, context, t));
    } else if (mode == kStill) {
        state->movementMode = kStill;
        e.vel = {};
        e.phase = 0;
    }
    e.facing = kUp;
    burn(e, context, t);
}

} // namespace hv::enemy
