#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

#include "content/enemy_tuning.h"
#include "enemy/kilnmaw_pose.h"
#include "enemy/posed_shapes.h"
#include "enemy/siege_ops.h"
#include "enemy/siege_parts.h"
#include "game/support/enemy_world.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kTick = 150;

EnemyRecord enemy_of(EnemyKind kind, int64_t id, Vec pos = {}) { return enemy_test::enemy_at(kind, id, pos); }

template <typename State>
State& state_of(EnemyRecord& e) {
    return *e.state.get_if<State>();
}

// An elite in its windup with the given attack tick.
EnemyRecord winding_elite(EnemyKind kind, int64_t id, int64_t attack) {
    EnemyRecord e = enemy_of(kind, id);
    e.phase = 81;
    e.phaseTick = attack;
    switch (kind) {
        case EnemyKind::BELLOWS: state_of<BellowsState>(e).attackTick = attack; break;
        case EnemyKind::KILNBORN: state_of<KilnbornState>(e).attackTick = attack; break;
        case EnemyKind::KILNMAW: state_of<KilnmawState>(e).attackTick = attack; break;
        case EnemyKind::SUTURE: state_of<SutureState>(e).attackTick = attack; break;
        case EnemyKind::LIEN_ENGINE: state_of<LienEngineState>(e).attackTick = attack; break;
        default: break;
    }
    return e;
}

EnemyRecord crystal(int64_t id, int64_t parent, int64_t attack, std::optional<int64_t> destroyed_at = std::nullopt,
                    int64_t cause = 4, int64_t killer = -1) {
    EnemyRecord e = enemy_of(EnemyKind::KILNMAW_CRYSTAL, id);
    e.parent = parent;
    state_of<KilnmawCrystalState>(e).attackTick = attack;
    if (destroyed_at) {
        e.gone = destroyed_at;
        e.hp = 0;
        e.despawnCause = cause;
        if (killer >= 0) e.killer = killer;
    }
    return e;
}

enemy::EnemyTuning siege_tuning() {
    enemy::EnemyTuning t;
    t.kilnmaw.BREAK_TICKS = 10;
    t.kilnmaw.STAGGER_TICKS = 40;
    t.bellows.RECOVERY_TICKS = 25;
    t.suture.RECOVERY_TICKS = 35;
    t.kilnborn.RECOVERY_TICKS = 45;
    t.lien = enemy::LienTuning{};
    t.lien->RECOVERY_TICKS = 55;
    t.regent = enemy::RegentTuning{};
    t.regent->WINDOW_TICKS = 65;
    t.regent->HINGE_ENEMY_CLEARANCE = 2 * kOne;
    t.hinge = enemy::HingeTuning{10 * kOne};
    t.crystal_radius = 4 * kOne;
    t.kilnmaw.CRYSTAL_CLEARANCE = kOne;
    enemy::HitGeometry glint;
    glint.bound_r = 3 * kOne;
    glint.shapes_null = true;
    t.geometry[static_cast<std::size_t>(EnemyKind::GLINT)] = glint;
    return t;
}

TEST(SiegeElites, TheFourthCrystalOfOneWindupStaggersTheKilnmaw) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
    state_of<KilnmawState>(maw).deadline = 200;
    const std::vector<EnemyRecord> list{maw,
                                        crystal(2, 1, 100, kTick, 4, 7),
                                        crystal(3, 1, 100, kTick, 4, 8),
                                        crystal(4, 1, 100, kTick, 4, 9),
                                        crystal(5, 1, 100, kTick, 4, 6),
                                        crystal(6, 1, 100)};
    const std::vector<EnemyRecord> out = enemy::siege_elites_step(list, t, kTick);
    ASSERT_EQ(out.size(), 6u);
    const auto& s = *out[0].state.get_if<KilnmawState>();
    EXPECT_EQ(s.broken, 4);
    EXPECT_EQ(s.breakTick, kTick);
    EXPECT_EQ(s.breakCount, 3);
    EXPECT_EQ(s.deadline, 230);
    EXPECT_EQ(s.denialTick, kTick);
    EXPECT_EQ(s.denialBy, 6);  // the last crystal in list order
    EXPECT_EQ(s.cycles, 1);
    EXPECT_EQ(s.recoveryUntil, kTick + 40);
    EXPECT_EQ(s.resolvedTick, kTick);
    EXPECT_EQ(out[0].phase, 83);
    EXPECT_EQ(out[0].phaseTick, kTick);
    // The crystal left over is no longer claimed: removed as an orphan.
    EXPECT_EQ(out[5].gone, kTick);
    EXPECT_EQ(out[5].despawnCause, 3);
    EXPECT_EQ(out[5].hp, 0);
    // Destroyed crystals keep their own cause.
    EXPECT_EQ(out[1].despawnCause, 4);
}

TEST(SiegeElites, CrystalBreaksCountOnlyDestroyedCrystalsAndAtMostThreeDelays) {
    const enemy::EnemyTuning t = siege_tuning();
    struct Case {
        int64_t broken_before;
        std::vector<int64_t> causes;  // of the crystals gone this tick
        int64_t broken, break_count, deadline;
    };
    for (const Case& c : {Case{2, {4, 4}, 4, 1, 210}, Case{0, {4}, 1, 1, 210}, Case{0, {3, 4}, 1, 1, 210},
                          Case{0, {3}, 0, 0, 200}, Case{1, {4}, 2, 1, 210}}) {
        EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
        state_of<KilnmawState>(maw).deadline = 200;
        state_of<KilnmawState>(maw).broken = c.broken_before;
        std::vector<EnemyRecord> list{maw};
        int64_t id = 10;
        for (int64_t cause : c.causes) list.push_back(crystal(id++, 1, 100, kTick, cause));
        const std::vector<EnemyRecord> out = enemy::siege_elites_step(list, t, kTick);
        const auto& s = *out[0].state.get_if<KilnmawState>();
        EXPECT_EQ(s.broken, c.broken) << c.broken_before;
        EXPECT_EQ(s.breakCount, c.break_count) << c.broken_before;
        EXPECT_EQ(s.deadline, c.deadline) << c.broken_before;
        EXPECT_EQ(out[0].phase, c.broken > 3 ? 83 : 81);
    }
}

TEST(SiegeElites, AKilnmawCountsItsBreaksOnceATick) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
    state_of<KilnmawState>(maw).deadline = 200;
    const std::vector<EnemyRecord> once = enemy::siege_elites_step({maw, crystal(2, 1, 100, kTick)}, t, kTick);
    const std::vector<EnemyRecord> twice = enemy::siege_elites_step(once, t, kTick);
    EXPECT_EQ(twice[0].state.get_if<KilnmawState>()->deadline, 210);
    EXPECT_EQ(twice[0].state.get_if<KilnmawState>()->broken, 1);
}

TEST(SiegeElites, PartsOfAnEliteThatLeftItsAttackAreRemoved) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
    maw.phase = 80;
    EnemyRecord shard = enemy_of(EnemyKind::GEODE_SHARD, 4);
    shard.parent = 3;  // geode shards share the part class but have no siege elite
    EnemyRecord glint = enemy_of(EnemyKind::GLINT, 5);
    const std::vector<EnemyRecord> out =
        enemy::siege_elites_step({maw, crystal(2, 1, 100), enemy_of(EnemyKind::GEODE, 3), shard, glint}, t, kTick);
    EXPECT_EQ(out[1].gone, kTick);
    EXPECT_EQ(out[1].despawnCause, 3);
    EXPECT_FALSE(out[3].gone.has_value());
    EXPECT_FALSE(out[4].gone.has_value());
    EXPECT_EQ(out[0].phase, 80);
}

TEST(SiegeElites, AGoneEliteRecoversAndLosesItsParts) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
    maw.gone = kTick - 1;
    maw.r = 5;
    EnemyRecord bellows = winding_elite(EnemyKind::BELLOWS, 7, 90);
    bellows.gone = kTick;
    const std::vector<EnemyRecord> out = enemy::siege_elites_step({maw, crystal(2, 1, 100), bellows}, t, kTick);
    const auto& s = *out[0].state.get_if<KilnmawState>();
    EXPECT_EQ(out[0].phase, 80);
    EXPECT_EQ(out[0].phaseTick, kTick);
    EXPECT_EQ(s.attackTick, -1);
    EXPECT_TRUE(s.nextCradle);
    EXPECT_EQ(s.recoveryUntil, kTick);
    EXPECT_FALSE(out[0].r.has_value());  // elites are posed again later
    EXPECT_EQ(out[1].despawnCause, 3);
    EXPECT_EQ(out[2].phase, 83);
    EXPECT_EQ(out[2].state.get_if<BellowsState>()->recoveryUntil, kTick);
}

TEST(SiegeElites, ADestroyedPartOfTheAttackDeniesBellowsAndKilnborn) {
    const enemy::EnemyTuning t = siege_tuning();
    for (const auto& [kind, part, recovery] :
         {std::tuple{EnemyKind::BELLOWS, EnemyKind::BELLOWS_PEARL, 25}, std::tuple{EnemyKind::KILNBORN, EnemyKind::KILNBORN_PISTON, 45}}) {
        EnemyRecord elite = winding_elite(kind, 1, 100);
        EnemyRecord p = enemy_of(part, 2);
        p.parent = 1;
        if (auto* pearl = p.state.get_if<BellowsPearlState>()) pearl->attackTick = 100;
        if (auto* piston = p.state.get_if<KilnbornPistonState>()) piston->attackTick = 100;
        p.gone = kTick;
        p.despawnCause = 4;
        p.killer = 2;
        const std::vector<EnemyRecord> out = enemy::siege_elites_step({elite, p}, t, kTick);
        EXPECT_EQ(out[0].phase, 83);
        const int64_t until = kind == EnemyKind::BELLOWS ? out[0].state.get_if<BellowsState>()->recoveryUntil
                                                         : out[0].state.get_if<KilnbornState>()->recoveryUntil;
        const int64_t denial = kind == EnemyKind::BELLOWS ? out[0].state.get_if<BellowsState>()->denialBy
                                                          : out[0].state.get_if<KilnbornState>()->denialBy;
        EXPECT_EQ(until, kTick + recovery);
        EXPECT_EQ(denial, 2);
    }
}

TEST(SiegeElites, ABellowsRecoversOnceItsPearlHasLanded) {
    const enemy::EnemyTuning t = siege_tuning();
    for (const auto& [landing, phase] : {std::pair{kTick - 1, 83}, std::pair{kTick, 82}, std::pair{int64_t{-1}, 82}}) {
        EnemyRecord bellows = winding_elite(EnemyKind::BELLOWS, 1, 100);
        bellows.phase = 82;
        EnemyRecord pearl = enemy_of(EnemyKind::BELLOWS_PEARL, 2);
        pearl.parent = 1;
        pearl.state.get_if<BellowsPearlState>()->attackTick = 100;
        pearl.state.get_if<BellowsPearlState>()->impactTick = landing;
        const std::vector<EnemyRecord> out = enemy::siege_elites_step({bellows, pearl}, t, kTick);
        EXPECT_EQ(out[0].phase, phase) << landing;
        if (phase == 83) {
            EXPECT_EQ(out[0].state.get_if<BellowsState>()->recoveryUntil, kTick + 25);
        }
    }
}

TEST(SiegeElites, ASutureIsDeniedOnlyByItsLastAnchor) {
    const enemy::EnemyTuning t = siege_tuning();
    auto anchor = [](int64_t id, bool destroyed) {
        EnemyRecord a = enemy_of(EnemyKind::SUTURE_ANCHOR, id);
        a.parent = 1;
        a.state.get_if<SutureAnchorState>()->attackTick = 100;
        if (destroyed) {
            a.gone = kTick;
            a.despawnCause = 4;
        }
        return a;
    };
    const EnemyRecord suture = winding_elite(EnemyKind::SUTURE, 1, 100);
    EXPECT_EQ(enemy::siege_elites_step({suture, anchor(2, true), anchor(3, false)}, t, kTick)[0].phase, 81);
    const std::vector<EnemyRecord> out = enemy::siege_elites_step({suture, anchor(2, true), anchor(3, true)}, t, kTick);
    EXPECT_EQ(out[0].phase, 83);
    EXPECT_EQ(out[0].state.get_if<SutureState>()->recoveryUntil, kTick + 35);
    EXPECT_EQ(out[0].state.get_if<SutureState>()->denialTick, kTick);
}

TEST(SiegeElites, BothCouplersBrokenByTheDeadlineDenyTheLienEngine) {
    const enemy::EnemyTuning t = siege_tuning();
    auto coupler = [](int64_t id, int64_t arm, int64_t killer) {
        EnemyRecord c = enemy_of(EnemyKind::LIEN_COUPLER, id);
        c.parent = 1;
        c.state.get_if<LienCouplerState>()->attackTick = 100;
        c.state.get_if<LienCouplerState>()->arm = arm;
        c.gone = kTick;
        c.despawnCause = 4;
        c.killer = killer;
        return c;
    };
    EnemyRecord engine = winding_elite(EnemyKind::LIEN_ENGINE, 1, 100);
    engine.state.get_if<LienEngineState>()->deadline = kTick;
    const std::vector<EnemyRecord> out = enemy::siege_elites_step({engine, coupler(2, 0, 5), coupler(3, 1, 6)}, t, kTick);
    const auto& s = *out[0].state.get_if<LienEngineState>();
    EXPECT_EQ(s.broken, 3);
    EXPECT_EQ(s.denialBy, 6);
    EXPECT_EQ(s.denialTick, kTick);
    EXPECT_EQ(s.recoveryUntil, kTick + 55);
    EXPECT_EQ(out[0].phase, 83);
    // One arm only: broken but not denied.
    const std::vector<EnemyRecord> half = enemy::siege_elites_step({engine, coupler(2, 1, 5)}, t, kTick);
    EXPECT_EQ(half[0].state.get_if<LienEngineState>()->broken, 2);
    EXPECT_EQ(half[0].phase, 81);
}

TEST(SiegeElites, ARegentHingeDestroyedInTheWindupOpensTheWindowElseTheDeadlineStrikes) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord regent = enemy_of(EnemyKind::UMBRA_REGENT, 1);
    regent.phase = 81;
    auto& rs = *regent.state.get_if<UmbraRegentState>();
    rs.visit = 2;
    rs.challenge = 1;
    rs.wing = 3;
    rs.deadline = kTick;
    rs.swipes[3] = 99;
    EnemyRecord hinge = enemy_of(EnemyKind::REGENT_HINGE, 2);
    hinge.parent = 1;
    hinge.state.get_if<RegentHingeState>()->visit = 2;
    hinge.state.get_if<RegentHingeState>()->challenge = 1;
    // The deadline alone starts the strike.
    EXPECT_EQ(enemy::siege_elites_step({regent, hinge}, t, kTick)[0].phase, 82);
    hinge.gone = kTick;
    hinge.despawnCause = 4;
    hinge.killer = 4;
    const std::vector<EnemyRecord> out = enemy::siege_elites_step({regent, hinge}, t, kTick);
    const auto& s = *out[0].state.get_if<UmbraRegentState>();
    EXPECT_EQ(out[0].phase, 83);  // the denial wins over the strike
    EXPECT_EQ(s.disabled, 8);
    EXPECT_EQ(s.swipes[3], 0);
    EXPECT_TRUE(s.window);
    EXPECT_EQ(s.denialBy, 4);
    EXPECT_EQ(s.recoveryUntil, kTick + 65);
}

TEST(SiegeElitesDeathTest, OnlySiegeElitesRecordDenials) {
    EnemyRecord glint = enemy_of(EnemyKind::GLINT, 1);
    EXPECT_DEATH(enemy::record_denial(glint, 1, glint), "enemy state: glint is not a siege elite");
    EXPECT_DEATH(enemy::enter_recovery(glint, 1, 1), "enemy state: glint is not a siege elite");
}

TEST(ClearSiegeParts, AListWithoutCrystalsOrHingesComesBackAsItIs) {
    const enemy::EnemyTuning t;  // no hit geometry at all: nothing is looked up
    const std::vector<EnemyRecord> list{enemy_of(EnemyKind::GLINT, 1), enemy_of(EnemyKind::GLINT, 2)};
    const std::vector<EnemyRecord> out = enemy::clear_siege_parts(list, t);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].pos, list[0].pos);
    EXPECT_EQ(out[1].id, 2);
}

TEST(ClearSiegeParts, AnEnemyOnAHingeIsPushedAlongItsFacing) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord hinge = enemy_of(EnemyKind::REGENT_HINGE, 1, {5 * kOne, 0});
    hinge.facing = {0, kOne};
    EnemyRecord glint = enemy_of(EnemyKind::GLINT, 2, {5 * kOne, 0});
    glint.vel = {kOne, kOne};
    const std::vector<EnemyRecord> out = enemy::clear_siege_parts({hinge, glint}, t);
    // E = 10 + 2, r = 3 + 1: pushed to E + r + 1 along the hinge's facing.
    EXPECT_EQ(out[1].pos, (Vec{5 * kOne, 17 * kOne}));
    EXPECT_EQ(out[1].vel, (Vec{0, 0}));
    EXPECT_EQ(out[0].pos, hinge.pos);  // parts are never pushed
}

TEST(ClearSiegeParts, SiblingsArePushedBackwardAndAPartNeverPushesItsOwnElite) {
    const enemy::EnemyTuning t = siege_tuning();
    EnemyRecord hinge = enemy_of(EnemyKind::REGENT_HINGE, 1, {0, 0});
    hinge.parent = 9;
    hinge.facing = {0, kOne};
    EnemyRecord owner = enemy_of(EnemyKind::GLINT, 9, {0, 0});
    owner.facing = {kOne, 0};
    EnemyRecord sibling = enemy_of(EnemyKind::GLINT, 3, {kOne, 0});
    sibling.parent = 9;
    const std::vector<EnemyRecord> out = enemy::clear_siege_parts({hinge, owner, sibling}, t);
    EXPECT_EQ(out[1].pos, (Vec{0, 0}));
    // g = -(1, 0); d = (1, 0): a = -1, b = 0, push = 16 + 1 + 1 = 18 along g.
    EXPECT_EQ(out[2].pos, (Vec{-17 * kOne, 0}));
}

TEST(ClearSiegeParts, CrystalsOfAWindingKilnmawSitInTheirSockets) {
    enemy::EnemyTuning t = siege_tuning();
    t.kilnmaw.JAW_TICKS = 10;
    t.kilnmaw.JAW_OPEN = 1000;
    t.kilnmaw.JAW_PIVOTS = {{kOne, kOne}};
    t.kilnmaw.CRYSTAL_SOCKETS = {enemy::CrystalSocket{1, 0, {}, {5 * kOne, 2 * kOne}}};
    EnemyRecord maw = winding_elite(EnemyKind::KILNMAW, 1, 100);
    maw.pos = {100 * kOne, 0};
    maw.state.get_if<KilnmawState>()->clockTick = 100;  // the jaw has not opened yet
    EnemyRecord c = crystal(2, 1, 100);
    c.state.get_if<KilnmawCrystalState>()->socket = 0;
    c.vel = {kOne, 0};
    EnemyRecord stray = crystal(3, 1, 100);
    stray.state.get_if<KilnmawCrystalState>()->socket = 4;  // no such socket: left where it is
    stray.pos = {-50 * kOne, 0};
    const std::vector<EnemyRecord> out = enemy::clear_siege_parts({maw, c, stray}, t);
    EXPECT_EQ(out[1].pos, (Vec{105 * kOne, 2 * kOne}));
    EXPECT_EQ(out[1].facing, (Vec{0, kOne}));
    EXPECT_EQ(out[1].vel, (Vec{0, 0}));
    EXPECT_EQ(out[2].pos, (Vec{-50 * kOne, 0}));
    EXPECT_EQ(out[0].pos, maw.pos);  // the crystals' own kilnmaw is never pushed
}

TEST(KilnmawPose, JawAngleByPhase) {
    enemy::KilnmawTuning block;
    block.JAW_OPEN = 1000;
    block.JAW_RECOIL = 400;
    block.JAW_TICKS = 10;
    block.LUNGE_TICKS = 4;
    struct Case {
        int64_t phase, phase_tick, clock, break_tick, denial, angle;
    };
    for (const Case& c : {Case{81, 100, 105, -1, -1, 500}, Case{81, 100, 130, -1, -1, 1000},
                          Case{81, 100, 104, 102, -1, 400 + 320}, Case{81, 100, 99, -1, -1, 0},
                          Case{82, 100, 101, -1, -1, 750}, Case{82, 100, 110, -1, -1, 0},
                          Case{83, 100, 120, -1, 100, 1400}, Case{83, 100, 120, -1, 90, 0}, Case{80, 0, 5, -1, -1, 0}}) {
        EnemyRecord maw = enemy_of(EnemyKind::KILNMAW, 1);
        maw.phase = c.phase;
        maw.phaseTick = c.phase_tick;
        auto& s = *maw.state.get_if<KilnmawState>();
        s.clockTick = c.clock;
        s.breakTick = c.break_tick;
        s.denialTick = c.denial;
        EXPECT_EQ(enemy::kilnmaw_jaw_angle(maw, enemy::jaw_motion(block)), c.angle) << c.phase << " " << c.clock;
    }
}

// The opening time at its edges: none opens at once and leaves no recoil, one
// tick opens in a step, and a break decays over the opening time.
TEST(KilnmawPose, JawAngleAtTheEdgesOfTheOpeningTime) {
    struct Case {
        int64_t ticks, phase, clock, break_tick, denial, angle;
    };
    for (const Case& c : {Case{0, 81, 100, -1, -1, 1000}, Case{0, 81, 100, 100, -1, 1000},
                          Case{-3, 81, 104, 102, -1, 1000}, Case{0, 83, 120, -1, 100, 1400},
                          Case{1, 81, 100, -1, -1, 0}, Case{1, 81, 101, -1, -1, 1000},
                          Case{1, 81, 100, 100, -1, 400}, Case{1, 81, 101, 100, -1, 1000},
                          Case{10, 81, 103, -1, -1, 300}, Case{4, 81, 101, 100, -1, 250 + 300},
                          Case{4, 81, 110, 100, -1, 1000}}) {
        EnemyRecord maw = enemy_of(EnemyKind::KILNMAW, 1);
        maw.phase = c.phase;
        maw.phaseTick = 100;
        auto& s = *maw.state.get_if<KilnmawState>();
        s.clockTick = c.clock;
        s.breakTick = c.break_tick;
        s.denialTick = c.denial;
        const enemy::JawMotion jaw{1000, 400, c.ticks, 4};
        EXPECT_EQ(enemy::kilnmaw_jaw_angle(maw, jaw), c.angle) << c.ticks << " " << c.clock << " " << c.break_tick;
    }
}

TEST(PosedHitGeometry, BossesArePosedOthersComeFromTheTables) {
    enemy::EnemyTuning t = siege_tuning();
    const EnemyRecord maw = enemy_of(EnemyKind::KILNMAW, 1);
    const enemy::HitGeometry empty = enemy::posed_hit_geometry(t, maw);
    EXPECT_TRUE(empty.shapes.empty());
    EXPECT_EQ(empty.bound_r, 0);
    enemy::HitGeometry segment;
    segment.bound_r = 77;
    t.alternate_geometry["kilnmaw-segment:kilnmaw-segment-3"] = segment;
    EnemyRecord link = enemy_of(EnemyKind::KILNMAW_SEGMENT, 2);
    link.state.get_if<KilnmawSegmentState>()->index = 3;
    EXPECT_EQ(enemy::posed_hit_geometry(t, link).bound_r, 77);
    EXPECT_EQ(enemy::posed_hit_geometry(t, enemy_of(EnemyKind::GLINT, 3)).bound_r, 3 * kOne);
}

TEST(PosedHitGeometryDeathTest, BossesWithoutTheirBlockAreFatal) {
    const enemy::EnemyTuning t;
    EXPECT_DEATH(enemy::posed_hit_geometry(t, enemy_of(EnemyKind::LIEN_ENGINE, 1)), "enemy tuning: no lien block");
    EXPECT_DEATH(enemy::posed_hit_geometry(t, enemy_of(EnemyKind::UMBRA_REGENT, 1)), "enemy tuning: no regent block");
}

} // namespace
} // namespace hv
