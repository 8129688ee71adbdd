#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "math/fixed.h"
#include "modes/collimator/laser_walls.h"
#include "phases/respawn.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

TEST(GapCentre, SlidesAtSlideUnitsATickAndCapsAtTheRange) {
    // length 20, half 5: range 10; slide 3 gives g = 4 and a period of 8.
    const int64_t expected[] = {0, 3, 6, 9, 10, 9, 6, 3, 0};
    for (int64_t tick = 0; tick <= 8; ++tick)
        EXPECT_EQ(gap_centre(20 * kOne, 5 * kOne, 3 * kOne, 0, 1, tick), (5 + expected[tick]) * kOne) << tick;
}

TEST(GapCentre, StandsStillWithoutTravelOrSlide) {
    EXPECT_EQ(gap_centre(10 * kOne, 5 * kOne, 3 * kOne, 0, 1, 7), 5 * kOne);   // length = 2 * half
    EXPECT_EQ(gap_centre(8 * kOne, 5 * kOne, 3 * kOne, 0, 1, 7), 5 * kOne);    // shorter still
    EXPECT_EQ(gap_centre(20 * kOne, 5 * kOne, 0, 0, 1, 7), 10 * kOne);          // middle of the travel
    EXPECT_EQ(gap_centre(20 * kOne, 5 * kOne, -kOne, 0, 1, 7), 10 * kOne);
}

TEST(GapCentre, TwoWallsAreHalfASweepApart) {
    for (int64_t tick = 0; tick < 8; ++tick)
        EXPECT_EQ(gap_centre(20 * kOne, 5 * kOne, 3 * kOne, 1, 2, tick),
                  gap_centre(20 * kOne, 5 * kOne, 3 * kOne, 0, 2, tick + 2));
}

TEST(GapCentre, NegativeTicksStayOnTheTriangle) {
    EXPECT_EQ(gap_centre(20 * kOne, 5 * kOne, 3 * kOne, 0, 1, -1), 8 * kOne);
}

LaserConfig config() { return LaserConfig{0, 10 * kOne, 2 * kOne, 4 * kOne, 5}; }

// Along +x from the origin; the gap stands at the middle of the travel.
LaserWall wall(int64_t length) { return LaserWall{{0, 0}, {kOne, 0}, {0, kOne}, length * kOne, 0, 0}; }

ShipRecord ship(Vec pos, Vec vel, const char* hull = "bastion") {
    ShipRecord s = make_ship(1, 0, 100, 0, pos, Vec{kOne, 0}, ShipRun(), hull);
    s.vel = vel;
    return s;
}

TEST(LaserWallSolids, OneSolidPerWallWithItsExtras) {
    const std::vector<LaserWall> walls = {wall(100), LaserWall{{kOne, 0}, {0, kOne}, {kOne, 0}, 28 * kOne, 0, 3 * kOne}};
    const std::vector<SolidRecord> solids = laser_wall_solids(walls, config(), 0);
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0].body.id, -1000000);
    EXPECT_EQ(solids[1].body.id, -1000001);
    EXPECT_EQ(solids[1].body.pos, (Vec{kOne, 0}));
    EXPECT_EQ(solids[1].body.facing, (Vec{0, kOne}));
    EXPECT_EQ(solids[1].body.r, 28 * kOne);
    EXPECT_EQ(solids[1].blocks, 0);
    EXPECT_EQ(solids[1].style, "laser-obstacle");
    EXPECT_EQ(solids[0].k->gap, 50 * kOne);
    EXPECT_EQ(solids[1].k->half, 3 * kOne);
    EXPECT_EQ(solids[1].k->gap, 14 * kOne);
    EXPECT_EQ(solids[1].k->hitHalf, 4 * kOne);
    EXPECT_EQ(solids[1].k->row, 1);
    EXPECT_EQ(solid_motion_class(solids[0]), 3);
    EXPECT_EQ(*solids[1].k, laser_wall_extras(walls, config(), 1, 0));
}

TEST(LaserWallContact, EquidistantEndsPushTowardTheStart) {
    // Length 28, half 10: spans [0, 4] and [24, 28].
    const auto hit = laser_wall_contact({wall(28)}, config(), 0, ship({2 * kOne, 0}, {}), 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, (Vec{-3 * kOne, 0}));  // 4 to the start, one unit beyond
}

TEST(LaserWallContact, NearerEndWins) {
    const auto hit = laser_wall_contact({wall(28)}, config(), 0, ship({3 * kOne, 0}, {}), 0);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, (Vec{3 * kOne + 4 * kOne, 0}));  // to_end 3: +dir by 3 + 1
}

TEST(LaserWallContact, DeepInsideASpanPushesAcross) {
    const auto above = laser_wall_contact({wall(100)}, config(), 0, ship({20 * kOne, kOne}, {}), 0);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->first, (Vec{20 * kOne, 7 * kOne}));
    const auto below = laser_wall_contact({wall(100)}, config(), 0, ship({20 * kOne, -kOne}, {}), 0);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->first, (Vec{20 * kOne, -7 * kOne}));
}

TEST(LaserWallContact, VelocityKeepsLosesOrRebounds) {
    const std::vector<LaserWall> walls = {wall(100)};
    const Vec at{20 * kOne, kOne};
    EXPECT_EQ(laser_wall_contact(walls, config(), 0, ship(at, {kOne, 2 * kOne}), 0)->second, (Vec{kOne, 2 * kOne}));
    EXPECT_EQ(laser_wall_contact(walls, config(), 0, ship(at, {kOne, -2 * kOne}), 0)->second, (Vec{kOne, 0}));
    EXPECT_EQ(laser_wall_contact(walls, config(), 0, ship(at, {kOne, -2 * kOne}), kOne / 2)->second, (Vec{kOne, kOne}));
}

TEST(LaserWallContact, NoContactInTheGapOrOutOfReach) {
    const std::vector<LaserWall> walls = {wall(100)};
    EXPECT_FALSE(laser_wall_contact(walls, config(), 0, ship({50 * kOne, 0}, {}), 0));       // in the gap
    EXPECT_FALSE(laser_wall_contact(walls, config(), 0, ship({20 * kOne, 6 * kOne}, {}), 0));  // across = reach
    EXPECT_FALSE(laser_wall_contact(walls, config(), 0, ship({-2 * kOne, 0}, {}), 0));      // at start - bite_pad
    EXPECT_FALSE(laser_wall_contact({}, config(), 0, ship({20 * kOne, 0}, {}), 0));
}

TEST(LaserWallContact, DownedShipsAndSignedLancesPassThrough) {
    const std::vector<LaserWall> walls = {wall(100)};
    ShipRecord downed = ship({20 * kOne, 0}, {});
    downed.downed = true;
    EXPECT_FALSE(laser_wall_contact(walls, config(), 0, downed, 0));
    ShipRecord lance = ship({20 * kOne, 0}, {}, "lance");
    lance.sigFor = 3;
    EXPECT_FALSE(laser_wall_contact(walls, config(), 0, lance, 0));
    lance.sigFor = 0;
    EXPECT_TRUE(laser_wall_contact(walls, config(), 0, lance, 0));
}

TEST(SpinnerDirection, DefaultPeriodServesRowsWithoutOne) {
    EXPECT_EQ(spinner_direction({0, 1, 0}, 4, 1), (Vec{0, kOne}));       // a quarter turn
    EXPECT_EQ(spinner_direction({8, 1, 0}, 4, 1), (Vec{46341, 46341}));  // an eighth
    EXPECT_EQ(spinner_direction({0, 1, 0}, -5, 1), spinner_direction({1, 1, 0}, 0, 1));
    EXPECT_EQ(spinner_direction({0, 1, 0}, 0, 1), (Vec{kOne, 0}));
    EXPECT_EQ(spinner_direction({4, 3, 100}, 0, 1), (Vec{39, -kOne}));  // three quarters and 100
}

SolidRecord solid(std::optional<std::string> style, SolidExtras k, bool with_extras = true) {
    SolidRecord s;
    s.style = std::move(style);
    if (with_extras) s.k = k;
    return s;
}

TEST(SolidMotionClass, FirstMatchingLine) {
    SolidExtras drift;
    drift.drift = false;
    SolidExtras drift_gap = drift;
    drift_gap.gap = 1;
    SolidExtras rib;
    rib.rib = 0;
    SolidExtras chase;
    chase.chase = true;
    chase.lane = 2;
    SolidExtras barge;
    barge.barge = true;
    SolidExtras orbit;
    orbit.orbitR = 1;
    orbit.orbitAng = 2;
    SolidExtras pocket;
    pocket.pocket = 1;
    const struct {
        SolidRecord s;
        int expected;
    } cases[] = {
        {solid(std::nullopt, {}, false), 0},
        {solid("rib-obstacle", {}, false), 0},
        {solid(std::nullopt, drift), 1},
        {solid(std::nullopt, drift_gap), 5},
        {solid("helios-seg", rib), 5},
        {solid("helios-mini", rib), 5},
        {solid("rib-obstacle", rib), 2},
        {solid("rib-obstacle", {}), 2},
        {solid(std::nullopt, chase), 4},
        {solid(std::nullopt, barge), 5},
        {solid("ashfall-esca", pocket), 5},
        {solid(std::nullopt, orbit), 5},
        {solid(std::nullopt, pocket), 3},
        {solid(std::nullopt, rib), 3},
        {solid(std::nullopt, {}), 5},
    };
    int i = 0;
    for (const auto& c : cases) EXPECT_EQ(solid_motion_class(c.s), c.expected) << i++;
}

NativeValue wall_value() {
    NativeValue m = NativeValue::map();
    m.append_field("a", NativeValue::vector({1, 2}));
    m.append_field("dir", NativeValue::vector({kOne, 0}));
    m.append_field("normal", NativeValue::vector({0, kOne}));
    m.append_field("length", NativeValue::integer(5));
    m.append_field("slide", NativeValue::integer(-1));
    m.append_field("gap_half", NativeValue::integer(0));
    return m;
}

TEST(LaserReaders, AcceptExactKindsAndRefuseWhole) {
    NativeValue list = NativeValue::array();
    list.items.push_back(wall_value());
    std::vector<LaserWall> walls;
    ASSERT_TRUE(read_laser_walls(list, walls));
    EXPECT_EQ(walls[0], (LaserWall{{1, 2}, {kOne, 0}, {0, kOne}, 5, -1, 0}));

    NativeValue bad = list;
    bad.items.push_back(wall_value());
    bad.items[1].find("length")->kind = ValueKind::STRING;
    EXPECT_FALSE(read_laser_walls(bad, walls));
    EXPECT_EQ(walls.size(), 1u);  // nothing partial
    NativeValue not_map = list;
    not_map.items.push_back(NativeValue::integer(1));
    EXPECT_FALSE(read_laser_walls(not_map, walls));
    EXPECT_FALSE(read_laser_walls(NativeValue::map(), walls));

    NativeValue cfg = NativeValue::map();
    for (const char* key : {"slide", "gap_half", "bite_pad", "hit_half"}) cfg.append_field(key, NativeValue::integer(3));
    LaserConfig c;
    EXPECT_FALSE(read_laser_config(cfg, c));
    cfg.append_field("damage", NativeValue::integer(9));
    ASSERT_TRUE(read_laser_config(cfg, c));
    EXPECT_EQ(c, (LaserConfig{3, 3, 3, 3, 9}));

    NativeValue rows = NativeValue::array();
    NativeValue row = NativeValue::map();
    row.append_field("period", NativeValue::integer(0));
    row.append_field("spin", NativeValue::integer(2));
    rows.items.push_back(row);
    std::vector<SpinnerRow> spinners;
    EXPECT_FALSE(read_spinner_rows(rows, spinners));
    rows.items[0].append_field("phase", NativeValue::integer(7));
    ASSERT_TRUE(read_spinner_rows(rows, spinners));
    EXPECT_EQ(spinners[0], (SpinnerRow{0, 2, 7}));
}

TEST(ValueOrDefault, NegativeZeroPositive) {
    EXPECT_EQ(value_or_default(-3, 9), 0);
    EXPECT_EQ(value_or_default(0, 9), 9);
    EXPECT_EQ(value_or_default(4, 9), 4);
}

} // namespace
} // namespace hv
