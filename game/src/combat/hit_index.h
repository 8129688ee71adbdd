#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "combat/hit_shapes.h"
#include "geometry/placed_shape.h"
#include "geometry/swarm_grid.h"
#include "math/geometry.h"
#include "records/enemy_record.h"
#include "world/world_state.h"

namespace hv::combat {

// The uniform grid over enemy (or solid) positions: the swarm table's grid,
// with only its positions filled.
using EnemyGrid = SwarmTable;

// Makes the grid's per-record arrays hold count zeroed records.
void reset_grid_points(EnemyGrid& grid, std::size_t count);

// One position per enemy; the ones not gone are listed and bucketed, starting
// at cell shift min_shift, every query grown by reach.
void index_enemies(EnemyGrid& grid, const std::vector<EnemyRecord>& enemies, int64_t reach, int64_t min_shift);

// The largest of boundR and guardReach over the bodies of enemies not gone.
int64_t enemy_reach(const std::vector<EnemyRecord>& enemies, const std::vector<HitBody>& bodies);

// The first ship or enemy along a segment.
struct FirstHit {
    int64_t targetId = 0;    // the ship's id or the enemy body's credit id
    int64_t shipIndex = -1;  // seat index, -1 for an enemy
    int64_t enemyIndex = -1;
    int64_t distance = 0;
    Vec point;
};

// Ships and enemies as a segment meets them, for one combat step or one
// presentation query. Ships are a snapshot of the build; enemies' gone flags
// are read live.
struct HitIndex {
    const std::vector<EnemyRecord>* enemies = nullptr;
    SeatList ships;
    const std::vector<HitBody>* hitBodies = nullptr;
    std::vector<std::optional<std::vector<PlacedShape>>> shipShapes;
    std::vector<std::optional<std::vector<PlacedShape>>> enemyShapes;  // posed on first need
    EnemyGrid grid;
    int64_t margin = 0;

    // An index over the enemies only, owned by out.
    static void build_for_enemies(std::unique_ptr<HitIndex>& out, const std::vector<EnemyRecord>& enemies,
                                  const std::vector<HitBody>& hitBodies, int64_t margin, int64_t min_shift);
    static void release(std::unique_ptr<HitIndex>& owner);
    // Nearest target; ties go to ships, then the lower seat, then the lower enemy index.
    [[nodiscard]] static bool first_hit(HitIndex& index, const Segment& segment, int64_t ownerId,
                                        std::span<const int64_t> exclusions, bool withShips, FirstHit& answer);
    [[nodiscard]] static bool first_enemy_hit(HitIndex& index, const Segment& segment, int64_t& distance, Vec& point);
};

} // namespace hv::combat
