#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/support/test_records.h"
#include "racing/upgrades.h"

namespace hv {
namespace {

using testr::run_of;

TEST(Upgrades, CountsWholeNamesOnly) {
    const auto run = run_of({"gun-vent", "attune-hold", "attune-hold"});
    EXPECT_EQ(upgrade_count(run, "attune-hold"), 2);
    EXPECT_EQ(upgrade_count(run, "attune"), 0);
    EXPECT_EQ(upgrade_count(run, "attune-hold "), 0);
    EXPECT_TRUE(has_upgrade(run, "gun-vent"));
    EXPECT_FALSE(has_upgrade(run, "Gun-vent"));
    EXPECT_EQ(upgrade_count(nullptr, "gun-vent"), 0);
    auto bare = std::make_shared<ShipRun>();
    bare->upgrades = nullptr;
    EXPECT_EQ(upgrade_count(bare, "gun-vent"), 0);
    EXPECT_FALSE(has_upgrade(bare, "gun-vent"));
}

TEST(Upgrades, PerMilleStack) {
    struct Case {
        int64_t value, factor, times, want;
    };
    const int64_t max = std::numeric_limits<int64_t>::max();
    for (const Case c : {
             Case{10, 500, 3, 2},       // 5, 3 (2.5 up), 2 (1.5 up)
             Case{3, 100, 1, 1},        // 0.3 rounds to 0, raised to 1
             Case{100, 1500, 2, 225},   // 150, 225
             Case{100, 1, 1, 1},
             Case{100, 1500, 0, 100},   // no stack: untouched
             Case{100, 1500, -2, 100},
             Case{0, 1000, 1, 1},       // once applied never below 1
             Case{max, 2000, 1, max},   // saturates instead of wrapping
             Case{7, 1000, max, 7},     // stops once the value settles
         }) {
        EXPECT_EQ(per_mille_stack(c.value, c.factor, c.times), c.want) << c.value << " " << c.factor << " " << c.times;
    }
}

} // namespace
} // namespace hv
