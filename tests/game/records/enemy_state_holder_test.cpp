#include <gtest/gtest.h>

#include "records/enemy_state.h"

namespace hv {
namespace {

EnemyStateHolder grapnel_with_lists() {
    EnemyStateHolder h = fresh_state(EnemyKind::GRAPNEL, 0);
    GrapnelState* g = h.get_if<GrapnelState>();
    g->carriers = {1, 2, 3};
    g->heavy = {4};
    g->laden = {5, 6};
    g->quarry = {7, 8, 9, 10};
    g->hooked = 12;
    return h;
}

EnemyStateHolder umbra_with_everything() {
    EnemyStateHolder h = fresh_state(EnemyKind::UMBRA_REGENT, 0);
    UmbraRegentState* u = h.get_if<UmbraRegentState>();
    u->pulses[1].targets = {{5, Vec{65536, 0}}, {6, Vec{0, -65536}}};
    u->support = EnemySupport{3, 4, {{1, 2, 3, true}, {0, 0, 0, false}}};
    u->windup = 17;
    return h;
}

TEST(EnemyStateHolder, CopyIsDeep) {
    EnemyStateHolder a = umbra_with_everything();
    EnemyStateHolder b(a);
    ASSERT_EQ(b.kind(), EnemyKind::UMBRA_REGENT);
    EXPECT_TRUE(enemy_state_equals(a, b));
    b.get_if<UmbraRegentState>()->pulses[1].targets[0].id = 99;
    b.get_if<UmbraRegentState>()->support->slots.clear();
    EXPECT_EQ(a.get_if<UmbraRegentState>()->pulses[1].targets[0].id, 5);
    EXPECT_EQ(a.get_if<UmbraRegentState>()->support->slots.size(), 2u);
    EXPECT_FALSE(enemy_state_equals(a, b));
}

TEST(EnemyStateHolder, MoveLeavesSourceSetWithEmptyOwnedMembers) {
    EnemyStateHolder g = grapnel_with_lists();
    EnemyStateHolder moved(std::move(g));
    EXPECT_EQ(g.kind(), EnemyKind::GRAPNEL);  // NOLINT: moved-from holder keeps its kind
    const GrapnelState* src = g.get_if<GrapnelState>();
    EXPECT_TRUE(src->carriers.empty() && src->heavy.empty() && src->laden.empty() && src->quarry.empty());
    EXPECT_EQ(src->hooked, 12);  // plain members copied
    EXPECT_EQ(moved.get_if<GrapnelState>()->quarry, (std::vector<int64_t>{7, 8, 9, 10}));

    EnemyStateHolder u = umbra_with_everything();
    EnemyStateHolder u2(std::move(u));
    const UmbraRegentState* us = u.get_if<UmbraRegentState>();
    EXPECT_TRUE(us->pulses.empty());
    ASSERT_TRUE(us->support.has_value());  // stays engaged, slots taken
    EXPECT_TRUE(us->support->slots.empty());
    EXPECT_EQ(u2.get_if<UmbraRegentState>()->support->slots.size(), 2u);

    EnemyStateHolder shard = fresh_state(EnemyKind::CHIMERA_SHARD, 0);
    shard.get_if<ChimeraShardState>()->art = std::string(100, 'x');  // beyond the small-string buffer
    EnemyStateHolder shard2;
    EnemyStateHolder::move_assign(shard2, shard);
    EXPECT_EQ(shard.kind(), EnemyKind::CHIMERA_SHARD);
    EXPECT_TRUE(shard.get_if<ChimeraShardState>()->art.empty());
    EXPECT_EQ(shard2.get_if<ChimeraShardState>()->art.size(), 100u);
}

TEST(EnemyStateHolder, SelfAssignmentChangesNothing) {
    EnemyStateHolder g = grapnel_with_lists();
    const EnemyStateHolder before(g);
    EnemyStateHolder::copy_assign(g, g);
    EXPECT_TRUE(enemy_state_equals(g, before));
    EnemyStateHolder::move_assign(g, g);
    EXPECT_TRUE(enemy_state_equals(g, before));
}

TEST(EnemyStateHolder, AssignmentBetweenSetAndUnset) {
    EnemyStateHolder unset;
    EnemyStateHolder g = grapnel_with_lists();
    EnemyStateHolder::copy_assign(g, unset);
    EXPECT_FALSE(g.is_set());
    EXPECT_EQ(g.kind(), EnemyKind::UNSET);

    EnemyStateHolder target;
    const EnemyStateHolder source = grapnel_with_lists();
    EnemyStateHolder::copy_assign(target, source);
    EXPECT_EQ(target.descriptor(), source.descriptor());
    EXPECT_TRUE(enemy_state_equals(target, source));

    EnemyStateHolder a, b;
    EnemyStateHolder::move_assign(a, b);
    EXPECT_FALSE(a.is_set());
    EXPECT_TRUE(enemy_state_equals(a, b));
}

TEST(EnemyStateHolder, AssignmentAcrossKindsReconstructs) {
    EnemyStateHolder target = umbra_with_everything();
    EnemyStateHolder source = grapnel_with_lists();
    target = source;
    EXPECT_EQ(target.kind(), EnemyKind::GRAPNEL);
    EXPECT_TRUE(enemy_state_equals(target, source));

    EnemyStateHolder other = fresh_state(EnemyKind::LEECH, 0);
    other.get_if<LeechState>()->wet = {1, 2};
    target = std::move(other);
    EXPECT_EQ(target.kind(), EnemyKind::LEECH);
    EXPECT_EQ(target.get_if<LeechState>()->wet, (std::vector<int64_t>{1, 2}));
    EXPECT_EQ(other.kind(), EnemyKind::LEECH);
    EXPECT_TRUE(other.get_if<LeechState>()->wet.empty());
}

TEST(EnemyStateHolder, SameKindAssignmentFollowsOptionalSupport) {
    EnemyStateHolder with = fresh_state(EnemyKind::KILNMAW, 0);
    with.get_if<KilnmawState>()->support = EnemySupport{1, 2, {{0, 1, 0, false}}};
    EnemyStateHolder without = fresh_state(EnemyKind::KILNMAW, 0);

    EnemyStateHolder t1 = without;
    t1 = with;  // only the source engaged: constructed
    EXPECT_EQ(t1.get_if<KilnmawState>()->support, with.get_if<KilnmawState>()->support);
    t1 = without;  // only the target engaged: disengaged
    EXPECT_FALSE(t1.get_if<KilnmawState>()->support.has_value());

    EnemyStateHolder t2 = fresh_state(EnemyKind::KILNMAW, 0);
    t2.get_if<KilnmawState>()->support = EnemySupport{};
    EnemyStateHolder src = with;
    t2 = std::move(src);  // both engaged: slots taken over
    EXPECT_EQ(t2.get_if<KilnmawState>()->support->slots.size(), 1u);
    ASSERT_TRUE(src.get_if<KilnmawState>()->support.has_value());
    EXPECT_TRUE(src.get_if<KilnmawState>()->support->slots.empty());
}

TEST(EnemyStateHolder, EveryKindCopiesMovesAndDestroys) {
    // Under AddressSanitizer this also checks that no kind leaks or double-frees.
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const EnemyKind kind = static_cast<EnemyKind>(k);
        EnemyStateHolder a = fresh_state(kind, 3);
        EnemyStateHolder b(a);
        EXPECT_TRUE(enemy_state_equals(a, b)) << k;
        EnemyStateHolder c(std::move(b));
        EXPECT_TRUE(enemy_state_equals(a, c)) << k;
        EnemyStateHolder d = fresh_state(static_cast<EnemyKind>((k + 1) % kEnemyKindCount), 0);
        d = c;
        EXPECT_TRUE(enemy_state_equals(a, d)) << k;
        d = std::move(c);
        EXPECT_EQ(d.kind(), kind);
        std::vector<EnemyStateHolder> many(5, a);
        many.reserve(64);  // relocation moves every holder
        for (const EnemyStateHolder& h : many) EXPECT_TRUE(enemy_state_equals(a, h));
    }
}

TEST(EnemyStateHolder, UmbraRegentDefaultInPlace) {
    EnemyStateHolder h;
    UmbraRegentState* u = umbra_regent_default_state(h.storage());
    h.adopt(&enemy_state_ops_table[static_cast<int>(EnemyKind::UMBRA_REGENT)]);
    EXPECT_EQ(u, h.get_if<UmbraRegentState>());
    EXPECT_TRUE(enemy_state_equals(h, fresh_state(EnemyKind::UMBRA_REGENT, 0)));
}

} // namespace
} // namespace hv
