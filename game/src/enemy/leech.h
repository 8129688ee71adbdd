#pragma once

#include <cstdint>
#include <vector>

#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;
struct LeechTuning;

inline constexpr int64_t ENEMY_LEECH_IDLE = 0;
inline constexpr int64_t ENEMY_LEECH_BERTH = 53;
inline constexpr int64_t ENEMY_LEECH_LATCH = 54;
inline constexpr int64_t ENEMY_LEECH_SPENT = 55;
inline constexpr int64_t ENEMY_LEECH_DIVE = 56;

// The leech: berths and latches at a slot around a wet body in reach, or
// dives into a marked body; a taunting bastion pulls it away.
void leech(EnemyRecord& enemy, EnemyContext& context);

// The dive: keeps or chooses a marked body, flies at it and is spent on impact.
void leech_dive(EnemyRecord& enemy, EnemyContext& context, const LeechTuning& tuning);

// The nearest listed body in reach (a later one only when strictly nearer); -1 for none.
[[nodiscard]] int64_t leech_choose(const EnemyRecord& enemy, const EnemyContext& context,
                                   const std::vector<int64_t>& ids, const LeechTuning& tuning);

} // namespace hv::enemy
