#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "math/geometry.h"
#include "math/vec.h"

namespace hv {
struct ArenaBounds;
}

namespace hv::enemy {

// The inner corners of a concave polygon arena as solids: one quad 64 units
// deep just outside each edge. A convex arena (or any other shape) keeps no
// walls, only the edge points and inward normals.
struct NavWalls {
    std::vector<CollisionBody> walls;
    std::vector<Vec> points;   // each edge's first point
    std::vector<Vec> normals;  // inward unit normal per edge, (0, 0) when degenerate
    int64_t orientation = 0;   // +1 or -1; 0 without a polygon of 3 or more points

    void build(const ArenaBounds* bounds);
    // Edge number of a solid of the wall list, or -1 for any other solid.
    [[nodiscard]] int64_t edge_of(const CollisionBody& solid) const;
};

// A uniform grid over two solid lists (the second's items follow the first's)
// that answers which solids may touch a box. Small scenes keep no grid.
class NavIndex {
public:
    NavIndex() = default;
    NavIndex(std::span<const CollisionBody> first, std::span<const CollisionBody> second);

    void build();
    // Indices of every solid whose cells meet the box, ascending, each once.
    // The list is overwritten by the next query.
    const std::vector<int32_t>& query(int64_t min_x, int64_t min_y, int64_t max_x, int64_t max_y);

    [[nodiscard]] std::size_t size() const { return first_.size() + second_.size(); }
    [[nodiscard]] const CollisionBody& solid(std::size_t k) const {
        return k < first_.size() ? first_[k] : second_[k - first_.size()];
    }
    [[nodiscard]] bool has_grid() const { return columns_ > 0; }
    [[nodiscard]] int32_t shift() const { return shift_; }
    // Bytes held by the lists beyond the object itself.
    [[nodiscard]] uint64_t storage() const;

private:
    [[nodiscard]] int64_t cell(int64_t v, int64_t origin, int64_t count) const;

    std::span<const CollisionBody> first_;
    std::span<const CollisionBody> second_;
    bool built_ = false;
    int32_t shift_ = 0;
    int64_t columns_ = 0;
    int64_t rows_ = 0;
    int64_t origin_x_ = 0;
    int64_t origin_y_ = 0;
    std::vector<int32_t> cell_start_;
    std::vector<int32_t> cell_items_;
    std::vector<int32_t> result_;
    std::vector<uint32_t> stamps_;
    uint32_t query_count_ = 0;
};

// One enemy's question to the planner.
struct NavQuery {
    Vec start;
    Vec goal;
    int64_t radius = 0;  // the enemy's collision radius
    int64_t skin = 0;
    bool has_self = false;
    int64_t self = 0;    // owner id of the enemy's own solids
    int64_t budget = 0;  // work limit of one search

    [[nodiscard]] bool own(const CollisionBody& solid) const { return has_self && solid.owned && solid.owner == self; }
    [[nodiscard]] int64_t resolve_radius() const;
    [[nodiscard]] int64_t sweep_radius() const;
};

struct NavPlan {
    std::vector<Vec> waypoints;  // corners between start and goal
    int64_t length = 0;          // through the waypoints to the goal
    bool complete = false;
    int64_t work = 0;
};

struct NavHit {
    bool hit = false;
    std::size_t solid = 0;
};

// The point moved out of the nearby solids (at most four passes).
Vec nav_resolve_point(NavIndex& index, const NavQuery& query, Vec point);
// Whether a circle moving along the segment meets the solid. With start_rule,
// a solid already touched at the start counts only when the move runs into it.
[[nodiscard]] bool nav_hit_test(const CollisionBody& solid, const Segment& segment, int64_t radius, bool start_rule,
                                int64_t& distance);
// The nearest solid met along the segment; equal distances keep the lower index.
NavHit nav_first_hit(NavIndex& index, const NavQuery& query, const Segment& segment, bool start_rule,
                     int64_t& work);
// A short path of corners around the solids in the way: a visibility search
// that learns its obstacles from the legs of its own plans, within the budget.
NavPlan nav_plan(NavIndex& index, const NavWalls& walls, const ArenaBounds* bounds, const NavQuery& query);

// The navigation working set of one tick's enemy step.
struct NavState {
    NavWalls walls;
    NavIndex index_all;    // the tick's solids, then the walls
    NavIndex index_walls;  // the walls only
    bool ready = false;
    bool used = false;
    int64_t work = 0;  // search work spent this tick, shared by every enemy

    void reset() {
        ready = false;
        used = false;
        work = 0;
    }
    // Bytes held by the lists beyond the object itself.
    [[nodiscard]] uint64_t storage() const;
};

} // namespace hv::enemy
