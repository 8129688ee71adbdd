#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "enemy/berth_slots.h"
#include "game/support/test_values.h"

namespace hv {
namespace {

using enemy::BerthSeeker;
using testv::kOne;

TEST(BerthSlots, GreedyNearestPairsFirstThenIdThenSlot) {
    struct Case {
        const char* what;
        std::vector<Vec> slots;
        std::vector<bool> taken;
        std::vector<BerthSeeker> seekers;
        int64_t self;
        int64_t slot;
    };
    const std::vector<Vec> two{{0, 0}, {10 * kOne, 0}};
    const Case cases[] = {
        {"each to its nearest", two, {false, false}, {{7, {9 * kOne, 0}}, {3, {kOne, 0}}}, 7, 1},
        {"the other to its nearest", two, {false, false}, {{7, {9 * kOne, 0}}, {3, {kOne, 0}}}, 3, 0},
        {"a lone seeker to its nearest", two, {false, false}, {{1, {9 * kOne, 0}}}, 1, 1},
        {"a nearer seeker takes the slot first", two, {false, false}, {{1, {9 * kOne, 0}}, {2, {8 * kOne, 0}}}, 2, 0},
        {"the farther seeker gets the other", two, {false, false}, {{1, {9 * kOne, 0}}, {2, {8 * kOne, 0}}}, 1, 1},
        {"equal distances: the lower id first", two, {false, false}, {{7, {5 * kOne, 0}}, {3, {5 * kOne, 0}}}, 3, 0},
        {"equal distances: the higher id next", two, {false, false}, {{7, {5 * kOne, 0}}, {3, {5 * kOne, 0}}}, 7, 1},
        {"a taken slot is skipped", two, {true, false}, {{7, {0, 0}}}, 7, 1},
        {"a taken nearest slot is skipped", two, {false, true}, {{1, {9 * kOne, 0}}}, 1, 0},
        {"more seekers than slots", two, {true, false}, {{7, {0, 0}}, {3, {9 * kOne, 0}}}, 7, -1},
        {"no slot left", two, {true, false}, {{3, {5 * kOne, 0}}, {2, {5 * kOne, 0}}}, 3, -1},
        {"no slots", {}, {}, {{7, {0, 0}}}, 7, -1},
        {"no seekers", two, {false, false}, {}, 7, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enemy::assign_berth_slot(c.self, c.slots, c.taken, c.seekers), c.slot) << c.what;
    }
}

TEST(BerthSlots, NearestSlotTakesTheLowerIndexOnTies) {
    const std::vector<Vec> slots{{-kOne, 0}, {kOne, 0}, {3 * kOne, 0}};
    EXPECT_EQ(enemy::nearest_slot(slots, {0, 0}), 0);
    EXPECT_EQ(enemy::nearest_slot(slots, {2 * kOne + 1, 0}), 2);
    EXPECT_EQ(enemy::nearest_slot({}, {0, 0}), -1);
}

TEST(BerthSlots, PointsRingTheCentreAtTheReach) {
    const std::vector<Vec> dirs{{kOne, 0}, {0, -kOne}};
    const std::vector<Vec> want{{5 * kOne, kOne}, {kOne, -3 * kOne}};
    EXPECT_EQ(enemy::berth_points({kOne, kOne}, dirs, 4 * kOne), want);
}

} // namespace
} // namespace hv
