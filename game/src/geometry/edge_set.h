#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "math/edge.h"
#include "math/vec.h"

namespace hv {

struct EdgeDistance {
    int64_t signed_distance = 0;  // negative inside
    int64_t nearest_x = 0;
    int64_t nearest_y = 0;
    int64_t distance = 0;
};

// Directed edges of one or more closed loops, with a uniform grid index once
// there are 48 edges or more.
struct EdgeSet {
    static constexpr std::size_t kIndexThreshold = 48;

    std::vector<Edge> edges;
    bool indexed = false;
    int64_t min_x = 0;
    int64_t min_y = 0;
    int64_t max_x = 0;
    int64_t max_y = 0;
    int64_t cell = 0;
    int64_t columns = 0;
    int64_t rows = 0;
    int64_t row_height = 0;
    std::vector<std::vector<int32_t>> cells;      // rows * columns, row-major
    std::vector<std::vector<int32_t>> row_lists;  // one per row band

    // Rebuilds the index; call after every change of the edges.
    void build_index();
    // Even-odd rule.
    [[nodiscard]] bool contains(Vec p) const;
    // Through the row lists; a set that is not indexed is scanned edge by edge.
    [[nodiscard]] bool contains_indexed(Vec p) const;
    // Nearest outline point through the cells; nothing outside the bounds or when not indexed.
    std::optional<Vec> nearest_indexed(Vec p) const;
    EdgeDistance signed_distance(Vec p) const;
};

} // namespace hv
