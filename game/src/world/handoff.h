#pragma once

#include <memory>
#include <vector>

#include "records/enemy_record.h"
#include "records/telegraph.h"
#include "world/world_state.h"

namespace hv::tick {

// What a tick that ends a leg hands to the next leg. Made once by the tick,
// then only read through a shared pointer; it lives as long as its last
// holder. Members are destroyed in reverse order: telegraphs, enemies, world.
struct Handoff {
    WorldState world;                        // the world as it stood before the commit
    std::vector<EnemyRecord> enemies;        // the tick's merged enemy list
    std::vector<TelegraphRecord> telegraphs; // the tick's telegraph step result
};

// Moves the three lists in; the sources are left empty.
std::shared_ptr<const Handoff> make_handoff(WorldState&& world, std::vector<EnemyRecord>&& enemies,
                                            std::vector<TelegraphRecord>&& telegraphs);

} // namespace hv::tick
