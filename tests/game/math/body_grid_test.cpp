#include "math/body_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/support/test_values.h"
#include "math/fixed.h"

namespace hv {
namespace {

using testv::kOne;

// A regular polygon around the origin with outward unit normals.
CollisionBody polygon(Vec pos, int64_t size, int corners, double turn) {
    CollisionBody b;
    b.pos = pos;
    b.is_polygon = true;
    b.radius = size / 4;
    b.reach = size;
    for (int k = 0; k < corners; ++k) {
        const double a = turn + 2 * M_PI * k / corners;
        b.verts.push_back(Vec{static_cast<int64_t>(std::llround(std::cos(a) * static_cast<double>(size))),
                              static_cast<int64_t>(std::llround(std::sin(a) * static_cast<double>(size)))});
    }
    for (int k = 0; k < corners; ++k) {
        const Vec mid = vec_add(b.verts[static_cast<std::size_t>(k)], b.verts[static_cast<std::size_t>((k + 1) % corners)]);
        b.normals.push_back(vec_direction(mid));
    }
    return b;
}

// A field of bodies of every sort the grid sorts differently: round ones,
// clean polygons, thin slivers, broken outlines, giants and far-away ones.
std::vector<CollisionBody> field(std::mt19937_64& rng, int count, int64_t spread) {
    std::uniform_int_distribution<int64_t> coord(-spread, spread);
    std::uniform_int_distribution<int> sort(0, 19);
    std::vector<CollisionBody> bodies;
    for (int i = 0; i < count; ++i) {
        const Vec pos{coord(rng), coord(rng)};
        const int what = sort(rng);
        CollisionBody b;
        if (what < 8) {
            b.pos = pos;
            b.radius = (1 + static_cast<int64_t>(rng() % 12)) * kOne;
        } else if (what < 14) {
            b = polygon(pos, (2 + static_cast<int64_t>(rng() % 10)) * kOne, 3 + static_cast<int>(rng() % 5),
                        static_cast<double>(rng() % 1000) / 100.0);
        } else if (what == 14) {
            // A sliver: a long thin triangle.
            b = polygon(pos, 6 * kOne, 3, 0.3);
            b.verts[0] = Vec{40 * kOne, kOne / 8};
        } else if (what == 15) {
            // Normals that do not fit the outline.
            b = polygon(pos, 5 * kOne, 4, 0.0);
            b.normals[1] = Vec{kOne, kOne};
        } else if (what == 16) {
            // A repeated corner.
            b = polygon(pos, 5 * kOne, 4, 0.7);
            b.verts[2] = b.verts[1];
        } else if (what == 17) {
            b.pos = pos;
            b.radius = 400 * kOne;  // wider than any cell
        } else if (what == 18) {
            b.pos = Vec{pos.x, int64_t{1} << 50};  // out of the grid's range
            b.radius = 3 * kOne;
        } else {
            b.pos = pos;
            b.radius = 4 * kOne;
            b.owned = true;
            b.owner = static_cast<int64_t>(rng() % 3);
        }
        bodies.push_back(std::move(b));
    }
    return bodies;
}

void expect_same(const SweepHit& a, const SweepHit& b) {
    EXPECT_EQ(a.hit, b.hit);
    if (!a.hit || !b.hit) return;
    EXPECT_EQ(a.t, b.t);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.part, b.part);
}

struct FieldCase {
    const char* name;
    int bodies;
    int64_t spread;
    int64_t reach;  // how far from the field queries start
};

class BodyGridSameAnswers : public ::testing::TestWithParam<FieldCase> {};

// The grid is only a faster way to the same answers: casts (nearest hit and
// tie order), sight lines and push-outs all equal the plain scans.
TEST_P(BodyGridSameAnswers, AsThePlainScans) {
    const FieldCase c = GetParam();
    std::mt19937_64 rng(static_cast<uint64_t>(c.bodies) * 7919 + static_cast<uint64_t>(c.spread));
    const std::vector<CollisionBody> bodies = field(rng, c.bodies, c.spread);
    BodyGrid grid;
    grid.build(bodies);
    ASSERT_EQ(grid.bodies().size(), bodies.size());
    std::uniform_int_distribution<int64_t> coord(-c.reach, c.reach);
    for (int q = 0; q < 3000; ++q) {
        const Vec a{coord(rng), coord(rng)};
        Vec b{coord(rng), coord(rng)};
        if (q % 10 == 0) b = a;                                          // a point cast
        if (q % 10 == 1) b = Vec{a.x, coord(rng)};                       // straight up or down
        if (q % 10 == 2) b = vec_add(a, Vec{coord(rng) / 64, coord(rng) / 64});  // short
        const int64_t r = (q % 3 == 0) ? 0 : static_cast<int64_t>(rng() % (8 * kOne));
        const Segment s = Segment::make(a, b);
        const bool skip = q % 4 == 0;
        const int64_t owner = static_cast<int64_t>(rng() % 3);
        expect_same(grid.cast_segment(s, r, skip, owner), cast_segment(bodies, s, r, skip, owner));
        EXPECT_EQ(grid.line_blocked(a, b, r), line_blocked(a, b, r, bodies));

        Vec pos_grid = a, vel_grid{coord(rng) / 32, coord(rng) / 32};
        Vec pos_plain = pos_grid, vel_plain = vel_grid;
        const int64_t radius = static_cast<int64_t>(rng() % (10 * kOne));
        EXPECT_EQ(grid.resolve_overlaps(pos_grid, vel_grid, radius),
                  resolve_overlaps(pos_plain, vel_plain, radius, bodies));
        EXPECT_EQ(pos_grid, pos_plain);
        EXPECT_EQ(vel_grid, vel_plain);
        if (HasFailure()) {
            ADD_FAILURE() << "query " << q;
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, BodyGridSameAnswers,
                         ::testing::Values(FieldCase{"TooFewForBuckets", 4, 100 * kOne, 120 * kOne},
                                           FieldCase{"Crowded", 60, 100 * kOne, 120 * kOne},
                                           FieldCase{"SpreadOut", 300, 600 * kOne, 700 * kOne},
                                           FieldCase{"QueriesFromFarAway", 300, 600 * kOne, 3000 * kOne},
                                           FieldCase{"PiledUp", 200, 30 * kOne, 40 * kOne}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

TEST(BodyGrid, QueriesOutOfRangeAndAnEmptyGrid) {
    BodyGrid empty;
    empty.build({});
    Vec pos{0, 0}, vel{kOne, 0};
    EXPECT_FALSE(empty.resolve_overlaps(pos, vel, kOne));
    EXPECT_FALSE(empty.line_blocked(Vec{0, 0}, Vec{kOne, 0}, 0));

    std::mt19937_64 rng(5);
    const std::vector<CollisionBody> bodies = field(rng, 100, 200 * kOne);
    BodyGrid grid;
    grid.build(bodies);
    const Vec far{int64_t{1} << 55, -(int64_t{1} << 54)};
    const Segment s = Segment::make(Vec{0, 0}, far);
    expect_same(grid.cast_segment(s, kOne, false, 0), cast_segment(bodies, s, kOne, false, 0));
    Vec p1 = far, v1{kOne, kOne};
    Vec p2 = p1, v2 = v1;
    EXPECT_EQ(grid.resolve_overlaps(p1, v1, int64_t{1} << 52), resolve_overlaps(p2, v2, int64_t{1} << 52, bodies));
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(v1, v2);
}

} // namespace
} // namespace hv
