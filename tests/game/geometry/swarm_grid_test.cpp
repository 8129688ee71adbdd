#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "geometry/swarm_grid.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;
constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

struct Member {
    int64_t id;
    int64_t x, y;
    int32_t kind = 0;
    int64_t vx = 0, vy = 0;
    int64_t phase = 0;
    int64_t target = -1;
};

SwarmTable table_of(const std::vector<Member>& ms) {
    SwarmTable t;
    for (const Member& m : ms) {
        t.ids.push_back(m.id);
        t.x.push_back(m.x);
        t.y.push_back(m.y);
        t.vx.push_back(m.vx);
        t.vy.push_back(m.vy);
        t.kind.push_back(m.kind);
        t.phase.push_back(m.phase);
        t.target.push_back(m.target);
        t.keep.push_back(1);
    }
    return t;
}

std::vector<int32_t> all(const SwarmTable& t) {
    std::vector<int32_t> idx(t.ids.size());
    std::iota(idx.begin(), idx.end(), 0);
    return idx;
}

SwarmTable built(const std::vector<Member>& ms, int32_t min_shift = 16, int64_t margin = 0) {
    SwarmTable t = table_of(ms);
    t.margin = margin;
    t.build(all(t), min_shift);
    return t;
}

std::vector<int32_t> found(const SwarmTable& t, uint32_t n) { return {t.found.begin(), t.found.begin() + n}; }

TEST(SwarmGrid, ShiftGrowsPastTheMarginAndTheCellCap) {
    const SwarmTable t = built({{1, 0, 0}, {2, 100 * ONE, 0}, {3, 200 * ONE, 0}}, 16, 2 * ONE);
    EXPECT_EQ(t.shift, 18);  // 16: cells below the margin; 17: 101 cells
    EXPECT_EQ(t.cols, 51);
    EXPECT_EQ(t.rows, 1);
    EXPECT_EQ(t.cell_x0, 0);
    EXPECT_EQ(t.count, 3u);
    EXPECT_EQ(t.cell_start.size(), 52u);
    EXPECT_EQ(t.found.size(), 3u);

    const SwarmTable exact = built({{1, 0, 0}, {2, 95 * ONE, -ONE}}, 16, 0);  // 96 columns still fit
    EXPECT_EQ(exact.shift, 16);
    EXPECT_EQ(exact.cols, 96);
    EXPECT_EQ(exact.rows, 2);
    EXPECT_EQ(exact.cell_y0, -1);
}

TEST(SwarmGrid, EmptyBuild) {
    SwarmTable t = built({{1, 0, 0}});
    t.build({}, 20);
    EXPECT_EQ(t.count, 0u);
    EXPECT_EQ(t.shift, 20);
    EXPECT_TRUE(t.cell_start.empty());
    EXPECT_TRUE(t.members.empty());
    EXPECT_EQ(t.query(MIN, MIN, MAX, MAX, MAX), 0u);
}

TEST(SwarmGrid, CountingSortKeepsListOrderWithinCells) {
    // 1.0-unit cells; columns 0..2, rows 0..1.
    SwarmTable t = table_of({{10, 0, 0}, {11, 2 * ONE, ONE}, {12, ONE / 2, ONE / 2}, {13, ONE, 0}, {14, 0, ONE}});
    const std::vector<int32_t> order{3, 2, 0, 4, 1};
    t.build(order, 16);
    EXPECT_EQ(t.cols, 3);
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.cell_start, (std::vector<int32_t>{0, 2, 3, 3, 4, 4, 5}));
    EXPECT_EQ(t.members, (std::vector<int32_t>{2, 0, 3, 4, 1}));

    // Whole rows, one run each, bottom row first.
    EXPECT_EQ(found(t, t.query(0, 0, 2 * ONE, ONE, 0)), (std::vector<int32_t>{2, 0, 3, 4, 1}));
    // Column 1 only, both rows: the run of row 0 then the (empty) run of row 1.
    EXPECT_EQ(found(t, t.query(ONE, 0, ONE, ONE, 0)), (std::vector<int32_t>{3}));
    // A pad reaches the neighbouring cells; the margin adds to it.
    EXPECT_EQ(found(t, t.query(2 * ONE, ONE, 2 * ONE, ONE, ONE)), (std::vector<int32_t>{3, 1}));
    t.margin = ONE;
    EXPECT_EQ(found(t, t.query(2 * ONE, ONE, 2 * ONE, ONE, 0)), (std::vector<int32_t>{3, 1}));
}

TEST(SwarmGrid, QueryOutsideTheGridLeavesFoundAlone) {
    SwarmTable t = built({{1, 0, 0}, {2, 10 * ONE, 10 * ONE}});
    t.found = {-7, -8};
    EXPECT_EQ(t.query(-5 * ONE, 0, -2 * ONE, 0, ONE / 2), 0u);  // upper x bound negative
    EXPECT_EQ(t.query(0, -5 * ONE, 0, -2 * ONE, 0), 0u);
    EXPECT_EQ(t.query(20 * ONE, 0, 30 * ONE, 0, 0), 0u);        // lower x bound past the last column
    EXPECT_EQ(t.query(0, 20 * ONE, 0, 30 * ONE, 0), 0u);
    EXPECT_EQ(t.query(5 * ONE, 0, 0, 0, 0), 0u);                // inverted box
    EXPECT_EQ(t.found, (std::vector<int32_t>{-7, -8}));
}

TEST(SwarmGrid, GridStaysBoundedOnOutsideValues) {
    struct Case {
        std::vector<Member> ms;
        int32_t min_shift;
        int64_t margin;
    };
    const Case cases[] = {
        {{{1, MIN, MIN}, {2, MAX, MAX}}, 16, 0},           // the whole 64-bit plane
        {{{1, MIN, 0}, {2, MAX, 0}}, 40, 0},               // a min_shift above 27 still caps the grid
        {{{1, 0, 0}, {2, 1000000 * ONE, 0}}, 28, 0},
        {{{1, 0, 0}, {2, 1000 * ONE, 7}}, -5, MAX},        // huge margin, negative min_shift
        {{{1, -3, 0}, {2, 3, 0}}, 1000, 0},
    };
    for (const Case& c : cases) {
        SwarmTable t = built(c.ms, c.min_shift, c.margin);
        EXPECT_GE(t.shift, 0);
        EXPECT_LE(t.shift, SwarmTable::kMaxShift);
        EXPECT_GE(t.cols, 1);
        EXPECT_LE(t.cols, 96);
        EXPECT_GE(t.rows, 1);
        EXPECT_LE(t.rows, 96);
        EXPECT_EQ(t.cell_start.size(), static_cast<std::size_t>(t.cols) * t.rows + 1);
        EXPECT_EQ(t.query(MIN, MIN, MAX, MAX, MAX), 2u);
        EXPECT_EQ(t.query(MIN, MIN, MIN, MIN, MIN), t.query(MIN, MIN, MIN, MIN, MIN));
    }
    // Below the cap the margin search keeps its answer: a margin of 2^27 raw
    // stops at shift 27 (cells of 2048.0).
    EXPECT_EQ(built({{1, 0, 0}, {2, ONE, 0}}, 16, int64_t{1} << 27).shift, 27);
    EXPECT_EQ(built({{1, 0, 0}, {2, ONE, 0}}, 16, (int64_t{1} << 27) + 1).shift, 28);
    EXPECT_EQ(built({{1, 0, 0}}, -5).shift, 0);
}

TEST(SwarmGrid, IndicesWithoutACompleteRecordAreLeftOut) {
    SwarmTable t = table_of({{1, 0, 0}, {2, ONE, 0}, {3, 2 * ONE, 0}});
    t.vx.pop_back();  // record 2 is incomplete
    const std::vector<int32_t> idx{-1, 0, 2, 7, 1};
    t.build(idx, 16);
    EXPECT_EQ(t.count, 2u);
    EXPECT_EQ(t.members, (std::vector<int32_t>{0, 1}));
    // Arrays shrunk after the build: steering skips what is gone.
    t.kind.resize(1);
    EXPECT_EQ(swarm_separation(t, 99, {ONE / 2, 0}, 0, 4 * ONE, ONE), (Vec{ONE / 8 * 7, 0}));
}

TEST(SwarmSeparation, HandComputedPushes) {
    struct Case {
        const char* name;
        std::vector<Member> ms;
        Vec expect;
    };
    // Self at the origin; radius 4.0, accel 1.0.
    const Case cases[] = {
        {"half radius: half accel away", {{2, 2 * ONE, 0}}, {-ONE / 2, 0}},
        {"exactly at the radius", {{2, 4 * ONE, 0}}, {0, 0}},
        {"same position", {{2, 0, 0}}, {0, 0}},
        {"self id", {{1, ONE, 0}}, {0, 0}},
        {"other kind", {{2, ONE, 0, 3}}, {0, 0}},
        {"diagonal beyond the radius", {{2, 3 * ONE, 3 * ONE}}, {0, 0}},
        // 7/8 each, summed to 1.75, cut to the accel along the sum.
        {"capped", {{2, ONE / 2, 0}, {3, ONE / 2, 0}}, {-ONE, 0}},
        {"opposite pushes cancel", {{2, ONE, 0}, {3, -ONE, 0}}, {0, 0}},
        {"two axes", {{2, 2 * ONE, 0}, {3, 0, 3 * ONE}}, {-ONE / 2, -ONE / 4}},
    };
    for (const Case& c : cases) {
        std::vector<Member> ms = c.ms;
        ms.push_back({1, 0, 0});
        SwarmTable t = built(ms);
        EXPECT_EQ(swarm_separation(t, 1, {0, 0}, 0, 4 * ONE, ONE), c.expect) << c.name;
    }
}

TEST(SwarmSeparation, WideRadiusSkipsTheBoxTest) {
    SwarmTable t = built({{1, 0, 0}, {2, 1024 * ONE, 0}});
    EXPECT_EQ(swarm_separation(t, 1, {0, 0}, 0, 2048 * ONE, ONE), (Vec{-ONE / 2, 0}));
    // Zero and negative radii push nothing and never divide.
    EXPECT_EQ(swarm_separation(t, 1, {0, 0}, 0, 0, ONE), (Vec{0, 0}));
    EXPECT_EQ(swarm_separation(t, 1, {0, 0}, 0, -ONE, ONE), (Vec{0, 0}));
}

FlockParams params() {
    FlockParams p;
    p.sep_accel = ONE;
    p.sep_radius = ONE;
    p.flock_radius = 10 * ONE;
    p.cohesion = ONE / 2;
    p.alignment = ONE / 4;
    p.phase = 0;
    p.target = 7;
    p.target_phase = 16;
    return p;
}

TEST(SwarmFlock, CohesionAndAlignment) {
    // Mean position (3.0, 0): D = fixed_div(3.0, 10.0) = 19660, cohesion
    // fixed_mul(0.5, 19660) = 9830; mean velocity (0.5, 0) cut to 0.25.
    SwarmTable t = built({{1, 0, 0}, {2, 2 * ONE, 0, 0, ONE, 0}, {3, 4 * ONE, 0}});
    EXPECT_EQ(swarm_flock(t, 1, {0, 0}, {0, 0}, 0, params()), (Vec{9830 + ONE / 4, 0}));

    // One neighbour is its own centre: D = fixed_div(12.0, 13.0); alignment under the cap stays.
    SwarmTable far = built({{1, 0, 0}, {2, 0, 12 * ONE, 0, 0, ONE / 8}});
    FlockParams p = params();
    p.flock_radius = 13 * ONE;
    p.cohesion = ONE;
    EXPECT_EQ(swarm_flock(far, 1, {0, 0}, {0, 0}, 0, p), (Vec{0, 12 * ONE / 13 + ONE / 8}));
    p.flock_radius = 12 * ONE;  // at exactly the flock radius: not a neighbour
    EXPECT_EQ(swarm_flock(far, 1, {0, 0}, {0, 0}, 0, p), (Vec{0, 0}));
}

TEST(SwarmFlock, SeparationSuppressesFlocking) {
    SwarmTable t = built({{1, 0, 0}, {2, 2 * ONE, 0, 0, ONE, 0}, {3, 4 * ONE, 0}, {4, ONE / 2, 0}});
    EXPECT_EQ(swarm_flock(t, 1, {0, 0}, {0, 0}, 0, params()), (Vec{-ONE / 2, 0}));

    // Two close neighbours: the push is cut to sep_accel.
    SwarmTable two = built({{1, 0, 0}, {2, ONE / 4, 0}, {3, ONE / 4, 0}, {4, 3 * ONE, 0}});
    EXPECT_EQ(swarm_flock(two, 1, {0, 0}, {0, 0}, 0, params()), (Vec{-ONE, 0}));

    // A neighbour at distance 0 neither pushes nor counts.
    SwarmTable same = built({{1, 0, 0}, {2, 0, 0, 0, 5 * ONE, 0}});
    EXPECT_EQ(swarm_flock(same, 1, {0, 0}, {0, 0}, 0, params()), (Vec{0, 0}));

    // With no separation strength the close neighbour pushes nothing and flocking goes on without it.
    FlockParams p = params();
    p.sep_accel = 0;
    EXPECT_EQ(swarm_flock(t, 1, {0, 0}, {0, 0}, 0, p), (Vec{9830 + ONE / 4, 0}));
}

TEST(SwarmFlock, PhaseAndTargetFilters) {
    FlockParams p = params();
    p.phase = 16;
    p.target = 7;
    p.target_phase = 16;
    // Only the phase-16 neighbour with target 7 counts: mean (2.0, 0) and velocity (0, 0.125).
    SwarmTable t = built({{1, 0, 0},
                          {2, 2 * ONE, 0, 0, 0, ONE / 8, 16, 7},
                          {3, 4 * ONE, 0, 0, ONE, 0, 16, 8},
                          {4, -4 * ONE, 0, 0, ONE, 0, 3, 7},
                          {5, 0, 4 * ONE, 1, ONE, 0, 16, 7}});
    // D = fixed_div(2.0, 10.0) = 13107, cohesion fixed_mul(0.5, 13107) = 6553.
    EXPECT_EQ(swarm_flock(t, 1, {0, 0}, {0, 0}, 0, p), (Vec{6553, ONE / 8}));

    // Outside the target phase the target does not matter.
    p.target_phase = 99;
    SwarmTable u = built({{1, 0, 0}, {2, 2 * ONE, 0, 0, 0, 0, 16, 7}, {3, 2 * ONE, 0, 0, 0, 0, 16, 8}});
    EXPECT_EQ(swarm_flock(u, 1, {0, 0}, {0, 0}, 0, p), (Vec{6553, 0}));
}

TEST(SwarmSteering, Deterministic) {
    std::vector<Member> ms;
    for (int64_t i = 0; i < 60; ++i)
        ms.push_back({i, (i * 7919 % 97) * ONE / 3 - i * 131, (i * 104729 % 89) * ONE / 5 + i * 17,
                      static_cast<int32_t>(i % 2), (i % 5 - 2) * ONE / 7, (i % 3 - 1) * ONE / 9, i % 2 ? 16 : 0,
                      i % 4});
    SwarmTable a = built(ms, 16, ONE);
    SwarmTable b = built(ms, 16, ONE);
    EXPECT_EQ(a.cell_start, b.cell_start);
    EXPECT_EQ(a.members, b.members);
    FlockParams p = params();
    p.sep_radius = 3 * ONE;
    p.flock_radius = 12 * ONE;
    bool any = false;
    for (int64_t i = 0; i < 60; ++i) {
        const Vec pos{a.x[i], a.y[i]};
        const Vec vel{a.vx[i], a.vy[i]};
        const Vec sa = swarm_separation(a, i, pos, a.kind[i], 5 * ONE, ONE);
        const Vec sb = swarm_separation(b, i, pos, b.kind[i], 5 * ONE, ONE);
        EXPECT_EQ(sa, sb);
        p.phase = a.phase[i];
        const Vec fa = swarm_flock(a, i, pos, vel, a.kind[i], p);
        EXPECT_EQ(fa, swarm_flock(b, i, pos, vel, b.kind[i], p));
        any = any || sa != Vec{} || fa != Vec{};
    }
    EXPECT_TRUE(any);
}

} // namespace
} // namespace hv
