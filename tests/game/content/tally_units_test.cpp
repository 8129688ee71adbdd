#include <gtest/gtest.h>

#include "content/tally_units.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

TEST(TallyUnits, ReadsTheSevenConstantsInOrder) {
    tally::TallyUnits u;
    ASSERT_TRUE(tally::read_units(sample::tree(), u));
    EXPECT_EQ(u, (tally::TallyUnits{21, 22, 23, 24, 25, 26, 27}));
}

TEST(TallyUnits, RefusesMissingNodesAndNonIntegers) {
    const NativeValue decimal = sample::tree_with("operations.tally.MULT_MAX", sample::parse("2.5"));
    const NativeValue no_tally = sample::tree_without("operations.tally");
    const NativeValue no_operations = sample::tree_without("operations");
    const NativeValue missing_last = sample::tree_without("operations.tally.BOARD_HOLD_TICKS");
    for (const NativeValue* t : {&decimal, &no_tally, &no_operations, &missing_last}) {
        tally::TallyUnits u;
        EXPECT_FALSE(tally::read_units(*t, u));
    }
    // Values are stored as read: a late failure leaves the earlier ones.
    tally::TallyUnits u;
    EXPECT_FALSE(tally::read_units(decimal, u));
    EXPECT_EQ(u.hold_ticks, 24);
    EXPECT_EQ(u.mult_max, 0);
}

} // namespace
} // namespace hv
