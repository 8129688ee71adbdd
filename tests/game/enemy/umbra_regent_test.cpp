#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/siege_ops.h"
#include "enemy/step.h"
#include "enemy/umbra_regent.h"
#include "enemy/umbra_regent_ops.h"
#include "game/support/enemy_world.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using siege_test::kOne;
using siege_test::marked;

constexpr int64_t kNow = 200;
constexpr std::array<int64_t, 4> kNone{-1, -1, -1, -1};

struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(siege_test::siege_tuning(), 0) {}
};

UmbraRegentState& state_of(EnemyRecord& regent) { return *regent.state.get_if<UmbraRegentState>(); }
const UmbraRegentState& state_of(const EnemyRecord& regent) { return *regent.state.get_if<UmbraRegentState>(); }

// A regent on its home at (0, 100), facing its mark at (0, 150), its beat far off.
EnemyRecord regent_at_home() {
    EnemyRecord e = marked(EnemyKind::UMBRA_REGENT, 4, {0, 100 * kOne}, 5, {0, 150 * kOne});
    e.facing = {0, kOne};
    UmbraRegentState& s = state_of(e);
    s.turning = false;
    s.visit = 1;
    s.beatClock = kNow - 1;
    s.beatWing = 3;
    s.beatAt = kNow + 100;
    return e;
}

TEST(UmbraRegentBeat, ScheduleTakesTheNextEnabledWing) {
    struct Case {
        int64_t from;
        int64_t disabled;
        int64_t phase;
        int64_t wing;
        int64_t chosen;
    };
    const Case cases[] = {
        {-1, 0, 80, -1, 0}, {0, 0, 80, -1, 1},  {3, 0, 80, -1, 0},   {0, 0b0010, 80, -1, 2},
        {1, 0, 81, 2, 3},   {1, 0, 80, 2, 2},   {1, 0b1011, 81, 2, -1}, {1, 0b1111, 80, -1, -1},
        {2, 0b1011, 80, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.disabled);
        EnemyRecord e = regent_at_home();
        e.phase = c.phase;
        UmbraRegentState& s = state_of(e);
        s.disabled = c.disabled;
        s.wing = c.wing;
        s.warnings = {1, 2, 3, 4};
        enemy::schedule_beat(e, 77, c.from);
        EXPECT_EQ(s.beatWing, c.chosen);
        EXPECT_EQ(s.beatAt, c.chosen < 0 ? -1 : 77);
        std::array<int64_t, 4> beats = kNone;
        if (c.chosen >= 0) beats[static_cast<std::size_t>(c.chosen)] = 77;
        EXPECT_EQ(s.beats, beats);
        EXPECT_EQ(s.warnings, kNone);
    }
}

TEST(UmbraRegentBeat, FlingCatchesTheShipsOnTheWingsSide) {
    World w;
    // Facing up from (0, 100): wing 2 owns the front left, that is -x.
    w.seats = {enemy_test::lance_at(7, {-5 * kOne, 105 * kOne}), enemy_test::lance_at(8, {5 * kOne, 105 * kOne}),
               enemy_test::lance_at(9, {-50 * kOne, 100 * kOne})};
    EnemyRecord e = regent_at_home();
    e.home = {0, 300 * kOne};
    state_of(e).beatWing = 2;
    state_of(e).beatAt = kNow;
    EnemyContext context;
    const EnemyRecord out = w.step(e, context, kNow);
    const UmbraRegentState& s = state_of(out);
    ASSERT_EQ(s.pulses.size(), 4u);
    EXPECT_EQ(s.pulses[2].tick, kNow + 1);
    ASSERT_EQ(s.pulses[2].targets.size(), 1u);  // the far ship is beyond FLING_REACH
    EXPECT_EQ(s.pulses[2].targets[0].id, 7);
    EXPECT_EQ(s.pulses[2].targets[0].direction, vec_direction(Vec{-5 * kOne, 5 * kOne}));
    // The next beat, FLING_CADENCE / 4 later, on the next wing.
    EXPECT_EQ(s.beatWing, 3);
    EXPECT_EQ(s.beatAt, kNow + 10);
    EXPECT_EQ(s.warnings, kNone);
    EXPECT_EQ(s.flaps, (std::array<int64_t, 4>{0, 0, 0, 0}));

    // One tick on, the flung arm snaps back to -FLAP_ANGLE and returns.
    EnemyContext next;
    const EnemyRecord later = w.step(out, next, kNow + 1);
    EXPECT_EQ(state_of(later).flaps[2], -3000);
    EXPECT_EQ(state_of(later).flaps[3], round_div(1 * 3000, 10));  // the warning of wing 3 began at now + 0
}

TEST(UmbraRegentBeat, WarningOpensTheArmAndSkippedTicksRebook) {
    struct Case {
        const char* name;
        int64_t clock;
        int64_t wing;
        int64_t at;
        int64_t wing_after;
        int64_t at_after;
        std::array<int64_t, 4> flaps;
    };
    const Case cases[] = {
        // Six ticks into the ten-tick warning: 6/10 of FLAP_ANGLE.
        {"warning", kNow - 1, 1, kNow + 4, 1, kNow + 4, {0, 1800, 0, 0}},
        {"before the warning", kNow - 1, 1, kNow + 11, 1, kNow + 11, {0, 0, 0, 0}},
        // A skipped tick books the same wing again, FLING_WARNING from now.
        {"skipped tick", kNow - 2, 1, kNow + 4, 1, kNow + 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = regent_at_home();
        e.home = {0, 300 * kOne};
        UmbraRegentState& s = state_of(e);
        s.beatClock = c.clock;
        s.beatWing = c.wing;
        s.beatAt = c.at;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kNow);
        EXPECT_EQ(state_of(out).beatWing, c.wing_after);
        EXPECT_EQ(state_of(out).beatAt, c.at_after);
        EXPECT_EQ(state_of(out).beatClock, kNow);
        EXPECT_EQ(state_of(out).flaps, c.flaps);
    }
}

TEST(UmbraRegentBeat, AllWingsDisabledMeansNoBeat) {
    World w;
    w.seats = {enemy_test::lance_at(7, {-5 * kOne, 105 * kOne})};
    EnemyRecord e = regent_at_home();
    e.home = {0, 300 * kOne};
    UmbraRegentState& s = state_of(e);
    s.disabled = 0b1111;
    s.beatWing = 2;
    s.beatAt = kNow;
    s.folds = {0, 4500, 5000, 100};
    s.swipes = {700, -700, 300, 0};
    EnemyContext context;
    const EnemyRecord out = w.step(e, context, kNow);
    EXPECT_EQ(state_of(out).beatWing, -1);
    EXPECT_EQ(state_of(out).beatAt, -1);
    EXPECT_EQ(state_of(out).flaps, (std::array<int64_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(state_of(out).pulses[2].tick, -1);
    // Disabled arms fold up to FOLD_ANGLE; swipes return toward 0 without crossing it.
    EXPECT_EQ(state_of(out).folds, (std::array<int64_t, 4>{1000, 5000, 5000, 1100}));
    EXPECT_EQ(state_of(out).swipes, (std::array<int64_t, 4>{200, -200, 0, 0}));
}

TEST(UmbraRegentChallenge, PlantsTheWingsHingeAndLaysTheStrike) {
    struct Case {
        int64_t completed;
        int64_t windup;
    };
    const Case cases[] = {{0, 60}, {1, 40}, {2, 30}, {5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        World w;
        EnemyRecord e = regent_at_home();
        state_of(e).completed = c.completed;
        state_of(e).color = 2;
        state_of(e).beatWing = 0;  // the challenged wing gives up its beat
        state_of(e).beatAt = kNow + 3;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kNow);
        const UmbraRegentState& s = state_of(out);
        EXPECT_EQ(out.phase, 81);
        EXPECT_EQ(out.phaseTick, kNow);
        EXPECT_EQ(s.attackTick, kNow);
        EXPECT_EQ(s.wing, 0);
        EXPECT_EQ(s.windup, c.windup);
        EXPECT_EQ(s.deadline, kNow + c.windup);
        EXPECT_EQ(s.beatWing, 1);
        EXPECT_EQ(s.beatAt, kNow + 10);
        ASSERT_EQ(context.spawns.size(), 1u);
        const enemy::SpawnRequest& hinge = context.spawns[0];
        EXPECT_EQ(hinge.kind, EnemyKind::REGENT_HINGE);
        // PIVOTS[0] (2, -2) moved HINGE_CLEARANCE forward, turned by the facing.
        EXPECT_EQ(hinge.pos, (Vec{2 * kOne, 104 * kOne}));
        EXPECT_EQ(hinge.facing, (Vec{0, kOne}));
        EXPECT_EQ(hinge.hpMilli, 1000);
        EXPECT_EQ(hinge.fields->category, 9);
        EXPECT_EQ(hinge.fields->challenge, 0);
        EXPECT_EQ(hinge.fields->color, 2);
        EXPECT_EQ(hinge.fields->visit, 1);
        EXPECT_EQ(hinge.fields->wing, 0);
        EXPECT_EQ(hinge.fields->originY, 100 * kOne);
        ASSERT_EQ(context.telegraphs.size(), 1u);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.pos, (Vec{0, 100 * kOne}));
        EXPECT_EQ(t.fillFor, 8 + c.windup + 1);
        EXPECT_EQ(t.chargeHoldFor, 9);
        EXPECT_EQ(t.len, 50 * kOne);  // the mark is farther than STRIKE_REACH
        EXPECT_EQ(t.dmg, 17);
        EXPECT_EQ(t.k->by, "enemy:umbra-regent");
        EXPECT_EQ(t.k->objective, 5);
        EXPECT_EQ(t.k->siegeOwner, 4);
    }
}

TEST(UmbraRegentChallenge, WithoutRoomForAHingeTheCycleIsGivenUp) {
    World w;
    w.tuning.regent->FLING_REACH = 3 * kOne;  // the hinge spot lies 4.5 out
    EnemyContext context;
    const EnemyRecord out = w.step(regent_at_home(), context, kNow);
    EXPECT_EQ(out.phase, 80);
    EXPECT_TRUE(state_of(out).nextCradle);
    EXPECT_EQ(state_of(out).attackTick, -1);
    EXPECT_TRUE(context.spawns.empty());
    EXPECT_TRUE(context.telegraphs.empty());
}

TEST(UmbraRegentPhases, SwingsStrikesRecoversAndEndsTheCycle) {
    struct Case {
        const char* name;
        int64_t phase;
        int64_t phase_tick;
        int64_t challenge;
        int64_t phase_after;
        int64_t swipe;  // of wing 1 after the step
        int64_t challenge_after;
    };
    const Case cases[] = {
        // Half the 60-tick windup drawn back: -DRAWBACK_ANGLE / 2.
        {"windup", 81, kNow - 30, 0, 81, -2000, 0},
        {"strike", 82, kNow - 3, 0, 82, 3 * 900 - 4000, 0},
        {"strike over", 82, kNow - 9, 0, 83, 9 * 900 - 4000, 0},
        {"next challenge", 83, kNow - 20, 0, 81, 0, 1},
        {"cycle done", 83, kNow - 20, 3, 80, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = regent_at_home();
        e.phase = c.phase;
        e.phaseTick = c.phase_tick;
        UmbraRegentState& s = state_of(e);
        s.wing = 1;
        s.windup = 60;
        s.challenge = c.challenge;
        s.recoveryUntil = kNow;
        s.window = true;
        s.order = {1, 0, 2, 3};
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kNow);
        EXPECT_EQ(out.phase, c.phase_after);
        EXPECT_EQ(out.vel, (Vec{0, 0}));
        EXPECT_EQ(state_of(out).challenge, c.challenge_after);
        if (c.phase != 83) {
            EXPECT_EQ(state_of(out).swipes[1], c.swipe);
        } else {
            EXPECT_FALSE(state_of(out).window);
        }
        if (c.phase_after == 83) {
            EXPECT_EQ(state_of(out).recoveryUntil, kNow + 20);
        }
        if (c.name == std::string("next challenge")) {
            EXPECT_EQ(state_of(out).wing, 0);  // order[1]
        }
        if (c.phase_after == 80) {
            EXPECT_EQ(state_of(out).completed, 1);
            EXPECT_TRUE(state_of(out).nextCradle);
        }
    }
}

TEST(UmbraRegentApproach, TurnsInPlaceBeforeItWalks) {
    World w;
    EnemyRecord e = regent_at_home();
    e.pos = {0, 80 * kOne};  // well inside the orbit: straight home
    e.home = {0, 60 * kOne};
    e.facing = {kOne, 0};
    state_of(e).turning = true;
    EnemyContext context;
    const EnemyRecord turned = w.step(e, context, kNow);
    EXPECT_EQ(turned.vel, (Vec{0, 0}));
    EXPECT_TRUE(state_of(turned).turning);
    EXPECT_EQ(turned.facing, siege_test::small_rotor());  // a quarter turn away: one rotor's worth

    e.facing = {0, kOne};  // facing the mark exactly
    EnemyContext second;
    const EnemyRecord walking = w.step(e, second, kNow);
    EXPECT_FALSE(state_of(walking).turning);
    EXPECT_EQ(walking.vel, steer_arrive(e.pos, {}, e.home, 2 * kOne, kOne / 4, kOne / 2));
}

TEST(UmbraRegent, AnAbortedRegentOnlyKeepsItsRetinue) {
    World w;
    EnemyRecord e = regent_at_home();
    e.phase = 81;
    e.vel = {kOne, 0};
    state_of(e).aborted = true;
    EnemyContext context;
    const EnemyRecord out = w.step(e, context, kNow);
    EXPECT_EQ(out.phase, 81);
    EXPECT_EQ(out.vel, (Vec{kOne, 0}));
    EXPECT_EQ(state_of(out), state_of(e));
}

std::vector<enemy::SiegeCandidate> four_objectives() {
    std::vector<enemy::SiegeCandidate> out;
    int64_t id = 11;
    for (const int64_t degrees : {10, 100, 200, 300}) {
        const Vec u = unit_vector_at(trig_table(), degrees * kAngleTurn / 360);
        out.push_back({id++, {fixed_mul(u.x, 200 * kOne), fixed_mul(u.y, 200 * kOne)}});
    }
    return out;
}

TEST(UmbraRegentTarget, NextVisitGoesCounterClockwise) {
    const std::vector<enemy::SiegeCandidate> candidates = four_objectives();
    struct Case {
        std::size_t current;
        std::size_t next;
    };
    for (const Case c : {Case{1, 2}, Case{3, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.current);
        const enemy::EnemyTuning tuning = siege_test::siege_tuning();
        EnemyRecord e = marked(EnemyKind::UMBRA_REGENT, 4, {0, 0}, candidates[c.current].id, candidates[c.current].pos);
        UmbraRegentState& s = state_of(e);
        s.visit = 3;
        s.nextCradle = true;
        s.disabled = 0b0101;
        Random random(5);
        const enemy::SiegePolicyContext policy{candidates, &random, 2 * kOne, nullptr, kNow};
        enemy::umbra_regent_siege_target(e, policy, tuning);
        EXPECT_EQ(s.mark, candidates[c.next].id);
        EXPECT_EQ(s.markX, candidates[c.next].pos.x);
        EXPECT_EQ(s.visit, 4);
        EXPECT_FALSE(s.nextCradle);
        EXPECT_EQ(s.disabled, 0);
        EXPECT_EQ(s.challenge, 0);
        EXPECT_TRUE(s.turning);
        EXPECT_EQ(s.beatWing, 0);
        EXPECT_EQ(s.beatAt, kNow + 10);
        EXPECT_EQ(s.beats, (std::array<int64_t, 4>{kNow + 10, -1, -1, -1}));
        EXPECT_TRUE(s.color == 1 || s.color == 2);
        std::array<int64_t, 4> order = s.order;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::array<int64_t, 4>{0, 1, 2, 3}));
        EXPECT_EQ(e.phase, 80);
        // Approaching: the home is the orbit point in the target's direction.
        const Vec u = vec_direction(candidates[c.next].pos);
        EXPECT_EQ(e.home, (Vec{fixed_mul(u.x, 100 * kOne), fixed_mul(u.y, 100 * kOne)}));
    }
}

TEST(UmbraRegentTarget, AKeptVisitIsNotReset) {
    const std::vector<enemy::SiegeCandidate> candidates = four_objectives();
    const enemy::EnemyTuning tuning = siege_test::siege_tuning();
    EnemyRecord e = marked(EnemyKind::UMBRA_REGENT, 4, {0, 0}, candidates[1].id, candidates[1].pos);
    e.phase = 81;
    state_of(e).visit = 2;
    state_of(e).challenge = 2;
    const Vec home{7, 7};
    e.home = home;
    Random random(5);
    const enemy::SiegePolicyContext policy{candidates, &random, 2 * kOne, nullptr, kNow};
    enemy::umbra_regent_siege_target(e, policy, tuning);
    EXPECT_EQ(state_of(e).visit, 2);
    EXPECT_EQ(state_of(e).challenge, 2);
    EXPECT_EQ(state_of(e).mark, candidates[1].id);
    EXPECT_EQ(e.phase, 81);
    EXPECT_EQ(e.home, home);  // an attacking elite keeps its home
}

TEST(SiegeTarget, AnEliteWhoseTargetWentRecoversOrTakesARandomOne) {
    const std::vector<enemy::SiegeCandidate> candidates = four_objectives();
    struct Case {
        const char* name;
        int64_t phase;
        int64_t mark;
        int64_t phase_after;
        bool takes;
    };
    const Case cases[] = {
        {"striking", 81, 99, 83, false},
        {"approaching", 80, 99, 80, true},
        {"kept", 80, 12, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord e = marked(EnemyKind::SUTURE, 4, {0, 0}, c.mark, {1, 1});
        e.phase = c.phase;
        Random random(9);
        const enemy::SiegePolicyContext policy{candidates, &random, 2 * kOne, nullptr, kNow};
        enemy::choose_siege_target(e, policy, 3 * kOne, kOne, 25);
        EXPECT_EQ(e.phase, c.phase_after);
        const auto& s = *e.state.get_if<SutureState>();
        if (!c.takes) {
            EXPECT_EQ(s.mark, -1);
            EXPECT_EQ(s.recoveryUntil, kNow + 25);
            continue;
        }
        const auto it = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const enemy::SiegeCandidate& o) { return o.id == s.mark; });
        ASSERT_NE(it, candidates.end());
        if (c.mark == 12) {
            EXPECT_EQ(s.mark, 12);
        }
        EXPECT_EQ(s.markX, it->pos.x);
        // The home lies RADIUS + STANDOFF + the objective radius (6.0) from the target, toward the elite.
        EXPECT_LE(std::llabs(vec_length(vec_sub(e.home, it->pos)) - 6 * kOne), 4);
        EXPECT_LT(vec_length(e.home), vec_length(it->pos));
    }
}

} // namespace
} // namespace hv
