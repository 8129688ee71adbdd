#include "enemy/lien_strike.h"

#include "content/enemy_tuning.h"
#include "enemy/posed_shapes.h"
#include "enemy/siege_ops.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

constexpr int64_t kWindup = 81;
constexpr int64_t kStrike = 82;

} // namespace

bool lien_keep_strike(const TelegraphRecord& telegraph, const EnemyRecord& engine) {
    if (engine.kind != EnemyKind::LIEN_ENGINE) enemy_state_kind_error(engine.kind, EnemyKind::LIEN_ENGINE);
    check_enemy_state(engine);
    const LienEngineState& state = *engine.state.get_if<LienEngineState>();
    if (!telegraph.k || !telegraph.k->arm) return true;
    if (!telegraph.k->attackTick) return false;
    if (engine.phase != kWindup && engine.phase != kStrike) return false;
    if (*telegraph.k->attackTick != state.attackTick) return false;
    // An arm outside 0..62 has no bit in the mask, so nothing can have broken it.
    const int64_t arm = *telegraph.k->arm;
    const int64_t bit = arm >= 0 && arm < 63 ? int64_t{1} << arm : 0;
    return (state.broken & bit) == 0;
}

namespace {

LienEngineState& engine_state(EnemyRecord& engine) {
    auto* state = engine.state.get_if<LienEngineState>();
    if (engine.kind != EnemyKind::LIEN_ENGINE || !state) enemy_state_kind_error(EnemyKind::LIEN_ENGINE, engine.kind);
    return *state;
}

} // namespace

void lien_check_arms(EnemyRecord& engine, const std::vector<EnemyRecord>& enemies, int64_t tick,
                     const EnemyTuning& tuning) {
    LienEngineState& state = engine_state(engine);
    if (engine.phase != kWindup && engine.phase != kStrike) return;
    for (const EnemyRecord& e : enemies) {
        if (!e.parent || *e.parent != engine.id || e.despawnCause != 4) continue;
        const std::optional<int64_t> attack = get_state_attackTick(e);
        if (!attack || *attack != state.attackTick) continue;
        const std::optional<int64_t> arm = get_state_arm(e);
        // An arm outside 0..62 cannot be a bit of the mask; such a part breaks nothing.
        if (arm && (*arm < 0 || *arm > 62)) continue;
        state.broken |= arm ? (int64_t{1} << *arm) : int64_t{1};
        state.denialBy = e.killer.value_or(-1);
    }
    if (state.broken == 3 && tick <= state.deadline) {
        state.denialTick = tick;
        enter_recovery(engine, tick, tuning.lien_block().RECOVERY_TICKS);
    }
}

std::vector<Shape> lien_posed_shapes(const EnemyRecord& engine, const ArmShapes& block) {
    const auto* state = engine.state.get_if<LienEngineState>();
    if (engine.kind != EnemyKind::LIEN_ENGINE || !state) enemy_state_kind_error(EnemyKind::LIEN_ENGINE, engine.kind);
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < block.shapes.size(); ++i) {
        if (i == 0) {
            shapes.push_back(block.shapes[0]);
            continue;
        }
        const std::size_t arm = i <= 2 ? 0 : 1;
        if ((state->broken & (int64_t{1} << arm)) != 0) continue;
        const int64_t angle = arm == 0 ? state->armPort : state->armStarboard;
        const Vec pivot = arm < block.pivots.size() ? block.pivots[arm] : Vec{};
        shapes.push_back(turn_shape_about(block.shapes[i], pivot, unit_vector_at(trig_table(), angle_wrap(angle))));
    }
    return shapes;
}

} // namespace hv::enemy
