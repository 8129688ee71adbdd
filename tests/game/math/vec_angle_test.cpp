#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "math/fixed.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

TEST(VecAngle, OfTheAxesAndDiagonals) {
    struct Case {
        Vec v;
        int64_t heading;
    };
    const Case cases[] = {
        {{kOne, 0}, 0},          {{0, kOne}, 262144},      {{-kOne, 0}, 524288},
        {{0, -kOne}, 786432},    {{kOne, kOne}, 131072},   {{-kOne, -kOne}, 655360},
        {{-kOne, kOne}, 393216}, {{kOne, -kOne}, 917504},  {{0, 0}, 0},
        {{5, 5}, 131072},        {{INT64_MIN, 0}, 524288}, {{0, INT64_MAX}, 262144},
    };
    for (const Case& c : cases) EXPECT_EQ(vec_angle(c.v), c.heading) << c.v.x << "," << c.v.y;
}

TEST(VecAngle, BetweenTableStepsInterpolates) {
    // atan(1/2) is 77376.3 units, a table entry; atan(1/3) is 53695.7, a third
    // of the way from entry 1365 (53683) to 1366 (53720): 53683 + 12.
    EXPECT_EQ(vec_angle({2 * kOne, kOne}), 77376);
    EXPECT_EQ(vec_angle({kOne, 2 * kOne}), 262144 - 77376);
    EXPECT_EQ(vec_angle({-2 * kOne, -kOne}), kAngleTurn - (524288 - 77376));
    EXPECT_EQ(vec_angle({3 * kOne, kOne}), 53695);
    EXPECT_EQ(vec_angle({3 * kOne, -kOne}), kAngleTurn - 53695);
}

TEST(VecAngle, WrapsAndTurnsBackIntoAVector) {
    EXPECT_EQ(angle_wrap(-1), 1048575);
    EXPECT_EQ(angle_wrap(kAngleTurn + 5), 5);
    EXPECT_EQ(unit_vector_at(trig_table(), 262144), (Vec{0, kOne}));
    EXPECT_EQ(unit_vector_at(trig_table(), -262144), (Vec{0, -kOne}));
    for (int64_t h : {0, 1000, 262144, 400000, 700001, 1048575}) {
        EXPECT_LE(std::abs(angle_delta(vec_angle(unit_vector_at(trig_table(), h)), h)), 2) << h;
    }
}

TEST(VecAngleTable, EntriesAndHalfSteps) {
    struct Case {
        Vec v;
        int64_t want;
    };
    const std::vector<Case> cases = {
        {{4096, 1}, 41},
        {{4096, 2}, 81},
        {{4096, 3}, 122},
        {{8192, 1}, 21},  // halfway between the first two entries, rounded up
        {{1, 4096}, 262144 - 41},
    };
    for (const Case& c : cases) EXPECT_EQ(vec_angle(c.v), c.want) << c.v.x << ", " << c.v.y;
}

TEST(VecAngleTable, TheWholeTable) {
    // The entries come back exactly at the grid points; their sum pins them all.
    int64_t sum = 0;
    for (int64_t i = 0; i <= 4096; ++i) sum += vec_angle({4096, i});
    EXPECT_EQ(sum, 300030799);
}

} // namespace
} // namespace hv
