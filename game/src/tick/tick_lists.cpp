#include "tick/tick_lists.h"

#include <algorithm>

#include "enemy/context.h"
#include "enemy/step.h"
#include "math/fixed.h"

namespace hv::tick {

namespace {

std::size_t cap_of(int64_t max_projectiles) {
    return max_projectiles > 0 ? static_cast<std::size_t>(max_projectiles) : 0;
}

} // namespace

int64_t fire_enemy_shots(std::vector<BoltRecord>& bolts, const std::vector<enemy::EnemyShot>& shots, int64_t counter,
                         int64_t max_projectiles, int64_t tick) {
    const std::size_t cap = cap_of(max_projectiles);
    const std::size_t room = cap > bolts.size() ? cap - bolts.size() : 0;
    const std::size_t made = std::min(room, shots.size());
    for (std::size_t k = 0; k < made; ++k) {
        bolts.push_back(enemy::make_bolt(shots[k], counter, tick));
        counter = wrap_add(counter, 1);
    }
    return counter;
}

int64_t fire_module_shots(std::vector<BoltRecord>& bolts, std::vector<BoltRecord>& shots, int64_t counter,
                          int64_t max_projectiles) {
    const std::size_t cap = cap_of(max_projectiles);
    for (BoltRecord& shot : shots) {
        if (bolts.size() >= cap) break;
        shot.body.id = counter;
        counter = wrap_add(counter, 1);
        bolts.push_back(std::move(shot));
    }
    return counter;
}

void drop_orphan_bolts(std::vector<BoltRecord>& bolts, const std::vector<EnemyRecord>& enemies) {
    const bool owned = std::any_of(bolts.begin(), bolts.end(), [](const BoltRecord& b) { return b.supportOwner; });
    if (!owned) return;
    std::vector<int64_t> live;
    live.reserve(enemies.size());
    for (const EnemyRecord& e : enemies)
        if (!e.gone) live.push_back(e.id);
    std::sort(live.begin(), live.end());
    std::erase_if(bolts, [&live](const BoltRecord& b) {
        return b.supportOwner && !std::binary_search(live.begin(), live.end(), *b.supportOwner);
    });
}

int64_t lay_requested_telegraphs(std::vector<TelegraphRecord>& telegraphs,
                                 const std::vector<TelegraphRequest>& requests, int64_t counter) {
    for (const TelegraphRequest& request : requests) {
        if (telegraphs.size() >= kMaxTickTelegraphs) break;
        TelegraphRecord telegraph;
        telegraph.body.id = counter;
        telegraph.body.pos = Vec{request.x, request.y};
        telegraph.body.r = request.r;
        telegraph.dmg = request.dmg;
        telegraph.fillTotal = request.fillTicks;
        telegraph.fillFor = request.fillTicks;
        if (request.notes) telegraph.k = *request.notes;
        telegraphs.push_back(std::move(telegraph));
        counter = wrap_add(counter, 1);
    }
    return counter;
}

int64_t rebuild_solid_list(std::vector<SolidRecord>& solids, const std::vector<int64_t>& removed,
                           std::vector<SolidRecord>& added, int64_t counter) {
    if (removed.empty() && added.empty()) return counter;
    if (!removed.empty()) {
        std::erase_if(solids, [&removed](const SolidRecord& s) {
            return std::find(removed.begin(), removed.end(), s.body.id) != removed.end();
        });
    }
    for (SolidRecord& solid : added) {
        if (solids.size() >= kMaxTickSolids) break;
        solid.body.id = counter;
        counter = wrap_add(counter, 1);
        solids.push_back(std::move(solid));
    }
    return counter;
}

} // namespace hv::tick
