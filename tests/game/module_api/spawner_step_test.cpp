#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "math/fixed.h"
#include "module_api/spawner_step.h"
#include "records/enemy_record.h"

namespace hv::tick {
namespace {

constexpr int64_t kOne = 65536;

Vec at(int64_t x, int64_t y) { return {x * kOne, y * kOne}; }

SpawnerNode node(SpawnerFamily family, std::initializer_list<std::pair<SpawnerVar, int64_t>> vars) {
    SpawnerNode n;
    n.family = family;
    n.kind = EnemyKind::GLINT;
    n.pos = at(5, 5);
    n.reach = 7;
    for (const auto& [var, value] : vars) n.vars[var] = value;
    return n;
}

EnemyRecord alive_from(int64_t spawner, std::optional<int64_t> gone = std::nullopt) {
    EnemyRecord e;
    e.spawner = spawner;
    e.gone = gone;
    return e;
}

// Every node live, the glint stepping 1, 2, 3 for 1, 2, 3 seats.
struct Spawner {
    std::vector<SpawnerNode> nodes;
    std::vector<SpawnGroup> groups;
    DirectorTable director;
    SpawnerColumns columns;
    std::vector<bool> live_flags;
    int64_t quota = 0;
    int64_t crowd = 1;
    std::function<std::vector<bool>(const std::optional<holdout::SpawnOwner>&, int64_t)> live_fn;

    explicit Spawner(std::vector<SpawnerNode> n) : nodes(std::move(n)) {
        director.step_rows[static_cast<size_t>(EnemyKind::GLINT)] = std::vector<int64_t>{0, 1, 2, 3};
        director.hp_milli_rows[static_cast<size_t>(EnemyKind::GLINT)] = std::vector<int64_t>{0, 1000, 1100, 1200};
        SpawnGroup all;
        for (size_t i = 0; i < nodes.size(); ++i) all.slots.push_back(static_cast<int64_t>(i));
        groups.push_back(all);
        columns = SpawnerColumns::make(nodes.size());
        live_flags.assign(nodes.size(), true);
    }

    // One tick; the columns carry over to the next call.
    std::vector<SpawnRow> run(int64_t tick, const std::vector<EnemyRecord>& enemies = {}) {
        SpawnerFrame frame{nodes, groups, tick, crowd, director, nullptr, nullptr, nullptr};
        if (live_fn) frame.live = live_fn;
        else frame.live = [this](const std::optional<holdout::SpawnOwner>&, int64_t count) {
            std::vector<bool> flags = live_flags;
            flags.resize(static_cast<size_t>(count), false);
            return flags;
        };
        frame.wave_quota = [this](int64_t) { return quota; };
        SpawnResult r = step_records(frame, columns, enemies);
        columns = r.columns;
        return r.rows;
    }
};

TEST(SpawnerStep, NoNodesGiveNoRows) {
    Spawner s({});
    EXPECT_TRUE(s.run(3).empty());
    EXPECT_EQ(s.columns, SpawnerColumns::make(0));
}

TEST(SpawnerStepDeathTest, ColumnsMustMatchTheNodes) {
    Spawner s({node(SpawnerFamily::hive, {})});
    s.columns.dropTick.push_back(-1);
    EXPECT_DEATH(s.run(0), "HV FATAL spawner columns do not match the spawner nodes");
}

TEST(SpawnerStep, HiveWithoutRespawnSpawnsOnceAfterFirst) {
    Spawner s({node(SpawnerFamily::hive, {{FIRST, 3}, {RESPAWN, -1}, {EMERGE, 12}, {WP, 4}})});
    EXPECT_TRUE(s.run(10).empty());  // live since 10
    EXPECT_TRUE(s.run(12).empty());
    const std::vector<SpawnRow> rows = s.run(13);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].pos, at(5, 5));
    EXPECT_EQ(rows[0].home, at(5, 5));
    EXPECT_EQ(rows[0].wp, 4);
    EXPECT_EQ(rows[0].reach, 7);
    EXPECT_EQ(rows[0].spawner, 0);
    EXPECT_EQ(rows[0].seats, 1);
    EXPECT_EQ(rows[0].hpMilli, 1000);
    EXPECT_EQ(rows[0].emerge, (ExactNumber{true, 12, 0}));
    EXPECT_FALSE(rows[0].frail);
    EXPECT_FALSE(rows[0].facing);
    EXPECT_EQ(s.columns.aliveWas[0], 1);
    EXPECT_TRUE(s.run(14, {alive_from(0, 13)}).empty());  // died, never again
    EXPECT_TRUE(s.run(500).empty());
}

TEST(SpawnerStep, HiveRespawnsRespawnTicksAfterTheDrop) {
    Spawner s({node(SpawnerFamily::hive, {{RESPAWN, 50}})});
    ASSERT_EQ(s.run(0).size(), 1u);
    for (int64_t t = 1; t < 100; ++t) EXPECT_TRUE(s.run(t, {alive_from(0)}).empty());
    for (int64_t t = 100; t < 150; ++t) EXPECT_TRUE(s.run(t, {alive_from(0, 100)}).empty()) << t;
    EXPECT_EQ(s.columns.dropTick[0], 100);
    EXPECT_EQ(s.run(150, {alive_from(0, 100)}).size(), 1u);
}

TEST(SpawnerStep, SwarmIntervalShrinksOverTheRamp) {
    Spawner s({node(SpawnerFamily::swarm, {{EVERY, 100}, {FLOOR, 250}, {RAMP, 400}, {COUNT, 1}})});
    std::vector<int64_t> ticks;
    for (int64_t t = 0; t <= 600; ++t)
        if (!s.run(t).empty()) ticks.push_back(t);
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 0);
    EXPECT_EQ(ticks[1], 85);  // shrink at 85 live ticks: floor(750 * 100 * 85 / 400000) = 15
    const size_t n = ticks.size();
    EXPECT_EQ(ticks[n - 1] - ticks[n - 2], 25);  // 100 - 75 once live 400 ticks
    EXPECT_EQ(ticks[n - 2] - ticks[n - 3], 25);
}

TEST(SpawnerStep, SwarmRespectsItsAliveCap) {
    Spawner s({node(SpawnerFamily::swarm, {{EVERY, 1}, {COUNT, 3}, {ALIVE, 4}})});
    s.crowd = 2;  // size 3 * 2 = 6, capped at 4 - alive
    EXPECT_EQ(s.run(0, {alive_from(0)}).size(), 3u);
    EXPECT_TRUE(s.run(1, {alive_from(0), alive_from(0), alive_from(0), alive_from(0)}).empty());
}

TEST(SpawnerStep, OnceSpawnsCountTimesStepOnce) {
    Spawner s({node(SpawnerFamily::once, {{FIRST, 10}, {COUNT, 3}})});
    s.crowd = 2;
    for (int64_t t = 0; t < 10; ++t) EXPECT_TRUE(s.run(t).empty());
    const std::vector<SpawnRow> rows = s.run(10);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].hpMilli, 1100);
    EXPECT_EQ(rows[0].seats, 2);
    EXPECT_TRUE(s.run(11).empty());
}

TEST(SpawnerStep, CrowdRefillsMissingSeatsFromFiredOn) {
    SpawnerNode n = node(SpawnerFamily::crowd, {{FACE_IN, 1}});
    n.seats = {at(0, 0), at(10, 0), at(5, 5), at(0, 10)};
    n.frail = true;
    Spawner s({n});
    s.columns.liveSince[0] = 0;
    s.columns.fired[0] = 5;
    const std::vector<SpawnRow> rows = s.run(1, {alive_from(0)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pos, at(10, 0));
    EXPECT_EQ(rows[1].pos, at(5, 5));
    EXPECT_EQ(rows[2].pos, at(0, 10));
    EXPECT_EQ(rows[0].home, at(10, 0));
    EXPECT_EQ(rows[0].exact, true);
    EXPECT_EQ(rows[0].frail, true);
    EXPECT_EQ(rows[0].facing, (Vec{-46341, 46341}));  // (-1, 1) normalized
    EXPECT_FALSE(rows[1].facing);  // the seat is the node's own position
    EXPECT_EQ(s.columns.fired[0], 8);
}

TEST(SpawnerStep, WaveOpensWithItsSurgeShare) {
    Spawner s({node(SpawnerFamily::wave, {{SURGE, 250}, {BURST, 1}, {EVERY, 10}})});
    s.crowd = 2;
    s.quota = 10;
    EXPECT_EQ(s.run(0).size(), 5u);  // floor((250 * 2 * 10 + 999) / 1000)
    EXPECT_TRUE(s.run(9).empty());
    EXPECT_EQ(s.run(10).size(), 2u);  // BURST * step
    s.quota = -1;
    EXPECT_TRUE(s.run(20).empty());
}

TEST(SpawnerStep, NodeThatStopsBeingLiveKeepsItsPort) {
    SpawnerNode n = node(SpawnerFamily::wave, {{BURST, 1}});
    n.ports = {at(1, 0), at(2, 0), at(3, 0)};
    Spawner s({n});
    s.quota = 10;
    EXPECT_EQ(s.run(0)[0].pos, at(1, 0));
    s.live_flags = {false};
    EXPECT_TRUE(s.run(1, {alive_from(0)}).empty());
    EXPECT_EQ(s.columns.lastTick[0], -1);
    EXPECT_EQ(s.columns.liveSince[0], -1);
    EXPECT_EQ(s.columns.fired[0], 0);
    EXPECT_EQ(s.columns.aliveWas[0], 1);
    EXPECT_EQ(s.columns.port[0], 1);
    s.live_flags = {true};
    EXPECT_EQ(s.run(2)[0].pos, at(2, 0));  // the rotation goes on
}

TEST(SpawnerStep, WavePortsAlreadyClaimedAreSkipped) {
    SpawnerNode n = node(SpawnerFamily::wave, {{BURST, 1}});
    n.ports = {at(1, 0), at(2, 0)};
    n.port_facings = {at(0, 1), at(0, -1)};
    Spawner s({n, n});
    s.quota = 10;
    const std::vector<SpawnRow> rows = s.run(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].pos, at(1, 0));
    EXPECT_EQ(rows[1].pos, at(2, 0));
    EXPECT_EQ(rows[1].facing, at(0, -1));
}

TEST(SpawnerStep, SupportNodeFollowsItsPairPublishedEarlier) {
    SpawnerNode lead = node(SpawnerFamily::wave, {{BURST, 1}, {PAIR, 3}});
    lead.ports = {at(1, 0)};
    SpawnerNode support = node(SpawnerFamily::wave, {{BURST, 2}, {PAIR, 3}, {SUPPORT, 1}});
    support.ports = {at(9, 0), at(8, 0)};
    Spawner after({lead, support});
    after.quota = 10;
    const std::vector<SpawnRow> rows = after.run(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].pos, at(1, 0));
    EXPECT_EQ(rows[2].pos, at(1, 0));

    Spawner before({support, lead});
    before.quota = 10;
    const std::vector<SpawnRow> own = before.run(0);
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0].pos, at(9, 0));
    EXPECT_EQ(own[1].pos, at(8, 0));
}

TEST(SpawnerStep, LaterGroupOverridesAndUngroupedNodesRest) {
    Spawner s({node(SpawnerFamily::hive, {}), node(SpawnerFamily::hive, {}), node(SpawnerFamily::hive, {})});
    s.groups = {SpawnGroup{holdout::SpawnOwner{"a", 0}, {0, 1}}, SpawnGroup{holdout::SpawnOwner{"b", 0}, {1}}};
    s.live_fn = [](const std::optional<holdout::SpawnOwner>& owner, int64_t count) {
        return std::vector<bool>(static_cast<size_t>(count), owner->group == "a");
    };
    const std::vector<SpawnRow> rows = s.run(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].spawner, 0);
}

} // namespace
} // namespace hv::tick
