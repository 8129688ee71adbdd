#include "math/fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "game/support/threads.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(FixedDivision, FloorAndRoundTable) {
    struct Case { int64_t a, b, floor, round; };
    const Case cases[] = {
        {7, 2, 3, 4},    {-7, 2, -4, -3}, {5, 2, 2, 3},   {-5, 2, -3, -2},
        {6, 3, 2, 2},    {-6, 3, -2, -2}, {7, -2, -4, -3}, {-7, -2, 3, 4},
        {0, 5, 0, 0},    {1, 3, 0, 0},    {2, 3, 0, 1},   {-1, 3, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(floor_div(c.a, c.b), c.floor) << c.a << " / " << c.b;
        EXPECT_EQ(round_div(c.a, c.b), c.round) << c.a << " / " << c.b;
    }
}

TEST(FixedDivision, ExtremesDoNotTrap) {
    EXPECT_EQ(floor_div(kMin, -1), kMin);  // wraps like the two's-complement negation
    EXPECT_EQ(floor_div(kMin, 1), kMin);
    EXPECT_EQ(floor_div(kMax, -1), -kMax);
    EXPECT_EQ(round_div(kMax, kMax), 1);
    EXPECT_EQ(round_div(kMax / 2 + 1, kMax), 1);  // twice the remainder would overflow 64 bits
    EXPECT_EQ(round_div(kMax / 2, kMax), 0);
}

TEST(FixedDivisionDeathTest, ZeroDivisorIsFatal) {
    EXPECT_DEATH(floor_div(1, 0), "HV FATAL fixed: division by zero");
    EXPECT_DEATH(fixed_div(ONE, 0), "HV FATAL fixed: division by zero");
}

TEST(FixedRescale, Table) {
    EXPECT_EQ(rescale_clamped(1, 100, 1, 50), 1);
    EXPECT_EQ(rescale_clamped(0, 100, 200, 50), 0);
    EXPECT_EQ(rescale_clamped(80, 100, 200, 150), 150);
    EXPECT_EQ(rescale_clamped(80, 100, 150, 500), 120);
    EXPECT_EQ(rescale_clamped(5, 10, 3, 500), 2);  // 1.5 rounds up
    EXPECT_EQ(rescale_clamped(-4, 100, 200, 50), -4);
    EXPECT_EQ(rescale_clamped(7, 0, 200, 50), 7);
}

TEST(FixedProducts, MulDivExamples) {
    EXPECT_EQ(fixed_mul(196608, -1), -3);
    EXPECT_EQ(fixed_mul(-1, 98304), -2);
    EXPECT_EQ(fixed_mul(3 * ONE, 2 * ONE), 6 * ONE);
    EXPECT_EQ(fixed_mul(-ONE / 2, 3), -2);  // floor(-1.5)
    EXPECT_EQ(fixed_div(ONE, 3 * ONE), 21845);
    EXPECT_EQ(fixed_div(-ONE, 3 * ONE), -21846);
    EXPECT_EQ(fixed_div(7 * ONE, 2 * ONE), 7 * ONE / 2);
    EXPECT_EQ(fixed_div(ONE, -3 * ONE), -21846);
}

TEST(FixedProducts, MulAndDivAreExactFloorsInRange) {
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<int64_t> big(-(int64_t{1} << 46), int64_t{1} << 46);
    for (int i = 0; i < 20000; ++i) {
        const int64_t a = big(rng), b = big(rng);
        const __int128 prod = static_cast<__int128>(a) * b;
        __int128 q = prod / 65536;
        if (prod % 65536 != 0 && prod < 0) --q;
        ASSERT_EQ(fixed_mul(a, b), static_cast<int64_t>(q)) << a << " " << b;
        ASSERT_EQ(fixed_mul(b, a), static_cast<int64_t>(q)) << a << " " << b;
        if (b == 0) continue;
        const __int128 num = static_cast<__int128>(a) * 65536;
        __int128 d = num / b;
        if (num % b != 0 && ((num < 0) != (b < 0))) --d;
        if (d >= kMin && d <= kMax) {
            ASSERT_EQ(fixed_div(a, b), static_cast<int64_t>(d)) << a << " " << b;
        }
    }
}

TEST(FixedProducts, DotFloorsTheWholeSum) {
    // Each product alone is -0.5 raw; the whole sum floors once to -1, two separate floors give -2.
    const Vec u{-ONE / 2, ONE / 2};
    const Vec v{1, -1};
    EXPECT_EQ(fixed_dot(u, v), -1);
    EXPECT_EQ(fixed_mul(u.x, v.x) + fixed_mul(u.y, v.y), -2);
    EXPECT_EQ(fixed_dot({3 * ONE, 4 * ONE}, {3 * ONE, 4 * ONE}), 25 * ONE);
    EXPECT_EQ(fixed_cross({ONE, 0}, {0, ONE}), ONE);
    EXPECT_EQ(fixed_cross({0, ONE}, {ONE, 0}), -ONE);
    EXPECT_EQ(fixed_cross({1, 0}, {0, -1}), -1);  // floor(-1/65536)
}

TEST(FixedRoots, TopBitAndIsqrt) {
    EXPECT_EQ(top_bit(kMin), 0);
    EXPECT_EQ(top_bit(-5), 0);
    EXPECT_EQ(top_bit(0), 0);
    EXPECT_EQ(top_bit(1), 0);
    EXPECT_EQ(top_bit(2), 1);
    EXPECT_EQ(top_bit(3), 1);
    EXPECT_EQ(top_bit(4), 2);
    EXPECT_EQ(top_bit(0xFFFFFFFF), 31);
    EXPECT_EQ(top_bit(0x100000000), 32);
    EXPECT_EQ(top_bit(kMax), 62);
    EXPECT_EQ(isqrt(-9), 0);
    EXPECT_EQ(isqrt(0), 0);
    EXPECT_EQ(isqrt(1), 1);
    EXPECT_EQ(isqrt(3), 1);
    EXPECT_EQ(isqrt(4), 2);
    EXPECT_EQ(isqrt(99), 9);
    EXPECT_EQ(isqrt(kMax), 3037000499);
    EXPECT_EQ(isqrt(int64_t{3037000499} * 3037000499), 3037000499);
    EXPECT_EQ(isqrt(int64_t{3037000499} * 3037000499 - 1), 3037000498);
}

TEST(FixedRoots, IsqrtIsTheFloorRoot) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const int64_t a = static_cast<int64_t>(rng() >> (1 + rng() % 63));
        const int64_t r = isqrt(a);
        ASSERT_LE(static_cast<__int128>(r) * r, a);
        ASSERT_GT(static_cast<__int128>(r + 1) * (r + 1), a);
    }
}

TEST(FixedVectors, Length) {
    EXPECT_EQ(vec_length(3 * ONE, 4 * ONE), 327680);
    EXPECT_EQ(vec_length(-3 * ONE, 4 * ONE), 327680);
    EXPECT_EQ(vec_length(2000 * ONE, 0), 2000 * ONE);  // the /256 path
    EXPECT_EQ(vec_length(0x4000000, 0), 67108864);
    EXPECT_EQ(vec_length(0, 0), 0);
    EXPECT_EQ(vec_length(1, 1), 1);
    EXPECT_EQ(vec_length(0x3FFFFFF, 0x3FFFFFF), 94906264);  // largest exact case
    // /256 path drops low bits: a multiple of 256.
    EXPECT_EQ(vec_length(0x4000000 + 255, 0), 67108864);
    // /65536 path: components of 10^6 units.
    EXPECT_EQ(vec_length(1000000 * ONE, 0), 1000000 * ONE);
    EXPECT_EQ(vec_length(300000 * ONE, 400000 * ONE), 500000 * ONE);
}

TEST(FixedVectors, LengthOfHugeVectorsSaturates) {
    EXPECT_EQ(vec_length(kMax, 0), (kMax / 65536) << 16);
    EXPECT_EQ(vec_length(kMin, kMin), kMax);
    EXPECT_EQ(vec_length(int64_t{1} << 60, int64_t{1} << 60), 1630477228166545408);  // floor(2^44.5) << 16
}

TEST(FixedVectors, NormalizedAndDirection) {
    struct Case { Vec in, normalized; };
    const Case cases[] = {
        {{3 * ONE, 4 * ONE}, {39322, 52429}},
        {{1, 1}, {46341, 46341}},
        {{-ONE, 0}, {-ONE, 0}},
        {{1, 0}, {ONE, 0}},
        {{0, -7}, {0, -ONE}},
        {{0, 0}, {0, 0}},
        {{kMin, 0}, {-ONE, 0}},
        {{1000000 * ONE, -1000000 * ONE}, {46341, -46341}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vec_normalized(c.in), c.normalized) << c.in.x << "," << c.in.y;
    }
    EXPECT_EQ(vec_direction({0, 0}), (Vec{ONE, 0}));
    EXPECT_EQ(vec_direction({3 * ONE, 4 * ONE}), (Vec{39322, 52429}));
}

TEST(FixedVectors, LegLength) {
    EXPECT_EQ(leg_length(5 * ONE, 3 * ONE), 4 * ONE);
    EXPECT_EQ(leg_length(-5 * ONE, 3 * ONE), 4 * ONE);
    EXPECT_EQ(leg_length(5 * ONE, 5 * ONE), 0);
    EXPECT_EQ(leg_length(5 * ONE, -6 * ONE), 0);
    EXPECT_EQ(leg_length(0, 0), 0);
    EXPECT_EQ(leg_length(ONE, 0), ONE);
    // Pre-scaled path: 2000.0 has 94906266 <= |a|, d = 2^k with |a| >> k <= 0x3FFFFFF.
    EXPECT_EQ(leg_length(2000 * ONE, 1200 * ONE), 1600 * ONE);
}

TEST(FixedVectors, SegmentFraction) {
    const Vec q{4 * ONE, 0};
    EXPECT_EQ(segment_fraction({ONE, 5 * ONE}, q), ONE / 4);
    EXPECT_EQ(segment_fraction({-ONE, 0}, q), 0);
    EXPECT_EQ(segment_fraction({9 * ONE, 0}, q), ONE);
    EXPECT_EQ(segment_fraction({4 * ONE, 0}, q), ONE);
    EXPECT_EQ(segment_fraction({ONE, 0}, {0, 0}), 0);
    EXPECT_EQ(segment_fraction({ONE, 0}, {3 * ONE, 0}), 21845);
    // A segment of 2^20 units: pq << 16 would leave 64 bits; the quotient is still exact.
    EXPECT_EQ(segment_fraction({int64_t{1} << 35, 0}, {int64_t{1} << 36, 0}), ONE / 2);
    EXPECT_EQ(segment_fraction({int64_t{1} << 34, 0}, {0, int64_t{1} << 36}), 0);
    EXPECT_EQ(segment_fraction({3 * (int64_t{1} << 33), 5}, {int64_t{1} << 36, 0}), 3 * ONE / 8);
}

TEST(FixedAngles, WrapAndDelta) {
    EXPECT_EQ(angle_wrap(-1), kAngleTurn - 1);
    EXPECT_EQ(angle_wrap(kAngleTurn), 0);
    EXPECT_EQ(angle_wrap(kAngleTurn + 5), 5);
    EXPECT_EQ(angle_delta(0, 1 << 19), -524288);
    EXPECT_EQ(angle_delta(1 << 19, 0), -524288);
    EXPECT_EQ(angle_delta(10, kAngleTurn - 10), 20);
    EXPECT_EQ(angle_delta(kAngleTurn - 10, 10), -20);
    EXPECT_EQ(angle_delta(kMin, kMax), 1);  // wraps, no overflow
}

TEST(FixedTrig, BuiltInTableEntries) {
    const TrigTable& t = trig_table();
    EXPECT_TRUE(t.is_valid());
    ASSERT_EQ(t.step, 1024);
    ASSERT_EQ(t.coarse.size(), 1024u);
    ASSERT_EQ(t.fine.size(), 1024u);
    using P = std::pair<int64_t, int64_t>;
    EXPECT_EQ(t.coarse[0], (P{16777216, 0}));
    EXPECT_EQ(t.coarse[1], (P{16776900, 102943}));
    EXPECT_EQ(t.coarse[256], (P{0, 16777216}));
    EXPECT_EQ(t.coarse[512], (P{-16777216, 0}));
    EXPECT_EQ(t.coarse[768], (P{0, -16777216}));
    EXPECT_EQ(t.fine[0], (P{16777216, 0}));
    EXPECT_EQ(t.fine[1], (P{16777216, 101}));
    EXPECT_EQ(t.fine[2], (P{16777216, 201}));
    EXPECT_EQ(t.fine[1023], (P{16776901, 102843}));
    // Symmetries of cosine and sine hold entry by entry for exactly rounded values.
    for (size_t k = 1; k < 256; ++k) {
        EXPECT_EQ(t.coarse[k].first, t.coarse[256 - k].second) << k;
        EXPECT_EQ(t.coarse[k].first, -t.coarse[512 - k].first) << k;
        EXPECT_EQ(t.coarse[k].second, -t.coarse[1024 - k].second) << k;
    }
    // Every pair lies within rounding of the unit circle at 2^24 scale.
    for (const auto* list : {&t.coarse, &t.fine}) {
        for (const P& e : *list) {
            const __int128 r2 = static_cast<__int128>(e.first) * e.first + static_cast<__int128>(e.second) * e.second;
            const __int128 one = static_cast<__int128>(1) << 48;
            EXPECT_LE(r2 - one < 0 ? one - r2 : r2 - one, static_cast<__int128>(1) << 26);
        }
    }
}

TEST(FixedTrig, UnitVectorAt) {
    const TrigTable& t = trig_table();
    struct Case { int64_t angle; Vec v; };
    const Case cases[] = {
        {0, {ONE, 0}},
        {1 << 18, {0, ONE}},
        {1 << 19, {-ONE, 0}},
        {3 << 18, {0, -ONE}},
        {87381, {56756, 32768}},
        {123456, {48407, 44179}},
        {kAngleTurn - 1, {ONE, 0}},
        {1 << 16, {60547, 25080}},
        {-1, {ONE, 0}},
        {kAngleTurn, {ONE, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(unit_vector_at(t, c.angle), c.v) << c.angle;
    EXPECT_EQ(unit_vector_at(t, -1), unit_vector_at(t, kAngleTurn - 1));
    EXPECT_EQ(unit_vector_at(t, kAngleTurn + 123456), unit_vector_at(t, 123456));
}

TEST(FixedTrig, VecAngle) {
    struct Case { Vec v; int64_t angle; };
    const Case cases[] = {
        {{0, 0}, 0},
        {{1, 0}, 0},
        {{0, 1}, 1 << 18},
        {{-1, 0}, 1 << 19},
        {{0, -1}, 3 << 18},
        {{ONE, ONE}, 131072},
        {{-ONE, ONE}, 393216},
        {{-ONE, -ONE}, 655360},
        {{ONE, -ONE}, 917504},
        // Between table entries: the turn of unit_vector_at comes back.
        {{56756, 32768}, 87381},
        {{48407, 44179}, 123456},
        {{-3 * ONE, -ONE}, 577983},
        {{10, -7}, 946654},
        // The extremes of 64 bits keep the index and the step exact.
        {{INT64_MIN, INT64_MAX}, 393216},
        {{INT64_MAX, INT64_MIN}, 917504},
    };
    for (const Case& c : cases) EXPECT_EQ(vec_angle(c.v), c.angle) << c.v.x << "," << c.v.y;
}

TEST(FixedTrig, TableValidity) {
    TrigTable t;
    t.step = 0;
    EXPECT_FALSE(t.is_valid());
    t.step = 3;
    t.fine.assign(3, {0, 0});
    t.coarse.assign(kAngleTurn / 3, {0, 0});
    EXPECT_FALSE(t.is_valid());
    t.step = kAngleTurn;
    t.fine.assign(kAngleTurn, {0, 0});
    t.coarse.assign(1, {16777216, 0});
    EXPECT_TRUE(t.is_valid());
    t.coarse.clear();
    EXPECT_FALSE(t.is_valid());
    t.step = 1024;
    t.fine.assign(1024, {0, 0});
    t.coarse.assign(1023, {0, 0});
    EXPECT_FALSE(t.is_valid());
    t.step = kAngleTurn * 2;
    EXPECT_FALSE(t.is_valid());
}

TEST(FixedTrigDeathTest, InvalidTableIsFatal) {
    TrigTable t;
    t.step = 1024;
    t.fine.assign(1024, {0, 0});
    t.coarse.assign(10, {0, 0});
    EXPECT_DEATH(unit_vector_at(t, 1 << 19), "HV FATAL fixed: trig table does not cover the angle");
}

TEST(FixedTrig, RingPoint) {
    const Vec c{10 * ONE, -2 * ONE};
    EXPECT_EQ(ring_point(c, 0, 4, 2 * ONE, 0), (Vec{12 * ONE, -2 * ONE}));
    EXPECT_EQ(ring_point(c, 0, 4, 2 * ONE, 1), (Vec{10 * ONE, 0}));
    EXPECT_EQ(ring_point(c, 0, 4, 2 * ONE, 2), (Vec{8 * ONE, -2 * ONE}));
    EXPECT_EQ(ring_point(c, 0, 4, 2 * ONE, 3), (Vec{10 * ONE, -4 * ONE}));
    // count below 2 divides by 1: every i lands on a whole turn.
    EXPECT_EQ(ring_point(c, 1 << 18, 0, ONE, 5), (Vec{10 * ONE, -ONE}));
    // Six points: i = 1 is round_div(2^20, 6) = 174763, a sixth of a turn.
    EXPECT_EQ(ring_point({0, 0}, 0, 6, ONE, 1), (Vec{32768, 56756}));
}

TEST(FixedTurn, LimitTurn) {
    const Vec max_turn = unit_vector_at(trig_table(), 1 << 16);
    ASSERT_EQ(max_turn, (Vec{60547, 25080}));
    const Vec f{ONE, 0};
    EXPECT_EQ(limit_turn(f, {-ONE, 0}, max_turn), (Vec{60547, 25080}));
    EXPECT_EQ(limit_turn(f, {0, -ONE}, max_turn), (Vec{60547, -25080}));
    EXPECT_EQ(limit_turn(f, {0, ONE}, max_turn), (Vec{60547, 25080}));
    // Within the limit: desired comes back unchanged, even when not a unit vector.
    EXPECT_EQ(limit_turn(f, {2 * ONE, 1000}, max_turn), (Vec{2 * ONE, 1000}));
    // Exactly at the limit (|cross| == s) still counts as within.
    EXPECT_EQ(limit_turn(f, {60547, 25080}, max_turn), (Vec{60547, 25080}));
}

TEST(TrigTable, FirstUseFromManyThreadsSeesOneTable) {
    struct Seen {
        const TrigTable* table = nullptr;
        Vec eighth;
    };
    const std::vector<Seen> seen = testt::on_threads(8, [] {
        const TrigTable& t = trig_table();
        return Seen{&t, unit_vector_at(t, kAngleTurn / 8)};
    });
    ASSERT_TRUE(seen[0].table->is_valid());
    for (const Seen& s : seen) {
        EXPECT_EQ(s.table, seen[0].table);
        EXPECT_EQ(s.eighth, (Vec{46341, 46341}));
    }
}

} // namespace
} // namespace hv
