#pragma once

#include <cstdint>

#include "math/vec.h"

namespace hv {

// One directed edge of a polygonal region: start point and vector to the end.
struct Edge {
    Vec a;
    Vec ab;

    friend bool operator==(const Edge&, const Edge&) = default;
};

// Whether the edge crosses the ray from p towards +x. Half-open in y, so a
// vertex shared by two edges counts once and horizontal edges never count.
[[nodiscard]] bool edge_crosses_ray(const Edge& edge, Vec p);
// Clamped projection of p on the edge, 16.16 in [0, 1.0]; 0 for a degenerate edge.
int64_t edge_fraction(const Edge& edge, Vec p);

} // namespace hv
