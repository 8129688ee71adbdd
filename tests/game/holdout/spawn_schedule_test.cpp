#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/holdout_sample.h"
#include "holdout/prepared.h"
#include "holdout/slagworks_state.h"
#include "holdout/spawn_schedule.h"

namespace hv::holdout {
namespace {

using testv::units;

HoldoutPrepared sample_prepared() {
    HoldoutPrepared p;
    std::string error;
    EXPECT_TRUE(read_prepared(holdout_sample::root("slagworks"), p, error)) << error;
    // Node 0 gets three ports; node 1 keeps its two.
    p.nodes[0].ports = {units(1, 0), units(2, 0), units(3, 0)};
    p.nodes[0].port_phase = 1;
    return p;
}

// A live yard in which node 0 has two sends due and none fired.
SlagworksState live_yard() {
    SlagworksState s;
    s.id = "slagworks";
    s.phase = 0;
    s.phaseTick = 10;
    s.site = -1;
    s.plan = {2, 0};
    s.spawnRows = {0, 0};
    s.spawnTicks = {0, 5};
    return s;
}

std::vector<Vec> points(const SpawnResult& r) {
    std::vector<Vec> out;
    for (const SpawnRow& row : r.rows) out.push_back(row.pos);
    return out;
}

TEST(HoldoutSpawnSchedule, PortsRotateFromThePortColumnAndPhase) {
    const HoldoutPrepared p = sample_prepared();
    SpawnerColumns columns = SpawnerColumns::make(2);
    columns.port[0] = 4;
    const SpawnResult r = spawn_schedule(p, columns, live_yard(), {}, 50, 1);
    // base = (4 + k + 1) mod 3: ports 2 then 0.
    EXPECT_EQ(points(r), (std::vector<Vec>{units(3, 0), units(1, 0)}));
    ASSERT_EQ(r.rows.size(), 2u);
    const SpawnRow& row = r.rows[0];
    EXPECT_EQ(row.kind, p.nodes[0].kind);
    EXPECT_EQ(row.spawner, 0);
    EXPECT_EQ(row.home, row.pos);
    EXPECT_EQ(row.hpMilli, 1000);
    EXPECT_EQ(row.seats, 1);
    EXPECT_FALSE(row.frail.has_value());
    EXPECT_FALSE(row.emerge.has_value());  // EMERGE -1: none
    EXPECT_EQ(r.columns.lastTick[0], 50);
    EXPECT_EQ(r.columns.liveSince[0], 50);
    EXPECT_EQ(r.columns.fired[0], 2);
    EXPECT_EQ(r.columns.port[0], 6);
    EXPECT_EQ(r.columns.aliveWas[0], 2);
    // Node 1 is enabled but has no plan.
    EXPECT_EQ(r.columns.liveSince[1], 50);
    EXPECT_EQ(r.columns.fired[1], 0);
}

TEST(HoldoutSpawnSchedule, OnlyDueSendsGoOut) {
    const HoldoutPrepared p = sample_prepared();
    // Sends at live ticks 0 and 5; paused ticks do not count as live.
    const struct {
        int64_t phase_tick;
        int64_t paused;
        size_t rows;
    } cases[] = {{4, 0, 1}, {5, 0, 2}, {14, 10, 1}, {3, 10, 1}, {15, 10, 2}};
    for (const auto& c : cases) {
        SlagworksState s = live_yard();
        s.phaseTick = c.phase_tick;
        s.spawnPausedTicks = c.paused;
        EXPECT_EQ(spawn_schedule(p, SpawnerColumns::make(2), s, {}, 50, 1).rows.size(), c.rows) << c.phase_tick;
    }
    SpawnerColumns fired = SpawnerColumns::make(2);
    fired.fired[0] = 2;  // both already sent
    EXPECT_TRUE(spawn_schedule(p, fired, live_yard(), {}, 50, 1).rows.empty());
}

TEST(HoldoutSpawnSchedule, APausedYardChangesNothing) {
    const HoldoutPrepared p = sample_prepared();
    SlagworksState s = live_yard();
    s.spawnPauseUntil = 51;
    SpawnerColumns columns = SpawnerColumns::make(2);
    columns.fired[1] = 3;
    const SpawnResult r = spawn_schedule(p, columns, s, {}, 50, 1);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.columns, columns);
}

TEST(HoldoutSpawnSchedule, OutsideTheLivePhaseEveryNodeIsReset) {
    const HoldoutPrepared p = sample_prepared();
    SlagworksState s = live_yard();
    s.phase = 1;
    SpawnerColumns columns = SpawnerColumns::make(2);
    columns.liveSince = {3, 4};
    columns.fired = {2, 1};
    EnemyRecord alive;
    alive.spawner = 1;
    EnemyRecord gone;
    gone.spawner = 1;
    gone.gone = 3;
    const SpawnResult r = spawn_schedule(p, columns, s, {alive, gone}, 50, 1);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.columns.liveSince, (std::vector<int64_t>{-1, -1}));
    EXPECT_EQ(r.columns.fired, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(r.columns.aliveWas, (std::vector<int64_t>{0, 1}));
}

TEST(HoldoutSpawnSchedule, PortsThatServeTheSiteComeFirst) {
    HoldoutPrepared p = sample_prepared();
    p.port_sites = {2, 1, 2};  // port 1 serves objective 0
    SlagworksState s = live_yard();
    s.site = 0;
    s.plan = {1, 0};
    s.spawnRows = {0};
    s.spawnTicks = {0};
    const SpawnResult r = spawn_schedule(p, SpawnerColumns::make(2), s, {}, 50, 1);
    EXPECT_EQ(points(r), (std::vector<Vec>{units(2, 0)}));
}

TEST(HoldoutSpawnSchedule, SupportNodesReuseTheirLeadersPoints) {
    HoldoutPrepared p = sample_prepared();
    p.nodes[0].vars[PAIR] = 7;
    p.nodes[1].vars[PAIR] = 7;
    p.nodes[1].vars[SUPPORT] = 1;
    SlagworksState s = live_yard();
    s.plan = {1, 2};
    s.spawnRows = {0, 1, 1};
    s.spawnTicks = {0, 0, 0};
    const SpawnResult r = spawn_schedule(p, SpawnerColumns::make(2), s, {}, 50, 1);
    // The leader's one point serves both of the support's sends.
    EXPECT_EQ(points(r), (std::vector<Vec>{units(2, 0), units(2, 0), units(2, 0)}));
}

TEST(HoldoutSpawnScheduleDeathTest, InconsistentStoredStatesAreFatal) {
    const HoldoutPrepared p = sample_prepared();
    EXPECT_DEATH((void)spawn_schedule(p, SpawnerColumns::make(3), live_yard(), {}, 50, 1),
                 "holdout spawner columns do not match the roster rows");
    SlagworksState s = live_yard();
    s.spawnRows = {0, 2};
    EXPECT_DEATH((void)spawn_schedule(p, SpawnerColumns::make(2), s, {}, 50, 1),
                 "holdout spawn schedule row outside roster");
    s.spawnRows = {0};
    EXPECT_DEATH((void)spawn_schedule(p, SpawnerColumns::make(2), s, {}, 50, 1),
                 "holdout spawn schedule columns differ");
}

} // namespace
} // namespace hv::holdout
