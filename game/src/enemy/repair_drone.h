#pragma once

#include <cstdint>

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyContext;
struct EnemyTuning;

inline constexpr int64_t ENEMY_REPAIR_DRONE_IDLE = 0;  // roaming
inline constexpr int64_t ENEMY_REPAIR_DRONE_APPROACH = 3;
inline constexpr int64_t ENEMY_REPAIR_DRONE_CHANNEL = 4;
inline constexpr int64_t ENEMY_REPAIR_DRONE_RECOVER = 5;  // menders only

// The repair drone. With wp 4 a mender that channels a beam into a wounded
// ally (hit points first, then a guard shield); otherwise a drainer that
// berths at a held zone and drains it, or patrols when there are no zones.
void step_mender(EnemyRecord& enemy, EnemyContext& context);

// The heal a mender's channel tick leaves for its ward.
struct MendEffect {
    bool heal_hp = false;  // false: the guard shield
    int64_t amount = 0;
    int64_t guard_r = 0;
    int64_t shield_milli = 0;
    const EnemyTuning* tuning = nullptr;

    void operator()(EnemyRecord& target) const;
};

} // namespace hv::enemy
