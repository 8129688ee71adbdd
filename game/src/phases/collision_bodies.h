#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/placed_shape.h"
#include "math/geometry.h"
#include "math/vec.h"

namespace hv {

struct SolidRecord;

// Blocking bits of a solid's "blocks"; a solid without "blocks" blocks all four.
inline constexpr int64_t kBlocksAll = 15;

// The world solids' shapes turned to their poses, kept in the tick's reusable
// buffers so that the three body lists of a tick rotate every outline once.
// Bodies built from it point into it: it must outlive them and must not be
// rebuilt while they are in use.
struct SolidShapeCache {
    const std::vector<SolidRecord>* source = nullptr;
    // One entry per solid of source, in order (empty for a solid without shapes).
    std::vector<std::vector<PlacedShape>> placed;
    // The pose each entry was built for; an entry whose solid moved since then
    // makes the whole cache unusable rather than serve a stale outline.
    struct Pose {
        Vec pos;
        Vec facing;
        const void* shapes = nullptr;
    };
    std::vector<Pose> poses;

    // True when the cache was built from this very list, as it is now.
    [[nodiscard]] bool serves(const std::vector<SolidRecord>& solids) const;
};

// Rebuilds the cache from solids, reusing its buffers.
void build_solid_shape_cache(SolidShapeCache& cache, const std::vector<SolidRecord>& solids);

// Whether a solid takes part in the lists of the mask: a matching bit and not gone.
[[nodiscard]] bool solid_blocks(const SolidRecord& solid, int64_t mask);

// Appends the bodies of one solid when it blocks the mask. placed, when given,
// holds that solid's shapes already turned to its pose (one per shape).
void append_solid_bodies(std::vector<CollisionBody>& out, std::size_t& count, const SolidRecord& solid,
                         int64_t mask, const std::vector<PlacedShape>* placed);

// World solids first, then module solids, each in order.
std::vector<CollisionBody> collision_bodies(const std::vector<SolidRecord>& world,
                                            const std::vector<SolidRecord>& module, int64_t mask);
// As collision_bodies, written over out from its start (out ends with exactly
// the bodies written). The cache serves the world solids only, and only when
// it was built from world.
std::size_t collision_bodies_into(std::vector<CollisionBody>& out, const std::vector<SolidRecord>& world,
                                  const std::vector<SolidRecord>& module, int64_t mask,
                                  const SolidShapeCache* cache);

// Distance along the unit direction to the first solid of the mask within
// length; nothing when the ray is clear.
std::optional<int64_t> ray_cast_solids(const std::vector<SolidRecord>& world, const std::vector<SolidRecord>& module,
                                       int64_t mask, Vec origin, Vec dir, int64_t length);

} // namespace hv
