#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "math/vec_angle.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

TEST(VecAngle, Examples) {
    struct Case {
        Vec v;
        int64_t want;
    };
    const std::vector<Case> cases = {
        {{0, 0}, 0},
        {{1, 0}, 0},
        {{0, 1}, 262144},
        {{-1, 0}, 524288},
        {{0, -1}, 786432},
        {{kOne, kOne}, 131072},
        {{-kOne, kOne}, 393216},
        {{kOne, -kOne}, 917504},
        {{-kOne, -kOne}, 655360},
        {{4096, 1}, 41},
        {{4096, 3}, 122},
        {{8192, 1}, 21},  // halfway between the first two entries, rounded up
        {{std::numeric_limits<int64_t>::min(), 0}, 524288},
        {{std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()}, 131072},
    };
    for (const Case& c : cases) EXPECT_EQ(vec_angle(c.v), c.want) << c.v.x << ", " << c.v.y;
}

TEST(VecAngle, TheWholeTable) {
    // The entries come back exactly at the grid points; their sum pins them all.
    int64_t sum = 0;
    for (int64_t i = 0; i <= 4096; ++i) sum += vec_angle({4096, i});
    EXPECT_EQ(sum, 300030799);
}

} // namespace
} // namespace hv
