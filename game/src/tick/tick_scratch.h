#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "combat/collision_world.h"
#include "geometry/obstacles.h"
#include "math/geometry.h"
#include "phases/collision_bodies.h"

namespace hv::enemy {
struct EnemyContext;
}

namespace hv::tick {

// Storage a session keeps between its ticks so that a running session does
// not allocate every tick. Between ticks it holds only storage, no meaning.
// Movable, not copyable; a moved-from scratch is empty.
struct Scratch {
    // The world solids placed at their poses, shared by every body list of a tick.
    SolidShapeCache solid_cache;
    // The solid bodies the enemy steps see: blocking bit 2, then bit 8.
    std::vector<hv::CollisionBody> enemy_shapes;
    std::vector<hv::CollisionBody> blocker_shapes;
    // The combat grid of the world's and the module's solids.
    combat::CollisionWorld combat_grid;
    // What every seat's pilot step collides with, rebuilt once per tick.
    pilot::PilotObstacles pilot_cache;
    pilot::ObstacleBounds pilot_bounds;
    bool pilot_cache_ready = false;  // rebuilt this tick
    // Created by the tick on first use; lives until the scratch is released
    // or destroyed.
    std::unique_ptr<enemy::EnemyContext> enemy_context;
    uint64_t footprint = sizeof(Scratch);  // bytes held, as measured by the last reset

    Scratch() noexcept;
    Scratch(Scratch&& other) noexcept;
    Scratch& operator=(Scratch&& other) noexcept;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch();
};

// Above this many bytes the end-of-tick reset releases everything.
inline constexpr uint64_t SCRATCH_KEEP_LIMIT = 2097152;

// The kept enemy context, created empty on first use.
enemy::EnemyContext& scratch_enemy_context(Scratch& scratch);

// End-of-tick reset, also run when a tick unwinds: empties the kept lists
// while keeping their storage, then measures the storage and releases all of
// it when it exceeds SCRATCH_KEEP_LIMIT.
void scratch_reset(Scratch& scratch) noexcept;

// Bytes the scratch holds now: its own size plus the storage of everything
// it owns. Not stored.
uint64_t scratch_footprint(const Scratch& scratch) noexcept;

// Drops all storage, the kept enemy context included; the scratch is then
// as freshly constructed.
void scratch_release(Scratch& scratch) noexcept;

} // namespace hv::tick
