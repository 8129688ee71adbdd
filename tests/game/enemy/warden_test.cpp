#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "enemy/context.h"
#include "enemy/warden.h"
#include "game/support/field_world.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using enemy_test::lance_at;
using field_test::FieldWorld;
using field_test::kOne;

WardenState& ws(EnemyRecord& e) { return *e.state.get_if<WardenState>(); }

EnemyRecord warden_at(Vec pos) { return enemy_at(EnemyKind::WARDEN, 9, pos); }

TEST(Warden, StallPushesItHomeUntilTheLastTick) {
    FieldWorld w;
    EnemyRecord e = warden_at({10 * kOne, 0});
    e.home = {0, 0};
    ws(e).stallFor = 5;
    e.phase = 28;
    w.enemies = {e};
    for (int64_t tick = 100; tick < 104; ++tick) {
        EnemyContext context;
        EnemyRecord& out = w.advance(0, context, tick);
        EXPECT_EQ(out.phase, 31) << tick;
        EXPECT_EQ(out.phaseTick, tick) << tick;
    }
    EXPECT_EQ(ws(w.enemies[0]).stallFor, 1);
    EXPECT_EQ(w.enemies[0].facing, (Vec{-kOne, 0}));
    // Velocity: each tick adds 0.25 toward home, then halves: -0.125,
    // -0.1875, -0.21875, -0.234375.
    EXPECT_EQ(w.enemies[0].vel, (Vec{-15360, 0}));
    // The fifth tick uses up the stall and recovers as usual.
    EnemyContext context;
    const EnemyRecord& out = w.advance(0, context, 104);
    EXPECT_EQ(ws(w.enemies[0]).stallFor, 0);
    EXPECT_EQ(out.phase, 31);
    EXPECT_EQ(out.phaseTick, 103);
}

TEST(Warden, ChoosesItsPreyWithTheCarrierBias) {
    struct Case {
        const char* name;
        int64_t bias;
        std::vector<int64_t> carriers;
        int64_t want;
    };
    // Ship 1 at 10.0, ship 2 at 10.0 on the other side.
    const std::vector<Case> cases = {
        {"equal: the later", 2000, {}, 2},
        {"a carrier weighs less with a bias above 1000", 2000, {1}, 1},
        {"a carrier weighs more with a bias below 1000", 500, {2}, 1},
        {"a zero bias weighs the plain distance", 0, {1}, 2},
    };
    for (const Case& c : cases) {
        enemy::EnemyTuning t = field_test::field_tuning();
        t.warden.CARRIER_BIAS_MILLI = c.bias;
        FieldWorld w(std::move(t));
        w.seats = {lance_at(1, {10 * kOne, 0}), lance_at(2, {-10 * kOne, 0})};
        EnemyRecord e = warden_at({0, 0});
        ws(e).carriers = c.carriers;
        w.enemies = {e};
        EnemyContext context;
        EXPECT_EQ(w.run(0, context, 100).target, c.want) << c.name;
    }
}

TEST(Warden, PatrolsHuntsTellsLungesAndRecovers) {
    struct Case {
        const char* name;
        Vec ship;
        int64_t phase;
        int64_t since;
        int64_t want_phase;
    };
    const std::vector<Case> cases = {
        {"no prey: patrol", {40 * kOne, 0}, 0, 0, 27},
        {"prey too near to lunge: hunt", {3 * kOne, 0}, 27, 0, 28},
        {"prey in the clear: tell", {10 * kOne, 0}, 28, 0, 29},
        {"telling", {10 * kOne, 0}, 29, 7, 29},
        {"told: lunge", {10 * kOne, 0}, 29, 8, 30},
        {"prey gone while telling: patrol", {40 * kOne, 0}, 29, 2, 27},
        {"lunging", {40 * kOne, 0}, 30, 5, 30},
        {"lunge over: recover", {40 * kOne, 0}, 30, 6, 31},
        {"recovering", {10 * kOne, 0}, 31, 9, 31},
        {"recovered: ready", {10 * kOne, 0}, 31, 10, 0},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.seats = {lance_at(1, c.ship)};
        EnemyRecord e = warden_at({0, 0});
        e.phase = c.phase;
        e.phaseTick = 100 - c.since;
        ws(e).lungeX = 0;
        ws(e).lungeY = 10 * kOne;
        w.enemies = {e};
        EnemyContext context;
        EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        if (c.want_phase == 29 && c.since == 0) {
            EXPECT_EQ(ws(out).lungeX, 10 * kOne) << c.name;
            EXPECT_EQ(out.phaseTick, 100) << c.name;
        }
        if (c.want_phase == 30 && c.phase == 29) {
            EXPECT_EQ(out.facing, (Vec{0, kOne})) << c.name << ": toward the lunge point";
        }
    }
}

TEST(Warden, PatrolCirclesHome) {
    FieldWorld w;
    EnemyRecord e = warden_at({5 * kOne, 0});
    e.home = {0, 0};
    w.enemies = {e};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(out.vel, (Vec{0, kOne / 8}));  // along the tangent of the circle
    // Beyond the patrol radius the tangent bends homeward.
    w.enemies[0].pos = {20 * kOne, 0};
    EnemyContext far;
    const EnemyRecord back = w.run(0, far, 100);
    EXPECT_LT(back.vel.x, 0);
    EXPECT_GT(back.vel.y, 0);
}

TEST(Warden, BitesTheFirstShipInReachOncePerLunge) {
    FieldWorld w;
    w.seats = {lance_at(1, {3 * kOne, 0}), lance_at(2, {kOne, 0}), lance_at(3, {0, kOne})};
    EnemyRecord e = warden_at({0, 0});
    e.phase = 30;
    e.phaseTick = 98;
    w.enemies = {e};
    EnemyContext context;
    EnemyRecord& out = w.advance(0, context, 100);
    EXPECT_EQ(ws(out).bitId, 2);
    EXPECT_EQ(ws(out).bitTick, 100);
    EXPECT_EQ(out.vel, (Vec{kOne / 2, 0}));
    w.seats = {lance_at(3, {0, kOne})};
    EnemyContext next;
    EXPECT_EQ(ws(w.advance(0, next, 101)).bitId, 2) << "one bite a lunge";
}

TEST(LensMote, ExpiresAtItsLifetime) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.mote.LIFETIME_TICKS = 1;
    FieldWorld w(std::move(t));
    w.enemies = {enemy_at(EnemyKind::LENS_MOTE, 4, {0, 0})};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(out.hp, 0);
    EXPECT_EQ(out.gone, 100);
    EXPECT_EQ(out.despawnCause, 1);
}

TEST(LensMote, PrefersMarkedShipsThenTheNearest) {
    struct Case {
        const char* name;
        std::vector<std::pair<Vec, int64_t>> ships;  // position, markedFor
        int64_t want;
    };
    const std::vector<Case> cases = {
        {"a far marked ship beats a near unmarked one", {{{25 * kOne, 0}, 5}, {{kOne, 0}, 0}}, 1},
        {"the later of two equally near", {{{5 * kOne, 0}, 0}, {{-5 * kOne, 0}, 0}}, 2},
        {"marked beyond the seek range does not count", {{{31 * kOne, 0}, 5}, {{kOne, 0}, 0}}, 2},
        {"none in range", {{{31 * kOne, 0}, 0}}, -1},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        for (std::size_t i = 0; i < c.ships.size(); ++i) {
            ShipRecord s = lance_at(static_cast<int64_t>(i) + 1, c.ships[i].first);
            s.markedFor = c.ships[i].second;
            w.seats.push_back(s);
        }
        w.enemies = {enemy_at(EnemyKind::LENS_MOTE, 4, {0, 0})};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(out.target, c.want) << c.name;
        EXPECT_EQ(out.phase, c.want == -1 ? 0 : 25) << c.name;
    }
}

TEST(LensMote, WobblesByItsIdAndKeepsItsTopSpeed) {
    // (id * 37 + tick) mod 240 below 120 pushes down the screen (+y).
    struct Case {
        int64_t id;
        int64_t tick;
        int64_t want_y;
    };
    for (const Case& c : {Case{0, 119, kOne / 16}, Case{0, 120, -kOne / 16}, Case{1, 82, kOne / 16},
                          Case{1, 83, -kOne / 16}}) {
        FieldWorld w;
        w.enemies = {enemy_at(EnemyKind::LENS_MOTE, c.id, {0, 0})};
        EnemyContext context;
        EXPECT_EQ(w.run(0, context, c.tick).vel, (Vec{0, c.want_y})) << c.id << " at " << c.tick;
    }
    FieldWorld w;
    EnemyRecord fast = enemy_at(EnemyKind::LENS_MOTE, 4, {0, 0});
    fast.vel = {5 * kOne, 0};
    w.enemies = {fast};
    EnemyContext context;
    EXPECT_LE(vec_length(w.run(0, context, 100).vel), 2 * kOne);
}

} // namespace
} // namespace hv
