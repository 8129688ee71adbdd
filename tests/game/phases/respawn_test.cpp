#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "game/support/test_records.h"
#include "game/support/test_values.h"
#include "phases/respawn.h"
#include "records/ship_input.h"
#include "records/ship_record.h"
#include "value/native_value.h"

namespace hv {
namespace {

using testr::run_of;

using testv::kOne;
using testv::units;

FlightUnits make_flight() {
    FlightUnits f;
    f.hull[0].HP_MAX = 100;  // bastion
    f.hull[0].SHIELD_MAX = 50;
    f.hull[1].HP_MAX = 80;  // lance
    f.hull[1].SHIELD_MAX = 40;
    f.hull[2].HP_MAX = 60;  // herald
    f.hull[2].SHIELD_MAX = 30;
    for (int64_t i = 0; i < 4; ++i) f.poses.push_back({units(100 * (i + 1), 7), {0, kOne}});
    return f;
}

const FlightUnits kFlight = make_flight();
const BirthSeats kBirth{kFlight, kFlight.poses, 1000};

ShipRecord ship(int64_t seat, Vec pos, bool downed = false, const char* hull = "lance") {
    ShipRecord s = make_ship(40 + seat, seat, 20, 5, pos, {kOne, 0}, ShipRun{}, hull);
    s.run = run_of({"gun-vent"}, true);
    s.downed = downed;
    s.vel = units(3, 3);
    return s;
}

bool same(const ShipRecord& a, const ShipRecord& b) { return write_ship(a).equals(write_ship(b)); }

// ---------------------------------------------------------------- make_ship

TEST(MakeShip, RefusesAnyOtherHullText) {
    for (const char* bad : {"Lance", "lance ", " lance", "LANCE", "", "rogue"}) {
        try {
            make_ship(1, 0, 10, 10, {}, {}, ShipRun{}, bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unknown pilot hull");
        }
    }
}

TEST(MakeShip, HullKindStartingState) {
    const ShipRecord b = make_ship(1, 0, 10, 10, {}, {}, ShipRun{}, "bastion");
    EXPECT_EQ(b.k, (ShipExtras{0, -1, std::nullopt, std::nullopt, std::nullopt}));
    const ShipRecord h = make_ship(1, 0, 10, 10, {}, {}, ShipRun{}, "herald");
    EXPECT_EQ(h.k, (ShipExtras{std::nullopt, std::nullopt, -1, false, std::nullopt}));
    const ShipRecord l = make_ship(1, 0, 10, 10, {}, {}, ShipRun{}, "lance");
    EXPECT_EQ(l.k, (ShipExtras{std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1}));
}

TEST(MakeShip, NewbornMembers) {
    const ShipRecord s = make_ship(9, 2, 77, 33, units(1, 2), {0, kOne}, ShipRun{}, "herald");
    EXPECT_EQ(s.id, 9);
    EXPECT_EQ(s.seat, 2);
    EXPECT_EQ(s.hp, 77);
    EXPECT_EQ(s.shield, 33);
    EXPECT_EQ(s.pos, units(1, 2));
    EXPECT_EQ(s.facing, (Vec{0, kOne}));
    EXPECT_EQ(s.vel, (Vec{0, 0}));
    EXPECT_EQ(s.hullId, "herald");
    EXPECT_EQ(s.downBy, "");
    for (const int64_t minus_one : {s.supersonicSince, s.lastDamageTick, s.lastFireTick, s.firePressTick, s.respawnIn,
                                    s.lastSigTick, s.sigPressTick, s.helpedBy, s.anchorBody}) {
        EXPECT_EQ(minus_one, -1);
    }
    EXPECT_EQ(s.carryAction, -2);
    EXPECT_EQ(s.reviveProgress, 0);
    EXPECT_EQ(s.attuneFor, 0);
    EXPECT_FALSE(s.downed || s.interactHeldPrev || s.anchored || s.thrusting);
    EXPECT_TRUE(s.sigChargeTicks.empty());
    EXPECT_FALSE(s.respawnTick || s.revivedTick || s.respawnPendingAt || s.respawnShownAt || s.inboundMilli ||
                 s.attuneTick || s.r || s.gone || s.track);
    EXPECT_EQ(s.shapes, nullptr);
}

TEST(MakeShip, OwnsACopyOfTheRun) {
    auto ids = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"attune-hold"});
    ShipRun given;
    given.upgrades = ids;
    given.anchor = true;
    const ShipRecord s = make_ship(1, 0, 10, 10, {}, {}, given, "lance");
    ids->push_back("gun-vent");
    ids->front() = "changed";
    ASSERT_NE(s.run, nullptr);
    EXPECT_TRUE(s.run->anchor);
    EXPECT_EQ(*s.run->upgrades, (std::vector<std::string>{"attune-hold"}));
    EXPECT_NE(s.run->upgrades.get(), ids.get());
}

// ---------------------------------------------------------------- birth seats

TEST(BirthSeat, FullShipAtThePose) {
    ShipRecord old = ship(2, units(5, 5), true, "bastion");
    old.hp = 0;
    const ShipRecord s = ship_at_birth_seat(kFlight, kFlight.poses, old, 321);
    EXPECT_EQ(s.id, old.id);
    EXPECT_EQ(s.seat, 2);
    EXPECT_EQ(s.pos, units(300, 7));
    EXPECT_EQ(s.facing, (Vec{0, kOne}));
    EXPECT_EQ(s.hp, 100);
    EXPECT_EQ(s.shield, 50);
    EXPECT_EQ(s.respawnTick, 321);
    EXPECT_FALSE(s.downed);
    EXPECT_EQ(s.vel, (Vec{0, 0}));
    EXPECT_EQ(*s.run->upgrades, *old.run->upgrades);
    EXPECT_NE(s.run, old.run);  // make_ship copies; callers put the old record back
}

TEST(BirthSeat, SeatWithoutPoseThrows) {
    for (const int64_t seat : {int64_t{-1}, int64_t{4}, int64_t{1} << 40}) {
        ShipRecord s = ship(0, {});
        s.seat = seat;
        EXPECT_THROW(
            {
                try {
                    ship_at_birth_seat(kFlight, kFlight.poses, s, 1);
                } catch (const std::logic_error& e) {
                    EXPECT_STREQ(e.what(), "birth seat");
                    throw;
                }
            },
            std::logic_error);
    }
}

TEST(BirthSeatDeathTest, UnknownHullIsFatal) {
    ShipRecord s = ship(0, {});
    s.hullId = "rogue";
    EXPECT_DEATH(ship_at_birth_seat(kFlight, kFlight.poses, s, 1), "HV FATAL unknown hull rogue");
}

// ---------------------------------------------------------------- reseat

TEST(Reseat, KeepsOrFreshensTheRun) {
    const SeatList seats{ship(0, units(9, 9)), std::nullopt, ship(2, units(8, 8), true)};
    const SeatList kept = reseat_ships(seats, false, kBirth, std::nullopt);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_FALSE(kept[1].has_value());
    EXPECT_EQ(kept[0]->run, seats[0]->run);  // the same shared record
    EXPECT_EQ(kept[0]->pos, units(100, 7));
    EXPECT_EQ(kept[2]->pos, units(300, 7));
    EXPECT_FALSE(kept[2]->downed);
    EXPECT_EQ(kept[2]->respawnTick, 1000);
    EXPECT_EQ(kept[2]->hp, 80);

    const SeatList fresh = reseat_ships(seats, true, kBirth, std::nullopt);
    EXPECT_NE(fresh[0]->run, seats[0]->run);
    EXPECT_TRUE(fresh[0]->run->anchor);
    EXPECT_TRUE(fresh[0]->run->upgrades->empty());
    EXPECT_EQ(*seats[0]->run->upgrades, (std::vector<std::string>{"gun-vent"}));
}

TEST(Reseat, PositionOverrides) {
    const SeatList seats{ship(0, {}), ship(1, {}), ship(2, {})};
    const std::vector<SeatTarget> targets{{units(-1, -1), true}, {units(-2, -2), false}};  // no entry for seat 2
    const SeatList out = reseat_ships(seats, false, kBirth, std::span<const SeatTarget>(targets));
    EXPECT_EQ(out[0]->pos, units(-1, -1));
    EXPECT_EQ(out[1]->pos, units(200, 7));
    EXPECT_EQ(out[2]->pos, units(300, 7));
}

// ---------------------------------------------------------------- revival

const ReviveTuning kRevive{10 * kOne, 30, 7, 100};
constexpr int64_t kHalf = kOne / 2;

RespawnRule rule_at(int64_t tick, bool enabled = true, int64_t budget = 4) {
    return RespawnRule{"collimator", 2, tick, enabled, budget, 90, 600};
}

struct PhaseResult {
    SeatList seats;
    std::vector<RespawnColumn> columns;
};

PhaseResult phase(const SeatList& seats, const RespawnRule& rule, std::vector<ShipInput> inputs = {},
          std::vector<bool> bits = {}) {
    if (inputs.empty()) inputs.resize(seats.size());
    if (bits.empty()) bits.resize(seats.size());
    const BirthSeats birth{kFlight, kFlight.poses, rule.tick};
    auto [out, cols] = revive_and_respawn(seats, inputs, bits, kRevive, kFlight, kHalf, rule, birth);
    return {std::move(out), std::move(cols)};
}

TEST(Revive, LowerSeatRevivesAndTheRadiusIsInclusive) {
    ShipRecord down = ship(2, units(50, 0), true);
    down.reviveProgress = 80;
    down.respawnIn = 12;
    down.respawnPendingAt = 900;
    down.shield = 9;
    const SeatList seats{ship(0, units(500, 0)), ship(1, units(60, 0)), down, ship(3, units(40, 0))};
    const PhaseResult r = phase(seats, rule_at(1000));
    const ShipRecord& s = *r.seats[2];
    EXPECT_FALSE(s.downed);
    EXPECT_EQ(s.helpedBy, 1);  // seat 1 and seat 3 are both exactly at the radius
    EXPECT_EQ(s.respawnIn, -1);
    EXPECT_EQ(s.reviveProgress, 0);
    EXPECT_EQ(s.hp, 40);  // half of the lance's 80
    EXPECT_EQ(s.shield, 0);
    EXPECT_EQ(s.lastDamageTick, 1000);
    EXPECT_EQ(s.revivedTick, 1000);
    EXPECT_EQ(s.respawnPendingAt, 900);  // the offer fields stay
    EXPECT_EQ(r.columns[2], RespawnColumn{});
}

TEST(Revive, ProgressFillsAndDecays) {
    struct Case {
        Vec ally;
        bool ally_downed;
        int64_t progress, want;
    };
    for (const Case c : {
             Case{units(10, 0), false, 10, 40},        // filling
             Case{{10 * kOne + 1, 0}, false, 20, 13},  // just outside: decaying
             Case{units(0, 0), true, 20, 13},          // a downed ally does not help
             Case{units(500, 0), false, 5, 0},         // never below 0
             Case{units(500, 0), false, 0, 0},
         }) {
        ShipRecord ally = ship(0, c.ally, c.ally_downed);
        ally.respawnIn = 5;  // keeps the ally's own column quiet
        ShipRecord down = ship(1, units(0, 0), true);
        down.reviveProgress = c.progress;
        down.respawnIn = 5;
        const PhaseResult r = phase({ally, down}, rule_at(1000));
        EXPECT_TRUE(r.seats[1]->downed);
        EXPECT_EQ(r.seats[1]->reviveProgress, c.want) << c.progress;
    }
}

TEST(Revive, DecayingPastTheMaximumRevivesWithoutHelper) {
    ShipRecord down = ship(0, units(0, 0), true);
    down.reviveProgress = 120;
    const PhaseResult r = phase({down}, rule_at(1000));
    EXPECT_FALSE(r.seats[0]->downed);
    EXPECT_EQ(r.seats[0]->helpedBy, -1);
}

// ---------------------------------------------------------------- respawn

ShipInput input_with(uint8_t field, const std::string& text) {
    ShipInput in;
    ShipFieldValue value;
    value.type = ShipFieldType::TEXT;
    value.text = text;
    EXPECT_TRUE(in.set_field(field, value));
    return in;
}

ShipRecord downed_far(int64_t seat, int64_t respawn_in) {
    ShipRecord s = ship(seat, units(1000 * (seat + 1), 1000), true);
    s.hp = 0;
    s.respawnIn = respawn_in;
    return s;
}

TEST(Respawn, TokenText) {
    EXPECT_EQ(respawn_token("beacon", -1, 7, -5), "beacon|-1|7|-5");
    EXPECT_EQ(respawn_token("last-beacon", 0, 42, 900), "last-beacon|0|42|900");
}

TEST(Respawn, DirectRespawnAtTheBirthPose) {
    const ShipRecord down = downed_far(1, 0);
    const PhaseResult r = phase({std::nullopt, down}, rule_at(1000), {}, {false, true});
    const ShipRecord& s = *r.seats[1];
    EXPECT_EQ(r.columns[1], (RespawnColumn{true, 1, 0}));
    EXPECT_FALSE(s.downed);
    EXPECT_EQ(s.pos, units(200, 7));
    EXPECT_EQ(s.hp, 80);
    EXPECT_EQ(s.shield, 40);
    EXPECT_EQ(s.run, down.run);  // same record, upgrades intact
    EXPECT_EQ(s.respawnTick, 1000);
    EXPECT_TRUE(s.interactHeldPrev);
    EXPECT_FALSE(r.seats[0].has_value());
}

TEST(Respawn, DirectRespawnNeedsCountdownBitAndNoPresenter) {
    const std::vector<bool> bit{true};
    EXPECT_FALSE(phase({downed_far(0, 1)}, rule_at(1000), {}, bit).columns[0].respawned);
    EXPECT_FALSE(phase({downed_far(0, 0)}, rule_at(1000), {}, {false}).columns[0].respawned);
    EXPECT_FALSE(phase({downed_far(0, 0)}, rule_at(1000, true, 0), {}, bit).columns[0].respawned);
    // A presenting client gets an offer instead.
    const PhaseResult offer = phase({downed_far(0, 0)}, rule_at(1000), {input_with(15, "x")}, bit);
    EXPECT_EQ(offer.columns[0], (RespawnColumn{false, 4, 1000}));
    EXPECT_EQ(offer.seats[0]->respawnPendingAt, 1000);
    EXPECT_EQ(offer.seats[0]->respawnShownAt, -1);
    EXPECT_TRUE(offer.seats[0]->interactHeldPrev);
    // No offer opens without budget.
    const PhaseResult broke = phase({downed_far(0, 0)}, rule_at(1000, true, 0), {input_with(15, "x")}, bit);
    EXPECT_EQ(broke.columns[0], RespawnColumn{});
    EXPECT_FALSE(broke.seats[0]->respawnPendingAt);
}

TEST(Respawn, BudgetGoesToTheLowerSeat) {
    const PhaseResult r = phase({downed_far(0, 0), downed_far(1, 0)}, rule_at(1000, true, 1), {}, {true, true});
    EXPECT_EQ(r.columns[0], (RespawnColumn{true, 1, 0}));
    EXPECT_EQ(r.columns[1], RespawnColumn{});  // countdown already 0: nothing to do
    EXPECT_TRUE(r.seats[1]->downed);
}

ShipRecord with_offer(int64_t pending, std::optional<int64_t> shown, int64_t seat = 0) {
    ShipRecord s = downed_far(seat, 0);
    s.respawnPendingAt = pending;
    s.respawnShownAt = shown;
    return s;
}

TEST(Respawn, AcceptedOfferWaitsSixtyTicksOnScreen) {
    const ShipRecord s = with_offer(900, 940);
    const std::string token = respawn_token("collimator", 2, s.id, 900);
    const PhaseResult early = phase({s}, rule_at(999), {input_with(17, token)});
    EXPECT_EQ(early.columns[0], RespawnColumn{});
    EXPECT_TRUE(early.seats[0]->downed);

    const PhaseResult now = phase({s}, rule_at(1000), {input_with(17, token)});
    EXPECT_EQ(now.columns[0], (RespawnColumn{true, 1, 0}));
    EXPECT_EQ(now.seats[0]->respawnTick, 900);
    EXPECT_EQ(now.seats[0]->pos, units(100, 7));
}

TEST(Respawn, ShownOfferIsStamped) {
    const ShipRecord s = with_offer(900, -1);
    const std::string token = respawn_token("collimator", 2, s.id, 900);
    const PhaseResult r = phase({s}, rule_at(1000), {input_with(16, token)});
    EXPECT_EQ(r.columns[0], (RespawnColumn{false, 3, 1000}));
    EXPECT_EQ(r.seats[0]->respawnShownAt, 1000);

    // Already shown: the stamp stays.
    const PhaseResult again = phase({with_offer(900, 950)}, rule_at(1000), {input_with(16, token)});
    EXPECT_EQ(again.columns[0], RespawnColumn{});
    EXPECT_EQ(again.seats[0]->respawnShownAt, 950);
}

TEST(Respawn, StaleTokenDoesNotMatch) {
    const ShipRecord s = with_offer(900, 800);
    const std::string old = respawn_token("collimator", 2, s.id, 700);
    EXPECT_EQ(phase({s}, rule_at(1000), {input_with(17, old)}).columns[0], RespawnColumn{});
    const ShipRecord unshown = with_offer(900, std::nullopt);
    EXPECT_EQ(phase({unshown}, rule_at(1000), {input_with(16, old)}).columns[0], RespawnColumn{});
    // Another scope or epoch names another offer.
    const std::string other = respawn_token("collimator", 3, s.id, 900);
    EXPECT_EQ(phase({s}, rule_at(1000), {input_with(17, other)}).columns[0], RespawnColumn{});
}

TEST(Respawn, OfferExpiresAfterGrace) {
    const PhaseResult r = phase({with_offer(400, 450)}, rule_at(1000));  // 600 ticks open
    EXPECT_EQ(r.columns[0], (RespawnColumn{false, 2, 0}));
    EXPECT_FALSE(r.seats[0]->respawnPendingAt);
    EXPECT_FALSE(r.seats[0]->respawnShownAt);
    EXPECT_EQ(phase({with_offer(401, 450)}, rule_at(1000)).columns[0], RespawnColumn{});
}

TEST(Respawn, CountdownIsSetOrForcedOff) {
    const PhaseResult fresh = phase({downed_far(0, -1)}, rule_at(1000));
    EXPECT_EQ(fresh.columns[0], (RespawnColumn{false, 5, 90}));
    EXPECT_EQ(fresh.seats[0]->respawnIn, 90);

    const PhaseResult running = phase({downed_far(0, 30)}, rule_at(1000));
    EXPECT_EQ(running.columns[0], RespawnColumn{});

    for (const int64_t in : {int64_t{30}, int64_t{0}}) {
        const PhaseResult off = phase({downed_far(0, in)}, rule_at(1000, false), {}, {true});
        EXPECT_EQ(off.columns[0], (RespawnColumn{false, 5, -1}));
        EXPECT_EQ(off.seats[0]->respawnIn, -1);
        EXPECT_TRUE(off.seats[0]->downed);
    }
    // Disabled with an open offer that is accepted: still no respawn.
    const ShipRecord s = with_offer(900, 800);
    const PhaseResult held = phase({s}, rule_at(1000, false), {input_with(17, respawn_token("collimator", 2, s.id, 900))});
    EXPECT_EQ(held.columns[0], (RespawnColumn{false, 5, -1}));
}

TEST(Respawn, ColumnCountsMustMatchTheSeats) {
    const SeatList seats{ship(0, {}), ship(1, {}), ship(2, {}), ship(3, {})};
    const BirthSeats birth{kFlight, kFlight.poses, 1};
    const std::vector<ShipInput> three(3);
    const std::vector<ShipInput> four(4);
    for (const auto& [inputs, bits] : {std::pair{three, std::vector<bool>(4)}, std::pair{four, std::vector<bool>(5)}}) {
        try {
            revive_and_respawn(seats, inputs, bits, kRevive, kFlight, kHalf, rule_at(1), birth);
            ADD_FAILURE() << "accepted mismatched columns";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "respawn columns");
        }
    }
}

TEST(Respawn, SameInputsSameOutputs) {
    ShipRecord reviving = ship(2, units(0, 0), true);
    reviving.reviveProgress = 90;
    const SeatList seats{ship(0, units(5, 0)), downed_far(1, 0), reviving, with_offer(900, 900, 3), std::nullopt};
    const std::vector<ShipInput> inputs{ShipInput{}, ShipInput{}, ShipInput{},
                                        input_with(17, respawn_token("collimator", 2, 43, 900)), ShipInput{}};
    const std::vector<bool> bits{false, true, false, false, false};
    const PhaseResult a = phase(seats, rule_at(1000, true, 1), inputs, bits);
    const PhaseResult b = phase(seats, rule_at(1000, true, 1), inputs, bits);
    ASSERT_EQ(a.seats.size(), 5u);
    EXPECT_EQ(a.columns, b.columns);
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same(*a.seats[i], *b.seats[i])) << i;
    EXPECT_EQ(a.columns[1], (RespawnColumn{true, 1, 0}));
    EXPECT_EQ(a.columns[3], RespawnColumn{});  // the budget went to seat 1
    EXPECT_FALSE(a.seats[2]->downed);           // revived by seat 0
    EXPECT_TRUE(same(*a.seats[0], *seats[0]));  // untouched
    const PhaseResult richer = phase(seats, rule_at(1000, true, 2), inputs, bits);
    EXPECT_EQ(richer.columns[3], (RespawnColumn{true, 1, 0}));
    EXPECT_EQ(richer.seats[3]->pos, units(400, 7));
}

} // namespace
} // namespace hv
