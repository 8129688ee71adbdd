#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/hull_collide.h"
#include "geometry/placed_shape.h"
#include "math/edge.h"
#include "math/vec.h"
#include "records/pilot_frame.h"

namespace hv {

struct Shape;
struct SolidRecord;

namespace pilot {

// The containment part of the obstacle set, as the arena bounds fill it.
struct ObstacleBounds {
    int32_t kind = HullWorld::kBoundsNone;  // 3: polygon
    Vec circle_center;
    int64_t circle_radius = 0;
    Vec rect_min;
    Vec rect_max;
    std::vector<Edge> edges;  // polygon outline: start point and edge vector
};

// Placed shapes of one solid list, one entry per solid (null for a solid
// without shapes), kept so that the list need not be placed again.
struct PlacedSolidCache {
    const std::vector<SolidRecord>* source = nullptr;
    std::vector<std::shared_ptr<const std::vector<PlacedShape>>> shapes;
};
PlacedSolidCache make_placed_solid_cache(const std::vector<SolidRecord>& solids);

// What ships collide with and what rays stop at in one tick: the bounds, the
// arena shape (shield), the blocking enemy bodies (blockers) and the world's
// and then the module's solids (bodies). Built once per tick and shared by
// every seat; rebuilt in place so entries keep their storage.
class PilotObstacles {
public:
    PilotObstacles() = default;
    PilotObstacles(const std::vector<SolidRecord>* solids, const Shape* arena_shape,
                   const std::vector<SolidRecord>* module_solids, const std::vector<EnemyBody>* enemy_bodies,
                   const ObstacleBounds* bounds);

    void rebuild(const std::vector<SolidRecord>* solids, const Shape* arena_shape,
                 const std::vector<SolidRecord>* module_solids, const std::vector<EnemyBody>* enemy_bodies,
                 const ObstacleBounds* bounds, const PlacedSolidCache* cache);
    // Appends one entry per solid that is not destroyed and not marked as non-blocking.
    void add_solids(const std::vector<SolidRecord>& solids, const PlacedSolidCache* cache);

    const HullWorld& world() const { return world_; }

private:
    HullWorld world_;
    std::size_t blocker_count_ = 0;
    std::size_t body_count_ = 0;
};

// Smallest hit distance in (0, max) of a ray against the arena shape and the
// solids (not the enemy bodies or the bounds), outlines grown by pad.
std::optional<int64_t> cast_obstacle_ray(const PilotObstacles& obstacles, Vec origin, Vec dir, int64_t max_dist,
                                         int64_t pad);

using RayProbe = std::function<std::optional<int64_t>(Vec, Vec, int64_t)>;
// Both capture the obstacle set, which must outlive them.
RayProbe ray_to_obstacles(const PilotObstacles& obstacles);
// Polygon bounds only: the first edge crossing in (0, max].
RayProbe ray_to_bounds(const PilotObstacles& obstacles);

} // namespace pilot
} // namespace hv
