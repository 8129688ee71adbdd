#include <gtest/gtest.h>

#include "records/enemy_state.h"
#include "tick/death_sweep.h"

namespace hv {
namespace {

EnemyRecord enemy(EnemyKind kind, int64_t id) {
    EnemyRecord e;
    e.kind = kind;
    e.id = id;
    e.hp = 10;
    e.state = fresh_state(kind, 0);
    e.pos = Vec{id, -id};
    return e;
}

EnemyRecord gone(EnemyRecord e, int64_t tick, int64_t cause = ENEMY_DESPAWN_KILLED) {
    e.gone = tick;
    e.despawnCause = cause;
    return e;
}

DeathRecord death(int64_t id, int64_t tick) {
    DeathRecord d;
    d.id = id;
    d.tick = tick;
    d.kind = EnemyKind::GRIT;
    return d;
}

std::vector<int64_t> ids(const std::vector<EnemyRecord>& list) {
    std::vector<int64_t> out;
    for (const EnemyRecord& e : list) out.push_back(e.id);
    return out;
}
std::vector<int64_t> ids(const std::vector<DeathRecord>& list) {
    std::vector<int64_t> out;
    for (const DeathRecord& d : list) out.push_back(d.id);
    return out;
}

TEST(DeathSweep, KeepWindow) {
    const std::vector<DeathRecord> deaths = {death(1, 71), death(2, 70), death(3, 150), death(4, 100)};
    const DeathSweep s = sweep_deaths({}, {}, deaths, 100, 30);
    EXPECT_EQ(ids(s.deaths), (std::vector<int64_t>{1, 3, 4}));  // tick - 29 kept, tick - 30 dropped, future kept
}

TEST(DeathSweep, KeepWindowWithExtremeTicks) {
    // The tick difference wraps instead of overflowing.
    const DeathSweep s = sweep_deaths({}, {}, {death(1, INT64_MIN)}, INT64_MAX, 30);
    EXPECT_EQ(s.deaths.size(), 1u);
}

TEST(DeathSweep, GoneEnemiesBecomeRecordsInOrder) {
    EnemyRecord torch = enemy(EnemyKind::TORCH, 5);
    torch.state.get_if<TorchState>()->impactTick = -2;  // negative: dropped
    torch.killer = 3;
    torch.common.supportOwner = 40;
    EnemyRecord leech = enemy(EnemyKind::LEECH, 6);
    leech.state.get_if<LeechState>()->impactTick = 12;
    leech.state.get_if<LeechState>()->refundTick = 13;
    EnemyRecord shard = enemy(EnemyKind::CHIMERA_SHARD, 7);
    const std::vector<EnemyRecord> enemies = {enemy(EnemyKind::GRIT, 1), gone(torch, 100, 2), enemy(EnemyKind::GRIT, 2),
                                              gone(leech, 99)};
    const std::vector<EnemyRecord> spawned = {gone(shard, 100, 4), enemy(EnemyKind::GRIT, 3)};
    const DeathSweep s = sweep_deaths(enemies, spawned, {death(50, 90)}, 100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(ids(s.deaths), (std::vector<int64_t>{50, 5, 6, 7}));
    const DeathRecord& t = s.deaths[1];
    EXPECT_EQ(t.tick, 100);
    EXPECT_EQ(t.cause, 2);
    EXPECT_EQ(t.kind, EnemyKind::TORCH);
    EXPECT_EQ(t.pos, (Vec{5, -5}));
    EXPECT_EQ(t.killer, 3);
    EXPECT_EQ(t.supportOwner, 40);
    EXPECT_FALSE(t.impactTick.has_value());
    EXPECT_FALSE(t.art.has_value());
    EXPECT_EQ(s.deaths[2].impactTick, 12);
    EXPECT_EQ(s.deaths[2].refundTick, 13);
    EXPECT_EQ(s.deaths[3].art, "chimera-shard");
    EXPECT_EQ(s.deaths[3].cause, 4);
}

TEST(DeathSweep, DependantsOfAnOwnerThatDiedNow) {
    EnemyRecord member = enemy(EnemyKind::SENTRY, 2);
    member.common.supportOwner = 1;
    member.r = 9;
    EnemyRecord child = enemy(EnemyKind::GRIT, 3);
    child.parent = 1;
    EnemyRecord both = enemy(EnemyKind::GRIT, 4);
    both.common.supportOwner = 77;  // alive owner: the parent is not consulted
    both.parent = 1;
    EnemyRecord stranger = enemy(EnemyKind::GRIT, 5);
    stranger.parent = 8;
    const std::vector<EnemyRecord> enemies = {gone(enemy(EnemyKind::GEODE, 1), 100), member, child, both, stranger};
    const DeathSweep s = sweep_deaths(enemies, {}, {}, 100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(ids(s.deaths), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(s.deaths[1].cause, ENEMY_DESPAWN_RETIRED);
    EXPECT_EQ(s.deaths[1].tick, 100);
    EXPECT_EQ(s.deaths[1].supportOwner, 1);
    EXPECT_EQ(s.deaths[2].cause, ENEMY_DESPAWN_KILLED);
}

TEST(DeathSweep, OnlyOwnersOfThisTickWithoutAnOwnerOfTheirOwn) {
    EnemyRecord member = enemy(EnemyKind::SENTRY, 2);
    member.common.supportOwner = 1;
    // The geode died earlier: nothing happens.
    DeathSweep s = sweep_deaths({member}, {}, {[] { DeathRecord d; d.id = 1; d.tick = 99; d.kind = EnemyKind::GEODE; return d; }()},
                                100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{2}));
    // A kilnmaw that itself has an owner does not take its dependants.
    EnemyRecord kiln = gone(enemy(EnemyKind::KILNMAW, 1), 100);
    kiln.common.supportOwner = 60;
    s = sweep_deaths({kiln, member}, {}, {}, 100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{2}));
    // Kinds without flag 4 take nobody.
    s = sweep_deaths({gone(enemy(EnemyKind::BELLOWS, 1), 100), member}, {}, {}, 100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{2}));
    // A kept old record of this tick does count.
    DeathRecord old;
    old.id = 1;
    old.tick = 100;
    old.kind = EnemyKind::HIVE;
    s = sweep_deaths({member}, {}, {old}, 100, 30);
    EXPECT_TRUE(s.enemies.empty());
}

TEST(DeathSweep, CascadeIsOneLevelDeep) {
    EnemyRecord mid = enemy(EnemyKind::FACET, 2);
    mid.common.supportOwner = 1;
    EnemyRecord leaf = enemy(EnemyKind::GRIT, 3);
    leaf.common.supportOwner = 2;
    const DeathSweep s = sweep_deaths({gone(enemy(EnemyKind::UMBRA_REGENT, 1), 100), mid, leaf}, {}, {}, 100, 30);
    EXPECT_EQ(ids(s.enemies), (std::vector<int64_t>{3}));
}

} // namespace
} // namespace hv
