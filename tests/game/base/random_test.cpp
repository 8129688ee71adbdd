#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "base/random.h"

namespace hv {
namespace {

// Expected values come from an independent model of the generator.
uint32_t word_after(uint32_t seed, uint32_t steps) { return seed + steps * Random::kIncrement; }

TEST(RandomTest, SeedSetsBothWords) {
    Random r(77);
    EXPECT_EQ(r.seed, 77u);
    EXPECT_EQ(r.word, 77u);
}

TEST(RandomTest, NextU32Sequences) {
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> out;
    };
    const Case cases[] = {
        {0u, {1144304738u, 1416247u, 958946056u, 627933444u}},
        {12345u, {4207900869u, 1317490944u, 2079646450u}},
        {0xFFFFFFFFu, {3850105811u, 813802916u}},  // the state word wraps
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(Random::next_u32(r), c.out[i]) << c.seed << " step " << i;
        EXPECT_EQ(r.word, word_after(c.seed, static_cast<uint32_t>(c.out.size())));
        EXPECT_EQ(r.seed, c.seed);
    }
}

TEST(RandomTest, NextU53IsTwoStepsHighFirst) {
    Random r(1);
    EXPECT_EQ(Random::next_u53(r), uint64_t{0x7eaf300b349c9});
    EXPECT_EQ(r.word, word_after(1, 2));
    for (uint32_t seed : {0u, 9u, 0xDEADBEEFu}) {
        Random a(seed), b(seed);
        const uint64_t hi = Random::next_u32(b) & 0x1FFFFFu;
        const uint64_t lo = Random::next_u32(b);
        EXPECT_EQ(Random::next_u53(a), (hi << 32) + lo);
        EXPECT_EQ(a, b);
    }
}

TEST(RandomTest, RangeSequences) {
    Random r(42);
    const int64_t want[] = {14, 49, 99, 29, 41, 71};
    for (int64_t w : want) EXPECT_EQ(Random::range(r, 0, 99), w);
    EXPECT_EQ(r.word, 503953318u);
    EXPECT_EQ(r.word, word_after(42, 12));

    Random s(42);
    const int64_t signed_want[] = {3, -2, -2, 5, -3, 4};
    for (int64_t w : signed_want) EXPECT_EQ(Random::range(s, -5, 5), w);
    EXPECT_EQ(s.word, word_after(42, 12));
}

TEST(RandomTest, RangeBelowTwoValuesDrawsNothing) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        int64_t lo, hi, want;
    };
    const Case cases[] = {
        {7, 7, 7},
        {5, 3, 5},
        {kMin, kMax, kMin},       // span wraps to 0
        {0, kMax, 0},             // span 2^63 reads negative
        {kMax, kMin, kMax},       // span wraps to 2: this one draws
    };
    for (const Case& c : cases) {
        Random r(3);
        const int64_t got = Random::range(r, c.lo, c.hi);
        if (c.lo == kMax) {
            EXPECT_TRUE(got == kMax || got == kMin);
            EXPECT_EQ(r.word, word_after(3, 2));
            continue;
        }
        EXPECT_EQ(got, c.want) << c.lo << ".." << c.hi;
        EXPECT_EQ(r.word, 3u) << c.lo << ".." << c.hi;
    }
}

TEST(RandomTest, SpanTwoNeverRejects) {
    const int64_t want[] = {1, 0, 1, 0, 1};
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        Random r(seed);
        EXPECT_EQ(Random::range(r, 0, 1), want[seed - 1]);
        EXPECT_EQ(r.word, word_after(seed, 2));
    }
}

TEST(RandomTest, RejectionRedrawsAndCostsTwoStepsEach) {
    // Span 2^52 + 1: the first draw from seed 0 (0x14b46200159c37) lies above
    // the limit 2^52 + 1 and is rejected; the second is accepted.
    const int64_t n = (int64_t{1} << 52) + 1;
    Random r(0);
    EXPECT_EQ(Random::range(r, 0, n - 1), int64_t{2351890359484676});
    EXPECT_EQ(r.word, word_after(0, 4));
    EXPECT_EQ(r.word, 3031295956u);
}

TEST(RandomTest, WideSpanTakesOneUnreducedDraw) {
    const int64_t lo = 10;
    Random r(7), probe(7);
    const uint64_t d = Random::next_u53(probe);
    EXPECT_EQ(Random::range(r, lo, lo + (int64_t{1} << 53) - 1), lo + static_cast<int64_t>(d));
    EXPECT_EQ(r.word, word_after(7, 2));

    Random wide(7);
    EXPECT_EQ(Random::range(wide, -(int64_t{1} << 60), int64_t{1} << 60), -(int64_t{1} << 60) + int64_t(d));
}

TEST(RandomTest, ValuesStayInsideBounds) {
    struct Case {
        int64_t lo, hi;
    };
    const Case cases[] = {{0, 2}, {-3, 3}, {100, 107}, {0, 999999}, {-(int64_t{1} << 40), int64_t{1} << 40},
                          {std::numeric_limits<int64_t>::max() - 4, std::numeric_limits<int64_t>::max()}};
    for (const Case& c : cases) {
        Random r(2024);
        for (int i = 0; i < 2000; ++i) {
            const int64_t v = Random::range(r, c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
        }
    }
    // Every value of a small span shows up.
    Random r(5);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 100; ++i) seen[Random::range(r, 0, 2)] = true;
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

TEST(RandomTest, CopiesContinueTheSameSequence) {
    Random a(99);
    for (int i = 0; i < 5; ++i) Random::range(a, 0, 1000);
    Random b = a;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::range(a, -50, 50), Random::range(b, -50, 50));
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace hv
