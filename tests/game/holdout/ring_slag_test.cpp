#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "holdout/ring_slag.h"
#include "math/fixed.h"

namespace hv::holdout {
namespace {

using testv::kOne;

SolidRecord chunk(int64_t ring, int64_t ang) {
    SolidRecord s;
    s.body.id = 9;
    s.body.pos = Vec{3, 4};
    s.body.r = kOne;
    s.k.emplace();
    s.k->slag = ring;
    s.k->ang = ang;
    return s;
}

TEST(IsRingSlag, ARingIndexAndABearingWithoutOtherMovers) {
    struct Case {
        const char* name;
        std::function<void(SolidRecord&)> edit;
        bool slag;
    };
    const Case cases[] = {
        {"plain chunk", [](SolidRecord&) {}, true},
        {"no bearing", [](SolidRecord& s) { s.k->ang.reset(); }, false},
        {"no ring index", [](SolidRecord& s) { s.k->slag.reset(); }, false},
        {"no extras", [](SolidRecord& s) { s.k.reset(); }, false},
        {"another style", [](SolidRecord& s) { s.style = "rubble"; }, true},
        {"helios segment", [](SolidRecord& s) { s.style = "helios-seg"; }, false},
        {"rib obstacle", [](SolidRecord& s) { s.style = "rib-obstacle"; }, false},
        {"chaser on a lane", [](SolidRecord& s) { s.k->chase = true, s.k->lane = 1; }, false},
        {"chaser off lanes", [](SolidRecord& s) { s.k->chase = true; }, true},
        {"barge", [](SolidRecord& s) { s.k->barge = true; }, false},
        {"orbiting", [](SolidRecord& s) { s.k->orbitAng = 1, s.k->orbitR = 1; }, false},
        {"half an orbit", [](SolidRecord& s) { s.k->orbitAng = 1; }, true},
        {"raft", [](SolidRecord& s) { s.k->raft = false; }, false},
        {"wreck", [](SolidRecord& s) { s.k->wreck = 0; }, false},
        {"gate row", [](SolidRecord& s) { s.k->half = s.k->gap = s.k->hitHalf = s.k->row = 1; }, false},
        {"most of a gate row", [](SolidRecord& s) { s.k->half = s.k->gap = s.k->hitHalf = 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidRecord s = chunk(0, 100);
        c.edit(s);
        EXPECT_EQ(is_ring_slag(s), c.slag);
    }
}

TEST(PlaceRingSlag, TurnsChunksOnTheirRingsAndLeavesTheRest) {
    const std::vector<SlagRing> rings{{50 * kOne, 0, kOne}, {80 * kOne, 0, kOne}};
    const std::vector<int64_t> steps{1024};
    SolidRecord other = chunk(0, 7);
    other.k->barge = true;
    const std::vector<SolidRecord> before{chunk(0, 1000), chunk(1, 262144), chunk(2, 5), other};
    const std::vector<SolidRecord> after = place_ring_slag(before, rings, steps);
    ASSERT_EQ(after.size(), 4u);
    const Vec u = unit_vector_at(trig_table(), 2024);
    EXPECT_EQ(after[0].k->ang, 2024);
    EXPECT_EQ(after[0].body.pos, (Vec{fixed_mul(u.x, 50 * kOne), fixed_mul(u.y, 50 * kOne)}));
    EXPECT_EQ(after[0].body.facing, unit_vector_at(trig_table(), 2024 + 262144));
    // Past the step list the ring stands still, yet the chunk is put on it.
    EXPECT_EQ(after[1].k->ang, 262144);
    EXPECT_EQ(after[1].body.pos, (Vec{0, 80 * kOne}));
    // A ring index past the rings and a chunk of another kind stay as they were.
    EXPECT_EQ(after[2].body.pos, before[2].body.pos);
    EXPECT_EQ(after[2].k, before[2].k);
    EXPECT_EQ(after[3].body.pos, before[3].body.pos);

    // 1024 steps of 1024 make one full turn.
    std::vector<SolidRecord> turning{chunk(0, 1000)};
    for (int i = 0; i < 1024; ++i) turning = place_ring_slag(turning, rings, steps);
    EXPECT_EQ(turning[0].k->ang, 1000);
}

} // namespace
} // namespace hv::holdout
