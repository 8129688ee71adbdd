#include <gtest/gtest.h>

#include <vector>

#include "game/support/panopticon_harness.h"
#include "math/fixed.h"

namespace hv::panopticon {
namespace {

using namespace test;
namespace fx = panopticon_fixture;
using collimator_fixture::integer;

// A pupil phase with the shock ring and the flood at rest.
PanopticonState quiet_pupil(const tick::Module& module, int64_t squad) {
    PanopticonState s = opening(module, squad);
    s.phase = kPupil;
    s.phaseTick = 1000;
    s.pupil = 40;
    s.shockIn = 100;
    return s;
}

TEST(PanopticonHazards, EmittersOrbitAndAttune) {
    NativeValue m = fx::module_with("data.geometry.units.EMITTERS", integer(4));
    const auto module = build(m);
    const std::vector<Vec> points{units(200, 0), units(0, 200), units(-200, 0), units(0, -200)};
    StepHarness h = harness_with(opening(*module, 4), points, 1);
    const StepOutput out = h.step(*module);
    const std::vector<int64_t> colours{1, 2, 1, 2};
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(out.crew[i]->attune, colours[i]) << i;

    // With the wall inside the emitter radius every field sits on the eye.
    PanopticonState s = opening(*module, 1);
    s.wallR = 0;
    StepHarness on_eye = harness_with(s, {units(0, 0)}, 1);
    EXPECT_EQ(on_eye.step(*module).crew[0]->attune, 1);
}

TEST(PanopticonHazards, TolledMarks) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 3);
    s.tolled = {false, true, true, false};
    // Seat 0 reaches an emitter, seat 1 is reborn in one, seat 2 is downed,
    // seat 3 is empty.
    StepHarness h = harness_with(s, {units(200, 0), units(-200, 0), units(0, 300)}, 1);
    h.seats[2]->downed = true;
    h.seats.emplace_back();
    h.respawn = RespawnColumns{};
    h.respawn->seats.resize(2);
    h.respawn->seats[1].respawned = true;
    const StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).tolled, (std::vector<bool>{true, false, false, false}));
}

TEST(PanopticonHazards, LatticeStopsThenTurnsBothWays) {
    const auto module = build(fx::module());  // ring steps 100 and 200
    PanopticonState s = opening(*module, 1);
    s.phase = kMirror;
    s.mirrorHp = {5, 5};
    s.mirrorColor = {1, 1};
    s.latticeStop = 3;
    s.ringAng = {0, 0};
    StepHarness h = harness_with(s, {units(0, 200)}, 10);
    for (int i = 0; i < 4; ++i) {
        const StepOutput out = h.step(*module);
        h.world.encounter = out.state;
        ++h.tick;
        const std::vector<int64_t> want = i < 3 ? std::vector<int64_t>{0, 0} : std::vector<int64_t>{100, kAngleTurn - 200};
        EXPECT_EQ(state_of(out).ringAng, want) << i;
    }
}

TEST(PanopticonHazards, ReversedSpokesFillBeforeTheyBurn) {
    NativeValue m = fx::module_with("data.geometry.units.SPOKE_STEP", integer(0));
    const auto module = build(m);
    PanopticonState s = opening(*module, 1);
    s.phase = kMirror;
    s.mirrorHp = {5, 5};
    s.mirrorColor = {1, 1};
    Gaze spoke;  // a live spoke along +x, standing from the eye to 160
    spoke.shape = "bar";
    spoke.state = 2;
    spoke.stateFor = 60000;
    spoke.pos = units(80, 0);
    spoke.len = 80 * kOne;
    spoke.half = 5 * kOne;
    spoke.fillTotal = 10;
    spoke.liveTotal = 60000;
    s.gazes = {spoke};
    s.reverseIn = 1;
    StepHarness h = harness_with(s, {units(100, 0)}, 10);
    StepOutput out = h.step(*module);
    const PanopticonState& turned = state_of(out);
    EXPECT_EQ(turned.spokeDir, -1);
    EXPECT_EQ(turned.reverseIn, 60);
    ASSERT_EQ(turned.gazes.size(), 1u);
    EXPECT_EQ(turned.gazes[0].state, 1);
    EXPECT_EQ(turned.gazes[0].stateFor, 10);
    int64_t hp = out.crew[0]->hp;
    EXPECT_EQ(hp, 999);  // the spoke burned once before it turned
    int64_t burned_at = -1;
    for (int64_t t = 11; t <= 25 && burned_at < 0; ++t) {
        h.world.encounter = out.state;
        h.seats = out.crew;
        h.tick = t;
        out = h.step(*module);
        if (out.crew[0]->hp < hp) burned_at = t;
    }
    EXPECT_EQ(burned_at, 20);  // live again on the tenth advance
}

TEST(PanopticonHazards, ShardsTurnBackAtTheWall) {
    const auto module = build(fx::module());  // wall 600, SHARD_R 5: limit 595
    const auto shard_at = [](int64_t x, int64_t vx) {
        SolidRecord s;
        s.body.id = 50;
        s.body.pos = Vec{x, 0};
        s.body.r = 5 * kOne;
        s.style = "panopticon-shard";
        s.k = SolidExtras{};
        s.k->vx = vx;
        s.k->vy = 0;
        return s;
    };
    const struct {
        int64_t x, vx, want_x, want_vx;
    } cases[] = {
        {593 * kOne, 2 * kOne, 595 * kOne, 2 * kOne},   // ends exactly at the limit: taken
        {594 * kOne, 2 * kOne, 592 * kOne, -2 * kOne},  // would pass it: steps back and turns
        {100 * kOne, -3 * kOne, 97 * kOne, -3 * kOne},
    };
    for (const auto& c : cases) {
        StepHarness h = harness_with(opening(*module, 1), {units(0, 200)}, 1);
        SolidRecord rock = shard_at(c.x, c.vx);
        rock.style = "rock";
        rock.body.id = 51;
        h.world.solids = {shard_at(c.x, c.vx), rock};
        const StepOutput out = h.step(*module);
        ASSERT_EQ(out.solids.size(), 2u);
        EXPECT_EQ(out.solids[0].body.pos.x, c.want_x) << c.x;
        EXPECT_EQ(out.solids[0].k->vx, c.want_vx) << c.x;
        EXPECT_EQ(out.solids[1].body.pos.x, c.x);  // other solids stand still
    }
}

TEST(PanopticonHazards, LatticeColoursAndSquadRings) {
    const auto module = build(fx::module());
    const struct {
        const char* name;
        int64_t squad;
        Vec pos;
        int64_t attune;
        bool hurt;
    } cases[] = {
        {"colour 2 in segment 1 of ring 0", 1, units(0, 250), 2, false},
        {"colour 2 in segment 2 of ring 0", 1, units(-250, 0), 2, true},
        {"solo pilot on ring 1", 1, units(0, 350), 0, false},
        {"squad pilot on ring 1", 2, units(0, 350), 0, true},
        {"between the bands", 2, units(0, 300), 0, false},
    };
    for (const auto& c : cases) {
        StepHarness h = harness_with(quiet_pupil(*module, c.squad), {c.pos, units(0, -150)}, 1001);
        h.seats[0]->attune = c.attune;
        h.seats[0]->attuneFor = 1000;
        const StepOutput out = h.step(*module);
        const ShipRecord& ship = *out.crew[0];
        EXPECT_EQ(ship.hp, c.hurt ? 998 : 1000) << c.name;
        if (c.hurt) {
            EXPECT_EQ(ship.downBy, "");
            const Vec away = vec_direction(c.pos);
            EXPECT_EQ(ship.vel, (Vec{fixed_mul(away.x, kOne), fixed_mul(away.y, kOne)})) << c.name;
        }
    }
}

TEST(PanopticonHazards, ShockAndFloodMark) {
    const auto module = build(fx::module());
    PanopticonState s = quiet_pupil(*module, 1);
    s.shockR = 90 * kOne;  // grows by 10 before the hazards
    StepHarness h = harness_with(s, {units(100, 0), units(0, 150)}, 1001);
    StepOutput out = h.step(*module);
    EXPECT_EQ(out.crew[0]->hp, 997);
    EXPECT_EQ(out.crew[0]->markedFor, 20);
    EXPECT_EQ(out.crew[1]->hp, 1000);

    s = quiet_pupil(*module, 1);
    s.enrageAt = 1000;
    s.phaseTick = 900;
    // 1 tick into a 200 tick close: p = 5 per mille, the wall at 600 - 2 = 598, the band from 578.
    StepHarness flood = harness_with(s, {units(580, 0), units(570, 0)}, 1001);
    out = flood.step(*module);
    EXPECT_EQ(state_of(out).wallR, 598);
    EXPECT_EQ(out.crew[0]->hp, 999);
    EXPECT_EQ(out.crew[0]->markedFor, 20);
    EXPECT_EQ(out.crew[1]->hp, 1000);
}

TEST(PanopticonHazards, LanceUnderItsSignatureIsSpared) {
    const auto module = build(fx::module());
    PanopticonState s = quiet_pupil(*module, 2);
    s.enrageAt = 1000;
    s.phaseTick = 900;
    s.shockR = 340 * kOne;
    StepHarness h = harness_with(s, {units(0, 350), units(0, 350)}, 1001);
    for (auto& seat : h.seats) seat->hullId = "lance";
    h.seats[0]->sigFor = 5;
    const StepOutput out = h.step(*module);
    EXPECT_EQ(out.crew[0]->hp, 1000);
    EXPECT_LT(out.crew[1]->hp, 1000);
}

} // namespace
} // namespace hv::panopticon
