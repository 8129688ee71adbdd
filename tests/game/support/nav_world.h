#pragma once

// Arenas and solids for the navigation and swarm tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/support/test_values.h"
#include "math/edge.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "pilot/environment/bounds.h"

namespace hv::nav_test {

using testv::kOne;

inline Vec at(int64_t x, int64_t y) { return {x * kOne, y * kOne}; }

// A polygon arena through the points, in the order given.
inline std::shared_ptr<const PolygonBounds> polygon_arena(const std::vector<Vec>& points) {
    auto p = std::make_shared<PolygonBounds>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec b = points[(i + 1) % points.size()];
        p->edges.edges.push_back(Edge{points[i], vec_sub(b, points[i])});
    }
    p->edges.build_index();
    p->min = at(-10000, -10000);
    p->max = at(10000, 10000);
    return p;
}

inline std::shared_ptr<const RectBounds> rect_arena(Vec min, Vec max) {
    auto r = std::make_shared<RectBounds>();
    r->min = min;
    r->max = max;
    return r;
}

// A circle solid that belongs to nobody.
inline CollisionBody circle_solid(Vec pos, int64_t radius) {
    CollisionBody body;
    body.pos = pos;
    body.radius = radius;
    return body;
}

} // namespace hv::nav_test
