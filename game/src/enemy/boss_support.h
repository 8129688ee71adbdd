#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/spawner_layout.h"
#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

// Where a boss places its retinue: rings of SUPPORT_DIRS around its body.
struct SupportRing {
    int64_t radius = 0;  // the boss body
    int64_t gap = 0;
    int64_t rings = 0;
    std::span<const Vec> dirs;
};

template <typename Block>
SupportRing support_ring(const Block& block) {
    return SupportRing{block.RADIUS, block.SUPPORT_GAP, block.SUPPORT_RINGS, block.SUPPORT_DIRS};
}

// A kind's holdout role as the retinue sees it.
struct SupportRole {
    std::string role;  // "chaff", "ordinary", "siege", "specialist" or "siege-elite"
    bool attack_object = false;
};

// What a holdout yard gives its bosses to buy their retinue from: the roster
// rows (wave nodes with their kind and values), each kind's role, the caps
// and waits, and the finale period that sets the budget.
struct BossRoster {
    std::vector<SpawnerNode> rows;
    std::array<std::optional<SupportRole>, DirectorTable::kKindSlots> roles{};
    int64_t support_cap = 0;
    int64_t specialist_cap = 0;
    int64_t support_cost_ticks = 0;
    int64_t specialist_cost_ticks = 0;
    int64_t finale_every = 0;
};

// One tick of a boss's retinue: forgets placed members that are all gone,
// buys new ones within the caps and places those whose wait is over on free
// ring positions (a pair group all together or not at all). Nothing happens
// without a roster (outside holdout yards) or for a gone boss. Enemies of
// clearance_kind are kept clearance farther from the places.
void boss_support(EnemyRecord& boss, EnemyContext& context, const SupportRing& ring,
                  std::optional<EnemyKind> clearance_kind, int64_t clearance);

} // namespace hv::enemy
