#include <gtest/gtest.h>

#include <string>

#include "content/flight_units.h"
#include "game/support/prepared_tree_sample.h"

namespace hv {
namespace {

FlightUnits read_ok(const NativeValue& tree) {
    FlightUnits f;
    EXPECT_TRUE(pilot::read_flight(tree, f));
    return f;
}

TEST(ReadFlight, FillsEveryBlockWithExactValues) {
    const FlightUnits f = read_ok(sample::tree());
    EXPECT_EQ(f.BOOST_MULT, 1);
    EXPECT_TRUE(f.BOOST_SHIELD_ACTIVE);
    EXPECT_EQ(f.STRAFE_MULT, 25);
    EXPECT_EQ(f.FLIGHT_RESPAWN_DELAY_TICKS, 19);
    EXPECT_FALSE(f.FLIGHT_RESPAWN_ENABLED);
    EXPECT_EQ(f.RESPAWN_DELAY_TICKS, 809);  // the common pair is separate
    EXPECT_TRUE(f.RESPAWN_ENABLED);
    EXPECT_EQ(f.ballast, (BallastUnits{300, 301, 302, 303, 304}));
    EXPECT_EQ(f.gravity, (GravityUnits{500, 501, 502, 503, 504, 505}));
    EXPECT_EQ(f.GAZE_DMG_PER_TICK, 400);
    EXPECT_EQ(f.GAZE_SLOW_LAMBDA_MULT, 402);
    EXPECT_EQ(f.gun[0].DMG, 1000);
    EXPECT_EQ(f.gun[1].CHARGE_DMG, 1109);
    EXPECT_EQ(f.gun[2].PELLET_BASE, (std::vector<int64_t>{1200, -3}));
    EXPECT_EQ(f.gun[2].MUZZLE, (Vec{1200 * 65536, 0}));
    EXPECT_EQ(f.hull[1].ACCEL, 2100);
    EXPECT_EQ(f.hull[1].BOUND_R, 2106);
    ASSERT_EQ(f.hull[2].SHAPES.size(), 1u);
    EXPECT_EQ(f.hull[2].SHAPES[0].boundR, 4400);
    EXPECT_EQ(f.sig[0].CD_TICKS, 3000);
    EXPECT_EQ(f.sig[2].FROZEN_RAIL_DAMAGE_MULT, 3217);
    EXPECT_TRUE(f.SUPERSONIC_ALL_MODES);
    EXPECT_EQ(f.SUPERSONIC_DWELL_TICKS, 601);
    EXPECT_EQ(f.SUPERSONIC_ENTER, (HullTickMap{{"bastion", 7}, {"lance", 5}}));
    EXPECT_EQ(f.SUPERSONIC_EXIT, (HullTickMap{{"lance", 2}}));
    EXPECT_EQ(f.SUPERSONIC_TURN_MULT, 604);
    EXPECT_EQ(f.upgrades.GUN_SPEED_PER_TICK, 700);
    EXPECT_EQ(f.upgrades.BALLAST_CATCH_R, 756);
    EXPECT_EQ(f.CARRY_CELL_MASS, 801);
    EXPECT_EQ(f.DAMP_PER_TICK, 804);
    EXPECT_TRUE(f.FRIENDLY_FIRE);
    EXPECT_EQ(f.TELEGRAPH_FLASH_TICKS, 820);
    EXPECT_EQ(f.racks, (std::vector<Vec>{{65536, 131072}}));
    EXPECT_EQ(f.poses, (std::vector<FlightPose>{{{1, 2}, {65536, 0}}}));
    EXPECT_EQ(f.ATTUNE_CHARGE_MILLI, 904);
    EXPECT_EQ(f.upgrades.ATTUNE_CHARGE_MILLI, 738);  // each copy from its own map
    EXPECT_EQ(f.decay_interval, 905);
    EXPECT_EQ(f.seal_ticks, 907);
    EXPECT_EQ(f.rates, (std::vector<int64_t>{1, 2, 3}));
}

TEST(ReadFlight, StepBlockKeepsTheStepArgumentOrder) {
    const FlightUnits f = read_ok(sample::tree());
    const ShipStepUnits& s = f.step;
    EXPECT_EQ(s.REVIVE_RADIUS, 815);
    EXPECT_EQ(s.REVIVE_FILL, 812);
    EXPECT_EQ(s.REVIVE_DECAY, 811);
    EXPECT_EQ(s.REVIVE_PROGRESS_MAX, 814);
    EXPECT_EQ(s.DAMP_PER_TICK, 804);
    EXPECT_EQ(s.CURRENT_KAPPA_PER_TICK, 10);
    EXPECT_EQ(s.CURRENT_ACC_CLAMP, 9);
    EXPECT_EQ(s.CARRY_CELL_MASS, 801);
    EXPECT_EQ(s.CARRY_TETHER_REACH, 803);
    EXPECT_EQ(s.CARRY_REEL_PER_TICK, 802);
    EXPECT_EQ(s.gravity, f.gravity);
    EXPECT_EQ(s.ballast, f.ballast);
    EXPECT_EQ(s.BALLAST_THROW_MULT, 755);
    EXPECT_EQ(s.BALLAST_CATCH_R, 756);
}

TEST(ReadFlight, EmptyListsAndExtraKeysAreAccepted) {
    NativeValue t = sample::tree();
    sample::at(t, "flight.gun.lance.PELLET_BASE").items.clear();
    sample::at(t, "flight.hull.lance.SHAPES").items.clear();
    sample::at(t, "flight").append_field("UNUSED", NativeValue::text("x"));
    const FlightUnits f = read_ok(t);
    EXPECT_TRUE(f.gun[1].PELLET_BASE.empty());
    EXPECT_TRUE(f.hull[1].SHAPES.empty());
}

TEST(ReadFlight, RepeatedTickMapKeyTakesTheLaterValue) {
    NativeValue t = sample::tree();
    sample::at(t, "flight.supersonic.EXIT") = sample::parse(R"({"lance": 1, "herald": 9, "lance": 4})");
    EXPECT_EQ(read_ok(t).SUPERSONIC_EXIT, (HullTickMap{{"herald", 9}, {"lance", 4}}));
}

TEST(ReadFlight, RefusalsLeaveTheTargetIntact) {
    const NativeValue racks_map = sample::parse(R"([{"x": 1, "y": 2}])");
    const NativeValue enter_no_lance = sample::parse(R"({"bastion": 1})");
    const std::vector<std::pair<std::string, NativeValue>> cases = {
        {"no operations", sample::tree_without("operations")},
        {"no flight", sample::tree_without("flight")},
        {"no common", sample::tree_without("common")},
        {"respawn integer", sample::tree_with("common.RESPAWN_ENABLED", NativeValue::integer(1))},
        {"flight respawn integer", sample::tree_with("flight.RESPAWN_ENABLED", NativeValue::integer(1))},
        {"decimal integer", sample::tree_with("flight.BOOST_MULT", sample::parse("1.5"))},
        {"text integer", sample::tree_with("common.MAX_PROJECTILES", NativeValue::text("7"))},
        {"enter without lance", sample::tree_with("flight.supersonic.ENTER", enter_no_lance)},
        {"exit with text", sample::tree_with("flight.supersonic.EXIT", sample::parse(R"({"lance": "x"})"))},
        {"no shapes", sample::tree_without("flight.hull.herald.SHAPES")},
        {"bad shape", sample::tree_with("flight.hull.bastion.SHAPES", sample::parse(R"([{"boundR": 1}])"))},
        {"no herald gun", sample::tree_without("flight.gun.herald")},
        {"muzzle not vector", sample::tree_with("flight.gun.lance.MUZZLE", sample::parse("[1, 2]"))},
        {"pellet text", sample::tree_with("flight.gun.lance.PELLET_BASE", sample::parse(R"(["1"])"))},
        {"racks as maps", sample::tree_with("racks", racks_map)},
        {"pose without facing", sample::tree_with("poses", sample::parse(R"([{"pos": {"$v": [1, 2]}}])"))},
        {"rates decimal", sample::tree_with("operations.zones.rates", sample::parse("[1, 2.5]"))},
        {"no upgrade key", sample::tree_without("flight.upgrades.BALLAST_CATCH_R")},
        {"no sig key", sample::tree_without("flight.sig.lance.EMP_RADIUS")},
        {"no gaze", sample::tree_without("flight.gaze")},
        {"no attunement", sample::tree_without("operations.attunement")},
        {"no seal ticks", sample::tree_without("operations.zones.seal_ticks")},
    };
    const FlightUnits before = read_ok(sample::tree());
    for (const auto& [name, tree] : cases) {
        FlightUnits f = before;
        EXPECT_FALSE(pilot::read_flight(tree, f)) << name;
        EXPECT_EQ(f, before) << name;
    }
    FlightUnits f;
    EXPECT_FALSE(pilot::read_flight(NativeValue::integer(3), f));
}

TEST(HullLookup, MatchesExactIds) {
    const FlightUnits f = read_ok(sample::tree());
    EXPECT_EQ(&hull_units_of(f.hull, "bastion"), &f.hull[0]);
    EXPECT_EQ(&gun_units_of(f.gun, "lance"), &f.gun[1]);
    EXPECT_EQ(&sig_units_of(f.sig, "herald"), &f.sig[2]);
}

TEST(HullLookupDeathTest, UnknownHullIsFatal) {
    const FlightUnits f;
    EXPECT_DEATH(hull_units_of(f.hull, "Lance"), "unknown hull Lance");
    EXPECT_DEATH(gun_units_of(f.gun, "lance "), "unknown hull lance ");
    EXPECT_DEATH(sig_units_of(f.sig, ""), "unknown hull ");
}

} // namespace
} // namespace hv
