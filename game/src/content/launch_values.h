#pragma once

// The pieces of opening state that the launch readers write (bodies, zones,
// solids, eddies, circles, debris, grapple targets, point lists) in the
// layout the state readers expect; one integer of a units table by path; the
// collision hull of an authored solid. Nothing here keeps state.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"
#include "value/native_value.h"
#include "value/ratio.h"

namespace hv::launch {

// One solid of an opening. blocks < 0: no block count; empty style: none.
struct SolidSpec {
    Vec pos;
    int64_t r = 0;  // 16.16
    Shape shape;
    int64_t blocks = -1;
    std::string style;
};

// An authored solid's collision hull and its 16.16 radius.
struct SolidHull {
    Shape shape;
    int64_t r = 0;
};

// An exact point.
using RatioPoint = std::pair<Ratio, Ratio>;

[[nodiscard]] NativeValue circle_value(Vec centre, int64_t radius);
[[nodiscard]] NativeValue circle_shape_value(Vec centre, int64_t radius);
[[nodiscard]] NativeValue circle_eddy_value(Vec pos, int64_t bound_r, bool damping);
// Takes the eddies over: the caller's value is left empty.
[[nodiscard]] NativeValue current_value(NativeValue& eddies);
[[nodiscard]] NativeValue body_value(int64_t id, Vec pos, int64_t radius);
[[nodiscard]] NativeValue zone_value(int64_t id, Vec pos, int64_t radius, int64_t hold_total);
// Numbers the solids from first_id on; next_id is the id after the last.
[[nodiscard]] NativeValue solids_value(const std::vector<SolidSpec>& solids, int64_t first_id, int64_t& next_id);
// Every element must carry "id", "pos" and "r"; one that lacks one gets null there.
[[nodiscard]] NativeValue grapple_targets_value(const NativeValue& targets);
[[nodiscard]] NativeValue debris_value(Vec centre, const Shape& shape, std::string_view style);
[[nodiscard]] NativeValue point_pairs_value(const std::vector<Vec>& points);

// The integer at the dotted path below root; refusals name the path walked
// ("units: a.b is missing", "units: a.b is not an integer").
[[nodiscard]] bool units_integer(const NativeValue& root, const char* const* path, std::size_t count, int64_t& value,
                                 std::string& error);
[[nodiscard]] inline bool units_integer(const NativeValue& root, std::initializer_list<const char*> path,
                                        int64_t& value, std::string& error) {
    return units_integer(root, path.begin(), path.size(), value, error);
}

// The hull of an authored solid: its outline ("verts", relative to its "x"
// and "y") when present, else a rough nine-sided polygon of its "r" jittered
// by seed.
[[nodiscard]] bool solidHull(const NativeValue& solid, int64_t seed, SolidHull& hull, std::string& error);

// A convex shape from exact points times scale: 16.16 vertices in order,
// outward unit normals (against the centroid), bound = farthest point + 1.
[[nodiscard]] Shape shape_from_points(const std::vector<RatioPoint>& points, const Ratio& scale);
// A shape from 16.16 points in order with the bound given; each edge's normal
// is its unit (dy, -dx), outward for points wound with a positive shoelace sum.
[[nodiscard]] Shape shape_with_bound(const std::vector<Vec>& points, int64_t bound);
// A convex polygon of count vertices (at least 3) on the circle of the
// radius rounded to whole units, the angles jittered by seed.
[[nodiscard]] Shape jittered_polygon_shape(const Ratio& radius, int64_t seed, int64_t count);

} // namespace hv::launch
