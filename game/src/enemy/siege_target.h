#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "math/vec.h"
#include "records/enemy_record.h"

namespace hv::enemy {

struct EnemyTuning;
struct SiegePolicyContext;

// The siege target policy: gives a siege elite its target objective and
// its home, each kind in its own way (the kilnmaw and the umbra-regent move
// on counter-clockwise between attacks). A kind outside the six is fatal.
void siege_target(EnemyRecord& elite, const SiegePolicyContext& policy, const EnemyTuning& tuning);

// A target the siege release looks at: its id, place and life (a row with
// no life left holds no siege).
struct SiegeRow {
    int64_t id = 0;
    Vec pos;
    int64_t life = 0;
};

// Ends the elite's attack at tick: recovery at once for the bellows,
// kilnborn, lien-engine and suture; the kilnmaw then goes back to its
// approach and asks for its next cradle; the umbra-regent aborts. Other
// kinds are left as they are.
void break_siege(EnemyRecord& elite, int64_t tick);

// The enemy list with the siege of the enemy with that id broken off when
// it besieges a target that no row with life left carries. An elite that is
// not besieging has no siege to release.
[[nodiscard]] std::vector<EnemyRecord> release_siege(const std::vector<EnemyRecord>& enemies, int64_t id,
                                                     std::span<const SiegeRow> rows, int64_t tick);

} // namespace hv::enemy
