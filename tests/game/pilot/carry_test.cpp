#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/support/pilot_fixture.h"
#include "game/support/test_records.h"
#include "math/fixed.h"
#include "pilot/enemy_inputs.h"

namespace hv {
namespace {

using testr::cell_at;

using namespace pilot_test;

ShipInput press(bool interact, bool fire = false) {
    ShipInput in;
    in.interact = interact;
    in.fire = fire;
    return in;
}

TEST(PilotCarry, EqualDistancesPickTheEarlierCell) {
    World w;
    w.cells = {cell_at(11, {0, 2 * kOne}), cell_at(12, {2 * kOne, 0}), cell_at(13, {kOne, kOne})};
    w.cells[2].latch = 1;  // latched: not free
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, 11);
    // Beyond the reach: nothing.
    w.cells = {cell_at(11, {0, 4 * kOne})};
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, ThrowerCannotCatchItsLockedCell) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].thrownBy = 7;
    w.cells[0].catchLock = 5;
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, pilot::kCarryNone);
    ShipRecord other = make_ship("bastion");
    other.id = 8;
    EXPECT_EQ(w.step(other, press(true), 1).carryAction, 11);
    w.cells[0].catchLock = 0;
    EXPECT_EQ(w.step(make_ship("bastion"), press(true), 1).carryAction, 11);
}

TEST(PilotCarry, PressRules) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    ShipRecord s = make_ship("bastion");
    s.interactHeldPrev = true;  // not a fresh press
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    s = make_ship("bastion");
    s.anchored = true;
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    pilot::PilotFrame f = w.frame(make_ship("bastion"));
    f.interact_consumed = true;
    EXPECT_EQ(pilot::advance_frame(f, press(true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, HeldCellDropsOnPressAndThrowsOnFreshFire) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].heldBy = 7;
    ShipRecord s = make_ship("bastion");
    EXPECT_EQ(w.step(s, press(false), 1).carryAction, pilot::kCarryNone);
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryDrop);
    s.interactHeldPrev = true;
    EXPECT_EQ(w.step(s, press(true), 1).carryAction, pilot::kCarryNone);
    // Not throwable: fire does nothing.
    EXPECT_EQ(w.step(make_ship("bastion"), press(false, true), 1).carryAction, pilot::kCarryNone);
    w.cells[0].throwable = true;
    w.prepared->flight.ballast.THROW_RECOIL = kOne / 4;
    const ShipRecord thrown = w.step(make_ship("bastion"), press(false, true), 1);
    EXPECT_EQ(thrown.carryAction, pilot::kCarryThrow);
    EXPECT_EQ(thrown.vel, (Vec{-kOne / 4, 0}));  // recoil against the facing
    ShipRecord holding_fire = make_ship("bastion");
    holding_fire.firePressTick = 0;  // fire held since before this tick
    EXPECT_EQ(w.step(holding_fire, press(false, true), 1).carryAction, pilot::kCarryNone);
}

TEST(PilotCarry, CargoMassSlowsThrust) {
    World w;
    w.cells = {cell_at(11, {kOne, 0})};
    w.cells[0].heldBy = 7;
    w.cells[0].mass = kOne;
    ShipInput in;
    in.thrust = kOne;
    // Mass 2.0: accel 0.5 * 1.0 / 2.0.
    EXPECT_EQ(w.step(make_ship("bastion"), in, 1).vel, (Vec{kOne / 4, 0}));
    w.cells[0].mass.reset();  // no mass: the carry multipliers
    EXPECT_EQ(w.step(make_ship("bastion"), in, 1).vel, (Vec{kOne / 4, 0}));
    EXPECT_EQ(pilot::holds_cell(w.cells, make_ship("bastion")), true);
}

TEST(PilotAnchor, InteractShootsTheAnchorWhenCarried) {
    World w;
    w.prepared->flight.GRAPPLE_RANGE = 20 * kOne;
    w.prepared->flight.GRAPPLE_SHOT_PER_TICK = 2 * kOne;
    w.prepared->flight.GRAPPLE_HOLD_TICKS = 100;
    ShipRecord s = make_ship("bastion");
    s.run = run_of({}, true);
    pilot::PilotFrame f = w.frame(s);
    f.anchor_mode = "reel";
    const ShipRecord n = pilot::advance_frame(f, press(true), 1);
    EXPECT_TRUE(n.anchorShot);
    EXPECT_EQ(n.carryAction, pilot::kCarryNone);
    f.anchor_mode = "off";
    EXPECT_FALSE(pilot::advance_frame(f, press(true), 1).anchorShot);
}

} // namespace
} // namespace hv
