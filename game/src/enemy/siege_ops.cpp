#include "enemy/siege_ops.h"

#include "base/random.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "pilot/environment/bounds_contact.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr uint32_t kEliteClass = 1;
constexpr uint32_t kPartClass = 2;

// Runs f on the elite's own state; fatal for a kind that is not an elite or
// whose holder names another kind.
template <typename Record, typename F>
void visit_elite(Record& elite, F&& f) {
    auto run = [&](auto* state) {
        if (!state) enemy_state_kind_error(elite.kind, elite.state.kind());
        f(*state);
    };
    switch (elite.kind) {
        case EnemyKind::BELLOWS: return run(elite.state.template get_if<BellowsState>());
        case EnemyKind::KILNBORN: return run(elite.state.template get_if<KilnbornState>());
        case EnemyKind::KILNMAW: return run(elite.state.template get_if<KilnmawState>());
        case EnemyKind::LIEN_ENGINE: return run(elite.state.template get_if<LienEngineState>());
        case EnemyKind::SUTURE: return run(elite.state.template get_if<SutureState>());
        case EnemyKind::UMBRA_REGENT: return run(elite.state.template get_if<UmbraRegentState>());
        default: enemy_state_group_error(elite.kind, "a siege elite");
    }
}

} // namespace

bool is_striking(const EnemyRecord& enemy) { return enemy.phase == 81 || enemy.phase == 82; }

bool part_of_attack(const EnemyRecord& elite, const EnemyRecord& part) {
    if (!is_striking(elite)) return false;
    const std::optional<int64_t> own = get_state_attackTick(elite);
    const std::optional<int64_t> theirs = get_state_attackTick(part);
    return own && theirs && *own == *theirs;
}

void enter_recovery(EnemyRecord& elite, int64_t tick, int64_t ticks) {
    visit_elite(elite, [&](auto& state) { state.recoveryUntil = wrap_add(tick, ticks); });
    elite.phase = 83;
    elite.phaseTick = tick;
    elite.vel = {};
}

bool denied_recovery(const EnemyRecord& elite) {
    bool denied = false;
    visit_elite(elite, [&](const auto& state) { denied = elite.phase == 83 && elite.phaseTick == state.denialTick; });
    return denied;
}

Vec siege_mark(const EnemyRecord& elite) {
    Vec mark;
    visit_elite(elite, [&](const auto& state) { mark = {state.markX, state.markY}; });
    return mark;
}

int64_t siege_mark_id(const EnemyRecord& elite) {
    int64_t mark = -1;
    visit_elite(elite, [&](const auto& state) { mark = state.mark; });
    return mark;
}

int64_t denied_by_at(const EnemyRecord& elite, int64_t tick) {
    int64_t by = -1;
    visit_elite(elite, [&](const auto& state) { by = state.denialTick == tick ? state.denialBy : -1; });
    return by;
}

bool attack_tick_is(const EnemyRecord& enemy, int64_t value) {
    const std::optional<int64_t> tick = get_state_attackTick(enemy);
    return tick && *tick == value;
}

bool siege_approach(EnemyRecord& elite, EnemyContext& context, int64_t speed, int64_t accel, int64_t arrive_r) {
    int64_t mark = -1;
    Vec point;
    visit_elite(elite, [&](const auto& state) {
        mark = state.mark;
        point = {state.markX, state.markY};
    });
    if (mark == -1) {
        elite.vel = {};
        return false;
    }
    // It faces the target while it walks; the home, not the target, decides arrival.
    elite.facing = vec_direction(vec_sub(point, elite.pos));
    const Vec w = nav_waypoint(elite, context, elite.home);
    elite.vel = vec_add(elite.vel, steer_arrive(elite.pos, elite.vel, w, speed, accel, wrap_mul(2, accel)));
    if (vec_length(vec_sub(elite.pos, elite.home)) > arrive_r) return false;
    elite.vel = {};
    elite.phase = 81;
    elite.phaseTick = context.tick;
    visit_elite(elite, [&](auto& state) { state.attackTick = context.tick; });
    return true;
}

TelegraphRecord& siege_strike_telegraph(EnemyContext& context, const EnemyRecord& elite, Vec point, int64_t radius,
                                        int64_t damage, int64_t ticks) {
    int64_t mark = -1;
    visit_elite(elite, [&](const auto& state) { mark = state.mark; });
    TelegraphNotes notes;
    notes.by = "enemy:" + enemy_kind_name(elite.kind);
    notes.objective = mark;
    notes.owned = true;
    notes.spawner = elite.id;
    notes.siegeOwner = elite.id;
    return context.add_telegraph(point, radius, damage, ticks, notes);
}

void choose_siege_target(EnemyRecord& elite, const SiegePolicyContext& policy, int64_t radius, int64_t standoff,
                         int64_t recovery_ticks) {
    int64_t mark = -1;
    visit_elite(elite, [&](const auto& state) { mark = state.mark; });
    const SiegeCandidate* taken = nullptr;
    for (const SiegeCandidate& c : policy.candidates) {
        if (c.id == mark) {
            taken = &c;
            break;
        }
    }
    if (!taken) {
        if (is_striking(elite)) enter_recovery(elite, policy.tick, recovery_ticks);
        visit_elite(elite, [&](auto& state) { state.mark = -1; });
        if (elite.phase != 83 && !policy.candidates.empty() && policy.random) {
            const int64_t last = static_cast<int64_t>(policy.candidates.size()) - 1;
            taken = &policy.candidates[static_cast<std::size_t>(Random::range(*policy.random, 0, last))];
        }
    }
    if (!taken) return;
    visit_elite(elite, [&](auto& state) {
        state.mark = taken->id;
        state.markX = taken->pos.x;
        state.markY = taken->pos.y;
    });
    if (is_striking(elite)) return;
    const Vec away = vec_sub(elite.pos, taken->pos);
    const Vec d = away.x == 0 && away.y == 0 ? elite.facing : vec_direction(away);
    const int64_t gap = wrap_add(wrap_add(radius, standoff), policy.objective_r);
    const Vec home = vec_add(taken->pos, Vec{fixed_mul(d.x, gap), fixed_mul(d.y, gap)});
    Vec inside;
    elite.home = policy.bounds && bounds_clamp(home, radius, *policy.bounds, inside) ? inside : home;
}

const SiegeCandidate* next_counter_clockwise(std::span<const SiegeCandidate> candidates, int64_t mark, Vec point) {
    const int64_t a0 = vec_angle(point);
    bool others = false;
    for (const SiegeCandidate& c : candidates) others = others || c.id != mark;
    const SiegeCandidate* next = nullptr;
    int64_t best = 0;
    for (const SiegeCandidate& c : candidates) {
        if (others && c.id == mark) continue;
        const int64_t offset = angle_wrap(wrap_sub(vec_angle(c.pos), a0));
        if (!next || offset < best || (offset == best && c.id < next->id)) {
            next = &c;
            best = offset;
        }
    }
    return next;
}

bool is_siege_elite(EnemyKind kind) { return enemy_kind_has_flag(kind, kEliteClass); }

bool is_elite_part(EnemyKind kind) {
    return enemy_kind_has_flag(kind, kPartClass) && kind != EnemyKind::GEODE_SHARD && kind != EnemyKind::PULSAR_EJECTA;
}

} // namespace hv::enemy
