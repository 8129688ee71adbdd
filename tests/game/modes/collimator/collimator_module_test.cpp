#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/opening_layout.h"
#include "game/support/collimator_harness.h"
#include "game/support/test_module.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "module_api/spawner_step.h"
#include "pilot/environment/gravity.h"
#include "records/respawn_rule.h"
#include "records/spawner_columns.h"
#include "world/world_state.h"

namespace hv::collimator {
namespace {

using namespace test;
namespace fx = collimator_fixture;

void erase_key(NativeValue& map, const char* key) {
    std::erase_if(map.fields, [&](const NativeField& f) { return f.first == key; });
}

TEST(CollimatorBuilder, FixtureBuildsWithItsFacts) {
    const auto m = build(fx::module());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "collimator");
    const auto facts = collimator_facts(*m);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->parTicks, 3600);
    EXPECT_EQ(facts->exitR, 100 * kOne);
    EXPECT_EQ(facts->gateHalfW, 100 * kOne);
    EXPECT_EQ(facts->exit, units(2500, 0));
    EXPECT_EQ(facts->gates, (std::vector<Vec>{units(1000, 0), units(2000, 0)}));
    EXPECT_FALSE(collimator_facts(tick::testing::BareModule()));
}

TEST(CollimatorBuilder, RefusalsNameTheFailingPart) {
    const struct {
        const char* path;  // under the module map; erased when value is NIL
        NativeValue value;
        const char* error;
    } cases[] = {
        {"data", NativeValue::integer(1), "collimator units"},
        {"data.units.EXIT_TICKS", NativeValue(), "collimator units"},
        {"data.units.PAR_TICKS", NativeValue::text("600"), "collimator units"},
        {"data.geometry", NativeValue(), "collimator geometry"},
        {"data.geometry.exit", NativeValue::integer(1), "collimator geometry"},
        {"data.geometry.lasers", NativeValue::map(), "collimator geometry"},
        {"data.geometry.gates", fx::array_of({NativeValue::map(), NativeValue::map()}), "collimator geometry"},
        {"data.geometry.ribs", fx::array_of({NativeValue::integer(1)}), "collimator geometry"},
        {"data.laser", NativeValue(), "collimator laser units"},
        {"data.restitution", NativeValue::text("x"), "collimator laser units"},
        {"data.geometry.bounds", fx::field_map({{"kind", NativeValue::text("hexagon")}}), "collimator bounds"},
        {"data.geometry.emitters", NativeValue(), "collimator opening furniture"},
        {"emitter_radius", NativeValue(), "collimator opening furniture"},
        {"data.units.GATE_SHAPES", NativeValue(), "collimator gate shape"},
        {"data.units.GATE_SHAPES", fx::array_of({NativeValue::map()}), "collimator gate shape"},
        {"data.geometry.emitters", fx::array_of({fx::field_map({{"pos", fx::vec(1, 1)}})}), "collimator emitter"},
        {"director", NativeValue::array(), "collimator director"},
        {"nodes", NativeValue::map(), "collimator spawner arena"},
        {"groups", NativeValue(), "collimator spawner arena"},
        {"nodes", fx::array_of({fx::field_map({{"type", NativeValue::text("hive")}})}), "collimator node"},
        {"groups",
         fx::array_of({fx::field_map({{"owner", NativeValue()}, {"slots", fx::int_array({2})}})}),
         "collimator groups"},
        {"no_current", fx::field_map({{"kind", NativeValue::text("none")}}), "collimator current"},
        {"no_gravity",
         fx::field_map({{"kind", NativeValue::text("wells")}, {"accClamp", fx::integer(0)},
                        {"wells", NativeValue::array()}, {"shadows", NativeValue::array()}}),
         "collimator gravity"},
        {"no_gravity", NativeValue(), "collimator gravity"},
    };
    for (const auto& c : cases) {
        NativeValue module = fx::module();
        const std::string path = c.path;
        const size_t dot = path.rfind('.');
        NativeValue& parent = dot == std::string::npos ? module : at(module, path.substr(0, dot));
        const std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
        if (c.value.is(ValueKind::NIL) && key != "owner") erase_key(parent, key.c_str());
        else parent.set(key, c.value);
        EXPECT_EQ(build_error(module), c.error) << c.path;
    }
    std::string error;
    EXPECT_EQ(make_collimator_module(NativeValue::map(), error), nullptr);
    EXPECT_EQ(error, "collimator module");
}

TEST(CollimatorBuilder, RibBodyMustBeASolidRecord) {
    NativeValue module = fx::module();
    at(module, "data.geometry.ribs").items[0].set("body", fx::field_map({{"id", fx::integer(1)}}));
    EXPECT_EQ(build_error(module), "collimator rib body");
}

TEST(CollimatorBuilder, GateAndPocketCountsMustMatch) {
    NativeValue module = fx::module();
    at(module, "data.geometry.gates") = fx::array_of({fx::gate(1), fx::gate(2), fx::gate(3), fx::gate(4)});
    at(module, "data.geometry.pockets") = fx::array_of({fx::pocket(1), fx::pocket(2), fx::pocket(3)});
    EXPECT_EQ(build_error(module), "collimator geometry: 4 gates for 3 pockets");
}

TEST(CollimatorBuilder, AcceptsNoGatesAnyCurrentAndFewerShapes) {
    NativeValue empty = fx::module();
    at(empty, "data.geometry.gates") = NativeValue::array();
    at(empty, "data.geometry.pockets") = NativeValue::array();
    EXPECT_NE(build(empty), nullptr);

    NativeValue medium = fx::module();
    at(medium, "no_current.kind") = NativeValue::text("medium");
    EXPECT_NE(build(medium), nullptr);

    NativeValue more_shapes = fx::module();
    at(more_shapes, "data.units.GATE_SHAPES").items.push_back(write_shape(fx::square(3)));
    EXPECT_NE(build(more_shapes), nullptr);

    NativeValue extra_keys = fx::module();
    at(extra_keys, "data.geometry.gates").items[0].append_field("label", NativeValue::text("a"));
    EXPECT_NE(build(extra_keys), nullptr);
}

TEST(CollimatorOpening, NumbersAperturesRibsAndEmitters) {
    NativeValue module = fx::module();
    at(module, "data.geometry.ribs").items[0].set("phase", fx::integer(kAngleTurn / 4));
    NativeValue& emitters = at(module, "data.geometry.emitters");
    emitters.items.push_back(fx::field_map({{"pos", fx::vec(600, 0)}, {"color", fx::integer(2)}}));
    emitters.items.push_back(fx::field_map({{"pos", fx::vec(700, 0)}, {"color", fx::integer(3)}}));
    const auto m = build(module);
    OpeningLayout layout;
    Random random;
    ASSERT_TRUE(m->fill_layout(2, 100, random, layout));

    ASSERT_EQ(layout.bodies.size(), 3u);
    for (int64_t i = 0; i < 2; ++i) {
        const SolidRecord& a = layout.bodies[static_cast<size_t>(i)];
        EXPECT_EQ(a.body.id, 100 + i);
        EXPECT_EQ(a.body.pos, units(1000 * (i + 1), 0));
        EXPECT_EQ(a.body.facing, (Vec{kOne, 0}));
        EXPECT_EQ(a.body.r, fx::square(10).boundR);
        ASSERT_TRUE(a.body.shapes);
        EXPECT_EQ(*a.body.shapes, std::vector<Shape>{fx::square(10)});
        EXPECT_EQ(a.style, "collimator-aperture");
        EXPECT_EQ(a.k->gate, i);
        EXPECT_EQ(a.blocks, 3);
        EXPECT_EQ(a.contact, 0);
    }
    const SolidRecord& rib = layout.bodies[2];
    EXPECT_EQ(rib.body.id, 102);
    EXPECT_EQ(rib.style, "rib-obstacle");
    EXPECT_EQ(rib.body.facing, (Vec{0, kOne}));  // a quarter turn

    ASSERT_EQ(layout.fields.size(), 3u);
    for (int64_t i = 0; i < 3; ++i) {
        const FieldRecord& f = layout.fields[static_cast<size_t>(i)];
        EXPECT_EQ(f.body.id, 103 + i);
        EXPECT_EQ(f.body.r, 40 * kOne);
        EXPECT_EQ(f.color, i + 1);
        EXPECT_EQ(f.field, "emitter");
    }
    EXPECT_EQ(layout.fields[1].body.pos, units(600, 0));
    EXPECT_EQ(layout.next_entity_id, 106);

    const auto& state = dynamic_cast<const CollimatorState&>(*layout.state);
    EXPECT_EQ(state, *fresh_state(2));
}

// Content that would end the process when the opening is laid out or while
// the spawner runs is refused when the module is built.
TEST(CollimatorBuilder, RefusesContentThatWouldBeFatalLater) {
    NativeValue short_shapes = fx::module();
    at(short_shapes, "data.geometry.gates").items.push_back(fx::gate(2200));
    at(short_shapes, "data.geometry.pockets").items.push_back(fx::pocket(2100));
    EXPECT_EQ(build_error(short_shapes), "collimator gate shape");

    NativeValue no_row = fx::module();
    at(no_row, "nodes").items[1].set("kind", NativeValue::text("warden"));
    EXPECT_EQ(build_error(no_row), "collimator director");

    NativeValue short_row = fx::module();
    at(short_row, "director.HP_MILLI.glint") = fx::int_array({1000});
    EXPECT_EQ(build_error(short_row), "collimator director");
}

// Node 0 belongs to pocket 0, node 1 to pocket 1.
std::vector<int64_t> spawners_of(const SpawnResult& r) {
    std::vector<int64_t> out;
    for (const SpawnRow& row : r.rows) out.push_back(*row.spawner);
    return out;
}

TEST(CollimatorSchedule, OnlyTheCurrentAwakePocketWithAClosedGateSpawns) {
    const auto m = build(fx::module());
    const SpawnerColumns columns = SpawnerColumns::make(2);
    auto s = fresh_state(2);
    EXPECT_TRUE(m->schedule(columns, *s, {}, 5, 2).rows.empty());  // nobody awake

    s->awakePockets = {true, true};
    EXPECT_EQ(spawners_of(m->schedule(columns, *s, {}, 5, 2)), (std::vector<int64_t>{0}));

    s->passed = 1;
    s->openedAt[0] = 3;
    const SpawnResult r = m->schedule(columns, *s, {}, 5, 2);
    ASSERT_EQ(spawners_of(r), (std::vector<int64_t>{1}));
    const SpawnRow& row = r.rows[0];
    EXPECT_EQ(row.kind, EnemyKind::GLINT);
    EXPECT_EQ(row.pos, units(1850, 50));
    EXPECT_EQ(row.home, units(1850, 50));
    EXPECT_EQ(row.hpMilli, 1200);
    EXPECT_EQ(row.seats, 2);
    EXPECT_EQ(row.reach, 200 * kOne);
    EXPECT_FALSE(row.emerge);
    EXPECT_EQ(r.columns.lastTick, (std::vector<int64_t>{-1, 5}));

    s->awakePockets[1] = false;
    EXPECT_TRUE(m->schedule(columns, *s, {}, 5, 2).rows.empty());
    s->awakePockets[1] = true;
    s->openedAt[1] = 4;  // the gate opened: the pocket stops
    EXPECT_TRUE(m->schedule(columns, *s, {}, 5, 2).rows.empty());
}

TEST(CollimatorSchedule, AfterTheFinishOnlyTheOpeningScheduleRuns) {
    const auto m = build(fx::module());
    SpawnerColumns columns = SpawnerColumns::make(2);
    columns.port = {7, 8};
    auto s = fresh_state(2);
    s->awakePockets = {true, false};
    s->phase = 1;
    const SpawnResult after = m->schedule(columns, *s, {}, 9, 1);
    EXPECT_TRUE(after.rows.empty());
    EXPECT_EQ(after.columns, columns);
    const SpawnResult opening = m->opening_schedule(columns, *s, {}, 1);
    EXPECT_EQ(spawners_of(opening), (std::vector<int64_t>{0}));
    EXPECT_EQ(opening.columns.lastTick[0], 0);
    EXPECT_EQ(opening.rows[0].hpMilli, 1000);
}

TEST(CollimatorScheduleDeathTest, ForeignStateIsFatal) {
    const auto m = build(fx::module());
    tick::testing::TestState foreign("panopticon", 0);
    EXPECT_DEATH(m->schedule(SpawnerColumns::make(2), foreign, {}, 1, 1),
                 "HV FATAL Collimator module on a foreign encounter state");
    EXPECT_DEATH(m->opening_schedule(SpawnerColumns::make(2), foreign, {}, 1),
                 "HV FATAL Collimator module on a foreign encounter state");
}

TEST(CollimatorAnswers, FixedAnswersAndMembers) {
    const auto m = build(fx::module());
    auto s = fresh_state(2);
    s->epoch = 4;
    WorldState world;
    world.encounter = s;
    EXPECT_FALSE(m->can_interact(world, ship_at(0, {}), 1));
    EXPECT_EQ(m->anchor_mode(*s, 17), "reel");
    EXPECT_FALSE(m->pre_tick_takeover(world, {}, {}, {}));
    EXPECT_TRUE(m->uses_attunement());
    EXPECT_FALSE(m->zones_frozen());
    EXPECT_TRUE(m->reward_at_leg());
    EXPECT_EQ(m->clear_phase(), 1);
    EXPECT_FALSE(m->is_clear(*s));
    EXPECT_TRUE(m->fixed_solids(*s).empty());
    EXPECT_TRUE(m->damage_wells().empty());
    ASSERT_NE(m->bounds(*s), nullptr);
    ASSERT_NE(m->current(*s), nullptr);
    EXPECT_EQ(m->gravity(*s)->kind(), "none");
    SolidRecord some;
    some.body.r = kOne;
    EXPECT_TRUE(m->solid_bodies(*s, {some}).empty());
    std::vector<SpawnRow> rows(2);
    rows[1].wp = 3;
    const std::vector<SpawnRow> kept = m->finish_spawns(*s, {}, rows);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].wp, 3);

    const RespawnRule rule = m->respawn_context(*s, 12, false, 30, 40);
    EXPECT_EQ(rule, (RespawnRule{"collimator", 4, 12, true, 16, 30, 40}));
    s->phase = 1;
    EXPECT_TRUE(m->is_clear(*s));
    EXPECT_TRUE(m->is_cleared(*s));
}

TEST(CollimatorAnswers, MovingSolidsAreTheLaserWalls) {
    const auto m = build(fx::module());
    const auto s = fresh_state(2);
    const std::vector<SolidRecord> walls = m->moving_solids(*s, 10);
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_EQ(walls[0].body.id, -1000000);
    EXPECT_EQ(walls[0].body.pos, units(1300, -200));
    // length 400, half 60, slide 2: g = 140; at tick 10 the gap is 20 past 60.
    EXPECT_EQ(walls[0].k->gap, 80 * kOne);
}

TEST(CollimatorAnswers, PredictionUsesTheLaserAndRibRoutines) {
    const auto m = build(fx::module());
    const auto s = fresh_state(2);
    // At tick 0 the gap spans 0..120 along the wall: 300 along is in the solid span.
    ShipRecord ship = ship_at(0, units(1302, 100));
    ship.vel = units(-1, 0);
    const ShipRecord predicted = m->predict_ship(*s, ship, 0);
    EXPECT_EQ(predicted.pos, collimator_ship_laser_step(*m, ship, 0)->pos);
    EXPECT_EQ(predicted.hp, ship.hp - 5);
    EXPECT_EQ(predicted.pos, units(1302 + 12 + 1, 100));  // depth 14 - 2, one unit beyond
    EXPECT_EQ(predicted.vel, (Vec{kOne / 2, 0}));            // restitution 0.5

    OpeningLayout layout;
    Random random;
    ASSERT_TRUE(m->fill_layout(1, 50, random, layout));
    WorldState world;
    world.solids = layout.bodies;
    const std::vector<SolidRecord> posed = m->predict_solids(world, 59);
    ASSERT_EQ(posed.size(), 3u);
    EXPECT_EQ(posed[0].body.facing, layout.bodies[0].body.facing);  // apertures do not turn
    // Rib period 0 falls back to 240 ticks: tick 60 is a quarter turn.
    EXPECT_EQ(posed[2].body.facing, (Vec{0, kOne}));  // a quarter turn
    EXPECT_EQ(posed[2].body.facing, collimator_advance_solids(*m, world.solids, 59)[2].body.facing);
}

} // namespace
} // namespace hv::collimator
