#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/support/berth_yard.h"
#include "game/support/enemy_world.h"
#include "holdout/berth.h"
#include "math/fixed.h"

namespace hv::holdout {
namespace {

using berth_test::kOne;
using berth_test::units;

TEST(ClearOfSolids, OnlyStandingBlockersKeepPointsAway) {
    struct Case {
        const char* name;
        SolidRecord solid;
        Vec point;
        bool clear;
    };
    const Case cases[] = {
        {"blocker without mask", berth_test::solid({}, 5 * kOne, std::nullopt), units(6, 0), false},
        {"blocker with bit 2", berth_test::solid({}, 5 * kOne, 3), units(6, 0), false},
        {"mask without bit 2", berth_test::solid({}, 5 * kOne, 1), units(1, 0), true},
        {"gone blocker", berth_test::solid({}, 5 * kOne, std::nullopt, 4), units(1, 0), true},
        {"just clear", berth_test::solid({}, 5 * kOne, std::nullopt), units(7, 0), true},
        {"no radius, inside the margin", berth_test::solid({}, std::nullopt, std::nullopt), {2 * kOne - 1, 0}, false},
        {"no radius, at the margin", berth_test::solid({}, std::nullopt, std::nullopt), units(2, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldoutPrepared p = berth_test::prepared();
        p.chunks = {c.solid};
        EXPECT_EQ(clear_of_solids(p, c.point, 2 * kOne), c.clear);
    }
}

TEST(OpenBerthSpot, NeedsTheArenaTheSolidsAndTheBerthBand) {
    const HoldoutPrepared p = berth_test::prepared();
    const SlagworksState y = berth_test::yard();
    // B(1) is 17 units from each objective.
    EXPECT_TRUE(open_berth_spot(p, y.objs, units(57, 0), kOne));
    EXPECT_FALSE(open_berth_spot(p, y.objs, {57 * kOne - 1, 0}, kOne));
    EXPECT_FALSE(open_berth_spot(p, y.objs, units(99, 50), kOne));  // outside the arena
    HoldoutPrepared blocked = p;
    blocked.chunks = {berth_test::solid(units(59, 0), 2 * kOne, std::nullopt)};
    EXPECT_FALSE(open_berth_spot(blocked, y.objs, units(57, 0), kOne));
}

TEST(InBerthRing, SpansThreeDepthsAndOneUnitFromTheBerthRadius) {
    const HoldoutPrepared p = berth_test::prepared();
    const int64_t b = 17 * kOne;  // B(1)
    const int64_t far = b + 9 * kOne + kOne;
    struct Case {
        int64_t d;
        bool in;
    };
    for (const Case c : {Case{b - 1, false}, Case{b, true}, Case{far, true}, Case{far + 1, false}}) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(in_berth_ring(p, units(5, 5), Vec{5 * kOne + c.d, 5 * kOne}, kOne), c.in);
    }
}

TEST(PushOutOfObjectives, MovesOutOnePassAlongTheWayOut) {
    const SlagworksState y = berth_test::yard();
    const Vec up{0, kOne};
    // On a centre: along the fallback to a + b + c.
    EXPECT_EQ(push_out_of_objectives(units(40, 0), y.objs, 2 * kOne, 10 * kOne, 5 * kOne, up), units(40, 17));
    // Inside: straight out from the objective.
    EXPECT_EQ(push_out_of_objectives(units(45, 0), y.objs, 2 * kOne, 10 * kOne, 5 * kOne, up), units(57, 0));
    // At a + b or more: untouched.
    EXPECT_EQ(push_out_of_objectives(units(52, 0), y.objs, 2 * kOne, 10 * kOne, 5 * kOne, up), units(52, 0));
}

TEST(FindBerthSpot, RepeatsForOneSeedAndStaysInTheFirstRingThatHasRoom) {
    const HoldoutPrepared p = berth_test::prepared();
    const SlagworksState y = berth_test::yard();
    const Vec centre = units(40, 0);
    for (const int32_t seed : {1, 77, -5}) {
        SCOPED_TRACE(seed);
        const std::optional<Vec> a = find_berth_spot(p, y.objs, centre, kOne, units(60, 0), seed, {});
        const std::optional<Vec> b = find_berth_spot(p, y.objs, centre, kOne, units(60, 0), seed, {});
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b);
        // Ring 0 always has room here: B(1) to B(1) + SEAT_DEPTH out.
        const int64_t d = vec_length(vec_sub(*a, centre));
        EXPECT_GE(d, 17 * kOne);
        EXPECT_LE(d, 20 * kOne + 2);
    }
    // A circle about the centre that closes the first four rings: the spot
    // comes from the wider band of ring 4 on (up to three depths).
    const int64_t closed = 17 * kOne + 15 * kOne / 2 + 1;
    const std::vector<BerthCircle> hole{{centre.x, centre.y, closed - 3 * kOne}};
    const std::optional<Vec> wide = find_berth_spot(p, y.objs, centre, kOne, units(60, 0), 3, hole);
    ASSERT_TRUE(wide);
    const int64_t d = vec_length(vec_sub(*wide, centre));
    EXPECT_GE(d, closed);
    EXPECT_LE(d, 26 * kOne + 2);
    // No room anywhere: nothing.
    const std::vector<BerthCircle> all{{centre.x, centre.y, 40 * kOne}};
    EXPECT_FALSE(find_berth_spot(p, y.objs, centre, kOne, units(60, 0), 3, all));
}

TEST(SupportCandidate, OrdinariesSpecialistsAndCulverinsOfTheirOwn) {
    const HoldoutPrepared p = berth_test::prepared();
    struct Case {
        const char* name;
        EnemyKind kind;
        bool gone;
        bool child;
        bool seeking;
        bool candidate;
    };
    const Case cases[] = {
        {"ordinary", EnemyKind::GLINT, false, false, false, true},
        {"specialist", EnemyKind::HIVE, false, false, false, true},
        {"culverin of another role", EnemyKind::CULVERIN, false, false, false, true},
        {"chaff", EnemyKind::BURR, false, false, false, false},
        {"specialist attacking objects", EnemyKind::SAPPER, false, false, false, false},
        {"gone", EnemyKind::GLINT, true, false, false, false},
        {"with a parent", EnemyKind::GLINT, false, true, false, false},
        {"seeking players", EnemyKind::GLINT, false, false, true, false},
        {"kind without a role row", EnemyKind::GEODE, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord e = enemy_test::enemy_at(c.kind, 5, {});
        if (c.gone) e.gone = 3;
        if (c.child) e.parent = 2;
        if (c.seeking) e.common.playerSeeking = true;
        EXPECT_EQ(support_candidate(p, e), c.candidate);
    }
}

} // namespace
} // namespace hv::holdout
