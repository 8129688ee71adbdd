#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "holdout/prepared.h"
#include "holdout/yard_state.h"
#include "math/vec.h"
#include "records/enemy_record.h"
#include "records/step_output.h"

namespace hv::holdout {

// Children of a boss's retinue join the retinue: a row whose support owner
// is gone is dropped, and a row whose parent belongs to a retinue takes the
// parent's owner, slot and generation (values the row sets stay) as a member
// that does not seek players.
[[nodiscard]] std::vector<SpawnRow> inherit_support(const std::vector<EnemyRecord>& enemies,
                                                    std::vector<SpawnRow> rows);

// The yard's objectives that are alive and hot (and, with only, carry that
// id), nearest to point first; equal distances keep the list order.
[[nodiscard]] std::vector<ObjectiveRecord> nearest_targets(const YardState& yard, Vec point,
                                                           std::optional<int64_t> only);

// Puts a torch on the ring about its target objective, clear of the enemies,
// the rows admitted so far, the objectives and the solids; false (row left
// as it was) when no place is free.
[[nodiscard]] bool place_torch(const YardState& yard, const HoldoutPrepared& prepared,
                               const std::vector<EnemyRecord>& enemies, const std::vector<SpawnRow>& admitted,
                               SpawnRow& row);

// The holdout yard's last say over the tick's spawn rows: retinue
// inheritance, a target objective for each attacker, berths about the
// objectives for the kinds that hold one (a repair drone of a pair tends the
// berth its leader took: its node's PAIR is the key, a SUPPORT node is a
// drone, each leader's berth serves one drone), a scattered free spot for
// the others, and homes pushed out of the objectives.
[[nodiscard]] std::vector<SpawnRow> holdout_admit(const YardState& yard, const HoldoutPrepared& prepared,
                                                  const std::vector<EnemyRecord>& enemies,
                                                  std::vector<SpawnRow> rows);

} // namespace hv::holdout
