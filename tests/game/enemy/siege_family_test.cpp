#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/siege_family.h"
#include "enemy/siege_ops.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using siege_test::kOne;
using siege_test::marked;

struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(siege_test::siege_tuning(), 0) {}
};

constexpr int64_t kTick = 30;

TEST(SiegeApproach, WalksHomeFacingTheMarkAndWindsUpOnArrival) {
    struct Case {
        EnemyKind kind;
        Vec pos;
        int64_t mark;
        Vec vel;         // after the step
        int64_t phase;   // after the step
    };
    const Case cases[] = {
        // Far from home: the change toward home is capped at ACCEL.
        {EnemyKind::BELLOWS, {0, 0}, 5, {kOne / 4, 0}, 80},
        {EnemyKind::KILNBORN, {0, 0}, 5, {kOne / 4, 0}, 80},
        {EnemyKind::SUTURE, {0, 0}, 5, {kOne / 4, 0}, 80},
        // Within ARRIVE_R (2.0) of home: stop and wind up.
        {EnemyKind::BELLOWS, {9 * kOne, 0}, 5, {0, 0}, 81},
        {EnemyKind::KILNBORN, {8 * kOne, 0}, 5, {0, 0}, 81},
        {EnemyKind::SUTURE, {10 * kOne, 0}, 5, {0, 0}, 81},
        // Without a mark the elite stands where it is.
        {EnemyKind::BELLOWS, {0, 0}, -1, {0, 0}, 80},
        {EnemyKind::KILNBORN, {10 * kOne, 0}, -1, {0, 0}, 80},
        {EnemyKind::SUTURE, {10 * kOne, 0}, -1, {0, 0}, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enemy_kind_name(c.kind) + " at " + std::to_string(c.pos.x / kOne));
        World w;
        EnemyRecord e = marked(c.kind, 4, c.pos, c.mark, {c.pos.x, 20 * kOne});
        e.home = {10 * kOne, 0};
        e.vel = c.mark == -1 ? Vec{3, 3} : Vec{};
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.vel, c.vel);
        EXPECT_EQ(out.phase, c.phase);
        if (c.mark != -1) {
            EXPECT_EQ(out.facing, (Vec{0, kOne}));  // toward the mark point, straight up
        }
        if (c.phase == 81) {
            EXPECT_EQ(out.phaseTick, kTick);
            EXPECT_EQ(get_state_attackTick(out), kTick);
        } else {
            EXPECT_TRUE(context.spawns.empty());
            EXPECT_TRUE(context.telegraphs.empty());
        }
    }
}

TEST(Bellows, ShellMovesTowardItsPhaseTarget) {
    struct Case {
        int64_t phase;
        int64_t shift;
        int64_t target;
        bool denied;
        std::vector<int64_t> shifts;  // on successive ticks
        int64_t step;
    };
    const Case cases[] = {
        // Launch opens the shell to SHELL_OPEN (40) over SHELL_OPEN_TICKS (3): steps of 14.
        {82, 0, 0, false, {14, 28, 40, 40}, 14},
        // The target moves while the shell already stands on it: the step is 0.
        {82, 40, 0, false, {40, 40}, 0},
        // A recovery begun by a denial opens the shell as well.
        {83, 0, 0, true, {14, 28}, 14},
        // Compressing reaches -30 over COMPRESSION_TICKS (10).
        {81, 0, 0, false, {-3, -6}, 3},
        // Recovering closes over RECOVERY_TICKS (20), approaching over SHELL_CLOSE_TICKS (5).
        {83, 40, 40, false, {38, 36}, 2},
        {80, 40, 40, false, {32, 24}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " from " + std::to_string(c.shift));
        World w;
        EnemyRecord e = marked(EnemyKind::BELLOWS, 4, {0, 0});
        e.phase = c.phase;
        e.phaseTick = kTick;
        auto& state = *e.state.get_if<BellowsState>();
        state.shellShift = c.shift;
        state.shellTarget = c.target;
        state.attackTick = kTick + 100;  // never launches here
        state.recoveryUntil = kTick + 100;
        if (c.denied) state.denialTick = kTick;
        for (std::size_t i = 0; i < c.shifts.size(); ++i) {
            EnemyContext context;
            e = w.step(e, context, kTick + static_cast<int64_t>(i));
            EXPECT_EQ(e.state.get_if<BellowsState>()->shellShift, c.shifts[i]) << i;
            EXPECT_EQ(e.state.get_if<BellowsState>()->shellStep, c.step) << i;
        }
    }
}

TEST(Bellows, FiresItsPearlOnceCompressed) {
    for (const int64_t waited : {9, 10}) {
        World w;
        EnemyRecord e = marked(EnemyKind::BELLOWS, 4, {kOne, 0}, 6, {30 * kOne, 5 * kOne});
        e.phase = 81;
        e.state.get_if<BellowsState>()->attackTick = kTick - waited;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.vel, (Vec{0, 0}));
        if (waited < 10) {
            EXPECT_EQ(out.phase, 81);
            EXPECT_TRUE(context.spawns.empty());
            continue;
        }
        EXPECT_EQ(out.phase, 82);
        EXPECT_EQ(out.phaseTick, kTick);
        ASSERT_EQ(context.spawns.size(), 1u);
        const enemy::SpawnRequest& pearl = context.spawns[0];
        EXPECT_EQ(pearl.kind, EnemyKind::BELLOWS_PEARL);
        EXPECT_EQ(pearl.pos, (Vec{kOne + 5 * kOne / 2, 0}));  // RADIUS 2.0 plus the pearl's 0.5 ahead
        EXPECT_EQ(pearl.parent, 4);
        ASSERT_TRUE(pearl.fields);
        EXPECT_EQ(pearl.fields->attackTick, kTick - 10);
        EXPECT_EQ(pearl.fields->impactTick, -1);
        EXPECT_EQ(pearl.fields->mark, 6);
        EXPECT_EQ(pearl.fields->markX, 30 * kOne);
        EXPECT_EQ(pearl.fields->markY, 5 * kOne);
    }
}

TEST(BellowsPearl, FliesToItsMarkAndBurstsOnce) {
    struct Case {
        Vec pos;
        int64_t mark;
        int64_t impact;
        Vec vel;
        bool bursts;
    };
    const Case cases[] = {
        {{0, 0}, 5, -1, {kOne, 0}, false},         // 10.0 away: flies on at SPEED
        {{8 * kOne, 0}, 5, -1, {0, 0}, true},      // exactly SPEED + objective radius away
        {{8 * kOne - 1, 0}, 5, -1, {kOne, 0}, false},
        {{0, 0}, -1, -1, {0, 0}, false},           // no mark: never moves
        {{9 * kOne, 0}, 5, 12, {0, 0}, false},     // burst already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.x);
        World w;
        EnemyRecord e = marked(EnemyKind::BELLOWS_PEARL, 8, c.pos, c.mark, {10 * kOne, 0});
        e.parent = 4;
        e.state.get_if<BellowsPearlState>()->impactTick = c.impact;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.vel, c.vel);
        ASSERT_EQ(context.telegraphs.size(), c.bursts ? 1u : 0u);
        if (!c.bursts) continue;
        EXPECT_EQ(out.state.get_if<BellowsPearlState>()->impactTick, kTick);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.id, 500);
        EXPECT_EQ(t.body.pos, (Vec{10 * kOne, 0}));
        EXPECT_EQ(t.body.r, 3 * kOne);
        EXPECT_EQ(t.fillFor, 1);
        EXPECT_EQ(t.fillTotal, 1);
        EXPECT_EQ(t.dmg, 7);
        ASSERT_TRUE(t.k);
        EXPECT_EQ(t.k->by, "enemy:bellows");
        EXPECT_EQ(t.k->objective, 5);
        EXPECT_EQ(t.k->owned, true);
        EXPECT_EQ(t.k->spawner, 8);
        EXPECT_EQ(t.k->siegeOwner, 4);
        EXPECT_EQ(context.next_id, 501);
    }
}

TEST(Kilnborn, DropsPistonsOnAlternatingSidesAndLaysItsStrike) {
    World w;
    EnemyRecord e = marked(EnemyKind::KILNBORN, 4, {0, 0}, 5, {20 * kOne, 0});
    const Vec pistons[] = {{2 * kOne, -kOne}, {2 * kOne, kOne}, {2 * kOne, -kOne}};
    for (const Vec& expected : pistons) {
        EnemyContext context;
        e = w.step(e, context, kTick);
        EXPECT_EQ(e.phase, 81);
        ASSERT_EQ(context.spawns.size(), 1u);
        EXPECT_EQ(context.spawns[0].kind, EnemyKind::KILNBORN_PISTON);
        EXPECT_EQ(context.spawns[0].pos, expected);
        EXPECT_EQ(context.spawns[0].facing, (Vec{kOne, 0}));
        EXPECT_EQ(context.spawns[0].fields->attackTick, kTick);
        ASSERT_EQ(context.telegraphs.size(), 1u);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.pos, (Vec{20 * kOne, 0}));
        EXPECT_EQ(t.body.r, 6 * kOne);
        EXPECT_EQ(t.fillFor, 30);
        EXPECT_EQ(t.dmg, 9);
        EXPECT_EQ(t.k->by, "enemy:kilnborn");
        EXPECT_EQ(t.k->objective, 5);
        EXPECT_EQ(t.k->spawner, 4);
        EXPECT_EQ(t.k->siegeOwner, 4);
        e.phase = 80;
    }
}

TEST(Kilnborn, StompsForTheFirstLiveShipInReach) {
    struct Case {
        const char* name;
        Vec first;
        bool first_downed;
        std::optional<int64_t> emerge;
        int64_t frozen;
        int64_t ready;
        bool stomps;
    };
    const Case cases[] = {
        {"in reach", {3 * kOne, 0}, false, std::nullopt, 0, 0, true},
        {"at the trigger radius", {4 * kOne, 0}, false, std::nullopt, 0, kTick, true},
        {"downed", {3 * kOne, 0}, true, std::nullopt, 0, 0, false},
        {"emerging", {3 * kOne, 0}, false, 5, 0, 0, false},
        {"frozen", {3 * kOne, 0}, false, std::nullopt, 1, 0, false},
        {"cooling down", {3 * kOne, 0}, false, std::nullopt, 0, kTick + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ShipRecord first = enemy_test::lance_at(7, c.first);
        first.downed = c.first_downed;
        w.seats = {first, std::nullopt, enemy_test::lance_at(8, {kOne, 0})};
        if (c.first_downed) w.seats.pop_back();  // only the downed ship is near
        EnemyRecord e = marked(EnemyKind::KILNBORN, 4, {0, 0});
        e.emergeFor = c.emerge;
        e.frozenFor = c.frozen;
        e.vel = {kOne, 0};
        e.state.get_if<KilnbornState>()->stompReadyTick = c.ready;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.phase, c.stomps ? 84 : 80);
        ASSERT_EQ(context.telegraphs.size(), c.stomps ? 1u : 0u);
        if (!c.stomps) continue;
        const auto& state = *out.state.get_if<KilnbornState>();
        EXPECT_EQ(out.vel, (Vec{0, 0}));
        EXPECT_EQ(out.phaseTick, kTick);
        EXPECT_EQ(state.stompAt, kTick + 11);
        EXPECT_EQ(state.stompReadyTick, kTick + 100);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.pos, (Vec{0, 0}));
        EXPECT_EQ(t.body.r, 5 * kOne);
        EXPECT_EQ(t.fillFor, 12);
        EXPECT_EQ(t.dmg, 0);
        EXPECT_EQ(t.k->stomp, true);
        EXPECT_EQ(t.k->damagesObjectives, false);
        EXPECT_EQ(t.k->owned, true);
        EXPECT_EQ(t.k->spawner, 4);
        EXPECT_EQ(t.k->by, "enemy:kilnborn");
    }
}

TEST(Kilnborn, PhaseClocks) {
    struct Case {
        const char* name;
        int64_t phase;
        int64_t tick;
        int64_t frozen;
        int64_t phase_after;
        int64_t phase_tick_after;
        int64_t impact_after;
    };
    // stompAt 40, attackTick 10, recoveryUntil 40, phaseTick 5.
    const Case cases[] = {
        {"stomp lands", 84, 40, 0, 84, 5, 40},
        {"a frozen stomp records no impact", 84, 40, 1, 84, 5, -1},
        {"stomp over", 84, 41, 0, 80, 41, -1},
        {"windup still running", 81, 39, 0, 81, 5, -1},
        {"windup done", 81, 40, 0, 83, 40, -1},
        {"recovering", 83, 39, 0, 83, 5, -1},
        {"recovered", 83, 40, 0, 80, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        EnemyRecord e = marked(EnemyKind::KILNBORN, 4, {0, 0});
        e.phase = c.phase;
        e.phaseTick = 5;
        e.frozenFor = c.frozen;
        e.vel = {kOne, 0};
        auto& state = *e.state.get_if<KilnbornState>();
        state.stompAt = 40;
        state.attackTick = 10;
        state.recoveryUntil = 40;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, c.tick);
        EXPECT_EQ(out.phase, c.phase_after);
        EXPECT_EQ(out.phaseTick, c.phase_tick_after);
        EXPECT_EQ(out.vel, (Vec{0, 0}));
        EXPECT_EQ(out.state.get_if<KilnbornState>()->stompImpactTick, c.impact_after);
        if (c.phase == 81 && c.phase_after == 83) {
            EXPECT_EQ(out.state.get_if<KilnbornState>()->recoveryUntil, c.tick + 20);
        }
    }
}

TEST(Suture, PlantsAnchorsInsideTheArenaAndOutlinesItsCollapse) {
    struct Case {
        const char* name;
        std::shared_ptr<const ArenaBounds> bounds;
        Vec top;  // the anchor of the second direction
    };
    const Case cases[] = {
        {"open arena", std::make_shared<NoneBounds>(), {0, 30 * kOne}},
        // 30.0 from the centre lies outside a circle of 25.0: pulled in to 25.0 - the anchor RADIUS.
        {"circle arena", make_circle_bounds({0, 0}, 25 * kOne), {0, 24 * kOne}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        const EnemyRecord e = marked(EnemyKind::SUTURE, 4, {0, 0}, 5, {0, 20 * kOne});
        w.enemies = {e};
        EnemyContext context;
        ASSERT_TRUE(context.begin_tick(w.tuning, w.enemies, w.seats, w.zones, w.solids, {}, {}, c.bounds.get(), kTick,
                                       w.random, 500, 0, 1, false));
        EnemyRecord out = e;
        enemy::dispatch(out, context);
        EXPECT_EQ(out.phase, 81);
        const std::vector<Vec> anchors = {{10 * kOne, 20 * kOne}, c.top, {-10 * kOne, 20 * kOne}};
        const std::vector<Vec> facings = {{kOne, 0}, {0, kOne}, {-kOne, 0}};
        ASSERT_EQ(context.spawns.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(context.spawns[i].kind, EnemyKind::SUTURE_ANCHOR);
            EXPECT_EQ(context.spawns[i].pos, anchors[i]) << i;
            EXPECT_EQ(context.spawns[i].facing, facings[i]) << i;
            EXPECT_EQ(context.spawns[i].fields->attackTick, kTick);
        }
        ASSERT_EQ(context.telegraphs.size(), 1u);
        const TelegraphRecord& t = context.telegraphs[0];
        EXPECT_EQ(t.body.pos, (Vec{0, 20 * kOne}));
        EXPECT_EQ(t.body.r, 10 * kOne);
        EXPECT_EQ(t.fillFor, 40);
        EXPECT_EQ(t.dmg, 11);
        EXPECT_EQ(t.triangle, anchors);
        EXPECT_EQ(t.k->by, "enemy:suture");
    }
}

TEST(Suture, OutlinesOnlyThreeAnchors) {
    // Stored telegraphs carry three-corner outlines; two anchors strike the circle.
    World w;
    w.tuning.suture.DIRS = {{kOne, 0}, {-kOne, 0}};
    EnemyContext context;
    (void)w.step(marked(EnemyKind::SUTURE, 4, {0, 0}, 5, {0, 20 * kOne}), context, kTick);
    EXPECT_EQ(context.spawns.size(), 2u);
    ASSERT_EQ(context.telegraphs.size(), 1u);
    EXPECT_FALSE(context.telegraphs[0].triangle);
}

TEST(Suture, FillsThenRecovers) {
    for (const int64_t waited : {39, 40}) {
        World w;
        EnemyRecord e = marked(EnemyKind::SUTURE, 4, {0, 0}, 5, {0, 20 * kOne});
        e.phase = 81;
        e.state.get_if<SutureState>()->attackTick = kTick - waited;
        EnemyContext context;
        const EnemyRecord out = w.step(e, context, kTick);
        EXPECT_EQ(out.phase, waited < 40 ? 81 : 83);
        if (waited == 40) {
            EXPECT_EQ(out.state.get_if<SutureState>()->recoveryUntil, kTick + 20);
        }
    }
}

TEST(SiegeOps, AttackTicksAndMarks) {
    struct Case {
        EnemyKind kind;
        bool has_tick;
    };
    const Case cases[] = {
        {EnemyKind::BELLOWS_PEARL, true}, {EnemyKind::KILNMAW_CRYSTAL, true}, {EnemyKind::REGENT_HINGE, true},
        {EnemyKind::LIEN_COUPLER, true},  {EnemyKind::UMBRA_REGENT, true},    {EnemyKind::GLINT, false},
        {EnemyKind::KILNMAW_SEGMENT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enemy_kind_name(c.kind));
        EnemyRecord e = marked(c.kind, 4, {0, 0});
        (void)set_state_attackTick(e, 12);
        EXPECT_EQ(enemy::attack_tick_is(e, 12), c.has_tick);
        EXPECT_FALSE(enemy::attack_tick_is(e, 13));
    }
    const EnemyRecord suture = marked(EnemyKind::SUTURE, 4, {0, 0}, 5, {3 * kOne, -2 * kOne});
    EXPECT_EQ(enemy::siege_mark(suture), (Vec{3 * kOne, -2 * kOne}));
}

TEST(SiegeFamilyDeathTest, OtherKindsAreRefused) {
    World w;
    EnemyContext context;
    w.prepare(context);
    EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 0});
    EXPECT_DEATH(enemy::step_siege_family(e, context), "step_siege_family: no siege step for kind kilnmaw");
    EnemyRecord wrong = marked(EnemyKind::BELLOWS, 4, {0, 0});
    wrong.state = fresh_state(EnemyKind::SUTURE, 0);
    EXPECT_DEATH(enemy::step_siege_family(wrong, context), "enemy state: bellows is not bellows");
    const EnemyRecord glint = marked(EnemyKind::GLINT, 5, {0, 0});
    EXPECT_DEATH((void)enemy::siege_mark(glint), "enemy state: glint is not a siege elite");
    EXPECT_DEATH((void)enemy::siege_strike_telegraph(context, glint, {}, kOne, 1, 1),
                 "enemy state: glint is not a siege elite");
}

} // namespace
} // namespace hv
