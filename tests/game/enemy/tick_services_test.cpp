#include <gtest/gtest.h>

#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/siege_parts.h"
#include "enemy/step.h"
#include "enemy/upkeep.h"
#include "holdout/mint.h"
#include "records/enemy_state.h"
#include "records/spawner_columns.h"
#include "records/step_output.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kTick = 90;

// The enemy services of one tick after combat, in the tick's order: settle,
// enemy-made spawns, rows, mint and the parent links.
TEST(EnemyTickServices, AChimeraKilledInCombatComesBackAsLinkedShards) {
    enemy::EnemyTuning t;
    t.chimera.SHARDS = 2;
    t.chimera.SHARD_HP_MILLI = 1500;
    t.chimera.SHARD_SPREAD = 10 * kOne;
    t.combat_max_hp[static_cast<std::size_t>(EnemyKind::CHIMERA_SHARD)] = 7;

    EnemyRecord chimera;
    chimera.kind = EnemyKind::CHIMERA;
    chimera.id = 5;
    chimera.pos = {20 * kOne, 0};
    chimera.facing = {kOne, 0};
    chimera.home = {1, 2};
    chimera.gone = kTick;
    chimera.despawnCause = 4;
    chimera.state = fresh_state(EnemyKind::CHIMERA, 0);

    const std::vector<EnemyRecord> settled = enemy::siege_elites_step({chimera}, t, kTick);
    ASSERT_EQ(settled.size(), 1u);
    const std::vector<enemy::SpawnRequest> made = enemy::chimera_deaths(settled, t, 1, kTick);
    ASSERT_EQ(made.size(), 2u);
    std::vector<SpawnRow> rows;
    for (const enemy::SpawnRequest& request : made) rows.push_back(SpawnRow::from_request(request));
    const holdout::MintResult minted = holdout::mint(rows, t, 300);
    EXPECT_EQ(minted.next_id, 302);
    ASSERT_EQ(minted.enemies.size(), 2u);
    EXPECT_EQ(minted.enemies[0].id, 300);
    EXPECT_EQ(minted.enemies[1].id, 301);
    EXPECT_EQ(minted.enemies[0].pos, (Vec{20 * kOne, -10 * kOne}));  // exact: across the facing
    EXPECT_EQ(minted.enemies[1].pos, (Vec{20 * kOne, 10 * kOne}));
    EXPECT_EQ(minted.enemies[0].hp, 11);  // 7 x 1.5, halves up
    EXPECT_EQ(minted.enemies[0].parent, 5);
    EXPECT_EQ(minted.enemies[0].frozenFor, 0);  // a child emerges at once
    EXPECT_EQ(minted.enemies[1].home, (Vec{1, 2}));

    std::vector<EnemyRecord> survivors = minted.enemies;
    const std::vector<EnemyRecord> linked = enemy::clear_siege_parts(survivors, t);
    EXPECT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[1].pos, survivors[1].pos);
}

TEST(EnemyTickServices, FireRequestsBecomeBoltsWithConsecutiveIds) {
    std::vector<enemy::EnemyShot> shots(3);
    for (std::size_t k = 0; k < shots.size(); ++k) {
        shots[k].pos = {static_cast<int64_t>(k) * kOne, 0};
        shots[k].life = 10;
        shots[k].name = "spit";
    }
    const int64_t first = 40;
    std::vector<BoltRecord> bolts;
    for (std::size_t k = 0; k < shots.size(); ++k) {
        bolts.push_back(enemy::make_bolt(shots[k], first + static_cast<int64_t>(k), kTick));
    }
    for (std::size_t k = 0; k < bolts.size(); ++k) {
        EXPECT_EQ(bolts[k].body.id, first + static_cast<int64_t>(k));
        EXPECT_EQ(bolts[k].dieTick, kTick + 10);
        EXPECT_EQ(bolts[k].owner, -1);
    }
}

TEST(EnemyTickServices, FreshSpawnerStateKeepsTheSpawnerCount) {
    const SpawnerColumns fresh = SpawnerColumns::make(3);
    EXPECT_EQ(fresh.lastTick, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_EQ(fresh.liveSince, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_EQ(fresh.fired, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(fresh.port, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(fresh.aliveWas, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(fresh.dropTick, (std::vector<int64_t>{-1, -1, -1}));
    EXPECT_TRUE(fresh.spawnRetryUntil.empty());
}

} // namespace
} // namespace hv
