#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/chimera_shards.h"
#include "enemy/lien_strike.h"
#include "enemy/upkeep.h"
#include "records/enemy_state.h"

namespace hv::enemy {
namespace {

constexpr int64_t kOne = 65536;

size_t slot(EnemyKind k) { return static_cast<size_t>(k); }

EnemyRecord enemy(EnemyKind kind, int64_t id, int64_t hp = 0, std::optional<int64_t> seats = std::nullopt) {
    EnemyRecord e;
    e.kind = kind;
    e.id = id;
    e.hp = hp;
    e.seats = seats;
    e.facing = {kOne, 0};
    e.state = fresh_state(kind, 0);
    return e;
}

EnemyTuning seat_tuning() {
    EnemyTuning t;
    t.hp_milli_rows[slot(EnemyKind::GLINT)] = LevelRow{0, 1000, 1500, 2000};
    t.hp_milli_rows[slot(EnemyKind::FACET)] = LevelRow{0, 1000, 1500};
    t.hp_milli_rows[slot(EnemyKind::MINELAYER)] = LevelRow{0, 1000, 1500};
    t.hp_milli_rows[slot(EnemyKind::OBSIDIAN_FANG)] = LevelRow{0, 1000, 1500};
    t.hp_milli_rows[slot(EnemyKind::BURR)] = LevelRow{0, 1000, 1500};
    t.hp_milli_rows[slot(EnemyKind::GRIT)] = LevelRow{0, 1000, 4000};
    t.hp_milli_rows[slot(EnemyKind::SENTRY)] = LevelRow{7};  // too short: reads 0
    t.pressure_milli = {0, 1000, 3000};
    t.boss_hp_milli = {0, 1000, 500};
    return t;
}

// --- seat scaling --------------------------------------------------------------

struct ScaleCase {
    const char* name;
    EnemyKind kind;
    int64_t hp;
    int64_t from, to;
    int64_t rule;
    std::optional<int64_t> scale_before;
    int64_t want_hp;
    std::optional<int64_t> want_scale;
};

TEST(RescaleForSeats, ScalesHitPointsByTheDirectorRows) {
    const EnemyTuning t = seat_tuning();
    const ScaleCase cases[] = {
        {"up", EnemyKind::GLINT, 90, 1, 2, 0, std::nullopt, 135, 1500},
        {"halves round up", EnemyKind::GLINT, 5, 1, 2, 0, std::nullopt, 8, 1500},
        {"three seats", EnemyKind::GLINT, 7, 1, 3, 0, std::nullopt, 14, 2000},
        {"past the row", EnemyKind::GLINT, 7, 1, 9, 0, std::nullopt, 14, 2000},
        {"back down clears", EnemyKind::GLINT, 135, 2, 1, 0, 1500, 90, std::nullopt},
        {"from a scale", EnemyKind::GLINT, 100, 2, 3, 0, 1500, 133, 2000},
        {"hp 0 stays", EnemyKind::GLINT, 0, 1, 3, 0, std::nullopt, 0, 2000},
        {"hp 1 kept", EnemyKind::GRIT, 1, 2, 1, 0, std::nullopt, 1, 250},
        {"shared row 1", EnemyKind::WARDEN, 10, 1, 2, 1, std::nullopt, 30, 3000},
        {"shared row 2", EnemyKind::WARDEN, 10, 1, 2, 2, std::nullopt, 5, 500},
        {"no own row", EnemyKind::WARDEN, 10, 1, 2, 0, std::nullopt, 10, std::nullopt},
        {"short row", EnemyKind::SENTRY, 10, 1, 2, 0, std::nullopt, 10, std::nullopt},
    };
    for (const ScaleCase& c : cases) {
        EnemyRecord e = enemy(c.kind, 1, c.hp, c.from);
        e.seatRule = c.rule;
        e.hpScale = c.scale_before;
        const auto out = rescale_for_seats({e}, t, c.to);
        ASSERT_TRUE(out.has_value()) << c.name;
        EXPECT_EQ(out->at(0).seats, c.to) << c.name;
        EXPECT_EQ(out->at(0).hp, c.want_hp) << c.name;
        EXPECT_EQ(out->at(0).hpScale, c.want_scale) << c.name;
    }
}

TEST(RescaleForSeats, ThereAndBackRestoresHitPoints) {
    const EnemyTuning t = seat_tuning();
    for (int64_t hp : {1, 2, 3, 17, 90, 1001, 123457}) {
        std::vector<EnemyRecord> list = {enemy(EnemyKind::GLINT, 1, hp, 1)};
        list = *rescale_for_seats(list, t, 3);
        list = *rescale_for_seats(list, t, 2);
        list = *rescale_for_seats(list, t, 1);
        EXPECT_FALSE(list[0].hpScale.has_value()) << hp;
        EXPECT_LE(std::abs(list[0].hp - hp), 1) << hp;
    }
}

TEST(RescaleForSeats, LeavesGoneUnseatedAndMatchingEnemies) {
    const EnemyTuning t = seat_tuning();
    EnemyRecord gone = enemy(EnemyKind::GLINT, 1, 50, 1);
    gone.gone = 4;
    const EnemyRecord unseated = enemy(EnemyKind::GLINT, 2, 50);
    const EnemyRecord matching = enemy(EnemyKind::GLINT, 3, 50, 2);
    EXPECT_FALSE(rescale_for_seats({gone, unseated, matching}, t, 2).has_value());
    const auto out = rescale_for_seats({gone, unseated, matching, enemy(EnemyKind::GLINT, 4, 50, 1)}, t, 2);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->at(0).hp, 50);
    EXPECT_EQ(out->at(0).seats, 1);
    EXPECT_EQ(out->at(1).hp, 50);
    EXPECT_EQ(out->at(2).hp, 50);
    EXPECT_EQ(out->at(3).hp, 75);
}

TEST(RescaleForSeats, CombatMaximumCapsTheScaledHitPoints) {
    EnemyTuning t = seat_tuning();
    t.combat_max_hp[slot(EnemyKind::GLINT)] = 100;
    const auto out = rescale_for_seats({enemy(EnemyKind::GLINT, 1, 90, 1), enemy(EnemyKind::GLINT, 2, 120, 1)}, t, 2);
    EXPECT_EQ(out->at(0).hp, 135);
    EXPECT_EQ(out->at(1).hp, 150);  // 180 over the scaled maximum of 150
    t.combat_max_hp[slot(EnemyKind::GLINT)] = 0;  // not positive: no cap
    EXPECT_EQ(rescale_for_seats({enemy(EnemyKind::GLINT, 2, 120, 1)}, t, 2)->at(0).hp, 180);
}

TEST(RescaleForSeats, GuardFollowsItsMaximum) {
    const EnemyTuning t = seat_tuning();
    EnemyRecord e = enemy(EnemyKind::GLINT, 1, 10, 1);
    e.guardMax = 40;
    e.guard = 30;
    EnemyRecord over = e;
    over.guard = 50;
    EnemyRecord unbounded = e;
    unbounded.guardMax.reset();
    const auto out = rescale_for_seats({e, over, unbounded}, t, 2);
    EXPECT_EQ(out->at(0).guardMax, 60);
    EXPECT_EQ(out->at(0).guard, 45);
    EXPECT_EQ(out->at(1).guard, 60);
    EXPECT_EQ(out->at(2).guard, 30);  // no maximum: the guard is left alone
}

TEST(RescaleForSeats, ZeroScaleDividesNothing) {
    const EnemyTuning t = seat_tuning();
    EnemyRecord e = enemy(EnemyKind::GLINT, 1, 10, 1);
    e.hpScale = 0;
    e.guardMax = 40;
    e.guard = 30;
    const auto out = rescale_for_seats({e}, t, 2);
    EXPECT_EQ(out->at(0).hpScale, 1);
    EXPECT_EQ(out->at(0).hp, 10);
    EXPECT_EQ(out->at(0).guardMax, 40);
    EXPECT_EQ(out->at(0).guard, 30);
}

TEST(RescaleForSeats, KindPoolsWithTheirProfileCaps) {
    EnemyTuning t = seat_tuning();
    t.facet.SHIELD_HP = 60;
    t.minelayer.RACK_HP = 40;
    t.fang.PLATE_HP = 20;
    t.combat_max_hp[slot(EnemyKind::BURR)] = 100;
    EnemyRecord facet = enemy(EnemyKind::FACET, 1, 10, 1);
    facet.state.get_if<FacetState>()->shield = 50;
    EnemyRecord full_facet = facet;
    full_facet.state.get_if<FacetState>()->shield = 80;
    EnemyRecord no_shield = enemy(EnemyKind::FACET, 2, 10, 1);  // fresh: -1.0 means none
    EnemyRecord layer = enemy(EnemyKind::MINELAYER, 3, 10, 1);
    layer.state.get_if<MinelayerState>()->rackHp = 30;
    EnemyRecord fang = enemy(EnemyKind::OBSIDIAN_FANG, 4, 10, 1);
    fang.state.get_if<ObsidianFangState>()->plateHp = 19;
    EnemyRecord burr = enemy(EnemyKind::BURR, 5, 10, 1);
    burr.state.get_if<BurrState>()->windHp = 120;
    const auto out = rescale_for_seats({facet, full_facet, no_shield, layer, fang, burr}, t, 2);
    EXPECT_EQ(out->at(0).state.get_if<FacetState>()->shield, 75);
    EXPECT_EQ(out->at(1).state.get_if<FacetState>()->shield, 90);
    EXPECT_EQ(out->at(2).state.get_if<FacetState>()->shield, -65536);
    EXPECT_EQ(out->at(3).state.get_if<MinelayerState>()->rackHp, 45);
    EXPECT_EQ(out->at(4).state.get_if<ObsidianFangState>()->plateHp, 29);
    EXPECT_EQ(out->at(5).state.get_if<BurrState>()->windHp, 150);
}

TEST(RescaleForSeatsDeathTest, PoolKindWithForeignState) {
    const EnemyTuning t = seat_tuning();
    EnemyRecord e = enemy(EnemyKind::FACET, 1, 10, 1);
    e.state = fresh_state(EnemyKind::HIVE, 0);
    EXPECT_DEATH(rescale_for_seats({e}, t, 2), "enemy state: facet is not hive");
}

// --- chimera deaths ----------------------------------------------------------

EnemyTuning shard_tuning(int64_t shards) {
    EnemyTuning t;
    t.chimera.SHARDS = shards;
    t.chimera.SHARD_SPREAD = 10 * kOne;
    t.chimera.SHARD_HP_MILLI = 500;
    t.hp_milli_rows[slot(EnemyKind::CHIMERA_SHARD)] = LevelRow{0, 1000, 1200};
    return t;
}

EnemyRecord dead_chimera(int64_t id, int64_t gone, int64_t cause = 0) {
    EnemyRecord e = enemy(EnemyKind::CHIMERA, id, 0);
    e.pos = {100 * kOne, 50 * kOne};
    e.home = {7 * kOne, 8 * kOne};
    e.facing = {0, kOne};
    e.gone = gone;
    e.despawnCause = cause;
    return e;
}

TEST(ChimeraShards, RowAcrossTheFacing) {
    const EnemyRecord c = dead_chimera(9, 5);
    const auto three = chimera_shard_spawns(c, shard_tuning(3), 2);
    ASSERT_EQ(three.size(), 3u);
    const int64_t xs[] = {110, 100, 90};  // perp of (0, 1) is (-1, 0)
    const char* arts[] = {"chimera-shard", "chimera-shard-mirrored", "chimera-shard"};
    for (size_t i = 0; i < 3; ++i) {
        const SpawnRequest& r = three[i];
        EXPECT_EQ(r.kind, EnemyKind::CHIMERA_SHARD);
        EXPECT_EQ(r.pos, (Vec{xs[i] * kOne, 50 * kOne}));
        EXPECT_EQ(r.parent, 9);
        EXPECT_EQ(r.home, (Vec{7 * kOne, 8 * kOne}));
        EXPECT_EQ(r.facing, (Vec{0, kOne}));
        EXPECT_EQ(r.hpMilli, 600);
        EXPECT_EQ(r.seats, 2);
        EXPECT_EQ(r.exact, true);
        ASSERT_TRUE(r.fields.has_value());
        EXPECT_EQ(r.fields->art, arts[i]);
        EXPECT_FALSE(r.wp || r.emerge || r.fade || r.seatRule);
    }
    const auto one = chimera_shard_spawns(c, shard_tuning(1), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].pos, c.pos);
    EXPECT_EQ(one[0].hpMilli, 500);
    const auto two = chimera_shard_spawns(c, shard_tuning(2), 1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].pos.x, 110 * kOne);
    EXPECT_EQ(two[1].pos.x, 90 * kOne);
    EXPECT_TRUE(chimera_shard_spawns(c, shard_tuning(0), 1).empty());
    EXPECT_TRUE(chimera_shard_spawns(c, shard_tuning(-4), 1).empty());
    EXPECT_EQ(chimera_shard_spawns(c, shard_tuning(INT64_MAX), 1).size(), size_t(kMaxChimeraShards));
}

TEST(ChimeraDeaths, OnlyChimerasRemovedThisTickAndNotTakenBackByTheirOwner) {
    const EnemyTuning t = shard_tuning(2);
    EnemyRecord support_killed = dead_chimera(3, 40, 0);
    support_killed.common.supportOwner = 77;
    EnemyRecord support_taken = dead_chimera(4, 40, 3);
    support_taken.common.supportOwner = 77;
    EnemyRecord alive = dead_chimera(5, 0);
    alive.gone.reset();
    EnemyRecord not_chimera = dead_chimera(8, 40);
    not_chimera.kind = EnemyKind::CHIMERA_SHARD;
    not_chimera.state = fresh_state(EnemyKind::CHIMERA_SHARD, 0);
    const std::vector<EnemyRecord> list = {dead_chimera(1, 39), support_killed, support_taken, alive,
                                           dead_chimera(6, 40, 4), not_chimera};
    const auto out = chimera_deaths(list, t, 1, 40);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].parent, 3);
    EXPECT_EQ(out[1].parent, 3);
    EXPECT_EQ(out[2].parent, 6);
    EXPECT_EQ(out[3].parent, 6);
}

// --- telegraphs follow their owners -----------------------------------------------

TelegraphRecord owned_by(int64_t spawner, int64_t fill = 5, bool owned = false) {
    TelegraphRecord t;
    t.body.pos = {kOne, kOne};
    t.body.r = kOne;
    t.fillFor = fill;
    t.fillTotal = fill;
    t.k = TelegraphNotes{};
    t.k->spawner = spawner;
    if (owned) t.k->owned = true;
    return t;
}

size_t kept(const TelegraphRecord& t, const std::vector<EnemyRecord>& enemies) {
    return follow_owners({t}, enemies).size();
}

TEST(FollowOwners, NotesSupportOwnerAndMissingSpawner) {
    TelegraphRecord bare;
    bare.body.r = 0;
    EXPECT_EQ(kept(bare, {}), 1u);
    TelegraphRecord support = owned_by(-1);
    support.k->supportOwner = 5;
    EnemyRecord owner = enemy(EnemyKind::GLINT, 5);
    EXPECT_EQ(kept(support, {owner}), 1u);
    owner.gone = 3;
    EXPECT_EQ(kept(support, {owner}), 0u);
    EXPECT_EQ(kept(support, {}), 0u);
    TelegraphRecord no_spawner = owned_by(0);
    no_spawner.k->spawner.reset();
    EXPECT_EQ(kept(no_spawner, {}), 1u);
    // A spawner that left the list: the telegraph stays unless owned.
    EXPECT_EQ(kept(owned_by(12), {}), 1u);
    EXPECT_EQ(kept(owned_by(12, 5, true), {}), 0u);
    EXPECT_EQ(kept(owned_by(12, 0, true), {}), 1u);
}

TEST(FollowOwners, KindsTakeBackTheirTelegraphs) {
    struct Case {
        const char* name;
        EnemyKind kind;
        int64_t phase;
        bool gone;
        bool want;
    } cases[] = {
        {"culverin live", EnemyKind::CULVERIN, 0, false, true},
        {"culverin gone", EnemyKind::CULVERIN, 0, true, false},
        {"kilnborn windup", EnemyKind::KILNBORN, 81, false, true},
        {"kilnborn stomp", EnemyKind::KILNBORN, 84, false, true},
        {"kilnborn recover", EnemyKind::KILNBORN, 83, false, false},
        {"suture strike", EnemyKind::SUTURE, 82, false, true},
        {"suture approach", EnemyKind::SUTURE, 80, false, false},
        {"regent approach", EnemyKind::UMBRA_REGENT, 80, false, false},
        {"gone glint keeps", EnemyKind::GLINT, 0, true, true},
    };
    for (const Case& c : cases) {
        EnemyRecord q = enemy(c.kind, 3);
        q.phase = c.phase;
        if (c.gone) q.gone = 1;
        EXPECT_EQ(kept(owned_by(3), {q}) == 1, c.want) << c.name;
    }
    EnemyRecord layer = enemy(EnemyKind::MINELAYER, 3);
    EXPECT_EQ(kept(owned_by(3), {layer}), 1u);
    layer.state.get_if<MinelayerState>()->rackBreakTick = 0;
    EXPECT_EQ(kept(owned_by(3), {layer}), 0u);
    // Owned and gone drops before the kind is asked.
    EnemyRecord gone_glint = enemy(EnemyKind::GLINT, 3);
    gone_glint.gone = 1;
    EXPECT_EQ(kept(owned_by(3, 5, true), {gone_glint}), 0u);
}

TEST(FollowOwners, CarriedTelegraphRidesOnItsSpawner) {
    EnemyRecord q = enemy(EnemyKind::EXECUTIONER, 3);
    q.pos = {10 * kOne, 20 * kOne};
    q.facing = {0, -kOne};
    TelegraphRecord t = owned_by(3);
    t.k->carry = 4 * kOne;
    const auto out = follow_owners({t, owned_by(3)}, {enemy(EnemyKind::GLINT, 3), q});
    ASSERT_EQ(out.size(), 2u);
    // The first enemy with the id is the spawner.
    EXPECT_EQ(out[0].body.pos, (Vec{4 * kOne, 0}));
    EXPECT_EQ(out[0].body.facing, (Vec{kOne, 0}));
    EXPECT_EQ(out[1].body.pos, (Vec{kOne, kOne}));
    const auto moved = follow_owners({t}, {q});
    EXPECT_EQ(moved[0].body.pos, (Vec{10 * kOne, 16 * kOne}));
    EXPECT_EQ(moved[0].body.facing, (Vec{0, -kOne}));
    t.fillFor = 0;  // struck: it stays where it hit
    EXPECT_EQ(follow_owners({t}, {q})[0].body.pos, (Vec{kOne, kOne}));
}

EnemyRecord kilnmaw(int64_t phase, int64_t impact, int64_t clock) {
    EnemyRecord q = enemy(EnemyKind::KILNMAW, 3);
    q.phase = phase;
    KilnmawState& s = *q.state.get_if<KilnmawState>();
    s.attackTick = 100;
    s.impactTick = impact;
    s.clockTick = clock;
    s.markX = 30 * kOne;
    s.markY = -kOne;
    s.deadline = 120;
    s.lungeTicks = 6;
    s.chargeTicks = 40;
    return q;
}

TEST(FollowOwners, KilnmawLungeTiming) {
    TelegraphRecord t = owned_by(3, 9);
    t.k->attackTick = 100;
    t.body.facing = Vec{kOne, 0};
    t.len = 5 * kOne;
    // Attacking: v = 120 + 6 - 110 = 16.
    auto out = follow_owners({t}, {kilnmaw(81, -1, 110)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].fillFor, 17);
    EXPECT_EQ(out[0].fillTotal, 40);
    EXPECT_EQ(out[0].len, 5 * kOne);
    // Late in the lunge: fillFor at least 2, fillTotal at least v + 1.
    out = follow_owners({t}, {kilnmaw(82, -1, 130)});
    EXPECT_EQ(out[0].fillFor, 2);
    EXPECT_EQ(out[0].fillTotal, 40);
    EnemyRecord no_charge = kilnmaw(82, -1, 60);
    no_charge.state.get_if<KilnmawState>()->chargeTicks.reset();
    no_charge.state.get_if<KilnmawState>()->lungeTicks.reset();
    out = follow_owners({t}, {no_charge});
    EXPECT_EQ(out[0].fillFor, 61);
    EXPECT_EQ(out[0].fillTotal, 61);
    // Impact now: onto the mark, strike next tick, a plain circle.
    out = follow_owners({t}, {kilnmaw(83, 110, 110)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].body.pos, (Vec{30 * kOne, -kOne}));
    EXPECT_EQ(out[0].fillFor, 1);
    EXPECT_FALSE(out[0].body.facing.has_value());
    EXPECT_FALSE(out[0].len.has_value());
    // Not attacking and no impact; another attack; no attack tick at all.
    EXPECT_TRUE(follow_owners({t}, {kilnmaw(83, -1, 110)}).empty());
    TelegraphRecord old = t;
    old.k->attackTick = 99;
    EXPECT_TRUE(follow_owners({old}, {kilnmaw(81, -1, 110)}).empty());
    old.k->attackTick.reset();
    EXPECT_TRUE(follow_owners({old}, {kilnmaw(81, -1, 110)}).empty());
    // A struck one (fillFor 0) skips the kind check and is re-placed all the same.
    TelegraphRecord struck = t;
    struck.fillFor = 0;
    EXPECT_TRUE(follow_owners({struck}, {kilnmaw(83, -1, 110)}).empty());
}

EnemyRecord engine(int64_t phase, int64_t attack, int64_t broken) {
    EnemyRecord q = enemy(EnemyKind::LIEN_ENGINE, 3);
    q.phase = phase;
    q.state.get_if<LienEngineState>()->attackTick = attack;
    q.state.get_if<LienEngineState>()->broken = broken;
    return q;
}

TEST(LienKeepStrike, CurrentWindupAndWholeArmsOnly) {
    TelegraphRecord t = owned_by(3);
    t.k->arm = 1;
    t.k->attackTick = 50;
    EXPECT_TRUE(lien_keep_strike(t, engine(81, 50, 0)));
    EXPECT_TRUE(lien_keep_strike(t, engine(82, 50, 1)));
    EXPECT_FALSE(lien_keep_strike(t, engine(82, 50, 2)));
    EXPECT_FALSE(lien_keep_strike(t, engine(81, 49, 0)));
    EXPECT_FALSE(lien_keep_strike(t, engine(84, 50, 0)));
    t.k->arm = 70;  // no such arm bit: nothing broke it
    EXPECT_TRUE(lien_keep_strike(t, engine(81, 50, -1)));
    t.k->arm = -1;
    EXPECT_TRUE(lien_keep_strike(t, engine(81, 50, -1)));
    t.k->attackTick.reset();
    EXPECT_FALSE(lien_keep_strike(t, engine(81, 50, 0)));
    t.k->arm.reset();
    EXPECT_TRUE(lien_keep_strike(t, engine(80, 50, 3)));  // the transit clearance
    // Through the telegraph pass: the engine's transit telegraph drops outside an attack.
    EXPECT_TRUE(follow_owners({t}, {engine(80, 50, 0)}).empty());
    EXPECT_EQ(follow_owners({t}, {engine(84, 50, 0)}).size(), 1u);
}

TEST(LienKeepStrikeDeathTest, OtherKindIsFatal) {
    EXPECT_DEATH((void)lien_keep_strike(owned_by(3), enemy(EnemyKind::GLINT, 3)),
                 "enemy state: glint is not lien-engine");
}

TEST(FollowOwnersDeathTest, SpawnerWithForeignState) {
    EnemyRecord q = kilnmaw(81, -1, 0);
    q.state = fresh_state(EnemyKind::GLINT, 0);
    EXPECT_DEATH(follow_owners({owned_by(3)}, {q}), "enemy state: kilnmaw is not glint");
}

TEST(Upkeep, SameInputsGiveSameRecords) {
    EnemyTuning t = seat_tuning();
    t.combat_max_hp[slot(EnemyKind::GLINT)] = 500;
    std::vector<EnemyRecord> enemies;
    std::vector<TelegraphRecord> telegraphs;
    for (int64_t i = 0; i < 10; ++i) {
        EnemyRecord e = enemy(i % 2 ? EnemyKind::GLINT : EnemyKind::CULVERIN, i, 37 * i + 1, 1 + i % 3);
        e.pos = {i * kOne, -i * kOne};
        e.facing = {0, kOne};
        if (i % 4 == 3) e.gone = 2;
        enemies.push_back(e);
        TelegraphRecord tg = owned_by(i, i % 3, i % 2 == 0);
        tg.k->carry = i * 1000;
        telegraphs.push_back(tg);
    }
    std::vector<NativeValue> runs[2];
    for (auto& run : runs) {
        const auto scaled = *rescale_for_seats(enemies, t, 2);
        for (const EnemyRecord& e : scaled) run.push_back(enemy_to_native(e));
        for (const TelegraphRecord& tg : follow_owners(telegraphs, scaled)) run.push_back(write_telegraph(tg));
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (size_t i = 0; i < runs[0].size(); ++i) EXPECT_TRUE(runs[0][i].equals(runs[1][i])) << i;
}

} // namespace
} // namespace hv::enemy
