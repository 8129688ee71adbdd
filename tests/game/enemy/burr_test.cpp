#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

enemy::EnemyTuning burr_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::BurrTuning& b = t.burr;
    b.ACQUIRE_RANGE = 100 * kOne;
    b.BROOD_SEATS = 2;
    b.COOL_TICKS = 5;
    b.DRIFT_ACCEL = kOne / 4;
    b.MIN_RANGE = 10 * kOne;
    b.RADIUS = 20 * kOne;
    b.SPIT_COUNT = 3;
    b.SPIT_GAP_TICKS = 2;
    b.SPIT_HALF = 65536;  // a sixteenth of a turn
    b.SPIT_STEP = 65536;
    b.VENT_R = 3 * kOne;
    b.WIND_TICKS = 4;
    b.TURN_ROTOR = native_test::rotor(1 << 18);
    return t;
}

EnemyRecord burr_at(Vec pos) { return enemy_test::enemy_at(EnemyKind::BURR, 1, pos); }
BurrState& state_of(EnemyRecord& e) { return *e.state.get_if<BurrState>(); }

// A grit of the burr's brood.
EnemyRecord grit_of(int64_t id) {
    EnemyRecord g = enemy_test::enemy_at(EnemyKind::GRIT, id, {40 * kOne, 40 * kOne});
    g.parent = 1;
    return g;
}

TEST(BurrStep, PhaseChanges) {
    constexpr int64_t kTick = 30;
    struct Case {
        const char* name;
        int64_t phase;
        int64_t phase_tick;
        std::optional<int64_t> ship_at;  // distance along +x
        int brood;
        BurrState state;
        int64_t hp;
        int64_t want_phase;
        int64_t want_wind_ticks;
        std::size_t want_spawns;
    };
    const BurrState fresh{};
    BurrState wound = fresh;
    wound.windHp = 10;
    wound.windTicks = 1;
    BurrState ready = wound;
    ready.windTicks = 3;
    BurrState spent = fresh;
    spent.spat = 3;
    BurrState gap = fresh;
    gap.spat = 1;
    gap.spitTick = kTick - 1;
    BurrState due = gap;
    due.spitTick = kTick - 2;
    const Case cases[] = {
        {"ship at min range winds", 0, 0, 10 * kOne, 0, fresh, 10, 70, 0, 0},
        {"ship nearer than min range watches", 0, 0, 10 * kOne - 1, 0, fresh, 10, 0, 0, 0},
        {"no ship and room winds", 0, 0, std::nullopt, 1, fresh, 10, 70, 0, 0},
        {"no ship and full brood watches", 0, 0, std::nullopt, 2, fresh, 10, 0, 0, 0},
        {"a ship winds whatever the brood", 0, 0, 50 * kOne, 2, fresh, 10, 70, 0, 0},
        {"hurt while winding", 70, 0, 50 * kOne, 0, wound, 9, 0, 0, 0},
        {"ship too near while winding", 70, 0, 5 * kOne, 0, wound, 10, 0, 0, 0},
        {"full brood without a ship", 70, 0, std::nullopt, 2, wound, 10, 0, 0, 0},
        {"winding on", 70, 0, 50 * kOne, 0, wound, 10, 70, 2, 0},
        {"wound up spits at once", 70, 0, 50 * kOne, 0, ready, 10, 71, 4, 1},
        {"all spat cools", 71, 0, 50 * kOne, 0, spent, 10, 72, 0, 0},
        {"between spits", 71, 0, 50 * kOne, 0, gap, 10, 71, 0, 0},
        {"next spit", 71, 0, 50 * kOne, 0, due, 10, 71, 0, 1},
        {"cooling", 72, kTick - 4, 50 * kOne, 0, fresh, 10, 72, 0, 0},
        {"cooled", 72, kTick - 5, 50 * kOne, 0, fresh, 10, 0, 0, 0},
        {"unknown phase cools", 5, kTick - 5, 50 * kOne, 0, fresh, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        native_test::NativeWorld w(burr_tuning());
        EnemyRecord e = burr_at({0, 0});
        e.phase = c.phase;
        e.phaseTick = c.phase_tick;
        e.hp = c.hp;
        state_of(e) = c.state;
        w.enemies = {e};
        for (int i = 0; i < c.brood; ++i) w.enemies.push_back(grit_of(10 + i));
        if (c.ship_at) w.seats = {enemy_test::lance_at(9, {*c.ship_at, 0})};
        EnemyContext context;
        EnemyRecord out = w.step_at(0, context, kTick);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(state_of(out).windTicks, c.want_wind_ticks) << c.name;
        EXPECT_EQ(context.spawns.size(), c.want_spawns) << c.name;
        EXPECT_EQ(out.target, c.ship_at ? 9 : -1) << c.name;
        if (c.want_phase == 70 && c.phase == 0) {
            EXPECT_EQ(out.phaseTick, kTick) << c.name;
            EXPECT_EQ(state_of(out).windHp, c.hp) << c.name;
        }
    }
}

TEST(BurrStep, WithoutBroodSeatsOrSpitsItNeverWinds) {
    for (const bool no_seats : {true, false}) {
        enemy::EnemyTuning t = burr_tuning();
        (no_seats ? t.burr.BROOD_SEATS : t.burr.SPIT_COUNT) = 0;
        native_test::NativeWorld w(t);
        w.enemies = {burr_at({0, 0})};
        w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
        w.run(10, 20, [](int64_t, const EnemyRecord& e, const EnemyContext& c) {
            EXPECT_EQ(e.phase, 0);
            EXPECT_TRUE(c.spawns.empty());
        });
    }
}

TEST(BurrStep, SpitsAFanAcrossItsFacing) {
    native_test::NativeWorld w(burr_tuning());
    w.enemies = {burr_at({5 * kOne, 7 * kOne})};
    std::vector<std::pair<int64_t, enemy::SpawnRequest>> spits;
    std::vector<int64_t> phases;
    w.run(10, 16, [&](int64_t tick, const EnemyRecord& e, const EnemyContext& c) {
        phases.push_back(e.phase);
        for (const enemy::SpawnRequest& r : c.spawns) spits.emplace_back(tick, r);
    });
    // Wind from tick 10, spits on 14, 16 and 18, cool from 19 and watch again on 24.
    EXPECT_EQ(phases, (std::vector<int64_t>{70, 70, 70, 70, 71, 71, 71, 71, 71, 72, 72, 72, 72, 72, 0, 70}));
    ASSERT_EQ(spits.size(), 3u);
    const Vec vents[] = {{181641, -75240}, {196608, 0}, {181641, 75240}};  // facing -s, facing, facing +s; 3 units out
    const int64_t ticks[] = {14, 16, 18};
    for (std::size_t i = 0; i < 3; ++i) {
        const enemy::SpawnRequest& r = spits[i].second;
        EXPECT_EQ(spits[i].first, ticks[i]);
        EXPECT_EQ(r.kind, EnemyKind::GRIT);
        EXPECT_EQ(r.pos, (Vec{5 * kOne + vents[i].x, 7 * kOne + vents[i].y}));
        EXPECT_EQ(r.parent, 1);
        EXPECT_EQ(r.home, std::optional<Vec>(Vec{5 * kOne, 7 * kOne}));
        EXPECT_EQ(r.hpMilli, std::optional<int64_t>(1000));
        EXPECT_EQ(r.seats, std::optional<int64_t>(1));
        EXPECT_EQ(r.exact, std::optional<bool>(true));
        EXPECT_FALSE(r.fields.has_value());
    }
}

TEST(BurrStep, AFullBroodCountsTheSpitsWithoutSpawning) {
    native_test::NativeWorld w(burr_tuning());
    EnemyRecord e = burr_at({0, 0});
    e.phase = 71;
    w.enemies = {e, grit_of(10), grit_of(11)};
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    EnemyContext context;
    EnemyRecord out = w.step_at(0, context, 30);
    EXPECT_TRUE(context.spawns.empty());
    EXPECT_EQ(state_of(out).spat, 1);
    EXPECT_EQ(state_of(out).spitTick, 30);
}

TEST(BurrStep, DriftsHomeAndWatchesTheNearestShip) {
    native_test::NativeWorld w(burr_tuning());
    EnemyRecord e = burr_at({30 * kOne, 0});
    e.home = {0, 0};
    w.enemies = {e};
    w.seats = {enemy_test::lance_at(9, {30 * kOne, 40 * kOne})};
    EnemyContext context;
    const EnemyRecord out = w.step_at(0, context);
    EXPECT_EQ(out.vel, (Vec{-kOne / 4, 0}));
    EXPECT_EQ(out.target, 9);
    EXPECT_EQ(out.facing, (Vec{0, kOne}));  // a quarter turn reaches straight up the y axis
}

} // namespace
} // namespace hv
