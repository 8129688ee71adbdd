#include "enemy/siege_target.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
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
    auto* state = e.state.get_if<KilnmawState>();
    if (!state) enemy_state_kind_error(e.kind, e.state.kind());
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
    assign_siege_target(e, policy, t.RADIUS, t.STANDOFF, 0);
    if (is_striking(e) || state->mark == -1) return;
    const Vec u = vec_direction(Vec{state->markX, state->markY});
    e.home = {fixed_mul(u.x, t.ORBIT_R), fixed_mul(u.y, t.ORBIT_R)};
}

[[nodiscard]] bool opposite_sides(int64_t a, int64_t b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// Back at its approach the engine clamps on across the arena: the first
// objective on the other side of the x axis, else the one after its mark.
void lien_target(EnemyRecord& e, const SiegePolicyContext& policy, const LienTuning& t) {
    auto* state = e.state.get_if<LienEngineState>();
    if (!state) enemy_state_kind_error(e.kind, e.state.kind());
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
    assign_siege_target(e, policy, t.RADIUS, 0, t.RECOVERY_TICKS);
    // In transit (84) the engine keeps the home it is warping to.
    if (is_striking(e) || e.phase == 84 || state->mark == -1) return;
    const Vec m{state->markX, state->markY};
    const Vec u = vec_direction(m);
    e.home = vec_sub(m, Vec{fixed_mul(u.x, t.APPROACH_GAP), fixed_mul(u.y, t.APPROACH_GAP)});
}

// The siege stop: recovery from this tick, no delay.
void stop_siege(EnemyRecord& elite, int64_t tick) { enter_recovery(elite, tick, 0); }

} // namespace

void siege_target(EnemyRecord& e, const SiegePolicyContext& policy, const EnemyTuning& tuning) {
    switch (e.kind) {
        case EnemyKind::BELLOWS: {
            const BellowsTuning& t = tuning.bellows;
            return assign_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
        }
        case EnemyKind::KILNBORN: {
            const KilnbornTuning& t = tuning.kilnborn;
            return assign_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
        }
        case EnemyKind::SUTURE: {
            const SutureTuning& t = tuning.suture;
            return assign_siege_target(e, policy, t.RADIUS, t.STANDOFF, t.RECOVERY_TICKS);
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

} // namespace hv::enemy
