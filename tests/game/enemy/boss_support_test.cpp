#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "content/enemy_tuning.h"
#include "content/spawner_layout.h"
#include "enemy/boss_support.h"
#include "enemy/context.h"
#include "game/support/enemy_world.h"
#include "game/support/siege_world.h"
#include "math/fixed.h"
#include "pilot/environment/bounds.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using siege_test::kOne;

constexpr int64_t kTick = 40;

SpawnerNode row(EnemyKind kind, int64_t cost, int64_t pair = 0, int64_t support = 0) {
    SpawnerNode node;
    node.kind = kind;
    node.vars[WEIGHT] = 1;
    node.vars[COST] = cost;
    node.vars[PAIR] = pair;
    node.vars[SUPPORT] = support;
    node.vars[WP] = 3;
    return node;
}

std::shared_ptr<enemy::BossRoster> roster_of(std::vector<SpawnerNode> rows) {
    auto roster = std::make_shared<enemy::BossRoster>();
    roster->rows = std::move(rows);
    roster->roles[static_cast<std::size_t>(EnemyKind::FACET)] = enemy::SupportRole{"ordinary", false};
    roster->roles[static_cast<std::size_t>(EnemyKind::HIVE)] = enemy::SupportRole{"specialist", false};
    roster->roles[static_cast<std::size_t>(EnemyKind::TORCH)] = enemy::SupportRole{"chaff", true};
    roster->support_cap = 2;
    roster->specialist_cap = 4;
    roster->support_cost_ticks = 30;
    roster->specialist_cost_ticks = 10;
    roster->finale_every = 5;
    return roster;
}

// A regent at the origin, the ring of four directions starting at +x.
struct Retinue {
    enemy_test::EnemyWorld world{siege_test::siege_tuning(), 0};
    std::shared_ptr<const enemy::BossRoster> roster;
    std::shared_ptr<const ArenaBounds> bounds = std::make_shared<NoneBounds>();
    std::vector<Vec> dirs{{kOne, 0}, {0, kOne}, {-kOne, 0}, {0, -kOne}};
    enemy::SupportRing ring{4 * kOne, kOne, 1, {}};

    EnemyRecord boss() const {
        EnemyRecord e = siege_test::marked(EnemyKind::UMBRA_REGENT, 4, {0, 0});
        e.state.get_if<UmbraRegentState>()->color = 2;
        return e;
    }

    void run(EnemyRecord& boss, EnemyContext& context, std::optional<EnemyKind> kind = std::nullopt,
             int64_t clearance = 0) {
        world.enemies.push_back(boss);
        ASSERT_TRUE(context.begin_tick(world.tuning, world.enemies, world.seats, world.zones, world.solids, {}, {},
                                       bounds.get(), kTick, world.random, 500, 0, 2, false));
        context.boss_roster = roster;
        enemy::SupportRing r = ring;
        r.dirs = dirs;
        enemy::boss_support(boss, context, r, kind, clearance);
    }
};

const EnemySupport& support_of(const EnemyRecord& boss) { return *boss.state.get_if<UmbraRegentState>()->support; }

TEST(BossSupport, BuysOnItsFirstStepAndPlacesWhenReady) {
    Retinue r;
    r.roster = roster_of({row(EnemyKind::FACET, 2)});
    EnemyRecord boss = r.boss();
    EnemyContext first;
    r.run(boss, first);
    const EnemySupport& s = support_of(boss);
    EXPECT_EQ(s.clock, 1);
    EXPECT_EQ(s.next, 1);
    ASSERT_EQ(s.slots.size(), 1u);
    EXPECT_EQ(s.slots[0], (EnemySupportSlot{0, 0, 61, true}));  // cost 2 x 30 ticks after clock 1
    EXPECT_TRUE(first.spawns.empty());

    boss.state.get_if<UmbraRegentState>()->support->clock = 59;
    EnemyContext early;
    r.run(boss, early);
    EXPECT_TRUE(early.spawns.empty());  // clock 60

    EnemyContext ready;
    r.run(boss, ready);
    ASSERT_EQ(ready.spawns.size(), 1u);
    const enemy::SpawnRequest& spawn = ready.spawns[0];
    EXPECT_EQ(spawn.kind, EnemyKind::FACET);
    EXPECT_EQ(spawn.pos, (Vec{6 * kOne, 0}));  // RADIUS + SUPPORT_GAP + the facet's radius, along +x
    EXPECT_EQ(spawn.home, spawn.pos);
    EXPECT_EQ(spawn.parent, 4);
    EXPECT_EQ(spawn.exact, true);
    EXPECT_EQ(spawn.seats, 2);
    EXPECT_EQ(spawn.seatRule, 1);  // an ordinary kind scales with the seats
    EXPECT_EQ(spawn.wp, 3);
    ASSERT_TRUE(spawn.fields);
    EXPECT_EQ(spawn.fields->category, 8);
    EXPECT_EQ(spawn.fields->supportOwner, 4);
    EXPECT_EQ(spawn.fields->supportSlot, 0);
    EXPECT_EQ(spawn.fields->supportGeneration, 0);
    EXPECT_EQ(spawn.fields->supportMember, true);
    EXPECT_EQ(spawn.fields->playerSeeking, true);
    EXPECT_EQ(spawn.fields->color, 2);  // facets take the regent's colour
    EXPECT_FALSE(support_of(boss).slots[0].queued);
}

TEST(BossSupport, AFullCapBuysNothingUntilItsMembersAreGone) {
    for (const bool member_alive : {true, false}) {
        SCOPED_TRACE(member_alive);
        Retinue r;
        r.roster = roster_of({row(EnemyKind::FACET, 2)});
        EnemyRecord boss = r.boss();
        auto& support = boss.state.get_if<UmbraRegentState>()->support;
        support = EnemySupport{10, 1, {EnemySupportSlot{0, 0, 5, false}}};
        EnemyRecord member = enemy_test::enemy_at(EnemyKind::FACET, 30, {20 * kOne, 0});
        member.common.supportOwner = 4;
        member.common.supportSlot = 0;
        member.common.supportGeneration = 0;
        member.common.supportMember = true;
        if (!member_alive) member.gone = 3;
        r.world.enemies = {member};
        EnemyContext context;
        r.run(boss, context);
        const EnemySupport& s = support_of(boss);
        ASSERT_EQ(s.slots.size(), 1u);
        // Alive: the placed slot fills the cap. Gone: it is forgotten and a new one bought.
        EXPECT_EQ(s.slots[0].generation, member_alive ? 0 : 1);
        EXPECT_EQ(s.slots[0].queued, !member_alive);
        EXPECT_EQ(s.next, member_alive ? 1 : 2);
    }
}

TEST(BossSupport, APairGroupIsPlacedWholeOrNotAtAll) {
    for (const std::size_t directions : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(directions);
        Retinue r;
        r.roster = roster_of({row(EnemyKind::FACET, 1, 7), row(EnemyKind::GLINT, 1, 7, 1), row(EnemyKind::GRIT, 1, 7, 1)});
        r.dirs.resize(directions);
        EnemyRecord boss = r.boss();
        boss.state.get_if<UmbraRegentState>()->support = EnemySupport{5, 1, {EnemySupportSlot{0, 0, 6, true}}};
        EnemyContext context;
        r.run(boss, context);
        if (directions == 2) {
            EXPECT_TRUE(context.spawns.empty());
            EXPECT_TRUE(support_of(boss).slots[0].queued);
            continue;
        }
        ASSERT_EQ(context.spawns.size(), 3u);
        EXPECT_EQ(context.spawns[0].kind, EnemyKind::FACET);
        EXPECT_EQ(context.spawns[1].kind, EnemyKind::GLINT);
        EXPECT_EQ(context.spawns[2].kind, EnemyKind::GRIT);
        EXPECT_EQ(context.spawns[2].pos, (Vec{-6 * kOne, 0}));
        EXPECT_FALSE(support_of(boss).slots[0].queued);
    }
}

TEST(BossSupport, KeepsClearOfEnemiesAndTheExtraClearanceKind) {
    struct Case {
        const char* name;
        std::optional<EnemyKind> kind;
        int64_t clearance;
        Vec placed;
    };
    // A crystal at (8, 0): the first spot (6, 0) is just clear of its radius, not of the clearance.
    const Case cases[] = {
        {"no clearance", std::nullopt, 0, {6 * kOne, 0}},
        {"crystal clearance", EnemyKind::KILNMAW_CRYSTAL, 2 * kOne, {0, 6 * kOne}},
        {"clearance of another kind", EnemyKind::REGENT_HINGE, 2 * kOne, {6 * kOne, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Retinue r;
        r.roster = roster_of({row(EnemyKind::FACET, 1)});
        EnemyRecord boss = r.boss();
        boss.state.get_if<UmbraRegentState>()->support = EnemySupport{5, 1, {EnemySupportSlot{0, 0, 6, true}}};
        r.world.enemies = {enemy_test::enemy_at(EnemyKind::KILNMAW_CRYSTAL, 30, {8 * kOne, 0})};
        EnemyContext context;
        r.run(boss, context, c.kind, c.clearance);
        ASSERT_EQ(context.spawns.size(), 1u);
        EXPECT_EQ(context.spawns[0].pos, c.placed);
    }
}

TEST(BossSupport, RingsReachTheFarEdgeOfALargeArena) {
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large);
        Retinue r;
        // Every spot within 21.0 of the boss is taken by a wide sentry on top of it.
        r.world.tuning.queries[static_cast<std::size_t>(EnemyKind::SENTRY)]->radius = 20 * kOne;
        r.world.enemies = {enemy_test::enemy_at(EnemyKind::SENTRY, 30, {0, 0})};
        if (large) r.bounds = make_circle_bounds({0, 0}, 100 * kOne);
        r.roster = roster_of({row(EnemyKind::FACET, 1)});
        EnemyRecord boss = r.boss();
        boss.state.get_if<UmbraRegentState>()->support = EnemySupport{5, 1, {EnemySupportSlot{0, 0, 6, true}}};
        EnemyContext context;
        r.run(boss, context);
        ASSERT_EQ(context.spawns.size(), large ? 1u : 0u);
        if (large) {
            EXPECT_EQ(context.spawns[0].pos, (Vec{21 * kOne, 0}));  // ring 5: 6.0 + 5 x 3.0
        }
    }
}

TEST(BossSupport, SpecialistsAndAttackersFollowTheirRoles) {
    Retinue r;
    // The torch attacks objects and is never bought; the hive is a specialist.
    r.roster = roster_of({row(EnemyKind::TORCH, 1), row(EnemyKind::HIVE, 3)});
    EnemyRecord boss = r.boss();
    EnemyContext context;
    r.run(boss, context);
    const EnemySupport& s = support_of(boss);
    ASSERT_EQ(s.slots.size(), 1u);
    EXPECT_EQ(s.slots[0].entry, 1);
    EXPECT_EQ(s.slots[0].ready, 1 + 3 * 10);
}

TEST(BossSupport, NothingWithoutARosterOrForAGoneBoss) {
    Retinue r;
    EnemyRecord boss = r.boss();
    EnemyContext outside;
    r.run(boss, outside);
    EXPECT_FALSE(boss.state.get_if<UmbraRegentState>()->support);

    r.roster = roster_of({row(EnemyKind::FACET, 1)});
    boss.gone = 3;
    EnemyContext gone;
    r.run(boss, gone);
    EXPECT_FALSE(boss.state.get_if<UmbraRegentState>()->support);
}

TEST(BossSupport, ASlotOutsideTheRosterIsForgotten) {
    Retinue r;
    r.roster = roster_of({row(EnemyKind::FACET, 2)});
    EnemyRecord boss = r.boss();
    boss.state.get_if<UmbraRegentState>()->support =
        EnemySupport{5, 3, {EnemySupportSlot{7, 1, 0, true}, EnemySupportSlot{-1, 2, 0, false}}};
    EnemyContext context;
    r.run(boss, context);
    const EnemySupport& s = support_of(boss);
    ASSERT_EQ(s.slots.size(), 1u);
    EXPECT_EQ(s.slots[0].generation, 3);  // only the newly bought slot
}

TEST(BossSupportDeathTest, OnlyBossesKeepARetinue) {
    Retinue r;
    r.roster = roster_of({row(EnemyKind::FACET, 2)});
    EnemyRecord bellows = siege_test::marked(EnemyKind::BELLOWS, 4, {0, 0});
    EnemyContext context;
    EXPECT_DEATH(r.run(bellows, context), "boss support: no support state on bellows");
}

} // namespace
} // namespace hv
