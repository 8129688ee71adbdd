#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "game/support/test_values.h"
#include "phases/attunement.h"
#include "phases/respawn.h"
#include "records/ship_record.h"
#include "records/world_bodies.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

constexpr int64_t kTick = 500;

FlightUnits make_flight() {
    FlightUnits f;
    f.hull[1].SHIELD_MAX = 40;  // lance
    f.hull[0].SHIELD_MAX = 50;  // bastion
    return f;
}
const FlightUnits kFlight = make_flight();
const AttunementTuning kTuning{100, 5, 1500, 250};

FieldRecord field(const char* kind, int64_t color, Vec pos, std::optional<int64_t> r) {
    FieldRecord f;
    f.field = kind;
    f.color = color;
    f.body.pos = pos;
    f.body.r = r;
    return f;
}

ShipRecord ship_at(Vec pos, std::vector<std::string> upgrades = {}) {
    ShipRecord s = make_ship(7, 0, 30, 10, pos, {kOne, 0}, ShipRun{}, "lance");
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::move(upgrades));
    s.run = run;
    return s;
}

ShipRecord one(const std::vector<FieldRecord>& fields, const ShipRecord& s, const AttunementTuning& t = kTuning) {
    const SeatList out = attune_fields(fields, SeatList{s}, t, kFlight, kTick);
    return *out.at(0);
}

// A far field keeps the list non-empty without touching the ship.
const FieldRecord kFar = field("wash", 9, units(10000, 0), 1 * kOne);

TEST(Attune, FirstCoveringEmitterDecides) {
    const std::vector<FieldRecord> fields{field("emitter", 3, units(5, 0), 10 * kOne), field("emitter", 4, units(0, 0), 10 * kOne)};
    const ShipRecord s = one(fields, ship_at(units(0, 0)));
    EXPECT_EQ(s.attune, 3);
    EXPECT_EQ(s.attuneFor, 100);
    EXPECT_EQ(s.attuneTick, kTick);
}

TEST(Attune, ReachIsInclusiveAndNeedsRForDistance) {
    EXPECT_EQ(one({field("emitter", 2, units(10, 0), 10 * kOne)}, ship_at(units(0, 0))).attune, 2);
    EXPECT_EQ(one({field("emitter", 2, {10 * kOne + 1, 0}, 10 * kOne)}, ship_at(units(0, 0))).attune, 0);
    EXPECT_EQ(one({field("emitter", 2, units(3, 4), std::nullopt)}, ship_at(units(3, 4))).attune, 2);
    EXPECT_EQ(one({field("emitter", 2, {3 * kOne, 4 * kOne + 1}, std::nullopt)}, ship_at(units(3, 4))).attune, 0);
}

TEST(Attune, OnlyExactFieldKindsTakePart) {
    for (const char* kind : {"Emitter", "emitter ", "beacon", ""}) {
        const ShipRecord s = one({field(kind, 2, units(0, 0), kOne), kFar}, ship_at(units(0, 0)));
        EXPECT_EQ(s.attune, 0) << kind;
        EXPECT_EQ(s.hp, 30) << kind;
    }
}

TEST(Attune, OwnColourRefreshesTheHoldOnly) {
    ShipRecord s = ship_at(units(0, 0));
    s.attune = 2;
    s.attuneFor = 3;
    s.attuneTick = 50;
    const ShipRecord out = one({field("emitter", 2, units(0, 0), kOne)}, s);
    EXPECT_EQ(out.attune, 2);
    EXPECT_EQ(out.attuneFor, 100);
    EXPECT_EQ(out.attuneTick, 50);
}

TEST(Attune, HoldStacksPerUpgrade) {
    const std::vector<FieldRecord> fields{field("emitter", 1, units(0, 0), kOne)};
    EXPECT_EQ(one(fields, ship_at(units(0, 0), {"attune-hold"})).attuneFor, 150);
    EXPECT_EQ(one(fields, ship_at(units(0, 0), {"attune-hold", "gun-vent", "attune-hold"})).attuneFor, 225);
    const AttunementTuning tiny{100, 5, 1, 250};  // 0.1 rounds to 0, held at 1
    EXPECT_EQ(one(fields, ship_at(units(0, 0), {"attune-hold"}), tiny).attuneFor, 1);
}

TEST(Attune, RunsDownOutsideEmitters) {
    struct Case {
        int64_t attune, attune_for;
        int64_t want_attune, want_for;
        bool stamped;
    };
    for (const Case c : {
             Case{2, 1, 0, 0, true},
             Case{2, 0, 0, 0, true},
             Case{0, 1, 0, 0, false},
             Case{0, 0, 0, 0, false},
             Case{2, 5, 2, 4, false},
             Case{2, -3, 2, -3, false},
         }) {
        ShipRecord s = ship_at(units(0, 0));
        s.attune = c.attune;
        s.attuneFor = c.attune_for;
        const ShipRecord out = one({kFar}, s);
        EXPECT_EQ(out.attune, c.want_attune) << c.attune << "/" << c.attune_for;
        EXPECT_EQ(out.attuneFor, c.want_for) << c.attune << "/" << c.attune_for;
        EXPECT_EQ(out.attuneTick.has_value(), c.stamped) << c.attune << "/" << c.attune_for;
    }
}

TEST(Attune, EmptyFieldListChangesNothing) {
    ShipRecord s = ship_at(units(0, 0));
    s.attune = 2;
    s.attuneFor = 5;
    const SeatList out = attune_fields({}, SeatList{s, std::nullopt}, kTuning, kFlight, kTick);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->attuneFor, 5);
    EXPECT_FALSE(out[1].has_value());
}

TEST(Attune, DownedShipsLoseTheColourOnly) {
    ShipRecord s = ship_at(units(0, 0));
    s.downed = true;
    s.hp = 0;
    s.attune = 2;
    s.attuneFor = 9;
    s.attuneTick = 40;
    const ShipRecord out = one({field("emitter", 3, units(0, 0), kOne), field("wash", 1, units(0, 0), kOne)}, s);
    EXPECT_EQ(out.attune, 0);
    EXPECT_EQ(out.attuneFor, 0);
    EXPECT_EQ(out.attuneTick, 40);
    EXPECT_EQ(out.lastDamageTick, -1);
    EXPECT_EQ(out.shield, 10);
}

TEST(Attune, ChargeOnlyOnAColourChangeAndUpToTheMaximum) {
    const std::vector<FieldRecord> fields{field("emitter", 1, units(0, 0), kOne)};
    ShipRecord s = ship_at(units(0, 0), {"attune-charge"});
    s.shield = 10;
    EXPECT_EQ(one(fields, s).shield, 20);  // 250 per mille of 40
    s.shield = 35;
    EXPECT_EQ(one(fields, s).shield, 40);
    s.attune = 1;  // same colour: no charge
    s.shield = 10;
    EXPECT_EQ(one(fields, s).shield, 10);
    ShipRecord plain = ship_at(units(0, 0));
    plain.shield = 10;
    EXPECT_EQ(one(fields, plain).shield, 10);
    // Losing the colour outside emitters is no colour change.
    ShipRecord fading = ship_at(units(0, 0), {"attune-charge"});
    fading.attune = 1;
    fading.attuneFor = 1;
    fading.shield = 10;
    EXPECT_EQ(one({kFar}, fading).shield, 10);
}

TEST(Attune, WashesBurnShipsOfOtherColours) {
    const std::vector<FieldRecord> washes{field("wash", 2, units(0, 0), kOne)};
    ShipRecord tuned = ship_at(units(0, 0));
    tuned.attune = 2;
    tuned.attuneFor = 50;
    const ShipRecord safe = one(washes, tuned);
    EXPECT_EQ(safe.hp, 30);
    EXPECT_EQ(safe.shield, 10);
    EXPECT_EQ(safe.lastDamageTick, -1);

    tuned.attune = 1;
    ShipRecord burnt = tuned;
    burnt.shield = 3;
    const ShipRecord out = one(washes, burnt);
    EXPECT_EQ(out.shield, 0);
    EXPECT_EQ(out.hp, 28);  // 5 damage, 3 absorbed
    EXPECT_EQ(out.lastDamageTick, kTick);

    // An emitter of the wash's colour earlier in the same tick protects.
    const ShipRecord sheltered = one({field("wash", 4, units(0, 0), kOne), field("emitter", 4, units(0, 0), kOne)}, ship_at(units(0, 0)));
    EXPECT_EQ(sheltered.hp, 30);
}

TEST(Attune, InboundScaleRoundsHalfUp) {
    ShipRecord s = ship_at(units(0, 0));
    s.shield = 0;
    s.inboundMilli = 500;  // 2.5 -> 3
    EXPECT_EQ(one({field("wash", 1, units(0, 0), kOne)}, s).hp, 27);
    s.inboundMilli = 0;
    const ShipRecord none = one({field("wash", 1, units(0, 0), kOne)}, s);
    EXPECT_EQ(none.hp, 30);
    EXPECT_EQ(none.lastDamageTick, kTick);  // touched, though for nothing
}

TEST(Attune, WashDownsTheShipOnceAndKeepsBurning) {
    ShipRecord s = ship_at(units(0, 0));
    s.shield = 0;
    s.hp = 4;
    s.helpedBy = 2;
    s.respawnIn = 7;
    const std::vector<FieldRecord> washes{field("wash", 1, units(0, 0), kOne), field("wash", 3, units(0, 0), kOne)};
    const ShipRecord out = one(washes, s);
    EXPECT_TRUE(out.downed);
    EXPECT_EQ(out.hp, 0);
    EXPECT_EQ(out.downBy, "hazard:attune-wash");
    EXPECT_EQ(out.respawnIn, -1);
    EXPECT_EQ(out.helpedBy, -1);
    EXPECT_EQ(out.lastDamageTick, kTick);
}

TEST(Attune, OutsideValuesNeverHeal) {
    ShipRecord s = ship_at(units(0, 0));
    const AttunementTuning negative{100, -5, 1500, 250};
    const ShipRecord healed = one({field("wash", 1, units(0, 0), kOne)}, s, negative);
    EXPECT_EQ(healed.hp, 30);
    EXPECT_EQ(healed.shield, 10);

    s.shield = -4;  // a negative shield absorbs nothing
    const ShipRecord out = one({field("wash", 1, units(0, 0), kOne)}, s);
    EXPECT_EQ(out.shield, -4);
    EXPECT_EQ(out.hp, 25);

    s.shield = 0;
    s.hp = INT64_MIN + 2;  // no wrap past the bottom
    const ShipRecord low = one({field("wash", 1, units(0, 0), kOne)}, s);
    EXPECT_EQ(low.hp, 0);
    EXPECT_TRUE(low.downed);
}

TEST(Attune, SeatsInOrderAndDeterministic) {
    ShipRecord b = ship_at(units(20, 0), {"attune-charge", "attune-hold"});
    b.seat = 2;
    b.hullId = "bastion";
    const SeatList seats{ship_at(units(0, 0)), std::nullopt, b};
    const std::vector<FieldRecord> fields{field("emitter", 6, units(20, 0), 2 * kOne), field("wash", 1, units(0, 0), kOne)};
    const SeatList x = attune_fields(fields, seats, kTuning, kFlight, kTick);
    const SeatList y = attune_fields(fields, seats, kTuning, kFlight, kTick);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_FALSE(x[1].has_value());
    for (const size_t i : {size_t{0}, size_t{2}}) EXPECT_TRUE(write_ship(*x[i]).equals(write_ship(*y[i])));
    EXPECT_EQ(x[0]->shield, 5);  // the shield takes the whole 5
    EXPECT_EQ(x[0]->hp, 30);
    EXPECT_EQ(x[2]->attune, 6);
    EXPECT_EQ(x[2]->attuneFor, 150);
    EXPECT_EQ(x[2]->shield, 23);  // round(50 * 0.25) = 13 on top of 10
}

TEST(AttuneDeathTest, UnknownHullIsFatalWhenCharging) {
    ShipRecord s = ship_at(units(0, 0), {"attune-charge"});
    s.hullId = "rogue";
    EXPECT_DEATH(one({field("emitter", 1, units(0, 0), kOne)}, s), "HV FATAL unknown hull rogue");
}

} // namespace
} // namespace hv
