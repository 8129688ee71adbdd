#include <gtest/gtest.h>

#include <vector>

#include "enemy/context.h"
#include "game/support/native_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using native_test::kOne;

const Vec kEighth = native_test::rotor(65536);  // a sixteenth of a turn

enemy::EnemyTuning fang_tuning() {
    enemy::EnemyTuning t = native_test::native_tuning();
    enemy::FangTuning& f = t.fang;
    f.ACCEL = kOne / 4;
    f.ARRIVE_R = 5 * kOne;
    f.BRAKE = kOne;
    f.FIRE_TICKS = 3 * kOne;
    f.PLATE_COS = 46341;  // cos 45 degrees
    f.PLATE_HP = 40;
    f.RADIUS = 2 * kOne;
    f.REACH = 100 * kOne;
    f.SHOT_DMG = 3;
    f.SHOT_LIFE_TICKS = 45;
    f.SHOT_SPEED = 6 * kOne;
    f.SPEED = kOne;
    f.PELLET_ROTORS = {{kOne, 0}, kEighth, {kEighth.x, -kEighth.y}};
    f.TURN_ROTOR = {kOne, 0};  // the fang keeps its facing in these tests
    return t;
}

ObsidianFangState& state_of(EnemyRecord& e) { return *e.state.get_if<ObsidianFangState>(); }

EnemyRecord step_fang(native_test::NativeWorld& w, EnemyContext& context, const EnemyRecord& e, int64_t tick = 30) {
    w.enemies = {e};
    return w.step_at(0, context, tick);
}

TEST(ObsidianFangStep, SetsUpItsPlateOnceScaledByItsHp) {
    native_test::NativeWorld w(fang_tuning());
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::OBSIDIAN_FANG, 1, {0, 0});
    e.hpScale = 1500;
    EnemyContext first;
    EnemyRecord out = step_fang(w, first, e);
    EXPECT_EQ(state_of(out).plateHp, 60);
    state_of(out).plateHp = 0;  // broken by hits since
    EnemyContext second;
    out = step_fang(w, second, out, 31);
    EXPECT_EQ(state_of(out).plateHp, 0);
}

TEST(ObsidianFangStep, HoldsExactlyWithinArriveRadius) {
    for (const auto& [offset, phase] : {std::pair<int64_t, int64_t>{5 * kOne, 58}, {5 * kOne + 1, 57}, {0, 58}}) {
        native_test::NativeWorld w(fang_tuning());
        EnemyRecord e = enemy_test::enemy_at(EnemyKind::OBSIDIAN_FANG, 1, {offset, 0});
        e.home = {0, 0};
        e.phaseTick = 4;
        EnemyContext context;
        const EnemyRecord out = step_fang(w, context, e);
        EXPECT_EQ(out.phase, phase) << offset;
        EXPECT_EQ(out.phaseTick, 4);
    }
}

TEST(ObsidianFangStep, FiresAPelletPerRotorAlongItsFacing) {
    native_test::NativeWorld w(fang_tuning());
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    EnemyContext context;
    EnemyRecord out = step_fang(w, context, enemy_test::enemy_at(EnemyKind::OBSIDIAN_FANG, 1, {0, 0}));
    EXPECT_EQ(out.target, 9);
    ASSERT_EQ(context.shots.size(), 3u);
    const Vec dirs[] = {{kOne, 0}, kEighth, {kEighth.x, -kEighth.y}};
    for (std::size_t i = 0; i < 3; ++i) {
        const enemy::EnemyShot& shot = context.shots[i];
        EXPECT_EQ(shot.pos, (Vec{2 * dirs[i].x, 2 * dirs[i].y}));
        EXPECT_EQ(shot.vel, (Vec{6 * dirs[i].x, 6 * dirs[i].y}));
        EXPECT_EQ(shot.damage, 3);
        EXPECT_EQ(shot.life, 45);
        EXPECT_EQ(shot.name, "fang-round");
    }
    EXPECT_EQ(state_of(out).fireTick, 30);
}

TEST(ObsidianFangStep, OutsideThePlateConeTheClockSavesUp) {
    native_test::NativeWorld w(fang_tuning());
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::OBSIDIAN_FANG, 1, {0, 0});
    state_of(e).fireTick = 20;
    state_of(e).fireDebt = 100;
    w.seats = {enemy_test::lance_at(9, {0, 50 * kOne})};  // a quarter turn off the facing
    for (int64_t tick = 21; tick < 40; ++tick) {
        EnemyContext context;
        e = step_fang(w, context, e, tick);
        EXPECT_TRUE(context.shots.empty()) << tick;
        EXPECT_EQ(state_of(e).fireTick, 20);
        EXPECT_EQ(state_of(e).fireDebt, 100);
    }
    // Into the cone: the time saved up fires at once.
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 10 * kOne})};
    EnemyContext context;
    e = step_fang(w, context, e, 40);
    EXPECT_EQ(context.shots.size(), 3u);
    EXPECT_EQ(state_of(e).fireTick, 40);
}

TEST(ObsidianFangStep, WithoutRotorsTheVolleyIsSpentEmpty) {
    enemy::EnemyTuning t = fang_tuning();
    t.fang.PELLET_ROTORS.clear();
    native_test::NativeWorld w(t);
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    EnemyContext context;
    EnemyRecord out = step_fang(w, context, enemy_test::enemy_at(EnemyKind::OBSIDIAN_FANG, 1, {0, 0}));
    EXPECT_TRUE(context.shots.empty());
    EXPECT_EQ(state_of(out).fireTick, 30);
}

} // namespace
} // namespace hv
