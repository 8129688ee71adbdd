#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemy/context.h"
#include "game/support/lien_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

LienEngineState& state_of(EnemyRecord& e) { return *e.state.get_if<LienEngineState>(); }

// An engine that has made its first transit, standing at the standoff point
// of mark 7 at (100, 0): (90, 0), ten units short of it.
EnemyRecord engine_at_standoff(int64_t visits) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::LIEN_ENGINE, 1, {90 * kOne, 0});
    e.phase = 80;
    e.phaseTick = 3;
    LienEngineState& s = state_of(e);
    s.started = true;
    s.mark = 7;
    s.markX = 100 * kOne;
    s.visits = visits;
    return e;
}

TEST(LienEngineStep, WindupShortensFromTheEnragedVisitOn) {
    const std::pair<int64_t, int64_t> cases[] = {{0, 120}, {1, 120}, {2, 120}, {3, 100},
                                                 {4, 80},  {5, 60},  {6, 60}};
    for (const auto& [visits, ticks] : cases) {
        native_test::NativeWorld w(native_test::lien_tuning());
        w.enemies = {engine_at_standoff(visits)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, 81) << visits;
        EXPECT_EQ(state_of(out).deadline, 30 + ticks) << visits;
        EXPECT_EQ(state_of(out).visitTicks, ticks) << visits;
    }
}

TEST(LienEngineStep, AWindupPutsOutTwoCouplersAndTwoStrikes) {
    native_test::NativeWorld w(native_test::lien_tuning(), 2);
    EnemyRecord e = engine_at_standoff(0);
    state_of(e).broken = 3;
    w.enemies = {e};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_EQ(out.phaseTick, 30);
    EXPECT_EQ(out.facing, (Vec{-kOne, 0}));  // its back to the mark
    EXPECT_EQ(out.vel, (Vec{0, 0}));
    EXPECT_EQ(state_of(out).attackTick, 30);
    EXPECT_EQ(state_of(out).side, -1);
    EXPECT_EQ(state_of(out).broken, 0);

    ASSERT_EQ(context.spawns.size(), 2u);
    const Vec places[] = {{86 * kOne, 3 * kOne}, {86 * kOne, -3 * kOne}};  // port, starboard
    for (int64_t arm = 0; arm < 2; ++arm) {
        const enemy::SpawnRequest& r = context.spawns[static_cast<std::size_t>(arm)];
        EXPECT_EQ(r.kind, EnemyKind::LIEN_COUPLER);
        EXPECT_EQ(r.pos, places[arm]);
        EXPECT_EQ(r.parent, 1);
        EXPECT_EQ(r.facing, std::optional<Vec>(Vec{-kOne, 0}));
        EXPECT_EQ(r.hpMilli, std::optional<int64_t>(1000));
        EXPECT_EQ(r.seats, std::optional<int64_t>(2));
        EXPECT_EQ(r.exact, std::optional<bool>(true));
        ASSERT_TRUE(r.fields.has_value());
        EXPECT_EQ(r.fields->arm, arm);
        EXPECT_EQ(r.fields->attackTick, 30);
        EXPECT_EQ(r.fields->deadline, 150);
        EXPECT_EQ(r.fields->nextHook, 30 + 10 * (arm + 1));
    }

    ASSERT_EQ(context.telegraphs.size(), 2u);
    for (int64_t arm = 0; arm < 2; ++arm) {
        const TelegraphRecord& strike = context.telegraphs[static_cast<std::size_t>(arm)];
        EXPECT_EQ(strike.body.pos, (Vec{100 * kOne, 0}));
        EXPECT_EQ(strike.body.r, std::optional<int64_t>(8 * kOne));
        EXPECT_EQ(strike.dmg, 50);
        EXPECT_EQ(strike.fillTotal, 121 + 15 * arm);  // a tick after the deadline, then a gap later
        ASSERT_TRUE(strike.k.has_value());
        EXPECT_EQ(strike.k->arm, arm);
        EXPECT_EQ(strike.k->attackTick, 30);
        EXPECT_EQ(strike.k->by, "enemy:lien-engine");
        EXPECT_EQ(strike.k->objective, 7);
        EXPECT_EQ(strike.k->owned, true);
        EXPECT_EQ(strike.k->siegeOwner, 1);
        EXPECT_EQ(strike.k->spawner, 1);
    }
}

TEST(LienEngineStep, TransitsToTheStandoffPointAndWindsUpOnArrival) {
    native_test::NativeWorld w(native_test::lien_tuning());
    EnemyRecord e = engine_at_standoff(0);
    e.pos = {0, 50 * kOne};
    state_of(e).started = false;
    w.enemies = {e};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_EQ(out.phase, 84);
    EXPECT_EQ(out.phaseTick, 30);
    EXPECT_TRUE(state_of(out).started);
    EXPECT_EQ((Vec{state_of(out).departureX, state_of(out).departureY}), (Vec{0, 50 * kOne}));
    EXPECT_EQ((Vec{state_of(out).arrivalX, state_of(out).arrivalY}), (Vec{90 * kOne, 0}));
    ASSERT_EQ(context.telegraphs.size(), 1u);
    const TelegraphRecord& clearance = context.telegraphs[0];
    EXPECT_EQ(clearance.body.pos, (Vec{90 * kOne, 0}));
    EXPECT_EQ(clearance.body.r, std::optional<int64_t>(6 * kOne));
    EXPECT_EQ(clearance.dmg, 0);
    EXPECT_EQ(clearance.fillTotal, 20);
    EXPECT_FALSE(clearance.k->arm.has_value());

    // Still in transit one tick short, then it stands at its arrival point and winds up.
    w.enemies = {out};
    EnemyContext waiting;
    EnemyRecord later = w.step_at(0, waiting, 49);
    EXPECT_EQ(later.phase, 84);
    EXPECT_EQ(later.pos, (Vec{0, 50 * kOne}));
    w.enemies = {later};
    EnemyContext arriving;
    later = w.step_at(0, arriving, 50);
    EXPECT_EQ(later.pos, (Vec{90 * kOne, 0}));
    EXPECT_EQ(later.warpTick, std::optional<int64_t>(50));
    EXPECT_EQ(later.phase, 81);
    EXPECT_EQ(arriving.telegraphs.size(), 2u);
}

TEST(LienEngineStep, AFreshEngineTransitsEvenFromItsStandoffPoint) {
    native_test::NativeWorld w(native_test::lien_tuning());
    EnemyRecord e = engine_at_standoff(0);
    state_of(e).started = false;
    w.enemies = {e};
    EnemyContext context;
    EXPECT_EQ(w.step_at(0, context, 30).phase, 84);
}

TEST(LienEngineStep, WithoutAMarkItStaysPut) {
    native_test::NativeWorld w(native_test::lien_tuning());
    EnemyRecord e = engine_at_standoff(0);
    state_of(e).mark = -1;
    w.enemies = {e};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_EQ(out.phase, 80);
    EXPECT_EQ(out.pos, (Vec{90 * kOne, 0}));
    EXPECT_TRUE(context.telegraphs.empty());
    EXPECT_EQ(state_of(out).portBearing, 1 << 16);  // the arms still sway
}

TEST(LienEngineStep, StrikeRecoverApproach) {
    struct Case {
        const char* name;
        int64_t phase;
        int64_t tick;
        int64_t want_phase;
    };
    const Case cases[] = {
        {"winding", 81, 199, 81},       {"deadline strikes", 81, 200, 82}, {"striking", 82, 215, 82},
        {"strike over", 82, 216, 83},   {"recovering", 83, 249, 83},       {"recovered", 83, 250, 80},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(native_test::lien_tuning());
        EnemyRecord e = native_test::engine_in_windup();
        e.phase = c.phase;
        state_of(e).recoveryUntil = 250;
        w.enemies = {e};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, c.tick);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        if (c.name == std::string("strike over")) {
            EXPECT_EQ(state_of(out).recoveryUntil, 216);
            EXPECT_EQ(out.phaseTick, 216);
        }
        if (c.want_phase == 80) {
            EXPECT_TRUE(state_of(out).nextClamp);
            EXPECT_EQ(state_of(out).visits, 1);
            EXPECT_EQ(out.phaseTick, 20);
        }
    }
}

TEST(LienEngineStep, ArmsSwayUnlessHeldOrBroken) {
    struct Case {
        const char* name;
        bool port_locked;
        int64_t broken;
        int64_t want_port;       // angle
        int64_t want_starboard;  // angle
    };
    // Bearings 0 and a quarter turn move on by a sixteenth: sines 25080 and 60547.
    const Case cases[] = {
        {"both sway", false, 0, 25080, -60547},
        {"a locked port arm holds", true, 0, 0, -60547},
        {"a broken starboard arm holds", false, 2, 25080, 0},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(native_test::lien_tuning());
        EnemyRecord e = native_test::engine_in_windup();
        state_of(e).broken = c.broken;
        EnemyRecord port = native_test::coupler_of_engine(2, 0);
        port.state.get_if<LienCouplerState>()->armLocked = c.port_locked;
        w.enemies = {e, port};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(state_of(out).armPort, c.want_port) << c.name;
        EXPECT_EQ(state_of(out).armStarboard, c.want_starboard) << c.name;
    }
}

TEST(LienEngineStep, ALaterWindupReArmsItsCouplers) {
    native_test::NativeWorld w(native_test::lien_tuning());
    EnemyRecord starboard = native_test::coupler_of_engine(3, 1);
    starboard.hpScale = 2000;
    starboard.phase = 3;
    LienCouplerState& s = *starboard.state.get_if<LienCouplerState>();
    s.hooked = 9;
    s.armLocked = true;
    s.exposed = true;
    s.exposedUntil = 99;
    w.enemies = {engine_at_standoff(0), starboard};
    EnemyContext context;
    (void)w.step_at(0, context, 30);
    ASSERT_EQ(context.spawns.size(), 1u);  // the port coupler is new
    EXPECT_EQ(context.spawns[0].fields->arm, 0);
    ASSERT_EQ(context.deferred.size(), 1u);
    EXPECT_EQ(context.deferred[0].target, 3);
    context.deferred[0].apply(starboard);
    EXPECT_EQ(starboard.pos, (Vec{86 * kOne, -3 * kOne}));
    EXPECT_EQ(starboard.facing, (Vec{-kOne, 0}));
    EXPECT_EQ(starboard.warpTick, std::optional<int64_t>(30));
    EXPECT_EQ(starboard.hp, 24);  // the coupler block's HP at its hpScale
    EXPECT_EQ(starboard.phase, 0);
    EXPECT_EQ(starboard.phaseTick, 30);
    const LienCouplerState& after = *starboard.state.get_if<LienCouplerState>();
    EXPECT_EQ(after.attackTick, 30);
    EXPECT_EQ(after.arm, 1);
    EXPECT_EQ(after.nextHook, 50);
    EXPECT_EQ(after.deadline, 150);
    EXPECT_FALSE(after.exposed);
    EXPECT_EQ(after.exposedUntil, -1);
    EXPECT_EQ(after.hooked, -1);
    EXPECT_FALSE(after.armLocked);
}

TEST(LienEngineStepDeathTest, ReArmingWithoutACouplerBlockIsFatal) {
    enemy::EnemyTuning t = native_test::lien_tuning();
    t.coupler.reset();
    native_test::NativeWorld w(t);
    w.enemies = {engine_at_standoff(0), native_test::coupler_of_engine(3, 0)};
    EnemyContext context;
    EXPECT_DEATH((void)w.step_at(0, context, 30), "enemy tuning: no coupler block");
}

} // namespace
} // namespace hv
