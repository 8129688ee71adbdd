#include "enemy/lien_strike.h"

#include "core/records/enemy_state.h"
#include "core/records/enemy_state_access.h"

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

} // namespace hv::enemy
