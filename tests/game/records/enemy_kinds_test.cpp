#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/threads.h"
#include "records/enemy_kinds.h"

namespace hv {
namespace {

TEST(EnemyKinds, NamesByNumber) {
    EXPECT_EQ(enemy_kind_name(EnemyKind::ARCHIVIST), "archivist");
    EXPECT_EQ(enemy_kind_name(EnemyKind::BELLOWS_PEARL), "bellows-pearl");
    EXPECT_EQ(enemy_kind_name(static_cast<EnemyKind>(43)), "warden");
    EXPECT_EQ(enemy_kind_name(static_cast<EnemyKind>(44)), "");
    EXPECT_EQ(enemy_kind_name(static_cast<EnemyKind>(200)), "");
    EXPECT_EQ(enemy_kind_name(EnemyKind::UNSET), "");
}

TEST(EnemyKinds, ParseRoundTripsEveryKind) {
    for (int k = 0; k < kEnemyKindCount; ++k) {
        EnemyKind parsed = EnemyKind::UNSET;
        ASSERT_TRUE(parse_enemy_kind(enemy_kind_name(static_cast<EnemyKind>(k)), parsed)) << k;
        EXPECT_EQ(static_cast<int>(parsed), k);
    }
}

TEST(EnemyKinds, ParseRefusesNearMisses) {
    EnemyKind kind = EnemyKind::GRIT;
    ASSERT_TRUE(parse_enemy_kind("bellows", kind));
    EXPECT_EQ(kind, EnemyKind::BELLOWS);
    ASSERT_TRUE(parse_enemy_kind("bellows-pearl", kind));
    EXPECT_EQ(kind, EnemyKind::BELLOWS_PEARL);
    for (const char* bad : {"bellows-", "Bellows", "", "warden ", "geod", "zzz", "a", "warden\x80"}) {
        kind = EnemyKind::GRIT;
        EXPECT_FALSE(parse_enemy_kind(bad, kind)) << bad;
        EXPECT_EQ(kind, EnemyKind::GRIT) << "output written on failure";
    }
    EXPECT_FALSE(parse_enemy_kind(std::string_view("grit\0", 5), kind));
}

TEST(EnemyKinds, FlagTable) {
    const std::vector<EnemyKind> bit1 = {EnemyKind::BELLOWS, EnemyKind::KILNBORN, EnemyKind::KILNMAW,
                                         EnemyKind::LIEN_ENGINE, EnemyKind::SUTURE, EnemyKind::UMBRA_REGENT};
    const std::vector<EnemyKind> bit2 = {EnemyKind::BELLOWS_PEARL, EnemyKind::GEODE_SHARD, EnemyKind::KILNBORN_PISTON,
                                         EnemyKind::KILNMAW_CRYSTAL, EnemyKind::LIEN_COUPLER, EnemyKind::PULSAR_EJECTA,
                                         EnemyKind::REGENT_HINGE, EnemyKind::SUTURE_ANCHOR};
    const std::vector<EnemyKind> bit4 = {EnemyKind::FACET, EnemyKind::GEODE, EnemyKind::HIVE,
                                         EnemyKind::KILNMAW, EnemyKind::LIEN_ENGINE, EnemyKind::UMBRA_REGENT};
    auto in = [](const std::vector<EnemyKind>& list, EnemyKind k) {
        return std::find(list.begin(), list.end(), k) != list.end();
    };
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const EnemyKind kind = static_cast<EnemyKind>(k);
        EXPECT_EQ(enemy_kind_flags[k].kind, kind);
        EXPECT_EQ(enemy_kind_has_flag(kind, 1), in(bit1, kind)) << k;
        EXPECT_EQ(enemy_kind_has_flag(kind, 2), in(bit2, kind)) << k;
        EXPECT_EQ(enemy_kind_has_flag(kind, 4), in(bit4, kind)) << k;
    }
    EXPECT_EQ(enemy_kind_flags[static_cast<int>(EnemyKind::KILNMAW)].flags, 5u);
    EXPECT_TRUE(enemy_kind_has_flag(EnemyKind::KILNMAW, 4));
    EXPECT_TRUE(enemy_kind_has_flag(EnemyKind::KILNMAW, 1));
    EXPECT_FALSE(enemy_kind_has_flag(EnemyKind::KILNMAW, 2));
    EXPECT_FALSE(enemy_kind_has_flag(EnemyKind::UNSET, 0xFFFFFFFFu));  // outside the table: no flags
    EXPECT_FALSE(enemy_kind_has_flag(static_cast<EnemyKind>(44), 0xFFFFFFFFu));
}

TEST(EnemyKinds, LevelValue) {
    const LevelRow row = {100, 10, 20, 30};
    struct Case {
        int64_t level;
        int64_t want;
    } cases[] = {{-5, 10}, {0, 10}, {1, 10}, {2, 20}, {3, 30}, {4, 30}, {1000, 30}, {INT64_MIN, 10}, {INT64_MAX, 30}};
    for (const Case& c : cases) EXPECT_EQ(level_value(row, c.level), c.want) << c.level;
    EXPECT_EQ(level_value(LevelRow{}, 3), 0);
    EXPECT_EQ(level_value(LevelRow{7}, 0), 0);
}

TEST(EnemyKinds, KindRowsAndDefaults) {
    KindLevelRows step{}, hp{};
    step[static_cast<int>(EnemyKind::GEODE)] = LevelRow{0, 4, 6};
    hp[static_cast<int>(EnemyKind::GEODE)] = LevelRow{9};  // present but short: 0, not the default
    EXPECT_EQ(step_at_level(step, EnemyKind::GEODE, 2), 6);
    EXPECT_EQ(step_at_level(step, EnemyKind::GRIT, 2), 1);
    EXPECT_EQ(hp_milli_at_level(hp, EnemyKind::GEODE, 2), 0);
    EXPECT_EQ(hp_milli_at_level(hp, EnemyKind::GRIT, 2), 1000);
    EXPECT_EQ(step_at_level(step, EnemyKind::UNSET, 2), 1);  // beyond the 96 rows: the default
    const LevelRow first = {0, 111, 222}, second = {0, 333};
    EXPECT_EQ(hp_milli_for(first, second, hp, EnemyKind::GRIT, 2, 1), 222);
    EXPECT_EQ(hp_milli_for(first, second, hp, EnemyKind::GRIT, 2, 2), 333);
    EXPECT_EQ(hp_milli_for(first, second, hp, EnemyKind::GRIT, 2, 0), 1000);
}

TEST(EnemyKinds, FirstUseFromManyThreadsSeesOneNameTable) {
    const std::vector<const std::string*> seen =
        testt::on_threads(8, [] { return &enemy_kind_name(EnemyKind::CULVERIN); });
    for (const std::string* name : seen) EXPECT_EQ(name, seen[0]);
    EXPECT_EQ(*seen[0], "culverin");
}

} // namespace
} // namespace hv
