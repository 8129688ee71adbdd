#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/arrive.h"
#include "enemy/context.h"
#include "enemy/kilnmaw_pose.h"
#include "enemy/step.h"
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

constexpr int64_t kTick = 30;

struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(siege_test::siege_tuning(), 0) {}

    // Steps e with the other enemies of the list around it.
    EnemyRecord step_among(const EnemyRecord& e, std::vector<EnemyRecord> others, EnemyContext& context,
                           int64_t tick = kTick) {
        enemies = std::move(others);
        enemies.push_back(e);
        prepare(context, false, tick);
        EnemyRecord out = e;
        enemy::dispatch(out, context);
        return out;
    }
};

// A kilnmaw past its birth, its chain grown, marked on objective 5.
EnemyRecord kilnmaw_at(Vec pos, Vec mark_point = {0, 120 * kOne}) {
    EnemyRecord e = marked(EnemyKind::KILNMAW, 4, pos, 5, mark_point);
    auto& state = *e.state.get_if<KilnmawState>();
    state.bornAt = 0;
    state.segmentsBorn = 3;
    return e;
}

EnemyRecord segment(int64_t id, int64_t index, Vec pos, int64_t parent = 4) {
    EnemyRecord s = enemy_test::enemy_at(EnemyKind::KILNMAW_SEGMENT, id, pos);
    s.parent = parent;
    s.state.get_if<KilnmawSegmentState>()->index = index;
    return s;
}

TEST(Kilnmaw, EmergesOneSegmentAtATimeFromTheOrigin) {
    struct Case {
        const char* name;
        Vec head;
        int64_t born;           // segmentsBorn before the step
        bool tail_present;      // segment born - 1 is alive
        bool spawns;
        bool still_emerging;
    };
    const Case cases[] = {
        {"head too close to the origin", {4 * kOne, 0}, 0, false, false, true},
        {"head one gap out", {5 * kOne, 0}, 0, false, true, true},
        {"tail one gap out", {30 * kOne, 0}, 1, true, true, true},
        {"tail missing", {30 * kOne, 0}, 2, false, false, true},
        {"chain complete", {30 * kOne, 0}, 3, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = marked(EnemyKind::KILNMAW, 4, c.head, 5, {0, 120 * kOne});
        e.home = {60 * kOne, 0};
        auto& state = *e.state.get_if<KilnmawState>();
        state.bornAt = 0;
        state.emerging = true;
        state.segmentsBorn = c.born;
        std::vector<EnemyRecord> others;
        if (c.tail_present) others.push_back(segment(10, c.born - 1, {5 * kOne, 0}));
        EnemyContext context;
        const EnemyRecord out = w.step_among(e, others, context);
        const auto& after = *out.state.get_if<KilnmawState>();
        EXPECT_EQ(after.emerging, c.still_emerging);
        ASSERT_EQ(context.spawns.size(), c.spawns ? 1u : 0u);
        if (c.spawns) {
            const enemy::SpawnRequest& s = context.spawns[0];
            EXPECT_EQ(s.kind, EnemyKind::KILNMAW_SEGMENT);
            EXPECT_EQ(s.pos, (Vec{0, 0}));
            EXPECT_EQ(s.facing, (Vec{kOne, 0}));  // toward the tail
            EXPECT_EQ(s.emerge, 20);
            EXPECT_EQ(s.fade, 8);
            EXPECT_EQ(s.fields->category, 2);
            EXPECT_EQ(s.fields->index, c.born);
            EXPECT_EQ(after.segmentsBorn, c.born + 1);
        }
        if (c.still_emerging) {
            // Only heads for its home: straight along +x, the change capped at ACCEL.
            EXPECT_EQ(out.vel, (Vec{kOne / 4, 0}));
            EXPECT_EQ(out.phase, 80);
            EXPECT_TRUE(context.telegraphs.empty());
        }
    }
}

TEST(Kilnmaw, BornAwayFromTheOriginLaysItsWholeChainOnAnArc) {
    World w;
    EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {50 * kOne, 0}, 5, {0, 120 * kOne});
    e.home = {0, 100 * kOne};  // far: no windup on this tick
    EnemyContext context;
    const EnemyRecord out = w.step(e, context, kTick);
    const auto& state = *out.state.get_if<KilnmawState>();
    EXPECT_EQ(state.bornAt, kTick);
    EXPECT_FALSE(state.emerging);
    ASSERT_EQ(context.spawns.size(), 3u);
    Vec previous = e.pos;
    for (std::size_t i = 0; i < 3; ++i) {
        const enemy::SpawnRequest& s = context.spawns[i];
        EXPECT_EQ(s.kind, EnemyKind::KILNMAW_SEGMENT);
        EXPECT_EQ(s.fields->index, static_cast<int64_t>(i));
        EXPECT_EQ(s.fade, 8);
        EXPECT_FALSE(s.emerge);
        // Each link turned about the origin by the rotor: about the same radius, counter-clockwise.
        EXPECT_LE(std::llabs(vec_length(s.pos) - 50 * kOne), 64) << i;  // the rotor rounds down a little
        EXPECT_GT(fixed_cross(previous, s.pos), 0) << i;
        EXPECT_EQ(s.facing, vec_direction(vec_sub(previous, s.pos))) << i;
        previous = s.pos;
    }
}

TEST(Kilnmaw, WindupShortensAfterEnrage) {
    const int64_t lengths[] = {120, 120, 90, 60, 60};
    for (int64_t cycles = 0; cycles < 5; ++cycles) {
        SCOPED_TRACE(cycles);
        World w;
        EnemyRecord e = kilnmaw_at({0, 100 * kOne});
        e.state.get_if<KilnmawState>()->cycles = cycles;
        e.facing = {0, kOne};
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        const auto& state = *out.state.get_if<KilnmawState>();
        const int64_t windup = lengths[cycles];
        EXPECT_EQ(out.phase, 81);
        EXPECT_EQ(out.vel, (Vec{0, 0}));
        EXPECT_EQ(state.attackTick, kTick);
        EXPECT_EQ(state.deadline, kTick + windup);
        EXPECT_EQ(state.chargeTicks, windup + 10);
        EXPECT_EQ(state.lungeTicks, 10);
        EXPECT_FALSE(state.directTravel);
        ASSERT_EQ(context.spawns.size(), 2u);  // one crystal per socket
        for (std::size_t i = 0; i < 2; ++i) {
            const enemy::SpawnRequest& crystal = context.spawns[i];
            enemy::SocketPose pose;
            ASSERT_TRUE(enemy::kilnmaw_socket_pose(out, w.tuning.kilnmaw, static_cast<int64_t>(i), pose));
            EXPECT_EQ(crystal.kind, EnemyKind::KILNMAW_CRYSTAL);
            EXPECT_EQ(crystal.pos, pose.pos);
            EXPECT_EQ(crystal.facing, pose.facing);
            EXPECT_EQ(crystal.hpMilli, 1000);
            EXPECT_EQ(crystal.seats, 1);
            EXPECT_EQ(crystal.fields->category, 3);
            EXPECT_EQ(crystal.fields->attackTick, kTick);
            EXPECT_EQ(crystal.fields->socket, static_cast<int64_t>(i));
        }
        ASSERT_EQ(context.telegraphs.size(), 1u);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.pos, (Vec{0, 100 * kOne}));
        EXPECT_EQ(t.body.r, 3 * kOne);
        EXPECT_EQ(t.fillFor, windup + 10);
        EXPECT_EQ(t.dmg, 13);
        EXPECT_EQ(t.body.facing, (Vec{0, kOne}));
        EXPECT_EQ(t.len, 20 * kOne);
        EXPECT_EQ(t.k->objective, 5);
        EXPECT_EQ(t.k->siegeOwner, 4);
        EXPECT_EQ(t.k->spawner, 4);
        EXPECT_EQ(t.k->attackTick, kTick);
        EXPECT_EQ(t.k->owned, true);
    }
}

TEST(Kilnmaw, PhaseMachine) {
    struct Case {
        const char* name;
        int64_t phase;
        int64_t tick;
        int64_t phase_after;
        Vec pos_after;
        Vec vel_after;
    };
    // Phase tick 100, deadline 130, recoveryUntil 130; the head at (0, 100),
    // facing up, its aim 4.0 short of the mark point (0, 120): (0, 116).
    const Case cases[] = {
        {"windup before the deadline", 81, 129, 81, {0, 100 * kOne}, {0, 0}},
        {"windup at the deadline", 81, 130, 82, {0, 100 * kOne}, {0, 0}},
        // Sixteen to go over the ten lunge ticks: 1.6 a tick.
        {"lunge starts", 82, 100, 82, {0, 100 * kOne}, {0, round_div(16 * kOne, 10)}},
        {"lunge, last tick", 82, 109, 82, {0, 100 * kOne}, {0, 16 * kOne}},
        {"lunge lands", 82, 110, 83, {0, 116 * kOne}, {0, 0}},
        {"recovering", 83, 129, 83, {0, 100 * kOne}, {0, 0}},
        {"recovered", 83, 130, 80, {0, 100 * kOne}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = kilnmaw_at({0, 100 * kOne});
        e.home = {0, 300 * kOne};  // far: no windup from the approach
        e.facing = {0, kOne};
        e.phase = c.phase;
        e.phaseTick = 100;
        e.vel = {kOne, kOne};
        auto& state = *e.state.get_if<KilnmawState>();
        state.deadline = 130;
        state.recoveryUntil = 130;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, c.tick);
        const auto& after = *out.state.get_if<KilnmawState>();
        EXPECT_EQ(out.phase, c.phase_after);
        EXPECT_EQ(out.pos, c.pos_after);
        EXPECT_EQ(out.vel, c.vel_after);
        EXPECT_EQ(after.clockTick, c.tick);
        if (c.phase == 82 && c.phase_after == 83) {
            EXPECT_EQ(after.impactTick, c.tick);
            EXPECT_EQ(after.cycles, 1);
            EXPECT_EQ(after.recoveryUntil, c.tick + 25);
        }
        if (c.phase == 83) {
            EXPECT_EQ(after.nextCradle, c.phase_after == 80);
        }
        EXPECT_TRUE(context.telegraphs.empty());
    }
}

TEST(Kilnmaw, ApproachCirclesTheOrbitOrHeadsHome) {
    struct Case {
        const char* name;
        int64_t mark;
        bool direct;
        Vec home;
        Vec facing;
    };
    const Vec up{0, kOne};
    // From (0, 100): the orbit point 10.0 ahead counter-clockwise, put back on the orbit.
    const Vec ahead = vec_direction(Vec{-10 * kOne, 100 * kOne});
    const Vec orbit_point{fixed_mul(ahead.x, 100 * kOne), fixed_mul(ahead.y, 100 * kOne)};
    const Case cases[] = {
        // Far from home: toward a point of the orbit ahead, counter-clockwise.
        {"orbiting", 5, false, {-100 * kOne, 0}, vec_direction(vec_sub(orbit_point, Vec{0, 100 * kOne}))},
        {"direct travel", 5, true, {-100 * kOne, 0}, up},
        {"within the orbit lead", 5, false, {0, 95 * kOne}, up},
        {"no mark", -1, false, {-100 * kOne, 0}, {kOne, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 100 * kOne}, c.mark, {0, 120 * kOne});
        auto& state = *e.state.get_if<KilnmawState>();
        state.bornAt = 0;
        state.segmentsBorn = 3;
        state.directTravel = c.direct;
        e.home = c.home;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.phase, 80);
        EXPECT_EQ(out.facing, c.facing);
        EXPECT_EQ(out.vel == (Vec{0, 0}), c.mark == -1);
    }
}

TEST(KilnmawSegment, FollowsTheNearestLowerLinkOrDiesWithItsHead) {
    struct Case {
        const char* name;
        bool head_gone;
        std::vector<int64_t> alive;  // indices of the other links
        int64_t own;
        Vec leader;                  // where it heads
    };
    // The head at (0, 0); link i at (10 (i + 1), 0); the stepped link at (50, 0).
    const Case cases[] = {
        {"behind its predecessor", false, {0, 1, 2}, 3, {30 * kOne, 0}},
        {"a gap in the chain", false, {0, 1}, 3, {20 * kOne, 0}},
        {"first link", false, {1, 2}, 0, {0, 0}},
        {"lower links gone", false, {4, 5}, 3, {0, 0}},
        {"head gone", true, {0, 1, 2}, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord head = marked(EnemyKind::KILNMAW, 4, {0, 0});
        if (c.head_gone) head.gone = 3;
        std::vector<EnemyRecord> others{head};
        for (const int64_t i : c.alive) others.push_back(segment(10 + i, i, {10 * (i + 1) * kOne, 0}));
        EnemyContext context;
        const EnemyRecord out = w.step_among(segment(20, c.own, {50 * kOne, 0}), others, context);
        if (c.head_gone) {
            EXPECT_EQ(out.gone, kTick);
            EXPECT_EQ(out.hp, 0);
            EXPECT_EQ(out.despawnCause, 3);
            continue;
        }
        EXPECT_FALSE(out.gone);
        EXPECT_EQ(out.facing, (Vec{-kOne, 0}));
        const Vec goal = vec_add(c.leader, Vec{5 * kOne, 0});
        EXPECT_EQ(out.vel, steer_arrive(out.pos, {}, goal, 2 * kOne, kOne / 4, kOne / 2));
    }
}

TEST(KilnmawSegment, StopsDeadWithinTheGap) {
    World w;
    EnemyRecord link = segment(20, 0, {4 * kOne, 0});
    link.vel = {-kOne, 0};
    EnemyContext context;
    const EnemyRecord out = w.step_among(link, {marked(EnemyKind::KILNMAW, 4, {0, 0})}, context);
    EXPECT_EQ(out.vel, (Vec{0, 0}));
    EXPECT_EQ(out.facing, (Vec{-kOne, 0}));
}

} // namespace
} // namespace hv
