#include <gtest/gtest.h>

#include "base/fatal.h"

namespace {

TEST(FatalDeathTest, PrintsMessageAndAborts) {
    EXPECT_DEATH(hv::fatal("x"), "^HV FATAL x\n$");
    EXPECT_DEATH(hv::fatal("100% sure"), "HV FATAL 100% sure");
    EXPECT_DEATH(hv::fatal(""), "^HV FATAL \n$");
}

} // namespace
