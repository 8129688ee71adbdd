#pragma once

#include <cstdint>
#include <vector>

#include "geometry/placed_shape.h"
#include "geometry/swarm_grid.h"
#include "math/geometry.h"
#include "records/solid_record.h"

namespace hv {
struct SolidShapeCache;
}

namespace hv::combat {

// Contact bits of a solid: 4 stops the seats' fire, 8 stops hostile fire.
inline constexpr int64_t kBlocksSeatFire = 4;
inline constexpr int64_t kBlocksHostileFire = 8;

// One solid as a swept-shape target.
struct CollisionRow {
    Vec pos;
    int64_t radius = 0;
    bool hasShapes = false;
    int64_t index = 0;  // in the world's solid list; past its end for a module solid
    int64_t mask = 0;   // blocks & 12, 12 when blocks is absent
    std::vector<PlacedShape> posed;
    const std::vector<PlacedShape>* cached = nullptr;  // the shape cache's entry, when it serves

    const std::vector<PlacedShape>& shapes() const { return cached ? *cached : posed; }
};

// The tick's solids behind a grid; the combat grid of the tick. Refers into
// the shape cache it was built with, which must outlive it unchanged.
struct CollisionWorld {
    std::vector<CollisionRow> rows;
    int64_t margin = 0;  // the sweep's circle radius
    mutable SwarmTable grid;  // queries write its candidate list
};

// Every solid that is not gone and has a contact bit, world solids first. A
// cache made for this very world list lends its posed shapes; module solids
// are posed afresh.
CollisionWorld build_collision_world(const std::vector<SolidRecord>& worldSolids,
                                     const std::vector<SolidRecord>& moduleSolids, int64_t margin, int64_t minShift,
                                     const SolidShapeCache* cache);
// The same, rebuilt inside out (its storage reused).
void build_collision_world_into(CollisionWorld& out, const std::vector<SolidRecord>& worldSolids,
                                const std::vector<SolidRecord>& moduleSolids, int64_t margin, int64_t minShift,
                                const SolidShapeCache* cache);

// The first solid whose mask meets mask that a circle of the world's margin
// meets along the segment; part holds the row's index, -1 without a hit.
SweepHit collision_sweep(const CollisionWorld& world, const Segment& segment, int64_t mask);

} // namespace hv::combat
