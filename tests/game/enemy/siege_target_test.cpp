#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/siege_ops.h"
#include "enemy/siege_target.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv {
namespace {

using siege_test::kOne;
using siege_test::marked;

constexpr int64_t kTick = 70;

// Objectives 21, 22, 23 at 0, 90 and 180 degrees, 200 units out.
std::vector<enemy::SiegeCandidate> objectives() {
    return {{21, {200 * kOne, 0}}, {22, {0, 200 * kOne}}, {23, {-200 * kOne, 0}}};
}

TEST(KilnmawSiegeTarget, MovesOnCounterClockwiseBetweenAttacks) {
    struct Case {
        const char* name;
        std::vector<enemy::SiegeCandidate> candidates;
        int64_t phase;
        int64_t mark;
        bool cradle;
        int64_t mark_after;
        bool direct;
        int64_t relocated;
    };
    const std::vector<enemy::SiegeCandidate> all = objectives();
    const Case cases[] = {
        {"next after a finished attack", all, 80, 21, true, 22, false, kTick},
        {"wraps round", all, 80, 23, true, 21, false, kTick},
        {"the only objective again", {all[1]}, 80, 22, true, 22, true, kTick},
        {"lost target", {all[0], all[2]}, 81, 22, false, 23, false, kTick},
        {"kept target", all, 80, 21, false, 21, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const enemy::EnemyTuning tuning = siege_test::siege_tuning();
        Vec point{};
        for (const auto& o : all) {
            if (o.id == c.mark) point = o.pos;
        }
        EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 50 * kOne}, c.mark, point);
        e.phase = c.phase;
        auto& state = *e.state.get_if<KilnmawState>();
        state.nextCradle = c.cradle;
        state.directTravel = false;
        state.attackTick = 60;
        Random random(1);
        const enemy::SiegePolicyContext policy{c.candidates, &random, kOne, nullptr, kTick};
        enemy::siege_target(e, policy, tuning);
        EXPECT_EQ(state.mark, c.mark_after);
        EXPECT_EQ(state.directTravel, c.direct);
        EXPECT_EQ(state.relocationTick, c.relocated);
        EXPECT_FALSE(state.nextCradle);
        EXPECT_EQ(e.phase, 80);
        // The home: on the orbit, in the target's direction.
        const Vec u = vec_direction(Vec{state.markX, state.markY});
        EXPECT_EQ(e.home, (Vec{fixed_mul(u.x, 100 * kOne), fixed_mul(u.y, 100 * kOne)}));
    }
}

TEST(KilnmawSiegeTarget, AWindingUpKilnmawKeepsItsHome) {
    const enemy::EnemyTuning tuning = siege_test::siege_tuning();
    const std::vector<enemy::SiegeCandidate> all = objectives();
    EnemyRecord e = marked(EnemyKind::KILNMAW, 4, {0, 50 * kOne}, 21, all[0].pos);
    e.phase = 81;
    e.home = {3, 3};
    Random random(1);
    enemy::siege_target(e, enemy::SiegePolicyContext{all, &random, kOne, nullptr, kTick}, tuning);
    EXPECT_EQ(e.home, (Vec{3, 3}));
    EXPECT_EQ(e.phase, 81);
}

TEST(SiegeTargetDeathTest, OnlySiegeElitesHaveAPolicy) {
    const enemy::EnemyTuning tuning = siege_test::siege_tuning();
    EnemyRecord e = marked(EnemyKind::GLINT, 4, {0, 0});
    Random random(1);
    EXPECT_DEATH(enemy::siege_target(e, enemy::SiegePolicyContext{{}, &random, kOne, nullptr, kTick}, tuning),
                 "siege_target: no siege target policy for kind glint");
}

enemy::EnemyTuning lien_siege_tuning() {
    enemy::EnemyTuning tuning = siege_test::siege_tuning();
    enemy::LienTuning l;
    l.RADIUS = 3 * kOne;
    l.APPROACH_GAP = 10 * kOne;
    l.RECOVERY_TICKS = 90;
    tuning.lien = l;
    return tuning;
}

TEST(LienSiegeTarget, ClampsOnAcrossTheArenaWhenBackAtItsApproach) {
    struct Case {
        const char* name;
        Vec pos;
        int64_t mark;
        bool clamp;
        int64_t phase;
        int64_t mark_after;
    };
    const Case cases[] = {
        {"the first objective across the x axis", {0, -50 * kOne}, 21, true, 80, 22},
        {"none across: the one after the mark", {0, 50 * kOne}, 21, true, 80, 22},
        {"none across: after the last comes the first", {0, 50 * kOne}, 23, true, 80, 21},
        {"on the axis: the one after the mark", {10 * kOne, 0}, 22, true, 80, 23},
        {"a mark that is not listed: the first", {0, 50 * kOne}, 99, true, 80, 21},
        {"no clamp due: the mark stays", {0, -50 * kOne}, 23, false, 80, 23},
    };
    const std::vector<enemy::SiegeCandidate> all = objectives();
    const enemy::EnemyTuning tuning = lien_siege_tuning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord e = marked(EnemyKind::LIEN_ENGINE, 4, c.pos, c.mark);
        e.phase = c.phase;
        auto& state = *e.state.get_if<LienEngineState>();
        state.nextClamp = c.clamp;
        Random random(1);
        enemy::siege_target(e, enemy::SiegePolicyContext{all, &random, kOne, nullptr, kTick}, tuning);
        EXPECT_EQ(state.mark, c.mark_after);
        EXPECT_FALSE(state.nextClamp);
        // Its approach point: APPROACH_GAP short of the mark on the line from the origin.
        const Vec m{state.markX, state.markY};
        const Vec u = vec_direction(m);
        EXPECT_EQ(e.home, vec_sub(m, Vec{fixed_mul(u.x, 10 * kOne), fixed_mul(u.y, 10 * kOne)}));
    }
}

TEST(LienSiegeTarget, InTransitTheHomeIsTheSharedStandPoint) {
    const std::vector<enemy::SiegeCandidate> all = objectives();
    EnemyRecord e = marked(EnemyKind::LIEN_ENGINE, 4, {0, -50 * kOne}, 21, all[0].pos);
    e.phase = 84;
    Random random(1);
    enemy::siege_target(e, enemy::SiegePolicyContext{all, &random, kOne, nullptr, kTick}, lien_siege_tuning());
    // RADIUS 3 + no extra + objective radius 1 from the mark, on the engine's side.
    const Vec u = vec_direction(vec_sub(e.pos, all[0].pos));
    EXPECT_EQ(e.home, vec_add(all[0].pos, Vec{fixed_mul(u.x, 4 * kOne), fixed_mul(u.y, 4 * kOne)}));
}

TEST(BreakSiege, EachEliteBreaksOffInItsOwnWay) {
    struct Case {
        EnemyKind kind;
        int64_t phase_after;
    };
    for (const Case c : {Case{EnemyKind::BELLOWS, 83}, Case{EnemyKind::KILNBORN, 83}, Case{EnemyKind::LIEN_ENGINE, 83},
                         Case{EnemyKind::SUTURE, 83}, Case{EnemyKind::KILNMAW, 80}, Case{EnemyKind::UMBRA_REGENT, 80},
                         Case{EnemyKind::GLINT, 81}}) {
        SCOPED_TRACE(enemy_kind_name(c.kind));
        EnemyRecord e = marked(c.kind, 4, {}, 22);
        e.phase = 81;
        e.phaseTick = 3;
        e.vel = {kOne, kOne};
        enemy::break_siege(e, kTick);
        EXPECT_EQ(e.phase, c.phase_after);
        if (c.kind == EnemyKind::GLINT) {
            EXPECT_EQ(e.phaseTick, 3);
            continue;
        }
        EXPECT_EQ(e.phaseTick, kTick);
        EXPECT_EQ(e.vel, (Vec{0, 0}));
        if (c.kind == EnemyKind::UMBRA_REGENT) {
            EXPECT_EQ(e.state.get_if<UmbraRegentState>()->aborted, true);
            continue;
        }
        EXPECT_EQ(e.state.get_if<BellowsState>() ? e.state.get_if<BellowsState>()->recoveryUntil : kTick, kTick);
        if (const auto* maw = e.state.get_if<KilnmawState>()) {
            EXPECT_EQ(maw->recoveryUntil, kTick);
            EXPECT_EQ(maw->attackTick, -1);
            EXPECT_TRUE(maw->nextCradle);
        }
    }
}

TEST(ReleaseSiege, OnlyTheOwnerBesiegingAFallenTargetBreaksOff) {
    struct Case {
        const char* name;
        int64_t owner;
        int64_t phase;
        int64_t life;
        int64_t phase_after;
    };
    const Case cases[] = {
        {"target fallen", 4, 82, 0, 83},
        {"target standing", 4, 82, 30, 82},
        {"not besieging", 4, 80, 0, 80},
        {"another owner", 9, 82, 0, 82},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyRecord e = marked(EnemyKind::BELLOWS, 4, {}, 22);
        e.phase = c.phase;
        const EnemyRecord other = marked(EnemyKind::GLINT, 5, {});
        const std::vector<enemy::SiegeRow> rows{{21, {}, 50}, {22, {}, c.life}};
        const std::vector<EnemyRecord> out = enemy::release_siege({other, e}, c.owner, rows, kTick);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].id, 5);
        EXPECT_EQ(out[1].phase, c.phase_after);
        EXPECT_EQ(out[1].phaseTick, c.phase_after == 83 ? kTick : e.phaseTick);
    }
}

TEST(SiegeTickets, OnlyElitesHoldThemAndBesiegeTogether) {
    EnemyRecord elite = marked(EnemyKind::SUTURE, 4, {});
    EXPECT_EQ(enemy::siege_ticket(elite), std::nullopt);
    EXPECT_EQ(enemy::siege_ticket_or_zero(elite), 0);
    EXPECT_FALSE(enemy::holds_ticket(elite, 0));
    (void)set_state_siegeTicket(elite, 40);
    EXPECT_EQ(enemy::siege_ticket_or_zero(elite), 40);
    EXPECT_TRUE(enemy::holds_ticket(elite, 40));
    EXPECT_FALSE(enemy::holds_ticket(elite, 41));
    EXPECT_FALSE(enemy::holds_ticket(marked(EnemyKind::GLINT, 5, {}), 40));

    EnemyRecord partner = marked(EnemyKind::BELLOWS, 6, {});
    (void)set_state_siegeTicket(partner, 40);
    EXPECT_FALSE(enemy::besieges_same(elite, partner));  // not besieging
    elite.phase = 82;
    EXPECT_TRUE(enemy::besieges_same(elite, partner));
    (void)set_state_siegeTicket(partner, 41);
    EXPECT_FALSE(enemy::besieges_same(elite, partner));
}

TEST(IsPressing, EachKindPressesInItsOwnPhase) {
    struct Case {
        EnemyKind kind;
        int64_t phase;
        int64_t target;
        bool pressing;
    };
    const Case cases[] = {
        {EnemyKind::BELLOWS, 80, -1, false},     {EnemyKind::BELLOWS, 83, -1, true},
        {EnemyKind::UMBRA_REGENT, 81, -1, true}, {EnemyKind::CINDER_BRUTE, 7, -1, false},
        {EnemyKind::SENTRY, 85, 3, true},        {EnemyKind::KILNBORN, 84, -1, true},
        {EnemyKind::KILNBORN, 83, -1, false},    {EnemyKind::KILNMAW, 82, -1, true},
        {EnemyKind::SUTURE, 80, -1, false},      {EnemyKind::LIEN_ENGINE, 80, -1, true},
        {EnemyKind::REPAIR_DRONE, 4, -1, true},  {EnemyKind::REPAIR_DRONE, 3, -1, false},
        {EnemyKind::GLINT, 81, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enemy_kind_name(c.kind) + " " + std::to_string(c.phase));
        EnemyRecord e = marked(c.kind, 4, {});
        e.phase = c.phase;
        e.target = c.target;
        EXPECT_EQ(enemy::is_pressing(e), c.pressing);
        e.gone = kTick;
        EXPECT_FALSE(enemy::is_pressing(e));
    }
}

TEST(LaneGunMarks, AMarkLeavingTheCandidatesIsDropped) {
    struct Case {
        int64_t mark;
        std::vector<int64_t> candidates;
        int64_t mark_after;
    };
    const Case cases[] = {{4, {3, 5}, -1}, {3, {3, 5}, 3}, {-1, {3}, -1}, {4, {}, -1}};
    for (const EnemyKind kind : {EnemyKind::CULVERIN, EnemyKind::TOLLBOOTH}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(enemy_kind_name(kind) + " " + std::to_string(c.mark));
            EnemyRecord gun = marked(kind, 4, {});
            enemy::set_lane_gun_mark(gun, c.mark);
            EXPECT_EQ(enemy::lane_gun_mark(gun), c.mark);
            enemy::update_lane_gun_marks(gun, c.candidates);
            EXPECT_EQ(enemy::lane_gun_mark(gun), c.mark_after);
            EXPECT_EQ(get_state_marks(gun), c.candidates);
        }
    }
}

TEST(SiegeTargetDeathTest, AccessorsRefuseKindsOutsideTheirGroup) {
    const EnemyRecord glint = marked(EnemyKind::GLINT, 4, {});
    EXPECT_DEATH((void)enemy::lane_gun_mark(glint), "enemy state: glint is not a lane gun");
    EXPECT_DEATH((void)enemy::siege_ticket(glint), "enemy state: glint is not a siege elite");
    EXPECT_DEATH((void)enemy::denied_by_at(glint, kTick), "enemy state: glint is not a siege elite");
}

TEST(DeniedByAt, TheDenierOnlyOnTheDenialTick) {
    EnemyRecord e = marked(EnemyKind::KILNBORN, 4, {});
    auto& state = *e.state.get_if<KilnbornState>();
    state.denialTick = kTick;
    state.denialBy = 2;
    EXPECT_EQ(enemy::denied_by_at(e, kTick), 2);
    EXPECT_EQ(enemy::denied_by_at(e, kTick + 1), -1);
}

} // namespace
} // namespace hv
