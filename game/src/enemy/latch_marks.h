#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "records/enemy_record.h"

namespace hv::enemy {

struct LeechTuning;
struct SapperTuning;

// The small state the yard reads and changes on the kinds that latch on an
// objective or mark one: torches, sappers and leeches. Each accessor takes
// only its own kind; another kind ends the simulation.

// The body the torch blew up on that tick, else -1.
[[nodiscard]] int64_t torch_blast_at(const EnemyRecord& torch, int64_t tick);
// The torch's candidates; it marks its holdout objective when that is among them.
void torch_update_marks(EnemyRecord& torch, const std::vector<int64_t>& marks);
[[nodiscard]] int64_t torch_mark(const EnemyRecord& torch);

void sapper_update_marks(EnemyRecord& sapper, const std::vector<int64_t>& marks);
// The bite of a sapper latched (phase 52) for its windup, else -1.
[[nodiscard]] int64_t sapper_bite_ready(const EnemyRecord& sapper, const SapperTuning& tuning);
[[nodiscard]] int64_t sapper_bite(const EnemyRecord& sapper);

[[nodiscard]] int64_t leech_mark(const EnemyRecord& leech);
void leech_set_lists(EnemyRecord& leech, const std::vector<int64_t>& wet, const std::vector<int64_t>& marks);
// The mark of a leech latched (phase 54) for its windup, else -1.
[[nodiscard]] int64_t leech_drain_ready(const EnemyRecord& leech, const LeechTuning& tuning);
// Feeds the leech within 0 .. FED_CAP; what it drank grows by what it kept.
void leech_feed(EnemyRecord& leech, int64_t amount, const LeechTuning& tuning);
// What the leech's fed store does not take of the damage.
[[nodiscard]] int64_t leech_absorb(EnemyRecord& leech, int64_t damage);
// Once a leech is gone, its share of what it drank goes back to its mark:
// (mark, amount), stamped with the gone tick; nothing without a share.
[[nodiscard]] std::optional<std::pair<int64_t, int64_t>> leech_refund(EnemyRecord& leech, const LeechTuning& tuning);
// A dive that hit a body: (body, dive damage), once.
[[nodiscard]] std::optional<std::pair<int64_t, int64_t>> leech_blast(EnemyRecord& leech, const LeechTuning& tuning);

// A leech after feeding, absorbing, refunding and blasting, and what came of it.
struct LeechStep {
    EnemyRecord leech;
    int64_t damage_left = 0;
    std::optional<std::pair<int64_t, int64_t>> refund;
    std::optional<std::pair<int64_t, int64_t>> blast;
};
[[nodiscard]] LeechStep leech_step(const EnemyRecord& leech, int64_t feed, int64_t damage, const LeechTuning& tuning);

// Seeks players: playerSeeking present and true.
[[nodiscard]] bool is_seeking(const EnemyRecord& enemy);

} // namespace hv::enemy
