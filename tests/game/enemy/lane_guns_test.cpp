#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/random.h"
#include "enemy/context.h"
#include "enemy/lane_guns.h"
#include "game/support/field_world.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using enemy_test::lance_at;
using enemy_test::solid_at;
using field_test::FieldWorld;
using field_test::kOne;

TollboothState& toll(EnemyRecord& e) { return *e.state.get_if<TollboothState>(); }

// A tollbooth at the origin facing +x, firing since tick 100.
EnemyRecord firing_tollbooth() {
    EnemyRecord e = enemy_at(EnemyKind::TOLLBOOTH, 9, {0, 0});
    e.phase = 49;
    e.phaseTick = 100;
    return e;
}

TEST(LaneGunPick, ChoosesInTheLaneByTable) {
    // The tollbooth faces +x from the origin; (3, 4) directions have a lane
    // cosine of 39322 after vec_direction's rounding.
    struct Case {
        const char* name;
        std::vector<Vec> ships;
        std::vector<std::pair<int64_t, Vec>> solids;
        std::vector<int64_t> marks;
        int64_t reach;
        int64_t lane_cos;
        std::pair<int64_t, int64_t> want;
    };
    const std::vector<Case> cases = {
        {"ship at exactly the range", {{50 * kOne, 0}}, {}, {}, 0, 60000, {1, -1}},
        {"ship beyond the range", {{50 * kOne + 1, 0}}, {}, {}, 0, 60000, {-1, -1}},
        {"ship behind", {{-5 * kOne, 0}}, {}, {}, 0, 60000, {-1, -1}},
        {"ship on the lane boundary", {{3 * kOne, 4 * kOne}}, {}, {}, 0, 39322, {1, -1}},
        {"ship just outside the boundary", {{3 * kOne, 4 * kOne}}, {}, {}, 0, 39323, {-1, -1}},
        {"reach replaces the range", {{50 * kOne, 0}}, {}, {}, 10 * kOne, 60000, {-1, -1}},
        {"equally near ships go to the later", {{9 * kOne, kOne}, {9 * kOne, -kOne}}, {}, {}, 0, 60000, {2, -1}},
        {"a marked solid wins over a ship", {{5 * kOne, 0}}, {{70, {20 * kOne, 0}}}, {70}, 0, 60000, {-1, 70}},
        {"unmarked solids are ignored", {{5 * kOne, 0}}, {{70, {20 * kOne, 0}}}, {71}, 0, 60000, {1, -1}},
        {"equally near marks go to the earlier",
         {},
         {{70, {9 * kOne, kOne}}, {71, {9 * kOne, -kOne}}},
         {-1, 71, 70},
         0,
         60000,
         {-1, 71}},
        {"the nearer mark wins", {}, {{70, {9 * kOne, 0}}, {71, {8 * kOne, 0}}}, {70, 71}, 0, 60000, {-1, 71}},
        {"reach limits marks too", {}, {{70, {20 * kOne, 0}}}, {70}, 10 * kOne, 60000, {-1, -1}},
        {"a solid without radius is gone", {}, {{70, {20 * kOne, 0}}}, {70}, 0, 60000, {-1, -1}},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        for (std::size_t i = 0; i < c.ships.size(); ++i) w.seats.push_back(lance_at(static_cast<int64_t>(i) + 1, c.ships[i]));
        for (const auto& [id, pos] : c.solids) {
            w.solids.push_back(solid_at(id, pos, std::string(c.name) == "a solid without radius is gone" ? 0 : kOne));
        }
        EnemyRecord e = enemy_at(EnemyKind::TOLLBOOTH, 9, {0, 0});
        toll(e).marks = c.marks;
        toll(e).reach = c.reach;
        w.enemies = {e};
        EnemyContext context;
        w.prepare(context);
        EXPECT_EQ(enemy::lane_gun_pick(e, context, 50 * kOne, c.lane_cos), c.want) << c.name;
    }
}

TEST(LaneGunPickDeathTest, OtherKindsAreNotLaneGuns) {
    FieldWorld w;
    const EnemyRecord e = enemy_at(EnemyKind::SENTRY, 9, {0, 0});
    w.enemies = {e};
    EnemyContext context;
    w.prepare(context);
    EXPECT_DEATH((void)enemy::lane_gun_pick(e, context, kOne, 0), "enemy state: sentry is not a lane gun");
}

// Phase, shots made this tick and volley count, tick by tick.
struct Beat {
    int64_t tick;
    int64_t phase;
    std::size_t shots;
    int64_t fired;
};

TEST(Tollbooth, FiresHeavyVolleysDownItsLaneWhileOpen) {
    FieldWorld w;
    w.seats = {lance_at(1, {20 * kOne, 0})};
    EnemyRecord e = enemy_at(EnemyKind::TOLLBOOTH, 9, {0, 0});
    e.phase = 50;
    w.enemies = {e};
    const std::vector<Beat> beats = {
        {100, 48, 0, 0},  // starts tracking and sees the ship at once
        {102, 48, 0, 0},  // winding up
        {103, 49, 1, 1},  // the volley opens with a shot
        {107, 49, 0, 1},
        {108, 49, 1, 2},  // every five ticks
        {113, 49, 1, 3},
    };
    for (const Beat& b : beats) {
        EnemyContext context;
        const EnemyRecord& out = w.advance(0, context, b.tick);
        EXPECT_EQ(out.phase, b.phase) << b.tick;
        EXPECT_EQ(out.volleyFired, b.fired) << b.tick;
        ASSERT_EQ(context.shots.size(), b.shots) << b.tick;
        EXPECT_EQ(out.target, 1);
        for (const enemy::EnemyShot& shot : context.shots) {
            EXPECT_EQ(shot.name, "toll-round");
            EXPECT_EQ(shot.heavy, std::optional<bool>(true));
            EXPECT_EQ(shot.pos, (Vec{2 * kOne, 0}));
            EXPECT_EQ(shot.vel, (Vec{3 * kOne, 0}));
            EXPECT_EQ(shot.damage, 7);
            EXPECT_EQ(shot.life, 90);
        }
    }
    // The lane empties: the shot due at 118 still goes, then it tracks again.
    w.seats = {lance_at(1, {-20 * kOne, 0})};
    EnemyContext context;
    const EnemyRecord& out = w.advance(0, context, 118);
    EXPECT_EQ(context.shots.size(), 1u);
    EXPECT_EQ(out.phase, 47);
    EXPECT_EQ(out.phaseTick, 118);
    EXPECT_EQ(out.volleyFired, 0);
    EXPECT_EQ(out.target, -1);
}

TEST(Tollbooth, TheDriverLabelsItsHeavyRounds) {
    FieldWorld w;
    w.seats = {lance_at(1, {20 * kOne, 0})};
    EnemyRecord e = firing_tollbooth();
    e.common.supportOwner = 44;
    w.enemies = {e};
    EnemyContext context;
    w.prepare(context, false, 100);
    const enemy::EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
    ASSERT_EQ(pass.shots.size(), 1u);
    EXPECT_EQ(pass.shots[0].source, std::optional<std::string>("enemy:tollbooth"));
    EXPECT_EQ(pass.shots[0].owner, std::optional<int64_t>(44));
    EXPECT_EQ(pass.shots[0].heavy, std::optional<bool>(true));
    EXPECT_EQ(pass.enemies[0].pos, (Vec{0, 0})) << "a tollbooth never moves";
}

TEST(Tollbooth, ClosedKeepsItsVolleyAndCatchesUpWhenOpened) {
    FieldWorld w;
    w.seats = {lance_at(1, {20 * kOne, 0})};
    EnemyRecord e = firing_tollbooth();
    e.volleyFired = 1;
    toll(e).open = false;
    w.enemies = {e};
    EnemyContext closed;
    const EnemyRecord stayed = w.run(0, closed, 120);
    EXPECT_EQ(stayed.phase, 49);
    EXPECT_EQ(stayed.volleyFired, 1);
    EXPECT_TRUE(closed.shots.empty());
    // Opened again 20 ticks on: the shots due at 5, 10, 15 and 20 come at once.
    toll(w.enemies[0]).open = true;
    EnemyContext open;
    const EnemyRecord fired = w.run(0, open, 120);
    EXPECT_EQ(fired.volleyFired, 5);
    EXPECT_EQ(open.shots.size(), 4u);
}

TEST(Tollbooth, ShotsPastTheCapAreCountedNotMade) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.max_projectiles = 2;
    FieldWorld w(std::move(t));
    w.seats = {lance_at(1, {20 * kOne, 0})};
    EnemyRecord e = firing_tollbooth();
    w.enemies = {e};
    EnemyContext context;
    // A stored count far in the past must neither hang nor overflow.
    w.enemies[0].volleyFired = -4'000'000'000'000'000'000;
    const EnemyRecord out = w.run(0, context, 120);
    EXPECT_EQ(context.shots.size(), 2u);
    EXPECT_EQ(out.volleyFired, 5);
}

TEST(Tollbooth, SpreadDrawsOnePerShotAndNoSpreadDrawsNothing) {
    for (const int64_t spread : {int64_t{0}, int64_t{4096}}) {
        enemy::EnemyTuning t = field_test::field_tuning();
        t.toll.SHOT_SPREAD = spread;
        FieldWorld w(std::move(t));
        w.seats = {lance_at(1, {20 * kOne, 0})};
        EnemyRecord e = firing_tollbooth();
        w.enemies = {e};
        Random expected = w.random;
        if (spread > 0) (void)Random::range(expected, -spread, spread);
        EnemyContext context;
        (void)w.run(0, context, 100);
        ASSERT_EQ(context.shots.size(), 1u);
        EXPECT_EQ(w.random, expected) << spread;
        EXPECT_EQ(context.shots[0].pos, (Vec{2 * kOne, 0})) << "the muzzle ignores the spread";
        EXPECT_NEAR(vec_length(context.shots[0].vel), 3 * kOne, 16) << spread;
    }
}

// A sentry at the origin facing +x; the ship's place and the sentry's phase
// decide the next phase.
TEST(Sentry, TurnsLocksAndBurstsByTable) {
    struct Case {
        const char* name;
        Vec ship;
        int64_t phase;
        int64_t phase_tick;
        int64_t volley_fired;
        int64_t want_phase;
        std::size_t want_shots;
        int64_t want_fired;
    };
    const int64_t now = 200;
    const std::vector<Case> cases = {
        {"aimed at a fresh target: patrol to lock in one tick", {10 * kOne, 0}, 85, 150, 0, 87, 0, 0},
        {"off to the side: aim and turn", {0, 10 * kOne}, 85, 150, 0, 86, 0, 0},
        {"lock not yet held long enough", {10 * kOne, 0}, 87, now - 5, 0, 87, 0, 0},
        {"lock held: burst", {10 * kOne, 0}, 87, now - 6, 0, 88, 0, 0},
        {"aim lost during lock", {0, 10 * kOne}, 87, now - 50, 0, 86, 0, 0},
        {"burst opens with a shot", {10 * kOne, 0}, 88, now, 0, 88, 1, 1},
        {"second shot four ticks on", {10 * kOne, 0}, 88, now - 4, 1, 88, 1, 2},
        {"third shot, not yet cool", {10 * kOne, 0}, 88, now - 8, 2, 88, 1, 3},
        {"burst over: cool", {-10 * kOne, 0}, 88, now - 12, 3, 89, 0, 0},
        {"cooling", {10 * kOne, 0}, 89, now - 19, 0, 89, 0, 0},
        {"cooled: patrol", {10 * kOne, 0}, 89, now - 20, 0, 85, 0, 0},
        {"target out of range: patrol", {45 * kOne, 0}, 87, now - 50, 0, 85, 0, 0},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.seats = {lance_at(1, c.ship)};
        EnemyRecord e = enemy_at(EnemyKind::SENTRY, 9, {0, 0});
        e.phase = c.phase;
        e.phaseTick = c.phase_tick;
        e.volleyFired = c.volley_fired;
        e.target = 1;
        w.enemies = {e};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, now);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(context.shots.size(), c.want_shots) << c.name;
        EXPECT_EQ(out.volleyFired, c.want_fired) << c.name;
        for (const enemy::EnemyShot& shot : context.shots) {
            EXPECT_EQ(shot.name, "sentry-round");
            EXPECT_FALSE(shot.heavy.has_value());
            EXPECT_EQ(shot.pos, (Vec{kOne, 0}));
            EXPECT_EQ(shot.vel, (Vec{2 * kOne, 0}));
        }
    }
}

TEST(Sentry, TurnsByItsRotorTowardATargetOffToTheSide) {
    FieldWorld w;
    w.seats = {lance_at(1, {0, 10 * kOne})};
    w.enemies = {enemy_at(EnemyKind::SENTRY, 9, {0, 0})};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 10);
    EXPECT_EQ(out.facing, (Vec{63303, 16962}));
    EXPECT_EQ(out.target, 1);
    EXPECT_EQ(out.vel, (Vec{0, 0}));
}

TEST(Sentry, DropsAFarTargetForTheNearestInAcquireRange) {
    FieldWorld w;
    w.seats = {lance_at(1, {41 * kOne, 0}), lance_at(2, {20 * kOne, 0})};
    EnemyRecord e = enemy_at(EnemyKind::SENTRY, 9, {0, 0});
    e.target = 1;
    w.enemies = {e};
    EnemyContext context;
    EXPECT_EQ(w.run(0, context, 10).target, 2);
}

TEST(Sentry, WithoutATargetWalksHomeOrHuntsWhenSeeking) {
    struct Case {
        const char* name;
        bool seeking;
        Vec pos;
        Vec want_vel;
    };
    const std::vector<Case> cases = {
        {"walks home", false, {10 * kOne, 0}, {-kOne / 4, 0}},
        {"within 1.0 of home: stops", false, {kOne, 0}, {0, 0}},
        {"seeks the nearest ship at any distance", true, {10 * kOne, 0}, {kOne / 4, 0}},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.seats = {lance_at(1, {100 * kOne, 0})};
        EnemyRecord e = enemy_at(EnemyKind::SENTRY, 9, c.pos, {0, kOne});
        e.home = {0, 0};
        e.phase = 87;
        e.vel = {0, 0};
        if (c.seeking) e.common.playerSeeking = true;
        w.enemies = {e};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, 10);
        EXPECT_EQ(out.phase, 85) << c.name;
        EXPECT_EQ(out.target, -1) << c.name;
        EXPECT_EQ(out.vel, c.want_vel) << c.name;
        if (c.want_vel == Vec{0, 0}) {
            EXPECT_EQ(out.facing, (Vec{0, kOne})) << c.name << ": no turn";
        }
    }
}

} // namespace
} // namespace hv
