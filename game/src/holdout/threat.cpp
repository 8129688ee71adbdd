#include "holdout/threat.h"

#include <utility>

#include "combat/telegraph_strike.h"
#include "enemy/latch_marks.h"
#include "enemy/siege_target.h"
#include "holdout/berth.h"
#include "holdout/prepared.h"
#include "holdout/yard_ops.h"

namespace hv::holdout {

namespace {

// The objective the enemy's state aims at, -1 for none.
[[nodiscard]] int64_t aim_of(const EnemyRecord& e, const HoldoutPrepared& prepared) {
    const HoldoutRole* role = role_or_null(prepared, e.kind);
    if (role && role->role == "siege-elite") return siege_elite_target(e);
    switch (e.kind) {
        case EnemyKind::CULVERIN: return enemy::lane_gun_mark(e);
        case EnemyKind::LEECH: return enemy::leech_mark(e);
        case EnemyKind::SAPPER: return enemy::sapper_bite(e);
        case EnemyKind::TORCH: return enemy::torch_mark(e);
        default: return -1;
    }
}

[[nodiscard]] bool threatens(const TelegraphRecord& t) {
    return !(t.k && t.k->damagesObjectives == std::optional<bool>(false)) && t.fillFor > 0;
}

} // namespace

YardThreat objective_threat(const StrikeResult& result, const std::vector<EnemyRecord>& enemies,
                            const std::vector<TelegraphRecord>& telegraphs, int64_t objective_r, int64_t tick,
                            const HoldoutPrepared& prepared) {
    YardThreat threat;
    std::vector<std::pair<int64_t, size_t>> live;
    uint64_t incoming = 0;
    uint64_t struck = 0;
    for (size_t j = 0; j < result.objectives.size(); ++j) {
        const ObjectiveRecord& o = result.objectives[j];
        threat.attackers.push_back(0);
        if (o.hp <= 0 || j >= 64) continue;
        live.emplace_back(o.id, j);
        if (o.hitTick == tick) struck |= uint64_t{1} << j;
        for (const TelegraphRecord& t : telegraphs)
            if (threatens(t) && telegraph_contains(t, Vec{o.x, o.y}, objective_r)) {
                incoming |= uint64_t{1} << j;
                break;
            }
    }
    for (const EnemyRecord& e : enemies) {
        if (e.gone) continue;
        const int64_t aim = aim_of(e, prepared);
        for (const auto& [id, j] : live)
            if (id == aim) {
                ++threat.attackers[j];
                break;
            }
    }
    threat.incoming = static_cast<int64_t>(incoming);
    threat.struck = static_cast<int64_t>(struck);
    return threat;
}

} // namespace hv::holdout
