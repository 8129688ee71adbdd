#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "game/support/collimator_harness.h"
#include "game/support/test_module.h"
#include "math/fixed.h"

namespace hv::collimator {
namespace {

using namespace test;
namespace fx = collimator_fixture;

// Gates at x = 1000 and 2000 (normal +x, half width 100), pockets at 800 and
// 1800 (half width 150), exit circle (2500, 0) radius 100, laser at x = 1300.
struct CollimatorStep : ::testing::Test {
    std::unique_ptr<tick::Module> module = build(fx::module());
    StepHarness h;
    std::shared_ptr<CollimatorState> state = fresh_state(2);

    void SetUp() override { h.world.encounter = state; }

    // One ship per seat: where it was when the tick began and where it is now.
    void move(std::vector<std::pair<Vec, Vec>> ships) {
        h.world.crew.clear();
        h.seats.clear();
        for (size_t i = 0; i < ships.size(); ++i) {
            h.world.crew.push_back(ship_at(static_cast<int64_t>(i), ships[i].first));
            h.seats.push_back(ship_at(static_cast<int64_t>(i), ships[i].second));
        }
    }

    StepOutput step() {
        h.world.encounter = state;
        return h.step(*module);
    }
};

TEST_F(CollimatorStep, CurrentPocketWakesWhenALiveShipReachesIt) {
    const struct {
        int64_t x;
        bool downed;
        bool wakes;
    } cases[] = {{640, false, false}, {650, false, true}, {700, true, false}, {1900, false, true}};
    for (const auto& c : cases) {
        move({{units(c.x, 0), units(c.x, 0)}});
        h.seats[0]->downed = c.downed;
        const StepOutput out = step();
        EXPECT_EQ(state_of(out).awakePockets, (std::vector<bool>{c.wakes, false})) << c.x;
    }
    state->passed = 1;
    move({{units(1700, 0), units(1700, 0)}});
    EXPECT_EQ(state_of(step()).awakePockets, (std::vector<bool>{false, true}));
}

TEST_F(CollimatorStep, GateOpensAfterTheWaveIsSeenAndClearTicksPass) {
    h.enemies = {enemy(1), enemy(2, 4)};
    StepOutput out = step();
    EXPECT_EQ(state_of(out).waveSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(state_of(out).clearDwell, 0);

    h.enemies = {enemy(2, 4)};  // only a gone enemy: none present
    state = std::dynamic_pointer_cast<CollimatorState>(out.state);
    for (int64_t t = 1; t <= 60; ++t) {
        h.tick = 100 + t;
        out = step();
        state = std::dynamic_pointer_cast<CollimatorState>(out.state);
        EXPECT_EQ(state->clearDwell, t);
        EXPECT_EQ(state->openedAt[0], t < 60 ? -1 : 160) << t;
    }
    // Once open the wave and clear counters of that gate rest.
    h.tick = 161;
    EXPECT_EQ(state_of(step()).clearDwell, 60);
}

TEST_F(CollimatorStep, GateWhoseWaveWasNeverSeenNeverOpens) {
    for (int64_t t = 0; t < 500; ++t) {
        h.tick = t;
        state = std::dynamic_pointer_cast<CollimatorState>(step().state);
    }
    EXPECT_EQ(state->openedAt, (std::vector<int64_t>{-1, -1}));
    EXPECT_EQ(state->clearDwell, 0);
    EXPECT_EQ(state->runTicks, 500);
}

TEST_F(CollimatorStep, GatePassage) {
    state->openedAt = {5, -1};
    const struct {
        const char* name;
        Vec from, to;
        int64_t passed;
    } cases[] = {
        {"crosses", units(990, 0), units(1010, 0), 1},
        {"onto the line (s1 = 0)", units(990, 0), units(1000, 50), 1},
        {"onto the line at the half width", units(990, 100), units(1000, 100), 1},
        {"beside the gate", units(990, 0), units(1000, 150), 0},
        {"stays on the normal side", units(1010, 0), units(1020, 0), 0},
        {"starts on the line", units(1000, 0), units(1020, 0), 0},
        {"backs away", units(1010, 0), units(990, 0), 0},
        {"diagonal through the middle", units(990, -40), units(1010, 40), 1},
    };
    for (const auto& c : cases) {
        move({{c.from, c.to}});
        const StepOutput out = step();
        EXPECT_EQ(state_of(out).passed, c.passed) << c.name;
    }
    state->clearDwell = 9;
    move({{units(990, 0), units(1010, 0)}});
    EXPECT_EQ(state_of(step()).clearDwell, 0);
}

TEST_F(CollimatorStep, ClosedGateOrDownedShipDoesNotPass) {
    move({{units(990, 0), units(1010, 0)}});
    EXPECT_EQ(state_of(step()).passed, 0);
    state->openedAt = {5, -1};
    h.seats[0]->downed = true;
    EXPECT_EQ(state_of(step()).passed, 0);
    h.seats[0]->downed = false;
    h.world.crew[0].reset();  // no ship at the tick's start
    EXPECT_EQ(state_of(step()).passed, 0);
}

TEST_F(CollimatorStep, TwoShipsPassOneGateATick) {
    state->openedAt = {5, 6};
    move({{units(990, 0), units(1010, 0)}, {units(990, 20), units(1010, 20)}});
    EXPECT_EQ(state_of(step()).passed, 1);
    // The second ship crossing the next gate is not tested on the same tick.
    move({{units(990, 0), units(1010, 0)}, {units(1990, 0), units(2010, 0)}});
    EXPECT_EQ(state_of(step()).passed, 1);
}

TEST_F(CollimatorStep, RespawnedShipsReappearPastTheLastPassedGate) {
    h.respawn = RespawnColumns{{RespawnColumn{true, 1, 0}}};
    move({{units(10, 0), units(10, 0)}});
    EXPECT_EQ(step().crew[0]->pos, units(10, 0));  // passed 0: birth pose
    state->passed = 2;
    state->openedAt = {1, 2};
    const StepOutput out = step();
    EXPECT_EQ(out.crew[0]->pos, units(2000 + 240, 0));
    EXPECT_EQ(out.crew[0]->facing, (Vec{kOne, 0}));
    state->passed = 1;
    h.respawn = RespawnColumns{{RespawnColumn{false, 0, 0}, RespawnColumn{true, 1, 0}}};
    move({{units(10, 0), units(10, 0)}, {units(20, 0), units(20, 0)}});
    const StepOutput two = step();
    EXPECT_EQ(two.crew[0]->pos, units(10, 0));
    EXPECT_EQ(two.crew[1]->pos, units(1240, 0));
}

TEST_F(CollimatorStep, RespawnedShipIsNotTestedAtTheGate) {
    state->openedAt = {5, -1};
    h.respawn = RespawnColumns{{RespawnColumn{true, 1, 0}}};
    move({{units(990, 0), units(1010, 0)}});
    EXPECT_EQ(state_of(step()).passed, 0);
}

TEST_F(CollimatorStep, LaserHitsShipsInItsSolidSpan) {
    move({{units(1302, 100), units(1302, 100)}, {units(1302, -150), units(1302, -150)}});
    h.seats[1]->hp = 50;
    h.tick = 0;  // the gap covers 0..120 along the wall: y -200..-80
    const StepOutput out = step();
    EXPECT_EQ(out.crew[0]->hp, 995);
    EXPECT_EQ(out.crew[0]->pos, units(1315, 100));
    EXPECT_EQ(out.crew[1]->hp, 50);
    EXPECT_EQ(out.crew[1]->pos, units(1302, -150));
}

TEST_F(CollimatorStep, WithoutGatesTheExitCountsFromTheFirstTick) {
    NativeValue m = fx::module();
    at(m, "data.geometry.gates") = NativeValue::array();
    at(m, "data.geometry.pockets") = NativeValue::array();
    module = build(m);
    state = fresh_state(0);
    move({{units(2450, 0), units(2450, 0)}});
    EXPECT_EQ(state_of(step()).exitDwell, 1);
    move({{units(2450, 0), units(2350, 0)}});
    state->exitDwell = 5;
    EXPECT_EQ(state_of(step()).exitDwell, 0);
    h.seats.clear();
    EXPECT_EQ(state_of(step()).exitDwell, 0);
}

TEST_F(CollimatorStep, ExitTicksAtMostZeroFinishesWithNobodyInside) {
    NativeValue m = fx::module();
    at(m, "data.units.EXIT_TICKS") = fx::integer(0);
    module = build(m);
    state->passed = 2;
    state->openedAt = {1, 2};
    h.tick = 77;
    const StepOutput out = step();
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(state_of(out).phase, 1);
    EXPECT_EQ(state_of(out).phaseTick, 77);
    EXPECT_EQ(state_of(out).exitDwell, 0);
}

TEST_F(CollimatorStep, FinishSetsParMarginAndStaysFinal) {
    NativeValue m = fx::module();
    at(m, "data.units.PAR_TICKS") = fx::integer(600);
    module = build(m);
    state->passed = 2;
    state->openedAt = {1, 2};
    state->runTicks = 649;
    state->exitDwell = 29;
    move({{units(2500, 90), units(2500, 100)}});
    h.tick = 900;
    StepOutput out = step();
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(state_of(out).runTicks, 650);
    EXPECT_EQ(state_of(out).phase, 1);
    EXPECT_EQ(state_of(out).phaseTick, 900);
    EXPECT_EQ(state_of(out).parMargin, -50);
    EXPECT_TRUE(module->is_clear(*out.state));

    state = std::dynamic_pointer_cast<CollimatorState>(out.state);
    h.tick = 901;
    out = step();
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(state_of(out).runTicks, 650);
    EXPECT_EQ(state_of(out).exitDwell, 30);
    EXPECT_EQ(state_of(out).phaseTick, 900);
}

TEST_F(CollimatorStep, ExitNeedsEveryGate) {
    state->passed = 1;
    move({{units(2500, 0), units(2500, 0)}});
    const StepOutput out = step();
    EXPECT_EQ(state_of(out).exitDwell, 0);
    EXPECT_FALSE(out.finished);
}

SolidRecord aperture(int64_t id, int64_t gate, const char* style = "collimator-aperture") {
    SolidRecord s;
    s.body.id = id;
    s.body.r = kOne;
    s.style = style;
    s.k = SolidExtras{};
    s.k->gate = gate;
    return s;
}

TEST_F(CollimatorStep, AperturesOfOpenGatesGoAndRibsTurn) {
    state->openedAt = {-1, -1};
    state->waveSeen = {true, false};
    state->clearDwell = 59;  // gate 0 opens this tick
    SolidRecord rib;
    rib.body.id = 9;
    rib.style = "rib-obstacle";
    rib.k = SolidExtras{};
    rib.k->rib = 0;
    SolidRecord stray_rib = rib;
    stray_rib.body.id = 10;
    stray_rib.k->rib = 1;  // no such rib spin
    h.world.solids = {aperture(1, 0), aperture(2, 1), aperture(3, 5), aperture(4, 0, "wall"), rib, stray_rib};
    h.tick = 59;
    const StepOutput out = step();
    std::vector<int64_t> ids;
    for (const SolidRecord& s : out.solids) ids.push_back(s.body.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 4, 9, 10}));
    EXPECT_EQ(out.solids[3].body.facing, (Vec{0, kOne}));  // a quarter turn, posed at tick 60
    EXPECT_FALSE(out.solids[4].body.facing);
}

TEST_F(CollimatorStep, OutputCarriesTheListsAndANewState) {
    h.enemies = {enemy(1)};
    ZoneRecord zone;
    zone.body.id = 44;
    h.zones = {zone};
    CellRecord cell;
    cell.body.id = 45;
    h.cells = {cell};
    BoltRecord bolt;
    bolt.body.id = 46;
    h.bolts = {bolt};
    const StepOutput out = step();
    EXPECT_NE(out.state.get(), state.get());
    EXPECT_EQ(state->waveSeen[0], false);  // the old state is untouched
    ASSERT_EQ(out.enemies.size(), 1u);
    ASSERT_EQ(out.zones.size(), 1u);
    EXPECT_EQ(out.zones[0].body.id, 44);
    ASSERT_EQ(out.cells.size(), 1u);
    EXPECT_EQ(out.cells[0].body.id, 45);
    ASSERT_EQ(out.bolts.size(), 1u);
    EXPECT_EQ(out.bolts[0].body.id, 46);
    EXPECT_FALSE(out.finished || out.reseat || out.wipe || out.reset_spawners);
    EXPECT_FALSE(out.next_entity_id);
}

TEST_F(CollimatorStep, ShorterStoredListsKeepTheGateClosed) {
    state->openedAt = {};
    state->waveSeen = {};
    h.enemies = {enemy(1)};
    move({{units(990, 0), units(1010, 0)}});
    const StepOutput out = step();
    EXPECT_EQ(state_of(out).passed, 0);
    EXPECT_EQ(state_of(out).clearDwell, 0);
}

TEST(CollimatorStepDeathTest, ForeignStateIsFatal) {
    const auto module = build(fx::module());
    StepHarness h;
    h.world.encounter = std::make_shared<tick::testing::TestState>("panopticon", 0);
    EXPECT_DEATH(h.step(*module), "HV FATAL Collimator module on a foreign encounter state");
    h.world.encounter.reset();
    EXPECT_DEATH(h.step(*module), "HV FATAL Collimator module on a foreign encounter state");
}

} // namespace
} // namespace hv::collimator
