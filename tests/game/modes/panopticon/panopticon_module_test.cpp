#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/prepared.h"
#include "game/support/panopticon_harness.h"
#include "math/fixed.h"
#include "modes/module_factory.h"
#include "module_api/spawner_step.h"
#include "pilot/environment/bounds.h"
#include "records/respawn_rule.h"
#include "world/world_state.h"

namespace hv::panopticon {
namespace {

using namespace test;
namespace fx = panopticon_fixture;
using collimator_fixture::array_of;
using collimator_fixture::int_array;
using collimator_fixture::integer;

TEST(PanopticonBuild, FactoryAndPreparedTreeReadTheFixture) {
    std::string error;
    const auto module = tick::make_module(fx::tree(), error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->name, "panopticon");
    tick::Prepared prepared;
    const ReadResult read = tick::read_prepared_tree(fx::tree(), prepared);
    ASSERT_TRUE(read) << read.reason();
    EXPECT_TRUE(panopticon_facts(*prepared.module).has_value());
}

TEST(PanopticonBuild, RefusesContentWithItsMessage) {
    NativeValue nodes_bad = fx::module();
    sample::at(nodes_bad, "data.geometry.nodes").items.push_back(integer(3));
    NativeValue gravity_wells = fx::module();
    sample::at(gravity_wells, "no_gravity.kind") = NativeValue::text("wells");
    NativeValue no_herald = fx::module();
    sample::erase(no_herald, "data.hulls.herald");
    NativeValue no_shard = fx::module();
    sample::erase(no_shard, "data.shard_shape");
    const struct {
        const char* name;
        NativeValue module;
        const char* error;
    } cases[] = {
        {"rings and radii differ", fx::module_with("data.geometry.units.RING_R", int_array({1, 2, 3})),
         "panopticon units"},
        {"empty radii", fx::module_with("data.geometry.units.RING_R", NativeValue::array()), "panopticon units"},
        {"a unit of the wrong kind", fx::module_with("data.geometry.units.SHARD_MAX", NativeValue::text("9")),
         "panopticon units"},
        {"node not a vector", nodes_bad, "panopticon geometry"},
        {"no stagger ticks", fx::module_with("data.geometry.stagger_ticks", NativeValue::array()),
         "panopticon geometry"},
        {"bad wall", fx::module_with("data.geometry.fixed_solids", array_of({integer(1)})), "panopticon wall"},
        {"wall rows", fx::module_with("data.geometry.units.WALL_HALF", int_array({1})), "panopticon wall rows"},
        {"one scale entry", fx::module_with("data.boss_milli", int_array({1000})), "panopticon boss scaling"},
        {"no herald", no_herald, "panopticon hulls"},
        {"no shard shape", no_shard, "panopticon data"},
        {"bad shard shape", fx::module_with("data.shard_shape", integer(1)), "panopticon shard_shape"},
        {"arena", fx::module_with("arena", integer(1)), "panopticon arena"},
        {"spawner node", fx::module_with("nodes", array_of({integer(1)})), "panopticon node"},
        {"groups", fx::module_with("groups", integer(1)), "panopticon spawner arena"},
        {"gravity with wells", gravity_wells, "panopticon gravity"},
        {"not a map", integer(1), "panopticon module"},
        // Content the step would divide by, walk without end, or overflow with.
        {"solo flip period 0", fx::module_with("data.geometry.units.SOLO_MIRROR_TICKS", integer(0)),
         "panopticon units: SOLO_MIRROR_TICKS must be positive"},
        {"flood time 0", fx::module_with("data.geometry.units.ENRAGE_CLOSE_TICKS", integer(0)),
         "panopticon units: ENRAGE_CLOSE_TICKS must be positive"},
        {"huge mirror floor", fx::module_with("data.geometry.units.MIRROR_FLOOR", integer(int64_t{1} << 40)),
         "panopticon units: MIRROR_FLOOR out of range"},
        {"negative segment count", fx::module_with("data.geometry.units.SEG_COUNT", integer(-1)),
         "panopticon units: SEG_COUNT out of range"},
        {"arena radius overflows", fx::module_with("data.geometry.units.ARENA_R", integer(int64_t{1} << 50)),
         "panopticon units: ARENA_R out of range"},
        {"pool overflows", fx::module_with("data.geometry.units.PUPIL_HP", integer(int64_t{1} << 60)),
         "panopticon units: PUPIL_HP out of range"},
        {"scale overflows", fx::module_with("data.boss_milli", int_array({0, int64_t{1} << 55})),
         "panopticon boss scaling: an entry out of range"},
        {"node kind without director rows", fx::module_with("director.STEP", NativeValue::map()),
         "panopticon director: no rows for a node's kind"},
    };
    for (const auto& c : cases) {
        const std::string error = c.module.is(ValueKind::MAP)
                                      ? build_error(c.module)
                                      : [&] {
                                            std::string e;
                                            EXPECT_EQ(make_panopticon_module(c.module, e), nullptr);
                                            return e;
                                        }();
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(PanopticonBuild, DrumIdFollowsTheWallCount) {
    NativeValue m = fx::module_with("data.geometry.units.WALL_ALONG", int_array({1, 2, 3, 4}));
    sample::at(m, "data.geometry.units.WALL_HALF") = int_array({1, 2, 3, 4});
    sample::at(m, "data.geometry.fixed_solids") =
        array_of({fx::solid(1, 0, 1), fx::solid(2, 0, 1), fx::solid(3, 0, 1), fx::solid(4, 0, 1)});
    const auto module = build(m);
    ASSERT_NE(module, nullptr);
    const PanopticonState s = opening(*module, 1);  // ENTRANCE: the drum stands alone
    ASSERT_EQ(module->fixed_solids(s).size(), 1u);
    EXPECT_EQ(module->fixed_solids(s)[0].body.id, -5000004);

    NativeValue none = fx::module_with("data.geometry.fixed_solids", NativeValue::array());
    sample::at(none, "data.geometry.units.WALL_ALONG") = NativeValue::array();
    sample::at(none, "data.geometry.units.WALL_HALF") = NativeValue::array();
    const auto bare = build(none);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->fixed_solids(opening(*bare, 1))[0].body.id, -5000000);
}

TEST(PanopticonModule, FactsAndRingSlots) {
    const auto module = build(fx::module());
    const auto facts = panopticon_facts(*module);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->nodes.size(), 3u);
    EXPECT_EQ(facts->innerClearR, 240 * kOne);
    EXPECT_EQ(facts->ringValues, (std::vector<int64_t>{250, 350}));
    EXPECT_EQ(facts->ringSteps, (std::vector<int64_t>{100, 200}));
    EXPECT_EQ(facts->mintAt, units(0, -100));

    const auto other = collimator::test::build(collimator_fixture::module());
    EXPECT_FALSE(panopticon_facts(*other));

    EXPECT_EQ(ring_slot_angle(0, 1, 4), kAngleTurn / 4);
    EXPECT_EQ(ring_slot_angle(kAngleTurn - 1, 1, 4), kAngleTurn / 4 - 1);
    EXPECT_EQ(ring_slot_angle(5, 3, 1), 5);  // fewer than two items: no spacing
    EXPECT_EQ(ring_slot_angle(0, 1, 3), 349525);
}

TEST(PanopticonModule, OpeningState) {
    const auto module = build(fx::module());
    for (const auto& [seats, want] : {std::pair{0, 1}, std::pair{3, 3}, std::pair{40, 16}}) {
        const PanopticonState s = opening(*module, seats);
        EXPECT_EQ(s.squadSize, want);
        EXPECT_EQ(s.poolSeats, want);
    }
    const PanopticonState s = opening(*module, 2);
    EXPECT_EQ(s.phase, kEntrance);
    EXPECT_EQ(s.reverseIn, 60);
    EXPECT_EQ(s.armour, 30);  // unscaled
    EXPECT_EQ(s.pupil, 40);
    EXPECT_EQ(s.shutterTotal, 40);
    EXPECT_EQ(s.ringAng, (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(s.tolled, std::vector<bool>(16, true));
    EXPECT_EQ(s.wallR, 600);
    EXPECT_TRUE(panopticon_state_fits(*module, s));
}

TEST(PanopticonModule, GunInteractionAndFire) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    s.gunLive = true;
    s.gunX = 0;
    s.gunY = -100 * kOne;
    WorldState world;
    world.encounter = std::make_shared<PanopticonState>(s);
    ShipRecord ship = ship_at(0, units(0, -80));
    ship.anchored = true;
    EXPECT_FALSE(module->can_interact(world, ship, 1));
    EXPECT_FALSE(module->interaction(world, ship));
    ship.anchored = false;
    EXPECT_TRUE(module->can_interact(world, ship, 1));
    const auto prompt = module->interaction(world, ship);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->point, units(0, -100));
    EXPECT_EQ(prompt->kind, 2);
    ship.pos = units(0, -50);  // out of reach
    EXPECT_FALSE(module->can_interact(world, ship, 1));

    EXPECT_FALSE(module->holds_fire(s, ship));
    s.gunner = ship.id;
    EXPECT_TRUE(module->holds_fire(s, ship));
    s.gunLive = false;
    EXPECT_FALSE(module->holds_fire(s, ship));

    const RespawnRule rule = module->respawn_context(s, 9, false, 30, 40);
    EXPECT_EQ(rule.scope, "panopticon");
    EXPECT_TRUE(rule.enabled);
    EXPECT_EQ(rule.budget, 16);
    EXPECT_EQ(rule.delay, 30);
    EXPECT_EQ(rule.grace, 40);
    EXPECT_FALSE(module->uses_attunement());
    EXPECT_EQ(module->clear_phase(), kKilled);
    EXPECT_TRUE(module->reward_at_leg());
}

TEST(PanopticonModule, BoundsShrinkWithTheWallAndAreShared) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    const auto content = module->bounds(s);
    EXPECT_STREQ(content->kind(), "circle");
    s.wallR = 599;
    const auto shrunk = module->bounds(s);
    ASSERT_NE(shrunk, content);
    const auto* circle = dynamic_cast<const CircleBounds*>(shrunk.get());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->r, 599 * kOne);
    EXPECT_EQ(module->bounds(s), shrunk);  // the same object while it is cached
}

TEST(PanopticonModule, BoundsCacheIsCappedAndEvictsTheOldest) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    s.wallR = 300;
    const auto first = module->bounds(s);
    // The flood visits many radii; the cache keeps only the latest ones.
    for (int64_t r = 301; r < 301 + 200; ++r) {
        s.wallR = r;
        const auto made = module->bounds(s);
        const auto* circle = dynamic_cast<const CircleBounds*>(made.get());
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->r, r * kOne);
    }
    s.wallR = 300;
    const auto again = module->bounds(s);
    EXPECT_NE(again, first);  // evicted, made anew
    EXPECT_EQ(dynamic_cast<const CircleBounds&>(*again).r, dynamic_cast<const CircleBounds&>(*first).r);
    EXPECT_EQ(dynamic_cast<const CircleBounds&>(*first).r, 300 * kOne);  // a held answer stays valid
}

TEST(PanopticonModule, FixedSolidsFollowThePhase) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    const auto ids = [&](const PanopticonState& state) {
        std::vector<int64_t> out;
        for (const SolidRecord& solid : module->fixed_solids(state)) out.push_back(solid.body.id);
        return out;
    };
    const int64_t drum = -5000002;
    const std::vector<int64_t> drum_only{drum};
    EXPECT_EQ(ids(s), drum_only);
    s.phase = kWall;
    s.wallFill = 5;
    EXPECT_EQ(ids(s), drum_only);
    s.wallFill = 0;
    s.torn = 0;
    EXPECT_EQ(module->fixed_solids(s).size(), 3u);
    s.torn = 1;
    ASSERT_EQ(module->fixed_solids(s).size(), 2u);
    EXPECT_EQ(module->fixed_solids(s)[1].body.pos, units(-500, 0));  // wall 0 went first
    s.torn = 7;  // past the order: every listed wall is down
    EXPECT_EQ(ids(s), drum_only);
    s.torn = -3;
    EXPECT_EQ(module->fixed_solids(s).size(), 3u);
    for (const int64_t phase : {kStagger, kOpening, kPupil, kKilled}) {
        s.phase = phase;
        EXPECT_TRUE(module->fixed_solids(s).empty()) << phase;
    }
    s.phase = kWiped;
    EXPECT_EQ(ids(s), drum_only);
    // Answers are the same list object every time.
    EXPECT_EQ(&module->fixed_solids(s), &module->fixed_solids(s));
}

TEST(PanopticonModule, ScheduleWakesGroupsByPhase) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    const auto rows_in = [&](int64_t phase) {
        s.phase = phase;
        return module->schedule(SpawnerColumns::make(1), s, {}, 10, 1).rows.size();
    };
    EXPECT_EQ(rows_in(kMirror), 1u);
    EXPECT_EQ(rows_in(kStagger), 1u);
    for (const int64_t phase : {kEntrance, kWall, kPupil, kKilled, kWiped}) EXPECT_EQ(rows_in(phase), 0u) << phase;

    // Facets wake with the walls and the pupil; other owners whenever the fight runs.
    NativeValue facets = fx::module();
    sample::at(facets, "nodes").items[0].set("owner", fx::owner("facets", 0));
    sample::at(facets, "groups").items[0].set("owner", fx::owner("facets", 0));
    const auto facet_module = build(facets);
    for (const auto& [phase, want] : {std::pair{kMirror, 0u}, std::pair{kWall, 1u}, std::pair{kPupil, 1u},
                                      std::pair{kKilled, 0u}}) {
        s.phase = phase;
        EXPECT_EQ(facet_module->schedule(SpawnerColumns::make(1), s, {}, 10, 1).rows.size(), want) << phase;
    }
}

TEST(PanopticonModule, StoredStatesMustFitTheContent) {
    const auto module = build(fx::module());
    const PanopticonState good = opening(*module, 2);
    const struct {
        const char* name;
        void (*change)(PanopticonState&);
    } cases[] = {
        {"rings", [](PanopticonState& s) { s.ringAng = {0}; }},
        {"mirror lists", [](PanopticonState& s) { s.mirrorHp = {1, 1}; s.mirrorColor = {1}; }},
        {"too many mirrors", [](PanopticonState& s) { s.mirrorHp.assign(9, 1); s.mirrorColor.assign(9, 1); }},
        {"slots", [](PanopticonState& s) { s.slots = {{1, 1}}; }},
        {"sequence lengths", [](PanopticonState& s) { s.seqOrder = {1, 2}; s.seqSlots = {0}; }},
        {"slot past the list",
         [](PanopticonState& s) {
             s.slots = {{1, 1}, {2, 2}, {3, 1}};
             s.seqOrder = {1};
             s.seqSlots = {3};
         }},
        {"seq.at", [](PanopticonState& s) { s.seqAt = 1; }},
        {"torn", [](PanopticonState& s) { s.torn = 3; }},
        {"cycle", [](PanopticonState& s) { s.cycle = -1; }},
        {"tolled", [](PanopticonState& s) { s.tolled.assign(17, true); }},
        {"squad", [](PanopticonState& s) { s.poolSeats = 0; }},
        {"wall", [](PanopticonState& s) { s.wallR = 601; }},
    };
    for (const auto& c : cases) {
        PanopticonState s = good;
        c.change(s);
        const ReadResult r = panopticon_state_fits(*module, s);
        EXPECT_FALSE(r) << c.name;
        EXPECT_NE(r.reason().find("panopticon state"), std::string::npos) << c.name;
        std::shared_ptr<PanopticonState> out;
        EXPECT_FALSE(read_panopticon_state_for(*module, s.write(), out)) << c.name;
        EXPECT_EQ(out, nullptr);
    }
    std::shared_ptr<PanopticonState> out;
    ASSERT_TRUE(read_panopticon_state_for(*module, good.write(), out));
    EXPECT_EQ(*out, good);
    const auto other = collimator::test::build(collimator_fixture::module());
    EXPECT_FALSE(panopticon_state_fits(*other, good));
}

} // namespace
} // namespace hv::panopticon
