#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "math/edge.h"
#include "math/vec.h"

namespace hv {


// A line segment with its direction, length and bounding box precomputed.
struct Segment {
    Vec a;
    Vec b;
    Vec dir;  // unit; (1.0, 0) for a zero-length segment
    int64_t length = 0;
    int64_t min_x = 0;
    int64_t max_x = 0;
    int64_t min_y = 0;
    int64_t max_y = 0;

    static Segment make(Vec a, Vec b);
    // Distance along the segment at which a circle of radius r around centre is
    // first touched; false when the segment does not reach it.
    [[nodiscard]] bool circle_entry(Vec centre, int64_t r, int64_t& t) const;
};

struct SweepHit {
    bool hit = false;
    int64_t t = 0;  // distance along the unit direction
    Vec normal;
    int64_t part = -1;
};

// A body that segment casts and overlap resolution test against: a circle, or a
// convex polygon (verts relative to pos, normals[i] the outward normal of the
// edge from verts[i] to verts[i + 1]).
struct CollisionBody {
    Vec pos;
    int64_t radius = 0;  // circle radius; for polygons the margin of the box pre-test
    bool owned = false;
    int64_t owner = 0;
    bool is_polygon = false;
    int64_t reach = 0;  // radius around pos that encloses the polygon
    std::vector<Vec> verts;
    std::vector<Vec> normals;
    // When set, used instead of the body's own lists (must outlive the body).
    const std::vector<Vec>* shared_verts = nullptr;
    const std::vector<Vec>* shared_normals = nullptr;
};

struct PolygonDistance {
    int64_t signed_distance = 0;  // negative inside
    int64_t distance = 0;
    Vec closest;
};

// First contact of a circle of radius r moving from start along the unit
// direction dir with a convex polygon whose verts are relative to origin.
// Lists that are empty or of different lengths never hit.
SweepHit sweep_contact(Vec start, Vec dir, Vec origin, std::span<const Vec> verts, std::span<const Vec> normals,
                       int64_t r);
SweepHit segment_body_contact(const Segment& s, const CollisionBody& body, int64_t r);
// Nearest contact over the bodies in order; equal distances keep the earlier body.
SweepHit cast_segment(std::span<const CollisionBody> bodies, const Segment& s, int64_t r, bool skip_owned,
                      int64_t owner);
[[nodiscard]] bool line_blocked(Vec from, Vec to, int64_t r, std::span<const CollisionBody> bodies);
// Whether a cast's hit blocks the line: met from outside, not while leaving.
[[nodiscard]] bool cast_blocks(const Segment& s, const SweepHit& hit);
// Point of the closed outline through points nearest to p; (0, 0) for no points.
Vec closest_outline_point(std::span<const Vec> points, Vec p);
// How far a circle of radius r at p must move to leave the body; nothing when clear.
std::optional<Vec> body_push_out(const CollisionBody& body, Vec p, int64_t r);
// Pushes the circle out of the bodies (at most four passes) and removes the
// velocity part that runs into them. Returns whether anything was touched.
bool resolve_overlaps(Vec& pos, Vec& vel, int64_t r, std::span<const CollisionBody> bodies);
// The end of a push-out: the circle moves to moved and loses the velocity
// part that runs against the total push. Returns whether anything pushed.
bool settle_push(Vec& pos, Vec& vel, Vec moved, Vec total);
PolygonDistance polygon_distance(Vec p, std::span<const Edge> edges);

} // namespace hv
