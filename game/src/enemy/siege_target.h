#pragma once

#include <cstdint>
#include <optional>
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

// The elite's siege ticket (the call that brought it), present or not;
// fatal for a kind that is not a siege elite.
[[nodiscard]] std::optional<int64_t> siege_ticket(const EnemyRecord& elite);
[[nodiscard]] int64_t siege_ticket_or_zero(const EnemyRecord& elite);
// A siege elite holding exactly that ticket; false for every other kind.
[[nodiscard]] bool holds_ticket(const EnemyRecord& enemy, int64_t ticket);
// a besieges and both came with the same siege ticket.
[[nodiscard]] bool besieges_same(const EnemyRecord& a, const EnemyRecord& b);
// The enemy is pressing its attack (per kind: besieging, locked on, on its
// way); false for a gone enemy and for kinds that never press.
[[nodiscard]] bool is_pressing(const EnemyRecord& enemy);

// The lane gun's (culverin's or tollbooth's) marked target, -1 for none;
// fatal for other kinds.
[[nodiscard]] int64_t lane_gun_mark(const EnemyRecord& gun);
void set_lane_gun_mark(EnemyRecord& gun, int64_t id);
// The gun's candidates become the list; a mark no longer among them is dropped.
void update_lane_gun_marks(EnemyRecord& gun, const std::vector<int64_t>& candidates);

} // namespace hv::enemy
