#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "geometry/anchor.h"
#include "phases/anchor_gear.h"
#include "records/ship_record.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

using Seats = std::vector<std::optional<ShipRecord>>;

std::shared_ptr<const ShipRun> run_with(std::vector<std::string> upgrades, bool anchor) {
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::move(upgrades));
    run->anchor = anchor;
    return run;
}

ShipRecord ship_at(Vec pos) {
    ShipRecord s;
    s.pos = pos;
    s.run = run_with({"gun-vent"}, false);
    return s;
}

ShipRecord anchored_ship(Vec pos, Vec anchor, int64_t len, int64_t body = 3) {
    ShipRecord s = ship_at(pos);
    s.run = run_with({}, true);
    s.anchored = true;
    s.anchorBody = body;
    s.anchorX = anchor.x;
    s.anchorY = anchor.y;
    s.anchorLen = len;
    s.anchorHeldTicks = 9;
    s.anchorOffX = 5;
    return s;
}

const std::vector<Vec> kRacks{units(100, 100), units(10, 0)};

// ---------------------------------------------------------------- racks

TEST(AnchorRack, NearRackOnlyWithoutGearAndNotDowned) {
    EXPECT_TRUE(ship_near_rack(kRacks, ship_at(units(0, 0)), 10 * kOne));  // exactly at the radius
    EXPECT_FALSE(ship_near_rack(kRacks, ship_at(units(0, 0)), 10 * kOne - 1));
    EXPECT_FALSE(ship_near_rack({}, ship_at(units(0, 0)), 10 * kOne));

    ShipRecord geared = ship_at(units(10, 0));
    geared.run = run_with({}, true);
    EXPECT_FALSE(ship_near_rack(kRacks, geared, 10 * kOne));
    ShipRecord downed = ship_at(units(10, 0));
    downed.downed = true;
    EXPECT_FALSE(ship_near_rack(kRacks, downed, 10 * kOne));
}

TEST(AnchorRack, TakingTheGearNeedsAFreshPress) {
    ShipRecord held = ship_at(units(10, 1));
    held.interactHeldPrev = true;
    EXPECT_EQ(take_rack_anchor(held, kRacks, 5 * kOne, true).run, held.run);

    ShipRecord fresh = ship_at(units(10, 1));
    EXPECT_EQ(take_rack_anchor(fresh, kRacks, 5 * kOne, false).run, fresh.run);  // released
    const ShipRecord taken = take_rack_anchor(fresh, kRacks, 5 * kOne, true);   // pressed again
    EXPECT_TRUE(taken.run->anchor);
    EXPECT_EQ(taken.pos, fresh.pos);
}

TEST(AnchorRack, TakingTheGearKeepsUpgradesAndTheOldRun) {
    const ShipRecord ship = ship_at(units(10, 1));
    const std::shared_ptr<const ShipRun> old_run = ship.run;
    const ShipRecord taken = take_rack_anchor(ship, kRacks, 5 * kOne, true);
    EXPECT_NE(taken.run, old_run);
    EXPECT_EQ(taken.run->upgrades, old_run->upgrades);  // the same list, shared
    EXPECT_FALSE(old_run->anchor);
    EXPECT_FALSE(ship.run->anchor);
}

TEST(AnchorRack, NoGearFarAwayDownedOrAlreadyGeared) {
    const ShipRecord far = ship_at(units(50, 50));
    EXPECT_EQ(take_rack_anchor(far, kRacks, 5 * kOne, true).run, far.run);
    ShipRecord downed = ship_at(units(10, 0));
    downed.downed = true;
    EXPECT_EQ(take_rack_anchor(downed, kRacks, 5 * kOne, true).run, downed.run);
    ShipRecord geared = ship_at(units(10, 0));
    geared.run = run_with({}, true);
    EXPECT_EQ(take_rack_anchor(geared, kRacks, 5 * kOne, true).run, geared.run);
}

// ---------------------------------------------------------------- tether

TEST(AnchorTether, GrowsWithinReachAndReleasesBeyond) {
    const ShipRecord ship = anchored_ship(units(3, 4), units(0, 0), 3 * kOne);  // 5.0 from its anchor
    Seats seats = anchor_tether({ship}, TetherReach{6 * kOne, 0});
    EXPECT_TRUE(seats[0]->anchored);
    EXPECT_EQ(seats[0]->anchorLen, 5 * kOne);
    EXPECT_EQ(seats[0]->anchorHeldTicks, 9);

    seats = anchor_tether({ship}, TetherReach{4 * kOne, 0});
    EXPECT_FALSE(seats[0]->anchored);
    EXPECT_EQ(seats[0]->anchorBody, -1);
    EXPECT_EQ(ship_pilot_block(*seats[0]), AnchorState{});
    EXPECT_EQ(seats[0]->pos, units(3, 4));

    // Exactly at the reach it still grows.
    seats = anchor_tether({ship}, TetherReach{5 * kOne, 0});
    EXPECT_EQ(seats[0]->anchorLen, 5 * kOne);
}

TEST(AnchorTether, ReachUpgradesAddUp) {
    ShipRecord ship = anchored_ship(units(3, 4), units(0, 0), 3 * kOne);
    ship.run = run_with({"anchor-reach", "gun-vent", "anchor-reach", "anchor-reach-x"}, true);
    EXPECT_EQ(tether_reach(ship, TetherReach{3 * kOne, kOne}), 5 * kOne);
    EXPECT_EQ(anchor_tether({ship}, TetherReach{3 * kOne, kOne})[0]->anchorLen, 5 * kOne);
    EXPECT_FALSE(anchor_tether({ship}, TetherReach{3 * kOne, kOne / 2})[0]->anchored);

    // Content values too large to add saturate.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(tether_reach(ship, TetherReach{kMax, kMax}), kMax);
    EXPECT_EQ(tether_reach(ship, TetherReach{std::numeric_limits<int64_t>::min(), -kMax}),
              std::numeric_limits<int64_t>::min());
}

TEST(AnchorTether, SlackTethersAndOtherSeatsAreLeftAlone) {
    ShipRecord unanchored = ship_at(units(30, 0));
    unanchored.anchorLen = kOne;
    const Seats seats = anchor_tether(
        {anchored_ship(units(3, 4), units(0, 0), 7 * kOne), std::nullopt, unanchored}, TetherReach{kOne, 0});
    ASSERT_EQ(seats.size(), 3u);
    EXPECT_TRUE(seats[0]->anchored);
    EXPECT_EQ(seats[0]->anchorLen, 7 * kOne);
    EXPECT_FALSE(seats[1]);
    EXPECT_EQ(seats[2]->anchorLen, kOne);
}

// ---------------------------------------------------------------- lost anchors

TEST(AnchorTargets, AnyAnchorOnTarget) {
    EXPECT_FALSE(any_anchor_on_target({}));
    EXPECT_FALSE(any_anchor_on_target({std::nullopt, anchored_ship(units(0, 0), units(0, 0), kOne, -1)}));
    EXPECT_TRUE(any_anchor_on_target({std::nullopt, anchored_ship(units(0, 0), units(0, 0), kOne, -2)}));
    ShipRecord loose = ship_at(units(0, 0));
    loose.anchorBody = -9;
    EXPECT_FALSE(any_anchor_on_target({loose}));
}

TEST(LostAnchors, ReleaseRules) {
    const std::vector<int64_t> solids{4, 5};
    const std::vector<int64_t> targets{-2, -7};
    const struct {
        int64_t body;
        bool check_targets;
        bool kept;
    } cases[] = {
        {4, true, true},      // a world solid that still exists
        {6, true, false},     // removed by the module's step
        {-2, true, true},     // an anchor target
        {-3, true, false},    // a target that is gone
        {-3, false, true},    // targets not checked
        {-1, true, false},    // -1 names a world solid, and none has it
        {-1, false, false},
        {5, false, true},
    };
    for (const auto& c : cases) {
        const Seats seats = release_lost_anchors({anchored_ship(units(1, 1), units(0, 0), kOne, c.body)}, solids,
                                                 c.check_targets, targets);
        EXPECT_EQ(seats[0]->anchored, c.kept) << c.body << " " << c.check_targets;
        if (!c.kept) {
            EXPECT_EQ(ship_pilot_block(*seats[0]), AnchorState{}) << c.body;
        }
    }
    // -1 is kept when a world solid carries it.
    const std::vector<int64_t> with_minus_one{-1};
    EXPECT_TRUE(release_lost_anchors({anchored_ship(units(1, 1), units(0, 0), kOne, -1)}, with_minus_one, true, {})[0]->anchored);
}

TEST(LostAnchors, EmptySeatsAndFreeShipsUntouched) {
    ShipRecord flying = ship_at(units(0, 0));
    flying.anchorShot = true;
    flying.anchorBody = 42;  // not anchored: nothing to look up
    const Seats seats = release_lost_anchors({std::nullopt, flying}, {}, true, {});
    EXPECT_FALSE(seats[0]);
    EXPECT_TRUE(seats[1]->anchorShot);
    EXPECT_EQ(seats[1]->anchorBody, 42);
}

} // namespace
} // namespace hv
