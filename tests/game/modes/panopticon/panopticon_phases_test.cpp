#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/support/panopticon_harness.h"
#include "game/support/test_module.h"
#include "math/fixed.h"
#include "modes/panopticon/panopticon_content.h"

namespace hv::panopticon {
namespace {

using namespace test;
namespace fx = panopticon_fixture;
using collimator_fixture::int_array;
using collimator_fixture::integer;

// Ships well away from the emitters, spokes, rings and relays.
const std::vector<Vec> kTwoShips{units(0, 200), units(0, 210)};

PanopticonContent content_of(const NativeValue& module_map) {
    PanopticonContent c;
    const ReadResult read = read_panopticon_content(fx::root_of(module_map), c);
    EXPECT_TRUE(read) << read.reason();
    return c;
}

TEST(PanopticonPhases, EntranceOpensTheMirrorsOnTime) {
    for (const int64_t entrance : {0, 5}) {
        const auto module = build(fx::module_with("data.geometry.units.ENTRANCE_TICKS", integer(entrance)));
        StepHarness h = harness_with(opening(*module, 2), kTwoShips, 1);
        StepOutput out = h.step(*module);
        if (entrance == 5) {
            EXPECT_EQ(state_of(out).phase, kEntrance);
            h.tick = 5;
            out = h.step(*module);
        }
        const PanopticonState& s = state_of(out);
        EXPECT_EQ(s.phase, kMirror) << entrance;
        EXPECT_EQ(s.phaseTick, h.tick);
        EXPECT_EQ(s.squadSize, 2);
        EXPECT_EQ(s.armour, 45);  // 30 scaled by 1500 per mille for two
        EXPECT_EQ(s.mirrorHp, (std::vector<int64_t>{30, 30}));
        EXPECT_EQ(s.mirrorColor, (std::vector<int64_t>{1, 2}));
        ASSERT_EQ(s.gazes.size(), 1u);
        EXPECT_EQ(s.gazes[0].pos, units(0, 0));  // built this tick: still on the eye
        EXPECT_TRUE(s.gunLive);
        EXPECT_EQ(s.gunner, -1);
        EXPECT_EQ((Vec{s.gunX, s.gunY}), units(0, -100));
        EXPECT_EQ(s.mintTick, h.tick);
        EXPECT_EQ(s.reverseIn, 60);
        EXPECT_FALSE(out.finished);
    }
}

TEST(PanopticonPhases, MirrorAndSpokeBuilders) {
    NativeValue m = fx::module_with("data.geometry.units.MIRRORS", integer(6));
    sample::at(m, "data.geometry.units.MIRROR_FLOOR") = integer(3);
    const PanopticonContent c = content_of(m);
    for (const auto& [cycle, count] : {std::pair{0, 6u}, std::pair{2, 4u}, std::pair{5, 3u}}) {
        PanopticonState s;
        s.cycle = cycle;
        s.squadSize = 1;
        build_mirrors(c, s, 7);
        EXPECT_EQ(s.mirrorHp.size(), count) << cycle;
        // A solo cycle has one colour, alternating with the cycle.
        EXPECT_TRUE(std::all_of(s.mirrorColor.begin(), s.mirrorColor.end(),
                                [colour = 1 + (s.cycle & 1)](int64_t col) { return col == colour; }));
    }
    const std::vector<Gaze> spokes = build_spokes(c, 3, 100, -1);
    ASSERT_EQ(spokes.size(), 2u);
    EXPECT_EQ(spokes[0].ang, 100);
    EXPECT_EQ(spokes[1].ang, kAngleTurn / 2 + 100);
    EXPECT_EQ(spokes[1].angVel, -1000);
    EXPECT_EQ(spokes[1].state, 2);
    EXPECT_EQ(spokes[1].dormantTotal, 0);
    EXPECT_TRUE(build_spokes(c, -3, 0, 1).empty());
}

TEST(PanopticonPhases, StaggerLastsItsCycleEntry) {
    NativeValue m = fx::module_with("data.geometry.stagger_ticks", int_array({120, 90}));
    const auto module = build(m);
    PanopticonState s = opening(*module, 2);
    s.phase = kMirror;
    s.cycle = 3;
    s.armour = 45;
    s.mirrorHp = {0, 0};
    s.mirrorColor = {1, 2};
    StepHarness h = harness_with(s, kTwoShips, 100);
    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).phase, kStagger);
    EXPECT_EQ(state_of(out).shutter, 89);
    EXPECT_EQ(state_of(out).shutterTotal, 90);
    EXPECT_EQ(state_of(out).staggerTick, 100);
    int64_t back_at = -1;
    for (int64_t t = 101; t < 300 && back_at < 0; ++t) {
        h.world.encounter = out.state;
        h.tick = t;
        out = h.step(*module);
        if (state_of(out).phase == kMirror) back_at = t;
    }
    EXPECT_EQ(back_at, 189);  // the tick in which the shutter goes from 1 to 0
    EXPECT_EQ(state_of(out).cycle, 4);
    EXPECT_EQ(state_of(out).mirrorHp.size(), 1u);  // max(2 - 4, floor 1)
}

TEST(PanopticonPhases, ArmourGoneAtStaggerEntryGoesToTheWalls) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 2);
    s.phase = kMirror;
    s.armour = 0;
    s.mirrorHp = {0, 0};
    s.mirrorColor = {1, 2};
    StepHarness h = harness_with(s, kTwoShips, 50);
    const StepOutput out = h.step(*module);
    const PanopticonState& next = state_of(out);
    EXPECT_EQ(next.phase, kWall);
    EXPECT_EQ(next.wallFill, 10);  // entered this tick: the wall rule waits
    EXPECT_EQ(next.slots.size(), 3u);
    EXPECT_EQ(next.seqOrder.size(), 2u);
    EXPECT_EQ(next.seqSlots.size(), 2u);
    for (size_t i = 0; i < next.seqOrder.size(); ++i) {
        EXPECT_EQ(next.slots[static_cast<size_t>(next.seqSlots[i])].glyph, next.seqOrder[i]);
    }
    EXPECT_TRUE(next.gunLive);
}

TEST(PanopticonPhases, PoolsFollowTheSquad) {
    const auto module = build(fx::module());  // boss_milli [0, 1000, 1500]
    const struct {
        int64_t pool, want;
    } cases[] = {{20, 30}, {1, 2}, {0, 0}};
    for (const auto& c : cases) {
        PanopticonState s = opening(*module, 1);
        s.phase = kStagger;
        s.shutter = 50;
        s.armour = c.pool;
        s.pupil = c.pool;
        s.mirrorHp = {c.pool};
        s.mirrorColor = {1};
        StepHarness h = harness_with(s, kTwoShips, 10);  // a second pilot joined
        const StepOutput out = h.step(*module);
    const PanopticonState& next = state_of(out);
        EXPECT_EQ(next.poolSeats, 2);
        EXPECT_EQ(next.pupil, c.want) << c.pool;
        EXPECT_EQ(next.mirrorHp, std::vector<int64_t>{c.want}) << c.pool;
    }
    // Rescaling never goes past the full pool of the new squad.
    PanopticonState s = opening(*module, 1);
    s.phase = kStagger;
    s.shutter = 50;
    s.pupil = 1000;
    StepHarness h = harness_with(s, kTwoShips, 10);
    EXPECT_EQ(state_of(h.step(*module)).pupil, 60);
}

TEST(PanopticonPhases, SoloMirrorsFlipColour) {
    const auto module = build(fx::module());  // SOLO_MIRROR_TICKS 100
    PanopticonState s = opening(*module, 1);
    s.phase = kMirror;
    s.phaseTick = 1000;
    s.cycle = 1;
    s.mirrorHp = {5, 5};
    s.mirrorColor = {2, 2};
    for (const auto& [tick, colour] : {std::pair{1000, 2}, std::pair{1099, 2}, std::pair{1100, 1},
                                       std::pair{1199, 1}, std::pair{1200, 2}}) {
        StepHarness h = harness_with(s, {units(0, 200)}, tick);
        EXPECT_EQ(state_of(h.step(*module)).mirrorColor, (std::vector<int64_t>{colour, colour})) << tick;
    }
}

TEST(PanopticonPhases, FloodClosesTheWall) {
    NativeValue m = fx::module_with("data.geometry.units.ARENA_R", integer(900));
    sample::at(m, "data.geometry.units.FLOOR_R") = integer(400);
    sample::at(m, "data.geometry.units.ENRAGE_CLOSE_TICKS") = integer(1000);
    const auto module = build(m);
    PanopticonState s = opening(*module, 1);
    s.phase = kPupil;
    s.pupil = 40;
    s.enrageAt = 5000;
    for (const auto& [tick, wall] : {std::pair{5250, 775}, std::pair{6000, 400}, std::pair{9000, 400}}) {
        StepHarness h = harness_with(s, {units(0, 200)}, tick);
        EXPECT_EQ(state_of(h.step(*module)).wallR, wall) << tick;
    }
    // The flood starts ENRAGE_TICKS into the pupil phase.
    s.enrageAt = -1;
    s.phaseTick = 100;
    StepHarness h = harness_with(s, {units(0, 200)}, 399);
    EXPECT_EQ(state_of(h.step(*module)).enrageAt, -1);
    h.tick = 400;
    EXPECT_EQ(state_of(h.step(*module)).enrageAt, 400);
}

TEST(PanopticonPhases, WipeRestartsTheFight) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 2);
    s.phase = kStagger;
    s.shutter = 30;
    s.cycle = 2;
    s.armour = 10;
    s.torn = 1;
    s.tolled.assign(16, false);
    StepHarness h = harness_with(s, kTwoShips, 200);
    for (auto& seat : h.seats) seat->downed = true;
    SolidRecord shard;
    shard.body.id = 900;
    shard.body.pos = units(10, 10);
    shard.body.r = 5 * kOne;
    shard.style = "panopticon-shard";
    shard.k = SolidExtras{};
    SolidRecord other = shard;
    other.body.id = 901;
    other.style = "rock";
    h.world.solids = {shard, other};

    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).phase, kWiped);
    EXPECT_FALSE(out.reseat);
    EXPECT_EQ(out.solids.size(), 2u);
    for (int64_t t = 201; t <= 220; ++t) {
        h.world.encounter = out.state;
        h.world.solids = out.solids;
        h.tick = t;
        out = h.step(*module);
        if (t < 220) {
            EXPECT_EQ(state_of(out).phase, kWiped) << t;
        }
    }
    const PanopticonState& r = state_of(out);
    EXPECT_EQ(r.phase, kMirror);
    EXPECT_EQ(r.phaseTick, 220);
    EXPECT_EQ(r.cycle, 0);
    EXPECT_EQ(r.torn, 0);
    EXPECT_EQ(r.armour, 45);
    EXPECT_EQ(r.mirrorHp, (std::vector<int64_t>{30, 30}));
    EXPECT_EQ(r.mintIn, 30);
    EXPECT_FALSE(r.gunLive);
    EXPECT_EQ(r.tolled, std::vector<bool>(16, true));
    EXPECT_TRUE(out.reseat && out.wipe && out.fresh_runs);
    ASSERT_EQ(out.solids.size(), 1u);
    EXPECT_EQ(out.solids[0].body.id, 901);
}

TEST(PanopticonPhases, KillFinishesForGood) {
    const auto module = build(fx::module());
    PanopticonState s = opening(*module, 1);
    s.phase = kPupil;
    s.pupil = 0;  // the last bolt landed last tick
    s.gunLive = true;
    StepHarness h = harness_with(s, {units(0, 200)}, 700);
    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).phase, kKilled);
    EXPECT_EQ(state_of(out).killTick, 700);
    EXPECT_FALSE(state_of(out).gunLive);
    EXPECT_TRUE(out.finished);
    EXPECT_TRUE(module->is_clear(*out.state));
    for (int64_t t = 701; t < 705; ++t) {
        h.world.encounter = out.state;
        h.tick = t;
        out = h.step(*module);
        EXPECT_TRUE(out.finished);
        EXPECT_EQ(state_of(out).phase, kKilled);
    }
}

TEST(PanopticonPhases, ForeignStateIsFatal) {
    const auto module = build(fx::module());
    StepHarness h;
    h.world.encounter = std::make_shared<tick::testing::TestState>("collimator", 0);
    EXPECT_DEATH((void)h.step(*module), "Panopticon module on a foreign encounter state");
}

} // namespace
} // namespace hv::panopticon

namespace hv::panopticon {
namespace {

// A stored state that does not fit its content (the loader refuses it) still
// steps without reading past a list or overflowing; ASan and UBSan run this.
TEST(PanopticonPhases, OddStatesStepWithoutFault) {
    const auto module = build(fx::module());
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        const char* name;
        void (*change)(PanopticonState&);
    } cases[] = {
        // A cycle the fight never reaches still fits: the builders cap their rows.
        {"huge cycle", [](PanopticonState& s) { s.phase = kStagger; s.shutter = 1; s.armour = 5; s.cycle = kMax - 1; }},
        {"negative cycle", [](PanopticonState& s) { s.phase = kStagger; s.shutter = 1; s.armour = 5; s.cycle = kMin; }},
        {"extreme clocks",
         [](PanopticonState& s) {
             s.phase = kPupil;
             s.phaseTick = kMin;
             s.enrageAt = kMax;
             s.shockR = kMax;
             s.wallR = kMax;
             s.pupil = kMax;
         }},
        {"short lists",
         [](PanopticonState& s) {
             s.phase = kWall;
             s.ringAng.clear();
             s.mirrorHp = {5, 5, 5};
             s.mirrorColor = {1};
             s.slots = {{1, 1}};
             s.seqOrder = {1};
             s.seqSlots = {9};
             s.seqAt = kMin;
         }},
        {"sequence past its end", [](PanopticonState& s) { s.phase = kWall; s.slots = {{1, 1}, {2, 2}, {3, 1}}; s.seqAt = kMax; }},
        {"odd phase", [](PanopticonState& s) { s.phase = 99; s.poolSeats = kMin; s.squadSize = kMax; }},
        {"gun of a missing ship", [](PanopticonState& s) { s.phase = kMirror; s.gunLive = true; s.gunner = 4242; s.gunCharge = kMax; }},
    };
    for (const auto& c : cases) {
        PanopticonState s = opening(*module, 2);
        c.change(s);
        StepHarness h = harness_with(s, {units(0, 250), units(-100, -300)}, 1);
        h.bolts = {};
        for (int64_t t = 1; t <= 3; ++t) {
            BoltRecord b;
            b.body.id = t;
            b.body.pos = units(-100, -300);
            b.owner = 100;
            b.dmg = kMax;
            b.attune = 1;
            h.bolts = {b};
            h.tick = t;
            const StepOutput out = h.step(*module);
            h.world.encounter = out.state;
            h.seats = out.crew;
        }
        SUCCEED() << c.name;
    }
}

} // namespace
} // namespace hv::panopticon
