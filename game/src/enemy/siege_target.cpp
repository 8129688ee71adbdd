#include "enemy/siege_target.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "enemy/siege_ops.h"
#include "enemy/umbra_regent_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

[[nodiscard]] bool has_candidate(const SiegePolicyContext& policy, int64_t id) {
    return std::any_of(policy.candidates.begin(), policy.candidates.end(),
                       [&](const SiegeCandidate& c) { return c.id == id; });
}

void kilnmaw_target(EnemyRecord& e, const SiegePolicyContext& policy, const KilnmawTuning& t) {
    auto* state = &kind_state<KilnmawState>(e);
    if (state->mark != -1 && !has_candidate(policy, state->mark)) {
        e.phase = ENEMY_KILNMAW_APPROACH;
        state->nextCradle = true;
        state->attackTick = -1;
    }
    if (state->nextCradle && !policy.candidates.empty()) {
        const SiegeCandidate* next =
            next_counter_clockwise(policy.candidates, state->mark, Vec{state->markX, state->markY});
        // Back to the same objective: straight home instead of along the orbit.
        state->directTravel = next->id == state->mark;
        state->mark = next->id;
        state->markX = next->pos.x;
        state->markY = next->pos.y;
        state->nextCradle = false;
        state->relocationTick = policy.tick;
    }
    choose_siege_target(e, policy, t.RADIUS, t.STANDOFF, 0);
    if (is_striking(e) || state->mark == -1) return;
    const Vec u = vec_direction(Vec{state->markX, state->markY});
    e.home = {fixed_mul(u.x, t.ORBIT_R), fixed_mul(u.y, t.ORBIT_R)};
}

[[nodiscard]] bool opposite_sides(int64_t a, int64_t b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Back at its approach the engine clamps on across the arena: the first
// objective on the other side of the x axis, else the one after its mark.
void lien_target(EnemyRecord& e, const SiegePolicyContext& policy, const LienTuning& t) {
    auto* state = &kind_state<LienEngineState>(e);
    const auto& rows = policy.candidates;
    if (state->nextClamp && !rows.empty()) {
        const SiegeCandidate* pick = nullptr;
        for (const SiegeCandidate& c : rows) {
            if (opposite_sides(c.pos.y, e.pos.y)) {
                pick = &c;
                break;
            }
        }
        if (!pick) {
            std::size_t next = 0;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id == state->mark) {
                    next = (i + 1) % rows.size();
                    break;
                }
            }
            pick = &rows[next];
        }
        state->mark = pick->id;
        state->markX = pick->pos.x;
        state->markY = pick->pos.y;
        state->nextClamp = false;
    }
    choose_siege_target(e, policy, t.RADIUS, 0, t.RECOVERY_TICKS);
    // In transit (84) the warp already holds its arrival point.
    if (is_striking(e) || e.phase == 84 || state->mark == -1) return;
    const Vec m{state->markX, state->markY};
    const Vec u = vec_direction(m);
    e.home = vec_sub(m, Vec{fixed_mul(u.x, t.APPROACH_GAP), fixed_mul(u.y, t.APPROACH_GAP)});
}

// Runs f on the lane gun's marks; fatal for a kind that is not a lane gun.
template <typename Record, typename F>
void visit_lane_gun(Record& gun, F&& f) {
    auto run = [&](auto* state) {
        if (!state) enemy_state_kind_error(gun.kind, gun.state.kind());
        f(*state);
    };
    switch (gun.kind) {
        case EnemyKind::CULVERIN: return run(gun.state.template get_if<CulverinState>());
        case EnemyKind::TOLLBOOTH: return run(gun.state.template get_if<TollboothState>());
        default: enemy_state_group_error(gun.kind, "a lane gun");
    }
}

// The siege stop: recovery from this tick, no delay.
void stop_siege(EnemyRecord& elite, int64_t tick) { enter_recovery(elite, tick, 0); }

} // namespace

void siege_target(EnemyRecord& e, const SiegePolicyContext& policy, const EnemyTuning& tuning) {
    switch (e.kind) {
        case EnemyKind::BELLOWS: {
            const BellowsTuning& t = tuning.bellows;
            return choose_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
        }
        case EnemyKind::KILNBORN: {
            const KilnbornTuning& t = tuning.kilnborn;
            return choose_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
        }
        case EnemyKind::SUTURE: {
            const SutureTuning& t = tuning.suture;
            return choose_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
        }
        case EnemyKind::KILNMAW: return kilnmaw_target(e, policy, tuning.kilnmaw);
        case EnemyKind::LIEN_ENGINE: return lien_target(e, policy, tuning.lien_block());
        case EnemyKind::UMBRA_REGENT: return umbra_regent_siege_target(e, policy, tuning);
        default: {
            const std::string message = "siege_target: no siege target policy for kind " + enemy_kind_name(e.kind);
            fatal(message.c_str());
        }
    }
}

void break_siege(EnemyRecord& elite, int64_t tick) {
    switch (elite.kind) {
        case EnemyKind::BELLOWS:
        case EnemyKind::KILNBORN:
        case EnemyKind::LIEN_ENGINE:
        case EnemyKind::SUTURE: return stop_siege(elite, tick);
        case EnemyKind::KILNMAW: {
            stop_siege(elite, tick);
            auto* state = elite.state.get_if<KilnmawState>();
            if (!state) enemy_state_kind_error(elite.kind, elite.state.kind());
            elite.phase = ENEMY_KILNMAW_APPROACH;
            state->attackTick = -1;
            state->nextCradle = true;
            return;
        }
        case EnemyKind::UMBRA_REGENT: return umbra_regent_abort(elite, tick);
        default: return;
    }
}

std::vector<EnemyRecord> release_siege(const std::vector<EnemyRecord>& enemies, int64_t id,
                                       std::span<const SiegeRow> rows, int64_t tick) {
    std::vector<EnemyRecord> out = enemies;
    for (EnemyRecord& e : out) {
        if (e.id != id) continue;
        if (!is_siege_elite(e.kind) || !is_striking(e)) break;
        const int64_t mark = siege_mark_id(e);
        const bool held = std::any_of(rows.begin(), rows.end(),
                                      [&](const SiegeRow& r) { return r.life > 0 && r.id == mark; });
        if (!held) break_siege(e, tick);
        break;
    }
    return out;
}

std::optional<int64_t> siege_ticket(const EnemyRecord& elite) {
    if (!is_siege_elite(elite.kind)) enemy_state_group_error(elite.kind, "a siege elite");
    return get_state_siegeTicket(elite);
}

int64_t siege_ticket_or_zero(const EnemyRecord& elite) { return siege_ticket(elite).value_or(0); }

bool holds_ticket(const EnemyRecord& enemy, int64_t ticket) {
    if (!is_siege_elite(enemy.kind)) return false;
    const std::optional<int64_t> held = get_state_siegeTicket(enemy);
    return held && *held == ticket;
}

bool besieges_same(const EnemyRecord& a, const EnemyRecord& b) {
    if (!is_striking(a)) return false;
    const std::optional<int64_t> first = get_state_siegeTicket(a);
    const std::optional<int64_t> second = get_state_siegeTicket(b);
    return first && second && *first == *second;
}

bool is_pressing(const EnemyRecord& enemy) {
    if (enemy.gone) return false;
    switch (enemy.kind) {
        case EnemyKind::BELLOWS:
        case EnemyKind::UMBRA_REGENT: return enemy.phase != 80;
        case EnemyKind::CINDER_BRUTE:
        case EnemyKind::SENTRY: return enemy.target != -1;
        case EnemyKind::KILNBORN: return is_striking(enemy) || enemy.phase == 84;
        case EnemyKind::KILNMAW:
        case EnemyKind::SUTURE: return is_striking(enemy);
        case EnemyKind::LIEN_ENGINE: return true;
        case EnemyKind::REPAIR_DRONE: return enemy.phase == 4;
        default: return false;
    }
}

int64_t lane_gun_mark(const EnemyRecord& gun) {
    int64_t mark = -1;
    visit_lane_gun(gun, [&](const auto& state) { mark = state.mark; });
    return mark;
}

void set_lane_gun_mark(EnemyRecord& gun, int64_t id) {
    visit_lane_gun(gun, [&](auto& state) { state.mark = id; });
}

void update_lane_gun_marks(EnemyRecord& gun, const std::vector<int64_t>& candidates) {
    visit_lane_gun(gun, [&](auto& state) {
        state.marks = candidates;
        if (state.mark != -1 && std::find(candidates.begin(), candidates.end(), state.mark) == candidates.end())
            state.mark = -1;
    });
}

} // namespace hv::enemy
