#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "enemy/context.h"
#include "enemy/lien_coupler.h"
#include "game/support/lien_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

LienCouplerState& state_of(EnemyRecord& e) { return *e.state.get_if<LienCouplerState>(); }

// The engine at the origin facing +x with the coupler (id 2) as the second enemy.
struct CouplerWorld : native_test::NativeWorld {
    CouplerWorld() : NativeWorld(native_test::lien_tuning()) {}

    EnemyRecord step(const EnemyRecord& coupler, EnemyContext& context, int64_t tick,
                     EnemyRecord engine = native_test::engine_in_windup()) {
        enemies = {engine, coupler};
        return step_at(1, context, tick);
    }
};

TEST(LienCouplerStep, RidesItsSeatBesideTheEngine) {
    for (const auto& [arm, side] : {std::pair<int64_t, int64_t>{0, -3}, {1, 3}, {5, 3}}) {
        CouplerWorld w;
        EnemyRecord engine = native_test::engine_in_windup();
        engine.pos = {10 * kOne, 0};
        engine.facing = {0, kOne};
        engine.warpTick = 17;
        EnemyContext context;
        EnemyRecord out = w.step(native_test::coupler_of_engine(2, arm), context, 30, engine);
        // Forward along +y, the side along -x.
        EXPECT_EQ(out.pos, (Vec{10 * kOne - side * kOne, 4 * kOne})) << arm;
        EXPECT_EQ(out.facing, (Vec{0, kOne})) << arm;
        EXPECT_EQ(out.warpTick, std::optional<int64_t>(17)) << arm;
        EXPECT_EQ(out.vel, (Vec{0, 0})) << arm;
    }
}

TEST(LienCouplerStep, OutsideTheWindupItDisengages) {
    struct Case {
        const char* name;
        bool engine;
        int64_t engine_phase;
        int64_t tick;
    };
    const Case cases[] = {
        {"no engine", false, 81, 30},
        {"engine recovering", true, 83, 30},
        {"past the deadline", true, 81, 201},
    };
    for (const Case& c : cases) {
        CouplerWorld w;
        EnemyRecord coupler = native_test::coupler_of_engine(2, 0);
        coupler.phase = 3;
        state_of(coupler).hooked = 9;
        state_of(coupler).armLocked = true;
        state_of(coupler).exposed = true;
        state_of(coupler).exposedUntil = 250;
        EnemyRecord engine = native_test::engine_in_windup();
        engine.phase = c.engine_phase;
        if (!c.engine) engine.id = 40;
        EnemyContext context;
        EnemyRecord out = w.step(coupler, context, c.tick, engine);
        EXPECT_EQ(out.phase, 0) << c.name;
        EXPECT_EQ(out.phaseTick, c.tick) << c.name;
        EXPECT_EQ(state_of(out).hooked, -1) << c.name;
        EXPECT_FALSE(state_of(out).armLocked) << c.name;
        EXPECT_FALSE(state_of(out).exposed) << c.name;
        EXPECT_EQ(state_of(out).exposedUntil, -1) << c.name;
        EXPECT_EQ(state_of(out).shieldRaisedAt, c.tick) << c.name;
    }
}

TEST(LienCouplerStep, MarksAShipAndFixesItsArm) {
    CouplerWorld w;
    EnemyRecord engine = native_test::engine_in_windup();
    engine.state.get_if<LienEngineState>()->armPort = 1 << 18;  // a quarter turn
    engine.state.get_if<LienEngineState>()->portBearing = 777;
    EnemyRecord sibling = native_test::coupler_of_engine(3, 1);
    state_of(sibling).marked = 9;
    EnemyRecord coupler = native_test::coupler_of_engine(2, 0);
    state_of(coupler).nextHook = 30;
    w.seats = {enemy_test::lance_at(9, {0, 50 * kOne}), enemy_test::lance_at(8, {1 * kOne, 46 * kOne})};
    w.enemies = {engine, coupler, sibling};
    EnemyContext context;
    EnemyRecord out = w.step_at(1, context, 30);
    EXPECT_EQ(out.phase, 1);
    EXPECT_EQ(out.phaseTick, 30);
    // The hook tip (5, 2) turned a quarter about the pivot (1, 2): (1, 6).
    EXPECT_EQ((Vec{state_of(out).tipX, state_of(out).tipY}), (Vec{kOne, 6 * kOne}));
    EXPECT_EQ(state_of(out).marked, 8);  // the ship its sibling did not mark
    EXPECT_EQ((Vec{state_of(out).laneX, state_of(out).laneY}), (Vec{0, kOne}));
    EXPECT_EQ(state_of(out).nextHook, 50);
    EXPECT_TRUE(state_of(out).armLocked);
    ASSERT_EQ(context.deferred.size(), 1u);
    EXPECT_EQ(context.deferred[0].target, 1);
    EnemyRecord fixed = native_test::engine_in_windup();
    context.deferred[0].apply(fixed);
    EXPECT_EQ(fixed.state.get_if<LienEngineState>()->armPort, 1 << 18);
    EXPECT_EQ(fixed.state.get_if<LienEngineState>()->portBearing, 777);
    EXPECT_EQ(fixed.state.get_if<LienEngineState>()->armStarboard, 0);
}

TEST(LienCouplerStep, WithOneShipInSightBothCouplersMarkIt) {
    CouplerWorld w;
    EnemyRecord sibling = native_test::coupler_of_engine(3, 1);
    state_of(sibling).marked = 9;
    EnemyRecord coupler = native_test::coupler_of_engine(2, 0);
    state_of(coupler).nextHook = 30;
    w.seats = {enemy_test::lance_at(9, {0, 50 * kOne})};
    w.enemies = {native_test::engine_in_windup(), coupler, sibling};
    EnemyContext context;
    EnemyRecord out = w.step_at(1, context, 30);
    EXPECT_EQ(out.phase, 1);
    EXPECT_EQ(state_of(out).marked, 9);
}

TEST(LienCouplerStep, WaitsForItsHookTimeAndAShipInSight) {
    for (const auto& [next_hook, ship] : {std::pair<int64_t, bool>{31, true}, {30, false}}) {
        CouplerWorld w;
        EnemyRecord coupler = native_test::coupler_of_engine(2, 0);
        state_of(coupler).nextHook = next_hook;
        if (ship) w.seats = {enemy_test::lance_at(9, {0, 50 * kOne})};
        EnemyContext context;
        EnemyRecord out = w.step(coupler, context, 30);
        EXPECT_EQ(out.phase, 0) << next_hook;
        EXPECT_FALSE(state_of(out).armLocked) << next_hook;
        EXPECT_TRUE(context.deferred.empty()) << next_hook;
    }
}

// A coupler casting along +y from its tip at (5, 2), its head at (5, 12).
EnemyRecord casting() {
    EnemyRecord c = native_test::coupler_of_engine(2, 0);
    c.phase = 2;
    c.phaseTick = 28;
    LienCouplerState& s = state_of(c);
    s.tipX = 5 * kOne;
    s.tipY = 2 * kOne;
    s.headX = 5 * kOne;
    s.headY = 12 * kOne;
    s.laneY = kOne;
    return c;
}

TEST(LienCouplerStep, TheCastCatchesTheShipItEntersFirst) {
    CouplerWorld w;
    ShipRecord far = enemy_test::lance_at(9, {5 * kOne, 21 * kOne});
    ShipRecord near = enemy_test::lance_at(8, {7 * kOne, 15 * kOne});
    ShipRecord dashing = enemy_test::lance_at(7, {5 * kOne, 13 * kOne});
    dashing.sigFor = 3;  // immune: passed by
    w.seats = {far, near, dashing};
    EnemyContext context;
    EnemyRecord out = w.step(casting(), context, 30);
    EXPECT_EQ(out.phase, 3);
    EXPECT_EQ(out.phaseTick, 30);
    EXPECT_EQ(state_of(out).hooked, 8);
    EXPECT_TRUE(state_of(out).armLocked);
    EXPECT_FALSE(state_of(out).exposed);
    EXPECT_EQ((Vec{state_of(out).headX, state_of(out).headY}), (Vec{5 * kOne, 22 * kOne}));
}

TEST(LienCouplerStep, ACastThatCatchesNothingDropsTheShield) {
    CouplerWorld w;
    EnemyRecord c = casting();
    state_of(c).headY = 42 * kOne;  // the next step reaches LANE_RUN from the tip
    EnemyContext context;
    EnemyRecord out = w.step(c, context, 30);
    EXPECT_EQ(out.phase, 0);
    EXPECT_EQ(state_of(out).hooked, -1);
    EXPECT_FALSE(state_of(out).armLocked);
    EXPECT_TRUE(state_of(out).exposed);
    EXPECT_EQ(state_of(out).exposedAt, 30);
    EXPECT_EQ(state_of(out).shieldDropAt, 30);
    EXPECT_EQ(state_of(out).exposedUntil, 55);

    // The shield comes back up after the winch's exposure, or at the deadline.
    struct Case {
        int64_t deadline;
        int64_t tick;
        bool want_exposed;
    };
    for (const Case& k : {Case{200, 54, true}, Case{200, 55, false}, Case{40, 40, true}, Case{40, 41, false}}) {
        EnemyRecord later = out;
        later.phaseTick = k.tick - 1;
        state_of(later).deadline = k.deadline;
        state_of(later).nextHook = 1000;
        EnemyContext next;
        later = w.step(later, next, k.tick);
        EXPECT_EQ(state_of(later).exposed, k.want_exposed) << k.deadline << " " << k.tick;
        EXPECT_EQ(state_of(later).shieldRaisedAt, k.want_exposed ? -1 : k.tick) << k.deadline << " " << k.tick;
    }
}

// A coupler tractoring ship 9 toward its tip at (5, 2) since tick 20.
EnemyRecord tractoring() {
    EnemyRecord c = native_test::coupler_of_engine(2, 0);
    c.phase = 3;
    c.phaseTick = 20;
    LienCouplerState& s = state_of(c);
    s.tipX = 5 * kOne;
    s.tipY = 2 * kOne;
    s.hooked = 9;
    s.armLocked = true;
    return c;
}

TEST(LienCouplerStep, TheTractorStrikesTheShipAtTheTip) {
    CouplerWorld w;
    ShipRecord ship = enemy_test::lance_at(9, {5 * kOne, 3 * kOne});
    ship.vel = {0, -3 * kOne};  // came from (5, 6): entered the contact circle this tick
    ship.shield = 10;
    w.seats = {enemy_test::lance_at(8, {90 * kOne, 0}), ship};
    EnemyContext context;
    EnemyRecord out = w.step(tractoring(), context, 30);
    EXPECT_EQ(out.phase, 4);
    EXPECT_EQ(out.phaseTick, 30);
    EXPECT_EQ(state_of(out).hooked, -1);
    EXPECT_TRUE(state_of(out).armLocked);
    EXPECT_EQ((Vec{state_of(out).impactX, state_of(out).impactY}), (Vec{5 * kOne, 3 * kOne}));
    EXPECT_EQ(state_of(out).impactAt, 30);
    for (const auto* list : {&context.ships, &context.ships_before, &context.ships_visible}) {
        const ShipRecord& struck = *(*list)[1];
        EXPECT_EQ(struck.shield, 0);
        EXPECT_EQ(struck.hp, 80);
        EXPECT_EQ(struck.vel, (Vec{0, 0}));
        EXPECT_EQ(struck.lastDamageTick, 30);
        EXPECT_EQ((*list)[0]->hp, 100);
    }
}

TEST(LienCouplerStep, TheTractorLetsGo) {
    struct Case {
        const char* name;
        int64_t tick;
        bool downed;
        int64_t sig_for;
        bool present;
        int64_t want_phase;
    };
    const Case cases[] = {
        {"still pulling", 59, false, 0, true, 3},
        {"timed out", 60, false, 0, true, 0},
        {"downed", 30, true, 0, true, 0},
        {"immune", 30, false, 2, true, 0},
        {"gone", 30, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        CouplerWorld w;
        ShipRecord ship = enemy_test::lance_at(9, {5 * kOne, 30 * kOne});
        ship.downed = c.downed;
        ship.sigFor = c.sig_for;
        if (c.present) w.seats = {ship};
        EnemyContext context;
        EnemyRecord out = w.step(tractoring(), context, c.tick);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(state_of(out).armLocked, c.want_phase == 3) << c.name;
        EXPECT_FALSE(state_of(out).exposed) << c.name;
        if (c.present) {
            EXPECT_EQ(context.ships[0]->hp, 100) << c.name;
        }
    }
}

TEST(LienCouplerStep, ImpactRestsAfterItsTicks) {
    for (const auto& [elapsed, phase] : {std::pair<int64_t, int64_t>{5, 4}, {6, 0}}) {
        CouplerWorld w;
        EnemyRecord c = tractoring();
        c.phase = 4;
        c.phaseTick = 30 - elapsed;
        EnemyContext context;
        EnemyRecord out = w.step(c, context, 30);
        EXPECT_EQ(out.phase, phase) << elapsed;
        EXPECT_EQ(state_of(out).armLocked, phase == 4) << elapsed;
    }
}

TEST(LienHitShip, ShieldFirstThenHullAndDowning) {
    struct Case {
        const char* name;
        int64_t shield;
        int64_t hp;
        std::optional<int64_t> inbound;
        int64_t sig_for;
        int64_t want_shield;
        int64_t want_hp;
        bool want_downed;
    };
    const Case cases[] = {
        {"the shield takes it all", 40, 100, std::nullopt, 0, 10, 100, false},
        {"the rest comes off the hull", 10, 100, std::nullopt, 0, 0, 80, false},
        {"inbound scaling", 0, 100, 1500, 0, 0, 55, false},
        {"downed at zero", 0, 30, std::nullopt, 0, 0, 0, true},
        {"an immune lance is untouched", 0, 30, std::nullopt, 4, 0, 30, false},
    };
    for (const Case& c : cases) {
        ShipRecord ship = enemy_test::lance_at(9, {0, 0});
        ship.shield = c.shield;
        ship.hp = c.hp;
        ship.inboundMilli = c.inbound;
        ship.sigFor = c.sig_for;
        const ShipRecord out = enemy::lien_hit_ship(ship, 30, 77, "enemy:lien-engine");
        EXPECT_EQ(out.shield, c.want_shield) << c.name;
        EXPECT_EQ(out.hp, c.want_hp) << c.name;
        EXPECT_EQ(out.downed, c.want_downed) << c.name;
        EXPECT_EQ(out.lastDamageTick, c.sig_for > 0 ? ship.lastDamageTick : 77) << c.name;
        if (c.want_downed) {
            EXPECT_EQ(out.downBy, "enemy:lien-engine");
            EXPECT_EQ(out.respawnIn, -1);
            EXPECT_EQ(out.helpedBy, -1);
        }
    }
}

} // namespace
} // namespace hv
