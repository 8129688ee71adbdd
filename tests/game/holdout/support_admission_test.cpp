#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/support/berth_yard.h"
#include "game/support/enemy_world.h"
#include "holdout/berth.h"
#include "holdout/support_admission.h"
#include "math/fixed.h"

namespace hv::holdout {
namespace {

using berth_test::kOne;
using berth_test::units;

SpawnRow row_of(EnemyKind kind, Vec at, std::optional<int64_t> spawner = std::nullopt) {
    SpawnRow r;
    r.kind = kind;
    r.pos = at;
    r.home = at;
    r.spawner = spawner;
    return r;
}

EnemyRecord retinue_member(int64_t id, int64_t owner) {
    EnemyRecord e = enemy_test::enemy_at(EnemyKind::GLINT, id, units(0, -50));
    e.common.supportOwner = owner;
    e.common.supportSlot = 2;
    e.common.supportGeneration = 6;
    e.common.supportMember = true;
    return e;
}

TEST(InheritSupport, ChildrenJoinTheRetinueAndOrphansAreNotBorn) {
    EnemyRecord boss = enemy_test::enemy_at(EnemyKind::BELLOWS, 10, {});
    EnemyRecord fallen = enemy_test::enemy_at(EnemyKind::BELLOWS, 11, {});
    fallen.gone = 4;
    const std::vector<EnemyRecord> enemies{boss, fallen, retinue_member(20, 10), retinue_member(21, 11)};

    SpawnRow child = row_of(EnemyKind::FACET, units(1, 1));
    child.parent = 20;
    SpawnRow seeking_child = child;
    seeking_child.fields.emplace();
    seeking_child.fields->playerSeeking = true;
    SpawnRow orphan_by_parent = child;
    orphan_by_parent.parent = 21;
    SpawnRow orphan_by_spec = row_of(EnemyKind::GLINT, units(2, 2));
    orphan_by_spec.fields.emplace();
    orphan_by_spec.fields->supportOwner = 11;
    const SpawnRow plain = row_of(EnemyKind::GLINT, units(3, 3), 0);

    const std::vector<SpawnRow> out =
        inherit_support(enemies, {child, orphan_by_parent, seeking_child, orphan_by_spec, plain});
    ASSERT_EQ(out.size(), 3u);
    for (const SpawnRow* r : {&out[0], &out[1]}) {
        ASSERT_TRUE(r->fields);
        EXPECT_EQ(r->fields->supportOwner, 10);
        EXPECT_EQ(r->fields->supportSlot, 2);
        EXPECT_EQ(r->fields->supportGeneration, 6);
        EXPECT_EQ(r->fields->supportMember, true);
    }
    EXPECT_EQ(out[0].fields->playerSeeking, false);
    EXPECT_EQ(out[1].fields->playerSeeking, true);  // the row's own value stays
    EXPECT_FALSE(out[2].fields);
    EXPECT_EQ(out[2].pos, plain.pos);
}

TEST(InheritSupportDeathTest, AParentOwnedWithoutItsSlotIsABrokenRetinue) {
    EnemyRecord member = retinue_member(20, 10);
    member.common.supportSlot.reset();
    SpawnRow child = row_of(EnemyKind::FACET, {});
    child.parent = 20;
    EXPECT_DEATH((void)inherit_support({member}, {child}), "support parent without supportSlot/supportGeneration");
}

TEST(NearestTargets, LiveHotObjectivesNearestFirstTiesInListOrder) {
    SlagworksState y = berth_test::yard();
    y.objs.push_back(berth_test::objective(74, units(0, -40)));
    y.objs.push_back(berth_test::objective(75, units(0, -60), 0));  // dead
    y.hot = 0b11011;                                                 // 73 is cold
    auto ids = [](const std::vector<ObjectiveRecord>& rows) {
        std::vector<int64_t> out;
        for (const ObjectiveRecord& o : rows) out.push_back(o.id);
        return out;
    };
    EXPECT_EQ(ids(nearest_targets(y, {}, std::nullopt)), (std::vector<int64_t>{71, 72, 74}));
    EXPECT_EQ(ids(nearest_targets(y, units(0, -10), std::nullopt)), (std::vector<int64_t>{74, 71, 72}));
    EXPECT_EQ(ids(nearest_targets(y, {}, 72)), (std::vector<int64_t>{72}));
    EXPECT_TRUE(nearest_targets(y, {}, 73).empty());
}

TEST(PlaceTorch, ARingWithoutWidthPlacesAtItsOneDistance) {
    HoldoutPrepared p = berth_test::prepared();
    p.torch_spawn_max_distance = p.torch_spawn_min_distance;
    const SlagworksState y = berth_test::yard();
    for (int64_t admitted = 0; admitted < 4; ++admitted) {
        SCOPED_TRACE(admitted);
        const std::vector<SpawnRow> before(static_cast<size_t>(admitted), row_of(EnemyKind::GLINT, units(0, -90)));
        SpawnRow torch = row_of(EnemyKind::TORCH, units(0, -70));
        ASSERT_TRUE(place_torch(y, p, {}, before, torch));
        const Vec centre = units(40, 0);
        EXPECT_EQ(vec_length(vec_sub(torch.pos, centre)), 30 * kOne);
        EXPECT_EQ(torch.home, torch.pos);
        EXPECT_EQ(torch.facing, vec_direction(vec_sub(centre, torch.pos)));
        EXPECT_EQ(torch.exact, true);
        ASSERT_TRUE(torch.fields);
        EXPECT_EQ(torch.fields->holdoutObjective, 71);
    }
}

TEST(PlaceTorch, WithoutALiveTargetTheRowStaysAsItWas) {
    const HoldoutPrepared p = berth_test::prepared();
    SlagworksState y = berth_test::yard();
    y.objs[0].hp = 0;
    const SpawnRow torch = row_of(EnemyKind::TORCH, units(0, -70));
    SpawnRow copy = torch;
    EXPECT_FALSE(place_torch(y, p, {}, {}, copy));
    EXPECT_EQ(copy.pos, torch.pos);
    EXPECT_FALSE(copy.fields);
    EXPECT_FALSE(copy.exact);
}

TEST(HoldoutAdmit, AttackersTakeTheTargetAndAFreeSpotNearTheirPort) {
    const HoldoutPrepared p = berth_test::prepared();
    const SlagworksState y = berth_test::yard();
    const Vec port = units(0, -60);
    const std::vector<SpawnRow> out = holdout_admit(y, p, {}, {row_of(EnemyKind::GLINT, port, 0)});
    ASSERT_EQ(out.size(), 1u);
    const SpawnRow& r = out[0];
    ASSERT_TRUE(r.fields);
    EXPECT_EQ(r.fields->holdoutObjective, 71);
    EXPECT_EQ(r.exact, true);
    EXPECT_LE(vec_length(vec_sub(r.pos, port)), p.port_scatter);
    EXPECT_EQ(r.home, r.pos);
}

TEST(HoldoutAdmit, AnOrdinaryWithNoFreeSpotKeepsItsPortAndTakesABerthHome) {
    HoldoutPrepared p = berth_test::prepared();
    p.port_scatter = 0;
    const SlagworksState y = berth_test::yard();
    const Vec port = units(0, -60);
    // An enemy on the port itself: no scattered spot is free.
    const std::vector<EnemyRecord> enemies{enemy_test::enemy_at(EnemyKind::BURR, 3, port)};
    const std::vector<SpawnRow> out = holdout_admit(y, p, enemies, {row_of(EnemyKind::GLINT, port, 0)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pos, port);
    EXPECT_FALSE(out[0].exact);
    ASSERT_TRUE(out[0].home);
    // The nearest live hot objective from the port is 71 at (40, 0).
    EXPECT_TRUE(in_berth_ring(p, units(40, 0), *out[0].home, kOne) ||
                in_berth_ring(p, units(-40, 0), *out[0].home, kOne));
}

TEST(HoldoutAdmit, BurrsAndHivesTakeABerthAboutTheNearestTarget) {
    const HoldoutPrepared p = berth_test::prepared();
    const SlagworksState y = berth_test::yard();
    const std::vector<SpawnRow> out = holdout_admit(
        y, p, {}, {row_of(EnemyKind::BURR, units(40, -30), 0), row_of(EnemyKind::HIVE, units(40, -30), 1)});
    ASSERT_EQ(out.size(), 2u);
    for (const SpawnRow& r : out) {
        EXPECT_EQ(r.exact, true);
        EXPECT_EQ(r.home, r.pos);
        EXPECT_TRUE(in_berth_ring(p, units(40, 0), r.pos, 2 * kOne));
    }
    // The first berth is kept clear for the second.
    EXPECT_GE(vec_length(vec_sub(out[0].pos, out[1].pos)), 2 * kOne + 2 * kOne + p.seat_clearance);
}

TEST(HoldoutAdmit, APairedDroneTendsTheBerthItsLeaderTook) {
    HoldoutPrepared p = berth_test::prepared();
    p.nodes.resize(2);
    p.nodes[0].kind = EnemyKind::HIVE;
    p.nodes[0].vars[PAIR] = 2;
    p.nodes[1].kind = EnemyKind::REPAIR_DRONE;
    p.nodes[1].vars[PAIR] = 2;
    p.nodes[1].vars[SUPPORT] = 1;
    p.roles[static_cast<size_t>(EnemyKind::REPAIR_DRONE)] = HoldoutRole{"chaff", false};
    p.radii[static_cast<size_t>(EnemyKind::REPAIR_DRONE)] = kOne;
    const SlagworksState y = berth_test::yard();
    const Vec port = units(40, -30);
    const std::vector<SpawnRow> out = holdout_admit(
        y, p, {},
        {row_of(EnemyKind::HIVE, port, 0), row_of(EnemyKind::REPAIR_DRONE, port, 1),
         row_of(EnemyKind::REPAIR_DRONE, port, 1)});
    ASSERT_EQ(out.size(), 3u);
    ASSERT_EQ(out[0].exact, true);
    ASSERT_EQ(out[1].exact, true);
    EXPECT_TRUE(in_berth_ring(p, out[0].pos, out[1].pos, p.drone_r));
    EXPECT_EQ(out[1].home, out[1].pos);
    // One leader's berth serves one drone: the second is only scattered near its port.
    EXPECT_LE(vec_length(vec_sub(out[2].pos, port)), p.port_scatter);
}

TEST(HoldoutAdmit, HomesLeaveTheObjectivesUnlessTheRowBelongsToARetinue) {
    const HoldoutPrepared p = berth_test::prepared();
    const SlagworksState y = berth_test::yard();
    SpawnRow placed = row_of(EnemyKind::GLINT, units(0, -60));
    placed.exact = true;
    placed.home = units(40, 0);
    placed.facing = Vec{0, kOne};
    SpawnRow no_facing = placed;
    no_facing.facing.reset();
    no_facing.home = units(-40, 0);
    SpawnRow member = placed;
    member.fields.emplace();
    member.fields->supportMember = true;
    const std::vector<SpawnRow> out = holdout_admit(y, p, {}, {placed, no_facing, member});
    ASSERT_EQ(out.size(), 3u);
    // Radius 1 + objective 10 + STANDOFF 5 along the row's facing, else
    // along BERTH_DIRS.
    EXPECT_EQ(out[0].home, units(40, 16));
    EXPECT_EQ(out[1].home, units(-40, 16));
    EXPECT_EQ(out[2].home, units(40, 0));
}

TEST(HoldoutAdmit, EliteRowsCarryTheirSiegeMarkAndTorchesWithoutRoomAreDropped) {
    HoldoutPrepared p = berth_test::prepared();
    SlagworksState y = berth_test::yard();
    SpawnRow elite = row_of(EnemyKind::BELLOWS, units(0, -80));
    elite.exact = true;
    elite.fields.emplace();
    elite.fields->mark = 72;
    SpawnRow torch = row_of(EnemyKind::TORCH, units(0, -70), 0);
    // The ring lies beyond the arena for every direction.
    p.torch_spawn_min_distance = 300 * kOne;
    p.torch_spawn_max_distance = 310 * kOne;
    const std::vector<SpawnRow> out = holdout_admit(y, p, {}, {elite, torch});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, EnemyKind::BELLOWS);
    EXPECT_EQ(out[0].fields->holdoutObjective, 72);
}

} // namespace
} // namespace hv::holdout
