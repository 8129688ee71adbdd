#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/holdout_sample.h"
#include "math/fixed.h"
#include "records/enemy_state.h"
#include "records/make_enemy.h"

namespace hv::tick {
namespace {

using namespace advance_test;

// The tick's content with a bellows that queries, collides and fights as a glint.
std::unique_ptr<Prepared> siege_prepared() {
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field("bellows", NativeValue(sample::at(rows, "glint")));
    }
    auto prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(tree, *prepared);
    EXPECT_TRUE(read) << read.reason();
    return prepared;
}

// A holdout mode from its opening, stepped through the tick with two idle ships.
struct Yard {
    std::unique_ptr<Prepared> prepared = siege_prepared();
    WorldState world;
    Random random{5};
    int64_t tick = 0;

    explicit Yard(const std::string& id) {
        prepared->module = holdout_sample::build(holdout_sample::root(id));
        OpeningLayout layout;
        Random launch(11);
        EXPECT_TRUE(prepared->module->fill_layout(2, 500, launch, layout));
        world = corridor_world(2, layout.state);
        world.solids = layout.bodies;
        world.nextEntityId = layout.next_entity_id;
    }
    const YardState& yard() const { return dynamic_cast<const YardState&>(*world.encounter); }
    const holdout::HoldoutPrepared& data() const {
        return dynamic_cast<const HoldoutModule&>(*prepared->module).prepared;
    }
    void step() {
        TickInput input;
        input.tick = ++tick;
        input.inputs.assign(world.crew.size(), ShipInput{});
        advance(world, *prepared, input, random, nullptr);
    }
};

class HoldoutAdmission : public ::testing::TestWithParam<const char*> {};

TEST_P(HoldoutAdmission, WaveEnemiesAreBornWithATargetAndAHomeOutsideTheObjectives) {
    Yard y(GetParam());
    std::set<int64_t> seen;
    int64_t born = 0;
    while (y.tick < 120) {
        y.step();
        const YardState& s = y.yard();
        for (const EnemyRecord& e : y.world.enemies) {
            if (e.gone || !seen.insert(e.id).second || !e.spawner) continue;
            ++born;
            SCOPED_TRACE(e.id);
            // Its objective is one of the yard's.
            ASSERT_TRUE(e.common.holdoutObjective);
            EXPECT_TRUE(std::any_of(s.objs.begin(), s.objs.end(),
                                    [&](const ObjectiveRecord& o) { return o.id == *e.common.holdoutObjective; }));
            // Its home keeps its radius and the objective radius clear of every objective.
            const int64_t keep = holdout::holdout_radius(y.data(), e.kind) + y.data().objective_r;
            for (const ObjectiveRecord& o : s.objs) EXPECT_GE(vec_length(vec_sub(e.home, Vec{o.x, o.y})), keep);
        }
    }
    EXPECT_GT(born, 0);
}

TEST_P(HoldoutAdmission, TheSiegeOwnerBreaksOffWhenItsTargetFalls) {
    for (const bool fallen : {false, true}) {
        SCOPED_TRACE(fallen);
        Yard y(GetParam());
        for (int i = 0; i < 10; ++i) y.step();
        std::shared_ptr<EncounterState> next = y.world.encounter->clone();
        auto& s = static_cast<YardState&>(*next);
        // A live objective: the hot set may leave some cold (hp 0).
        const auto live = std::find_if(s.objs.begin(), s.objs.end(), [](const ObjectiveRecord& o) { return o.hp > 0; });
        ASSERT_NE(live, s.objs.end());
        const ObjectiveRecord target = *live;
        if (fallen) live->hp = 0;
        // A bellows in the middle of its attack on the first objective, owning the siege.
        const int64_t id = y.world.nextEntityId++;
        EnemyRecord bellows = make_enemy(id, EnemyKind::BELLOWS, Vec{target.x, target.y + 40 * 65536}, 500, 0, {});
        bellows.phase = 82;
        bellows.phaseTick = y.tick;
        auto& state = *bellows.state.get_if<BellowsState>();
        state.mark = target.id;
        state.markX = target.x;
        state.markY = target.y;
        state.attackTick = y.tick;
        s.siegeOwner = id;
        y.world.encounter = next;
        y.world.enemies.push_back(bellows);
        y.step();
        const auto it = std::find_if(y.world.enemies.begin(), y.world.enemies.end(),
                                     [&](const EnemyRecord& e) { return e.id == id; });
        ASSERT_NE(it, y.world.enemies.end());
        const auto& after = *it->state.get_if<BellowsState>();
        if (fallen) {
            // Broken off on this tick: its recovery is over at once.
            EXPECT_EQ(it->phaseTick, y.tick);
            EXPECT_EQ(after.recoveryUntil, y.tick);
            EXPECT_NE(it->phase, 82);
        } else {
            EXPECT_EQ(it->phase, 82);
            EXPECT_EQ(after.recoveryUntil, -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, HoldoutAdmission, ::testing::Values("slagworks", "impound", "last-beacon"));

} // namespace
} // namespace hv::tick
