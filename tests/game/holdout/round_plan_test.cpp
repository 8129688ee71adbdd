#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/support/holdout_sample.h"
#include "holdout/prepared.h"
#include "holdout/yard_ops.h"

namespace hv::holdout {
namespace {

constexpr EnemyKind kSupport = EnemyKind::PULSAR;
constexpr EnemyKind kSpecialist = EnemyKind::BURR;
constexpr EnemyKind kSiege = EnemyKind::CHIMERA;
constexpr EnemyKind kElite = EnemyKind::BELLOWS;
constexpr EnemyKind kRammer = EnemyKind::CHRYSALIS;  // attacks objects

struct NodeSpec {
    EnemyKind kind = kSupport;
    int64_t from = 0, weight = 1, cost = 1, pair = 0, support = 0, family = 0;
};

// The sample's tuning with a roster and role table of the test's own.
HoldoutPrepared planner(const std::vector<NodeSpec>& nodes) {
    HoldoutPrepared p;
    std::string error;
    EXPECT_TRUE(read_prepared(holdout_sample::root("slagworks"), p, error)) << error;
    const auto role = [&p](EnemyKind kind, const char* text, bool attack) {
        p.roles[static_cast<size_t>(kind)] = HoldoutRole{text, attack};
    };
    role(kSupport, "ordinary", false);
    role(kSpecialist, "specialist", false);
    role(kSiege, "siege", false);
    role(kElite, "siege-elite", false);
    role(kRammer, "ordinary", true);
    p.nodes.clear();
    for (const NodeSpec& n : nodes) {
        SpawnerNode node;
        node.family = SpawnerFamily::wave;
        node.kind = n.kind;
        node.vars[FROM] = n.from;
        node.vars[WEIGHT] = n.weight;
        node.vars[COST] = n.cost;
        node.vars[PAIR] = n.pair;
        node.vars[SUPPORT] = n.support;
        node.vars[FAMILY] = n.family;
        p.nodes.push_back(node);
    }
    p.milestone_every = 3;
    p.milestone_mult_milli = 1500;
    p.finale_every = 10;
    p.support_budget_base = 3;
    p.support_budget_step = 1;
    p.specialist_budget_base = 2;
    p.specialist_budget_step = 1;
    p.siege_budget_base = 1;
    p.siege_budget_step = 0;
    p.spawn_base_ticks = 10;
    p.spawn_step_ticks = 0;
    p.milestone_spawn_base_ticks = 12;
    p.milestone_spawn_step_ticks = 4;
    return p;
}

int64_t total(const std::vector<int64_t>& v) { return std::accumulate(v.begin(), v.end(), int64_t{0}); }

TEST(HoldoutRoundPlan, AFinaleRoundQueuesTheFinaleOnlyAndDrawsNothing) {
    const HoldoutPrepared p = planner({{kSupport}, {kElite, 0}});
    Random random(3);
    const Random before = random;
    const HoldoutRoundPlan plan = plan_round(p, 20, random, 5);
    EXPECT_EQ(plan.counts, (std::vector<int64_t>{0, 0}));
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_TRUE(plan.ticks.empty());
    EXPECT_EQ(plan.siegeQueue, (std::vector<EnemyKind>{p.finale_kind}));
    EXPECT_EQ(random.word, before.word);
}

TEST(HoldoutRoundPlan, EveryRoleSpendsItsWholeBudgetInRoleOrder) {
    // Round 2: support 3 + 1 + bonus 2, specialist 2 from its first round, siege 1.
    const HoldoutPrepared p = planner({{kSiege}, {kSpecialist, 2}, {kSupport}, {kSpecialist, 5}});
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        const HoldoutRoundPlan plan = plan_round(p, 2, random, 2);
        EXPECT_EQ(plan.counts, (std::vector<int64_t>{1, 2, 6, 0}));
        EXPECT_EQ(plan.rows, (std::vector<int64_t>{2, 2, 2, 2, 2, 2, 1, 1, 0}));
        ASSERT_EQ(plan.ticks.size(), plan.rows.size());
        EXPECT_TRUE(std::all_of(plan.ticks.begin(), plan.ticks.end(), [](int64_t t) { return t >= 0 && t < 10; }));
        EXPECT_TRUE(plan.siegeQueue.empty());
        EXPECT_TRUE(plan.escorts.empty());
    }
}

TEST(HoldoutRoundPlan, SpawnsFallOneToEachSlotOfTheWindow) {
    HoldoutPrepared p = planner({{kSupport}});
    p.support_budget_base = 4;  // four spawns in a window of 10: slots at 0, 2, 5 and 7
    const std::vector<std::pair<int64_t, int64_t>> slots{{0, 1}, {2, 4}, {5, 6}, {7, 9}};
    std::vector<std::vector<bool>> seen(4, std::vector<bool>(10, false));
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Random random(seed);
        const HoldoutRoundPlan plan = plan_round(p, 1, random, 0);
        ASSERT_EQ(plan.ticks.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_GE(plan.ticks[i], slots[i].first);
            EXPECT_LE(plan.ticks[i], slots[i].second);
            seen[i][static_cast<size_t>(plan.ticks[i])] = true;
        }
    }
    for (size_t i = 0; i < 4; ++i)  // every offset of each slot turns up
        for (int64_t t = slots[i].first; t <= slots[i].second; ++t) EXPECT_TRUE(seen[i][static_cast<size_t>(t)]) << t;
}

TEST(HoldoutRoundPlan, APairLeaderBringsItsSupportsAtItsTick) {
    HoldoutPrepared p = planner({{kSupport, 0, 1, 1, 7}, {kSupport, 0, 1, 1, 7, 1}, {kSupport, 0, 1, 1, 7, 1}});
    p.support_budget_base = 2;
    Random random(4);
    const HoldoutRoundPlan plan = plan_round(p, 1, random, 0);
    EXPECT_EQ(plan.counts, (std::vector<int64_t>{2, 2, 2}));
    EXPECT_EQ(plan.rows, (std::vector<int64_t>{0, 1, 2, 0, 1, 2}));
    ASSERT_EQ(plan.ticks.size(), 6u);
    EXPECT_EQ(plan.ticks[0], plan.ticks[1]);
    EXPECT_EQ(plan.ticks[0], plan.ticks[2]);
    EXPECT_EQ(plan.ticks[3], plan.ticks[5]);
}

TEST(HoldoutRoundPlan, NodesThatMayNotBeDrawnNeverAre) {
    struct Case {
        const char* what;
        std::vector<NodeSpec> nodes;
    };
    const std::vector<Case> cases{
        {"no weight", {{kSupport, 0, 0}}},
        {"a support node", {{kSupport, 0, 1, 1, 0, 1}}},
        {"an object attacker", {{kRammer}}},
        {"a leader whose support comes later", {{kSupport, 0, 1, 1, 4}, {kSupport, 3, 1, 1, 4, 1}}},
    };
    for (const Case& c : cases) {
        const HoldoutPrepared p = planner(c.nodes);
        EXPECT_TRUE(ready_nodes(p, 0, 2).empty()) << c.what;
        Random random(9);
        EXPECT_EQ(total(plan_round(p, 2, random, 0).counts), 0) << c.what;
    }
}

TEST(HoldoutRoundPlan, BudgetsFollowTheRoundAndItsMilestones) {
    const HoldoutPrepared p = planner({{kSpecialist, 4}, {kSpecialist, 7}, {kSpecialist, 2, 0}});
    struct Case {
        int64_t code, round, budget;
    };
    const std::vector<Case> cases{
        {0, 1, 3},  {0, 2, 4},  {0, 3, 8},  // a milestone: round_div(5 x 1500, 1000), halves up
        {2, 2, 1},  {2, 3, 0},  {1, 3, 0},  // siege has no milestone budget; specialists wait for FROM 4
        {1, 4, 2},  {1, 5, 3},  {1, 6, 6},  {7, 2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(role_budget(p, c.code, c.round), c.budget) << c.code << " " << c.round;
    EXPECT_EQ(spawn_window_ticks(p, 2), 10);
    EXPECT_EQ(spawn_window_ticks(p, 6), 16);  // the second milestone
}

TEST(HoldoutRoundPlan, MilestonesQueueTheDebutEliteThenDrawnOnes) {
    HoldoutPrepared p = planner({{kElite, 3}, {kElite, 0}});
    p.support_budget_base = 0;
    p.support_budget_step = 0;
    p.specialist_budget_base = 0;
    p.finale_every = 4;
    // Round 3: the elite first due then is queued without a draw.
    Random random(2);
    const Random before = random;
    EXPECT_EQ(plan_round(p, 3, random, 0).siegeQueue, (std::vector<EnemyKind>{kElite}));
    EXPECT_EQ(random.word, before.word);
    // Round 9: one drawn elite and (9 - 1) / 4 more.
    EXPECT_EQ(plan_round(p, 9, random, 0).siegeQueue.size(), 3u);
}

TEST(HoldoutRoundPlan, ACostlyLastDrawIsTakenAtTheOddsOfTheBudgetLeft) {
    HoldoutPrepared p = planner({{kSupport, 0, 1, 3}, {kSupport, 0, 0, 0}});
    p.support_budget_base = 1;
    EXPECT_EQ(node_cost(p, 1), 1);
    int64_t taken = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        Random random(seed);
        const int64_t spawns = total(plan_round(p, 1, random, 0).counts);
        EXPECT_LE(spawns, 1);
        taken += spawns;
    }
    EXPECT_GT(taken, 5);
    EXPECT_LT(taken, 40);
}

TEST(HoldoutRoundPlan, FamiliesShareOneWeight) {
    // Two family members and a loner of equal weight: the loner wins half the draws.
    const HoldoutPrepared p = planner({{kSupport, 0, 1, 1, 0, 0, 5}, {kSupport, 0, 1, 1, 0, 0, 5}, {kSupport}});
    const std::vector<size_t> all{0, 1, 2};
    std::vector<int64_t> wins(3, 0);
    Random random(8);
    for (int i = 0; i < 400; ++i) ++wins[static_cast<size_t>(pick_ready_node(p, all, random))];
    EXPECT_GT(wins[2], 150);
    EXPECT_LT(wins[2], 250);
    EXPECT_GT(wins[0], 50);
    EXPECT_GT(wins[1], 50);
    EXPECT_EQ(pick_ready_node(p, {}, random), -1);
}

} // namespace
} // namespace hv::holdout
