#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "game/support/test_values.h"
#include "geometry/edge_set.h"
#include "math/fixed.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

// Closed loop through the points, in order.
void add_loop(std::vector<Edge>& edges, const std::vector<Vec>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec a = points[i];
        const Vec b = points[(i + 1) % points.size()];
        edges.push_back({a, vec_sub(b, a)});
    }
}

// Square of side 24 around the origin, each side cut into `per_side[k]` equal
// edges: bottom (left to right), right (upward), top, left (downward).
std::vector<Edge> cut_square(const int (&per_side)[4]) {
    const Vec corners[4] = {units(-12, -12), units(12, -12), units(12, 12), units(-12, 12)};
    std::vector<Vec> points;
    for (int k = 0; k < 4; ++k) {
        const Vec a = corners[k];
        const Vec d = vec_sub(corners[(k + 1) % 4], a);
        for (int i = 0; i < per_side[k]; ++i) {
            points.push_back({a.x + d.x * i / per_side[k], a.y + d.y * i / per_side[k]});
        }
    }
    std::vector<Edge> edges;
    add_loop(edges, points);
    return edges;
}

EdgeSet make_set(std::vector<Edge> edges) {
    EdgeSet s;
    s.edges = std::move(edges);
    s.build_index();
    return s;
}

TEST(EdgeCrossing, HalfOpenRule) {
    const Edge up{units(12, -2), units(0, 2)};      // ends level with p
    const Edge up_next{units(12, 0), units(0, 2)};  // starts level with p
    const Edge down{units(-12, 2), units(0, -4)};
    const Edge flat{units(5, 0), units(4, 0)};
    const Vec p = units(0, 0);
    EXPECT_FALSE(edge_crosses_ray(up, p));
    EXPECT_TRUE(edge_crosses_ray(up_next, p));
    EXPECT_FALSE(edge_crosses_ray(down, p));  // left of p
    EXPECT_TRUE(edge_crosses_ray({units(12, 2), units(0, -4)}, p));
    EXPECT_FALSE(edge_crosses_ray(flat, p));
    EXPECT_FALSE(edge_crosses_ray(flat, units(0, 0)));
}

TEST(EdgeCrossing, LowProductsAreSummedBeforeTheShift) {
    // Downward edge from (0, 0) by (0.5, -1.5); p = (1, -3) raw lies on its line:
    // k = -3 * 0 + (-2) * (-1) + ((-3 * 0x8000 + 0x8000 * -1) >> 16) = 2 - 2 = 0,
    // so the ray does not cross. Shifting each low product alone gives -1.
    const Edge e{Vec{0, 0}, Vec{0x8000, -0x18000}};
    EXPECT_FALSE(edge_crosses_ray(e, Vec{1, -3}));
    EXPECT_TRUE(edge_crosses_ray(e, Vec{0, -3}));  // k = -2: left of the edge
}

TEST(EdgeFraction, Table) {
    const Edge e{units(2, 2), units(4, 0)};
    EXPECT_EQ(edge_fraction(e, units(3, 7)), kOne / 4);
    EXPECT_EQ(edge_fraction(e, units(0, 0)), 0);
    EXPECT_EQ(edge_fraction(e, units(9, 0)), kOne);
    EXPECT_EQ(edge_fraction({units(2, 2), units(3, 0)}, units(3, 0)), 21845);
    // An edge of 2^20 units: h << 16 would leave 64 bits; the fraction stays exact.
    const int64_t far = int64_t{1} << 36;
    EXPECT_EQ(edge_fraction({Vec{0, 0}, Vec{far, 0}}, Vec{far / 2, 7 * kOne}), kOne / 2);
    EXPECT_EQ(edge_fraction({Vec{far, far}, Vec{0, -far}}, Vec{0, far / 4}), 3 * kOne / 4);
    EXPECT_EQ(edge_fraction({units(2, 2), units(0, 0)}, units(9, 9)), 0);  // degenerate edge
    // ... whose nearest point is its start.
    const EdgeSet dot = make_set({{units(2, 2), units(0, 0)}});
    const EdgeDistance d = dot.signed_distance(units(5, 6));
    EXPECT_EQ(d.nearest_x, 2 * kOne);
    EXPECT_EQ(d.nearest_y, 2 * kOne);
    EXPECT_EQ(d.distance, 5 * kOne);
    EXPECT_EQ(d.signed_distance, 5 * kOne);
}

TEST(EdgeSet, IndexThreshold) {
    const EdgeSet small = make_set(cut_square({12, 12, 12, 11}));
    EXPECT_EQ(small.edges.size(), 47u);
    EXPECT_FALSE(small.indexed);
    const EdgeSet big = make_set(cut_square({12, 12, 12, 12}));
    EXPECT_TRUE(big.indexed);
    EXPECT_EQ(big.min_x, -12 * kOne);
    EXPECT_EQ(big.max_y, 12 * kOne);
    EXPECT_EQ(big.cell, 2 * kOne);  // the mean Manhattan edge length beats 24/512
    EXPECT_EQ(big.columns, 13);
    EXPECT_EQ(big.rows, 13);
    EXPECT_EQ(big.row_height, 2 * kOne);
    EXPECT_EQ(big.cells.size(), 169u);
    EXPECT_EQ(big.row_lists.size(), 13u);
    // Bottom edge 0 spans x -12..-10, widened by 1.0: columns 0..1 of rows 0..0.
    EXPECT_EQ(big.cells[0].front(), 0);
    EXPECT_EQ(big.cells[1].front(), 0);
    EXPECT_EQ(big.cells[2].front(), 1);
}

TEST(EdgeSet, EmptySet) {
    EdgeSet s = make_set({});
    EXPECT_FALSE(s.indexed);
    EXPECT_FALSE(s.contains(units(0, 0)));
    const EdgeDistance d = s.signed_distance(units(3, 4));
    EXPECT_EQ(d.signed_distance, 5 * kOne);
    EXPECT_EQ(d.distance, 5 * kOne);
    EXPECT_EQ(d.nearest_x, 0);
    EXPECT_EQ(d.nearest_y, 0);
}

TEST(EdgeSet, TiesGoToTheLowerEdgeIndex) {
    for (const int last : {11, 12}) {
        const EdgeSet s = make_set(cut_square({12, 12, 12, last}));
        SCOPED_TRACE(last);
        // Centre: every side is 12 away; edges 5 and 6 meet at (0, -12).
        EdgeDistance d = s.signed_distance(units(0, 0));
        EXPECT_EQ(d.signed_distance, -12 * kOne);
        EXPECT_EQ(d.nearest_x, 0);
        EXPECT_EQ(d.nearest_y, -12 * kOne);
        // Level with the vertex (12, 0) between two upward edges: counted once.
        EXPECT_TRUE(s.contains(units(0, 0)));
        EXPECT_TRUE(s.contains(units(11, 0)));
        // Outside the bounds: outside, distance from the linear pass.
        EXPECT_FALSE(s.contains(units(20, 0)));
        d = s.signed_distance(units(20, 0));
        EXPECT_EQ(d.signed_distance, 8 * kOne);
        EXPECT_EQ(d.nearest_x, 12 * kOne);
        EXPECT_EQ(d.nearest_y, 0);
    }
    const EdgeSet big = make_set(cut_square({12, 12, 12, 12}));
    EXPECT_EQ(big.nearest_indexed(units(0, 0)), units(0, -12));
    EXPECT_EQ(big.nearest_indexed(units(20, 0)), std::nullopt);
}

// A ring and a hole: two closed loops, 64 + 16 edges with uneven lengths.
std::vector<Edge> ring_with_hole() {
    std::vector<Edge> edges;
    std::vector<Vec> outer, inner;
    for (int i = 0; i < 64; ++i) {
        const Vec u = unit_vector_at(trig_table(), i * (kAngleTurn / 64));
        const int64_t r = (30 + (i * 7) % 5) * kOne;
        outer.push_back({fixed_mul(u.x, r), fixed_mul(u.y, r)});
    }
    for (int i = 16; i > 0; --i) {  // clockwise
        const Vec u = unit_vector_at(trig_table(), i * (kAngleTurn / 16) + 1000);
        const int64_t r = (8 + i % 3) * kOne;
        inner.push_back({fixed_mul(u.x, r) + 3 * kOne, fixed_mul(u.y, r)});
    }
    add_loop(edges, outer);
    add_loop(edges, inner);
    return edges;
}

TEST(EdgeSet, IndexAgreesWithTheLinearPass) {
    const EdgeSet indexed = make_set(ring_with_hole());
    ASSERT_TRUE(indexed.indexed);
    EdgeSet linear;
    linear.edges = indexed.edges;  // never indexed
    int inside = 0;
    for (int64_t y = -40 * kOne; y <= 40 * kOne; y += 37 * kOne / 10) {
        for (int64_t x = -40 * kOne; x <= 40 * kOne; x += 29 * kOne / 10) {
            const Vec p{x, y};
            ASSERT_EQ(indexed.contains(p), linear.contains(p)) << x << "," << y;
            const EdgeDistance a = indexed.signed_distance(p);
            const EdgeDistance b = linear.signed_distance(p);
            ASSERT_EQ(a.signed_distance, b.signed_distance) << x << "," << y;
            ASSERT_EQ(a.nearest_x, b.nearest_x) << x << "," << y;
            ASSERT_EQ(a.nearest_y, b.nearest_y) << x << "," << y;
            inside += a.signed_distance < 0;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_FALSE(indexed.contains(units(3, 0)));  // in the hole
    EXPECT_TRUE(indexed.contains(units(20, 0)));
}

TEST(EdgeSet, QueriesOnAnUnindexedSetFallBack) {
    EdgeSet s;
    s.edges = cut_square({12, 12, 12, 12});  // index never built
    EXPECT_TRUE(s.contains_indexed(units(0, 0)));
    EXPECT_EQ(s.nearest_indexed(units(0, 0)), std::nullopt);
    EXPECT_EQ(s.signed_distance(units(0, 0)).signed_distance, -12 * kOne);
}

TEST(EdgeSet, FarApartCoordinatesKeepTheGridBounded) {
    // 48 edges spread over almost the whole 64-bit range: extents and cell
    // arithmetic must neither wrap nor grow the grid past 513 cells a side.
    const int64_t big = std::numeric_limits<int64_t>::max() / 4;
    std::vector<Edge> edges;
    for (int i = 0; i < 47; ++i) edges.push_back({Vec{-big + i * kOne, -big}, Vec{kOne, kOne}});
    edges.push_back({Vec{big, big}, Vec{-kOne, 0}});
    const EdgeSet s = make_set(edges);
    ASSERT_TRUE(s.indexed);
    EXPECT_LE(s.columns, 513);
    EXPECT_LE(s.rows, 513);
    EXPECT_GE(s.cell, kOne);
    EXPECT_EQ(s.cells.size(), static_cast<std::size_t>(s.columns * s.rows));
    const std::optional<Vec> q = s.nearest_indexed(Vec{-big, -big});
    ASSERT_TRUE(q);
    EXPECT_EQ(*q, (Vec{-big, -big}));
    EXPECT_FALSE(s.contains(Vec{0, 0}));
    // A single edge whose end lies beyond the bounds of all start points.
    EdgeSet huge;
    for (int i = 0; i < 48; ++i) huge.edges.push_back({Vec{i * kOne, 0}, Vec{big, big}});
    huge.build_index();
    EXPECT_LE(huge.columns, 513);
    EXPECT_LE(huge.rows, 513);
}

} // namespace
} // namespace hv
