#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "phases/ship_contacts.h"
#include "records/shape.h"
#include "records/ship_record.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;

using Seats = std::vector<std::optional<ShipRecord>>;

Shape unit_square() {
    Shape s;
    s.verts = {{-ONE, -ONE}, {ONE, -ONE}, {ONE, ONE}, {-ONE, ONE}};
    s.normals = {{0, -ONE}, {ONE, 0}, {0, ONE}, {-ONE, 0}};
    s.boundR = 92682;
    return s;
}

const std::vector<Shape> kSquare{unit_square()};

// "lance" weighs 1.0, "bastion" 2.0; "ghost" has no shapes.
ContactHull hull_of(const std::string& id) {
    if (id == "bastion") return {2 * ONE, &kSquare};
    if (id == "ghost") return {ONE, nullptr};
    if (id == "broken") return {0, &kSquare};
    return {ONE, &kSquare};
}

ShipRecord ship(int64_t id, Vec pos, Vec vel = {}, const char* hull = "lance") {
    ShipRecord s;
    s.id = id;
    s.pos = pos;
    s.vel = vel;
    s.facing = {ONE, 0};
    s.hullId = hull;
    return s;
}

TEST(ShipContacts, EqualMassesShareTheOverlap) {
    // Squares of half-size 1 at x = 0 and x = 1.5 overlap by 0.5.
    const Seats out = ship_contacts({ship(1, {0, 0}), ship(2, {98304, 0})}, hull_of, 0);
    ASSERT_TRUE(out[0] && out[1]);
    EXPECT_EQ(out[0]->pos, (Vec{-16384, 0}));
    EXPECT_EQ(out[1]->pos, (Vec{114688, 0}));
    EXPECT_EQ(out[0]->vel, (Vec{0, 0}));
}

TEST(ShipContacts, HeavierShipMovesAThird) {
    const Seats out = ship_contacts({ship(1, {0, 0}, {}, "bastion"), ship(2, {98304, 0})}, hull_of, 0);
    // k_a = fixed_div(0.5 * 1.0, 3.0) = 10922, k_b = fixed_div(0.5 * 2.0, 3.0) = 21845.
    EXPECT_EQ(out[0]->pos, (Vec{-10922, 0}));
    EXPECT_EQ(out[1]->pos, (Vec{98304 + 21845, 0}));
}

TEST(ShipContacts, ApproachImpulseByRestitution) {
    struct Case {
        int64_t restitution;
        Vec vel_a;
        Vec vel_b;
        Vec want_a;
        Vec want_b;
    };
    const Case cases[] = {
        {0, {ONE, 0}, {-ONE, 0}, {0, 0}, {0, 0}},            // approach speed removed
        {ONE, {ONE, 0}, {-ONE, 0}, {-ONE, 0}, {ONE, 0}},     // exchanged
        {ONE, {-ONE, 0}, {ONE, 0}, {-ONE, 0}, {ONE, 0}},     // already parting: unchanged
        {ONE / 2, {ONE, ONE}, {0, 0}, {16384, ONE}, {49152, 0}},  // j = 1.5 * 1.0 / 2: only the normal part
    };
    for (const Case& c : cases) {
        const Seats out = ship_contacts({ship(1, {0, 0}, c.vel_a), ship(2, {98304, 0}, c.vel_b)}, hull_of,
                                        c.restitution);
        EXPECT_EQ(out[0]->vel, c.want_a) << c.restitution;
        EXPECT_EQ(out[1]->vel, c.want_b) << c.restitution;
        EXPECT_EQ(out[0]->pos, (Vec{-16384, 0}));
    }
}

TEST(ShipContacts, DownedAndEmptySeatsTakeNoPart) {
    ShipRecord downed = ship(2, {98304, 0}, {-ONE, 0});
    downed.downed = true;
    const Seats in{ship(1, {0, 0}, {ONE, 0}), std::nullopt, downed};
    const Seats out = ship_contacts(in, hull_of, ONE);
    EXPECT_EQ(out[0]->pos, (Vec{0, 0}));
    EXPECT_EQ(out[0]->vel, (Vec{ONE, 0}));
    EXPECT_FALSE(out[1]);
    EXPECT_EQ(out[2]->pos, (Vec{98304, 0}));

    EXPECT_EQ(ship_contacts({ship(1, {0, 0})}, hull_of, 0)[0]->pos, (Vec{0, 0}));
    EXPECT_TRUE(ship_contacts({}, hull_of, 0).empty());
    // A hull without shapes touches nothing.
    EXPECT_EQ(ship_contacts({ship(1, {0, 0}), ship(2, {0, 0}, {}, "ghost")}, hull_of, 0)[0]->pos, (Vec{0, 0}));
}

TEST(ShipContacts, LaterPairsSeeEarlierMoves) {
    // A-B overlap by 0.5, A-C do not touch, then B (moved to 1.75) overlaps C by 0.75.
    const Seats out = ship_contacts({ship(1, {0, 0}), ship(2, {98304, 0}), ship(3, {196608, 0})}, hull_of, 0);
    EXPECT_EQ(out[0]->pos, (Vec{-16384, 0}));
    EXPECT_EQ(out[1]->pos, (Vec{114688 - 24576, 0}));
    EXPECT_EQ(out[2]->pos, (Vec{196608 + 24576, 0}));
}

TEST(ShipContacts, OnlyPositionAndVelocityChangeAndRunsRepeat) {
    ShipRecord a = ship(1, {0, 0}, {ONE, 0});
    a.hp = 40;
    a.carryAction = 5;
    const Seats in{a, ship(2, {98304, 16384}, {-ONE, 3})};
    const Seats first = ship_contacts(in, hull_of, 20000);
    const Seats second = ship_contacts(in, hull_of, 20000);
    EXPECT_EQ(first[0]->hp, 40);
    EXPECT_EQ(first[0]->carryAction, 5);
    EXPECT_EQ(first[0]->facing, (Vec{ONE, 0}));
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first[i]->pos, second[i]->pos);
        EXPECT_EQ(first[i]->vel, second[i]->vel);
    }
    EXPECT_EQ(in[0]->pos, (Vec{0, 0}));  // the input is untouched
}

TEST(ShipContacts, NonPositiveMassIsRefused) {
    EXPECT_THROW(ship_contacts({ship(1, {0, 0}, {}, "broken"), ship(2, {98304, 0})}, hull_of, 0), std::logic_error);
    // Apart, the mass never matters.
    EXPECT_NO_THROW(ship_contacts({ship(1, {0, 0}, {}, "broken"), ship(2, {10 * ONE, 0})}, hull_of, 0));
}

} // namespace
} // namespace hv
