#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/latch_marks.h"
#include "game/support/enemy_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy_test::enemy_at;

enemy::LeechTuning leech_tuning() {
    enemy::LeechTuning t;
    t.FED_CAP = 100;
    t.GIVE_BACK_MILLI = 500;
    t.DIVE_DMG = 33;
    t.WINDUP_TICKS = 12;
    return t;
}

TEST(TorchMarks, TheHoldoutObjectiveAmongTheMarksBecomesTheMark) {
    EnemyRecord torch = enemy_at(EnemyKind::TORCH, 3, {});
    enemy::torch_update_marks(torch, {7, 8});
    EXPECT_EQ(enemy::torch_mark(torch), -1);
    torch.common.holdoutObjective = 8;
    enemy::torch_update_marks(torch, {7, 8});
    EXPECT_EQ(enemy::torch_mark(torch), 8);
    enemy::torch_update_marks(torch, {7});  // gone from the list: the mark stays as it was
    EXPECT_EQ(enemy::torch_mark(torch), 8);
    EXPECT_EQ(torch.state.get_if<TorchState>()->marks, (std::vector<int64_t>{7}));

    auto& s = *torch.state.get_if<TorchState>();
    s.blastId = 40;
    s.blastTick = 9;
    EXPECT_EQ(enemy::torch_blast_at(torch, 9), 40);
    EXPECT_EQ(enemy::torch_blast_at(torch, 10), -1);
}

TEST(LatchReady, OnlyALatchedLiveEnemyAfterItsWindup) {
    struct Case {
        const char* name;
        int64_t phase_offset;  // from the latched phase
        int64_t latch;
        bool gone;
        bool ready;
    };
    const Case cases[] = {
        {"latched long enough", 0, 12, false, true}, {"still latching", 0, 11, false, false},
        {"not latched", 1, 20, false, false},        {"gone", 0, 20, true, false},
    };
    enemy::SapperTuning sapper_t;
    sapper_t.WINDUP_TICKS = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord sapper = enemy_at(EnemyKind::SAPPER, 3, {});
        sapper.phase = 52 + c.phase_offset;
        if (c.gone) sapper.gone = 5;
        auto& ss = *sapper.state.get_if<SapperState>();
        ss.latchTicks = c.latch;
        ss.bite = 71;
        EXPECT_EQ(enemy::sapper_bite_ready(sapper, sapper_t), c.ready ? 71 : -1);
        EXPECT_EQ(enemy::sapper_bite(sapper), 71);

        EnemyRecord leech = enemy_at(EnemyKind::LEECH, 4, {});
        leech.phase = 54 + c.phase_offset;
        if (c.gone) leech.gone = 5;
        auto& ls = *leech.state.get_if<LeechState>();
        ls.latchTicks = c.latch;
        ls.mark = 72;
        EXPECT_EQ(enemy::leech_drain_ready(leech, leech_tuning()), c.ready ? 72 : -1);
    }
}

TEST(LeechStore, FeedStopsAtTheCapAndDamageDrainsItFirst) {
    EnemyRecord leech = enemy_at(EnemyKind::LEECH, 4, {});
    auto& s = *leech.state.get_if<LeechState>();
    enemy::leech_feed(leech, 70, leech_tuning());
    enemy::leech_feed(leech, 70, leech_tuning());
    EXPECT_EQ(s.fed, 100);
    EXPECT_EQ(s.drunk, 100);  // only what it kept
    EXPECT_EQ(enemy::leech_absorb(leech, 30), 0);
    EXPECT_EQ(s.fed, 70);
    EXPECT_EQ(enemy::leech_absorb(leech, 90), 20);
    EXPECT_EQ(s.fed, 0);
    EXPECT_EQ(enemy::leech_absorb(leech, 5), 5);
    enemy::leech_feed(leech, -10, leech_tuning());
    EXPECT_EQ(s.fed, 0);
    EXPECT_EQ(s.drunk, 100);
}

TEST(LeechStepResult, AGoneLeechGivesBackItsShareAndADiveBlastsOnce) {
    EnemyRecord leech = enemy_at(EnemyKind::LEECH, 4, {});
    leech.gone = 30;
    auto& s = *leech.state.get_if<LeechState>();
    s.mark = 72;
    s.blast = 9;
    s.fed = 10;
    const enemy::LeechStep step = enemy::leech_step(leech, 31, 25, leech_tuning());
    EXPECT_EQ(step.damage_left, 0);  // 41 fed, 25 of it taken by the damage
    ASSERT_TRUE(step.refund);
    EXPECT_EQ(*step.refund, std::make_pair(int64_t{72}, int64_t{16}));  // half of 31, halves up
    ASSERT_TRUE(step.blast);
    EXPECT_EQ(*step.blast, std::make_pair(int64_t{9}, int64_t{33}));
    const auto& after = *step.leech.state.get_if<LeechState>();
    EXPECT_EQ(after.refundTick, 30);
    EXPECT_EQ(after.drunk, 0);
    EXPECT_EQ(after.fed, 0);
    EXPECT_EQ(after.blast, -1);
    EXPECT_EQ(s.fed, 10);  // the original is untouched
    // Nothing more to give back or blast.
    EnemyRecord again = step.leech;
    EXPECT_FALSE(enemy::leech_refund(again, leech_tuning()));
    EXPECT_FALSE(enemy::leech_blast(again, leech_tuning()));
}

TEST(LeechRefund, NothingWhileAliveWithoutAMarkOrWithAShareOfZero) {
    struct Case {
        const char* name;
        bool gone;
        int64_t mark;
        int64_t drunk;
        int64_t milli;
    };
    const Case cases[] = {
        {"alive", false, 72, 10, 500}, {"no mark", true, -1, 10, 500}, {"share rounds to zero", true, 72, 1, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord leech = enemy_at(EnemyKind::LEECH, 4, {});
        if (c.gone) leech.gone = 30;
        auto& s = *leech.state.get_if<LeechState>();
        s.mark = c.mark;
        s.drunk = c.drunk;
        enemy::LeechTuning t = leech_tuning();
        t.GIVE_BACK_MILLI = c.milli;
        EXPECT_FALSE(enemy::leech_refund(leech, t));
        EXPECT_FALSE(s.refundTick);
    }
}

TEST(LatchMarks, ListsAndSeeking) {
    EnemyRecord leech = enemy_at(EnemyKind::LEECH, 4, {});
    enemy::leech_set_lists(leech, {1, 2}, {3});
    EXPECT_EQ(leech.state.get_if<LeechState>()->wet, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(leech.state.get_if<LeechState>()->marks, (std::vector<int64_t>{3}));
    EXPECT_EQ(enemy::leech_mark(leech), -1);
    EnemyRecord sapper = enemy_at(EnemyKind::SAPPER, 5, {});
    enemy::sapper_update_marks(sapper, {6});
    EXPECT_EQ(sapper.state.get_if<SapperState>()->marks, (std::vector<int64_t>{6}));

    EXPECT_FALSE(enemy::is_seeking(leech));
    leech.common.playerSeeking = false;
    EXPECT_FALSE(enemy::is_seeking(leech));
    leech.common.playerSeeking = true;
    EXPECT_TRUE(enemy::is_seeking(leech));
}

TEST(LatchMarksDeathTest, EachAccessorTakesOnlyItsKind) {
    const EnemyRecord glint = enemy_at(EnemyKind::GLINT, 4, {});
    EXPECT_DEATH((void)enemy::torch_mark(glint), "enemy state: glint is not torch");
    EXPECT_DEATH((void)enemy::leech_mark(glint), "enemy state: glint is not leech");
    EXPECT_DEATH((void)enemy::sapper_bite(glint), "enemy state: glint is not sapper");
}

} // namespace
} // namespace hv
