#include <gtest/gtest.h>

#include "combat/collision_world.h"
#include "combat/frame_records.h"
#include "combat/hit_index.h"
#include "combat/hit_shapes.h"
#include "game/support/combat_fixture.h"
#include "game/support/test_records.h"
#include "math/fixed.h"
#include "phases/collision_bodies.h"

namespace hv::combat {
namespace {

using testr::solid_at;

using testing::U;

TEST(CollisionWorld, MaskFromBlocksAndGoneSolidsLeftOut) {
    std::vector<SolidRecord> world = {solid_at(1, {0, 0}, U, 0), solid_at(2, {5 * U, 0}, U),
                                      solid_at(3, {9 * U, 0}, U, 4 | 1), solid_at(4, {12 * U, 0}, U)};
    world[3].body.gone = 1;
    const std::vector<SolidRecord> module = {solid_at(-7, {20 * U, 0}, 2 * U, 8)};
    const CollisionWorld cw = build_collision_world(world, module, U / 4, 16, nullptr);
    ASSERT_EQ(cw.rows.size(), 3u);
    EXPECT_EQ(cw.rows[0].index, 1);
    EXPECT_EQ(cw.rows[0].mask, 12);
    EXPECT_EQ(cw.rows[1].index, 2);
    EXPECT_EQ(cw.rows[1].mask, 4);
    EXPECT_EQ(cw.rows[2].index, 4);  // past the world list
    EXPECT_EQ(cw.rows[2].mask, 8);
    EXPECT_EQ(cw.grid.margin, 2 * U);
}

TEST(CollisionWorld, CacheServesOnlyItsOwnList) {
    std::vector<SolidRecord> world = {solid_at(1, {0, 0}, U)};
    world[0].body.shapes = make_shape_list({testing::square(2 * U)});
    SolidShapeCache cache;
    build_solid_shape_cache(cache, world);
    const CollisionWorld served = build_collision_world(world, {}, 0, 16, &cache);
    ASSERT_EQ(served.rows.size(), 1u);
    EXPECT_NE(served.rows[0].cached, nullptr);
    EXPECT_GE(served.rows[0].radius, 2 * U);

    const std::vector<SolidRecord> other = world;
    const CollisionWorld fresh = build_collision_world(other, {}, 0, 16, &cache);
    EXPECT_EQ(fresh.rows[0].cached, nullptr);
    EXPECT_EQ(fresh.rows[0].posed.size(), 1u);
}

TEST(CollisionWorld, SweepFindsTheNearestSolidOfTheMask) {
    std::vector<SolidRecord> world = {solid_at(1, {8 * U, 0}, U), solid_at(2, {5 * U, 0}, U, 8)};
    world.push_back(solid_at(3, {6 * U, 0}, U / 2));
    world[2].body.shapes = make_shape_list({testing::square(U / 2)});
    const CollisionWorld cw = build_collision_world(world, {}, 0, 16, nullptr);
    const Segment seg = Segment::make({0, 0}, {10 * U, 0});
    const SweepHit seat_fire = collision_sweep(cw, seg, 4);
    ASSERT_TRUE(seat_fire.hit);
    EXPECT_EQ(seat_fire.part, 2);  // the square's face at x = 5.5
    EXPECT_EQ(seat_fire.t, 5 * U + U / 2);
    EXPECT_EQ(seat_fire.normal, (Vec{-U, 0}));
    const SweepHit hostile = collision_sweep(cw, seg, 8);
    ASSERT_TRUE(hostile.hit);
    EXPECT_EQ(hostile.part, 1);
    EXPECT_EQ(hostile.t, 4 * U);
    EXPECT_FALSE(collision_sweep(cw, Segment::make({0, 5 * U}, {10 * U, 5 * U}), 12).hit);
}

TEST(AegisArc, WholeCircleTangentAndInsideStart) {
    const Vec c{5 * U, 0};
    const Vec f{-U, 0};
    EXPECT_TRUE(segment_crosses_arc(c, f, U, 0, Segment::make({0, 0}, {10 * U, 0})));
    EXPECT_TRUE(segment_crosses_arc(c, f, U, -U / 2, Segment::make({0, 0}, {10 * U, 0})));
    // Tangent: |m| = R crosses at a single point.
    EXPECT_TRUE(segment_crosses_arc(c, f, U, 0, Segment::make({0, U}, {10 * U, U})));
    EXPECT_FALSE(segment_crosses_arc(c, f, U, 0, Segment::make({0, U + 1}, {10 * U, U + 1})));
    // A path that starts inside never crosses.
    EXPECT_FALSE(segment_crosses_arc(c, f, U, 0, Segment::make({5 * U, 0}, {10 * U, 0})));
    // Stops short of the circle.
    EXPECT_FALSE(segment_crosses_arc(c, f, U, 0, Segment::make({0, 0}, {3 * U, 0})));
}

TEST(AegisArc, NarrowArcOnlyFacesOneWay) {
    const Vec c{5 * U, 0};
    const int64_t cos60 = U / 2;
    // Arc opening toward -x: a bolt from the left meets it.
    EXPECT_TRUE(segment_crosses_arc(c, {-U, 0}, U, cos60, Segment::make({0, 0}, {10 * U, 0})));
    // Arc opening toward +x: the same path enters the circle at its back but
    // still passes the open face on its way out.
    EXPECT_TRUE(segment_crosses_arc(c, {U, 0}, U, cos60, Segment::make({0, 0}, {10 * U, 0})));
    // ... yet not when it stops short of the centre.
    EXPECT_FALSE(segment_crosses_arc(c, {U, 0}, U, cos60, Segment::make({0, 0}, {9 * U / 2, 0})));
    // Arc opening toward +y: a path along the x axis only grazes its corner at the centre.
    EXPECT_FALSE(segment_crosses_arc(c, {0, U}, U, cos60, Segment::make({0, -U / 2}, {10 * U, -U / 2})));
}

TEST(ChrysalisShield, ShieldAroundTheStartIsIgnored) {
    const std::vector<EnemyRecord> enemies = {testing::enemy_of(EnemyKind::CHRYSALIS, 1, {0, 0}),
                                              testing::enemy_of(EnemyKind::CHRYSALIS, 2, {6 * U, 0}),
                                              testing::enemy_of(EnemyKind::GRIT, 3, {3 * U, 0})};
    const SweepHit hit = chrysalis_shield_sweep(2 * U, enemies, Segment::make({U, 0}, {10 * U, 0}));
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.t, 3 * U);
    EXPECT_EQ(hit.normal, (Vec{-U, 0}));
    EXPECT_EQ(hit.part, -1);
    EXPECT_FALSE(chrysalis_shield_sweep(0, enemies, Segment::make({U, 0}, {10 * U, 0})).hit);
}

struct IndexFixture {
    CombatRules rules = testing::small_rules();
    std::vector<EnemyRecord> enemies;
    std::vector<HitBody> bodies;
    std::unique_ptr<HitIndex> index;

    void build() {
        bodies.clear();
        for (const auto& e : enemies) bodies.push_back(hit_body_of(rules, e));
        HitIndex::build_for_enemies(index, enemies, bodies, 0, 16);
    }
};

TEST(HitIndex, EquidistantEnemiesGoToTheLowerIndex) {
    IndexFixture f;
    // Both circles are met at distance 4 along the path; the grid lists the
    // upper one (index 1) in a lower row.
    f.enemies = {testing::enemy_of(EnemyKind::GRIT, 10, {5 * U, 3 * U}),
                 testing::enemy_of(EnemyKind::GRIT, 11, {5 * U, -3 * U})};
    f.rules.bodies[static_cast<std::size_t>(EnemyKind::GRIT)]->radius = 5 * U;
    f.rules.geometry[static_cast<std::size_t>(EnemyKind::GRIT)]->bound_r = 5 * U;
    f.build();
    FirstHit answer;
    ASSERT_TRUE(HitIndex::first_hit(*f.index, Segment::make({0, 0}, {10 * U, 0}), -1, {}, false, answer));
    EXPECT_EQ(answer.enemyIndex, 0);
    EXPECT_EQ(answer.targetId, 10);
    EXPECT_EQ(answer.distance, 1 * U);
}

TEST(HitIndex, ShipBeatsEnemyAtEqualDistance) {
    IndexFixture f;
    f.enemies = {testing::enemy_of(EnemyKind::GRIT, 10, {6 * U, 0})};
    f.build();
    f.index->ships = {std::nullopt, testing::ship_of(1, 7, {6 * U, 0})};
    f.index->shipShapes = {std::nullopt, place_shapes({6 * U, 0}, {U, 0}, {testing::square(U)})};
    FirstHit answer;
    const Segment seg = Segment::make({0, 0}, {10 * U, 0});
    ASSERT_TRUE(HitIndex::first_hit(*f.index, seg, -1, {}, true, answer));
    EXPECT_EQ(answer.shipIndex, 1);
    EXPECT_EQ(answer.targetId, 7);
    EXPECT_EQ(answer.distance, 5 * U);
    // The owner and excluded ids pass over.
    ASSERT_TRUE(HitIndex::first_hit(*f.index, seg, 7, {}, true, answer));
    EXPECT_EQ(answer.enemyIndex, 0);
    const int64_t excl[] = {10};
    ASSERT_TRUE(HitIndex::first_hit(*f.index, seg, 7, excl, true, answer) == false);
}

TEST(HitIndex, StartInsideTheGuardBubbleTestsTheBody) {
    IndexFixture f;
    EnemyRecord guarded = testing::enemy_of(EnemyKind::GRIT, 10, {6 * U, 0});
    guarded.guard = 5;
    guarded.guardR = 4 * U;
    f.enemies = {guarded};
    f.build();
    EXPECT_EQ(f.bodies[0].guardReach, 4 * U);
    int64_t d = 0;
    Vec p;
    ASSERT_TRUE(HitIndex::first_enemy_hit(*f.index, Segment::make({0, 0}, {10 * U, 0}), d, p));
    EXPECT_EQ(d, 2 * U);  // the bubble
    ASSERT_TRUE(HitIndex::first_enemy_hit(*f.index, Segment::make({3 * U, 0}, {10 * U, 0}), d, p));
    EXPECT_EQ(d, 2 * U);  // the body, from inside the bubble
    EXPECT_EQ(p, (Vec{5 * U, 0}));
}

TEST(HitIndex, GoneEnemiesAreSkippedLive) {
    IndexFixture f;
    f.enemies = {testing::enemy_of(EnemyKind::GRIT, 10, {6 * U, 0})};
    f.build();
    f.enemies[0].gone = 3;
    int64_t d = 0;
    Vec p;
    EXPECT_FALSE(HitIndex::first_enemy_hit(*f.index, Segment::make({0, 0}, {10 * U, 0}), d, p));
}

TEST(HitBodies, LienEngineWithBothArmsBrokenKeepsOnlyItsBody) {
    CombatRules rules = testing::small_rules();
    testing::add_circle_kind(rules, EnemyKind::LIEN_ENGINE, U);
    LienCombat lien;
    lien.arm_pivots = {{0, -U}, {0, U}};
    lien.shapes = {testing::square(U), testing::square(U / 2), testing::square(U / 2), testing::square(U / 4)};
    rules.lien = lien;
    EnemyRecord engine = testing::enemy_of(EnemyKind::LIEN_ENGINE, 1, {});
    engine.state.get_if<LienEngineState>()->broken = 3;
    const HitBody body = hit_body_of(rules, engine);
    ASSERT_EQ(body.shapes.size(), 1u);
    EXPECT_FALSE(body.circle);
    EXPECT_EQ(body.boundR, testing::square(U).boundR);
    engine.state.get_if<LienEngineState>()->broken = 1;
    EXPECT_EQ(hit_body_of(rules, engine).shapes.size(), 2u);
}

// Kilnmaw jaws of an eighth of a turn on squares about the origin.
CombatRules kilnmaw_rules(int64_t jaw_ticks) {
    CombatRules rules = testing::small_rules();
    testing::add_circle_kind(rules, EnemyKind::KILNMAW, U);
    rules.kilnmaw_jaw_open = 262144 / 2;  // an eighth of a turn
    rules.kilnmaw_jaw_recoil = 1000;
    rules.kilnmaw_jaw_ticks = jaw_ticks;
    rules.kilnmaw_lunge_ticks = 6;
    rules.kilnmaw_jaw_pivots = {{0, 0}, {0, 0}};
    rules.kilnmaw_shapes = {testing::square(U), testing::square(U), testing::square(U)};
    return rules;
}

TEST(HitBodies, KilnmawJawsOpenWithoutRecoilAndCloseAfterTheLunge) {
    const CombatRules rules = kilnmaw_rules(10);
    EnemyRecord maw = testing::enemy_of(EnemyKind::KILNMAW, 1, {});
    auto* state = maw.state.get_if<KilnmawState>();
    maw.phase = 82;
    maw.phaseTick = 100;
    state->clockTick = 106;
    const HitBody closed = hit_body_of(rules, maw);
    ASSERT_EQ(closed.shapes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(closed.shapes[i].verts, rules.kilnmaw_shapes[i].verts);
    // Phase 81, fully open, break before the phase: turned by exactly JAW_OPEN.
    maw.phase = 81;
    state->clockTick = 140;
    state->breakTick = 90;
    const HitBody open = hit_body_of(rules, maw);
    // The corner (-1, -1) turns by -45 degrees on jaw 1 and by +45 on jaw 2.
    const int64_t diag = 92682;
    EXPECT_NEAR(static_cast<double>(open.shapes[1].verts[0].x), -diag, 2);
    EXPECT_NEAR(static_cast<double>(open.shapes[1].verts[0].y), 0, 2);
    EXPECT_NEAR(static_cast<double>(open.shapes[2].verts[0].x), 0, 2);
    EXPECT_NEAR(static_cast<double>(open.shapes[2].verts[0].y), -diag, 2);
    EXPECT_EQ(open.shapes[0], rules.kilnmaw_shapes[0]);
}

TEST(HitBodies, KilnmawJawsWithoutOpeningTicksAreOpenAtOnce) {
    const CombatRules rules = kilnmaw_rules(0);
    EnemyRecord maw = testing::enemy_of(EnemyKind::KILNMAW, 1, {});
    maw.phase = 81;
    maw.phaseTick = 100;
    maw.state.get_if<KilnmawState>()->clockTick = 100;
    const HitBody open = hit_body_of(rules, maw);
    ASSERT_EQ(open.shapes.size(), 3u);
    const int64_t diag = 92682;
    EXPECT_NEAR(static_cast<double>(open.shapes[1].verts[0].x), -diag, 2);
    EXPECT_NEAR(static_cast<double>(open.shapes[2].verts[0].y), -diag, 2);
}

TEST(HitBodies, RegentArmAngles) {
    EnemyRecord regent = testing::enemy_of(EnemyKind::UMBRA_REGENT, 1, {});
    auto& s = *regent.state.get_if<UmbraRegentState>();
    s.folds = {10, 20, 30, 40};
    s.swipes = {1, 2, 3, 4};
    s.flaps = {100, 200, 300, 400};
    s.fold = 7;
    s.wing = 5;
    s.disabled = 0b10;
    const struct { int64_t arm, angle; } cases[] = {
        {0, -111}, {1, -20}, {2, 333}, {3, 444}, {4, 0}, {5, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(regent_arm_angle(regent, c.arm), c.angle) << c.arm;

    CombatRules rules = testing::small_rules();
    testing::add_circle_kind(rules, EnemyKind::UMBRA_REGENT, U);
    RegentCombat units;
    units.pivots = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    units.shapes = std::vector<Shape>(5, testing::square(U));
    rules.regent = units;
    const HitBody body = hit_body_of(rules, regent);
    EXPECT_EQ(body.shapes.size(), 5u);
    EXPECT_FALSE(body.circle);
}

TEST(HitBodies, BellowsShellsShiftBySide) {
    CombatRules rules = testing::small_rules();
    testing::add_circle_kind(rules, EnemyKind::BELLOWS, U);
    rules.bellows_shapes = {testing::square(U), testing::square(U), testing::square(U)};
    rules.bellows_shape_sides = {0, 1};
    EnemyRecord bellows = testing::enemy_of(EnemyKind::BELLOWS, 1, {});
    bellows.state.get_if<BellowsState>()->shellShift = 3 * U;
    const HitBody body = hit_body_of(rules, bellows);
    ASSERT_EQ(body.shapes.size(), 3u);
    EXPECT_EQ(body.shapes[0], rules.bellows_shapes[0]);
    EXPECT_EQ(body.shapes[1].verts[2], (Vec{U, 4 * U}));
    EXPECT_EQ(body.shapes[1].boundR, 270211);  // |(1, 4)| = 4.123
    EXPECT_EQ(body.shapes[2], rules.bellows_shapes[2]);  // no side entry
    EXPECT_EQ(body.boundR, body.shapes[1].boundR);
}

TEST(HitBodiesDeath, MissingKilnmawSegmentShape) {
    const CombatRules rules = testing::small_rules();
    EnemyRecord seg = testing::enemy_of(EnemyKind::KILNMAW_SEGMENT, 1, {});
    seg.state.get_if<KilnmawSegmentState>()->index = 12;
    EXPECT_DEATH((void)hit_body_of(rules, seg),
                 "combat: no alternate hit shape for kilnmaw-segment:kilnmaw-segment-12");
}

TEST(HitBodiesDeath, ShapeWithoutNormalsWithinReach) {
    PlacedShape bare;
    bare.center = {5 * U, 0};
    bare.boundR = U;
    bare.rel = {{0, 0}};
    EXPECT_FALSE(polygon_sweep_hit({0, 0}, {U, 0}, U, bare, 0).has_value());
    EXPECT_DEATH((void)polygon_sweep_hit({0, 0}, {U, 0}, 10 * U, bare, 0), "combat: polygon without normals");
}

} // namespace
} // namespace hv::combat
