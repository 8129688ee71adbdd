#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/repair_drone.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/support_enemies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using testv::kOne;

enemy::EnemyTuning drone_tuning() {
    enemy::EnemyTuning t = enemy_test::tuning_for({EnemyKind::REPAIR_DRONE, EnemyKind::GLINT, EnemyKind::CULVERIN});
    t.mend[static_cast<std::size_t>(EnemyKind::GLINT)] = enemy::MendProfile{2, 30, 5 * kOne};
    t.mend[static_cast<std::size_t>(EnemyKind::CULVERIN)] = enemy::MendProfile{3, 50, 4 * kOne};
    t.mend[static_cast<std::size_t>(EnemyKind::REPAIR_DRONE)] = enemy::MendProfile{0, 10, kOne};
    enemy::DroneTuning& d = t.drone;
    d.ACCEL = kOne / 2;
    d.CHANNEL_BREAK_DIST = 4 * kOne;
    d.DRAIN_TICKS = 2;
    d.MAX_CHANNELERS = 1;
    d.MEND_CHANNEL_R = 10 * kOne;
    d.MEND_RECOVERY_TICKS = 6;
    d.MEND_REPAIR_MILLI = 300;
    d.MEND_SEEK_RANGE = 100 * kOne;
    d.MEND_SHIELD_DOWN_TICKS = 10;
    d.MEND_SHIELD_MILLI = 500;
    d.MEND_SHIELD_R_MILLI = 1200;
    d.MEND_TICKS = 4;
    d.RADIUS = 2 * kOne;
    d.ROAM_SOFT = 10 * kOne;
    d.SPEED = 3 * kOne;
    d.TARGET_RADIUS = 200 * kOne;
    d.WINDUP_TICKS = 2;
    d.WP_RADIUS = 5 * kOne;
    d.BERTH_DIRS = {{kOne, 0}};
    d.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord drone(int64_t id, Vec pos, int64_t wp) {
    EnemyRecord e = enemy_at(EnemyKind::REPAIR_DRONE, id, pos);
    e.wp = wp;
    return e;
}
EnemyRecord mender(Vec pos = {0, 0}) { return drone(1, pos, 4); }
RepairDroneState& state_of(EnemyRecord& e) { return *e.state.get_if<RepairDroneState>(); }

EnemyRecord glint(int64_t id, Vec pos, int64_t hp) {
    EnemyRecord g = enemy_at(EnemyKind::GLINT, id, pos);
    g.hp = hp;
    return g;
}

// The mender channelling into glint 2 since tick 20.
EnemyRecord channelling() {
    EnemyRecord m = mender();
    m.phase = enemy::ENEMY_REPAIR_DRONE_CHANNEL;
    m.phaseTick = 20;
    state_of(m).ward = 2;
    state_of(m).channelAnchor = {-6 * kOne, 0};
    return m;
}

TEST(MenderStep, HealsTheRoundedTotalOverTheChannelTicks) {
    enemy_test::EnemyWorld w(drone_tuning());
    EnemyRecord ward = glint(2, {8 * kOne, 0}, 10);
    std::vector<int64_t> amounts;
    for (int64_t tick = 22; tick <= 26; ++tick) {
        w.enemies = {channelling(), ward};
        EnemyContext context;
        const EnemyRecord out = enemy_test::step_among(w, 0, context, tick);
        EXPECT_EQ(out.phase, enemy::ENEMY_REPAIR_DRONE_CHANNEL);
        EXPECT_EQ(out.state.get_if<RepairDroneState>()->channelTicks, tick - 20);
        EXPECT_EQ(out.vel, (Vec{2 * kOne, 0}));  // held at its anchor beside the ward
        for (const int64_t gain : enemy_test::hp_gains(context, ward)) amounts.push_back(gain);
    }
    // 30% of 30 hit points over four ticks after a wind-up of two.
    EXPECT_EQ(amounts, (std::vector<int64_t>{2, 3, 2, 2}));
    EXPECT_EQ(ward.hp, 19);
}

TEST(MenderStep, TheDriverHealsTheWardOnceEveryEnemyHasStepped) {
    enemy_test::EnemyWorld w(drone_tuning());
    w.enemies = {channelling(), glint(2, {8 * kOne, 0}, 10), glint(3, {0, 500 * kOne}, 1)};
    EnemyContext context;
    w.prepare(context, false, 23);
    // The glints have no step of their own here: only the mender is stepped.
    w.enemies[1].frozenFor = 2;
    w.enemies[2].frozenFor = 2;
    const enemy::EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
    ASSERT_EQ(pass.enemies.size(), 3u);
    EXPECT_EQ(pass.enemies[1].hp, 12);
    EXPECT_EQ(pass.enemies[2].hp, 1);
    EXPECT_EQ(pass.enemies[0].phase, enemy::ENEMY_REPAIR_DRONE_CHANNEL);
}

TEST(MenderStep, RebuildsTheGuardOnceTheHitPointsAreWhole) {
    struct Case {
        const char* what;
        std::optional<int64_t> broke;
        bool heals;
    };
    const Case cases[] = {{"no break", std::nullopt, true}, {"broken a moment ago", 20, false}, {"broken long ago", 13, true}};
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(drone_tuning());
        EnemyRecord ward = glint(2, {8 * kOne, 0}, 30);
        ward.hpScale = 2000;
        ward.hp = 60;
        ward.guardBreakTick = c.broke;
        w.enemies = {channelling(), ward};
        EnemyContext context;
        enemy_test::step_among(w, 0, context, 23);
        ASSERT_EQ(context.deferred.size(), c.heals ? 1u : 0u) << c.what;
        if (!c.heals) continue;
        context.deferred[0].apply(ward);
        // Half of 60 is the cap; a quarter of it, rounded, on the first tick.
        EXPECT_EQ(ward.guard, 8) << c.what;
        EXPECT_EQ(ward.guardMax, 30) << c.what;
        EXPECT_EQ(ward.guardR, 6 * kOne) << c.what;
        EXPECT_EQ(ward.hp, 60) << c.what;
    }
}

TEST(MenderStep, AShipAcrossTheBeamEndsTheChannel) {
    for (const Vec ship : {Vec{4 * kOne, 2 * kOne}, Vec{4 * kOne, 3 * kOne}}) {
        enemy_test::EnemyWorld w(drone_tuning());
        w.seats = {enemy_test::lance_at(9, ship)};  // hull bound 2.0
        w.enemies = {channelling(), glint(2, {8 * kOne, 0}, 10)};
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        const bool cut = ship.y == 2 * kOne;
        EXPECT_EQ(out.phase, cut ? enemy::ENEMY_REPAIR_DRONE_RECOVER : enemy::ENEMY_REPAIR_DRONE_CHANNEL) << ship.y;
        EXPECT_EQ(state_of(out).ward, cut ? -1 : 2) << ship.y;
        EXPECT_EQ(context.deferred.size(), cut ? 0u : 1u) << ship.y;
        if (cut) {
            EXPECT_EQ(out.phaseTick, 30);
            EXPECT_EQ(state_of(out).channelTicks, 0);
        }
    }
}

TEST(MenderStep, ChoosesApproachesAndStartsAChannel) {
    struct Case {
        const char* what;
        int64_t phase;
        int64_t phase_tick;
        std::vector<EnemyRecord> others;
        int64_t ward;
        int64_t phase_after;
        Vec vel;
        Vec anchor;
    };
    EnemyRecord whole = glint(2, {30 * kOne, 0}, 30);
    whole.guard = 15;
    EnemyRecord priority = enemy_at(EnemyKind::CULVERIN, 3, {0, 40 * kOne});
    priority.hp = 10;
    const Case cases[] = {
        {"a wounded ward out of reach: approach", enemy::ENEMY_REPAIR_DRONE_IDLE, 0, {glint(2, {30 * kOne, 0}, 10)}, 2, enemy::ENEMY_REPAIR_DRONE_APPROACH,
         {kOne / 2, 0}, {0, 0}},
        {"in reach: channel", enemy::ENEMY_REPAIR_DRONE_IDLE, 0, {glint(2, {8 * kOne, 0}, 10)}, 2, enemy::ENEMY_REPAIR_DRONE_CHANNEL, {2 * kOne, 0}, {-6 * kOne, 0}},
        {"a whole ward: roam around it", enemy::ENEMY_REPAIR_DRONE_IDLE, 0, {whole}, 2, enemy::ENEMY_REPAIR_DRONE_IDLE, {kOne / 2, 0}, {0, 0}},
        {"a higher priority takes over", enemy::ENEMY_REPAIR_DRONE_IDLE, 0, {glint(2, {30 * kOne, 0}, 10), priority}, 3, enemy::ENEMY_REPAIR_DRONE_APPROACH,
         {0, kOne / 2}, {0, 0}},
        {"nobody: home", enemy::ENEMY_REPAIR_DRONE_IDLE, 0, {}, -1, enemy::ENEMY_REPAIR_DRONE_IDLE, {kOne / 2, 0}, {0, 0}},
        {"recovering", enemy::ENEMY_REPAIR_DRONE_RECOVER, 27, {glint(2, {8 * kOne, 0}, 10)}, -1, enemy::ENEMY_REPAIR_DRONE_RECOVER, {kOne, kOne}, {0, 0}},
        {"recovered", enemy::ENEMY_REPAIR_DRONE_RECOVER, 24, {glint(2, {8 * kOne, 0}, 10)}, 2, enemy::ENEMY_REPAIR_DRONE_CHANNEL, {2 * kOne, 0}, {-6 * kOne, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(drone_tuning());
        EnemyRecord m = mender();
        m.phase = c.phase;
        m.phaseTick = c.phase_tick;
        if (c.phase == enemy::ENEMY_REPAIR_DRONE_RECOVER) m.vel = {kOne, kOne};
        state_of(m).ward = c.phase == enemy::ENEMY_REPAIR_DRONE_RECOVER ? -1 : 2;  // a cut beam forgets the ward
        w.enemies = {m};
        for (const EnemyRecord& o : c.others) w.enemies.push_back(o);
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(state_of(out).ward, c.ward) << c.what;
        EXPECT_EQ(out.phase, c.phase_after) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
        EXPECT_EQ(state_of(out).channelAnchor, c.anchor) << c.what;
        EXPECT_TRUE(context.deferred.empty()) << c.what;
    }
}

ZoneRecord zone(int64_t id, Vec pos, int64_t held) {
    ZoneRecord z;
    z.body.id = id;
    z.body.pos = pos;
    z.body.r = 3 * kOne;
    z.active = true;
    z.heldTicks = held;
    return z;
}

TEST(DrainerStep, PatrolsFourPointsWithoutZones) {
    struct Case {
        Vec pos;
        int64_t wp;
        int64_t wp_after;
        Vec facing;
    };
    const Case cases[] = {
        {{-352 * kOne, 760 * kOne}, 0, 1, {kOne, 0}},
        {{0, 760 * kOne}, 0, 0, {-kOne, 0}},
        {{-350 * kOne, 1003 * kOne}, 3, 0, {0, -kOne}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(drone_tuning());
        EnemyRecord d = drone(1, c.pos, c.wp);
        d.phase = enemy::ENEMY_REPAIR_DRONE_APPROACH;
        state_of(d).targetVent = 5;
        EnemyContext context;
        EnemyRecord out = w.step(d, context);
        EXPECT_EQ(out.wp, c.wp_after);
        EXPECT_EQ(out.phase, enemy::ENEMY_REPAIR_DRONE_IDLE);
        EXPECT_EQ(state_of(out).targetVent, -1);
        EXPECT_EQ(out.facing, c.facing);
        EXPECT_EQ(out.vel, (Vec{c.facing.x / 2, c.facing.y / 2}));
    }
}

TEST(DrainerStep, ChoosesTheLongestHeldZoneWithRoom) {
    struct Case {
        const char* what;
        int64_t held_a;
        int64_t held_b;
        bool a_full;
        int64_t vent;
    };
    const Case cases[] = {
        {"the longest held", 5, 9, false, 8},
        {"ties: the first", 9, 9, false, 7},
        {"a full zone gives way", 5, 9, true, 8},
        {"a full zone held longest gives way", 9, 5, true, 8},
        {"unheld zones are not drained", 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(drone_tuning());
        w.zones = {zone(7, {50 * kOne, 0}, c.held_a), zone(8, {-50 * kOne, 0}, c.held_b)};
        w.enemies = {drone(1, {0, 0}, 0)};
        if (c.a_full) {
            EnemyRecord busy = drone(2, {45 * kOne, 0}, 0);
            busy.phase = enemy::ENEMY_REPAIR_DRONE_CHANNEL;
            state_of(busy).targetVent = 7;
            state_of(busy).channelAnchor = {45 * kOne, 0};
            w.enemies.push_back(busy);
        }
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(state_of(out).targetVent, c.vent) << c.what;
        EXPECT_EQ(out.phase, c.vent == -1 ? enemy::ENEMY_REPAIR_DRONE_IDLE : enemy::ENEMY_REPAIR_DRONE_APPROACH) << c.what;
    }
}

TEST(DrainerStep, EquallyNearDrainersLeaveTheBerthToTheSmallerX) {
    // One berth at (5, 0): zone radius 3 plus the drone radius 2.
    enemy_test::EnemyWorld w(drone_tuning());
    w.zones = {zone(7, {0, 0}, 5)};
    EnemyRecord a = drone(1, {5 * kOne, 4 * kOne}, 0);
    EnemyRecord b = drone(2, {9 * kOne, 0}, 0);
    for (EnemyRecord* d : {&a, &b}) {
        d->phase = enemy::ENEMY_REPAIR_DRONE_APPROACH;
        state_of(*d).targetVent = 7;
    }
    w.enemies = {a, b};
    EnemyContext first;
    EnemyRecord out = enemy_test::step_among(w, 0, first);
    EXPECT_EQ(out.facing, (Vec{0, -kOne}));
    EXPECT_EQ(out.vel, (Vec{0, -kOne / 2}));
    EnemyContext second;
    out = enemy_test::step_among(w, 1, second);
    EXPECT_EQ(out.phase, enemy::ENEMY_REPAIR_DRONE_APPROACH);
    EXPECT_EQ(state_of(out).targetVent, 7);  // chosen again: the only zone
    EXPECT_EQ(out.facing, (Vec{kOne, 0}));
    EXPECT_EQ(out.vel, (Vec{kOne / 2, 0}));
}

TEST(DrainerStep, BerthsThenDrainsAfterTheWindUp) {
    enemy_test::EnemyWorld w(drone_tuning());
    w.zones = {zone(7, {0, 0}, 5)};
    EnemyRecord d = drone(1, {6 * kOne, kOne}, 0);
    d.vel = {kOne, 0};
    EnemyContext context;
    d = w.step(d, context, 30);
    EXPECT_EQ(d.phase, enemy::ENEMY_REPAIR_DRONE_CHANNEL);
    EXPECT_EQ(d.pos, (Vec{5 * kOne, 0}));
    EXPECT_EQ(state_of(d).channelAnchor, (Vec{5 * kOne, 0}));
    EXPECT_EQ(d.vel, (Vec{0, 0}));
    EXPECT_TRUE(context.zone_drains.empty());
    std::vector<std::size_t> drains;
    for (int64_t tick = 31; tick <= 33; ++tick) {
        EnemyContext next;
        d = w.step(d, next, tick);
        EXPECT_EQ(d.phase, enemy::ENEMY_REPAIR_DRONE_CHANNEL);
        EXPECT_EQ(state_of(d).channelTicks, tick - 30);
        drains.push_back(next.zone_drains.size());
        for (const int64_t id : next.zone_drains) EXPECT_EQ(id, 7);
    }
    EXPECT_EQ(drains, (std::vector<std::size_t>{0, 2, 2}));
    EXPECT_EQ(d.facing, (Vec{-kOne, 0}));
    w.zones[0].sealedFor = 10;
    EnemyContext sealed;
    d = w.step(d, sealed, 34);
    EXPECT_EQ(d.phase, enemy::ENEMY_REPAIR_DRONE_APPROACH);
    EXPECT_EQ(state_of(d).targetVent, -1);
    EXPECT_EQ(state_of(d).channelTicks, 0);
    EXPECT_TRUE(sealed.zone_drains.empty());
}

TEST(DrainerStep, ATauntPullsAChannellingDrainerOffItsVent) {
    enemy_test::EnemyWorld w(drone_tuning());
    w.zones = {zone(7, {0, 0}, 5)};
    w.seats = {enemy_test::lance_at(9, {5 * kOne, 30 * kOne})};
    EnemyRecord d = drone(1, {5 * kOne, 0}, 0);
    d.phase = enemy::ENEMY_REPAIR_DRONE_CHANNEL;
    state_of(d).targetVent = 7;
    state_of(d).channelAnchor = {5 * kOne, 0};
    d.taunter = 9;
    d.tauntFor = 2;
    EnemyContext context;
    const EnemyRecord out = w.step(d, context);
    EXPECT_EQ(out.phase, enemy::ENEMY_REPAIR_DRONE_APPROACH);
    EXPECT_EQ(out.state.get_if<RepairDroneState>()->targetVent, -1);
    EXPECT_EQ(out.facing, (Vec{0, kOne}));
    EXPECT_EQ(out.vel, (Vec{0, kOne / 2}));
    EXPECT_TRUE(context.zone_drains.empty());
}

TEST(DrainerStepDeathTest, AWaypointOutsideThePatrolIsABrokenInvariant) {
    enemy_test::EnemyWorld w(drone_tuning());
    EnemyContext context;
    EXPECT_DEATH(w.step(drone(1, {0, 0}, 7), context), "repair-drone drainer: wp outside the four patrol points");
}

} // namespace
} // namespace hv
