#pragma once

#include <cstdint>
#include <vector>

#include "records/death_record.h"
#include "records/enemy_record.h"

namespace hv {

struct DeathSweep {
    std::vector<EnemyRecord> enemies;
    std::vector<DeathRecord> deaths;
};

// Takes gone enemies (of `enemies`, then `spawned`) out into death records,
// forgets records at least keep_ticks old, and lets the dependants of owners
// that died at at_tick die with them. The result replaces the caller's lists.
DeathSweep sweep_deaths(const std::vector<EnemyRecord>& enemies, const std::vector<EnemyRecord>& spawned,
                        const std::vector<DeathRecord>& deaths, int64_t at_tick, int64_t keep_ticks);

// The death record of an enemy that has left play (its gone tick must be present).
DeathRecord death_record_of(const EnemyRecord& enemy);

} // namespace hv
