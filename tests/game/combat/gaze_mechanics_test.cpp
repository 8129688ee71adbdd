#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "combat/gaze_mechanics.h"
#include "game/support/combat_fixture.h"
#include "game/support/test_records.h"
#include "math/fixed.h"

namespace hv {
namespace {

using testv::kOne;

Gaze gaze_of(const char* shape, int64_t state, int64_t stateFor, int64_t len = 0, int64_t half = 0) {
    Gaze g;
    g.shape = shape;
    g.state = state;
    g.stateFor = stateFor;
    g.fillTotal = 5;
    g.liveTotal = 9;
    g.dormantTotal = 4;
    g.len = len;
    g.half = half;
    return g;
}

TEST(GazeAdvance, StateClock) {
    struct ClockCase {
        int64_t state, stateFor, dormantTotal;
        int64_t want_state, want_for;
    };
    const ClockCase cases[] = {
        {0, 1, 4, 1, 5},  // dormant -> filling with the full fill time
        {0, 3, 4, 0, 2},
        {1, 1, 4, 2, 9},  // filling -> live
        {2, 1, 4, 0, 4},  // live -> dormant
        {2, 1, 0, 2, 9},  // never dormant again: live restarts
        {7, 0, 4, 0, 4},  // any other state counts as live when its time runs out
    };
    for (const ClockCase& c : cases) {
        Gaze g = gaze_of("bar", c.state, c.stateFor);
        g.dormantTotal = c.dormantTotal;
        const Gaze next = gaze_advance(g, 50);
        EXPECT_EQ(next.state, c.want_state) << c.state << "/" << c.stateFor;
        EXPECT_EQ(next.stateFor, c.want_for) << c.state << "/" << c.stateFor;
        if (next.state != c.state)
            EXPECT_EQ(next.stateTick, 50);
        else
            EXPECT_EQ(next.stateTick, std::nullopt);
    }
}

TEST(GazeAdvance, StateTickOnlyForKnownTicks) {
    Gaze g = gaze_of("bar", 0, 1);
    g.stateTick = 3;
    EXPECT_EQ(gaze_advance(g, -1).stateTick, 3);
    EXPECT_EQ(gaze_advance(g, 0).stateTick, 0);
}

TEST(GazeAdvance, TurnsAndLiveFrontsTravel) {
    Gaze front = gaze_of("front", 2, 5);
    front.speed = 2 * kOne;
    front.angVel = -1;
    front.ang = 1;  // turns to heading 0 this tick
    Gaze moved = gaze_advance(front, 1);
    EXPECT_EQ(moved.ang, 0);
    EXPECT_EQ(moved.pos, (Vec{2 * kOne, 0}));
    moved = gaze_advance(moved, 2);
    EXPECT_EQ(moved.pos, (Vec{4 * kOne, 0}));

    front.angVel = -2;  // wraps below zero
    EXPECT_EQ(gaze_advance(front, 1).ang, kAngleMask);

    for (const int64_t state : {0, 1}) {
        Gaze resting = gaze_of("front", state, 5);
        resting.speed = 2 * kOne;
        EXPECT_EQ(gaze_advance(resting, 1).pos, (Vec{0, 0}));
    }
}

TEST(GazeCovers, Shapes) {
    const Gaze cone = gaze_of("cone", 2, 5, 10 * kOne, 2 * kOne);
    const Gaze bar = gaze_of("bar", 2, 5, 10 * kOne, 2 * kOne);
    const Gaze front = gaze_of("front", 2, 5, 3 * kOne, 2 * kOne);
    Gaze open_front = gaze_of("front", 2, 5);  // half 0 and len 0: the whole half-plane behind
    const struct {
        const Gaze* g;
        Vec p;
        bool covered;
    } cases[] = {
        {&cone, {0, 0}, true},                   // the origin itself
        {&cone, {10 * kOne, 2 * kOne}, true},    // along = len, lat = half
        {&cone, {10 * kOne + 1, 0}, false},      // past the reach
        {&cone, {5 * kOne, 1 * kOne + 1}, false},  // outside the widening wedge
        {&cone, {-kOne, 0}, false},              // behind
        {&bar, {-10 * kOne, 2 * kOne}, true},    // a bar reaches both ways
        {&bar, {-10 * kOne - 1, 0}, false},
        {&bar, {0, -2 * kOne - 1}, false},
        {&front, {0, 0}, true},
        {&front, {kOne, 0}, false},              // ahead of the line
        {&front, {-3 * kOne, 2 * kOne}, true},
        {&front, {-3 * kOne - 1, 0}, false},
        {&open_front, {-1000 * kOne, 900 * kOne}, true},
        {&open_front, {1, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gaze_covers(*c.g, c.p), c.covered) << c.g->shape << " " << c.p.x << "," << c.p.y;
    }
}

TEST(GazeBlocked, ConesAreCutByPlacedShapes) {
    const std::vector<PlacedShape> wall = place_shapes({5 * kOne, 0}, {kOne, 0}, {testr::square(kOne)});
    EXPECT_TRUE(gaze_blocked(wall, {0, 0}, {10 * kOne, 0}));
    EXPECT_FALSE(gaze_blocked(wall, {0, 0}, {3 * kOne, 0}));  // ends short of the shape
    EXPECT_FALSE(gaze_blocked(wall, {0, 0}, {0, 0}));         // no length
    EXPECT_FALSE(gaze_blocked(wall, {0, 3 * kOne}, {10 * kOne, 3 * kOne}));
    std::vector<PlacedShape> hollow = wall;
    hollow[0].normals.clear();  // a shape without edges never blocks
    EXPECT_FALSE(gaze_blocked(hollow, {0, 0}, {10 * kOne, 0}));

    const Gaze cone = gaze_of("cone", 2, 5, 20 * kOne, 5 * kOne);
    const Gaze bar = gaze_of("bar", 2, 5, 20 * kOne, 5 * kOne);
    EXPECT_FALSE(gaze_reaches(cone, {10 * kOne, 0}, wall));
    EXPECT_TRUE(gaze_reaches(bar, {10 * kOne, 0}, wall));
}

std::vector<std::optional<ShipRecord>> seats_at(std::vector<Vec> points) {
    std::vector<std::optional<ShipRecord>> seats;
    for (size_t i = 0; i < points.size(); ++i)
        seats.emplace_back(combat::testing::ship_of(static_cast<int64_t>(i), static_cast<int64_t>(i + 1), points[i]));
    return seats;
}

TEST(GazeHits, DamageOncePerLiveGazeAndMarks) {
    const Gaze a = gaze_of("bar", 2, 50, 10 * kOne, 2 * kOne);
    Gaze b = a;
    Gaze filling = a;
    filling.state = 1;
    filling.stateFor = 50;
    auto seats = seats_at({{0, 0}, {0, 50 * kOne}, {0, 0}, {0, 0}, {0, 0}});
    seats.insert(seats.begin() + 1, std::nullopt);  // a free seat stays free
    seats[2]->markedFor = 3;                          // unhit: runs down
    seats[3]->markedFor = 2;                          // still marked when hit: keeps its tick
    seats[3]->markedTick = 11;
    seats[4]->downed = true;
    seats[4]->markedFor = 1;
    seats[5]->hullId = "lance";
    seats[5]->sigFor = 4;

    const GazeHits out = gaze_hits({a, b, filling}, seats, 7, 30, 100, {});
    ASSERT_EQ(out.gazes.size(), 3u);
    EXPECT_EQ(out.gazes[0].stateFor, 49);
    ASSERT_EQ(out.seats.size(), 6u);
    EXPECT_FALSE(out.seats[1]);

    const ShipRecord& hit = *out.seats[0];
    EXPECT_EQ(hit.hp, seats[0]->hp - 14);  // two live gazes, once each
    EXPECT_EQ(hit.markedFor, 30);
    EXPECT_EQ(hit.markedTick, 100);
    EXPECT_EQ(hit.downBy, "");

    EXPECT_EQ(out.seats[2]->markedFor, 2);
    EXPECT_EQ(out.seats[2]->hp, seats[2]->hp);
    EXPECT_EQ(out.seats[3]->markedFor, 30);
    EXPECT_EQ(out.seats[3]->markedTick, 11);
    EXPECT_EQ(out.seats[4]->hp, seats[4]->hp);  // downed: never damaged
    EXPECT_EQ(out.seats[4]->markedFor, 0);
    EXPECT_EQ(out.seats[5]->hp, seats[5]->hp);  // lance under its signature
}

TEST(GazeHits, BlockedConeDoesNoDamage) {
    const Gaze cone = gaze_of("cone", 2, 50, 20 * kOne, 5 * kOne);
    const auto seats = seats_at({{10 * kOne, 0}});
    const std::vector<PlacedShape> wall = place_shapes({5 * kOne, 0}, {kOne, 0}, {testr::square(kOne)});
    EXPECT_EQ(gaze_hits({cone}, seats, 7, 30, 1, wall).seats[0]->hp, seats[0]->hp);
    EXPECT_EQ(gaze_hits({cone}, seats, 7, 30, 1, {}).seats[0]->hp, seats[0]->hp - 7);
}

} // namespace
} // namespace hv
