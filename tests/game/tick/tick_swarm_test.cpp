#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/support/tick_harness.h"

namespace hv::tick::advance_test {
namespace {

// The corridor with grit and ember-wasps registered as glints are.
std::unique_ptr<Prepared> swarm_prepared() {
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        for (EnemyKind kind : {EnemyKind::GRIT, EnemyKind::EMBER_WASP}) {
            if (!rows.find(enemy_kind_name(kind))) rows.append_field(enemy_kind_name(kind), NativeValue(sample::at(rows, "glint")));
        }
    }
    // New grit spray from their spawn point first; a short spray leaves them time to hunt.
    sample::at(tree, "enemy.context.profiles.grit.SPRAY_TICKS") = NativeValue::integer(5);
    auto prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(tree, *prepared);
    EXPECT_TRUE(read) << read.reason();
    return prepared;
}

// Swarm kinds next to a ship for many ticks: they take the ship as their
// target and move, and the run is the same with and without a scratch.
TEST(TickSwarm, SwarmKindsHuntTheShipAlike) {
    const std::unique_ptr<Prepared> prepared = swarm_prepared();
    WorldState start = corridor_world(1);
    const Vec ship = start.crew[0]->pos;
    const std::vector<EnemyKind> kinds{EnemyKind::GLINT, EnemyKind::GLINT, EnemyKind::GRIT, EnemyKind::EMBER_WASP};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Vec at = vec_add(ship, units(12 + 3 * static_cast<int64_t>(k), 4 * static_cast<int64_t>(k) - 6));
        start.enemies.push_back(make_enemy(start.nextEntityId, kinds[k], at, 400 * kOne, 0, {}));
        start.nextEntityId = wrap_add(start.nextEntityId, 1);
    }
    struct Run {
        std::vector<std::string> digests;
        std::vector<bool> targeted;
        std::vector<bool> moved;
    };
    const auto run = [&](bool with_scratch) {
        Run r;
        r.targeted.assign(kinds.size(), false);
        r.moved.assign(kinds.size(), false);
        WorldState world = start;
        Random random(5);
        Scratch scratch;
        for (int64_t t = 1; t <= 40; ++t) {
            TickInput input;
            input.tick = t;
            input.inputs.resize(world.crew.size());
            advance(world, *prepared, input, random, with_scratch ? &scratch : nullptr);
            r.digests.push_back(world_digest(world));
            for (std::size_t k = 0; k < kinds.size() && k < world.enemies.size(); ++k) {
                const EnemyRecord& e = world.enemies[k];
                EXPECT_EQ(e.kind, kinds[k]);
                r.targeted[k] = r.targeted[k] || e.target == world.crew[0]->id;
                r.moved[k] = r.moved[k] || e.pos != start.enemies[k].pos;
            }
        }
        return r;
    };
    const Run scratch = run(true);
    const Run bare = run(false);
    EXPECT_EQ(scratch.digests, bare.digests);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        EXPECT_TRUE(scratch.targeted[k]) << enemy_kind_name(kinds[k]);
        EXPECT_TRUE(scratch.moved[k]) << enemy_kind_name(kinds[k]);
    }
}

// Among solids the scratch's steps ask the piece grids and the bare tick's
// scan the lists: the runs are the same.
TEST(TickSwarm, SwarmKindsAmongSolidsMoveAlikeThroughTheGrids) {
    const std::unique_ptr<Prepared> prepared = swarm_prepared();
    WorldState start = corridor_world(1);
    const Vec ship = start.crew[0]->pos;
    for (int64_t i = 0; i < 24; ++i) {
        SolidRecord s;
        s.body.id = start.nextEntityId;
        start.nextEntityId = wrap_add(start.nextEntityId, 1);
        s.body.pos = vec_add(ship, units(6 + 3 * (i % 8), 5 * (i / 8) - 5));
        s.body.r = kOne;
        start.solids.push_back(std::move(s));
    }
    const std::vector<EnemyKind> kinds{EnemyKind::GLINT, EnemyKind::GRIT, EnemyKind::EMBER_WASP, EnemyKind::GRIT};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const Vec at = vec_add(ship, units(34, 6 * static_cast<int64_t>(k) - 9));
        start.enemies.push_back(make_enemy(start.nextEntityId, kinds[k], at, 400 * kOne, 0, {}));
        start.nextEntityId = wrap_add(start.nextEntityId, 1);
    }
    const auto run = [&](bool with_scratch) {
        std::vector<std::string> digests;
        WorldState world = start;
        Random random(5);
        Scratch scratch;
        for (int64_t t = 1; t <= 60; ++t) {
            TickInput input;
            input.tick = t;
            input.inputs.resize(world.crew.size());
            advance(world, *prepared, input, random, with_scratch ? &scratch : nullptr);
            digests.push_back(world_digest(world));
        }
        return digests;
    };
    EXPECT_EQ(run(true), run(false));
}

} // namespace
} // namespace hv::tick::advance_test
