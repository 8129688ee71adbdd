#include <gtest/gtest.h>

#include <vector>

#include "combat/frame.h"
#include "game/support/panopticon_harness.h"
#include "math/fixed.h"

namespace hv::panopticon {
namespace {

using namespace test;
namespace fx = panopticon_fixture;
using collimator_fixture::integer;

BoltRecord bolt_at(int64_t id, Vec pos, int64_t owner, int64_t damage, int64_t colour) {
    BoltRecord b;
    b.body.id = id;
    b.body.pos = pos;
    b.body.vel = Vec{};
    b.owner = owner;
    b.dmg = damage;
    if (colour != 0) b.attune = colour;
    return b;
}

PanopticonState mirror_phase(const tick::Module& module, int64_t hp) {
    PanopticonState s = opening(module, 1);
    s.phase = kMirror;
    s.phaseTick = 0;
    s.mirrorHp = {hp, hp};
    s.mirrorColor = {1, 1};
    return s;
}

TEST(PanopticonBolts, MirrorsTakeTheirColour) {
    const auto module = build(fx::module());  // mirror 0 at (150, 0), mirror 1 at (-150, 0)
    // A bolt without colour: wrong, consumed, never reaches the eye behind.
    StepHarness h = harness_with(mirror_phase(*module, 30), {units(0, 200)}, 50);
    h.bolts = {bolt_at(7, units(150, 0), 100, 40, 0), bolt_at(8, units(0, 400), 100, 40, 1)};
    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).wrongTick, 50);
    EXPECT_EQ(state_of(out).mirrorHp, (std::vector<int64_t>{30, 30}));
    ASSERT_EQ(out.bolts.size(), 1u);  // the one that reached nothing flies on
    EXPECT_EQ(out.bolts[0].body.id, 8);

    // The matching colour shatters it and throws a shard outwards.
    h.bolts = {bolt_at(7, units(150, 0), 100, 40, 1)};
    out = h.step(*module);
    const PanopticonState& s = state_of(out);
    EXPECT_EQ(s.mirrorHp, (std::vector<int64_t>{0, 30}));
    EXPECT_EQ(s.hitTick, 50);
    EXPECT_EQ(s.shatterTick, 50);
    ASSERT_EQ(out.added_solids.size(), 1u);
    const SolidRecord& shard = out.added_solids[0];
    EXPECT_EQ(shard.style, "panopticon-shard");
    EXPECT_EQ(shard.body.pos, units(150, 0));
    EXPECT_EQ(shard.k->vx, 2 * kOne);
    EXPECT_EQ(shard.k->vy, 0);
    EXPECT_EQ(shard.blocks, 13);
    EXPECT_TRUE(out.bolts.empty());

    // No shard while the arena already holds SHARD_MAX solids.
    h.world.solids.assign(10, SolidRecord{});
    out = h.step(*module);
    EXPECT_EQ(state_of(out).shatterTick, 50);
    EXPECT_TRUE(out.added_solids.empty());
}

TEST(PanopticonBolts, PathsFromTheTicksStart) {
    const auto module = build(fx::module());
    StepHarness h = harness_with(mirror_phase(*module, 30), {units(0, 200)}, 50);
    // The bolt crossed mirror 0 during the tick and now lies beyond it.
    h.bolts = {bolt_at(7, units(150, -40), 100, 40, 1)};
    combat::CombatResult frame;
    frame.trails.push_back(combat::BoltTrail{7, units(150, 40)});
    h.combat_frame = &frame;
    EXPECT_EQ(state_of(h.step(*module)).mirrorHp[0], 0);
    h.combat_frame = nullptr;  // without the start, only the end point counts
    EXPECT_EQ(state_of(h.step(*module)).mirrorHp[0], 30);
}

PanopticonState wall_phase(const tick::Module& module) {
    PanopticonState s = opening(module, 2);
    s.phase = kWall;
    s.phaseTick = 10;
    s.wallFill = 0;
    s.armour = 0;
    s.slots = {{5, 1}, {6, 2}, {7, 1}};  // nodes at x = -100, 0, 100 on y = -300
    s.seqOrder = {5, 6, 7};
    s.seqSlots = {0, 1, 2};
    return s;
}

TEST(PanopticonBolts, RelaysLightInOrder) {
    const auto module = build(fx::module());
    const Vec node0 = units(-100, -300);
    const Vec node2 = units(100, -300);

    // Out of order: every live pilot burns and a new sequence is drawn.
    StepHarness h = harness_with(wall_phase(*module), {units(0, 100), units(0, 120)}, 60);
    h.seats[1]->attune = 2;
    h.seats[1]->attuneFor = 500;
    h.bolts = {bolt_at(7, node2, 100, 1, 1)};
    StepOutput out = h.step(*module);
    const PanopticonState& burned = state_of(out);
    EXPECT_EQ(burned.burnTick, 60);
    EXPECT_EQ(burned.seqAt, 0);
    EXPECT_EQ(burned.seqOrder.size(), 2u);  // drawn anew for the squad
    for (const auto& seat : out.crew) {
        EXPECT_EQ(seat->hp, 950);
        EXPECT_EQ(seat->attune, 0);
        EXPECT_EQ(seat->attuneFor, 0);
        EXPECT_EQ(seat->markedFor, 20);
    }

    // A relay lit earlier in this sequence is only wrong.
    PanopticonState lit = wall_phase(*module);
    lit.seqAt = 1;
    h = harness_with(lit, {units(0, 100)}, 61);
    h.bolts = {bolt_at(7, node0, 100, 1, 1)};
    out = h.step(*module);
    EXPECT_EQ(state_of(out).wrongTick, 61);
    EXPECT_EQ(state_of(out).burnTick, -1);
    EXPECT_EQ(out.crew[0]->hp, 1000);

    // The wrong colour is only wrong too.
    h.world.encounter = std::make_shared<PanopticonState>(wall_phase(*module));
    h.bolts = {bolt_at(7, node0, 100, 1, 2)};
    out = h.step(*module);
    EXPECT_EQ(state_of(out).wrongTick, 61);
    EXPECT_EQ(state_of(out).seqAt, 0);

    // The last relay of the sequence that tears the last wall draws nothing new.
    PanopticonState last = wall_phase(*module);
    last.seqAt = 2;
    last.torn = 1;
    h = harness_with(last, {units(0, 100)}, 62);
    h.bolts = {bolt_at(7, node2, 100, 1, 1)};
    out = h.step(*module);
    const PanopticonState& done = state_of(out);
    EXPECT_EQ(done.torn, 2);
    EXPECT_EQ(done.relays, 1);
    EXPECT_EQ(done.seqAt, 3);
    EXPECT_EQ(done.seqOrder, (std::vector<int64_t>{5, 6, 7}));
    EXPECT_EQ(done.phase, kWall);  // the opening follows on the next tick
    h.world.encounter = out.state;
    h.bolts.clear();
    h.tick = 63;
    EXPECT_EQ(state_of(h.step(*module)).phase, kOpening);
}

TEST(PanopticonBolts, PupilNeedsAnInnerTolledShooter) {
    const auto module = build(fx::module());  // inner clear radius 240
    PanopticonState s = opening(*module, 1);
    s.phase = kPupil;
    s.phaseTick = 1000;
    s.pupil = 40;
    s.shockIn = 100;
    const struct {
        const char* name;
        Vec shooter;
        bool tolled;
        int64_t enrage;
        int64_t want_pupil;
    } cases[] = {
        {"inside and tolled", units(100, 0), true, -1, 30},
        {"outside the inner ring", units(0, 290), true, -1, 40},
        {"not tolled", units(100, 0), false, -1, 40},
        {"not tolled in the flood", units(100, 0), false, 1000, 30},
    };
    for (const auto& c : cases) {
        PanopticonState state = s;
        state.tolled[0] = c.tolled;
        state.enrageAt = c.enrage;
        StepHarness h = harness_with(state, {c.shooter}, 1001);
        h.bolts = {bolt_at(7, units(0, 0), 100, 10, 0)};
        const StepOutput out = h.step(*module);
        EXPECT_EQ(state_of(out).pupil, c.want_pupil) << c.name;
        EXPECT_EQ(state_of(out).wrongTick, c.want_pupil == 40 ? 1001 : -1) << c.name;
        EXPECT_TRUE(out.bolts.empty()) << c.name;
    }
    // The eye takes the armour in the stagger, whoever the shooter's seat.
    PanopticonState stagger = opening(*module, 1);
    stagger.phase = kStagger;
    stagger.shutter = 20;
    stagger.armour = 30;
    StepHarness h = harness_with(stagger, {units(0, 200)}, 10);
    h.bolts = {bolt_at(7, units(0, 0), 100, 12, 0), bolt_at(8, units(0, 0), 999, 12, 0)};
    EXPECT_EQ(state_of(h.step(*module)).armour, 18);  // a bolt without a shooter seat does nothing
}

// The gun lying at (0, -100) in the mirror phase.
PanopticonState gun_lying(const tick::Module& module) {
    PanopticonState s = mirror_phase(module, 30);
    s.gunLive = true;
    s.gunX = 0;
    s.gunY = -100 * kOne;
    return s;
}

TEST(PanopticonGun, PickupChargeAndFire) {
    const auto module = build(fx::module());  // LASER_CHARGE_TICKS 5
    for (const int64_t held_ticks : {4, 3}) {
        StepHarness h = harness_with(gun_lying(*module), {units(0, -90)}, 100);
        h.edges = {true};
        h.seats[0]->firePressTick = 100;  // fire pressed on the pickup tick
        StepOutput out = h.step(*module);
        EXPECT_EQ(state_of(out).gunner, 100);
        EXPECT_EQ(state_of(out).gunCharge, 1);
        h.edges = {false};
        for (int64_t t = 101; t <= 100 + held_ticks; ++t) {
            h.world.encounter = out.state;
            h.tick = t;
            out = h.step(*module);
        }
        EXPECT_EQ(state_of(out).gunCharge, 1 + held_ticks);
        EXPECT_EQ((Vec{state_of(out).gunX, state_of(out).gunY}), units(0, -90));  // carried
        h.world.encounter = out.state;
        h.seats[0]->firePressTick = -1;
        h.tick = 200;
        out = h.step(*module);
        const PanopticonState& s = state_of(out);
        EXPECT_EQ(s.gunCharge, 0);
        if (held_ticks == 4) {
            EXPECT_EQ(s.laserTick, 200);
            EXPECT_EQ(s.laserShooter, 100);
            EXPECT_EQ((Vec{s.laserToX, s.laserToY}), units(1000, -90));  // nothing in the way
            EXPECT_FALSE(s.gunLive);
            EXPECT_EQ(s.mintIn, 30);
        } else {
            EXPECT_EQ(s.laserTick, -1);  // released early: only the charge resets
            EXPECT_TRUE(s.gunLive);
            EXPECT_EQ(s.gunner, 100);
        }
    }
}

TEST(PanopticonGun, DownedHolderDropsForAnotherPilot) {
    const auto module = build(fx::module());
    PanopticonState s = gun_lying(*module);
    s.gunner = 100;
    StepHarness h = harness_with(s, {units(50, -50), units(60, -50)}, 100);
    h.seats[0]->downed = true;
    h.edges = {false, true};
    const StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).gunner, 101);
    EXPECT_EQ((Vec{state_of(out).gunX, state_of(out).gunY}), units(50, -50));
}

TEST(PanopticonGun, MintCountdown) {
    const auto module = build(fx::module());
    PanopticonState s = mirror_phase(*module, 30);
    s.mintIn = 2;
    StepHarness h = harness_with(s, {units(0, 200)}, 100);
    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).mintIn, 1);
    EXPECT_FALSE(state_of(out).gunLive);
    h.world.encounter = out.state;
    h.tick = 101;
    out = h.step(*module);
    EXPECT_TRUE(state_of(out).gunLive);
    EXPECT_EQ(state_of(out).mintTick, 101);
    EXPECT_EQ((Vec{state_of(out).gunX, state_of(out).gunY}), units(0, -100));
}

// A holder with a full charge releasing fire from pos, facing +x.
StepHarness releasing(const PanopticonState& state, Vec pos, int64_t tick) {
    PanopticonState s = state;
    s.gunLive = true;
    s.gunner = 100;
    s.gunCharge = 5;
    return harness_with(s, {pos}, tick);
}

TEST(PanopticonGun, LaserStopsAtTheNearestHit) {
    NativeValue m = fx::module_with("data.geometry.units.REWIND_TICKS", integer(40));
    const auto module = build(m);
    PanopticonState opening_phase = opening(*module, 1);
    opening_phase.phase = kOpening;
    opening_phase.shutter = 11;  // 10 once the shutter ticks
    opening_phase.shutterTotal = 120;

    // Clear line to the pupil: the shutter winds back.
    StepHarness h = releasing(opening_phase, units(-300, 0), 400);
    StepOutput out = h.step(*module);
    EXPECT_EQ(state_of(out).shutter, 50);
    EXPECT_EQ(state_of(out).laserToX, -30 * kOne);

    // A whole mirror in front of the pupil takes the beam.
    PanopticonState blocked = opening_phase;
    blocked.mirrorHp = {0, 5};
    blocked.mirrorColor = {1, 1};
    h = releasing(blocked, units(-300, 0), 400);
    out = h.step(*module);
    EXPECT_EQ(state_of(out).shutter, 10);
    EXPECT_EQ(state_of(out).laserToX, -170 * kOne);

    // A standing wall ends the beam first.
    PanopticonState walls = opening(*module, 1);
    walls.phase = kWall;
    walls.wallFill = 0;
    walls.armour = 0;
    walls.slots = {{5, 1}, {6, 2}, {7, 1}};
    walls.seqOrder = {5};
    walls.seqSlots = {0};
    h = releasing(walls, units(-580, 0), 400);
    out = h.step(*module);
    EXPECT_EQ(state_of(out).laserTick, 400);
    EXPECT_LE(state_of(out).laserToX, -519 * kOne);
    EXPECT_GE(state_of(out).laserToX, -521 * kOne);

    // In the pupil phase a hit stops the lattice.
    PanopticonState pupil = opening(*module, 1);
    pupil.phase = kPupil;
    pupil.pupil = 40;
    pupil.shockIn = 100;
    h = releasing(pupil, units(-100, 0), 400);
    EXPECT_EQ(state_of(h.step(*module)).latticeStop, 30);
}

} // namespace
} // namespace hv::panopticon
