#include <gtest/gtest.h>

#include <string>

#include "game/support/test_values.h"
#include "records/run_state.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::json;
using testv::text_of;

const char* kReward =
    R"({"atLeg":true,"encounterId":"slagworks","offers":[null,[]],"picks":[null,null],"rerolls":[0,0]})";

TEST(RunRewardTest, RefusesASixthField) {
    RunReward r;
    r.encounterId = "kept";
    EXPECT_FALSE(RunReward::read(
        json(R"({"atLeg":true,"encounterId":"x","offers":[],"picks":[],"rerolls":[],"more":1})"), r));
    EXPECT_EQ(r.encounterId, "kept");  // assigned only on success
}

TEST(RunRewardTest, NullAndEmptyOffersSettle) {
    RunReward r;
    ASSERT_TRUE(RunReward::read(json(kReward), r));
    ASSERT_EQ(r.offers.size(), 2u);
    EXPECT_FALSE(r.offers[0].has_value());
    ASSERT_TRUE(r.offers[1].has_value());
    EXPECT_TRUE(r.offers[1]->empty());

    EXPECT_FALSE(RunReward::settled(r, {true, true}));
    EXPECT_TRUE(RunReward::settled(r, {false, true}));
    EXPECT_TRUE(RunReward::settled(r, {}));
    r.picks[0] = "gun-rate";
    EXPECT_TRUE(RunReward::settled(r, {true, true}));
}

TEST(RunRewardTest, SeatBeyondTheListsIsNotSettled) {
    RunReward r;
    ASSERT_TRUE(RunReward::read(json(kReward), r));
    r.picks.resize(1);
    EXPECT_FALSE(RunReward::settled(r, {false, false, true}));
}

TEST(RunRewardTest, RoundTripKeepsAbsentEntries) {
    RunReward r;
    r.encounterId = "impound";
    r.offers = {std::vector<std::string>{"a", "b"}, std::nullopt};
    r.picks = {std::string("a"), std::nullopt};
    r.rerolls = {1, 0};
    r.atLeg = false;
    const NativeValue written = RunReward::write(r);
    EXPECT_EQ(text_of(written),
              R"({"atLeg":false,"encounterId":"impound","offers":[["a","b"],null],"picks":["a",null],"rerolls":[1,0]})");
    RunReward back;
    ASSERT_TRUE(RunReward::read(written, back));
    EXPECT_EQ(back, r);
}

TEST(RunOptionsTest, ReadsModifiersHullAndFlags) {
    RunOptions o;
    ASSERT_TRUE(RunOptions::read(json(R"({"modifiers":["glass"],"race_hull":"lance","hardcore":true})"), o));
    ASSERT_TRUE(o.modifiers.has_value());
    EXPECT_EQ(*o.modifiers, std::vector<std::string>{"glass"});
    EXPECT_EQ(o.race_hull, "lance");
    EXPECT_EQ(o.flags, std::vector<std::string>{"hardcore"});
    EXPECT_EQ(text_of(RunOptions::write(o)), R"({"hardcore":true,"modifiers":["glass"],"race_hull":"lance"})");
}

TEST(RunOptionsTest, Refusals) {
    const char* cases[] = {
        R"({"hardcore":false})",        R"({"hardcore":1})",         R"({"modifiers":[1]})",
        R"({"modifiers":"glass"})",     R"({"race_hull":3})",        R"([])",
    };
    for (const char* c : cases) {
        RunOptions o;
        EXPECT_FALSE(RunOptions::read(json(c), o)) << c;
    }
}

TEST(RunOptionsTest, Equality) {
    RunOptions a, b;
    a.flags = {"x", "y"};
    b.flags = {"y", "x"};
    EXPECT_TRUE(RunOptions::equals(a, b));
    b.modifiers = std::vector<std::string>{};
    EXPECT_FALSE(RunOptions::equals(a, b));
    a.modifiers = std::vector<std::string>{};
    EXPECT_TRUE(RunOptions::equals(a, b));
    a.race_hull = "lance";
    EXPECT_FALSE(RunOptions::equals(a, b));
    b.race_hull = "lance";
    b.flags = {"y", "z"};
    EXPECT_FALSE(RunOptions::equals(a, b));
}

TEST(RunOptionsTest, EmptyModifiersAreWritten) {
    RunOptions o;
    o.modifiers = std::vector<std::string>{};
    EXPECT_EQ(text_of(RunOptions::write(o)), R"({"modifiers":[]})");
}

const char* kRunBase = R"("id":"r1","index":2,"transitionTick":-1,"waiting":0,"hold":-1,"start":7)";

TEST(RunStateTest, RewardKeyIsRequired) {
    RunState run;
    EXPECT_FALSE(RunState::read(json(std::string("{") + kRunBase + "}"), run));
    ASSERT_TRUE(RunState::read(json(std::string("{") + kRunBase + R"(,"reward":null})"), run));
    EXPECT_FALSE(run.reward.has_value());
    EXPECT_EQ(run.index, 2);
    EXPECT_EQ(run.start, 7);
    EXPECT_FALSE(RunState::read(json(std::string("{") + kRunBase + R"(,"reward":null,"options":null})"), run));
}

TEST(RunStateTest, Refusals) {
    const char* cases[] = {
        R"({"id":1,"index":2,"transitionTick":-1,"waiting":0,"hold":-1,"start":7,"reward":null})",
        R"({"id":"r","index":2,"transitionTick":-1,"waiting":0,"start":7,"reward":null})",
        R"({"id":"r","index":2,"transitionTick":-1,"waiting":0,"hold":-1,"start":7,"reward":null,"deadline":"x"})",
        R"({"id":"r","index":2,"transitionTick":-1,"waiting":0,"hold":-1,"start":7,"reward":{"atLeg":true}})",
        R"({"id":"r","index":2,"transitionTick":-1,"waiting":0,"hold":-1,"start":7,"reward":null,"options":{"a":false}})",
    };
    for (const char* c : cases) {
        RunState run;
        EXPECT_FALSE(RunState::read(json(c), run)) << c;
    }
}

TEST(RunStateTest, UnknownKeysAreCarriedThrough) {
    RunState run;
    ASSERT_TRUE(RunState::read(json(std::string("{") + kRunBase + R"(,"reward":null,"zeta":[1],"alpha":"a"})"), run));
    ASSERT_EQ(run.extras.size(), 2u);
    EXPECT_EQ(run.extras[0].first, "zeta");
    EXPECT_EQ(run.extras[1].first, "alpha");
    EXPECT_EQ(text_of(RunState::write(run)),
              R"({"alpha":"a","hold":-1,"id":"r1","index":2,"reward":null,"start":7,"transitionTick":-1,"waiting":0,"zeta":[1]})");
}

TEST(RunStateTest, WritesOptionalKeysOnlyWhenSet) {
    RunState run;
    run.id = "r";
    EXPECT_EQ(text_of(RunState::write(run)),
              R"({"hold":-1,"id":"r","index":-1,"reward":null,"start":0,"transitionTick":-1,"waiting":0})");
    run.deadline = 4;
    run.options = RunOptions{};
    run.options->flags = {"hardcore"};
    RunReward reward;
    ASSERT_TRUE(RunReward::read(json(kReward), reward));
    run.reward = reward;
    const NativeValue written = RunState::write(run);
    RunState back;
    ASSERT_TRUE(RunState::read(written, back));
    EXPECT_EQ(back.deadline, 4);
    ASSERT_TRUE(back.options.has_value());
    EXPECT_TRUE(RunOptions::equals(*back.options, *run.options));
    EXPECT_EQ(back.reward, run.reward);
    EXPECT_TRUE(RunState::write(back).equals(written));
}

} // namespace
} // namespace hv
