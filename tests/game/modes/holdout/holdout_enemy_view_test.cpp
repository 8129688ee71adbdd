#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "game/support/holdout_sample.h"
#include "content/profile_tuning.h"
#include "records/enemy_state.h"

namespace hv::tick {
namespace {

using namespace advance_test;

// A holdout module on the prepared data of `tree`, its opening for `seats`
// ships and the world that runs it.
struct Yard {
    std::unique_ptr<Prepared> prepared;
    WorldState world;
};

Yard open_yard(const NativeValue& tree, const NativeValue& root, std::size_t seats = 1) {
    Yard y;
    y.prepared = std::make_unique<Prepared>();
    const ReadResult read = read_prepared_tree(tree, *y.prepared);
    EXPECT_TRUE(read) << read.reason();
    y.prepared->module = holdout_sample::build(root);
    OpeningLayout layout;
    Random launch(11);
    EXPECT_TRUE(y.prepared->module->fill_layout(static_cast<int64_t>(seats), 500, launch, layout));
    y.world = corridor_world(seats, layout.state);
    y.world.solids = layout.bodies;
    y.world.nextEntityId = layout.next_entity_id;
    return y;
}

TEST(HoldoutEnemyView, EnemiesSeeTheStandingObjectivesTheRolesAndTheRoster) {
    NativeValue root = holdout_sample::root("slagworks");
    sample::at(root, "module.shared.row.BOSS_SUPPORT_CAP") = NativeValue::integer(3);
    sample::at(root, "module.shared.row.BOSS_SPECIALIST_COST_TICKS") = NativeValue::integer(7);
    const auto module = holdout_sample::build(root);
    ASSERT_TRUE(module);
    SlagworksState yard;
    for (int64_t i = 0; i < 4; ++i) {
        ObjectiveRecord o;
        o.id = 60 + i;
        o.x = i * kOne;
        o.y = -i * kOne;
        o.hp = i == 2 ? 0 : 5;  // the third has fallen
        yard.objs.push_back(o);
    }
    yard.hot = 0b0111;  // the fourth is cold

    enemy::EnemyContext context;
    context.objectives = {{1, {}}};  // left from another encounter
    module->fill_enemy_context(yard, context);
    ASSERT_EQ(context.objectives.size(), 2u);
    EXPECT_EQ(context.objectives[0].id, 60);
    EXPECT_EQ(context.objectives[1].id, 61);
    EXPECT_EQ(context.objectives[1].pos, (Vec{kOne, -kOne}));

    ASSERT_NE(context.kind_roles, nullptr);
    EXPECT_EQ((*context.kind_roles)[static_cast<std::size_t>(kBenchKind)], "ordinary");
    EXPECT_EQ((*context.kind_roles)[static_cast<std::size_t>(EnemyKind::BELLOWS)], "siege-elite");
    EXPECT_EQ((*context.kind_roles)[static_cast<std::size_t>(EnemyKind::GLINT)], "");

    ASSERT_TRUE(context.boss_roster);
    const enemy::BossRoster& roster = *context.boss_roster;
    const HoldoutModule& holdout = dynamic_cast<const HoldoutModule&>(*module);
    ASSERT_EQ(roster.rows.size(), holdout.prepared.nodes.size());
    EXPECT_EQ(roster.rows[1].kind, kBenchKind);
    EXPECT_EQ(roster.support_cap, 3);
    EXPECT_EQ(roster.specialist_cost_ticks, 7);
    EXPECT_EQ(roster.finale_every, 1000);
    const auto& bellows = roster.roles[static_cast<std::size_t>(EnemyKind::BELLOWS)];
    ASSERT_TRUE(bellows);
    EXPECT_EQ(bellows->role, "siege-elite");
    EXPECT_TRUE(bellows->attack_object);

    // Every other module leaves the context as the world made it.
    enemy::EnemyContext plain;
    const std::unique_ptr<Prepared> collimator = collimator_prepared();
    collimator->module->fill_enemy_context(*collimator_state(), plain);
    EXPECT_TRUE(plain.objectives.empty());
    EXPECT_EQ(plain.kind_roles, nullptr);
    EXPECT_FALSE(plain.boss_roster);
}

// The corridor content with the umbra-regent registered like a glint and a
// ring of four directions to place its retinue on.
NativeValue regent_tree() {
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field(enemy_kind_name(EnemyKind::UMBRA_REGENT), NativeValue(sample::at(rows, "glint")));
    }
    NativeValue& regent = sample::at(tree, "enemy.context.siege.regent");
    sample::at(regent, "SUPPORT_DIRS") =
        sample::parse(R"([{"$v": [65536, 0]}, {"$v": [0, 65536]}, {"$v": [-65536, 0]}, {"$v": [0, -65536]}])");
    sample::at(regent, "SUPPORT_GAP") = NativeValue::integer(2 * kOne);
    sample::at(regent, "SUPPORT_RINGS") = NativeValue::integer(2);
    return tree;
}

TEST(HoldoutEnemyView, AnUmbraRegentInAYardBuysAndPlacesItsRetinue) {
    NativeValue root = holdout_sample::root("slagworks");
    sample::at(root, "module.shared.row.BOSS_SUPPORT_CAP") = NativeValue::integer(2);
    sample::at(root, "module.shared.row.BOSS_SUPPORT_COST_TICKS") = NativeValue::integer(1);
    Yard y = open_yard(regent_tree(), root);
    // A regent without a mark stands where it is and keeps its retinue.
    const int64_t id = y.world.nextEntityId;
    y.world.enemies.push_back(make_enemy(id, EnemyKind::UMBRA_REGENT, units(-300, 300), 500, 0, SpawnOptions{}));
    y.world.nextEntityId = wrap_add(id, 1);

    Random random(5);
    std::vector<int64_t> slots;
    for (int64_t t = 1; t <= 6; ++t) {
        TickInput input;
        input.tick = t;
        input.inputs.resize(1);
        advance(y.world, *y.prepared, input, random, nullptr);
        const auto regent = std::find_if(y.world.enemies.begin(), y.world.enemies.end(),
                                         [&](const EnemyRecord& e) { return e.id == id; });
        ASSERT_NE(regent, y.world.enemies.end());
        const std::optional<EnemySupport>& support = regent->state.get_if<UmbraRegentState>()->support;
        ASSERT_TRUE(support) << t;
        slots.push_back(static_cast<int64_t>(support->slots.size()));
    }
    EXPECT_EQ(slots.front(), 1) << "a slot is bought on the first step";
    const auto members = std::count_if(y.world.enemies.begin(), y.world.enemies.end(), [&](const EnemyRecord& e) {
        return !e.gone && e.parent == id && e.common.supportOwner == id && e.common.supportMember == true;
    });
    EXPECT_EQ(members, 2) << "the cap of two is bought and placed";
    for (const EnemyRecord& e : y.world.enemies) {
        if (e.parent != id) continue;
        EXPECT_EQ(e.kind, kBenchKind);
        EXPECT_GE(vec_length(vec_sub(e.pos, units(-300, 300))), 10 * kOne);
    }
}

// A cinder brute guards the objective nearest to it: of two ships in reach it
// takes aim at the one closer to that objective, not the one closer to itself.
TEST(HoldoutEnemyView, ACinderBruteAimsAtTheShipThatThreatensItsObjective) {
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field(enemy_kind_name(EnemyKind::CINDER_BRUTE), NativeValue(sample::at(rows, "glint")));
    }
    enemy::BruteTuning brute;
    brute.ATTACK_RANGE = 300 * kOne;
    brute.COOLDOWN_TICKS = 1000;
    brute.TURN_ROTOR = {kOne, 0};
    sample::at(tree, "enemy.context.profiles.brute") = sample::tuning_block_value(brute);

    const struct {
        const char* name;
        int64_t hot;
        int64_t aimed;  // the seat it aims at
    } cases[] = {
        {"its objective stands", 0b111, 1},
        {"no objective stands: it guards itself", 0, 0},
    };
    for (const auto& c : cases) {
        Yard y = open_yard(tree, holdout_sample::root("slagworks"), 2);
        // The objectives stand at (200, 0), (-200, 0) and (0, -200).
        auto yard = std::dynamic_pointer_cast<YardState>(y.world.encounter->clone());
        yard->hot = c.hot;
        y.world.encounter = yard;
        y.world.crew[0]->pos = units(60, 0);
        y.world.crew[1]->pos = units(200, 50);
        const int64_t id = y.world.nextEntityId;
        y.world.enemies.push_back(make_enemy(id, EnemyKind::CINDER_BRUTE, units(100, 0), 500, 0, SpawnOptions{}));
        y.world.nextEntityId = wrap_add(id, 1);
        Random random(5);
        TickInput input;
        input.tick = 1;
        input.inputs.resize(2);
        advance(y.world, *y.prepared, input, random, nullptr);
        const auto e = std::find_if(y.world.enemies.begin(), y.world.enemies.end(),
                                    [&](const EnemyRecord& r) { return r.id == id; });
        ASSERT_NE(e, y.world.enemies.end()) << c.name;
        EXPECT_EQ(e->target, y.world.crew[static_cast<std::size_t>(c.aimed)]->id) << c.name;
    }
}

// A chrysalis with no charge to escort falls back on the arena's mode where
// the encounter gives kinds their roles, and on its plain one elsewhere.
TEST(HoldoutEnemyView, AChrysalisWithoutAChargeTakesTheArenaFallbackInAYard) {
    NativeValue tree = corridor_tree();
    for (const char* table : {"enemy.context.queries.kinds", "enemy.geometry.ordinary", "enemy.combat.kinds"}) {
        NativeValue& rows = sample::at(tree, table);
        rows.append_field(enemy_kind_name(EnemyKind::CHRYSALIS), NativeValue(sample::at(rows, "glint")));
    }
    const auto mode_after_a_tick = [](Yard y) {
        const int64_t id = y.world.nextEntityId;
        y.world.enemies.push_back(make_enemy(id, EnemyKind::CHRYSALIS, units(160, 0), 500, 0, SpawnOptions{}));
        y.world.nextEntityId = wrap_add(id, 1);
        Random random(5);
        TickInput input;
        input.tick = 1;
        input.inputs.resize(y.world.crew.size());
        advance(y.world, *y.prepared, input, random, nullptr);
        const auto e = std::find_if(y.world.enemies.begin(), y.world.enemies.end(),
                                    [&](const EnemyRecord& r) { return r.id == id; });
        EXPECT_NE(e, y.world.enemies.end());
        return e == y.world.enemies.end() ? int64_t{-1}
                                          : e->state.get_if<ChrysalisState>()->movementMode.value_or(-1);
    };
    EXPECT_EQ(mode_after_a_tick(open_yard(tree, holdout_sample::root("impound"))), 2) << "standoff";

    Yard corridor;
    corridor.prepared = std::make_unique<Prepared>();
    ASSERT_TRUE(read_prepared_tree(tree, *corridor.prepared));
    corridor.world = corridor_world(1);
    EXPECT_EQ(mode_after_a_tick(std::move(corridor)), 0) << "still";
}

} // namespace
} // namespace hv::tick
