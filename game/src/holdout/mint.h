#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/enemy_record.h"
#include "records/step_output.h"

namespace hv::enemy {
struct EnemyTuning;
}

namespace hv::holdout {

struct MintResult {
    std::vector<EnemyRecord> enemies;  // in row order
    int64_t next_id = 0;               // the first id not used
};

// One new enemy per row, ids from first_id upward. Rows that are not exact
// are laid out on a three-column grid around their anchor by list index. A
// kind without prepared hit points is fatal.
MintResult mint(const std::vector<SpawnRow>& rows, const enemy::EnemyTuning& tuning, int64_t first_id);

} // namespace hv::holdout

namespace hv {

// Whole ticks of a stored number, rounded to nearest (halves up); absent or
// not above 0 gives 0.
int64_t exact_ticks(const std::optional<ExactNumber>& number);

} // namespace hv
