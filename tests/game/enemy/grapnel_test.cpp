#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "geometry/solid_bodies.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::solid_at;
using native_test::kOne;

enemy::EnemyTuning grapnel_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    t.tow_slack = 10 * kOne;
    enemy::GrapnelTuning& g = t.grapnel;
    g.ACQUIRE_RANGE = 400 * kOne;
    g.CARRIER_BIAS_MILLI = 2000;
    g.CAST_STEP = 10 * kOne;
    g.HAUL_ACCEL = kOne / 2;
    g.HAUL_LEN = 100 * kOne;
    g.HEAVY_BIAS_MILLI = 2000;
    g.HOLD_TICKS = 5;
    g.HOOK_R = 3 * kOne;
    g.LADEN_BIAS_MILLI = 2000;
    g.LANE_RUN = 50 * kOne;
    g.MARK_TICKS = 2;
    g.MIN_RANGE = 20 * kOne;
    g.PATROL_ACCEL = kOne / 4;
    g.PATROL_R = 50 * kOne;
    g.QUARRY_BIAS_MILLI = 1000;
    g.RECOVER_TICKS = 4;
    g.TURN_ROTOR = native_test::rotor(1 << 18);
    return t;
}

GrapnelState& state_of(EnemyRecord& e) { return *e.state.get_if<GrapnelState>(); }

EnemyRecord grapnel_at(Vec pos, int64_t phase = 37) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::GRAPNEL, 1, pos);
    e.phase = phase;
    e.phaseTick = 10;
    return e;
}

TEST(GrapnelStep, MarksTheNearestByBiasedDistance) {
    struct Listed {
        bool carrier = false;
        bool laden = false;
        bool heavy = false;
    };
    struct Case {
        const char* name;
        Vec a;  // ship 9
        Listed listed;
        Vec b;  // ship 8
        std::optional<Vec> quarry;  // body 50
        int64_t want_mark;
        int64_t want_phase;
    };
    const Case cases[] = {
        {"carrier at 300 beats a ship at 200", {300 * kOne, 0}, {true}, {-200 * kOne, 0}, std::nullopt, 9, 38},
        {"carrier and laden score a quarter", {300 * kOne, 0}, {true, true}, {-100 * kOne, 0}, std::nullopt, 9, 38},
        {"heavy at 300 loses to a ship at 100", {300 * kOne, 0}, {false, false, true}, {-100 * kOne, 0},
         std::nullopt, 8, 38},
        {"quarry ties a ship and wins", {200 * kOne, 0}, {}, {-300 * kOne, 0}, Vec{0, 200 * kOne}, 50, 38},
        {"within min range: marked, still patrolling", {10 * kOne, 0}, {}, {-300 * kOne, 0}, std::nullopt, 9, 37},
        {"nothing in reach", {401 * kOne, 0}, {}, {-401 * kOne, 0}, std::nullopt, -1, 37},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(grapnel_tuning());
        EnemyRecord e = grapnel_at({0, 0});
        GrapnelState& s = state_of(e);
        if (c.listed.carrier) s.carriers = {9};
        if (c.listed.laden) s.laden = {9};
        if (c.listed.heavy) s.heavy = {9};
        s.quarry = {50};
        if (c.quarry) w.solids = {solid_at(50, *c.quarry, 5 * kOne)};
        w.enemies = {e};
        w.seats = {enemy_test::lance_at(9, c.a), enemy_test::lance_at(8, c.b)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(state_of(out).marked, c.want_mark) << c.name;
        EXPECT_EQ(out.target, c.want_mark == 50 ? -1 : c.want_mark) << c.name;
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(out.phaseTick, c.want_phase == 38 ? 30 : 10) << c.name;
        if (c.want_phase == 38) {
            const Vec to = c.want_mark == 50 ? *c.quarry : (c.want_mark == 9 ? c.a : c.b);
            EXPECT_EQ((Vec{state_of(out).laneX, state_of(out).laneY}), vec_direction(to)) << c.name;
        }
    }
}

TEST(GrapnelStep, PatrolCirclesHomeAndLeansBackInside) {
    native_test::NativeWorld w(grapnel_tuning());
    EnemyRecord e = grapnel_at({60 * kOne, 0});
    e.home = {0, 0};
    w.enemies = {e};
    EnemyContext context;
    const EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_EQ(out.vel, (Vec{-kOne / 4, kOne / 4}));  // along the orbit, plus home beyond PATROL_R
    EXPECT_EQ(out.facing, (Vec{0, kOne}));  // a quarter turn toward it
}

TEST(GrapnelStep, MarkCastsOrFallsBack) {
    struct Case {
        const char* name;
        int64_t elapsed;
        bool ship_live;
        int64_t want_phase;
    };
    const Case cases[] = {
        {"marking", 1, true, 38},
        {"casts", 2, true, 39},
        {"the mark is gone", 1, false, 37},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(grapnel_tuning());
        EnemyRecord e = grapnel_at({0, 0}, 38);
        e.phaseTick = 30 - c.elapsed;
        e.target = 9;
        state_of(e).marked = 9;
        state_of(e).laneX = kOne;
        w.enemies = {e};
        ShipRecord ship = enemy_test::lance_at(9, {80 * kOne, 0});
        ship.downed = !c.ship_live;
        w.seats = {ship};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        if (c.want_phase == 39) {
            EXPECT_EQ((Vec{state_of(out).headX, state_of(out).headY}), (Vec{0, 0}));
        }
        if (c.want_phase == 37) {
            EXPECT_EQ(state_of(out).marked, -1);
            EXPECT_EQ(out.target, -1);
        }
    }
}

TEST(GrapnelStep, TheLineHooksOrIsSpent) {
    struct Case {
        const char* name;
        Vec head;
        std::optional<Vec> ship;
        std::optional<Vec> quarry;
        int64_t want_phase;
        int64_t want_hooked;
        Vec want_head;
    };
    const Case cases[] = {
        {"runs on", {10 * kOne, 0}, Vec{80 * kOne, 0}, std::nullopt, 39, -1, {20 * kOne, 0}},
        {"hooks a ship", {10 * kOne, 0}, Vec{23 * kOne, 0}, std::nullopt, 40, 9, {10 * kOne, 0}},
        {"hooks a quarry body by its radius", {10 * kOne, 0}, std::nullopt, Vec{30 * kOne, 0}, 40, 50,
         {10 * kOne, 0}},
        {"spent at the lane's end", {40 * kOne, 0}, Vec{80 * kOne, 0}, std::nullopt, 41, -1, {0, 0}},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(grapnel_tuning());
        EnemyRecord e = grapnel_at({0, 0}, 39);
        GrapnelState& s = state_of(e);
        s.laneX = kOne;
        s.headX = c.head.x;
        s.headY = c.head.y;
        s.quarry = {50};
        w.enemies = {e};
        if (c.ship) w.seats = {enemy_test::lance_at(9, *c.ship)};
        if (c.quarry) w.solids = {solid_at(50, *c.quarry, 7 * kOne)};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(state_of(out).hooked, c.want_hooked) << c.name;
        EXPECT_EQ((Vec{state_of(out).headX, state_of(out).headY}), c.want_head) << c.name;
        EXPECT_EQ(state_of(out).releaseTick, -1) << c.name;  // a cast is no haul
        if (c.want_phase == 40) {
            EXPECT_EQ(state_of(out).hookTick, 30) << c.name;
            EXPECT_EQ(state_of(out).marked, c.want_hooked) << c.name;
            EXPECT_EQ(out.target, c.want_hooked == 9 ? 9 : -1) << c.name;
        }
    }
}

TEST(GrapnelStep, HaulBacksAwayWithATautLineUntilItReleases) {
    struct Case {
        const char* name;
        int64_t distance;
        bool taut;
        int64_t elapsed;
        bool ship_live;
        int64_t want_phase;
        bool want_taut;
    };
    const Case cases[] = {
        {"taut at the haul length", 100 * kOne, false, 1, true, 40, true},
        {"slack just short of it", 100 * kOne - 1, false, 1, true, 40, false},
        {"a taut line holds within the slack", 90 * kOne, true, 1, true, 40, true},
        {"and slackens past it", 90 * kOne - 1, true, 1, true, 40, false},
        {"held long enough", 100 * kOne, true, 5, true, 41, false},
        {"the catch is downed", 100 * kOne, true, 1, false, 41, false},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(grapnel_tuning());
        EnemyRecord e = grapnel_at({0, 0}, 40);
        e.phaseTick = 30 - c.elapsed;
        state_of(e).hooked = 9;
        state_of(e).marked = 9;
        state_of(e).taut = c.taut;
        w.enemies = {e};
        ShipRecord ship = enemy_test::lance_at(9, {c.distance, 0});
        ship.downed = !c.ship_live;
        w.seats = {ship};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, 30);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(state_of(out).taut, c.want_taut) << c.name;
        if (c.want_phase == 40) {
            EXPECT_EQ(out.vel, (Vec{-kOne / 2, 0})) << c.name;
        } else {
            EXPECT_EQ(state_of(out).releaseTick, 30) << c.name;
            EXPECT_EQ(state_of(out).hooked, -1) << c.name;
            EXPECT_EQ(state_of(out).marked, -1) << c.name;
            EXPECT_EQ(out.phaseTick, 30) << c.name;
        }
    }
}

TEST(GrapnelStep, RecoversIntoPatrol) {
    for (const auto& [elapsed, phase] : {std::pair<int64_t, int64_t>{3, 41}, {4, 37}}) {
        native_test::NativeWorld w(grapnel_tuning());
        EnemyRecord e = grapnel_at({0, 0}, 41);
        e.phaseTick = 30 - elapsed;
        w.enemies = {e};
        w.seats = {enemy_test::lance_at(9, {80 * kOne, 0})};
        EnemyContext context;
        EXPECT_EQ(w.step_at(0, context, 30).phase, phase) << elapsed;
    }
}

} // namespace
} // namespace hv
