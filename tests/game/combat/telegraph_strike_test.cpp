#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "combat/telegraph_strike.h"
#include "game/support/test_values.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;


TelegraphRecord circle(Vec pos, int64_t r, int64_t fill, int64_t dmg) {
    TelegraphRecord t;
    t.body.pos = pos;
    t.body.r = r;
    t.fillFor = fill;
    t.fillTotal = fill;
    t.dmg = dmg;
    return t;
}

ShipRecord ship_at(Vec pos, const std::string& hull = "bastion", int64_t hp = 100, int64_t shield = 0) {
    ShipRecord s;
    s.pos = pos;
    s.hullId = hull;
    s.hp = hp;
    s.shield = shield;
    return s;
}

// --- shape test ------------------------------------------------------------

TEST(HazardShape, CircleAndMargin) {
    const Vec c = units(10, 10);
    EXPECT_TRUE(hazard_shape_contains(c, 5 * kOne, std::nullopt, std::nullopt, std::nullopt, units(15, 10), 0));
    EXPECT_FALSE(hazard_shape_contains(c, 5 * kOne, std::nullopt, std::nullopt, std::nullopt, units(16, 10), 0));
    EXPECT_TRUE(hazard_shape_contains(c, 5 * kOne, std::nullopt, std::nullopt, std::nullopt, units(16, 10), kOne));
    // Without a radius only the exact centre is inside.
    EXPECT_TRUE(hazard_shape_contains(c, 0, std::nullopt, std::nullopt, std::nullopt, c, 0));
    EXPECT_FALSE(hazard_shape_contains(c, 0, std::nullopt, std::nullopt, std::nullopt, {c.x + 1, c.y}, 0));
    // A negative radius holds nothing.
    EXPECT_FALSE(hazard_shape_contains(c, -kOne, std::nullopt, std::nullopt, std::nullopt, c, 0));
}

TEST(HazardShape, CapsuleAlongFacing) {
    const std::optional<Vec> east = Vec{kOne, 0};
    const int64_t r = 2 * kOne, len = 10 * kOne;
    struct Case { Vec p; bool inside; } cases[] = {
        {units(0, 0), true}, {units(10, 0), true}, {units(12, 0), true}, {units(13, 0), false},
        {units(-2, 0), true}, {units(-3, 0), false}, {units(5, 2), true}, {units(5, 3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hazard_shape_contains({}, r, std::nullopt, len, east, c.p, 0), c.inside) << c.p.x << "," << c.p.y;
    }
    // Length without facing is a circle; a negative length is a circle too.
    EXPECT_FALSE(hazard_shape_contains({}, r, std::nullopt, len, std::nullopt, units(5, 0), 0));
    EXPECT_FALSE(hazard_shape_contains({}, r, std::nullopt, -len, east, units(5, 0), 0));
    EXPECT_TRUE(hazard_shape_contains({}, r, std::nullopt, -len, east, units(2, 0), 0));
}

TEST(HazardShape, TriangleEdgesWindingAndCollinear) {
    const std::vector<Vec> ccw = {units(0, 0), units(10, 0), units(0, 10)};
    const std::vector<Vec> cw = {units(0, 0), units(0, 10), units(10, 0)};
    struct Case { Vec p; bool inside; } cases[] = {
        {units(2, 2), true},   {units(5, 0), true},  // on an edge
        {units(5, 5), true},   {units(0, 0), true},  // on the hypotenuse, a corner
        {units(6, 6), false},  {units(-1, 1), false}, {units(5, -1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hazard_shape_contains({}, 0, ccw, std::nullopt, std::nullopt, c.p, 0), c.inside) << c.p.x;
        EXPECT_EQ(hazard_shape_contains({}, 0, cw, std::nullopt, std::nullopt, c.p, 0), c.inside) << c.p.x;
    }
    // The margin reaches outside the edges; the radius and centre play no part.
    EXPECT_TRUE(hazard_shape_contains({}, 0, ccw, std::nullopt, std::nullopt, units(5, -1), kOne));
    EXPECT_FALSE(hazard_shape_contains(units(50, 50), 100 * kOne, ccw, std::nullopt, std::nullopt, units(50, 50), 0));
    const std::vector<Vec> line = {units(0, 0), units(5, 5), units(10, 10)};
    EXPECT_FALSE(hazard_shape_contains({}, 0, line, std::nullopt, std::nullopt, units(5, 5), 0));
    EXPECT_FALSE(hazard_shape_contains({}, 0, line, std::nullopt, std::nullopt, units(5, 5), 10 * kOne));
    const std::vector<Vec> pinched = {units(3, 3), units(3, 3), units(7, 1)};
    EXPECT_FALSE(hazard_shape_contains({}, 0, pinched, std::nullopt, std::nullopt, units(3, 3), 0));
}

TEST(HazardShape, TelegraphAndStrikeUseTheirOwnShape) {
    TelegraphRecord t = circle(units(0, 0), 3 * kOne, 1, 5);
    t.body.facing = Vec{0, kOne};
    t.len = 10 * kOne;
    EXPECT_TRUE(telegraph_contains(t, units(0, 12), 0));
    EXPECT_FALSE(telegraph_contains(t, units(0, 14), 0));
    t.body.r.reset();
    EXPECT_TRUE(telegraph_contains(t, units(0, 4), 0));
    EXPECT_FALSE(telegraph_contains(t, {1, 4 * kOne}, 0));
    HazardStrike s;
    s.r = kOne;
    s.triangle = std::vector<Vec>{units(0, 0), units(4, 0), units(0, 4)};
    EXPECT_TRUE(HazardStrike::contains(s, units(1, 1), 0));
    EXPECT_FALSE(HazardStrike::contains(s, units(3, 3), 0));
}

// --- telegraph step ----------------------------------------------------------

TEST(StrikeTelegraphs, FillsStrikesFlashesAndGoes) {
    std::vector<TelegraphRecord> list = {circle(units(0, 0), 4 * kOne, 3, 30)};
    SeatList seats = {ship_at(units(1, 1))};
    const int64_t flash = 2;
    std::vector<size_t> strikes_per_step;
    std::vector<int64_t> hp_per_step;
    for (int step = 1; step <= 5; ++step) {
        auto r = tick::strike_telegraphs(list, seats, flash, 100 + step);
        strikes_per_step.push_back(r.strikes.size());
        hp_per_step.push_back(r.seats[0]->hp);
        if (step == 1) {
            EXPECT_EQ(r.telegraphs.at(0).fillFor, 2);
        }
        if (step == 3) {
            EXPECT_EQ(r.telegraphs.at(0).fillFor, 0);
            EXPECT_EQ(r.telegraphs.at(0).flashFor, 2);
            EXPECT_EQ(r.seats[0]->lastDamageTick, 103);
        }
        if (step == 4) {
            EXPECT_EQ(r.telegraphs.at(0).flashFor, 1);
        }
        if (step == 5) {
            EXPECT_TRUE(r.telegraphs.empty());
        }
        list = r.telegraphs;
        seats = r.seats;
    }
    EXPECT_EQ(strikes_per_step, (std::vector<size_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(hp_per_step, (std::vector<int64_t>{100, 100, 70, 70, 70}));
}

TEST(StrikeTelegraphs, DueOrOverdueStrikesAtOnce) {
    for (int64_t fill : {int64_t{1}, int64_t{0}, int64_t{-5}, std::numeric_limits<int64_t>::min()}) {
        auto r = tick::strike_telegraphs({circle({}, kOne, fill, 1)}, {}, 3, 0);
        EXPECT_EQ(r.strikes.size(), 1u) << fill;
        ASSERT_EQ(r.telegraphs.size(), 1u);
        EXPECT_EQ(r.telegraphs[0].fillFor, 0);
        EXPECT_EQ(r.telegraphs[0].flashFor, 3);
    }
    auto r = tick::strike_telegraphs({circle({}, kOne, 2, 1)}, {}, 3, 0);
    EXPECT_TRUE(r.strikes.empty());
}

TEST(StrikeTelegraphs, FlashBelowOneTickStillEnds) {
    for (int64_t flash : {int64_t{0}, int64_t{-3}, int64_t{1}}) {
        auto r = tick::strike_telegraphs({circle({}, kOne, 0, 1)}, {}, flash, 0);
        ASSERT_EQ(r.telegraphs.size(), 1u);
        EXPECT_EQ(r.telegraphs[0].flashFor, 1);
        auto next = tick::strike_telegraphs(r.telegraphs, {}, flash, 1);
        EXPECT_TRUE(next.telegraphs.empty()) << flash;
        EXPECT_TRUE(next.strikes.empty()) << flash;
    }
}

TEST(StrikeTelegraphs, SparesDownedAndSignalledLanceAndEmptySeats) {
    SeatList seats;
    seats.push_back(ship_at(units(0, 0), "bastion", 50));
    seats.push_back(std::nullopt);
    ShipRecord downed = ship_at(units(0, 1), "bastion", 0);
    downed.downed = true;
    downed.downBy = "earlier";
    seats.push_back(downed);
    ShipRecord lance = ship_at(units(1, 0), "lance", 50);
    lance.sigFor = 1;
    seats.push_back(lance);
    ShipRecord herald = ship_at(units(1, 1), "herald", 50);
    herald.sigFor = 4;
    seats.push_back(herald);
    seats.push_back(ship_at(units(9, 9), "lance", 50));  // outside
    seats.push_back(ship_at(units(-1, 0), "lance", 50, 5));

    TelegraphRecord t = circle(units(0, 0), 3 * kOne, 0, 60);
    t.k = TelegraphNotes{};
    t.k->by = "enemy:culverin";
    const auto r = tick::strike_telegraphs({t}, seats, 4, 12);
    ASSERT_EQ(r.seats.size(), seats.size());
    EXPECT_TRUE(r.seats[0]->downed);
    EXPECT_EQ(r.seats[0]->downBy, "enemy:culverin");
    EXPECT_FALSE(r.seats[1].has_value());
    EXPECT_EQ(r.seats[2]->downBy, "earlier");
    EXPECT_EQ(r.seats[2]->lastDamageTick, -1);
    EXPECT_EQ(r.seats[3]->hp, 50);
    EXPECT_TRUE(r.seats[4]->downed);
    EXPECT_EQ(r.seats[5]->hp, 50);
    EXPECT_EQ(r.seats[6]->shield, 0);
    EXPECT_EQ(r.seats[6]->hp, 0);
    ASSERT_EQ(r.strikes.size(), 1u);
    EXPECT_EQ(r.strikes[0].by, "enemy:culverin");
    // The input is only read.
    EXPECT_EQ(seats[0]->hp, 50);
}

TEST(StrikeTelegraphs, StrikeRecordFields) {
    TelegraphRecord plain = circle(units(2, 3), 5 * kOne, 0, 9);
    plain.len = 4 * kOne;  // no facing: a circle, and the strike carries neither
    plain.k = TelegraphNotes{};
    plain.k->by = "";
    TelegraphRecord full = circle(units(-1, 0), 2 * kOne, 0, 11);
    full.len = 6 * kOne;
    full.body.facing = Vec{0, -kOne};
    full.triangle = std::vector<Vec>{units(0, 0), units(1, 0), units(0, 1)};
    full.k = TelegraphNotes{};
    full.k->by = "enemy:kilnmaw";
    full.k->objective = 7;
    full.k->damagesObjectives = true;
    TelegraphRecord bare = circle(units(5, 5), 0, 0, 1);
    bare.body.r.reset();

    const auto r = tick::strike_telegraphs({plain, full, bare}, {}, 2, 0);
    ASSERT_EQ(r.strikes.size(), 3u);
    HazardStrike want_plain;
    want_plain.pos = units(2, 3);
    want_plain.r = 5 * kOne;
    want_plain.dmg = 9;
    want_plain.by = "hazard:telegraph";
    EXPECT_EQ(r.strikes[0], want_plain);

    HazardStrike want_full;
    want_full.pos = units(-1, 0);
    want_full.r = 2 * kOne;
    want_full.dmg = 11;
    want_full.by = "enemy:kilnmaw";
    want_full.triangle = full.triangle;
    want_full.len = 6 * kOne;
    want_full.facing = Vec{0, -kOne};
    want_full.objective = 7;
    want_full.damagesObjectives = true;
    EXPECT_EQ(r.strikes[1], want_full);

    EXPECT_EQ(r.strikes[2].r, 0);
    EXPECT_EQ(r.strikes[2].by, "hazard:telegraph");
}

TEST(StrikeTelegraphs, KeepsOrderAndIsDeterministic) {
    std::vector<TelegraphRecord> list;
    for (int64_t i = 0; i < 12; ++i) {
        TelegraphRecord t = circle(units(i, -i), (i % 4) * kOne, (i % 5) - 1, 7 + i);
        t.body.id = i;
        t.flashFor = i % 3 == 0 ? i % 4 : 0;
        list.push_back(t);
    }
    SeatList seats;
    for (int64_t i = 0; i < 6; ++i) seats.push_back(ship_at(units(i * 2, -i * 2), i % 2 ? "lance" : "herald", 40, 3));
    std::vector<NativeValue> first, second;
    for (int run = 0; run < 2; ++run) {
        auto l = list;
        auto s = seats;
        auto& out = run == 0 ? first : second;
        for (int64_t step = 0; step < 8; ++step) {
            auto r = tick::strike_telegraphs(l, s, 3, step);
            int64_t last_id = -1;
            for (const TelegraphRecord& t : r.telegraphs) {
                EXPECT_GT(t.body.id, last_id);
                last_id = t.body.id;
                out.push_back(write_telegraph(t));
            }
            for (const auto& ship : r.seats) out.push_back(write_ship(*ship));
            l = r.telegraphs;
            s = r.seats;
        }
    }
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].equals(second[i])) << i;
}

} // namespace
} // namespace hv
