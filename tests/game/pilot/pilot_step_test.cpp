#include <gtest/gtest.h>

#include <stdexcept>

#include "game/support/pilot_fixture.h"
#include "game/support/threads.h"
#include "geometry/obstacles.h"
#include "math/fixed.h"
#include "records/ship_input.h"
#include "value/stored_tagged_text.h"

namespace hv {
namespace {

using namespace pilot_test;

TEST(PilotMotion, FirstTickOfThrustIsExact) {
    World w;
    w.prepared->flight.hull[0].DAMP_PER_TICK = 58982;  // 0.9
    ShipInput in;
    in.thrust = kOne;
    const ShipRecord n = w.step(make_ship("bastion"), in, 100);
    // vel = 0.5 along the facing, then kept at 1 - 1.0 * (1 - 0.9) = 58982.
    EXPECT_EQ(n.vel, (Vec{29491, 0}));
    EXPECT_EQ(n.pos, (Vec{29491, 0}));
    EXPECT_TRUE(n.thrusting);
    EXPECT_FALSE(n.maneuvering);
    EXPECT_FALSE(n.boosting);
    EXPECT_EQ(n.shield, 50);  // regenerated, then capped at SHIELD_MAX
    EXPECT_EQ(n.respawnIn, -1);
    EXPECT_EQ(n.carryAction, pilot::kCarryNone);
}

TEST(PilotMotion, TurnInputWinsOverAim) {
    World w;
    ShipInput turn_only;
    turn_only.turn = kOne;
    ShipInput both = aimed({0, -kOne});
    both.turn = kOne;
    const ShipRecord a = w.step(make_ship("lance"), turn_only, 1);
    const ShipRecord b = w.step(make_ship("lance"), both, 1);
    EXPECT_EQ(a.facing, b.facing);
    EXPECT_GT(a.facing.y, 0);  // turned toward +y, away from the aim

    const ShipRecord c = w.step(make_ship("lance"), aimed({0, -kOne}), 1);
    EXPECT_LT(c.facing.y, 0);  // followed the aim by one step
    EXPECT_GT(c.facing.x, 0);
}

TEST(PilotMotion, ShortOrFarAimIsIgnored) {
    World w;
    for (const Vec aim : {Vec{0, 16383}, Vec{0, 4 * kOne + 1}, Vec{-4 * kOne - 1, 0}}) {
        const ShipRecord n = w.step(make_ship("lance"), aimed(aim), 1);
        EXPECT_EQ(n.facing, (Vec{kOne, 0})) << aim.x << "," << aim.y;
    }
    const ShipRecord n = w.step(make_ship("lance"), aimed({0, 16384}), 1);
    EXPECT_NE(n.facing, (Vec{kOne, 0}));
}

TEST(PilotMotion, ControlFlags) {
    World w;
    struct Case {
        int64_t thrust, reverse, strafe;
        bool boost, thrusting, boosting, maneuvering;
    };
    for (const Case c : {
             Case{kOne, kOne, 0, true, false, false, false},  // thrust and reverse cancel
             Case{0, 0, 0, true, false, false, false},        // boost alone does nothing
             Case{kOne, 0, 0, false, true, false, false},     // forward alone is not maneuvering
             Case{kOne, 0, 0, true, true, true, false},
             Case{0, kOne, 0, false, false, false, true},
             Case{0, 0, -kOne, false, false, false, true},
         }) {
        ShipInput in;
        in.thrust = c.thrust;
        in.reverse = c.reverse;
        in.strafe = c.strafe;
        in.boost = c.boost;
        const ShipRecord n = w.step(make_ship("herald"), in, 5);
        EXPECT_EQ(n.thrusting, c.thrusting);
        EXPECT_EQ(n.boosting, c.boosting);
        EXPECT_EQ(n.maneuvering, c.maneuvering);
        if (!c.thrusting && !c.maneuvering) {
            EXPECT_EQ(n.vel, Vec{});
        }
    }
}

TEST(PilotMotion, PilotLockFreezesTurningUnlessAllowed) {
    World w;
    ShipInput in;
    in.turn = kOne;
    in.thrust = kOne;
    pilot::PilotFrame f = w.frame(make_ship("bastion"));
    f.pilot_locked = true;
    ShipRecord n = pilot::advance_frame(f, in, 1);
    EXPECT_EQ(n.facing, (Vec{kOne, 0}));
    EXPECT_FALSE(n.thrusting);
    f.turn_while_locked = true;
    n = pilot::advance_frame(f, in, 1);
    EXPECT_NE(n.facing, (Vec{kOne, 0}));
    EXPECT_EQ(n.vel, Vec{});
}

TEST(PilotMotion, RetentionAndSpeedScale) {
    World w;
    w.prepared->flight.hull[0].DAMP_PER_TICK = kOne / 2;
    w.prepared->flight.GAZE_SLOW_LAMBDA_MULT = kOne / 2;
    ShipRecord s = make_ship("bastion");
    s.vel = {kOne, -kOne};
    EXPECT_EQ(w.step(s, input(), 1).vel, (Vec{kOne / 2, -kOne / 2}));
    s.markedFor = 4;  // slowed damping: keep 1 - 0.5 * 0.5
    EXPECT_EQ(w.step(s, input(), 1).vel, (Vec{3 * kOne / 4, -3 * kOne / 4}));
    pilot::PilotFrame f = w.frame(s);
    f.speed_scale = kOne / 3;  // 21845
    EXPECT_EQ(pilot::advance_frame(f, input(), 1).vel, (Vec{16383, -16384}));
    f.external_push = {kOne, 0};  // divided by the mass 1.0 before the damping
    EXPECT_EQ(pilot::advance_frame(f, input(), 1).vel, (Vec{32767, -16384}));
}

TEST(PilotMotion, DiagonalThrustIsCapped) {
    World w;
    w.prepared->flight.STRAFE_MULT = kOne;
    ShipInput in;
    in.thrust = kOne;
    in.strafe = kOne;
    const ShipRecord n = w.step(make_ship("bastion"), in, 1);
    EXPECT_LE(vec_length(n.vel), kOne / 2);
    EXPECT_GT(n.vel.x, 0);
    EXPECT_GT(n.vel.y, 0);
}

TEST(PilotMotion, WarpCooldownStopsThrustButNotTurnOrGun) {
    World w;
    ShipRecord s = make_ship("bastion");
    s.warpTick = 95;
    ShipInput in;
    in.thrust = kOne;
    in.strafe = kOne;
    in.turn = kOne;
    in.fire = 1;
    const ShipRecord n = w.step(s, in, 100);
    EXPECT_FALSE(n.thrusting);
    EXPECT_FALSE(n.maneuvering);
    EXPECT_EQ(n.vel, Vec{});
    EXPECT_NE(n.facing, s.facing);
    EXPECT_EQ(n.lastFireTick, 100);
    EXPECT_EQ(n.warpTick, 95);

    const ShipRecord later = w.step(s, in, 105);  // cooldown passed
    EXPECT_TRUE(later.thrusting);
}

TEST(PilotMotion, DownedShipStaysAndCountsDown) {
    World w;
    ShipRecord s = make_ship("bastion");
    s.downed = true;
    s.hp = 0;
    s.respawnIn = 2;
    s.pos = {kOne, 2 * kOne};
    s.vel = {kOne, 0};
    s.reviveProgress = 9;
    s.warpTick = 1;
    s.sigFor = 2;
    ShipInput in;
    in.thrust = kOne;
    in.sig = 1;
    in.fire = 1;
    for (int64_t want : {1, 0, 0}) {
        s = w.step(s, in, 50);
        EXPECT_EQ(s.respawnIn, want);
        EXPECT_EQ(s.pos, (Vec{kOne, 2 * kOne}));
        EXPECT_EQ(s.vel, Vec{});
        EXPECT_TRUE(s.downed);
        EXPECT_EQ(s.reviveProgress, 9);
        EXPECT_FALSE(s.warpTick.has_value());
        EXPECT_EQ(s.lastSigTick, -1);  // cannot use its signature
        EXPECT_EQ(s.lastFireTick, -1);
    }
    EXPECT_EQ(s.sigFor, 0);  // kept counting down
}

TEST(PilotMotion, SupersonicNeedsDwellAtSpeed) {
    World w;
    ShipRecord s = make_ship("lance");
    s.vel = {5 * kOne, 0};
    ShipInput in;
    in.thrust = kOne;
    in.boost = 1;
    // Not allowed: nothing happens.
    ShipRecord n = w.step(s, in, 10);
    EXPECT_EQ(n.supersonicHold, 0);
    EXPECT_EQ(n.supersonicSince, -1);

    pilot::PilotFrame f = w.frame(s);
    f.supersonic_allowed = true;
    n = pilot::advance_frame(f, in, 10);
    EXPECT_EQ(n.supersonicHold, 1);
    EXPECT_EQ(n.supersonicSince, -1);
    f.ship = n;
    n = pilot::advance_frame(f, in, 11);
    EXPECT_EQ(n.supersonicHold, 2);
    EXPECT_EQ(n.supersonicSince, 11);
    f.ship = n;
    in.boost = 0;
    n = pilot::advance_frame(f, in, 12);
    EXPECT_EQ(n.supersonicHold, 0);
    EXPECT_EQ(n.supersonicSince, -1);
}

TEST(PilotMotionDeathTest, SupersonicWithoutRowIsFatal) {
    World w;
    w.prepared->flight.SUPERSONIC_ENTER.erase("lance");
    w.prepared->flight.SUPERSONIC_ALL_MODES = true;
    ShipInput in;
    in.thrust = kOne;
    in.boost = 1;
    EXPECT_DEATH(w.step(make_ship("lance"), in, 1), "supersonic threshold: no row for hull lance");
}

TEST(PilotMotionDeathTest, UnknownHullIsFatal) {
    World w;
    ShipRecord s = make_ship("bastion");
    s.hullId = "zeppelin";
    EXPECT_DEATH(w.step(s, input(), 1), "unknown hull zeppelin");
}

TEST(PilotMotion, BadGrappleModeThrows) {
    World w;
    pilot::PilotFrame f = w.frame(make_ship("bastion"));
    f.anchor_mode = "hook";
    try {
        pilot::advance_frame(f, input(), 1);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "grapple mode");
    }
}

} // namespace
} // namespace hv
namespace hv::pilot_test {
// A square arena of half side 5.0 with a round solid at (3.0, 0).
struct Arena {
    World w;
    pilot::ObstacleBounds bounds;
    pilot::PilotObstacles obstacles;

    Arena() {
        for (auto& h : w.prepared->flight.hull) {
            h.SHAPES = {square(kOne / 2)};
            h.DAMP_PER_TICK = kOne / 2;  // top speed 0.5 a tick under full thrust
        }
        w.solids.push_back(solid_at(3, {3 * kOne, 0}, kOne));
        bounds.kind = HullWorld::kBoundsRect;
        bounds.rect_min = {-5 * kOne, -5 * kOne};
        bounds.rect_max = {5 * kOne, 5 * kOne};
        obstacles.rebuild(&w.solids, nullptr, &w.module_solids, &w.enemy_bodies, &bounds, nullptr);
    }

    ShipRecord step(const ShipRecord& s, const ShipInput& in, int64_t tick) {
        pilot::PilotFrame f = w.frame(s);
        f.obstacles = &obstacles;
        return pilot::advance_frame(f, in, tick);
    }
};

} // namespace hv::pilot_test
namespace hv {
namespace {
using namespace pilot_test;

TEST(PilotArena, FlyingIntoASolidStopsAtItsSurface) {
    Arena a;
    ShipRecord s = make_ship("bastion");
    ShipInput in;
    in.thrust = kOne;
    s = a.step(s, in, 0);
    // 0.5 of thrust, half of it kept; nothing touched yet.
    EXPECT_EQ(s.vel, (Vec{16384, 0}));
    EXPECT_EQ(s.pos, (Vec{16384, 0}));
    s = a.step(s, in, 1);
    EXPECT_EQ(s.vel, (Vec{24576, 0}));  // (0.25 + 0.5) * 0.5
    EXPECT_EQ(s.pos, (Vec{40960, 0}));
    for (int64_t t = 2; t < 40; ++t) {
        s = a.step(s, in, t);
        // The square's front (x + 0.5) never enters the solid (x >= 2.0) by more than rounding.
        EXPECT_LE(s.pos.x, 3 * kOne / 2 + 64) << t;
    }
    EXPECT_GE(s.pos.x, 3 * kOne / 2 - 64);
    EXPECT_EQ(s.pos.y, 0);
    EXPECT_EQ(s.hp, 100);  // the solid does not hurt
}

TEST(PilotArena, TheArenaWallHoldsTheShip) {
    Arena a;
    ShipRecord s = make_ship("bastion");
    s.facing = {0, kOne};
    ShipInput in;
    in.thrust = kOne;
    for (int64_t t = 0; t < 40; ++t) {
        s = a.step(s, in, t);
        EXPECT_LE(s.pos.y, 9 * kOne / 2 + 64) << t;
    }
    EXPECT_GE(s.pos.y, 9 * kOne / 2 - 64);
}

TEST(PilotArena, ContactDamageUsesTheShieldUnlessBoosting) {
    for (const bool boost : {false, true}) {
        Arena a;
        a.w.solids[0].contact = 1;
        a.obstacles.rebuild(&a.w.solids, nullptr, &a.w.module_solids, &a.w.enemy_bodies, &a.bounds, nullptr);
        ShipRecord s = make_ship("bastion");
        s.pos = {kOne, 0};
        s.vel = {kOne, 0};
        ShipInput in;
        in.thrust = kOne;
        in.boost = boost;
        s = a.step(s, in, 20);
        EXPECT_EQ(s.lastDamageTick, 20);
        EXPECT_EQ(s.boosting, boost);
        if (boost) {
            EXPECT_EQ(s.shield, 50);
            EXPECT_LT(s.hp, 100);
        } else {
            EXPECT_LT(s.shield, 50);
            EXPECT_EQ(s.hp, 100);
        }
    }
}

TEST(PilotArena, HardHitDownsTheShip) {
    Arena a;
    a.w.solids[0].contact = 1;
    a.obstacles.rebuild(&a.w.solids, nullptr, &a.w.module_solids, &a.w.enemy_bodies, &a.bounds, nullptr);
    ShipRecord s = make_ship("bastion");
    s.pos = {kOne, 0};
    s.vel = {2 * kOne, 0};
    s.hp = 1;
    s.shield = 0;
    s.helpedBy = 2;
    s.lastDamageTick = 19;
    const ShipRecord n = a.step(s, input(), 20);
    EXPECT_TRUE(n.downed);
    EXPECT_EQ(n.hp, 0);
    EXPECT_EQ(n.respawnIn, 3);
    EXPECT_EQ(n.downBy, "hazard:slag");
    EXPECT_EQ(n.helpedBy, -1);
}

TEST(PilotArena, BreakableSolidCollectsHits) {
    Arena a;
    a.w.solids[0].body.hp = 5;
    a.obstacles.rebuild(&a.w.solids, nullptr, &a.w.module_solids, &a.w.enemy_bodies, &a.bounds, nullptr);
    ShipRecord s = make_ship("bastion");
    s.pos = {kOne, 0};
    s.vel = {3 * kOne, 0};
    a.step(s, input(), 4);
    ASSERT_FALSE(a.w.hits.empty());
    EXPECT_EQ(a.w.hits[0].solid, 3);
    EXPECT_GT(a.w.hits[0].damage, 0);
    pilot::apply_solid_hits(a.w.solids, a.w.hits, 4);
    EXPECT_EQ(*a.w.solids[0].body.hp, std::max<int64_t>(5 - a.w.hits[0].damage, 0));
}

// A lance flown through 120 ticks of the scripted pilot: the ship after each tick.
std::vector<std::string> scripted_flight() {
    Arena a;
    ShipRecord s = make_ship("lance");
    std::vector<std::string> out;
    for (int64_t t = 0; t < 120; ++t) {
        const ShipInput in = scripted_input(t);
        s = a.step(s, in, t);
        out.push_back(to_tagged_text(write_ship(s)));
    }
    return out;
}

TEST(PilotStep, IsDeterministic) {
    const auto run = scripted_flight;
    const std::vector<std::string> a = run();
    const std::vector<std::string> b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
}

TEST(PilotStep, TwoThreadsFlyTheSameScriptAlike) {
    const std::vector<std::string> alone = scripted_flight();
    for (const std::vector<std::string>& run : testt::on_threads(2, scripted_flight)) EXPECT_EQ(run, alone);
}

TEST(SolidHits, AppliedInOrder) {
    std::vector<SolidRecord> solids = {solid_at(1, {}, kOne), solid_at(2, {}, kOne),
                                       solid_at(3, {}, kOne)};
    solids[0].body.hp = 10;
    solids[2].body.gone = 1;
    solids[2].body.hp = 10;
    const std::vector<pilot::SolidHit> hits = {{1, 0, 6}, {1, 0, 6}, {1, 0, 6}, {2, 500, 9}, {3, 0, 4}, {9, 0, 1}};
    pilot::apply_solid_hits(solids, hits, 77);
    EXPECT_EQ(solids[0].body.hp, 0);
    EXPECT_EQ(solids[0].body.gone, 77);  // the third hit found it destroyed
    EXPECT_FALSE(solids[1].body.hp.has_value());  // no hit points: only the push
    EXPECT_FALSE(solids[1].body.gone.has_value());
    EXPECT_EQ(solids[2].body.hp, 10);
    EXPECT_EQ(solids[2].body.gone, 1);
}

} // namespace
} // namespace hv
