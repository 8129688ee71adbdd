#include "base/read_result.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

ReadResult accept_when(bool good) {
    if (!good) return refuse("pos", ": missing");
    return {};
}

TEST(ReadResult, AcceptedHasNoReasonAndRefusedKeepsItsOwn) {
    const ReadResult good = accept_when(true);
    EXPECT_TRUE(good.ok());
    EXPECT_TRUE(good);
    EXPECT_EQ(good.reason(), "");
    const ReadResult bad = accept_when(false);
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.reason(), "pos: missing");
}

TEST(ReadResult, WithinNamesThePlaceOfARefusalOnly) {
    ReadResult bad = accept_when(false);
    bad.within("ship").within("world");
    EXPECT_EQ(bad.reason(), "world: ship: pos: missing");
    ReadResult good = accept_when(true);
    good.within("ship");
    EXPECT_TRUE(good);
    EXPECT_EQ(good.reason(), "");
}

} // namespace
} // namespace hv
