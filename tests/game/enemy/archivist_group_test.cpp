#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/archivist_group.h"
#include "enemy/context.h"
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

enemy::EnemyTuning group_tuning() {
    enemy::EnemyTuning t =
        enemy_test::tuning_for({EnemyKind::ARCHIVIST, EnemyKind::FACET, EnemyKind::GLINT, EnemyKind::REGENT_HINGE});
    enemy::ArchivistTuning& a = t.archivist;
    a.CHANNEL_BREAK_DIST = 5 * kOne;
    a.CHANNEL_R = 10 * kOne;
    a.CHANNEL_TICKS = 3;
    a.IDLE_DRIFT = kOne / 4;
    a.RADIUS = 5 * kOne;
    a.REPAIR_MILLI = 500;
    a.RESHIELD_MILLI = 250;
    a.SEEK_RANGE = 100 * kOne;
    a.SPEED = 2 * kOne;
    a.WINDUP_TICKS = 2;
    a.TURN_ROTOR = enemy_test::wide_rotor();
    enemy::FacetTuning& f = t.facet;
    f.BROOD_LEASH = 12 * kOne;
    f.DRIFT_ACCEL = kOne / 4;
    f.FIRE_COS = 64880;  // about 0.99
    f.FIRE_INTERVAL_TICKS = 3 * kOne / 2;
    f.FIRE_RANGE = 60 * kOne;
    f.HP = 40;
    f.RADIUS = 2 * kOne;
    f.SHIELD_DOWN_TICKS = 10;
    f.SHIELD_HP = 20;
    f.SHOT_DMG = 6;
    f.SHOT_LIFE_TICKS = 45;
    f.SHOT_SPEED = 3 * kOne;
    f.VENT_INTERVAL_TICKS = 8;
    f.VENT_R = 4 * kOne;
    f.VENT_STEP = 262144;
    f.WINDUP_TICKS = 2;
    f.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord archivist(Vec pos = {0, 0}) { return enemy_at(EnemyKind::ARCHIVIST, 1, pos); }
ArchivistState& archivist_state(EnemyRecord& e) { return *e.state.get_if<ArchivistState>(); }

EnemyRecord facet(int64_t id, Vec pos, int64_t hp = 40, int64_t shield = 20) {
    EnemyRecord f = enemy_at(EnemyKind::FACET, id, pos);
    f.hp = hp;
    f.state.get_if<FacetState>()->shield = shield;
    return f;
}
FacetState& facet_state(EnemyRecord& e) { return *e.state.get_if<FacetState>(); }

// The archivist channelling into facet 2 since tick 20.
EnemyRecord channelling(int64_t ward = 2) {
    EnemyRecord a = archivist();
    a.phase = enemy::ENEMY_ARCHIVIST_CHANNEL;
    a.phaseTick = 20;
    archivist_state(a).ward = ward;
    return a;
}

TEST(ArchivistStep, SpreadsEachRepairExactlyOverTheChannelTicks) {
    enemy_test::EnemyWorld w(group_tuning());
    EnemyRecord ward = facet(2, {8 * kOne, 0}, 10);
    std::vector<int64_t> amounts;
    for (int64_t tick = 22; tick <= 25; ++tick) {
        w.enemies = {channelling(), ward};
        EnemyContext context;
        const EnemyRecord out = enemy_test::step_among(w, 0, context, tick);
        EXPECT_EQ(out.phase, enemy::ENEMY_ARCHIVIST_CHANNEL);
        EXPECT_EQ(out.state.get_if<ArchivistState>()->repairing, !context.deferred.empty());
        for (const int64_t gain : enemy_test::hp_gains(context, ward)) amounts.push_back(gain);
    }
    // Half of 40 hit points over three ticks after a wind-up of two.
    EXPECT_EQ(amounts, (std::vector<int64_t>{7, 6, 7}));
    EXPECT_EQ(ward.hp, 30);
}

TEST(ArchivistStep, AChannelTickThatRoundsToNothingStillQueuesItsRepair) {
    enemy::EnemyTuning t = group_tuning();
    t.archivist.REPAIR_MILLI = 25;  // one hit point over three ticks
    enemy_test::EnemyWorld w(t);
    w.enemies = {channelling(), facet(2, {8 * kOne, 0}, 10)};
    EnemyContext context;
    const EnemyRecord out = enemy_test::step_among(w, 0, context, 23);
    EXPECT_FALSE(out.state.get_if<ArchivistState>()->repairing);
    ASSERT_EQ(context.deferred.size(), 1u);
    EnemyRecord ward = w.enemies[1];
    context.deferred[0].apply(ward);
    EXPECT_EQ(ward.hp, 10);
}

TEST(ArchivistStep, RepairsHitPointsFirstThenTheShieldOnceItMayRise) {
    struct Case {
        const char* what;
        int64_t hp;
        int64_t shield;
        int64_t broke;
        std::optional<int64_t> hp_after;
        std::optional<int64_t> shield_after;
        int64_t phase;
    };
    const Case cases[] = {
        {"hit points missing", 10, 0, 28, 30, std::nullopt, enemy::ENEMY_ARCHIVIST_CHANNEL},
        {"shield low", 40, 5, -1, std::nullopt, 10, enemy::ENEMY_ARCHIVIST_CHANNEL},
        {"shield broken a moment ago", 40, 0, 25, std::nullopt, std::nullopt, enemy::ENEMY_ARCHIVIST_CHANNEL},
        {"shield broken long enough ago", 40, 0, 20, std::nullopt, 5, enemy::ENEMY_ARCHIVIST_CHANNEL},
        {"whole", 40, 20, -1, std::nullopt, std::nullopt, enemy::ENEMY_ARCHIVIST_IDLE},
        {"whole, shield never raised", 40, -1, -1, std::nullopt, std::nullopt, enemy::ENEMY_ARCHIVIST_IDLE},
    };
    for (const Case& c : cases) {
        enemy::EnemyTuning t = group_tuning();
        t.archivist.CHANNEL_TICKS = 1;
        enemy_test::EnemyWorld w(t);
        EnemyRecord ward = facet(2, {8 * kOne, 0}, c.hp, c.shield);
        facet_state(ward).breakTick = c.broke;
        w.enemies = {channelling(), ward};
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(out.phase, c.phase) << c.what;
        const bool repairs = c.hp_after || c.shield_after;
        ASSERT_EQ(context.deferred.size(), repairs ? 1u : 0u) << c.what;
        if (repairs) context.deferred[0].apply(ward);
        EXPECT_EQ(ward.hp, c.hp_after.value_or(c.hp)) << c.what;
        EXPECT_EQ(facet_state(ward).shield, c.shield_after.value_or(c.shield)) << c.what;
        if (c.phase == enemy::ENEMY_ARCHIVIST_IDLE) {
            EXPECT_EQ(archivist_state(out).repairTick, 30) << c.what;
            EXPECT_EQ(archivist_state(out).ward, -1) << c.what;
        }
    }
}

TEST(ArchivistStep, ApproachesChannelsAndBreaksOff) {
    struct Case {
        const char* what;
        int64_t phase;
        Vec ward_pos;
        bool ward_gone;
        int64_t phase_after;
        int64_t phase_tick;
        int64_t ward_after;
        Vec vel;
    };
    const Case cases[] = {
        {"in reach: channels", enemy::ENEMY_ARCHIVIST_APPROACH, {10 * kOne, 0}, false, enemy::ENEMY_ARCHIVIST_CHANNEL, 30, 2, {0, 0}},
        {"out of reach: approaches", enemy::ENEMY_ARCHIVIST_IDLE, {30 * kOne, 0}, false, enemy::ENEMY_ARCHIVIST_APPROACH, 20, 2, {2 * kOne, 0}},
        {"channel creeps after a ward", enemy::ENEMY_ARCHIVIST_CHANNEL, {11 * kOne, 0}, false, enemy::ENEMY_ARCHIVIST_CHANNEL, 20, 2, {kOne, 0}},
        {"channel breaks beyond the break distance", enemy::ENEMY_ARCHIVIST_CHANNEL, {16 * kOne, 0}, false, enemy::ENEMY_ARCHIVIST_APPROACH, 30, 2, {0, 0}},
        {"a gone ward ends the channel", enemy::ENEMY_ARCHIVIST_CHANNEL, {8 * kOne, 0}, true, enemy::ENEMY_ARCHIVIST_IDLE, 30, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(group_tuning());
        EnemyRecord a = channelling();
        a.phase = c.phase;
        EnemyRecord ward = facet(2, c.ward_pos, 10);
        if (c.ward_gone) ward.gone = 25;
        w.enemies = {a, ward};
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(out.phase, c.phase_after) << c.what;
        EXPECT_EQ(out.phaseTick, c.phase_tick) << c.what;
        EXPECT_EQ(archivist_state(out).ward, c.ward_after) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
    }
}

TEST(ArchivistStep, ChoosesTheNeediestFacetOrDriftsHome) {
    struct Case {
        const char* what;
        std::vector<EnemyRecord> facets;
        int64_t ward;
        Vec vel;
    };
    EnemyRecord far = facet(5, {150 * kOne, 0}, 1);
    EnemyRecord gone = facet(6, {5 * kOne, 0}, 1);
    gone.gone = 3;
    const Case cases[] = {
        {"the most in need", {facet(2, {50 * kOne, 0}, 35), facet(3, {60 * kOne, 0}, 30)}, 3, {0, 0}},
        {"equal need: the first", {facet(2, {50 * kOne, 0}, 30), facet(3, {5 * kOne, 0}, 40, 10)}, 2, {0, 0}},
        {"an unraised shield needs nothing", {facet(2, {5 * kOne, 0}, 40, -1)}, -1, {-kOne / 4, 0}},
        {"out of range or gone", {far, gone}, -1, {-kOne / 4, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(group_tuning());
        EnemyRecord a = archivist({20 * kOne, 0});
        a.home = {0, 0};
        archivist_state(a).ward = 9;  // no such enemy
        w.enemies = {a};
        for (const EnemyRecord& f : c.facets) w.enemies.push_back(f);
        EnemyContext context;
        EnemyRecord out = enemy_test::step_among(w, 0, context);
        EXPECT_EQ(archivist_state(out).ward, c.ward) << c.what;
        EXPECT_EQ(out.phase, c.ward == -1 ? enemy::ENEMY_ARCHIVIST_IDLE : enemy::ENEMY_ARCHIVIST_APPROACH) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
    }
}

TEST(FacetStep, WindsUpThenFiresOnItsFractionalCadence) {
    enemy_test::EnemyWorld w(group_tuning());
    w.seats = {enemy_test::lance_at(9, {30 * kOne, 0})};
    EnemyRecord f = facet(2, {0, 0});
    f.common.supportOwner = 77;
    std::vector<int64_t> fired;
    for (int64_t tick = 30; tick <= 38; ++tick) {
        EnemyContext context;
        f = w.step(f, context, tick);
        EXPECT_EQ(f.target, 9);
        EXPECT_EQ(f.phase, tick < 32 ? enemy::ENEMY_FACET_WINDUP : enemy::ENEMY_FACET_FIRE) << tick;
        if (context.shots.empty()) continue;
        fired.push_back(tick);
        const enemy::EnemyShot& shot = context.shots[0];
        EXPECT_EQ(shot.pos, (Vec{2 * kOne, 0}));
        EXPECT_EQ(shot.vel, (Vec{3 * kOne, 0}));
        EXPECT_EQ(shot.damage, 6);
        EXPECT_EQ(shot.life, 45);
        EXPECT_EQ(shot.name, "facet-bolt");
        EXPECT_EQ(shot.owner, 77);
        EXPECT_EQ(shot.source, "enemy:facet");
        EXPECT_FALSE(shot.heavy);
    }
    // One and a half ticks apart; the carry never exceeds a tick.
    EXPECT_EQ(fired, (std::vector<int64_t>{32, 34, 35, 37, 38}));
    EXPECT_EQ(f.volleyFired, 5);
    EXPECT_EQ(facet_state(f).fireDebt, 0);
}

TEST(FacetStep, AnIntervalUnderATickFiresEveryTick) {
    enemy::EnemyTuning t = group_tuning();
    t.facet.FIRE_INTERVAL_TICKS = kOne / 3;
    t.facet.WINDUP_TICKS = 0;
    enemy_test::EnemyWorld w(t);
    w.seats = {enemy_test::lance_at(9, {30 * kOne, 0})};
    EnemyRecord f = facet(2, {0, 0});
    for (int64_t tick = 30; tick <= 33; ++tick) {
        EnemyContext context;
        f = w.step(f, context, tick);
        EXPECT_EQ(context.shots.size(), 1u) << tick;
        EXPECT_LT(facet_state(f).fireDebt, kOne) << tick;
    }
}

TEST(FacetStep, ChoosesItsTarget) {
    struct Case {
        const char* what;
        Vec near_pos;
        int64_t near_marked;
        Vec far_pos;
        int64_t far_marked;
        int64_t taunter;
        int64_t target;
        int64_t phase;
    };
    const Case cases[] = {
        {"the nearer", {20 * kOne, 0}, 0, {40 * kOne, 0}, 0, -1, 8, enemy::ENEMY_FACET_FIRE},
        {"a marked ship first", {20 * kOne, 0}, 0, {40 * kOne, 0}, 5, -1, 9, enemy::ENEMY_FACET_FIRE},
        {"the taunter over a marked ship", {20 * kOne, 0}, 5, {40 * kOne, 0}, 0, 9, 9, enemy::ENEMY_FACET_FIRE},
        {"out of range", {70 * kOne, 0}, 0, {0, 80 * kOne}, 0, -1, -1, enemy::ENEMY_ARCHIVIST_IDLE},
        {"a target outside the cone idles", {-20 * kOne, 0}, 0, {0, 200 * kOne}, 0, -1, 8, enemy::ENEMY_ARCHIVIST_IDLE},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(group_tuning());
        ShipRecord near = enemy_test::lance_at(8, c.near_pos);
        near.markedFor = c.near_marked;
        ShipRecord far = enemy_test::lance_at(9, c.far_pos);
        far.markedFor = c.far_marked;
        w.seats = {near, far};
        EnemyRecord f = facet(2, {0, 0});
        f.phase = enemy::ENEMY_FACET_FIRE;
        f.volleyFired = 3;
        f.taunter = c.taunter;
        f.tauntFor = c.taunter == -1 ? 0 : 4;
        f.facing = {kOne, 0};
        EnemyContext context;
        EnemyRecord out = w.step(f, context);
        EXPECT_EQ(out.target, c.target) << c.what;
        EXPECT_EQ(out.phase, c.phase) << c.what;
        EXPECT_EQ(out.volleyFired, c.phase == enemy::ENEMY_FACET_FIRE ? 4 : 0) << c.what;
    }
}

TEST(FacetStep, BroodsGlintsWithTheirLeash) {
    enemy::EnemyTuning t = group_tuning();
    t.facet.BROOD_SEATS = 2;
    enemy_test::EnemyWorld w(t);
    EnemyRecord f = facet(2, {10 * kOne, 0}, 40, -65536);
    f.hpScale = 1500;
    facet_state(f).nextVent = 30;
    facet_state(f).vented = 1;
    EnemyContext context;
    EnemyRecord out = w.step(f, context);
    EXPECT_EQ(facet_state(out).shield, 30);  // raised at once, scaled
    ASSERT_EQ(context.spawns.size(), 1u);
    const enemy::SpawnRequest& s = context.spawns[0];
    EXPECT_EQ(s.kind, EnemyKind::GLINT);
    EXPECT_EQ(s.pos, (Vec{10 * kOne, 4 * kOne}));
    EXPECT_EQ(s.parent, 2);
    EXPECT_EQ(s.hpMilli, 1000);
    EXPECT_EQ(s.seats, 1);
    EXPECT_EQ(s.home, (Vec{10 * kOne, 0}));
    EXPECT_EQ(s.exact, true);
    EXPECT_FALSE(s.facing || s.wp || s.emerge || s.fade || s.seatRule);
    ASSERT_TRUE(s.fields);
    EXPECT_EQ(s.fields->category, 1);
    EXPECT_EQ(s.fields->vent, 12 * kOne);
    EXPECT_EQ(facet_state(out).vented, 0);
    EXPECT_EQ(facet_state(out).ventTick, 30);
    EXPECT_EQ(facet_state(out).nextVent, 38);
}

TEST(VentCadence, BooksVentsWhileTheBroodHasRoom) {
    struct Case {
        int64_t next;
        int64_t now;
        int64_t live;
        int64_t cap;
        bool due;
        int64_t next_after;
    };
    const Case cases[] = {
        {-1, 30, 0, 2, false, 38}, {38, 37, 0, 2, false, 38}, {38, 38, 0, 2, true, 46},
        {38, 40, 1, 2, true, -1},  {38, 40, 2, 2, false, -1}, {-1, 40, 3, 2, false, -1},
        {38, 40, 0, 0, false, -1},
    };
    for (const Case& c : cases) {
        int64_t next = c.next;
        EXPECT_EQ(enemy::vent_due(next, c.now, 8, c.live, c.cap), c.due) << c.next << " " << c.now << " " << c.live;
        EXPECT_EQ(next, c.next_after) << c.next << " " << c.now << " " << c.live;
    }
}

TEST(ArchivistGroup, TakesItsKindsOnly) {
    enemy_test::EnemyWorld w(group_tuning());
    EnemyContext context;
    w.prepare(context);
    EnemyRecord hinge = enemy_at(EnemyKind::REGENT_HINGE, 4, {0, 0});
    hinge.vel = {kOne, kOne};
    EXPECT_TRUE(enemy::step_archivist_group(hinge, context));
    EXPECT_EQ(hinge.vel, (Vec{0, 0}));
    EnemyRecord glint = enemy_at(EnemyKind::GLINT, 5, {0, 0});
    glint.vel = {kOne, 0};
    EXPECT_FALSE(enemy::step_archivist_group(glint, context));
    EXPECT_EQ(glint.vel, (Vec{kOne, 0}));
}

TEST(ArchivistGroupDeathTest, AStateOfAnotherKindIsRefused) {
    enemy_test::EnemyWorld w(group_tuning());
    EnemyRecord f = facet(2, {0, 0});
    f.state = fresh_state(EnemyKind::ARCHIVIST, 0);
    EnemyContext context;
    EXPECT_DEATH(w.step(f, context), "enemy state: facet is not archivist");
}

} // namespace
} // namespace hv
