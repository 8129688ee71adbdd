#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "game/support/test_values.h"
#include "math/fixed.h"
#include "math/geometry.h"
#include "phases/ballast_arm.h"
#include "racing/upgrades.h"
#include "records/ship_record.h"
#include "records/world_bodies.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

using Seats = std::vector<std::optional<ShipRecord>>;
using Cells = std::vector<CellRecord>;

ShipRecord ship(int64_t id, Vec pos, int64_t action = -2, std::vector<std::string> upgrades = {}) {
    ShipRecord s;
    s.id = id;
    s.pos = pos;
    s.facing = {kOne, 0};
    s.carryAction = action;
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::move(upgrades));
    s.run = run;
    return s;
}

CellRecord cell(int64_t id, Vec pos, int64_t held_by = -1, Vec vel = {}) {
    CellRecord c;
    c.body.id = id;
    c.body.pos = pos;
    c.body.vel = vel;
    c.body.r = kOne / 2;
    c.heldBy = held_by;
    c.latchMax = 3;
    return c;
}

BallastTuning tuning() {
    BallastTuning t;
    t.DAMP_PER_TICK = kOne;  // no damping unless a test sets it
    t.CARRY_CELL_MASS = kOne;
    t.CARRY_TETHER_REACH = 3 * kOne;
    t.CARRY_REEL_PER_TICK = kOne;
    t.EJECT_SPEED_MIN = 5 * kOne;
    t.WARP_COOLDOWN_TICKS = 10;
    t.THROW_IMPULSE = 4 * kOne;
    t.CATCH_R = 2 * kOne;
    t.CATCH_LOCK_TICKS = 3;
    t.BALLAST_THROW_MULT = kOne + kOne / 2;
    t.BALLAST_CATCH_R = kOne;
    return t;
}

const CellArena kOpen{};

Cells step(const Cells& cells, const Seats& seats, int64_t tick, const BallastTuning& t = tuning(),
           const CellArena& arena = kOpen) {
    return ballast_arm(cells, seats, t, arena, {}, tick);
}

// ---------------------------------------------------------------- holding

TEST(BallastArm, EmptyCellListGivesEmptyResult) { EXPECT_TRUE(step({}, {ship(1, units(0, 0), 0)}, 1).empty()); }

TEST(BallastArm, LowerSeatWinsAPickUpWithoutDistanceTest) {
    const Cells out = step({cell(7, units(50, 0))}, {std::nullopt, ship(2, units(0, 0), 7), ship(1, units(49, 0), 7)}, 1);
    EXPECT_EQ(out[0].heldBy, 2);
}

TEST(BallastArm, AShipHoldsOneCellAtATime) {
    // Ship 1 already holds cell 5 and reaches for cell 6.
    const Cells cells{cell(5, units(1, 0), 1), cell(6, units(0, 1))};
    const Cells out = step(cells, {ship(1, units(0, 0), 6)}, 1);
    EXPECT_EQ(out[0].heldBy, 1);
    EXPECT_EQ(out[1].heldBy, -1);

    // A thrown cell passing a ship that holds another one is not caught.
    CellRecord flying = cell(8, units(0, 0));
    flying.thrownBy = 9;
    flying.catchLock = 3;
    const Cells caught = step({cell(5, units(1, 0), 1), flying}, {ship(1, units(0, 0)), ship(2, units(1, 1))}, 1);
    EXPECT_EQ(caught[1].heldBy, 2);
}

TEST(BallastArm, LatchedOrJustReleasedCellsAreNotPickedUp) {
    CellRecord latched = cell(4, units(2, 0), -1, units(1, 0));
    latched.latch = 1;
    const Cells out = step({latched}, {ship(1, units(0, 0), 4)}, 1);
    EXPECT_EQ(out[0].heldBy, -1);
    EXPECT_EQ(out[0].body.pos, units(2, 0));  // latched free cells do not move

    // Ship 1 lets go of cell 3; ship 2 reaches for it in the same tick.
    const Cells released = step({cell(3, units(1, 0), 1, units(2, 0))}, {ship(1, units(0, 0), -1), ship(2, units(2, 0), 3)}, 1);
    EXPECT_EQ(released[0].heldBy, -1);
    EXPECT_EQ(released[0].body.pos, units(1, 0));  // released in place, no move this tick
    EXPECT_EQ(released[0].body.vel, units(2, 0));
    const Cells later = step(released, {ship(1, units(0, 0), -1), ship(2, units(2, 0), 3)}, 2);
    EXPECT_EQ(later[0].heldBy, 2);
}

TEST(BallastArm, DownedOrMissingHolderReleasesTheCell) {
    ShipRecord downed = ship(1, units(0, 0));
    downed.downed = true;
    const Cells out = step({cell(3, units(1, 0), 1), cell(4, units(2, 0), 9)}, {downed}, 1);
    EXPECT_EQ(out[0].heldBy, -1);
    EXPECT_EQ(out[1].heldBy, -1);
    EXPECT_EQ(out[0].body.pos, units(1, 0));
}

// ---------------------------------------------------------------- throwing

TEST(BallastArm, ThrowImpulseWithUpgrades) {
    BallastTuning t = tuning();
    t.THROW_IMPULSE = 100001;
    CellRecord held = cell(3, units(1, 0), 1);
    held.throwable = true;
    ShipRecord thrower = ship(1, units(0, 0), -3, {"ballast-arm", "gun-vent", "ballast-arm"});
    thrower.vel = {10, 20};
    const Cells out = step({held}, {thrower}, 5, t);
    // Two floored products of 1.5: 100001 -> 150001 -> 225001 (not 225002).
    EXPECT_EQ(out[0].body.vel, (Vec{10 + 225001, 20}));
    EXPECT_EQ(out[0].body.pos, units(1, 0));
    EXPECT_EQ(out[0].heldBy, -1);
    EXPECT_EQ(out[0].thrownBy, 1);
    EXPECT_EQ(out[0].catchLock, 3);

    // A cell's own mass divides the impulse.
    held.mass = 2 * kOne;
    EXPECT_EQ(step({held}, {ship(1, units(0, 0), -3)}, 5)[0].body.vel, (Vec{2 * kOne, 0}));
    // A zero mass leaves the impulse as it is.
    held.mass = 0;
    EXPECT_EQ(step({held}, {ship(1, units(0, 0), -3)}, 5)[0].body.vel, (Vec{4 * kOne, 0}));
}

TEST(BallastArm, ThrowOfAnUnthrowableCellReleasesItInPlace) {
    const Cells out = step({cell(3, units(1, 0), 1, units(0, 1))}, {ship(1, units(0, 0), -3)}, 5);
    EXPECT_EQ(out[0].heldBy, -1);
    EXPECT_EQ(out[0].body.pos, units(1, 0));
    EXPECT_EQ(out[0].body.vel, units(0, 1));
    EXPECT_FALSE(out[0].thrownBy);
    EXPECT_FALSE(out[0].catchLock);
}

TEST(BallastArm, CatchLockCountsDownAndKeepsTheThrowerOut) {
    CellRecord held = cell(3, units(1, 0), 1);
    held.throwable = true;
    BallastTuning t = tuning();
    t.THROW_IMPULSE = 0;  // the cell stays by the thrower
    Cells cells = step({held}, {ship(1, units(0, 0), -3)}, 1, t);
    ASSERT_EQ(cells[0].catchLock, 3);
    const Seats near{ship(1, units(0, 0), -2)};
    cells = step(cells, near, 2, t);
    EXPECT_EQ(cells[0].catchLock, 2);
    EXPECT_EQ(cells[0].heldBy, -1);
    cells = step(cells, near, 3, t);
    EXPECT_EQ(cells[0].catchLock, 1);
    EXPECT_EQ(cells[0].thrownBy, 1);
    cells = step(cells, near, 4, t);
    EXPECT_FALSE(cells[0].catchLock);
    EXPECT_FALSE(cells[0].thrownBy);
    EXPECT_EQ(cells[0].heldBy, -1);
}

TEST(BallastArm, CatchReachGrowsWithUpgradesAndFirstSeatWins) {
    CellRecord flying = cell(3, units(0, 0));
    flying.thrownBy = 9;
    flying.catchLock = 2;
    // Reach 2.0 + 2 × 1.0 = 4.0.
    const Seats seats{ship(1, {4 * kOne + 1, 0}, -2, {"ballast-arm", "ballast-arm"}),
                      ship(2, {4 * kOne, 0}, -2, {"ballast-arm", "ballast-arm"}), ship(3, {kOne, 0})};
    const Cells out = step({flying}, seats, 1);
    EXPECT_EQ(out[0].heldBy, 2);
    EXPECT_FALSE(out[0].thrownBy);
    EXPECT_FALSE(out[0].catchLock);
    // Without a throw state nobody catches.
    EXPECT_EQ(step({cell(3, units(0, 0))}, seats, 1)[0].heldBy, -1);
}

// ---------------------------------------------------------------- movement

TEST(BallastArm, FreeCellMovesUnderCurrentAndDamping) {
    BallastTuning t = tuning();
    t.DAMP_PER_TICK = kOne / 2;
    t.CARRY_CELL_MASS = 2 * kOne;
    t.CURRENT_KAPPA_PER_TICK = kOne / 2;
    CellArena arena;
    arena.flow_at = [](Vec p) -> std::optional<Vec> {
        if (p.x < 0) return std::nullopt;
        return Vec{kOne, 0};
    };
    arena.current_accel = [](Vec f, Vec vel, int64_t kappa, int64_t) {
        return Vec{fixed_mul(f.x - vel.x, kappa), fixed_mul(f.y - vel.y, kappa)};
    };
    // a = 0.5, /2.0 = 0.25; damp = 0.5; v = 1 + (0.25 - 1) * 0.5 = 0.625.
    const Cells out = step({cell(1, units(0, 0))}, {}, 1, t, arena);
    EXPECT_EQ(out[0].body.vel, (Vec{40960, 0}));
    EXPECT_EQ(out[0].body.pos, (Vec{40960, 0}));
    // No flow: plain damping.
    const Cells still = step({cell(1, units(-5, 0), -1, units(2, 0))}, {}, 1, t, arena);
    EXPECT_EQ(still[0].body.vel, units(1, 0));
    EXPECT_EQ(still[0].body.pos, units(-4, 0));
    // Drag scale 0 (a well core) keeps the speed.
    arena.drag_scale = [](Vec) { return int64_t{0}; };
    EXPECT_EQ(step({cell(1, units(-5, 0), -1, units(2, 0))}, {}, 1, t, arena)[0].body.vel, units(2, 0));
    // A zero cell mass leaves the current's acceleration unscaled instead of dividing by zero.
    t.CARRY_CELL_MASS = 0;
    arena.drag_scale = nullptr;
    EXPECT_EQ(step({cell(1, units(0, 0))}, {}, 1, t, arena)[0].body.vel, (Vec{49152, 0}));
}

TEST(BallastArm, PortalSendsFreeCellsOutAtEjectSpeedOnceUntilCooldown) {
    CellArena arena;
    arena.gravity_none = false;
    CellWell plain;
    plain.center = units(50, 50);
    plain.radius = 100 * kOne;  // covers everything, but is no portal
    CellWell portal;
    portal.portal = true;
    portal.active = true;
    portal.center = units(1, 0);
    portal.radius = kOne / 2;
    portal.exit = units(100, 0);
    arena.wells = {plain, portal};

    Cells cells = step({cell(1, units(0, 0), -1, units(1, 0))}, {}, 20, tuning(), arena);
    EXPECT_EQ(cells[0].body.pos, units(100, 0));
    EXPECT_EQ(cells[0].body.vel, units(5, 0));  // slower than EJECT_SPEED_MIN
    EXPECT_EQ(cells[0].warpTick, 20);
    EXPECT_EQ(cells[0].warpWell, 1);

    // Back into the portal within the cooldown: no second warp.
    cells[0].body.pos = units(0, 0);
    cells[0].body.vel = units(1, 0);
    Cells again = step(cells, {}, 29, tuning(), arena);
    EXPECT_EQ(again[0].body.pos, units(1, 0));
    EXPECT_EQ(again[0].warpTick, 20);
    again = step(cells, {}, 30, tuning(), arena);
    EXPECT_EQ(again[0].body.pos, units(100, 0));
    EXPECT_EQ(again[0].warpTick, 30);

    // A fast cell keeps its speed; an exit direction wins over the velocity.
    arena.wells[1].exit_dir = units(0, 3);
    const Cells fast = step({cell(1, units(-6, 0), -1, units(7, 0))}, {}, 20, tuning(), arena);
    EXPECT_EQ(fast[0].body.vel, units(0, 7));
    // Inactive portals and "none" fields send nothing.
    arena.wells[1].active = false;
    EXPECT_EQ(step({cell(1, units(0, 0), -1, units(1, 0))}, {}, 20, tuning(), arena)[0].body.pos, units(1, 0));
    arena.wells[1].active = true;
    arena.gravity_none = true;
    EXPECT_EQ(step({cell(1, units(0, 0), -1, units(1, 0))}, {}, 20, tuning(), arena)[0].body.pos, units(1, 0));
}

TEST(BallastArm, HeldCellWarpsWithItsHolder) {
    ShipRecord s = ship(1, units(100, 0));
    s.vel = units(5, 0);
    s.warpTick = 20;
    s.warpWell = 2;
    const Cells out = step({cell(3, units(1, 0), 1)}, {s}, 20);
    EXPECT_EQ(out[0].body.pos, units(100, 0));
    EXPECT_EQ(out[0].body.vel, units(5, 0));
    EXPECT_EQ(out[0].heldBy, 1);
    EXPECT_EQ(out[0].warpTick, 20);
    EXPECT_EQ(out[0].warpWell, 2);
}

TEST(BallastArm, TetherReelsAHeldCellIn) {
    // Cell 10 out, moving away at 1.0: p = 11, length = max(3, 11 - 1) = 10,
    // placed at 11.0 * fixed_div(10, 11) = 11 * 59578.
    const Cells out = step({cell(3, units(10, 0), 1, units(1, 0))}, {ship(1, units(0, 0))}, 1);
    EXPECT_EQ(out[0].body.pos, (Vec{655358, 0}));
    EXPECT_EQ(out[0].body.vel, units(0, 0));
    EXPECT_EQ(out[0].heldBy, 1);
    // Within reach the tether is slack.
    const Cells slack = step({cell(3, units(1, 0), 1, units(1, 0))}, {ship(1, units(0, 0))}, 1);
    EXPECT_EQ(slack[0].body.pos, units(2, 0));
    EXPECT_EQ(slack[0].body.vel, units(1, 0));
}

TEST(BallastArm, WallsAndSolidsStopCells) {
    CellArena arena;
    arena.clamp = [](Vec p, int64_t r) -> std::optional<Vec> {
        if (p.x + r <= 10 * kOne) return std::nullopt;
        return Vec{10 * kOne - r, p.y};
    };
    const Cells out = step({cell(1, units(9, 0), -1, units(2, 1))}, {}, 1, tuning(), arena);
    EXPECT_EQ(out[0].body.pos, (Vec{10 * kOne - kOne / 2, kOne}));
    EXPECT_EQ(out[0].body.vel, units(0, 0));

    CollisionBody rock;
    rock.pos = units(5, 0);
    rock.radius = 2 * kOne;
    const std::vector<CollisionBody> bodies{rock};
    const Cells pushed = ballast_arm({cell(1, units(2, 0), -1, units(1, 0))}, {}, tuning(), kOpen, bodies, 1);
    EXPECT_EQ(pushed[0].body.pos, (Vec{5 * kOne - 2 * kOne - kOne / 2, 0}));
    EXPECT_EQ(pushed[0].body.vel, units(0, 0));
}

TEST(BallastArm, SameInputsSameCells) {
    CellRecord a = cell(1, units(1, 0), 1);
    a.throwable = true;
    const Cells cells{a, cell(2, units(3, 3), -1, {1234, -777}), cell(3, units(-2, 5), 2, {-5, 9})};
    const Seats seats{ship(1, units(0, 0), -3, {"ballast-arm"}), ship(2, units(-1, 4), 2), ship(3, units(4, 4), 2)};
    Cells x = cells;
    Cells y = cells;
    for (int64_t tick = 1; tick <= 20; ++tick) {
        x = step(x, seats, tick);
        y = step(y, seats, tick);
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(x[i].body.pos, y[i].body.pos);
        EXPECT_EQ(x[i].body.vel, y[i].body.vel);
        EXPECT_EQ(x[i].heldBy, y[i].heldBy);
        EXPECT_EQ(x[i].thrownBy, y[i].thrownBy);
        EXPECT_EQ(x[i].catchLock, y[i].catchLock);
    }
}

// ---------------------------------------------------------------- orphans

TEST(DropOrphanCells, FreesCellsOfMissingOrDownedHolders) {
    ShipRecord downed = ship(2, units(0, 0));
    downed.downed = true;
    ShipRecord twin = ship(2, units(0, 0));  // a later seat with the same id does not count
    const Cells out = drop_orphan_cells({cell(1, units(0, 0), 1), cell(2, units(0, 0), 2), cell(3, units(0, 0), 3),
                                         cell(4, units(0, 0), -1)},
                                        {ship(1, units(0, 0)), std::nullopt, downed, twin});
    EXPECT_EQ(out[0].heldBy, 1);
    EXPECT_EQ(out[1].heldBy, -1);
    EXPECT_EQ(out[2].heldBy, -1);
    EXPECT_EQ(out[3].heldBy, -1);
    EXPECT_EQ(out[0].body.pos, units(0, 0));
}

TEST(BallastTuning, TakenFromTheFlightUnits) {
    FlightUnits f;
    f.DAMP_PER_TICK = 1;
    f.CURRENT_KAPPA_PER_TICK = 2;
    f.CURRENT_ACC_CLAMP = 3;
    f.CARRY_CELL_MASS = 4;
    f.CARRY_TETHER_REACH = 5;
    f.CARRY_REEL_PER_TICK = 6;
    f.gravity.EJECT_SPEED_MIN = 7;
    f.gravity.WARP_COOLDOWN_TICKS = 8;
    f.ballast.THROW_IMPULSE = 9;
    f.ballast.CATCH_R = 10;
    f.ballast.CATCH_LOCK_TICKS = 11;
    f.upgrades.BALLAST_THROW_MULT = 12;
    f.upgrades.BALLAST_CATCH_R = 13;
    const BallastTuning t = ballast_tuning(f);
    const int64_t got[] = {t.DAMP_PER_TICK, t.CURRENT_KAPPA_PER_TICK, t.CURRENT_ACC_CLAMP, t.CARRY_CELL_MASS,
                           t.CARRY_TETHER_REACH, t.CARRY_REEL_PER_TICK, t.EJECT_SPEED_MIN, t.WARP_COOLDOWN_TICKS,
                           t.THROW_IMPULSE, t.CATCH_R, t.CATCH_LOCK_TICKS, t.BALLAST_THROW_MULT, t.BALLAST_CATCH_R};
    for (int64_t i = 0; i < 13; ++i) EXPECT_EQ(got[i], i + 1);
}

TEST(UpgradeCount, CountsEqualEntries) {
    EXPECT_EQ(upgrade_count(ship(1, {}, -2, {"ballast-arm", "x", "ballast-arm"}).run, "ballast-arm"), 2);
    ShipRecord bare;
    bare.run = nullptr;
    EXPECT_EQ(upgrade_count(bare.run, "ballast-arm"), 0);
}

} // namespace
} // namespace hv
