#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/collimator_harness.h"
#include "module_api/spawner_step.h"

namespace hv::collimator {
namespace {

using namespace test;
namespace fx = collimator_fixture;

// The fixture corridor played by one scripted ship: the module's opening,
// step and schedule in the tick's order, enemies dying 10 ticks after they
// appear.
TEST(CollimatorPlaythrough, PocketsWakeGatesOpenAndTheExitFinishes) {
    const auto module = build(fx::module());
    OpeningLayout layout;
    Random random;
    ASSERT_TRUE(module->fill_layout(1, 100, random, layout));

    StepHarness h;
    h.world.crew = {ship_at(0, units(600, 0))};
    h.world.solids = layout.bodies;
    h.world.encounter = layout.state;
    h.world.spawners = SpawnerColumns::make(2);
    std::vector<std::pair<EnemyRecord, int64_t>> alive;  // enemy and its birth tick
    int64_t next_id = layout.next_entity_id;

    std::vector<int64_t> aperture_gone_at;
    int64_t spawned = 0;
    int64_t t = 1;
    for (; t < 2000; ++t) {
        const auto& before = dynamic_cast<const CollimatorState&>(*h.world.encounter);
        // The ship flies +x at 40 a tick, waiting short of a closed gate.
        Vec pos = h.world.crew[0]->pos;
        const int64_t gate_x = before.passed < 2 ? 1000 + 1000 * before.passed : 1 << 20;
        const bool closed = before.passed < 2 && before.openedAt[static_cast<size_t>(before.passed)] < 0;
        if (pos.x < 2500 * kOne && !(closed && pos.x + 40 * kOne >= gate_x * kOne)) pos.x += 40 * kOne;
        h.seats = {ship_at(0, pos)};
        std::erase_if(alive, [t](const auto& e) { return t - e.second >= 10; });
        h.enemies.clear();
        for (const auto& e : alive) h.enemies.push_back(e.first);
        h.tick = t;

        const StepOutput out = h.step(*module);
        const size_t apertures = static_cast<size_t>(std::count_if(
            out.solids.begin(), out.solids.end(), [](const SolidRecord& s) { return s.style == "collimator-aperture"; }));
        if (apertures < 2 - aperture_gone_at.size()) aperture_gone_at.push_back(t);
        h.world.crew = out.crew;
        h.world.solids = out.solids;
        h.world.encounter = out.state;

        const SpawnResult spawn = module->schedule(h.world.spawners, *out.state, h.enemies, t, 1);
        h.world.spawners = spawn.columns;
        for (const SpawnRow& row : spawn.rows) {
            EnemyRecord e = enemy(next_id++);
            e.spawner = row.spawner;
            alive.emplace_back(e, t);
            ++spawned;
        }
        if (out.finished) break;
    }
    const auto& s = dynamic_cast<const CollimatorState&>(*h.world.encounter);
    EXPECT_EQ(s.phase, 1);
    EXPECT_EQ(s.passed, 2);
    EXPECT_EQ(spawned, 2);  // one emplacement per pocket, never respawned
    EXPECT_EQ(s.awakePockets, (std::vector<bool>{true, true}));
    EXPECT_EQ(s.waveSeen, (std::vector<bool>{true, true}));
    // Pocket 0 wakes at x = 680 on tick 2, whose schedule spawns its glint;
    // the steps of ticks 3 to 11 see it, and the 60th clear tick is 71.
    EXPECT_EQ(s.openedAt[0], 71);
    ASSERT_EQ(aperture_gone_at.size(), 2u);
    EXPECT_EQ(aperture_gone_at[0], 71);
    EXPECT_EQ(aperture_gone_at[1], s.openedAt[1]);
    EXPECT_GT(s.openedAt[1], s.openedAt[0]);
    EXPECT_EQ(s.phaseTick, t);
    EXPECT_EQ(s.runTicks, t);
    EXPECT_EQ(s.parMargin, 3600 - t);
    EXPECT_EQ(s.exitDwell, 30);
    EXPECT_EQ(h.world.crew[0]->hp, 1000);  // the laser never touched the ship
    // Nothing spawns once finished.
    EXPECT_TRUE(module->schedule(h.world.spawners, s, {}, t + 1, 1).rows.empty());
}

} // namespace
} // namespace hv::collimator
