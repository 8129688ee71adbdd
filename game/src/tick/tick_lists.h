#pragma once

#include <cstdint>
#include <vector>

#include "records/bolt.h"
#include "records/enemy_record.h"
#include "records/solid_record.h"
#include "records/telegraph.h"
#include "records/telegraph_request.h"

namespace hv::enemy {
struct EnemyShot;
}

namespace hv::tick {

// How the tick grows its lists from the steps' requests. Each takes the entity
// id counter and returns it as it stands after the ids it gave out.

// Most solids the world holds after a module's additions; most telegraphs
// after its requests.
inline constexpr std::size_t kMaxTickSolids = 256;
inline constexpr std::size_t kMaxTickTelegraphs = 1024;

// The first shots that fit below max_projectiles become bolts, in order.
int64_t fire_enemy_shots(std::vector<BoltRecord>& bolts, const std::vector<enemy::EnemyShot>& shots, int64_t counter,
                         int64_t max_projectiles, int64_t tick);

// The module's shots join one by one while the list is below max_projectiles.
int64_t fire_module_shots(std::vector<BoltRecord>& bolts, std::vector<BoltRecord>& shots, int64_t counter,
                          int64_t max_projectiles);

// A bolt that names an owner enemy stays only while that enemy is in play.
void drop_orphan_bolts(std::vector<BoltRecord>& bolts, const std::vector<EnemyRecord>& enemies);

// One telegraph per request while the list is below kMaxTickTelegraphs.
int64_t lay_requested_telegraphs(std::vector<TelegraphRecord>& telegraphs,
                                 const std::vector<TelegraphRequest>& requests, int64_t counter);

// Drops the removed ids, then appends the added solids while the list is
// below kMaxTickSolids; kept solids are never dropped for the limit.
int64_t rebuild_solid_list(std::vector<SolidRecord>& solids, const std::vector<int64_t>& removed,
                           std::vector<SolidRecord>& added, int64_t counter);

} // namespace hv::tick
