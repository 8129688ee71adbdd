#pragma once

#include <cstdint>

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;

inline constexpr int64_t ENEMY_TORCH_IDLE = 0;
inline constexpr int64_t ENEMY_TORCH_DIVE = 53;
inline constexpr int64_t ENEMY_TORCH_BLAST = 54;

// The suicide diver: picks the farthest marked solid in reach, dives at it
// steering around other marks in the way, and blasts on contact.
void torch(EnemyRecord& enemy, EnemyContext& context);

} // namespace hv::enemy
