#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/run_step.h"
#include "combat/upgrade_pool.h"
#include "content/prepared.h"
#include "records/ship_input.h"
#include "world/step_records.h"

namespace hv::tick {
namespace {

struct PlainState : EncounterState {
    PlainState(std::string mode, std::optional<int64_t> e) {
        id = std::move(mode);
        epoch = e;
    }
    std::shared_ptr<EncounterState> clone() const override { return std::make_shared<PlainState>(*this); }
    NativeValue write() const override { return NativeValue::map(); }
};

constexpr uint8_t kTurn = 0, kAim = 7, kUpgrade = 10, kReroll = 11, kLoading = 14, kPresentedFor = 15;

void give(ShipInput& in, uint8_t field) {
    in.present_mask |= uint64_t{1} << field;
}

ShipInput loading(bool on) {
    ShipInput in;
    in.loading = on ? 1 : 0;
    give(in, kLoading);
    return in;
}

ShipInput pick(const std::string& id) {
    ShipInput in;
    in.upgrade = id;
    give(in, kUpgrade);
    return in;
}

ShipInput reroll() {
    ShipInput in;
    in.reroll = 1;
    give(in, kReroll);
    return in;
}

ShipRecord ship(int64_t id, const std::string& hull, std::vector<std::string> upgrades = {}) {
    ShipRecord s;
    s.id = id;
    s.hullId = hull;
    s.facing = {65536, 0};
    auto run = std::make_shared<ShipRun>();
    run->upgrades = std::make_shared<const std::vector<std::string>>(std::move(upgrades));
    s.run = std::move(run);
    return s;
}

WorldState world_with(int seats) {
    WorldState w;
    for (int i = 0; i < seats; ++i) w.crew.emplace_back(ship(100 + i, "bastion"));
    w.encounter = std::make_shared<PlainState>("slagworks", 3);
    RunState run;
    run.id = "run";
    w.run = run;
    return w;
}

RunStepFacts facts() {
    RunStepFacts f;
    f.activity_count = 3;
    f.fade_out = 3;
    f.fade_in = 2;
    f.countdown = 5;
    f.ready_hold = 3;
    f.tick = 77;
    return f;
}

void add_upgrade(combat::UpgradeCatalog& c, const std::string& id, bool stackable = false) {
    combat::UpgradeDef def;
    def.id = id;
    def.lane = "main";
    def.stackable = stackable;
    c.ids.push_back(id);
    c.defs[id] = def;
}

struct RunStepTest : ::testing::Test {
    Prepared prepared;
    Random random{12345};
    std::vector<ShipInput> inputs;

    RunStepTest() {
        prepared.combat.catalog.lanes = {"main"};
        for (const char* id : {"a", "b", "c", "d"}) add_upgrade(prepared.combat.catalog, id);
    }
    void step(WorldState& w, const RunStepFacts& f) { step_run(w, inputs, random, prepared, f); }
};

TEST_F(RunStepTest, NoRunDoesNothing) {
    WorldState w = world_with(1);
    w.run.reset();
    RunStepFacts f = facts();
    f.advance = true;
    step(w, f);
    EXPECT_FALSE(w.run.has_value());
    EXPECT_TRUE(w.events.empty());
}

TEST_F(RunStepTest, TransitionRequestsTheHandoffOnce) {
    WorldState w = world_with(1);
    w.run->transitionTick = 0;
    struct Row {
        int64_t transition;
        std::optional<int64_t> deadline;
        bool handoff;
    };
    const Row rows[] = {{1, 1, false}, {2, 2, false}, {3, 0, true}, {4, 1, false}, {-1, std::nullopt, false}};
    for (const Row& row : rows) {
        w.handoffDue = false;
        step(w, facts());
        EXPECT_EQ(w.run->transitionTick, row.transition);
        EXPECT_EQ(w.run->deadline, row.deadline);
        EXPECT_EQ(w.handoffDue, row.handoff);
    }
}

TEST_F(RunStepTest, AdvanceWithoutLoadingStartsAtOnce) {
    WorldState w = world_with(2);
    RunStepFacts f = facts();
    f.advance = true;
    step(w, f);
    EXPECT_EQ(w.run->transitionTick, 0);
    EXPECT_EQ(w.run->hold, -1);
    EXPECT_EQ(w.run->deadline, 0);
    EXPECT_EQ(w.run->waiting, 0);
}

TEST_F(RunStepTest, AdvanceNeedsAFinishedLegOnceStarted) {
    WorldState w = world_with(1);
    w.run->index = 0;
    RunStepFacts f = facts();
    f.advance = true;
    step(w, f);
    EXPECT_EQ(w.run->transitionTick, -1);
    f.finished = true;
    step(w, f);
    EXPECT_EQ(w.run->transitionTick, 0);

    WorldState last = world_with(1);
    last.run->index = 2;  // index + 1 reaches the leg count
    step(last, f);
    EXPECT_EQ(last.run->transitionTick, -1);
}

TEST_F(RunStepTest, LoadingSeatsHoldUntilTheyAreDone) {
    WorldState w = world_with(2);
    w.run->index = 0;
    inputs = {loading(true), loading(true)};
    RunStepFacts f = facts();
    f.advance = true;
    f.finished = true;
    step(w, f);
    EXPECT_EQ(w.run->hold, 0);
    EXPECT_EQ(w.run->waiting, 2);
    EXPECT_EQ(w.run->deadline, 0);
    EXPECT_EQ(w.run->transitionTick, -1);

    step(w, f);
    EXPECT_EQ(w.run->hold, 1);
    EXPECT_EQ(w.run->deadline, 1);

    inputs = {loading(false), loading(false)};
    step(w, f);
    EXPECT_EQ(w.run->hold, -1);
    EXPECT_EQ(w.run->deadline, 2);
    EXPECT_EQ(w.run->transitionTick, 0);
    EXPECT_EQ(w.run->waiting, 0);
}

TEST_F(RunStepTest, HoldLimitIsLongerBeforeTheFirstLeg) {
    for (int64_t index : {int64_t{-1}, int64_t{0}}) {
        WorldState w = world_with(1);
        w.run->index = index;
        w.run->hold = 0;
        inputs = {loading(true)};
        int ticks = 0;
        while (w.run->transitionTick < 0 && ticks < 20) {
            step(w, facts());
            ++ticks;
        }
        // ready hold 3; launch countdown 5 applies only before the first leg
        EXPECT_EQ(ticks, index < 0 ? 5 : 3) << index;
        EXPECT_EQ(w.run->deadline, index < 0 ? 5 : 3);
        EXPECT_EQ(w.run->hold, -1);
    }
}

TEST_F(RunStepTest, SeatMaskCountsUnreadySeatsAndAnEmptyMaskGivesUp) {
    WorldState w = world_with(3);
    w.crew[2]->downed = true;
    w.run->hold = 0;
    RunStepFacts f = facts();
    f.summary = std::vector<bool>{true};
    step(w, f);
    EXPECT_EQ(w.run->waiting, 1);  // seat 1 beyond the mask; the downed seat 2 is not counted
    EXPECT_EQ(w.run->hold, 1);

    f.summary = std::vector<bool>{false, false, false};
    step(w, f);
    EXPECT_EQ(w.run->hold, -1);
    EXPECT_FALSE(w.run->deadline.has_value());
    EXPECT_EQ(w.run->waiting, 0);
    EXPECT_EQ(w.run->transitionTick, -1);
}

TEST_F(RunStepTest, RewardNowOffersThreeIdsToEachShip) {
    WorldState w = world_with(2);
    w.crew.emplace_back();  // a free seat gets no offer
    RunStepFacts f = facts();
    f.step_flag = true;
    step(w, f);
    ASSERT_TRUE(w.run->reward.has_value());
    const RunReward& r = *w.run->reward;
    EXPECT_EQ(r.encounterId, "slagworks");
    EXPECT_FALSE(r.atLeg);
    ASSERT_EQ(r.offers.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(r.offers[i].has_value());
        ASSERT_EQ(r.offers[i]->size(), 3u);
        const auto& o = *r.offers[i];
        EXPECT_TRUE(o[0] != o[1] && o[1] != o[2] && o[0] != o[2]);
    }
    EXPECT_FALSE(r.offers[2].has_value());
    EXPECT_EQ(r.rerolls, (std::vector<int64_t>{1, 1, 0}));
    EXPECT_EQ(r.picks.size(), 3u);

    ASSERT_EQ(w.events.size(), 1u);
    const Event& e = w.events[0];
    EXPECT_EQ(e.kind(), EventKind::RAID_REWARD_OFFERED);
    EXPECT_EQ(e.ordinal(), 0);
    EXPECT_EQ(e.tick(), 77);
    EXPECT_EQ(e.entity(), -1);
    ASSERT_NE(e.payload_if<RewardOfferedPayload>(), nullptr);
    EXPECT_EQ(*e.payload_if<RewardOfferedPayload>()->reward, r);

    // The same seed draws the same offers.
    WorldState again = world_with(2);
    again.crew.emplace_back();
    Random same{12345};
    step_run(again, inputs, same, prepared, f);
    EXPECT_EQ(again.run->reward, w.run->reward);
    EXPECT_EQ(same, random);
}

TEST_F(RunStepTest, NoRewardWhenEveryOfferIsEmpty) {
    WorldState w = world_with(1);
    w.crew[0] = ship(100, "bastion", {"a", "b", "c", "d"});  // holds every non-stackable id
    RunStepFacts f = facts();
    f.step_flag = true;
    f.advance = true;
    f.gate = true;
    step(w, f);
    EXPECT_FALSE(w.run->reward.has_value());
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.run->transitionTick, 0);  // the leg moves on without a reward
}

TEST_F(RunStepTest, RewardAtLegEndWaitsForThePick) {
    WorldState w = world_with(1);
    RunStepFacts f = facts();
    f.advance = true;
    f.gate = true;
    step(w, f);
    ASSERT_TRUE(w.run->reward.has_value());
    EXPECT_TRUE(w.run->reward->atLeg);
    EXPECT_EQ(w.run->transitionTick, -1);

    const std::string chosen = (*w.run->reward->offers[0])[1];
    inputs = {pick(chosen)};
    w.events.clear();
    step(w, f);
    ASSERT_TRUE(w.run->reward.has_value());  // stays stored while the transition runs
    EXPECT_EQ(w.run->reward->picks[0], chosen);
    EXPECT_EQ(w.run->transitionTick, 0);
    EXPECT_EQ(w.run->deadline, 0);
    EXPECT_EQ(*w.crew[0]->run->upgrades, std::vector<std::string>{chosen});

    ASSERT_EQ(w.events.size(), 1u);
    const Event& e = w.events[0];
    EXPECT_EQ(e.kind(), EventKind::RAID_REWARD_PICKED);
    EXPECT_EQ(e.ordinal(), 0);
    EXPECT_EQ(e.entity(), 100);
    const auto* p = e.payload_if<RewardPickedPayload>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->encounter_id, "slagworks");
    EXPECT_EQ(p->upgrade, chosen);
    EXPECT_EQ(p->seat, 0);
}

RunReward reward_of(std::vector<std::optional<std::vector<std::string>>> offers, bool at_leg = false) {
    RunReward r;
    r.encounterId = "slagworks";
    r.picks.resize(offers.size());
    r.rerolls.assign(offers.size(), 1);
    r.offers = std::move(offers);
    r.atLeg = at_leg;
    return r;
}

TEST_F(RunStepTest, MidLegRewardIsRemovedOnceSettled) {
    WorldState w = world_with(2);
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}, std::vector<std::string>{}});
    inputs = {pick("b")};
    step(w, facts());
    EXPECT_FALSE(w.run->reward.has_value());
    EXPECT_EQ(w.run->transitionTick, -1);
    EXPECT_EQ(*w.crew[0]->run->upgrades, std::vector<std::string>{"b"});
    EXPECT_TRUE(w.crew[1]->run->upgrades->empty());
}

TEST_F(RunStepTest, PickOutsideTheOffersIsIgnored) {
    WorldState w = world_with(1);
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}});
    inputs = {pick("d")};
    step(w, facts());
    ASSERT_TRUE(w.run->reward.has_value());
    EXPECT_FALSE(w.run->reward->picks[0].has_value());
    EXPECT_EQ(*w.run->reward->offers[0], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(w.events.empty());
}

TEST_F(RunStepTest, PickAndRerollOnOneTickPicks) {
    WorldState w = world_with(2);
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}, std::vector<std::string>{"a", "b", "c"}});
    ShipInput both = pick("a");
    both.reroll = 1;
    give(both, kReroll);
    inputs = {both};
    const Random before = random;
    step(w, facts());
    ASSERT_TRUE(w.run->reward.has_value());
    EXPECT_EQ(w.run->reward->picks[0], "a");
    EXPECT_EQ(w.run->reward->rerolls, (std::vector<int64_t>{1, 1}));
    EXPECT_EQ(random, before);
}

TEST_F(RunStepTest, RerollPrefersFreshIdsAndFillsFromTheOldOffers) {
    WorldState w = world_with(1);
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}});
    inputs = {reroll()};
    step(w, facts());
    const auto& offers = *w.run->reward->offers[0];
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0], "d");  // the only fresh id comes first
    EXPECT_NE(offers[1], offers[2]);
    EXPECT_NE(offers[1], "d");
    EXPECT_NE(offers[2], "d");
    EXPECT_EQ(w.run->reward->rerolls[0], 0);

    // No reroll left: nothing changes.
    const std::vector<std::string> kept = offers;
    step(w, facts());
    EXPECT_EQ(*w.run->reward->offers[0], kept);
}

TEST_F(RunStepTest, RerollWithNothingEligibleChangesNothing) {
    WorldState w = world_with(1);
    w.crew[0] = ship(100, "bastion", {"a", "b", "c", "d"});
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}});
    inputs = {reroll()};
    step(w, facts());
    EXPECT_EQ(*w.run->reward->offers[0], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(w.run->reward->rerolls[0], 1);
}

TEST_F(RunStepTest, PickRefusedByTheCatalogIsIgnored) {
    prepared.combat.catalog.defs["a"].hull_id = "lance";
    WorldState w = world_with(1);
    w.run->reward = reward_of({std::vector<std::string>{"a", "b", "c"}});
    inputs = {pick("a")};
    step(w, facts());
    EXPECT_FALSE(w.run->reward->picks[0].has_value());
}

TEST_F(RunStepTest, AdvanceRunMovesTheWorldThrough) {
    WorldState w = world_with(1);
    w.run->transitionTick = 2;
    const WorldState next = advance_run(std::move(w), inputs, random, prepared, facts());
    EXPECT_TRUE(next.handoffDue);
    EXPECT_EQ(next.run->transitionTick, 3);
}

TEST(RunStepDeathTest, FewerOffersThanSeatsIsFatal) {
    Prepared prepared;
    add_upgrade(prepared.combat.catalog, "a");
    WorldState w = world_with(2);
    w.run->reward = reward_of({std::vector<std::string>{"a"}});
    Random random{1};
    EXPECT_DEATH(step_run(w, {}, random, prepared, facts()), "combat: reward has fewer offers than seats");
}

TEST(RunStepDeathTest, RewardWithoutEncounterIsFatal) {
    Prepared prepared;
    add_upgrade(prepared.combat.catalog, "a");
    WorldState w = world_with(1);
    w.encounter.reset();
    RunStepFacts f = facts();
    f.step_flag = true;
    Random random{1};
    EXPECT_DEATH(step_run(w, {}, random, prepared, f), "combat: state has no encounter");
}

TEST(UpgradeDrawTest, SingleIdIsTakenWithoutDrawing) {
    combat::UpgradeCatalog catalog;
    catalog.lanes = {"main"};
    add_upgrade(catalog, "only");
    RunSeat seat{true, "herald", nullptr};
    Random random{99};
    const Random before = random;
    const auto offers = draw_upgrade_offers(catalog, seat, {}, random, {});
    ASSERT_TRUE(offers.has_value());
    EXPECT_EQ(*offers, std::vector<std::string>{"only"});
    EXPECT_EQ(random, before);

    combat::UpgradeCatalog empty;
    EXPECT_FALSE(draw_upgrade_offers(empty, seat, {}, random, {}).has_value());
    EXPECT_FALSE(build_run_reward("x", {seat}, empty, random, true).has_value());
}

TEST(UpgradePoolTest, OfferRules) {
    combat::UpgradeCatalog c;
    c.lanes = {"main"};
    add_upgrade(c, "gun-rate", true);
    add_upgrade(c, "lance-only");
    c.defs["lance-only"].hull_id = "lance";
    add_upgrade(c, "follow");
    c.defs["follow"].requires_ = "gun-rate";
    add_upgrade(c, "needs-salvage");
    c.defs["needs-salvage"].needs = "salvage";
    add_upgrade(c, "closed");
    c.defs["closed"].lane = "side";

    EXPECT_EQ(combat::legal_pool(c, "bastion", {}), std::vector<std::string>{"gun-rate"});
    EXPECT_EQ(combat::legal_pool(c, "lance", {"gun-rate"}),
              (std::vector<std::string>{"gun-rate", "lance-only", "follow"}));
    EXPECT_EQ(combat::legal_pool(c, "herald", {}), std::vector<std::string>{});
    EXPECT_EQ(combat::legal_pool(c, "bastion", {"gun-rate", "gun-rate", "gun-rate"}),
              std::vector<std::string>{"follow"});
    c.provides = {"salvage"};
    EXPECT_EQ(combat::legal_pool(c, "bastion", {}), (std::vector<std::string>{"gun-rate", "needs-salvage"}));
    c.defs["gun-rate"].max_stacks = 0;
    EXPECT_FALSE(combat::offerable_id(c, "gun-rate", "bastion", {}));
    EXPECT_FALSE(combat::offerable_id(c, "missing", "bastion", {}));
    c.lanes.clear();
    EXPECT_EQ(combat::legal_pool(c, "bastion", {}), std::vector<std::string>{});
    c.ids.push_back("missing");
    EXPECT_THROW(combat::legal_pool(c, "bastion", {}), std::out_of_range);
}

// The presentation hold.

HullUnits g_hulls[3];

struct HoldTest : ::testing::Test {
    HoldTest() {
        g_hulls[0].TURN_STEP = 1 << 18;  // bastion: a quarter turn a tick
        g_hulls[1].TURN_STEP = 1 << 16;  // lance: a sixteenth
    }
};

ShipInput presented(const std::string& key) {
    ShipInput in;
    in.presentedFor = key;
    give(in, kPresentedFor);
    return in;
}

TEST_F(HoldTest, HeldWhileASeatShowsAnOlderEncounter) {
    WorldState w = world_with(2);
    w.run->transitionTick = 3;
    std::vector<ShipInput> inputs = {presented("slagworks:2"), presented("slagworks:3")};
    ASSERT_TRUE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
    EXPECT_EQ(w.run->waiting, 1);
    EXPECT_EQ(w.run->deadline, 1);
    ASSERT_TRUE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
    ASSERT_TRUE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
    EXPECT_EQ(w.run->deadline, 3);
    EXPECT_FALSE(hold_for_presentation(w, inputs, 3, 4, g_hulls));  // the limit is reached
    EXPECT_EQ(w.run->deadline, 3);
}

TEST_F(HoldTest, NotHeldOutsideTheHandoffOrWhenAllShowIt) {
    WorldState w = world_with(1);
    w.run->transitionTick = 2;
    std::vector<ShipInput> inputs = {presented("slagworks:2")};
    EXPECT_FALSE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
    w.run->transitionTick = 3;
    inputs = {presented("slagworks:3")};
    EXPECT_FALSE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
    EXPECT_FALSE(hold_for_presentation(w, {}, 3, 4, g_hulls));  // no input says anything

    w.encounter = std::make_shared<PlainState>("impound", std::nullopt);
    inputs = {presented("impound:0")};
    EXPECT_FALSE(hold_for_presentation(w, inputs, 3, 4, g_hulls));
}

TEST_F(HoldTest, WaitingShipsStillTurn) {
    WorldState w = world_with(2);
    w.crew[1] = ship(101, "lance");
    w.run->transitionTick = 3;
    ShipInput turning = presented("old");
    turning.turn = 3 * 65536;  // clamped to one full step
    give(turning, kTurn);
    ShipInput aiming = presented("old");
    aiming.aim = {0, -5 * 65536};
    give(aiming, kAim);
    ASSERT_TRUE(hold_for_presentation(w, {turning, aiming}, 3, 10, g_hulls));
    EXPECT_EQ(w.crew[0]->facing, (Vec{0, 65536}));
    // a sixteenth of a turn toward the aim: cos and sin of 22.5 degrees
    EXPECT_NEAR(static_cast<double>(w.crew[1]->facing.x), 60547.0, 2.0);
    EXPECT_NEAR(static_cast<double>(w.crew[1]->facing.y), -25080.0, 2.0);
}

TEST_F(HoldTest, Fatals) {
    WorldState w = world_with(1);
    w.run->transitionTick = 3;
    w.crew[0]->hullId = "zeppelin";
    std::vector<ShipInput> inputs = {presented("old")};
    EXPECT_DEATH((void)hold_for_presentation(w, inputs, 3, 10, g_hulls), "unknown hull zeppelin");
    w.encounter.reset();
    EXPECT_DEATH((void)hold_for_presentation(w, inputs, 3, 10, g_hulls), "combat: state has no encounter");
}

} // namespace
} // namespace hv::tick
