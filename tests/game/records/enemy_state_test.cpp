#include <gtest/gtest.h>

#include "records/enemy_state.h"

namespace hv {
namespace {

TEST(EnemyState, FreshFacetColourFollowsSpawnSign) {
    struct Case {
        int64_t spawn;
        int64_t color;
    } cases[] = {{0, 1}, {5, 2}, {-3, 1}, {1, 2}, {INT64_MIN, 1}};
    for (const Case& c : cases) {
        EnemyStateHolder h = fresh_state(EnemyKind::FACET, c.spawn);
        ASSERT_EQ(h.kind(), EnemyKind::FACET);
        const FacetState* s = h.get_if<FacetState>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->color, c.color) << c.spawn;
        EXPECT_EQ(s->shield, -65536);
        EXPECT_EQ(s->breakTick, -1);
        EXPECT_EQ(s->vented, 0);
    }
}

TEST(EnemyState, FreshUmbraRegentAndLienEngine) {
    EnemyStateHolder h = fresh_state(EnemyKind::UMBRA_REGENT, 0);
    const UmbraRegentState* u = h.get_if<UmbraRegentState>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->order, (std::array<int64_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(u->beats, (std::array<int64_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(u->warnings, (std::array<int64_t, 4>{-1, -1, -1, -1}));
    EXPECT_TRUE(u->turning);
    EXPECT_EQ(u->color, 1);
    EXPECT_EQ(u->side, 1);
    EXPECT_EQ(u->wing, -1);
    EXPECT_FALSE(u->aborted.has_value());
    EXPECT_FALSE(u->support.has_value());
    ASSERT_EQ(u->pulses.size(), 4u);
    for (const RegentPulse& p : u->pulses) {
        EXPECT_EQ(p.tick, -1);
        EXPECT_TRUE(p.targets.empty());
    }

    EnemyStateHolder e = fresh_state(EnemyKind::LIEN_ENGINE, 7);
    const LienEngineState* l = e.get_if<LienEngineState>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->starboardBearing, 262144);
    EXPECT_EQ(l->portBearing, 0);
    EXPECT_EQ(l->finaleCycle, 0);
    EXPECT_FALSE(l->siegeTicket.has_value());
}

TEST(EnemyState, SpawnArgumentFields) {
    EXPECT_EQ(fresh_state(EnemyKind::CULVERIN, 90).get_if<CulverinState>()->reach, 90);
    EXPECT_EQ(fresh_state(EnemyKind::DREDGER, 91).get_if<DredgerState>()->reachR, 91);
    EXPECT_EQ(fresh_state(EnemyKind::EMBER_WASP, 92).get_if<EmberWaspState>()->nest, 92);
    EXPECT_EQ(fresh_state(EnemyKind::GLINT, 93).get_if<GlintState>()->vent, 93);
    EXPECT_EQ(fresh_state(EnemyKind::IMPACTOR, 94).get_if<ImpactorState>()->orbitR, 94);
    EXPECT_EQ(fresh_state(EnemyKind::REPAIR_DRONE, 95).get_if<RepairDroneState>()->reach, 95);
    EXPECT_EQ(fresh_state(EnemyKind::TOLLBOOTH, 96).get_if<TollboothState>()->reach, 96);
    EXPECT_TRUE(fresh_state(EnemyKind::TOLLBOOTH, 96).get_if<TollboothState>()->open);
    EXPECT_EQ(fresh_state(EnemyKind::CHIMERA_SHARD, 0).get_if<ChimeraShardState>()->art, "chimera-shard");
    EXPECT_EQ(fresh_state(EnemyKind::MINELAYER, 0).get_if<MinelayerState>()->rackHp, -65536);
    EXPECT_TRUE(fresh_state(EnemyKind::KILNMAW, 0).get_if<KilnmawState>()->directTravel);
}

TEST(EnemyState, EveryKindGetsItsOwnDescriptor) {
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const EnemyStateHolder h = fresh_state(static_cast<EnemyKind>(k), 0);
        EXPECT_EQ(static_cast<int>(h.kind()), k);
        EXPECT_EQ(h.descriptor(), &enemy_state_ops_table[k]);
        EXPECT_EQ(static_cast<int>(enemy_state_ops_table[k].kind), k);
    }
    // Same fields, different kinds: different records.
    EnemyStateHolder shard = fresh_state(EnemyKind::GEODE_SHARD, 0);
    EXPECT_EQ(shard.get_if<KilnmawSegmentState>(), nullptr);
    EXPECT_NE(shard.get_if<GeodeShardState>(), nullptr);
}

TEST(EnemyState, FieldlessKindsStillHaveAKind) {
    for (EnemyKind k : {EnemyKind::CINDER_BRUTE, EnemyKind::GRIT, EnemyKind::PULSAR, EnemyKind::PULSAR_EJECTA,
                        EnemyKind::SENTRY}) {
        EnemyStateHolder h = fresh_state(k, 0);
        EXPECT_TRUE(h.is_set());
        EXPECT_EQ(h.kind(), k);
        EnemyStateHolder copy(h);
        EXPECT_EQ(copy.kind(), k);
    }
}

TEST(EnemyStateDeathTest, FreshStateOfUnsetKind) {
    EXPECT_DEATH(fresh_state(static_cast<EnemyKind>(44), 0), "HV FATAL enemy state: fresh_state of an unset kind");
    EXPECT_DEATH(fresh_state(EnemyKind::UNSET, 0), "HV FATAL enemy state: fresh_state of an unset kind");
}

TEST(EnemyState, LocalHitSeats) {
    EnemyCommonState c;
    set_local_hit(c, 15, 99);
    set_local_hit(c, 0, -4);
    EXPECT_EQ(c.localHit[15], 99);
    EXPECT_EQ(c.localHit[0], -4);
    EXPECT_EQ(c.localHitSeats, 0x8001);
    EXPECT_DEATH(set_local_hit(c, 16, 1), "HV FATAL enemy state: localHit seat outside 0..15");
}

} // namespace
} // namespace hv
