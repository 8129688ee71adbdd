#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "math/vec.h"

namespace hv {

// Swarm members as parallel per-record arrays, bucketed in a uniform grid for
// neighbour queries. The owner fills the arrays, then builds the grid.
struct SwarmTable {
    // The grid never spans more than this many cells in either direction.
    static constexpr int64_t kMaxCellSpan = 96;
    // Cell sizes the margin search may try; larger shifts only keep the grid bounded.
    static constexpr int32_t kMaxSearchShift = 27;
    static constexpr int32_t kMaxShift = 62;

    std::vector<int64_t> ids;
    std::vector<int64_t> phase;
    std::vector<int64_t> target;
    std::vector<int64_t> x;
    std::vector<int64_t> y;
    std::vector<int64_t> vx;
    std::vector<int64_t> vy;
    std::vector<int32_t> kind;
    // Kind ids the owner resolves once; -1 when absent.
    int32_t glint_kind = -1;
    int32_t grit_kind = -1;
    int32_t wasp_kind = -1;
    std::vector<uint8_t> keep;

    uint32_t count = 0;
    int32_t shift = 22;  // cell size 2^shift
    int32_t cols = 0;
    int32_t rows = 0;
    int64_t cell_x0 = 0;
    int64_t cell_y0 = 0;
    int64_t margin = 0;  // cells are never smaller, and every query grows by it
    std::vector<int32_t> cell_start;
    std::vector<int32_t> members;
    std::vector<int32_t> found;

    // Records present in every per-record array.
    std::size_t record_count() const;
    // Grid over the listed records; indices that name no complete record are left out.
    void build(std::span<const int32_t> indices, int32_t min_shift);
    // Writes the members of every cell the padded box touches to the start of
    // found and returns how many.
    uint32_t query(int64_t min_x, int64_t min_y, int64_t max_x, int64_t max_y, int64_t pad);
};

struct FlockParams {
    int64_t sep_accel = 0;
    int64_t sep_radius = 0;
    int64_t flock_radius = 0;
    int64_t cohesion = 0;
    int64_t alignment = 0;
    int64_t phase = 0;
    int64_t target = 0;
    int64_t target_phase = 0;
};

// Push away from same-kind neighbours closer than radius, capped at accel.
Vec swarm_separation(SwarmTable& table, int64_t self_id, Vec pos, int32_t kind, int64_t radius, int64_t accel);
// Separation from close neighbours of the same kind and phase; without any,
// cohesion toward and alignment with the flock neighbours.
Vec swarm_flock(SwarmTable& table, int64_t self_id, Vec pos, Vec vel, int32_t kind, const FlockParams& params);

} // namespace hv
