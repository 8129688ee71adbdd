#pragma once

#include <cstdint>

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

inline constexpr int64_t ENEMY_MINELAYER_CRAWL = 22;
inline constexpr int64_t ENEMY_MINELAYER_SOW = 23;

// The crawler that follows a ship near its home and sows fused mines behind
// it while its rack holds.
void minelayer(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
