#include "enemy/siege_ops.h"

#include "math/fixed.h"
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

bool is_siege_elite(EnemyKind kind) { return enemy_kind_has_flag(kind, kEliteClass); }

bool is_elite_part(EnemyKind kind) {
    return enemy_kind_has_flag(kind, kPartClass) && kind != EnemyKind::GEODE_SHARD && kind != EnemyKind::PULSAR_EJECTA;
}

} // namespace hv::enemy
