#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "holdout/yard_state.h"
#include "math/vec.h"
#include "records/bolt.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"

namespace hv {
struct Random;
}

namespace hv::holdout {

struct HoldoutPrepared;

using YardSeats = std::vector<std::optional<ShipRecord>>;

// A vessel shot down this tick.
struct VesselBloom {
    int64_t x = 0;
    int64_t y = 0;
    int64_t shooter = -1;  // the ship whose bolt finished it; -1 when none was recorded
    int64_t kind = 0;

    friend bool operator==(const VesselBloom&, const VesselBloom&) = default;
};

// The tick's vessel and overcharge upkeep: a new vessel when due, the orbit,
// burst marks, blooms (removing the bolts that hit vessels), one kill
// extension, expiry. previous_bolts are the bolts as the tick began.
void yard_overcharge_step(YardState& state, const HoldoutPrepared& prepared, const YardSeats& seats,
                          std::vector<BoltRecord>& bolts, const std::vector<BoltRecord>& previous_bolts,
                          const std::vector<EnemyRecord>& enemies, const HoldoutState& previous, int64_t tick,
                          Random& random);
// One vessel on the orbit toward the live cold objective farthest from the hot ones.
void spawn_vessel(YardState& state, const HoldoutPrepared& prepared, int64_t id, int64_t fallback_kind);
void orbit_vessels(YardState& state, int64_t step);
void oc_burst_marks(YardState& state, const YardSeats& seats, int64_t tick, int64_t cooldown);
// Bolts are tested last first against the working hulls; vessels at 0 bloom.
std::vector<VesselBloom> vessel_blooms(YardState& state, std::vector<BoltRecord>& bolts, int64_t vessel_r,
                                       int64_t bolt_r, const std::vector<BoltRecord>& previous_bolts, int64_t tick);
// The seats a bloom reaches (its shooter anywhere, others within OC_BLOOM_R) get its overcharge.
int64_t oc_apply_bloom(YardState& state, Vec point, const YardSeats& seats, int64_t kind, int64_t tick,
                       const HoldoutPrepared& prepared, int64_t shooter);
[[nodiscard]] bool oc_active(const YardState& state, int64_t seat, int64_t tick);
void oc_extend_on_kill(YardState& state, int64_t seat, int64_t tick, const HoldoutPrepared& prepared);
void oc_expire(YardState& state, int64_t tick);

} // namespace hv::holdout
