#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "math/edge.h"
#include "game/support/test_values.h"
#include "math/vec.h"
#include "value/native_value.h"

namespace hv::arena_test {

using testv::array_of;
using testv::kOne;
using testv::map_of;
using testv::units;

inline NativeValue vec_value(int64_t x, int64_t y) { return NativeValue::vector(units(x, y)); }

// Closed outline through the points, as edges {a, ab}.
inline std::vector<Edge> outline(const std::vector<Vec>& pts) {
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Vec a = pts[i];
        const Vec b = pts[(i + 1) % pts.size()];
        edges.push_back(Edge{a, Vec{b.x - a.x, b.y - a.y}});
    }
    return edges;
}

inline NativeValue polygon_value(const std::vector<Edge>& edges, Vec min, Vec max) {
    std::vector<NativeValue> items;
    for (const Edge& e : edges)
        items.push_back(map_of({{"a", NativeValue::vector(e.a)}, {"ab", NativeValue::vector(e.ab)}}));
    return map_of({{"edges", array_of(std::move(items))},
                   {"kind", NativeValue::text("polygon")},
                   {"max", NativeValue::vector(max)},
                   {"min", NativeValue::vector(min)}});
}

} // namespace hv::arena_test
