#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/spawner_layout.h"
#include "records/spawner_columns.h"
#include "records/step_output.h"

namespace hv {

// The spawner step's result: the updated columns, then the rows made in this
// call in node order and, within a node, in placement order.
struct SpawnResult {
    SpawnerColumns columns;
    std::vector<SpawnRow> rows;
};

namespace tick {

// What one call of the spawner step reads; built by the module's schedule.
struct SpawnerFrame {
    const std::vector<SpawnerNode>& nodes;
    const std::vector<SpawnGroup>& groups;
    int64_t tick = 0;
    int64_t crowd = 0;  // seat count of the director lookups
    const DirectorTable& director;
    // (owner or none, slot count) -> one live flag per slot of the group.
    std::function<std::vector<bool>(const std::optional<holdout::SpawnOwner>&, int64_t)> live;
    // node index -> the wave node's enemy budget.
    std::function<int64_t(int64_t)> wave_quota;
    // Empty when the module has no port test.
    std::function<bool(Vec)> port_ok;
};

// Runs every spawner node for the frame's tick. Fatal when a column length
// differs from the node count or a node family is unknown.
SpawnResult step_records(const SpawnerFrame& frame, const SpawnerColumns& columns,
                         const std::vector<EnemyRecord>& enemies);

} // namespace tick
} // namespace hv
