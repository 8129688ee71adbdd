#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "math/vec.h"
#include "records/pilot_frame.h"

namespace hv {

struct CellRecord;
struct DeathRecord;
struct EnemyRecord;
struct ShipRecord;

namespace enemy {
struct EnemyTuning;
}

namespace pilot {

// One entry per live enemy whose kind has a collider, in list order.
std::vector<EnemyBody> enemy_bodies(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies);

// Velocity change one collapsar's pull gives a ship this tick.
Vec collapsar_pull(const EnemyRecord& collapsar, Vec ship_pos, Vec ship_vel, bool downed,
                   const enemy::EnemyTuning& tuning);
// Outward throw of the collapsars that died on the previous tick.
Vec collapsar_blast_push(const enemy::EnemyTuning& tuning, const std::vector<DeathRecord>& deaths, Vec ship_pos,
                         bool downed, int64_t tick);
// A pulsar's push away from itself.
Vec pulsar_push(const EnemyRecord& pulsar, Vec ship_pos, bool downed, const enemy::EnemyTuning& tuning);
// A lien-coupler towing this ship toward its hook tip.
Vec coupler_tractor_pull(const EnemyRecord& coupler, int64_t ship_id, Vec ship_pos, Vec ship_vel,
                         const enemy::EnemyTuning& tuning);
// The umbra-regent's running flings on this ship.
Vec umbra_regent_fling_push(const EnemyRecord& regent, int64_t ship_id, int64_t tick,
                            const enemy::EnemyTuning& tuning);
// Sum of the pushes live enemies put on a ship, in enemy list order.
Vec enemy_push(const enemy::EnemyTuning& tuning, const std::vector<EnemyRecord>& enemies, int64_t ship_id,
               Vec ship_pos, Vec ship_vel, bool downed, int64_t tick);

// The free cell the ship may pick up within reach: nearest first, the earlier
// cell on equal distances.
const CellRecord* nearest_free_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship, int64_t reach);
[[nodiscard]] bool holds_cell(const std::vector<CellRecord>& cells, const ShipRecord& ship);

} // namespace pilot
} // namespace hv
