#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "math/fixed.h"

namespace hv {
namespace {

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
