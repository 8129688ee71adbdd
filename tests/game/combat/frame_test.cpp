#include <gtest/gtest.h>

#include "base/combat_fail.h"
#include "base/random.h"
#include "combat/frame.h"
#include "combat/frame_records.h"
#include "game/support/combat_fixture.h"
#include "pilot/environment/bounds.h"

namespace hv::combat {
namespace {

using testing::U;

BoltRecord bolt_of(int64_t id, Vec pos, int64_t die_tick) {
    BoltRecord b;
    b.body.id = id;
    b.body.pos = pos;
    b.body.vel = Vec{U, 0};
    b.dieTick = die_tick;
    b.hullId = "bastion";
    return b;
}

// A small hand-made world: two seats (one empty), a live and a gone enemy,
// three bolts (one at its die tick) and one pulse.
struct SmallWorld {
    CombatRules rules = testing::small_rules();
    CircleBounds bounds;
    Random random{7};
    std::vector<SolidRecord> solids;
    std::vector<BoltRecord> bolts = {bolt_of(100, {U, 0}, 50), bolt_of(101, {2 * U, 0}, 40),
                                     bolt_of(102, {3 * U, 0}, 41)};
    std::vector<EmpRecord> emps = std::vector<EmpRecord>(1);
    ShotPlans plans = ShotPlans(2);
    CombatContext context;
    CombatLists lists;

    SmallWorld() {
        bounds.r = 100 * U;
        context.bounds = &bounds;
        context.rules = &rules;
        context.random = &random;
        context.shotPlans = &plans;
        context.tick = 40;
        lists.seats = {testing::ship_of(0, 1, {0, 0}), std::nullopt};
        lists.enemies = {testing::enemy_of(EnemyKind::GRIT, 20, {10 * U, 0}),
                         testing::enemy_of(EnemyKind::GRIT, 21, {-10 * U, 0})};
        lists.enemies[1].gone = 38;
        lists.solids = &solids;
        lists.bolts = &bolts;
        lists.emps = &emps;
        lists.nextId = 500;
    }
};

TEST(CombatFrame, SmallWorldRunsThroughEveryPhase) {
    SmallWorld w;
    CombatResult result;
    run_frame(result, w.context, w.lists);
    EXPECT_TRUE(w.lists.seats.empty());
    EXPECT_TRUE(w.lists.enemies.empty());
    ASSERT_EQ(result.seats.size(), 2u);
    EXPECT_TRUE(result.seats[0].has_value());
    EXPECT_FALSE(result.seats[1].has_value());
    ASSERT_EQ(result.enemies.size(), 2u);
    EXPECT_EQ(result.enemies[0].id, 20);
    EXPECT_EQ(result.tallies, std::vector<SeatTally>(2));
    // The bolt whose dieTick is the tick is dropped; the others keep order.
    ASSERT_EQ(result.bolts.size(), 2u);
    EXPECT_EQ(result.bolts[0].body.id, 100);
    EXPECT_EQ(result.bolts[1].body.id, 102);
    EXPECT_EQ(result.trails, (std::vector<BoltTrail>{{100, {U, 0}}, {102, {3 * U, 0}}}));
    EXPECT_EQ(result.emps.size(), 1u);
    EXPECT_EQ(result.nextId, 500);
    EXPECT_TRUE(result.solidDamage.empty());
    EXPECT_TRUE(last_combat_error().empty());
}

TEST(CombatFrame, NoEnemiesGivesAnEmptyGrid) {
    SmallWorld w;
    w.lists.enemies.clear();
    CombatResult result;
    run_frame(result, w.context, w.lists);
    EXPECT_TRUE(result.enemies.empty());
    EXPECT_EQ(result.seats.size(), 2u);
}

TEST(CombatFrameDeath, ShotPlansOneFewerThanSeats) {
    SmallWorld w;
    w.plans.pop_back();
    CombatResult result;
    EXPECT_DEATH(run_frame(result, w.context, w.lists), "HV FATAL combat: incomplete combat frame");
}

TEST(CombatFrameDeath, MissingListsOrContext) {
    {
        SmallWorld w;
        w.lists.bolts = nullptr;
        CombatResult result;
        EXPECT_DEATH(run_frame(result, w.context, w.lists), "combat: incomplete combat frame");
    }
    {
        SmallWorld w;
        w.context.bounds = nullptr;
        CombatResult result;
        EXPECT_DEATH(run_frame(result, w.context, w.lists), "combat: incomplete combat frame");
    }
}

TEST(CombatFrameRecords, SecondKeepOfABoltMovesItsTrail) {
    SmallWorld w;
    CombatFrame frame;
    frame.rules = &w.rules;
    keep_bolt(frame, bolt_of(7, {}, 99), {U, U});
    keep_bolt(frame, bolt_of(8, {}, 99), {2 * U, U});
    keep_bolt(frame, bolt_of(7, {}, 99), {3 * U, U});
    EXPECT_EQ(frame.newBolts.size(), 3u);
    EXPECT_EQ(frame.trails, (std::vector<BoltTrail>{{7, {3 * U, U}}, {8, {2 * U, U}}}));
}

TEST(CombatFrameRecords, ExplosiveShockwaveUntilTheBoltLimit) {
    SmallWorld w;
    CombatFrame frame;
    frame.rules = &w.rules;
    frame.tick = 40;
    frame.nextId = 900;
    BoltRecord bolt = bolt_of(5, {}, 99);
    bolt.owner = 3;
    bolt.attune = 2;
    bolt.dmg = 12;
    set_off_explosive(frame, {U, U}, bolt);
    EXPECT_TRUE(frame.newBolts.empty());  // no explosive
    bolt.explosive = std::make_shared<BoltExplosive>(BoltExplosive{4 * U, 30, 6});
    set_off_explosive(frame, {U, U}, bolt);
    ASSERT_EQ(frame.newBolts.size(), 1u);
    const BoltRecord& wave = frame.newBolts[0];
    EXPECT_EQ(wave.body.id, 900);
    EXPECT_EQ(frame.nextId, 901);
    EXPECT_EQ(wave.body.pos, (Vec{U, U}));
    EXPECT_EQ(wave.body.vel, (Vec{0, 0}));
    EXPECT_EQ(wave.owner, 3);
    EXPECT_EQ(wave.attune, 2);
    EXPECT_EQ(wave.hullId, "bastion");
    EXPECT_EQ(wave.dmg, 0);
    EXPECT_EQ(wave.dieTick, 47);
    EXPECT_EQ(wave.shockwaveFor, 6);
    EXPECT_EQ(wave.shockwaveTotal, 6);
    EXPECT_EQ(wave.shockwaveR, 4 * U);
    EXPECT_EQ(wave.shockwaveDmg, 30);
    EXPECT_EQ(wave.hitKeys, std::vector<int64_t>{});
    EXPECT_EQ(wave.explosive, nullptr);

    frame.newBolts.resize(static_cast<std::size_t>(w.rules.max_projectiles));
    set_off_explosive(frame, {U, U}, bolt);
    EXPECT_EQ(frame.newBolts.size(), static_cast<std::size_t>(w.rules.max_projectiles));
    EXPECT_EQ(frame.nextId, 901);
}

TEST(CombatFrameRecords, DamageSeatSkipsEmptyAndDownedSeats) {
    CombatFrame frame;
    frame.tick = 12;
    frame.seats = {testing::ship_of(0, 1, {}), std::nullopt};
    frame.seats[0]->hp = 5;
    EXPECT_FALSE(frame_damage_seat(frame, 1, 10, "x"));
    EXPECT_FALSE(frame_damage_seat(frame, 0, 2, "bolt"));
    EXPECT_EQ(frame.seats[0]->hp, 3);
    EXPECT_TRUE(frame_damage_seat(frame, 0, 9, "bolt"));
    EXPECT_EQ(frame.seats[0]->lastDamageTick, 12);
    EXPECT_FALSE(frame_damage_seat(frame, 0, 9, "again"));
    EXPECT_EQ(frame.seats[0]->downBy, "bolt");
}

TEST(CombatFrameRecords, HitIndexIsBuiltOnceWithShipHulls) {
    SmallWorld w;
    CombatFrame frame;
    frame.rules = &w.rules;
    frame.seats = w.lists.seats;
    frame.enemies = w.lists.enemies;
    for (const auto& e : frame.enemies) frame.hitBodies.push_back(hit_body_of(w.rules, e));
    HitIndex& index = combat_hit_index(frame);
    EXPECT_EQ(&index, &combat_hit_index(frame));
    ASSERT_EQ(index.shipShapes.size(), 2u);
    EXPECT_TRUE(index.shipShapes[0].has_value());
    EXPECT_FALSE(index.shipShapes[1].has_value());
    EXPECT_EQ(index.margin, w.rules.projectile_r);
    FirstHit answer;
    ASSERT_TRUE(HitIndex::first_hit(index, Segment::make({-5 * U, 0}, {20 * U, 0}), -1, {}, true, answer));
    EXPECT_EQ(answer.shipIndex, 0);
}

TEST(CombatFrameRecordsDeath, RequiredKindStateMember) {
    EXPECT_EQ(require_k(std::optional<int64_t>(4), "aegisHp"), 4);
    EXPECT_DEATH(require_k(std::optional<int64_t>(), "aegisHp"), "combat: k.aegisHp is missing");
    EXPECT_DEATH((void)require_k(std::optional<bool>(), "firedCharged"), "combat: k.firedCharged is missing");
}

TEST(CombatFrameRecords, BeamCandidatesOfSolids) {
    std::vector<BeamCandidate> list;
    SolidRecord s;
    s.body.id = 3;
    s.body.r = U;
    s.blocks = 8;
    beam_candidate(list, s);
    EXPECT_TRUE(list.empty());
    s.blocks.reset();
    s.body.shapes = make_shape_list({testing::square(2 * U)});
    beam_candidate(list, s);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].radius, testing::square(2 * U).boundR);
    EXPECT_EQ(list[0].facing, (Vec{U, 0}));
    EXPECT_EQ(list[0].enemyIndex, -1);
    s.body.gone = 1;
    beam_candidate(list, s);
    EXPECT_EQ(list.size(), 1u);
}

TEST(CombatFrame, ShotPlansFollowTheGunSlots) {
    std::vector<std::optional<GunUnits>> slots(3);
    slots[1] = GunUnits{};
    const ShotPlans plans = shot_plans_of(slots);
    ASSERT_EQ(plans.size(), 3u);
    EXPECT_FALSE(plans[0].has_value());
    EXPECT_TRUE(plans[1].has_value());
}

TEST(CombatFrame, ShotPlansCarryTheCardsAndTheBeamOfTheGun) {
    std::vector<std::optional<GunUnits>> slots(2);
    auto cards = std::make_shared<BoltCards>();
    cards->ricochet = 2;
    slots[0] = GunUnits{};
    slots[0]->cards = cards;
    slots[1] = GunUnits{};
    slots[1]->sustained = std::make_shared<const SustainedGun>(SustainedGun{4, 9, 30 * U});
    const ShotPlans plans = shot_plans_of(slots);
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0]->cards, cards);
    EXPECT_EQ(plans[0]->beam, nullptr);
    EXPECT_EQ(plans[1]->cards, nullptr);
    ASSERT_NE(plans[1]->beam, nullptr);
    EXPECT_EQ(plans[1]->beam->damage, 9);
    EXPECT_EQ(plans[1]->beam->length, 30 * U);
}

} // namespace
} // namespace hv::combat
