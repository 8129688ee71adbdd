#include <gtest/gtest.h>

#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

EnemyRecord live_enemy() {
    EnemyRecord e;
    e.kind = EnemyKind::GRIT;
    e.state = fresh_state(EnemyKind::GRIT, 0);
    e.taunter = -1;
    e.pos = Vec{0, 0};
    e.r = 3;
    return e;
}

TEST(EnemyAgeing, GoneEnemyIsCopiedAsIs) {
    EnemyRecord e = live_enemy();
    e.gone = 5;
    e.emergeFor = 2;
    e.frozenFor = 2;
    const EnemyRecord a = age_enemy(e, {});
    EXPECT_EQ(a.r, 3);
    EXPECT_EQ(a.emergeFor, 2);
    EXPECT_EQ(a.frozenFor, 2);
}

TEST(EnemyAgeing, CountersStepDown) {
    EnemyRecord e = live_enemy();
    e.emergeFor = 1;
    e.tidalFor = 2;
    EnemyRecord a = age_enemy(e, {});
    EXPECT_FALSE(a.emergeFor.has_value());
    EXPECT_EQ(a.tidalFor, 1);
    EXPECT_FALSE(a.r.has_value());
    e.emergeFor = 2;
    EXPECT_EQ(age_enemy(e, {}).emergeFor, 1);
    // Stored content below 1: one less is 0 or less, so the counter ends
    // (INT64_MIN must not wrap round to a long emergence).
    for (const int64_t stored : {int64_t{0}, int64_t{-5}, INT64_MIN}) {
        e.emergeFor = stored;
        e.tidalFor = stored;
        a = age_enemy(e, {});
        EXPECT_FALSE(a.emergeFor.has_value()) << stored;
        EXPECT_FALSE(a.tidalFor.has_value()) << stored;
    }
    e.emergeFor = INT64_MAX;
    EXPECT_EQ(age_enemy(e, {}).emergeFor, INT64_MAX - 1);
}

TEST(EnemyAgeing, FrozenEnemyTakesNoTaunt) {
    EnemyRecord e = live_enemy();
    e.frozenFor = 3;
    e.tauntFor = 2;
    e.taunter = 8;
    const EnemyRecord a = age_enemy(e, {{1, 0, 0, 65536, 10}});
    EXPECT_EQ(a.frozenFor, 2);
    EXPECT_EQ(a.tauntFor, 2);
    EXPECT_EQ(a.taunter, 8);
}

TEST(EnemyAgeing, Taunts) {
    EnemyRecord e = live_enemy();
    e.tauntFor = 1;
    e.taunter = 8;
    EnemyRecord a = age_enemy(e, {{1, 10 * 65536, 0, 65536, 10}});  // out of range
    EXPECT_EQ(a.tauntFor, 0);
    EXPECT_EQ(a.taunter, -1);

    e = live_enemy();
    a = age_enemy(e, {{4, 3 * 65536, 4 * 65536, 5 * 65536, 20}});  // exactly at the radius
    EXPECT_EQ(a.taunter, 4);
    EXPECT_EQ(a.tauntFor, 20);
    a = age_enemy(e, {{4, 3 * 65536, 4 * 65536, 5 * 65536 - 1, 20}});
    EXPECT_EQ(a.taunter, -1);

    a = age_enemy(e, {{4, 0, 0, 65536, 20}, {5, 65536, 0, 2 * 65536, 30}, {6, 100 * 65536, 0, 65536, 40}});
    EXPECT_EQ(a.taunter, 5);  // the later source in range wins
    EXPECT_EQ(a.tauntFor, 30);
}

TEST(EnemyAgeing, ScaledByHp) {
    EnemyRecord e = live_enemy();
    EXPECT_EQ(scaled_by_hp(e, 12345), 12345);
    e.hpScale = 1500;
    EXPECT_EQ(scaled_by_hp(e, 3), 5);
    EXPECT_EQ(scaled_by_hp(e, -3), -4);
    EXPECT_EQ(scaled_by_hp(e, 2), 3);
    EXPECT_EQ(scaled_by_hp(e, 0), 0);
    e.hpScale = 1000;
    EXPECT_EQ(scaled_by_hp(e, INT64_MAX / 1000), INT64_MAX / 1000);
}

} // namespace
} // namespace hv
