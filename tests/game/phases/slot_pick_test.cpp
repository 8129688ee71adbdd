#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/random.h"
#include "phases/slot_pick.h"

namespace hv {
namespace {

std::vector<int64_t> sorted(std::vector<int64_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The draws must be exactly these Random::range calls, in this order: replays
// depend on the number of steps each one takes.
TEST(PickSlots, DrawsFromTheShrinkingFreeListInOrder) {
    Random r(1234);
    Random replay = r;
    const std::vector<int64_t> got = pick_slots(r, 3, 8);

    std::vector<int64_t> free{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int64_t> want;
    for (int n = 0; n < 3; ++n) {
        const int64_t i = Random::range(replay, 0, static_cast<int64_t>(free.size()) - 1);
        want.push_back(free[static_cast<size_t>(i)]);
        free.erase(free.begin() + i);
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(r, replay);
}

TEST(PickSlots, CountIsClampedToOneAndThePool) {
    struct Case {
        int64_t wanted, pool;
        size_t count;
    };
    for (const Case c : {Case{0, 8, 1}, Case{-5, 8, 1}, Case{1, 8, 1}, Case{8, 8, 8}, Case{20, 8, 8}, Case{3, 1, 1}}) {
        Random r(99);
        const std::vector<int64_t> got = pick_slots(r, c.wanted, c.pool);
        ASSERT_EQ(got.size(), c.count) << c.wanted << "/" << c.pool;
        const std::vector<int64_t> s = sorted(got);
        EXPECT_TRUE(std::adjacent_find(s.begin(), s.end()) == s.end()) << "slots must be distinct";
        for (const int64_t slot : got) {
            EXPECT_GE(slot, 0);
            EXPECT_LT(slot, c.pool);
        }
    }
    Random r(7);
    EXPECT_EQ(sorted(pick_slots(r, 20, 8)), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(PickSlots, EmptyPoolDrawsNothing) {
    for (const int64_t pool : {int64_t{0}, int64_t{-3}}) {
        Random r(5);
        EXPECT_TRUE(pick_slots(r, 2, pool).empty());
        EXPECT_EQ(r, Random(5));
    }
}

TEST(PickSlots, EqualStatesGiveEqualResults) {
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
        Random a(seed), b(seed);
        EXPECT_EQ(pick_slots(a, 4, 8), pick_slots(b, 4, 8));
        EXPECT_EQ(a, b);
    }
}

TEST(AssignSlots, PairsShareAChosenSlotWithOppositeTags) {
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Random r(seed);
        const std::vector<int64_t> chosen{3, 6};
        const SlotAssignment got = assign_slots(r, 5, chosen, 8, true, 10, 20);
        ASSERT_EQ(got.slots.size(), 5u);
        ASSERT_EQ(got.tags.size(), 5u);
        std::vector<size_t> at3, at6, rest;
        for (size_t j = 0; j < 5; ++j) {
            if (got.slots[j] == 3) at3.push_back(j);
            else if (got.slots[j] == 6) at6.push_back(j);
            else rest.push_back(j);
        }
        ASSERT_EQ(at3.size(), 2u);
        ASSERT_EQ(at6.size(), 2u);
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_NE(got.tags[at3[0]], got.tags[at3[1]]);
        EXPECT_NE(got.tags[at6[0]], got.tags[at6[1]]);
        const int64_t fifth = got.slots[rest[0]];
        EXPECT_TRUE(fifth >= 0 && fifth < 8 && fifth != 3 && fifth != 6) << fifth;
        // The unpaired item keeps its parity tag.
        EXPECT_EQ(got.tags[rest[0]], rest[0] % 2 == 0 ? 10 : 20);
    }
}

TEST(AssignSlots, ReplaysTheDrawOrder) {
    Random r(77);
    Random replay = r;
    const std::vector<int64_t> chosen{5};
    const SlotAssignment got = assign_slots(r, 3, chosen, 4, true, 1, 2);

    std::vector<int64_t> open{0, 1, 2};
    auto take = [&] {
        const int64_t i = Random::range(replay, 0, static_cast<int64_t>(open.size()) - 1);
        const int64_t item = open[static_cast<size_t>(i)];
        open.erase(open.begin() + i);
        return item;
    };
    SlotAssignment want{{-1, -1, -1}, {1, 2, 1}};
    const int64_t first = take();
    const int64_t second = take();
    want.slots[first] = 5;
    want.slots[second] = 5;
    want.tags[second] = want.tags[first] == 1 ? 2 : 1;
    const std::vector<int64_t> unchosen{0, 1, 2, 3};  // 5 is outside the pool
    want.slots[open[0]] = unchosen[static_cast<size_t>(Random::range(replay, 0, 3))];
    EXPECT_EQ(got, want);
    EXPECT_EQ(r, replay);
}

TEST(AssignSlots, ChosenSlotsBeyondTheItemsGoToNoOne) {
    Random r(3);
    const std::vector<int64_t> chosen{1, 2, 3, 4};
    const SlotAssignment got = assign_slots(r, 2, chosen, 8, false, 0, 1);
    EXPECT_EQ(sorted(got.slots), (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(got.tags, (std::vector<int64_t>{0, 1}));

    Random paired(3);
    const SlotAssignment odd = assign_slots(paired, 3, chosen, 8, true, 0, 1);
    EXPECT_EQ(sorted(odd.slots), (std::vector<int64_t>{1, 1, 2}));
}

TEST(AssignSlots, LeftoversWithEveryPoolSlotChosen) {
    // Every slot of a pool of one is chosen: leftovers get slot 0 without a draw.
    Random r(11);
    const std::vector<int64_t> chosen{0};
    const SlotAssignment one = assign_slots(r, 3, chosen, 1, false, 4, 5);
    EXPECT_EQ(one.slots, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(one.tags, (std::vector<int64_t>{4, 5, 4}));

    // Pool of three, all chosen: leftovers draw from the whole pool.
    Random big(12);
    const std::vector<int64_t> all{0, 1, 2};
    const SlotAssignment got = assign_slots(big, 6, all, 3, false, 4, 5);
    std::vector<int64_t> counts(3, 0);
    for (const int64_t s : got.slots) {
        ASSERT_TRUE(s >= 0 && s < 3) << s;
        ++counts[static_cast<size_t>(s)];
    }
    for (const int64_t c : counts) EXPECT_GE(c, 1);
}

TEST(AssignSlots, NoItemsAndDeterminism) {
    Random r(8);
    const std::vector<int64_t> chosen{2};
    EXPECT_EQ(assign_slots(r, 0, chosen, 8, true, 1, 2), SlotAssignment{});
    EXPECT_EQ(assign_slots(r, -4, chosen, 8, true, 1, 2), SlotAssignment{});
    EXPECT_EQ(r, Random(8));

    Random a(21), b(21);
    const std::vector<int64_t> picks{6, 1, 4};
    EXPECT_EQ(assign_slots(a, 7, picks, 8, true, 0, 1), assign_slots(b, 7, picks, 8, true, 0, 1));
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace hv
