#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "enemy/context.h"
#include "enemy/native_step.h"
#include "enemy/step.h"
#include "game/support/lien_world.h"
#include "game/support/native_world.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;

constexpr int64_t kOne = 65536;

EnemyRecord record_of(EnemyKind kind) {
    EnemyRecord e;
    e.kind = kind;
    e.id = 7;
    e.pos = {3 * kOne, -2 * kOne};
    return e;
}

TEST(NativeStep, OtherKindsAnswerFalseAndStayUnchanged) {
    for (EnemyKind kind : {EnemyKind::REPAIR_DRONE, EnemyKind::CULVERIN, EnemyKind::KILNBORN}) {
        EnemyRecord e = record_of(kind);
        const EnemyRecord before = e;
        EnemyContext context;
        EXPECT_FALSE(enemy::try_native_step(e, context));
        EXPECT_EQ(e.kind, before.kind);
        EXPECT_EQ(e.pos, before.pos);
        EXPECT_FALSE(e.state.is_set());
        EXPECT_TRUE(context.shots.empty());
    }
}

TEST(NativeStep, TheTenKindsAreSteppedThroughTheDispatch) {
    enemy::EnemyTuning t = native_test::native_tuning();
    t.lien = enemy::LienTuning{};
    t.coupler = enemy::CouplerTuning{};
    for (EnemyKind kind : {EnemyKind::BURR, EnemyKind::CHIMERA, EnemyKind::CHIMERA_SHARD, EnemyKind::EXECUTIONER,
                           EnemyKind::GRAPNEL, EnemyKind::IMPACTOR, EnemyKind::LIEN_COUPLER, EnemyKind::LIEN_ENGINE,
                           EnemyKind::OBSIDIAN_FANG, EnemyKind::SAPPER}) {
        native_test::NativeWorld w(t);
        w.enemies = {enemy_test::enemy_at(kind, 3, {kOne, 0})};
        EnemyContext context;
        w.prepare(context);
        EnemyRecord e = w.enemies[0];
        context.prepare_for(e);
        EXPECT_TRUE(enemy::try_native_step(e, context)) << enemy_kind_name(kind);
        EXPECT_EQ(e.kind, kind);
        EXPECT_EQ(e.id, 3);
        // The driver reaches the same step instead of its refusal.
        EnemyRecord again = w.enemies[0];
        enemy::dispatch(again, context);
        EXPECT_EQ(again.state.kind(), kind);
    }
}

TEST(NativeStepDeathTest, LienKindsWithoutTheLienBlockAreFatal) {
    for (EnemyKind kind : {EnemyKind::LIEN_ENGINE, EnemyKind::LIEN_COUPLER}) {
        native_test::NativeWorld w(native_test::native_tuning());
        w.enemies = {enemy_test::enemy_at(kind, 3, {kOne, 0})};
        EnemyContext context;
        w.prepare(context);
        EnemyRecord e = w.enemies[0];
        EXPECT_DEATH((void)enemy::try_native_step(e, context), "enemy tuning: no lien block");
    }
}

TEST(NativeStepDeathTest, StateOfAnotherKindIsFatal) {
    EnemyRecord e = record_of(EnemyKind::CHIMERA);
    e.state.emplace<BurrState>();
    EnemyContext context;
    EXPECT_DEATH((void)enemy::try_native_step(e, context), "enemy state: chimera is not burr");
}

TEST(NativeStepDeathTest, MissingStateIsFatal) {
    EnemyRecord e = record_of(EnemyKind::OBSIDIAN_FANG);
    EnemyContext context;
    EXPECT_DEATH((void)enemy::try_native_step(e, context), "enemy state: obsidian-fang is not unset");
}

// Ticks at which a clock that is always aimed fires, over ticks 10..10+n-1.
std::vector<int64_t> volleys(int64_t fire_ticks, int64_t n, std::vector<int64_t>* debts) {
    int64_t debt = 0, fire_tick = -1;
    std::vector<int64_t> fired;
    for (int64_t tick = 10; tick < 10 + n; ++tick) {
        if (enemy::fire_cadence(debt, fire_tick, tick, fire_ticks, true)) {
            fired.push_back(tick);
            EXPECT_EQ(fire_tick, tick);
            if (debts) debts->push_back(debt);
        }
    }
    return fired;
}

TEST(FireCadence, OneAndAHalfTicks) {
    std::vector<int64_t> debts;
    EXPECT_EQ(volleys(98304, 9, &debts), (std::vector<int64_t>{10, 12, 13, 15, 16, 18}));
    EXPECT_EQ(debts, (std::vector<int64_t>{0, 32768, 0, 32768, 0, 32768}));
}

TEST(FireCadence, BelowOneTickFiresEveryTickAndCarriesOnlyBelowATick) {
    std::vector<int64_t> debts;
    EXPECT_EQ(volleys(32768, 5, &debts), (std::vector<int64_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(debts, (std::vector<int64_t>{0, 32768, 0, 32768, 0}));
}

TEST(FireCadence, UnalignedKeepsTheClockAndSavesTimeUp) {
    int64_t debt = 16384, fire_tick = 100;
    for (int64_t tick = 101; tick < 120; ++tick) {
        EXPECT_FALSE(enemy::fire_cadence(debt, fire_tick, tick, 3 * kOne, false));
        EXPECT_EQ(debt, 16384);
        EXPECT_EQ(fire_tick, 100);
    }
    // 20 ticks saved up: the first aligned tick fires at once; the surplus is a tick or more.
    EXPECT_TRUE(enemy::fire_cadence(debt, fire_tick, 120, 3 * kOne, true));
    EXPECT_EQ(fire_tick, 120);
    EXPECT_EQ(debt, 0);
}

TEST(FireCadence, NotYetDueKeepsBothFields) {
    int64_t debt = 0, fire_tick = 50;
    EXPECT_FALSE(enemy::fire_cadence(debt, fire_tick, 51, 2 * kOne, true));
    EXPECT_EQ(fire_tick, 50);
    EXPECT_TRUE(enemy::fire_cadence(debt, fire_tick, 52, 2 * kOne, true));
    EXPECT_EQ(debt, 0);
}

TEST(MakeEnemyShot, FillsSourceAndOwner) {
    EnemyRecord fang = record_of(EnemyKind::OBSIDIAN_FANG);
    const enemy::EnemyShot plain = enemy::make_enemy_shot({1, 2}, {3, 4}, 9, 30, "fang-round", fang);
    EXPECT_EQ(plain.pos, (Vec{1, 2}));
    EXPECT_EQ(plain.vel, (Vec{3, 4}));
    EXPECT_EQ(plain.damage, 9);
    EXPECT_EQ(plain.life, 30);
    EXPECT_EQ(plain.name, "fang-round");
    EXPECT_EQ(plain.source, "enemy:obsidian-fang");
    EXPECT_FALSE(plain.owner.has_value());
    EXPECT_FALSE(plain.heavy.has_value());
    fang.common.supportOwner = 4;
    EXPECT_EQ(enemy::make_enemy_shot({}, {}, 1, 1, "x", fang).owner, std::optional<int64_t>(4));
}

TEST(AddTelegraph, TakesTheNextIdsInOrder) {
    EnemyContext context;
    context.next_id = 41;
    context.max_telegraphs = 0;  // not looked at
    TelegraphNotes notes;
    notes.attackTick = 90;
    notes.by = "executioner";
    context.add_telegraph({kOne, 2 * kOne}, 3 * kOne, 25, 40, notes);
    context.add_telegraph({}, kOne, 0, 1, TelegraphNotes{});
    ASSERT_EQ(context.telegraphs.size(), 2u);
    EXPECT_EQ(context.next_id, 43);
    const TelegraphRecord& t = context.telegraphs[0];
    EXPECT_EQ(t.body.id, 41);
    EXPECT_EQ(t.body.pos, (Vec{kOne, 2 * kOne}));
    EXPECT_EQ(t.body.r, std::optional<int64_t>(3 * kOne));
    EXPECT_EQ(t.dmg, 25);
    EXPECT_EQ(t.fillTotal, 40);
    EXPECT_EQ(t.fillFor, 40);
    EXPECT_EQ(t.k, std::optional<TelegraphNotes>(notes));
    EXPECT_EQ(context.telegraphs[1].body.id, 42);
}

} // namespace
} // namespace hv

namespace hv {
namespace {

// The whole enemy pass: the native steps' shots, spawns and deferred arm
// fixes come back through the driver, and their bodies move.
TEST(NativeStep, TheEnemyPassCarriesWhatTheNativeStepsMake) {
    enemy::EnemyTuning t = native_test::lien_tuning();
    t.chimera.FIRE_TICKS = kOne;
    t.chimera.REACH = 100 * kOne;
    t.chimera.SHOT_SPEED = 2 * kOne;
    t.chimera.SHOT_LIFE_TICKS = 9;
    t.chimera.SHOT_DMG = 5;
    t.execution.SPEED = kOne;
    t.execution.STALK_ACCEL = kOne;
    t.execution.STRIKE_RANGE = 10 * kOne;
    t.execution.TURN_ROTOR = native_test::rotor(1 << 18);
    native_test::NativeWorld w(t);
    EnemyRecord chimera = enemy_test::enemy_at(EnemyKind::CHIMERA, 1, {0, 0});
    chimera.common.supportOwner = 77;
    EnemyRecord executioner = enemy_test::enemy_at(EnemyKind::EXECUTIONER, 2, {0, -50 * kOne});
    EnemyRecord engine = native_test::engine_in_windup();
    engine.id = 3;
    engine.state.get_if<LienEngineState>()->armPort = 5;
    EnemyRecord coupler = native_test::coupler_of_engine(4, 0);
    coupler.parent = 3;
    coupler.state.get_if<LienCouplerState>()->nextHook = 0;
    w.enemies = {chimera, executioner, engine, coupler};
    w.seats = {enemy_test::lance_at(9, {40 * kOne, 0})};
    EnemyContext context;
    w.prepare(context, false, 30);
    const enemy::EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
    ASSERT_EQ(pass.shots.size(), 1u);
    EXPECT_EQ(pass.shots[0].source, "enemy:chimera");
    EXPECT_EQ(pass.shots[0].owner, std::optional<int64_t>(77));
    ASSERT_EQ(pass.enemies.size(), 4u);
    // The executioner stalks and the motion step moves it by its new velocity.
    const EnemyRecord& stalker = pass.enemies[1];
    EXPECT_EQ(stalker.phase, 60);
    EXPECT_NEAR(vec_length(stalker.vel), kOne, 1);
    EXPECT_EQ(stalker.pos, vec_add(Vec{0, -50 * kOne}, stalker.vel));
    // The coupler marked the ship; its arm fix undid the engine's sway of this tick.
    EXPECT_EQ(pass.enemies[3].phase, 1);
    const LienEngineState& engine_after = *pass.enemies[2].state.get_if<LienEngineState>();
    EXPECT_EQ(engine_after.armPort, 5);
    EXPECT_EQ(engine_after.portBearing, 0);
    EXPECT_NE(engine_after.starboardBearing, 262144);
}

} // namespace
} // namespace hv
