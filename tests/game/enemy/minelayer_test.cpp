#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/area_telegraph.h"
#include "enemy/context.h"
#include "enemy/minelayer.h"
#include "game/support/enemy_world.h"
#include "game/support/support_enemies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/telegraph.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using testv::kOne;

enemy::EnemyTuning minelayer_tuning() {
    enemy::EnemyTuning t = enemy_test::tuning_for({EnemyKind::MINELAYER});
    enemy::MinelayerTuning& m = t.minelayer;
    m.CRAWL_ACCEL = kOne / 8;
    m.MINE_DMG = 15;
    m.MINE_FUSE_TICKS = 90;
    m.MINE_R = 4 * kOne;
    m.PATROL_RANGE = 50 * kOne;
    m.RACK_HP = 40;
    m.RACK_OFFSET = 3 * kOne;
    m.SOW_INTERVAL_TICKS = 20;
    m.TURN_ROTOR = enemy_test::wide_rotor();
    return t;
}

EnemyRecord minelayer(Vec pos = {0, 0}) { return enemy_test::enemy_at(EnemyKind::MINELAYER, 1, pos); }
MinelayerState& state_of(EnemyRecord& e) { return *e.state.get_if<MinelayerState>(); }

TEST(MinelayerStep, SowsEveryIntervalAndDropsTheMineTwentyTwoTicksLater) {
    enemy_test::EnemyWorld w(minelayer_tuning());
    w.tuning.minelayer.SOW_INTERVAL_TICKS = 30;
    EnemyRecord e = minelayer({10 * kOne, 0});
    e.phaseTick = 0;
    e.hpScale = 1500;
    std::vector<int64_t> drops;
    std::vector<int64_t> sows;
    for (int64_t tick = 29; tick <= 60; ++tick) {
        EnemyContext context;
        e = w.step(e, context, tick);
        e.vel = {};  // no motion step here: the minelayer stands still
        if (e.phase == enemy::ENEMY_MINELAYER_SOW) sows.push_back(tick);
        if (!context.telegraphs.empty()) {
            drops.push_back(tick);
            ASSERT_EQ(context.telegraphs.size(), 1u);
            const TelegraphRecord& mine = context.telegraphs[0];
            EXPECT_EQ(mine.body.id, 500);
            EXPECT_EQ(mine.body.pos, (Vec{7 * kOne, 0}));  // behind the rack
            EXPECT_EQ(mine.body.r, 4 * kOne);
            EXPECT_EQ(mine.fillFor, 90);
            EXPECT_EQ(mine.fillTotal, 90);
            EXPECT_EQ(mine.dmg, 15);
            EXPECT_EQ(mine.flashFor, 0);
            ASSERT_TRUE(mine.k);
            EXPECT_EQ(mine.k->spawner, 1);
            EXPECT_EQ(mine.k->sourceKind, "minelayer");
            EXPECT_EQ(context.next_id, 501);
        }
    }
    EXPECT_EQ(sows, (std::vector<int64_t>{30, 60}));
    EXPECT_EQ(drops, (std::vector<int64_t>{52}));
    EXPECT_EQ(state_of(e).rackHp, 60);
    EXPECT_EQ(state_of(e).doorFor, 74);
    EXPECT_EQ(state_of(e).sowIn, 22);
    EXPECT_EQ(state_of(e).turn, 0);
}

TEST(MinelayerStep, NeedsTelegraphRoomAndAnIntactRack) {
    struct Case {
        const char* what;
        int64_t world_telegraphs;
        int64_t rack_break;
        int64_t sow_in;
        int64_t phase;
        int64_t phase_tick;
        int64_t sow_in_after;
        std::size_t mines;
    };
    const Case cases[] = {
        {"room: sows", 11, -1, 0, enemy::ENEMY_MINELAYER_SOW, 30, 22, 0},
        {"cap reached: waits for room", 12, -1, 0, enemy::ENEMY_MINELAYER_CRAWL, 0, 0, 0},
        {"cap reached: the mine is lost", 12, -1, 1, enemy::ENEMY_MINELAYER_CRAWL, 0, 0, 0},
        {"room: the mine drops, then no room to sow", 11, -1, 1, enemy::ENEMY_MINELAYER_CRAWL, 0, 0, 1},
        {"a broken rack cancels the drop", 0, 25, 3, enemy::ENEMY_MINELAYER_CRAWL, 0, 0, 0},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(minelayer_tuning(), c.world_telegraphs);
        EnemyRecord e = minelayer();
        state_of(e).rackBreakTick = c.rack_break;
        state_of(e).sowIn = c.sow_in;
        state_of(e).doorFor = 5;
        EnemyContext context;
        EnemyRecord out = w.step(e, context);
        EXPECT_EQ(out.phase, c.phase) << c.what;
        EXPECT_EQ(out.phaseTick, c.phase_tick) << c.what;
        EXPECT_EQ(state_of(out).sowIn, c.sow_in_after) << c.what;
        EXPECT_EQ(context.telegraphs.size(), c.mines) << c.what;
        EXPECT_EQ(state_of(out).doorFor, c.rack_break >= 0 ? 0 : c.phase == enemy::ENEMY_MINELAYER_SOW ? 74 : 4) << c.what;
    }
}

TEST(MinelayerStep, CrawlsAfterAShipNearHomeAndHomeWhenFarAway) {
    struct Case {
        const char* what;
        Vec pos;
        Vec ship;
        int64_t target;
        Vec facing;
        Vec vel;
    };
    const int64_t a = kOne / 8;
    const Case cases[] = {
        {"follows a ship in range", {0, 0}, {0, 30 * kOne}, 9, {0, kOne}, {0, a}},
        {"no ship in range: home", {10 * kOne, 0}, {0, 300 * kOne}, -1, {-kOne, 0}, {-a, 0}},
        {"a quarter turn at most", {0, 10 * kOne}, {0, 300 * kOne}, -1, {-kOne, 0}, {-a, 0}},
        {"far from home: crawls home, faces the ship", {60 * kOne, 0}, {60 * kOne, 30 * kOne}, 9, {0, kOne}, {-a, 0}},
    };
    for (const Case& c : cases) {
        enemy_test::EnemyWorld w(minelayer_tuning());
        w.seats = {enemy_test::lance_at(9, c.ship)};
        EnemyRecord e = minelayer(c.pos);
        e.home = {0, 0};
        e.facing = {0, kOne};
        e.phaseTick = 30;
        EnemyContext context;
        EnemyRecord out = w.step(e, context);
        EXPECT_EQ(out.target, c.target) << c.what;
        EXPECT_EQ(out.facing, c.facing) << c.what;
        EXPECT_EQ(out.vel, c.vel) << c.what;
        EXPECT_EQ(state_of(out).turn, fixed_cross({0, kOne}, c.facing)) << c.what;
    }
}

TEST(MinelayerStep, ASeekingMinelayerMovesItsHomeToTheNearestShip) {
    enemy_test::EnemyWorld w(minelayer_tuning());
    w.seats = {enemy_test::lance_at(9, {0, 500 * kOne})};
    EnemyRecord e = minelayer();
    e.common.playerSeeking = true;
    e.phaseTick = 30;
    EnemyContext context;
    const EnemyRecord out = w.step(e, context);
    EXPECT_EQ(out.home, (Vec{0, 500 * kOne}));
    EXPECT_EQ(out.target, 9);
    EXPECT_EQ(out.vel, (Vec{0, kOne / 8}));
}

TEST(AreaTelegraph, EveryOptionalIsClear) {
    const TelegraphRecord t = enemy::make_area_telegraph(3, 4, 5, 6, 7, 8, {9, 10});
    EXPECT_EQ(t.body.id, 8);
    EXPECT_EQ(t.body.pos, (Vec{9, 10}));
    EXPECT_EQ(t.body.r, 3);
    EXPECT_EQ(t.fillFor, 4);
    EXPECT_EQ(t.fillTotal, 5);
    EXPECT_EQ(t.dmg, 6);
    EXPECT_EQ(t.flashFor, 7);
    EXPECT_FALSE(t.k || t.triangle || t.len || t.chargeHoldFor || t.body.facing || t.body.vel);
}

} // namespace
} // namespace hv
