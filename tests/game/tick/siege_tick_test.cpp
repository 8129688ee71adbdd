#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/support/tick_harness.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::tick::advance_test {
namespace {

// The corridor tree with the kilnborn and its piston registered like glints;
// the siege blocks are the sample's (WINDUP_TICKS 40).
std::unique_ptr<Prepared> siege_prepared() {
    NativeValue tree = corridor_tree();
    for (const EnemyKind kind : {EnemyKind::KILNBORN, EnemyKind::KILNBORN_PISTON}) {
        for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
            NativeValue& rows = sample::at(tree, table);
            rows.append_field(enemy_kind_name(kind), NativeValue(sample::at(rows, "glint")));
        }
    }
    auto prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(tree, *prepared);
    EXPECT_TRUE(read) << read.reason();
    return prepared;
}

const EnemyRecord* find_kind(const WorldState& world, EnemyKind kind) {
    const auto it = std::find_if(world.enemies.begin(), world.enemies.end(),
                                 [&](const EnemyRecord& e) { return e.kind == kind; });
    return it == world.enemies.end() ? nullptr : &*it;
}

TEST(SiegeTick, AKilnbornStrikesItsMarkThenItsPistonIsSettled) {
    const std::unique_ptr<Prepared> prepared = siege_prepared();
    ASSERT_TRUE(prepared);
    WorldState world = corridor_world(1);
    EnemyRecord kilnborn = make_enemy(world.nextEntityId, EnemyKind::KILNBORN, units(300, 0), 100, 0, SpawnOptions{});
    world.nextEntityId = wrap_add(world.nextEntityId, 1);
    kilnborn.phase = 80;
    ASSERT_TRUE(set_state_mark(kilnborn, 9));
    ASSERT_TRUE(set_state_markX(kilnborn, units(330, 0).x));
    const int64_t id = kilnborn.id;
    world.enemies.push_back(kilnborn);
    Random random(3);
    Scratch scratch;
    TickInput still;
    still.inputs.resize(1);

    // The first tick: at its home it winds up, drops its piston and lays its strike.
    still.tick = 1;
    (void)advance(world, *prepared, still, random, &scratch);
    const EnemyRecord* elite = find_kind(world, EnemyKind::KILNBORN);
    ASSERT_TRUE(elite);
    EXPECT_EQ(elite->phase, 81);
    const EnemyRecord* piston = find_kind(world, EnemyKind::KILNBORN_PISTON);
    ASSERT_TRUE(piston);
    EXPECT_EQ(piston->parent, id);
    EXPECT_EQ(get_state_attackTick(*piston), 1);
    const auto strike = std::find_if(world.telegraphs.begin(), world.telegraphs.end(), [&](const TelegraphRecord& t) {
        return t.k && t.k->siegeOwner == id;
    });
    ASSERT_NE(strike, world.telegraphs.end());
    EXPECT_EQ(strike->body.pos, units(330, 0));
    EXPECT_EQ(strike->k->by, "enemy:kilnborn");

    // Forty ticks of windup, then RECOVER: the piston belongs to no attack any more.
    for (int64_t t = 2; t <= 41; ++t) {
        still.tick = t;
        (void)advance(world, *prepared, still, random, &scratch);
        piston = find_kind(world, EnemyKind::KILNBORN_PISTON);
        if (t < 41) {
            ASSERT_TRUE(piston && !piston->gone) << t;
        }
    }
    elite = find_kind(world, EnemyKind::KILNBORN);
    ASSERT_TRUE(elite);
    EXPECT_EQ(elite->phase, 83);
    EXPECT_EQ(elite->state.get_if<KilnbornState>()->recoveryUntil, 41 + prepared->enemy.kilnborn.RECOVERY_TICKS);
    piston = find_kind(world, EnemyKind::KILNBORN_PISTON);
    EXPECT_TRUE(!piston || (piston->gone && piston->despawnCause == 3));
}

} // namespace
} // namespace hv::tick::advance_test
