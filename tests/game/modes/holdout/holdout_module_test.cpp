#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/holdout_sample.h"
#include "game/support/test_module.h"
#include "holdout/beacon_state.h"
#include "holdout/slagworks_state.h"
#include "records/respawn_rule.h"
#include "tick/publication_seed.h"
#include "world/world_state.h"

namespace hv::tick {
namespace {

using holdout_sample::root;

std::string build_error(const NativeValue& tree) {
    std::string error;
    EXPECT_EQ(make_holdout_module(tree, error), nullptr);
    return error;
}

TEST(HoldoutBuilder, RefusalsNameTheirPart) {
    const struct {
        const char* id;
        const char* path;  // under the root; empty: remove nothing, change the id only
        NativeValue value;
        const char* error;
    } cases[] = {
        {"slagworks", "module.fixed_solids", sample::parse(R"([{"r": 3}])"), "invalid Slagworks enclosure"},
        {"slagworks", "module.shared.row", sample::parse("{}"), "holdout::read_prepared: row"},
        // The state takes this id; a state named after another mode could not be read back.
        {"slagworks", "module.shared.id", NativeValue::text("impound"), "holdout::read_prepared: id/finale_kind"},
        {"impound", "module.prepared", NativeValue::integer(1), "module.prepared"},
        {"impound", "module.prepared.horizon", NativeValue::integer(1), "impound prepared fields"},
        {"impound", "module.prepared.gravity", sample::parse(R"({"kind": "wells"})"), "impound gravity"},
        {"impound", "module.chunks", NativeValue::integer(1), "impound walls"},
        {"last-beacon", "module.prepared.panels", NativeValue::map(), "last-beacon panels"},
        {"last-beacon", "module.prepared.panels", sample::parse(R"([{"center": {"$v": [0, 0]}}])"),
         "last-beacon panel"},
        {"last-beacon", "module.prepared.regent", sample::parse(R"({"SHAPES": [], "PIVOTS": []})"),
         "last-beacon regent units"},
        {"last-beacon", "module.prepared.regent", NativeValue::integer(3),
         "enemy tuning module.prepared.regent: not a MAP"},
        {"last-beacon", "module.prepared.gaze_fill", NativeValue::text("x"), "last-beacon gaze"},
        {"last-beacon", "module.prepared.sweep_units", NativeValue::map(), "last-beacon sweep_units"},
        {"last-beacon", "module.prepared.magenta_points", NativeValue::integer(1), "last-beacon opening"},
        {"last-beacon", "module.prepared.magenta_points", sample::parse("[1]"), "last-beacon magenta point"},
        {"last-beacon", "module.prepared.cyan_points", sample::parse("[true]"), "last-beacon cyan point"},
        {"last-beacon", "module.prepared.core_shape", sample::parse(R"({"boundR": 1})"), "last-beacon core shape"},
        {"impound", "overcharge.OC_BURST_DMG", NativeValue::text("x"), "holdout::read_overcharge"},
        {"slagworks", "flight.gun", NativeValue::integer(1), "pilot::read_flight"},
    };
    for (const auto& c : cases) {
        NativeValue tree = root(c.id);
        NativeValue& parent = sample::at(tree, std::string(c.path).substr(0, std::string(c.path).rfind('.')));
        const std::string key = std::string(c.path).substr(std::string(c.path).rfind('.') + 1);
        if (NativeValue* v = parent.find(key))
            *v = c.value;
        else
            parent.append_field(key, NativeValue(c.value));
        EXPECT_EQ(build_error(tree), c.error) << c.id << " " << c.path;
    }
    NativeValue other = root("slagworks");
    sample::at(other, "module.id") = NativeValue::text("quarry");
    EXPECT_EQ(build_error(other), "no native module for quarry");
}

TEST(HoldoutBuilder, ModesTakeTheirEnvironment) {
    for (const char* id : {"slagworks", "impound", "last-beacon"}) {
        const auto m = holdout_sample::build(root(id));
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->name, id);
        EXPECT_TRUE(m->damage_wells().empty());
        EXPECT_TRUE(m->fixed_solids(holdout_sample::shared_state()).empty());
        EXPECT_EQ(m->anchor_mode(holdout_sample::shared_state(), 1), "reel");
        EXPECT_TRUE(m->uses_attunement());
    }
}

TEST(HoldoutOpening, LastBeaconNumbersObjectivesPanelsCoreAndEmitters) {
    const auto m = holdout_sample::build(root("last-beacon"));
    OpeningLayout layout;
    Random random(4);
    ASSERT_TRUE(m->fill_layout(1, 100, random, layout));
    EXPECT_EQ(layout.next_entity_id, 108);
    const auto& s = dynamic_cast<const beacon_rows::BeaconState&>(*layout.state);
    EXPECT_EQ(s.panelIds, (std::vector<int64_t>{103, 104}));
    EXPECT_EQ(s.panelAngles, (std::vector<int64_t>{0, 524288}));
    ASSERT_EQ(layout.fields.size(), 2u);
    EXPECT_EQ(layout.fields[0].body.id, 106);
    EXPECT_EQ(layout.fields[0].color, 1);
    EXPECT_EQ(layout.fields[1].body.id, 107);
    EXPECT_EQ(layout.fields[1].color, 2);
    const auto core = std::find_if(layout.bodies.begin(), layout.bodies.end(),
                                   [](const SolidRecord& b) { return b.style == "lighthouse-core"; });
    ASSERT_NE(core, layout.bodies.end());
    EXPECT_EQ(core->body.id, 105);
    // Hot objectives lead the solids; the panels and core follow.
    const int hot = std::popcount(static_cast<uint64_t>(s.hot));
    EXPECT_EQ(hot, 2);
    for (int i = 0; i < hot; ++i) EXPECT_EQ(layout.bodies[static_cast<size_t>(i)].style, "objective");
    ASSERT_EQ(s.gazes.size(), 1u);
    EXPECT_EQ(s.gazes[0].shape, "cone");
    EXPECT_EQ(s.gazeRound, 1);
    EXPECT_EQ(s.gazeSweep, (GazeSweep{1, 0, 0}));
}

TEST(HoldoutOpening, SeatCountsAreClampedAndScaleTheObjectives) {
    const auto m = holdout_sample::build(root("slagworks"));
    const struct {
        int64_t seats;
        int64_t squad;
        int64_t hp;
    } cases[] = {{0, 1, 6553600}, {1, 1, 6553600}, {2, 2, 9830400}, {20, 16, 9830400}};
    for (const auto& c : cases) {
        OpeningLayout layout;
        Random random(1);
        ASSERT_TRUE(m->fill_layout(c.seats, 10, random, layout));
        const auto& s = dynamic_cast<const SlagworksState&>(*layout.state);
        EXPECT_EQ(s.squadSize, c.squad) << c.seats;
        ASSERT_EQ(s.objs.size(), 3u);
        EXPECT_EQ(s.objs[0].hpMax, c.hp) << c.seats;
        EXPECT_EQ(s.objs[0].id, 10);
        EXPECT_EQ(s.phase, 3);
        EXPECT_EQ(s.round, 1);
        EXPECT_EQ(s.respawnsLeft, 2);
        EXPECT_EQ(s.ocKind, std::vector<int64_t>(16, 0));
        EXPECT_EQ(s.ocUntil, std::vector<int64_t>(16, -1));
        EXPECT_EQ(s.vessels.size(), 1u);
        EXPECT_EQ(s.threat.attackers, std::vector<int64_t>(3, 0));
        EXPECT_EQ(layout.next_entity_id, 13);
    }
}

TEST(HoldoutOpening, EdgeCountsOfObjectives) {
    NativeValue none = root("slagworks");
    sample::at(none, "module.shared.objective_points") = NativeValue::array();
    NativeValue greedy = root("slagworks");
    sample::at(greedy, "module.shared.yard.HOT_LIVE") = NativeValue::integer(9);
    for (const auto& [tree, objectives, hot] :
         {std::tuple{none, size_t{0}, int64_t{0}}, std::tuple{greedy, size_t{3}, int64_t{7}}}) {
        const auto m = holdout_sample::build(tree);
        OpeningLayout layout;
        Random random(2);
        ASSERT_TRUE(m->fill_layout(1, 1, random, layout));
        const auto& s = dynamic_cast<const YardState&>(*layout.state);
        EXPECT_EQ(s.objs.size(), objectives);
        EXPECT_EQ(s.hot, hot);
        EXPECT_EQ(s.vessels.size(), 1u);  // the vessel comes anyway
    }
}

TEST(HoldoutOpening, ImpoundNeverStartsWithBothHotObjectivesOnOneSide) {
    NativeValue tree = root("impound");
    sample::at(tree, "module.shared.objective_points") =
        sample::parse(R"([{"$v": [0, -100]}, {"$v": [10, -100]}, {"$v": [0, 100]}, {"$v": [10, 100]}])");
    const auto m = holdout_sample::build(tree);
    for (uint32_t seed = 0; seed < 40; ++seed) {
        OpeningLayout layout;
        Random random(seed);
        ASSERT_TRUE(m->fill_layout(1, 1, random, layout));
        const uint64_t hot = static_cast<uint64_t>(dynamic_cast<const YardState&>(*layout.state).hot);
        EXPECT_EQ(std::popcount(hot), 2) << seed;
        EXPECT_EQ(std::popcount(hot & 3u), 1) << seed;
    }
}

TEST(HoldoutModuleAnswers, RespawnFollowsTheLastReserve) {
    const auto m = holdout_sample::build(root("slagworks"));
    SlagworksState s;
    s.id = "slagworks";
    s.epoch = 4;
    s.respawnsLeft = 0;
    RespawnRule rule = m->respawn_context(s, 7, true, 30, 40);
    EXPECT_EQ(rule, (RespawnRule{"slagworks", 4, 7, true, 16, 30, 40}));
    s.lastReserve = true;
    s.respawnsLeft = -2;
    rule = m->respawn_context(s, 7, true, 30, 40);
    EXPECT_EQ(rule.budget, 0);
    EXPECT_FALSE(rule.enabled);
    s.respawnsLeft = 3;
    rule = m->respawn_context(s, 7, true, 30, 40);
    EXPECT_EQ(rule.budget, 3);
    EXPECT_TRUE(rule.enabled);
}

TEST(HoldoutModuleAnswers, StartRoundMarksMilestones) {
    const auto m = holdout_sample::build(root("slagworks"));  // MILESTONE_EVERY 3
    for (const auto& [round, milestone] : {std::pair{3, true}, {4, false}, {6, true}, {-3, true}, {1, false}}) {
        std::shared_ptr<EncounterState> holder = std::make_shared<SlagworksState>();
        const EncounterState* before = holder.get();
        m->start_round(holder, round);
        EXPECT_NE(holder.get(), before);
        EXPECT_EQ(dynamic_cast<const SlagworksState&>(*holder).round, round);
        EXPECT_EQ(dynamic_cast<const SlagworksState&>(*holder).milestone, milestone) << round;
    }
}

TEST(HoldoutModuleAnswersDeathTest, ForeignStatesAreFatal) {
    const auto m = holdout_sample::build(root("slagworks"));
    std::shared_ptr<EncounterState> holder = std::make_shared<testing::TestState>("shear", 0);
    EXPECT_DEATH(m->start_round(holder, 2), "holdout start_round on a non-holdout state");
    EXPECT_DEATH((void)m->is_cleared(*holder), "holdout module: the encounter state is not a holdout yard");
}

TEST(HoldoutModuleAnswers, InteractionAndClearingFollowThePhase) {
    const auto m = holdout_sample::build(root("slagworks"));
    WorldState world;
    const ShipRecord ship = advance_test::ship(0, Vec{});
    for (int64_t phase = 0; phase < 4; ++phase) {
        auto s = std::make_shared<SlagworksState>();
        s->phase = phase;
        world.encounter = s;
        EXPECT_EQ(m->can_interact(world, ship, 1), phase == 2) << phase;
        EXPECT_EQ(m->is_clear(*s), phase == 2);
        EXPECT_EQ(m->is_cleared(*s), phase == 2);
        s->victory = true;
        EXPECT_TRUE(m->is_cleared(*s));
    }
}

TEST(HoldoutModuleAnswers, ReadyVoteAfterAVictory) {
    const auto m = holdout_sample::build(root("slagworks"));
    WorldState world;
    auto won = std::make_shared<SlagworksState>();
    won->phase = 1;
    won->victory = true;
    world.encounter = won;
    const std::vector<bool> occupied{true, false, true};
    ASSERT_TRUE(m->pre_tick_takeover(world, {true, false, false}, occupied, {}));
    auto s = std::dynamic_pointer_cast<const SlagworksState>(world.encounter);
    EXPECT_EQ(s->victoryReady, (std::vector<int64_t>{0}));
    EXPECT_EQ(s->victory, true);
    EXPECT_EQ(s->bossReward, false);
    EXPECT_TRUE(world.takeoverDone);
    EXPECT_FALSE(won->victoryReady.has_value());  // the old state is never changed

    ASSERT_TRUE(m->pre_tick_takeover(world, {false, false, true}, occupied, {}));
    s = std::dynamic_pointer_cast<const SlagworksState>(world.encounter);
    EXPECT_EQ(s->victoryReady, (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(s->victory, false);
    EXPECT_EQ(s->bossReward, true);

    // A seat that left is dropped on the next vote.
    auto again = std::make_shared<SlagworksState>(*s);
    again->victory = true;
    world.encounter = again;
    ASSERT_TRUE(m->pre_tick_takeover(world, {}, {false, false, true}, {}));
    s = std::dynamic_pointer_cast<const SlagworksState>(world.encounter);
    EXPECT_EQ(s->victoryReady, (std::vector<int64_t>{2}));
}

TEST(HoldoutModuleAnswers, LostVoteHoldsTheTickUntilSomeoneRestarts) {
    const auto m = holdout_sample::build(root("slagworks"));
    WorldState world;
    auto lost = std::make_shared<SlagworksState>();
    lost->phase = 2;
    world.encounter = lost;
    EXPECT_FALSE(m->pre_tick_takeover(world, {}, {true}, {}));  // no lost hold: the tick runs
    world.lostHold = true;
    EXPECT_TRUE(m->pre_tick_takeover(world, {false}, {true}, {}));
    EXPECT_FALSE(m->pre_tick_takeover(world, {true}, {true}, {}));
    EXPECT_TRUE(m->pre_tick_takeover(world, {true}, {false}, {}));
    EXPECT_EQ(world.encounter, lost);
}

TEST(HoldoutStateFit, SnapshotsThatDoNotFitTheContentAreRefused) {
    const auto m = holdout_sample::build(root("slagworks"));
    const auto beacon = holdout_sample::build(root("last-beacon"));
    OpeningLayout layout;
    Random random(3);
    ASSERT_TRUE(m->fill_layout(1, 1, random, layout));
    const auto& opened = dynamic_cast<const SlagworksState&>(*layout.state);
    const SpawnerColumns columns = SpawnerColumns::make(2);
    EXPECT_TRUE(holdout_state_fits(*m, opened, columns));

    const struct {
        void (*change)(SlagworksState&);
        const char* reason;
    } cases[] = {
        {[](SlagworksState& s) { s.objs.pop_back(); }, "holdout state: objectives differ from the content"},
        {[](SlagworksState& s) { s.site = 3; }, "holdout state: site past the objectives"},
        {[](SlagworksState& s) { s.plan = {1, 1, 1}; }, "holdout state: plan longer than the roster"},
        {[](SlagworksState& s) {
             s.spawnRows = {2};
             s.spawnTicks = {0};
         },
         "holdout state: spawn row outside the roster"},
        {[](SlagworksState& s) { s.siegeQueue = {EnemyKind::GLINT}; },
         "holdout state: siege kind without its rows: glint"},
    };
    for (const auto& c : cases) {
        SlagworksState s = opened;
        c.change(s);
        EXPECT_EQ(holdout_state_fits(*m, s, columns).reason(), c.reason);
    }
    EXPECT_EQ(holdout_state_fits(*m, opened, SpawnerColumns::make(3)).reason(),
              "holdout state: spawner columns differ from the roster");
    EXPECT_EQ(holdout_state_fits(*beacon, opened, columns).reason(), "holdout state: a state of another mode");
    ImpoundState impound;
    EXPECT_EQ(holdout_state_fits(*m, impound, columns).reason(), "holdout state: a state of another mode");

    OpeningLayout beacon_layout;
    ASSERT_TRUE(beacon->fill_layout(1, 1, random, beacon_layout));
    auto b = dynamic_cast<const beacon_rows::BeaconState&>(*beacon_layout.state);
    EXPECT_TRUE(holdout_state_fits(*beacon, b, columns));
    b.panelAngles.push_back(0);
    EXPECT_EQ(holdout_state_fits(*beacon, b, columns).reason(), "holdout state: panel angles and ids differ");
    b.panelAngles.pop_back();
    b.gazes.clear();
    EXPECT_EQ(holdout_state_fits(*beacon, b, columns).reason(), "holdout state: no gaze row");
    // Other modules take any state.
    EXPECT_TRUE(holdout_state_fits(advance_test::ScriptedModule(), b, columns));
}

} // namespace
} // namespace hv::tick

namespace hv::tick {
namespace {

TEST(HoldoutPublication, TheSeedCarriesTheModifiersOfAHoldoutModule) {
    for (const char* id : {"slagworks", "impound", "last-beacon"}) {
        Prepared prepared;
        prepared.module_id = id;
        prepared.module = holdout_sample::build(holdout_sample::root(id));
        EXPECT_EQ(build_publication_seed(prepared).holdout_texts, (std::vector<std::string>{"dead-grid"})) << id;
        ASSERT_NE(holdout_publication_texts(*prepared.module), nullptr);
        // Under another id the seed does not ask.
        prepared.module_id = "tutorial";
        EXPECT_TRUE(build_publication_seed(prepared).holdout_texts.empty());
    }
}

} // namespace
} // namespace hv::tick
