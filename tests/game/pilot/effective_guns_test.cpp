#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/support/pilot_fixture.h"
#include "pilot/effective_guns.h"

namespace hv {
namespace {

using namespace pilot_test;

ShipInput firing(bool fire) {
    ShipInput in;
    in.fire = fire;
    return in;
}

// Ticks in [from, to) on which the gun fires with fire held throughout.
std::vector<int64_t> shots(World& w, ShipRecord s, int64_t from, int64_t to) {
    std::vector<int64_t> out;
    for (int64_t t = from; t < to; ++t) {
        const int64_t before = s.shotsFired;
        s = w.step(s, firing(true), t);
        if (s.shotsFired != before) {
            EXPECT_EQ(s.lastFireTick, t);
            out.push_back(t);
        }
    }
    return out;
}

TEST(PilotGun, FirstShotAndPlainInterval) {
    World w;
    EXPECT_EQ(shots(w, make_ship("bastion"), 100, 125), (std::vector<int64_t>{100, 110, 120}));
    const ShipRecord s = w.step(make_ship("bastion"), firing(true), 100);
    EXPECT_EQ(s.firePressTick, 100);
    EXPECT_EQ(s.fireDebt, 0);
    EXPECT_EQ(w.step(s, firing(false), 101).firePressTick, -1);
}

TEST(PilotGun, FractionalIntervalAlternatesThroughDebt) {
    World w;
    w.prepared->flight.gun[0].FIRE_INTERVAL_TICKS = 229376;  // 3.5 ticks
    EXPECT_EQ(shots(w, make_ship("bastion"), 10, 26), (std::vector<int64_t>{10, 14, 17, 21, 24}));
}

TEST(PilotGun, NoShotWhileHoldingBoostingOrLocked) {
    World w;
    ShipRecord s = make_ship("bastion");
    ShipInput boost = firing(true);
    boost.thrust = kOne;
    boost.boost = 1;
    EXPECT_EQ(w.step(s, boost, 1).shotsFired, 0);

    pilot::PilotFrame f = w.frame(s);
    f.guns_locked = true;
    EXPECT_EQ(pilot::advance_frame(f, firing(true), 1).shotsFired, 0);
    f = w.frame(s);
    f.pilot_locked = true;
    EXPECT_EQ(pilot::advance_frame(f, firing(true), 1).shotsFired, 0);

    CellRecord cell;
    cell.body.id = 4;
    cell.heldBy = s.id;
    w.cells.push_back(cell);
    EXPECT_EQ(w.step(s, firing(true), 1).shotsFired, 0);
}

TEST(PilotGun, HeraldChargeReleases) {
    World w;
    w.prepared->flight.gun[2].CHARGE_TICKS = 30;
    ShipRecord s = make_ship("herald");
    for (int64_t t = 0; t < 10; ++t) s = w.step(s, firing(true), t);
    EXPECT_EQ(s.k.chargeStartTick, 0);
    EXPECT_EQ(s.shotsFired, 0);
    s = w.step(s, firing(false), 10);  // released early: one plain shot
    EXPECT_EQ(s.shotsFired, 1);
    EXPECT_EQ(s.lastFireTick, 10);
    EXPECT_EQ(s.k.firedCharged, false);
    EXPECT_EQ(s.k.chargeStartTick, -1);

    for (int64_t t = 20; t < 56; ++t) s = w.step(s, firing(true), t);
    s = w.step(s, firing(false), 56);
    EXPECT_EQ(s.shotsFired, 2);
    EXPECT_EQ(s.k.firedCharged, true);
    s = w.step(s, firing(false), 57);
    EXPECT_EQ(s.k.firedCharged, false);
    EXPECT_FALSE(s.k.aegisHp.has_value());
    EXPECT_FALSE(s.k.rampSinceTick.has_value());
}

TEST(PilotGun, BoostingCancelsACharge) {
    World w;
    w.prepared->flight.gun[2].CHARGE_TICKS = 30;
    ShipRecord s = make_ship("herald");
    s = w.step(s, firing(true), 0);
    ShipInput boost = firing(true);
    boost.thrust = kOne;
    boost.boost = 1;
    s = w.step(s, boost, 1);
    EXPECT_EQ(s.k.chargeStartTick, -1);
    s = w.step(s, firing(false), 2);
    EXPECT_EQ(s.shotsFired, 0);
}

TEST(PilotGun, BeamFiresAfterItsChargeLength) {
    World w;
    const GunUnits beam_gun = w.prepared->flight.gun[0];
    ShipRecord s = make_ship("bastion");
    s.pos = {3 * kOne, 0};
    const auto step = [&](const ShipRecord& ship, bool fire, int64_t t) {
        pilot::PilotFrame f = w.frame(ship);
        f.gun_override = &beam_gun;
        f.beam_charge_ticks = 5;
        return pilot::advance_frame(f, firing(fire), t);
    };
    for (int64_t t = 0; t < 3; ++t) s = step(s, true, t);
    EXPECT_EQ(s.sustainFromTick, 0);
    EXPECT_EQ(s.sustainTo, (Vec{3 * kOne, 0}));
    s = step(s, false, 3);  // let go before the charge: nothing, and the wait resets
    EXPECT_EQ(s.shotsFired, 0);
    EXPECT_FALSE(s.sustainFromTick.has_value());
    EXPECT_FALSE(s.sustainTo.has_value());
    std::vector<int64_t> fired;
    for (int64_t t = 4; t < 12; ++t) {
        const int64_t before = s.shotsFired;
        s = step(s, true, t);
        if (s.shotsFired != before) fired.push_back(t);
    }
    EXPECT_EQ(fired, (std::vector<int64_t>{9, 10, 11}));
    EXPECT_EQ(s.fireDebt, 0);
}

TEST(PilotGun, LanceRampShortensTheInterval) {
    World w;
    w.prepared->flight.gun[1].RAMP_TICKS = 20;
    ShipRecord s = make_ship("lance");
    std::vector<int64_t> fired;
    for (int64_t t = 0; t < 30; ++t) {
        const int64_t before = s.shotsFired;
        s = w.step(s, firing(true), t);
        if (s.shotsFired != before) fired.push_back(t);
    }
    // 10-tick interval until the ramp completes at tick 20, then 2 ticks.
    EXPECT_EQ(fired, (std::vector<int64_t>{0, 10, 20, 22, 24, 26, 28}));
    EXPECT_EQ(s.k.rampSinceTick, 0);
    s = w.step(s, firing(false), 30);
    EXPECT_EQ(s.k.rampSinceTick, -1);
}

TEST(PilotGun, VentShrinksTheIntervalWhileHeld) {
    World w;
    w.prepared->flight.upgrades.VENT_TICKS = 10;
    w.prepared->flight.upgrades.VENT_INTERVAL_MILLI = 500;
    ShipRecord s = make_ship("bastion");
    s.run = run_of({"gun-vent"});
    // Interval 10 ticks shrinking by 5% a tick of hold down to 5 ticks.
    EXPECT_EQ(shots(w, s, 0, 30), (std::vector<int64_t>{0, 7, 12, 17, 22, 27}));
    s.run = run_of({});
    EXPECT_EQ(shots(w, s, 0, 30), (std::vector<int64_t>{0, 10, 20}));
}

TEST(PilotGun, MissingPrivateFieldThrows) {
    World w;
    w.prepared->flight.gun[1].RAMP_TICKS = 20;
    for (const char* hull : {"lance", "herald", "bastion"}) {
        ShipRecord s = make_ship(hull);
        s.k = ShipExtras{};
        const std::string want = std::string("ship private field ") +
                                 (hull == std::string("lance")    ? "rampSinceTick"
                                  : hull == std::string("herald") ? "chargeStartTick"
                                                                  : "aegisHp") +
                                 " missing";
        try {
            w.step(s, firing(true), 1);
            ADD_FAILURE() << hull;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), want);
        }
    }
}

TEST(PilotGun, EffectiveGunAppliesUpgrades) {
    World w;
    FlightUnits& f = w.prepared->flight;
    f.gun[0].DMG = 10;
    f.gun[0].SPEED = kOne;
    f.gun[0].SPREAD = 1000;
    f.gun[0].PELLET_BASE = {100, -200};
    f.gun[1].RAMP_TICKS = 3;
    f.gun[2].CHARGE_TICKS = 30;
    f.upgrades.GUN_DAMAGE_MILLI = 1250;
    f.upgrades.GUN_SPEED_PER_TICK = kOne / 4;
    f.upgrades.GUN_RATE_MILLI = 800;
    f.upgrades.BASTION_SPREAD_MULT = kOne / 2;
    f.upgrades.LANCE_RAMP_MILLI = 100;
    f.upgrades.HERALD_CHARGE_MILLI = 500;
    const std::vector<std::string> all = {"gun-overbore",      "gun-overbore",     "gun-muzzle-velocity",
                                          "gun-rate",          "gun-bastion-choke", "gun-lance-ramp",
                                          "gun-herald-charge"};
    ShipRecord s = make_ship("bastion");
    s.run = run_of(all);
    GunUnits g = pilot::effective_guns(*w.prepared, s);
    EXPECT_EQ(g.DMG, 15);  // 10 -> 12.5 -> 12 -> 15 (each stack rounds down)
    EXPECT_EQ(g.SPEED, kOne + kOne / 4);
    EXPECT_EQ(g.FIRE_INTERVAL_TICKS, 8 * kOne);
    EXPECT_EQ(g.RAMP_INTERVAL_TICKS, 104857);  // 2 ticks * 0.8, rounded down
    EXPECT_EQ(g.SPREAD, 500);
    EXPECT_EQ(g.PELLET_BASE, (std::vector<int64_t>{50, -100}));
    s = make_ship("lance");
    s.run = run_of(all);
    EXPECT_EQ(pilot::effective_guns(*w.prepared, s).RAMP_TICKS, 1);  // never below 1
    EXPECT_EQ(pilot::effective_guns(*w.prepared, s).SPREAD, 0);      // the choke is the bastion's
    s = make_ship("herald");
    s.run = run_of(all);
    EXPECT_EQ(pilot::effective_guns(*w.prepared, s).CHARGE_TICKS, 15);
}

} // namespace
} // namespace hv
