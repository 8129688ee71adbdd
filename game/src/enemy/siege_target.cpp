#include "enemy/siege_target.h"

#include <algorithm>
#include <string>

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
    assign_siege_target(e, policy, t.RADIUS, t.STANDOFF, 0);
    if (is_striking(e) || state->mark == -1) return;
    const Vec u = vec_direction(Vec{state->markX, state->markY});
    e.home = {fixed_mul(u.x, t.ORBIT_R), fixed_mul(u.y, t.ORBIT_R)};
}

// The engine takes a new mark whenever it has come back to its approach.
void lien_target(EnemyRecord& e, const SiegePolicyContext& policy, const LienTuning& t) {
    auto* state = &kind_state<LienEngineState>(e);
    if (state->nextClamp) {
        state->nextClamp = false;
        state->mark = -1;
    }
    assign_siege_target(e, policy, t.RADIUS, 0, t.RECOVERY_TICKS);
}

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

} // namespace hv::enemy
