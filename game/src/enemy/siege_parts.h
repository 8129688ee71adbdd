#pragma once

#include <cstdint>
#include <vector>

#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyTuning;

// Whether the elite keeps the part (the siege target policy asks it too).
[[nodiscard]] bool claims_part(const EnemyRecord& elite, const EnemyRecord& part);

// Stores the denial tick and the part's killer in the elite's state; a kind
// that is not a siege elite is fatal.
void record_denial(EnemyRecord& elite, int64_t tick, const EnemyRecord& part);

// The denial of bellows, kilnborn and suture: a part of the running attack
// destroyed this tick (for the suture: its last anchor), or the bellows'
// pearl landed, starts the elite's recovery.
void deny_on_part_loss(EnemyRecord& elite, const std::vector<EnemyRecord>& enemies, int64_t tick,
                       int64_t recovery_ticks);

// The tick's settling of the siege elites after combat: elites react to the
// loss of their parts, and parts that no live elite keeps are removed
// (despawn cause 3). Every other enemy stays as it is; the list is settled in
// place, so callers that are done with it move it in.
std::vector<EnemyRecord> siege_elites_step(std::vector<EnemyRecord> enemies, const EnemyTuning& tuning,
                                           int64_t tick);

// Pins kilnmaw crystals to their sockets and pushes every other enemy out of
// the clearance of crystals and regent hinges. A list without crystals and
// hinges comes back as it is.
std::vector<EnemyRecord> clear_siege_parts(std::vector<EnemyRecord> enemies, const EnemyTuning& tuning);

} // namespace hv::enemy
