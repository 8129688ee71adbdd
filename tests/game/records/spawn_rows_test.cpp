#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/enemy_tuning.h"
#include "game/support/test_values.h"
#include "holdout/mint.h"
#include "records/birth_overrides.h"
#include "records/enemy_state_access.h"
#include "records/make_enemy.h"
#include "value/json.h"

namespace hv::holdout {
namespace {

using testv::json;

constexpr int64_t kUnit = 65536;

SpawnRow row_at(EnemyKind kind, Vec pos) {
    SpawnRow row;
    row.kind = kind;
    row.pos = pos;
    return row;
}

ExactNumber decimal(int64_t mantissa, int32_t exponent) { return ExactNumber{false, mantissa, exponent}; }
ExactNumber whole(int64_t value) { return ExactNumber{true, value, 0}; }

struct MintTest : ::testing::Test {
    enemy::EnemyTuning tuning;
    MintTest() {
        tuning.combat_max_hp[static_cast<size_t>(EnemyKind::GLINT)] = 7;
        tuning.combat_max_hp[static_cast<size_t>(EnemyKind::SENTRY)] = 40;
        tuning.combat_max_hp[static_cast<size_t>(EnemyKind::FACET)] = 90;
        enemy::EnemyQuery query;
        query.arrival = 30;
        tuning.queries[static_cast<size_t>(EnemyKind::GLINT)] = query;
    }
    EnemyRecord one(const SpawnRow& row) {
        MintResult r = mint({row}, tuning, 1);
        EXPECT_EQ(r.enemies.size(), 1u);
        return r.enemies.at(0);
    }
};

TEST_F(MintTest, GridPlacesRowsByListIndex) {
    std::vector<SpawnRow> rows(4, row_at(EnemyKind::GLINT, Vec{0, 0}));
    MintResult r = mint(rows, tuning, 1);
    const Vec expected[] = {{-44 * kUnit, -66 * kUnit}, {0, -66 * kUnit}, {44 * kUnit, -66 * kUnit}, {-44 * kUnit, -22 * kUnit}};
    ASSERT_EQ(r.enemies.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.enemies[i].pos, expected[i]) << i;
        EXPECT_EQ(r.enemies[i].home, expected[i]) << i;
    }

    const Vec anchor{5 * kUnit, 7 * kUnit};
    rows = {row_at(EnemyKind::GLINT, anchor), row_at(EnemyKind::GLINT, anchor)};
    rows[0].exact = true;
    rows[1].home = Vec{1, 2};
    r = mint(rows, tuning, 1);
    EXPECT_EQ(r.enemies[0].pos, anchor);
    EXPECT_EQ(r.enemies[1].pos, (Vec{anchor.x, anchor.y - 66 * kUnit}));
    EXPECT_EQ(r.enemies[1].home, (Vec{1, 2}));
}

TEST_F(MintTest, IdsComeFromTheCounter) {
    MintResult r = mint(std::vector<SpawnRow>(3, row_at(EnemyKind::GLINT, Vec{})), tuning, 100);
    ASSERT_EQ(r.enemies.size(), 3u);
    EXPECT_EQ(r.enemies[0].id, 100);
    EXPECT_EQ(r.enemies[1].id, 101);
    EXPECT_EQ(r.enemies[2].id, 102);
    EXPECT_EQ(r.next_id, 103);
    r = mint({}, tuning, 100);
    EXPECT_TRUE(r.enemies.empty());
    EXPECT_EQ(r.next_id, 100);
}

TEST_F(MintTest, HitPointScale) {
    SpawnRow row = row_at(EnemyKind::GLINT, Vec{});
    row.hpMilli = 1500;
    EnemyRecord e = one(row);
    EXPECT_EQ(e.hp, 11);
    EXPECT_EQ(e.hpScale, 1500);
    row.hpMilli = 1000;
    e = one(row);
    EXPECT_EQ(e.hp, 7);
    EXPECT_FALSE(e.hpScale);
}

TEST_F(MintTest, FrozenAndEmergeTimes) {
    struct Case {
        std::optional<ExactNumber> emerge, fade;
        std::optional<int64_t> parent;
        int64_t frozen;
        std::optional<int64_t> emerge_for;
    } cases[] = {
        {decimal(25, -1), {}, {}, 3, 3},
        {whole(-4), {}, {}, 0, {}},
        {{}, {}, 17, 0, {}},
        {{}, {}, -1, 30, 30},
        {{}, {}, {}, 30, 30},
        {whole(30), whole(0), {}, 30, 30},
        {whole(30), whole(12), {}, 30, 12},
        {whole(0), whole(12), {}, 0, 12},
        {decimal(-5, -1), decimal(5, -1), {}, 0, 1},  // -0.5 -> 0, 0.5 -> 1
    };
    for (const Case& c : cases) {
        SpawnRow row = row_at(EnemyKind::GLINT, Vec{});
        row.emerge = c.emerge;
        row.fade = c.fade;
        row.parent = c.parent;
        EnemyRecord e = one(row);
        EXPECT_EQ(e.frozenFor, c.frozen);
        EXPECT_EQ(e.emergeFor, c.emerge_for);
    }
}

TEST_F(MintTest, RequestBecomesARowThatKeepsItsParent) {
    enemy::SpawnRequest request;
    request.kind = EnemyKind::GLINT;
    request.pos = Vec{3, 4};
    request.parent = 17;
    request.emerge = 5;
    request.fade = 9;
    request.exact = true;
    request.seats = 3;
    SpawnRow row = SpawnRow::from_request(request);
    EXPECT_EQ(row.parent, 17);
    EXPECT_EQ(row.emerge, whole(5));
    EXPECT_EQ(row.fade, whole(9));
    EXPECT_FALSE(row.frail);
    EXPECT_FALSE(row.reach);
    EXPECT_FALSE(row.spawner);
    EnemyRecord e = one(row);
    EXPECT_EQ(e.parent, 17);
    EXPECT_EQ(e.frozenFor, 5);
    EXPECT_EQ(e.emergeFor, 9);
    EXPECT_EQ(e.pos, (Vec{3, 4}));
    EXPECT_EQ(e.seats, 3);
    EXPECT_EQ(e.seatRule, 0);
}

TEST_F(MintTest, BirthOptionsAndFieldsReachTheEnemy) {
    SpawnRow row = row_at(EnemyKind::FACET, Vec{});
    row.reach = 1;
    row.spawner = 2;
    row.frail = true;
    row.wp = 6;
    row.facing = Vec{0, kUnit};
    BirthOverrides fields;
    fields.shield = 123;
    fields.supportOwner = 44;
    row.fields = fields;
    EnemyRecord e = one(row);
    EXPECT_EQ(get_state_color(e), 2);  // the fresh facet state took reach
    EXPECT_EQ(get_state_shield(e), 123);
    EXPECT_EQ(e.common.supportOwner, 44);
    EXPECT_EQ(e.spawner, 2);
    EXPECT_TRUE(e.frail);
    EXPECT_EQ(e.wp, 6);
    EXPECT_EQ(e.facing, (Vec{0, kUnit}));
}

TEST_F(MintTest, SameRowsMintTheSameEnemies) {
    std::vector<SpawnRow> rows(5, row_at(EnemyKind::SENTRY, Vec{kUnit, 2 * kUnit}));
    rows[2].exact = true;
    rows[3].hpMilli = 333;
    MintResult a = mint(rows, tuning, 9);
    MintResult b = mint(rows, tuning, 9);
    ASSERT_EQ(a.enemies.size(), b.enemies.size());
    for (size_t i = 0; i < a.enemies.size(); ++i) {
        EXPECT_TRUE(enemy_to_native(a.enemies[i]).equals(enemy_to_native(b.enemies[i])));
    }
    EXPECT_EQ(a.enemies[3].hp, 13);
}

using MintDeathTest = MintTest;

TEST_F(MintDeathTest, KindOutsideTheRegistryIsFatal) {
    EXPECT_DEATH(mint({row_at(EnemyKind::TORCH, Vec{})}, tuning, 1),
                 "holdout mint: spawned kind torch is not in the encounter registry");
}

TEST_F(MintDeathTest, FieldTheKindDoesNotTakeIsFatal) {
    SpawnRow row = row_at(EnemyKind::GLINT, Vec{});
    BirthOverrides fields;
    fields.shield = 1;
    row.fields = fields;
    EXPECT_DEATH(mint({row}, tuning, 1), "birth override shield on glint");
}

TEST(ExactTicksTest, Table) {
    EXPECT_EQ(exact_ticks(std::nullopt), 0);
    EXPECT_EQ(exact_ticks(whole(7)), 7);
    EXPECT_EQ(exact_ticks(whole(-7)), 0);
    EXPECT_EQ(exact_ticks(decimal(25, -1)), 3);
    EXPECT_EQ(exact_ticks(decimal(24, -1)), 2);
    EXPECT_EQ(exact_ticks(decimal(12, 1)), 120);
    EXPECT_EQ(exact_ticks(decimal(1, 99)), 0);     // outside the ratio's range
    EXPECT_EQ(exact_ticks(decimal(1, 30)), 0);
    EXPECT_EQ(exact_ticks(decimal(1, 20)), INT64_MAX);  // saturates instead of aborting
}

TEST(MakeEnemyTest, FreshRecord) {
    SpawnOptions options;
    options.hpScale = 999;
    options.spawner = -1;
    options.parent = -1;
    EnemyRecord e = make_enemy(5, EnemyKind::SENTRY, Vec{1, 2}, 10, 3, options);
    EXPECT_EQ(e.phase, 85);
    EXPECT_EQ(e.phaseTick, -1);
    EXPECT_EQ(e.target, -1);
    EXPECT_EQ(e.hitTick, -1);
    EXPECT_EQ(e.taunter, -1);
    EXPECT_EQ(e.hpScale, 999);
    EXPECT_FALSE(e.spawner);
    EXPECT_FALSE(e.parent);
    EXPECT_FALSE(e.seats);
    EXPECT_FALSE(e.emergeFor);
    EXPECT_EQ(e.facing, (Vec{kUnit, 0}));
    EXPECT_EQ(e.home, (Vec{1, 2}));
    EXPECT_EQ(initial_phase(EnemyKind::TORCH), 0);
    EXPECT_EQ(initial_phase(EnemyKind::CULVERIN), 53);
    options.hpScale = 1000;
    EXPECT_FALSE(make_enemy(5, EnemyKind::SENTRY, Vec{}, 10, 0, options).hpScale);
}

NativeValue stored_row(const std::string& extra) {
    NativeValue v = json("{\"kind\":\"glint\"" + extra + "}");
    v.append_field("pos", NativeValue::vector(Vec{kUnit, -kUnit}));
    return v;
}

TEST(SpawnRowCodecTest, RoundTripOfEveryField) {
    SpawnRow row = row_at(EnemyKind::CULVERIN, Vec{1, 2});
    BirthOverrides fields;
    fields.mark = 4;
    row.fields = fields;
    row.exact = false;
    row.frail = true;
    row.wp = 3;
    row.reach = 4;
    row.hpMilli = 1200;
    row.seats = 2;
    row.seatRule = 1;
    row.spawner = 0;
    row.parent = -1;
    row.facing = Vec{0, kUnit};
    row.home = Vec{7, 8};
    row.emerge = decimal(25, -1);
    row.fade = whole(12);
    NativeValue stored = SpawnRow::write(row);
    ASSERT_EQ(stored.fields.size(), 16u);
    EXPECT_EQ(stored.fields.front().first, "emerge");
    SpawnRow back;
    ASSERT_TRUE(SpawnRow::read(stored, back));
    EXPECT_TRUE(SpawnRow::write(back).equals(stored));
    EXPECT_EQ(back.emerge, decimal(25, -1));
    EXPECT_EQ(back.fields, fields);

    SpawnRow bare = row_at(EnemyKind::GLINT, Vec{});
    std::string text;
    SpawnRow::write(bare).write_json(text);
    EXPECT_EQ(SpawnRow::write(bare).fields.size(), 2u);
}

TEST(SpawnRowCodecTest, Refusals) {
    SpawnRow untouched = row_at(EnemyKind::SENTRY, Vec{9, 9});
    NativeValue warden_caps = stored_row("");
    warden_caps.fields[0].second = NativeValue::text("Warden");
    NativeValue no_pos = json(R"({"kind":"glint"})");
    NativeValue cases[] = {
        warden_caps,
        no_pos,
        stored_row(R"(,"emerge":"5")"),
        stored_row(R"(,"note":1)"),
        stored_row(R"(,"wp":1.5)"),
        stored_row(R"(,"exact":1)"),
        stored_row(R"(,"fields":{"nope":1})"),
        stored_row(R"(,"home":[1,2])"),
        json("[]"),
    };
    for (const NativeValue& v : cases) {
        SpawnRow out = untouched;
        std::string text;
        v.write_json(text);
        EXPECT_FALSE(SpawnRow::read(v, out)) << text;
        EXPECT_EQ(out.kind, EnemyKind::SENTRY) << text;
        EXPECT_EQ(out.pos, (Vec{9, 9})) << text;
    }
    SpawnRow out;
    ASSERT_TRUE(SpawnRow::read(stored_row(R"(,"emerge":-4,"fade":0.5,"fields":{"vent":3})"), out));
    EXPECT_EQ(out.kind, EnemyKind::GLINT);
    EXPECT_EQ(out.emerge, whole(-4));
    EXPECT_EQ(out.fade, decimal(5, -1));
    ASSERT_TRUE(out.fields);
    EXPECT_EQ(out.fields->vent, 3);
}

} // namespace
} // namespace hv::holdout
