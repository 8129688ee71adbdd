#include <gtest/gtest.h>

#include <map>
#include <set>

#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv {
namespace {

EnemyRecord enemy_of(EnemyKind kind, int64_t spawn = 0) {
    EnemyRecord e;
    e.kind = kind;
    e.state = fresh_state(kind, spawn);
    return e;
}

TEST(EnemyStateAccess, AttackTick) {
    EXPECT_FALSE(get_state_attackTick(enemy_of(EnemyKind::CHIMERA)).has_value());
    EnemyRecord coupler = enemy_of(EnemyKind::LIEN_COUPLER);
    EXPECT_EQ(get_state_attackTick(coupler), -1);
    EXPECT_TRUE(set_state_attackTick(coupler, 40));
    EXPECT_EQ(coupler.state.get_if<LienCouplerState>()->attackTick, 40);
    EXPECT_EQ(get_state_attackTick(coupler), 40);
}

TEST(EnemyStateAccess, Marks) {
    EnemyRecord culverin = enemy_of(EnemyKind::CULVERIN);
    EXPECT_TRUE(set_state_marks(culverin, {4, 5, 6}));
    EXPECT_EQ(get_state_marks(culverin), (std::vector<int64_t>{4, 5, 6}));
    EnemyRecord bellows = enemy_of(EnemyKind::BELLOWS);
    const EnemyStateHolder before = bellows.state;
    EXPECT_FALSE(set_state_marks(bellows, {1}));
    EXPECT_FALSE(get_state_marks(bellows).has_value());
    EXPECT_TRUE(enemy_state_equals(bellows.state, before));
}

TEST(EnemyStateAccess, OptionalAndPlainFields) {
    EnemyRecord bellows = enemy_of(EnemyKind::BELLOWS);
    EXPECT_FALSE(get_state_siegeTicket(bellows).has_value());
    EXPECT_TRUE(set_state_siegeTicket(bellows, 7));
    EXPECT_EQ(get_state_siegeTicket(bellows), 7);
    EXPECT_FALSE(get_state_siegeTicket(enemy_of(EnemyKind::LIEN_ENGINE)).has_value());
    EXPECT_EQ(get_state_finaleCycle(enemy_of(EnemyKind::LIEN_ENGINE)), 0);
    EXPECT_FALSE(get_state_finaleCycle(enemy_of(EnemyKind::KILNBORN)).has_value());
    EXPECT_EQ(get_state_starboardBearing(enemy_of(EnemyKind::LIEN_ENGINE)), 262144);
    EXPECT_EQ(get_state_vent(enemy_of(EnemyKind::GLINT, 33)), 33);
    EnemyRecord leech = enemy_of(EnemyKind::LEECH);
    EXPECT_FALSE(get_state_refundTick(leech).has_value());
    EXPECT_TRUE(set_state_refundTick(leech, 3));
    EXPECT_EQ(leech.state.get_if<LeechState>()->refundTick, 3);
}

TEST(EnemyStateAccess, Art) {
    EnemyRecord shard = enemy_of(EnemyKind::CHIMERA_SHARD);
    EXPECT_EQ(get_state_art(shard), "chimera-shard");
    EXPECT_TRUE(set_state_art(shard, "glow"));
    EXPECT_EQ(get_state_art(shard), "glow");
    EnemyRecord grit = enemy_of(EnemyKind::GRIT);
    EXPECT_FALSE(set_state_art(grit, "glow"));
    EXPECT_FALSE(get_state_art(grit).has_value());
}

// Which kinds answer each integer accessor, as the accessor table lists them.
TEST(EnemyStateAccess, KindsPerKey) {
    using K = EnemyKind;
    using Getter = std::optional<int64_t> (*)(const EnemyRecord&);
    const std::map<std::string, std::pair<Getter, std::set<K>>> table = {
        {"attackTick",
         {get_state_attackTick,
          {K::BELLOWS, K::BELLOWS_PEARL, K::KILNBORN, K::KILNBORN_PISTON, K::KILNMAW, K::KILNMAW_CRYSTAL,
           K::LIEN_COUPLER, K::LIEN_ENGINE, K::REGENT_HINGE, K::SUTURE, K::SUTURE_ANCHOR, K::UMBRA_REGENT}}},
        {"mark",
         {get_state_mark,
          {K::BELLOWS, K::BELLOWS_PEARL, K::CULVERIN, K::KILNBORN, K::KILNMAW, K::LEECH, K::LIEN_ENGINE, K::SUTURE,
           K::TOLLBOOTH, K::TORCH, K::UMBRA_REGENT}}},
        {"markX",
         {get_state_markX,
          {K::BELLOWS, K::BELLOWS_PEARL, K::KILNBORN, K::KILNMAW, K::LIEN_ENGINE, K::SUTURE, K::UMBRA_REGENT}}},
        {"finaleCycle",
         {get_state_finaleCycle, {K::BELLOWS, K::KILNBORN, K::SUTURE, K::KILNMAW, K::LIEN_ENGINE, K::UMBRA_REGENT}}},
        {"impactTick", {get_state_impactTick, {K::BELLOWS_PEARL, K::KILNMAW, K::LEECH, K::TORCH}}},
        {"color", {get_state_color, {K::FACET, K::REGENT_HINGE, K::UMBRA_REGENT}}},
        {"deadline", {get_state_deadline, {K::KILNMAW, K::LIEN_COUPLER, K::LIEN_ENGINE, K::UMBRA_REGENT}}},
        {"index", {get_state_index, {K::GEODE_SHARD, K::KILNMAW_SEGMENT}}},
        {"marked", {get_state_marked, {K::GRAPNEL, K::LIEN_COUPLER}}},
        {"shield", {get_state_shield, {K::FACET}}},
        {"socket", {get_state_socket, {K::KILNMAW_CRYSTAL}}},
        {"vent", {get_state_vent, {K::GLINT}}},
    };
    for (const auto& [key, entry] : table) {
        for (int k = 0; k < kEnemyKindCount; ++k) {
            EnemyRecord e = enemy_of(static_cast<K>(k));
            // Give every optional a value so that presence shows the field.
            set_state_finaleCycle(e, 1);
            set_state_impactTick(e, 1);
            EXPECT_EQ(entry.first(e).has_value(), entry.second.count(static_cast<K>(k)) == 1) << key << " " << k;
        }
    }
}

TEST(EnemyStateAccess, FieldlessKindsAnswerNothing) {
    for (EnemyKind k : {EnemyKind::CINDER_BRUTE, EnemyKind::GRIT, EnemyKind::PULSAR, EnemyKind::PULSAR_EJECTA,
                        EnemyKind::SENTRY}) {
        EnemyRecord e = enemy_of(k);
#define HV_CHECK_EMPTY(key)                        \
    EXPECT_FALSE(get_state_##key(e).has_value()); \
    EXPECT_FALSE(set_state_##key(e, 1));
        HV_ENEMY_STATE_ACCESSORS(HV_CHECK_EMPTY)
#undef HV_CHECK_EMPTY
        EXPECT_FALSE(get_state_marks(e).has_value());
        EXPECT_FALSE(set_state_marks(e, {}));
        EXPECT_FALSE(get_state_art(e).has_value());
        EXPECT_FALSE(set_state_art(e, ""));
    }
}

TEST(EnemyStateAccessDeathTest, RecordCheck) {
    EnemyRecord unset;
    unset.kind = EnemyKind::BELLOWS;
    EXPECT_DEATH(get_state_mark(unset), "HV FATAL enemy state: bellows is not unset");
    EXPECT_DEATH((void)set_state_marks(unset, {}), "HV FATAL enemy state: bellows is not unset");
    EnemyRecord mismatch = enemy_of(EnemyKind::SUTURE);
    mismatch.kind = EnemyKind::BELLOWS;
    EXPECT_DEATH(get_state_attackTick(mismatch), "HV FATAL enemy state: bellows is not suture");
    EXPECT_DEATH(get_state_art(mismatch), "HV FATAL enemy state: bellows is not suture");
}

TEST(EnemyStateAccessDeathTest, ErrorTexts) {
    EXPECT_DEATH(enemy_state_kind_error(EnemyKind::UNSET, EnemyKind::GEODE), "HV FATAL enemy state: unset is not geode\n");
    EXPECT_DEATH(enemy_state_kind_error(static_cast<EnemyKind>(50), EnemyKind::GEODE),
                 "HV FATAL enemy state:  is not geode\n");
    EXPECT_DEATH(enemy_state_group_error(EnemyKind::GRIT, "a siege elite"), "HV FATAL enemy state: grit is not a siege elite\n");
    EXPECT_DEATH(enemy_state_group_error(EnemyKind::UNSET, "a lane gun"), "HV FATAL enemy state:  is not a lane gun\n");
}

} // namespace
} // namespace hv
