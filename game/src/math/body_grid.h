#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "math/geometry.h"

namespace hv {

// A uniform bucket grid over a list of collision bodies that stays fixed for
// a while (a tick's solids), for the casts and push-outs that would otherwise
// test every body. Every answer equals the plain scan's over the whole list,
// nearest hit and tie order included: a query only narrows the bodies down to
// those that can touch, and tests them in list order. Bodies whose shape the
// grid cannot bound (huge, far out, or polygons that are not clean convex
// outlines) are tested on every query; out-of-range queries scan everything.
//
// Queries reuse one scratch list, so one grid serves one thread at a time.
class BodyGrid {
public:
    // The bodies must outlive the grid's use; an empty list is fine.
    void build(std::span<const CollisionBody> bodies);

    [[nodiscard]] std::span<const CollisionBody> bodies() const { return bodies_; }

    // As cast_segment over bodies().
    [[nodiscard]] SweepHit cast_segment(const Segment& s, int64_t r, bool skip_owned, int64_t owner);
    // As line_blocked over bodies().
    [[nodiscard]] bool line_blocked(Vec from, Vec to, int64_t r);
    // As resolve_overlaps over bodies().
    bool resolve_overlaps(Vec& pos, Vec& vel, int64_t r);

private:
    // Every body after `after` whose push-out box can hold p, ascending.
    [[nodiscard]] bool point_candidates(Vec p, int64_t r, int64_t after);
    void add_cells(int64_t col, int64_t row_lo, int64_t row_hi);
    void finish_candidates(int64_t after);

    std::span<const CollisionBody> bodies_;
    bool gridded_ = false;
    int32_t shift_ = 0;
    int64_t col0_ = 0;
    int64_t row0_ = 0;
    int64_t cols_ = 0;
    int64_t rows_ = 0;
    int64_t segment_reach_ = 0;  // largest reach of a gridded body around its position
    int64_t push_reach_ = 0;     // largest push-out radius of a gridded body
    std::vector<uint32_t> cell_start_;
    std::vector<uint32_t> members_;
    std::vector<uint32_t> wide_;  // tested on every query
    std::vector<uint32_t> found_;
};

} // namespace hv
