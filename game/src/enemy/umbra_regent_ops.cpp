#include "enemy/umbra_regent_ops.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/posed_shapes.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

template <typename Record>
auto& regent_state(Record& regent) {
    auto* state = regent.state.template get_if<UmbraRegentState>();
    if (regent.kind != EnemyKind::UMBRA_REGENT || !state) enemy_state_kind_error(EnemyKind::UMBRA_REGENT, regent.kind);
    return *state;
}

// A fresh visit of the current target.
void reset_visit(EnemyRecord& regent, UmbraRegentState& state, Random& random, int64_t tick, int64_t warning) {
    state.color = Random::range(random, 0, 1) == 1 ? 2 : 1;
    std::array<int64_t, 4> order{0, 1, 2, 3};
    for (const int64_t i : {3, 2, 1}) {
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(Random::range(random, 0, i))]);
    }
    state.order = order;
    state.aborted = false;
    state.beatClock = tick;
    state.beatWing = 0;
    state.beatAt = wrap_add(tick, warning);
    state.challenge = 0;
    state.visit = wrap_add(state.visit, 1);
    state.wing = -1;
    state.disabled = 0;
    state.folds = {0, 0, 0, 0};
    state.swipes = {0, 0, 0, 0};
    state.flaps = {0, 0, 0, 0};
    state.turning = true;
    state.window = false;
    state.warnings = {-1, -1, -1, -1};
    state.beats = {state.beatAt, -1, -1, -1};
    state.pulses = fresh_regent_pulses();
    regent.phase = 80;
    regent.phaseTick = tick;
    state.nextCradle = false;
}

} // namespace

void umbra_regent_siege_target(EnemyRecord& regent, const SiegePolicyContext& policy, const EnemyTuning& tuning) {
    UmbraRegentState& state = regent_state(regent);
    const RegentTuning& block = tuning.regent_block();
    const bool found = std::any_of(policy.candidates.begin(), policy.candidates.end(),
                                   [&](const SiegeCandidate& c) { return c.id == state.mark; });
    const bool lost = state.mark != -1 && !found;
    const bool kept = (found || state.mark == -1) && state.visit != 0 && !state.nextCradle;
    if (!kept) {
        if ((state.visit > 0 || lost || state.nextCradle) && !policy.candidates.empty()) {
            // The next objective counter-clockwise from the current target.
            const SiegeCandidate* next =
                next_counter_clockwise(policy.candidates, state.mark, Vec{state.markX, state.markY});
            state.mark = next->id;
            state.markX = next->pos.x;
            state.markY = next->pos.y;
        }
        if (policy.random) reset_visit(regent, state, *policy.random, policy.tick, block.FLING_WARNING);
    }
    choose_siege_target(regent, policy, block.RADIUS, block.STANDOFF, block.RECOVERY_TICKS);
    if (regent.phase == 80 && state.mark != -1) {
        const Vec u = vec_direction(Vec{state.markX, state.markY});
        regent.home = {fixed_mul(u.x, block.ORBIT_R), fixed_mul(u.y, block.ORBIT_R)};
    }
}

bool umbra_regent_hinge_in_challenge(const EnemyRecord& regent, const EnemyRecord& other) {
    const UmbraRegentState& state = regent_state(regent);
    if (!is_striking(regent) || other.kind != EnemyKind::REGENT_HINGE) return false;
    const auto* hinge = other.state.get_if<RegentHingeState>();
    if (!hinge) enemy_state_kind_error(EnemyKind::REGENT_HINGE, other.state.kind());
    return hinge->visit == state.visit && hinge->challenge == state.challenge;
}

void umbra_regent_abort(EnemyRecord& regent, int64_t tick) {
    UmbraRegentState& state = regent_state(regent);
    state.window = false;
    state.pulses.clear();
    state.aborted = true;
    regent.phase = 80;
    regent.phaseTick = tick;
    regent.vel = {};
}

void umbra_regent_windup_check(EnemyRecord& regent, const std::vector<EnemyRecord>& enemies, int64_t tick,
                               const EnemyTuning& tuning) {
    UmbraRegentState& state = regent_state(regent);
    if (regent.phase != 81) return;
    for (const EnemyRecord& e : enemies) {
        if (e.kind != EnemyKind::REGENT_HINGE || !e.parent || *e.parent != regent.id) continue;
        if (e.gone != tick || e.despawnCause != 4) continue;
        const auto* hinge = e.state.get_if<RegentHingeState>();
        if (!hinge) enemy_state_kind_error(EnemyKind::REGENT_HINGE, e.state.kind());
        if (hinge->visit != state.visit || hinge->challenge != state.challenge) continue;
        // A wing outside the four arms has no bit or swipe to clear.
        if (state.wing >= 0 && state.wing < 4) {
            state.disabled |= int64_t{1} << state.wing;
            state.swipes[static_cast<std::size_t>(state.wing)] = 0;
        }
        state.window = true;
        state.denialTick = tick;
        state.denialBy = e.killer.value_or(-1);
        enter_recovery(regent, tick, tuning.regent_block().WINDOW_TICKS);
        return;
    }
    if (tick >= state.deadline) {
        regent.phase = 82;
        regent.phaseTick = tick;
    }
}

std::vector<Shape> umbra_regent_posed_shapes(const EnemyRecord& regent, const ArmShapes& block) {
    const UmbraRegentState& state = regent_state(regent);
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < block.shapes.size(); ++i) {
        if (i == 0) {
            shapes.push_back(block.shapes[0]);
            continue;
        }
        const std::size_t j = i - 1;
        int64_t a = 0;
        if (j <= 3) {
            a = state.folds[j];
            if ((state.disabled & (int64_t{1} << j)) == 0) a = wrap_add(wrap_add(a, state.swipes[j]), state.flaps[j]);
        } else if (state.wing == static_cast<int64_t>(j)) {
            a = state.fold;
        }
        const int64_t turn = j <= 1 ? wrap_neg(a) : a;
        const Vec pivot = j < block.pivots.size() ? block.pivots[j] : Vec{};
        shapes.push_back(turn_shape_about(block.shapes[i], pivot, unit_vector_at(trig_table(), angle_wrap(turn))));
    }
    return shapes;
}

} // namespace hv::enemy
