#pragma once

#include <vector>

#include "combat/spawner_columns.h"
#include "tick/step_output.h"

namespace hv {

// The spawner step's result: the updated columns, then the rows made in this
// call in node order and, within a node, in placement order.
struct SpawnResult {
    SpawnerColumns columns;
    std::vector<SpawnRow> rows;
};

} // namespace hv
