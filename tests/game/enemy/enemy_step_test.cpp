#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/body_motion.h"
#include "enemy/context.h"
#include "enemy/shared_ops.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/test_bounds.h"
#include "game/support/test_records.h"
#include "geometry/solid_bodies.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using testv::kOne;

using enemy::EnemyContext;
using enemy::EnemyStepResult;
using enemy::EnemyTuning;


std::size_t slot(EnemyKind kind) { return static_cast<std::size_t>(kind); }

EnemyTuning small_tuning() {
    EnemyTuning t;
    for (EnemyKind kind : {EnemyKind::REPAIR_DRONE, EnemyKind::KILNMAW_CRYSTAL, EnemyKind::SUTURE_ANCHOR,
                           EnemyKind::KILNBORN_PISTON, EnemyKind::CULVERIN, EnemyKind::EMBER_WASP,
                           EnemyKind::CINDER_BRUTE, EnemyKind::KILNBORN, EnemyKind::TOLLBOOTH}) {
        enemy::EnemyQuery q;
        q.radius = (static_cast<int64_t>(kind) + 1) * kOne;
        t.queries[slot(kind)] = q;
    }
    t.damp_per_tick = kOne / 2;
    t.grid_min_shift = 20;
    t.max_telegraphs = 12;
    t.hulls["lance"];
    return t;
}

EnemyRecord make_enemy(EnemyKind kind, int64_t id, Vec pos, Vec vel = {}) {
    EnemyRecord e = enemy_test::enemy_at(kind, id, pos);
    e.vel = vel;
    return e;
}

EnemyRecord channelling_drone(int64_t id, int64_t vent) {
    EnemyRecord e = make_enemy(EnemyKind::REPAIR_DRONE, id, {3 * kOne, 4 * kOne});
    e.phase = 4;
    e.state.get_if<RepairDroneState>()->targetVent = vent;
    return e;
}

ZoneRecord make_zone(int64_t id, Vec pos) {
    ZoneRecord z;
    z.body.id = id;
    z.body.pos = pos;
    z.active = true;
    return z;
}

// Two seats, three telegraphs already in the world.
struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(small_tuning(), 3, 2) {}
};

World small_world() {
    World w;
    EnemyRecord gone = make_enemy(EnemyKind::KILNMAW_CRYSTAL, 11, {kOne, kOne});
    gone.gone = 20;
    gone.phase = 9;
    w.enemies = {channelling_drone(10, 7), gone, make_enemy(EnemyKind::SUTURE_ANCHOR, 12, {-kOne, 2 * kOne}),
                 channelling_drone(13, 7)};
    w.enemies[3].wp = 4;  // a drone on waypoint 4 does not channel
    w.seats = {enemy_test::lance_at(101, {0, 0}), std::nullopt};
    w.zones = {make_zone(7, {5 * kOne, 0})};
    SolidBody solid;
    solid.id = 40;
    solid.pos = {kOne, -kOne};
    solid.radius = 2 * kOne;
    solid.facing = {0, kOne};
    w.solids = {solid};
    return w;
}

TEST(EnemyContextPrepare, FillsTheTickFromASmallWorld) {
    World w = small_world();
    EnemyContext c;
    w.prepare(c, true);
    EXPECT_EQ(c.tuning, &w.tuning);
    EXPECT_EQ(c.tick, 30);
    EXPECT_EQ(c.seats, 2);
    EXPECT_EQ(c.enemies, &w.enemies);
    ASSERT_EQ(c.ships.size(), 2u);
    ASSERT_NE(c.ships[0], nullptr);
    EXPECT_EQ(c.ships[0]->id, 101);
    EXPECT_EQ(c.ships[1], nullptr);
    EXPECT_EQ(c.ships_visible, c.ships);
    EXPECT_FALSE(c.prepared);
    EXPECT_TRUE(c.ships_before.empty());
    ASSERT_EQ(c.zones.size(), 1u);
    EXPECT_EQ(c.zones[0].body.id, 7);
    ASSERT_EQ(c.solid_bodies.size(), 1u);
    EXPECT_EQ(c.solid_bodies[0].id, 40);
    EXPECT_EQ(c.solid_bodies[0].r, 2 * kOne);
    EXPECT_EQ(c.solid_bodies[0].facing, (Vec{0, kOne}));
    EXPECT_TRUE(c.solid_bodies[0].present);
    EXPECT_FALSE(c.solid_bodies[0].struck);
    EXPECT_EQ(c.vent_channellers, (std::map<int64_t, int64_t>{{7, 1}}));
    // Gone enemies keep their radius entry but no grid row.
    const int64_t drone_r = (slot(EnemyKind::REPAIR_DRONE) + 1) * kOne;
    EXPECT_EQ(c.body_radius, (std::map<int64_t, int64_t>{{10, drone_r},
                                                         {11, (slot(EnemyKind::KILNMAW_CRYSTAL) + 1) * kOne},
                                                         {12, (slot(EnemyKind::SUTURE_ANCHOR) + 1) * kOne},
                                                         {13, drone_r}}));
    EXPECT_EQ(c.grid.ids, (std::vector<int64_t>{10, 0, 12, 13}));
    EXPECT_EQ(c.grid.phase, (std::vector<int64_t>{4, 0, 0, 4}));
    EXPECT_EQ(c.grid.kind[1], -1);
    EXPECT_EQ(c.grid.keep, (std::vector<uint8_t>{1, 0, 1, 1}));
    EXPECT_EQ(c.grid.x[2], -kOne);
    EXPECT_EQ(c.random, &w.random);
    EXPECT_EQ(c.next_id, 500);
    EXPECT_EQ(c.world_telegraphs, 3);
    EXPECT_EQ(c.max_telegraphs, 12);
}

TEST(EnemyContextPrepare, ClampsTheSeatCount) {
    for (auto [given, used] : {std::pair<int64_t, int64_t>{0, 1}, {1, 1}, {16, 16}, {40, 16}}) {
        World w = small_world();
        EnemyContext c;
        ASSERT_TRUE(c.begin_tick(w.tuning, w.enemies, w.seats, w.zones, w.solids, {}, {}, test::no_bounds(), 1, w.random, 0,
                                 0, given, false));
        EXPECT_EQ(c.seats, used) << given;
    }
}

TEST(EnemyContextPrepare, ReuseKeepsStorageAndDropsLastTicksOutputs) {
    World w = small_world();
    EnemyContext c;
    w.prepare(c, true);
    c.shots.resize(5);
    c.telegraphs.resize(3);
    c.zone_drains = {7, 7};
    c.queue_effect(10, [](EnemyRecord& e) { e.hp = 0; });
    c.prepare_for(w.enemies[0]);
    const auto* zone_storage = c.zones.data();
    const auto* shot_storage = c.shots.data();
    const auto* id_column = c.grid.ids.data();
    w.prepare(c, true, 31);
    EXPECT_EQ(c.zones.data(), zone_storage);
    EXPECT_EQ(c.shots.data(), shot_storage);
    EXPECT_EQ(c.grid.ids.data(), id_column);
    EXPECT_GE(c.shots.capacity(), 5u);
    EXPECT_TRUE(c.shots.empty());
    EXPECT_TRUE(c.telegraphs.empty());
    EXPECT_TRUE(c.zone_drains.empty());
    EXPECT_TRUE(c.deferred.empty());
    EXPECT_FALSE(c.prepared);
    EXPECT_EQ(c.tick, 31);

    // A fresh context for the same tick holds the same contents.
    auto fresh = enemy::make_context(w.tuning, w.enemies, w.seats, w.zones, w.solids, {}, {}, test::no_bounds(), 31, w.random, 500, 3, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->grid.ids, c.grid.ids);
    EXPECT_EQ(fresh->body_radius, c.body_radius);
    EXPECT_EQ(fresh->vent_channellers, c.vent_channellers);
    EXPECT_EQ(fresh->ships.size(), c.ships.size());
    EXPECT_EQ(fresh->footprint() > sizeof(EnemyContext), true);
}

TEST(EnemyContextPrepareDeathTest, AChannellingDroneWithAnotherStateIsFatal) {
    World w = small_world();
    w.enemies[0].state = fresh_state(EnemyKind::SENTRY, 0);
    EnemyContext c;
    EXPECT_DEATH(w.prepare(c, false), "enemy state: repair-drone is not sentry");
}

TEST(EnemyContextPrepareDeathTest, AKindOutsideTheRegistryIsFatal) {
    World w = small_world();
    w.enemies.push_back(make_enemy(EnemyKind::WARDEN, 30, {}));
    EnemyContext c;
    EXPECT_DEATH(w.prepare(c, false), "enemy body profile: kind warden is not in the registry");
}

TEST(EnemySteps, AWorldWithoutEnemiesHandsBackShipsAndIds) {
    World w = small_world();
    w.enemies.clear();
    EnemyContext c;
    w.prepare(c, true);
    const EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, c, nullptr, {});
    EXPECT_TRUE(pass.enemies.empty());
    ASSERT_EQ(pass.seats.size(), 2u);
    ASSERT_TRUE(pass.seats[0].has_value());
    EXPECT_EQ(pass.seats[0]->id, 101);
    EXPECT_FALSE(pass.seats[1].has_value());
    EXPECT_TRUE(pass.telegraphs.empty());
    EXPECT_TRUE(pass.shots.empty());
    EXPECT_TRUE(pass.zone_drains.empty());
    EXPECT_EQ(pass.next_id, 500);
}

// Owned parts only hold still and then move by the shared body motion.
TEST(EnemySteps, StepsEveryEnemyInListOrder) {
    World w;
    EnemyRecord anchor = make_enemy(EnemyKind::SUTURE_ANCHOR, 1, {kOne, kOne}, {4 * kOne, 0});
    anchor.navPath = std::vector<Vec>{{0, 0}};
    anchor.navAt = 0;
    anchor.emergeFor = 1;
    anchor.r = 5;
    EnemyRecord frozen = make_enemy(EnemyKind::KILNMAW_CRYSTAL, 2, {0, 0}, {2 * kOne, 0});
    frozen.frozenFor = 1;
    frozen.navAt = 3;
    EnemyRecord gone = make_enemy(EnemyKind::KILNBORN_PISTON, 3, {0, 0}, {kOne, kOne});
    gone.gone = 5;
    gone.r = 9;
    EnemyRecord piston = make_enemy(EnemyKind::KILNBORN_PISTON, 4, {-kOne, 0}, {kOne, 0});
    piston.pinnedFor = 2;
    piston.pinnedPos = Vec{-kOne, 0};
    w.enemies = {anchor, frozen, gone, piston};
    w.seats = {enemy_test::lance_at(101, {0, 0})};
    EnemyContext c;
    w.prepare(c, true);
    const EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, c, nullptr, {});
    ASSERT_EQ(pass.enemies.size(), 4u);

    const EnemyRecord& a = pass.enemies[0];
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(a.vel, (Vec{0, 0}));
    EXPECT_EQ(a.pos, (Vec{kOne, kOne}));
    EXPECT_FALSE(a.navPath.has_value());
    EXPECT_FALSE(a.navAt.has_value());
    EXPECT_FALSE(a.emergeFor.has_value());
    EXPECT_FALSE(a.r.has_value());

    // Copied one tick older but not stepped: velocity and nav path stay.
    const EnemyRecord& f = pass.enemies[1];
    EXPECT_EQ(f.frozenFor, 0);
    EXPECT_EQ(f.vel, (Vec{2 * kOne, 0}));
    EXPECT_EQ(f.navAt, 3);

    const EnemyRecord& g = pass.enemies[2];
    EXPECT_EQ(g.vel, (Vec{kOne, kOne}));
    EXPECT_EQ(g.r, 9);

    const EnemyRecord& p = pass.enemies[3];
    EXPECT_EQ(p.vel, (Vec{0, 0}));
    EXPECT_FALSE(p.pinnedFor.has_value());
    EXPECT_FALSE(p.pinnedPos.has_value());
    EXPECT_TRUE(c.prepared);
    EXPECT_EQ(c.ships_before, c.ships);
}

TEST(EnemySteps, DeferredEffectsReachTheFirstLiveEnemyWithTheId) {
    World w;
    EnemyRecord gone = make_enemy(EnemyKind::SUTURE_ANCHOR, 5, {0, 0});
    gone.gone = 2;
    w.enemies = {make_enemy(EnemyKind::SUTURE_ANCHOR, 4, {0, 0}), make_enemy(EnemyKind::SUTURE_ANCHOR, 4, {0, 0}),
                 gone};
    EnemyContext c;
    w.prepare(c, true);
    c.queue_effect(4, [](EnemyRecord& e) { e.hp -= 3; });
    c.queue_effect(4, [](EnemyRecord& e) { e.hp *= 2; });
    c.queue_effect(5, [](EnemyRecord& e) { e.hp = 99; });
    c.queue_effect(77, [](EnemyRecord& e) { e.hp = 99; });
    const EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, c, nullptr, {});
    EXPECT_EQ(pass.enemies[0].hp, 14);  // in insertion order: (10 - 3) * 2
    EXPECT_EQ(pass.enemies[1].hp, 10);
    EXPECT_EQ(pass.enemies[2].hp, 10);
}

TEST(EnemySteps, EqualInputsGiveEqualResults) {
    auto run = [] {
        World w;
        w.enemies = {make_enemy(EnemyKind::SUTURE_ANCHOR, 1, {kOne, 2 * kOne}, {3, 4}),
                     make_enemy(EnemyKind::KILNMAW_CRYSTAL, 2, {-kOne, 0}, {kOne, kOne})};
        w.enemies[1].tauntFor = 1;
        w.seats = {enemy_test::lance_at(9, {0, 0})};
        EnemyContext c;
        w.prepare(c, false);
        const EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, c, nullptr, {});
        std::vector<NativeValue> out;
        for (const EnemyRecord& e : pass.enemies) out.push_back(enemy_to_native(e));
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].equals(second[i])) << i;
}

TEST(EnemyStepsDeathTest, KindsWithoutAStepAreRefused) {
    for (EnemyKind kind : {EnemyKind::TOLLBOOTH}) {
        World w;
        w.enemies = {make_enemy(kind, 1, {0, 0})};
        EnemyContext c;
        w.prepare(c, false);
        const std::string message = "enemy dispatch: no native step for kind " + enemy_kind_name(kind);
        EXPECT_DEATH(enemy::step_world(w.enemies, w.seats, c, nullptr, {}), message);
    }
}

TEST(EnemyDispatch, OnlyTheOwnedPartsHaveAStepSoFar) {
    for (int k = 0; k < kEnemyKindCount; ++k) {
        const auto kind = static_cast<EnemyKind>(k);
        const bool still = kind == EnemyKind::KILNBORN_PISTON || kind == EnemyKind::KILNMAW_CRYSTAL ||
                           kind == EnemyKind::SUTURE_ANCHOR || kind == EnemyKind::CULVERIN ||
                           kind == EnemyKind::PULSAR || kind == EnemyKind::PULSAR_EJECTA;
        EXPECT_EQ(enemy::kind_step(kind) != nullptr, still) << enemy_kind_name(kind);
    }
    EXPECT_EQ(enemy::kind_step(EnemyKind::UNSET), nullptr);
}

TEST(BodyMotion, DampsThenMovesAndClearsThePinWithoutPieces) {
    World w;
    EnemyContext c;
    w.prepare(c, false);
    EnemyRecord e = make_enemy(EnemyKind::CULVERIN, 1, {kOne, -kOne}, {2 * kOne, -3});
    e.pinnedFor = 3;
    e.pinnedPos = Vec{kOne, -kOne};
    enemy::move_body(e, c);
    EXPECT_EQ(e.vel, (Vec{kOne, -2}));  // fixed_mul rounds toward negative infinity
    EXPECT_EQ(e.pos, (Vec{2 * kOne, -kOne - 2}));
    EXPECT_FALSE(e.pinnedFor.has_value());
    EXPECT_FALSE(e.pinnedPos.has_value());
}

TEST(BodyMotion, ProfileMarksCommittedEnemies) {
    const EnemyTuning t = small_tuning();
    struct Case {
        EnemyKind kind;
        int64_t phase;
        int64_t target;
        bool gone;
        bool no_pin;
    };
    const Case cases[] = {
        {EnemyKind::REPAIR_DRONE, 4, -1, false, true},   {EnemyKind::REPAIR_DRONE, 3, -1, false, false},
        {EnemyKind::REPAIR_DRONE, 4, -1, true, false},   {EnemyKind::CINDER_BRUTE, 0, 5, false, true},
        {EnemyKind::CINDER_BRUTE, 0, -1, false, false},  {EnemyKind::KILNBORN, 81, -1, false, true},
        {EnemyKind::KILNBORN, 84, -1, false, true},      {EnemyKind::KILNBORN, 83, -1, false, false},
        {EnemyKind::CULVERIN, 4, 5, false, false},
    };
    for (const Case& k : cases) {
        EnemyRecord e = make_enemy(k.kind, 1, {});
        e.phase = k.phase;
        e.target = k.target;
        if (k.gone) e.gone = 1;
        const enemy::BodyProfile profile = enemy::body_profile(t, e);
        EXPECT_EQ(profile.no_pin, k.no_pin) << enemy_kind_name(k.kind) << " " << k.phase;
        EXPECT_EQ(profile.radius, (slot(k.kind) + 1) * kOne);
    }
}

TEST(SharedOps, ShipAndZoneLookups) {
    EnemyContext c;
    auto a = std::make_shared<const ShipRecord>(enemy_test::lance_at(-1, {3 * kOne, 0}));
    auto b = std::make_shared<const ShipRecord>(enemy_test::lance_at(2, {-3 * kOne, 0}));
    ShipRecord downed_ship = enemy_test::lance_at(3, {kOne, 0});
    downed_ship.downed = true;
    auto downed = std::make_shared<const ShipRecord>(downed_ship);
    const EnemyContext::ShipList ships{a, nullptr, downed, b};
    EXPECT_EQ(enemy::ship_by_id(ships, -1), nullptr);
    EXPECT_EQ(enemy::ship_by_id(ships, 2), b.get());
    EXPECT_EQ(enemy::nearest_ship({0, 0}, ships, false, 0), 2);  // a tie goes to the later ship
    EXPECT_EQ(enemy::nearest_ship({0, 0}, ships, true, 3 * kOne), 2);
    EXPECT_EQ(enemy::nearest_ship({0, 0}, ships, true, 3 * kOne - 1), -1);
    EXPECT_EQ(enemy::nearest_ship({0, 0}, {nullptr, downed}, false, 0), -1);

    c.owned_zones = {make_zone(1, {kOne, 0}), make_zone(2, {-kOne, 0})};
    c.owned_zones[1].sealedFor = 2;
    c.zones = c.owned_zones;
    EXPECT_EQ(enemy::nearest_zone(c, {0, 0})->body.id, 1);  // a tie goes to the earlier zone
    EXPECT_EQ(enemy::zone_by_id(c, 2), &c.zones[1]);
    EXPECT_EQ(enemy::zone_by_id(c, -1), nullptr);
    EXPECT_TRUE(enemy::zone_usable(c.zones[0]));
    EXPECT_FALSE(enemy::zone_usable(c.zones[1]));
    c.zones = {};
    EXPECT_EQ(enemy::nearest_zone(c, {0, 0}), nullptr);
}

TEST(SharedOps, ReplaceShipKeepsAHiddenEntryHidden) {
    EnemyContext c;
    auto a = std::make_shared<const ShipRecord>(enemy_test::lance_at(1, {}));
    auto b = std::make_shared<const ShipRecord>(enemy_test::lance_at(2, {}));
    c.ships = {a, b};
    c.ships_visible = {a, nullptr};
    c.prepared = true;
    c.ships_before = {a, b};
    auto a2 = std::make_shared<const ShipRecord>(enemy_test::lance_at(1, {kOne, 0}));
    auto b2 = std::make_shared<const ShipRecord>(enemy_test::lance_at(2, {kOne, 0}));
    c.replace_ship(0, a2);
    c.replace_ship(1, b2);
    EXPECT_EQ(c.ships, (EnemyContext::ShipList{a2, b2}));
    EXPECT_EQ(c.ships_before, (EnemyContext::ShipList{a2, b2}));
    EXPECT_EQ(c.ships_visible, (EnemyContext::ShipList{a2, nullptr}));
}

TEST(SharedOps, EnemyLookupsAndChildren) {
    World w;
    EnemyRecord child = make_enemy(EnemyKind::SUTURE_ANCHOR, 2, {});
    child.parent = 1;
    EnemyRecord dead_child = child;
    dead_child.id = 3;
    dead_child.gone = 4;
    EnemyRecord odd = make_enemy(EnemyKind::SUTURE_ANCHOR, -1, {});
    w.enemies = {make_enemy(EnemyKind::SUTURE_ANCHOR, 1, {}), child, dead_child, odd};
    EnemyContext c;
    w.prepare(c, false);
    EXPECT_EQ(c.find_enemy(-1), nullptr);
    EXPECT_EQ(c.find_enemy(2), &w.enemies[1]);
    EXPECT_EQ(enemy::live_children(c, 1), 1);
    EXPECT_EQ(enemy::hull_mass(w.tuning, "herald"), std::nullopt);
    w.tuning.hulls["herald"].mass = 7;
    EXPECT_EQ(enemy::hull_mass(w.tuning, "herald"), 7);
}

TEST(SharedOps, SeparationPushesAwayFromTheSameKindAtTickStart) {
    World w;
    w.enemies = {make_enemy(EnemyKind::SUTURE_ANCHOR, 1, {0, 0}),
                 make_enemy(EnemyKind::SUTURE_ANCHOR, 2, {kOne, 0}),
                 make_enemy(EnemyKind::KILNMAW_CRYSTAL, 3, {0, kOne / 2})};
    EnemyContext c;
    w.prepare(c, false);
    // Half the radius away: half the acceleration, pointing away.
    const Vec push = enemy::separation_push(c, 1, {0, 0}, EnemyKind::SUTURE_ANCHOR, 2 * kOne, 1000);
    EXPECT_EQ(push, (Vec{-500, 0}));
    EXPECT_EQ(enemy::separation_push(c, 1, {0, 0}, EnemyKind::SUTURE_ANCHOR, kOne, 1000), (Vec{0, 0}));
}

// Suture-anchors hold still, so contact is tested where they stand.
struct ContactWorld : World {
    ContactWorld(bool consumes, bool shapes_null) {
        tuning.contacts[slot(EnemyKind::SUTURE_ANCHOR)] = enemy::ContactRule{30, consumes, false, "suture-anchor"};
        tuning.contact_rebill = 20;
        enemy::HitGeometry g;
        g.shapes_null = shapes_null;
        g.bound_r = 2 * kOne;
        if (!shapes_null) g.shapes = {testr::square(kOne / 4, kOne / 4 * 3 / 2)};
        tuning.geometry[slot(EnemyKind::SUTURE_ANCHOR)] = g;
        for (const char* hull : {"lance", "bastion"}) tuning.hulls[hull].shapes = {testr::square(kOne, kOne * 3 / 2)};
        enemies = {make_enemy(EnemyKind::SUTURE_ANCHOR, 1, {0, 0})};
    }
    EnemyStepResult run(int64_t tick = 30) {
        EnemyContext c;
        prepare(c, false, tick);
        return enemy::step_world(enemies, seats, c, nullptr, {});
    }
};

ShipRecord ship_at(int64_t id, int64_t x, const char* hull = "lance") {
    ShipRecord s = enemy_test::lance_at(id, {x, 0});
    s.facing = {kOne, 0};
    s.hullId = hull;
    s.shield = 10;
    return s;
}

TEST(EnemyContact, TheFirstTouchedShipInSeatOrderTakesTheDamage) {
    ContactWorld w(false, true);
    w.seats = {ship_at(1, 8 * kOne), std::nullopt, ship_at(2, 2 * kOne), ship_at(3, 2 * kOne, "bastion")};
    const EnemyStepResult pass = w.run();
    EXPECT_EQ(pass.seats[0]->hp, 100);
    const ShipRecord& hit = *pass.seats[2];
    EXPECT_EQ(hit.shield, 0);
    EXPECT_EQ(hit.hp, 80);
    EXPECT_EQ(hit.lastDamageTick, 30);
    EXPECT_FALSE(hit.downed);
    EXPECT_EQ(pass.seats[3]->hp, 100);
    EXPECT_EQ(pass.enemies[0].contactFor, 20);
    EXPECT_FALSE(pass.enemies[0].gone.has_value());
}

TEST(EnemyContact, CooldownDashingLancesAndDownedShips) {
    struct Case {
        const char* name;
        std::optional<int64_t> contact_for;
        int64_t sig_for;
        bool downed;
        int64_t first_hp;
        std::optional<int64_t> contact_after;
    };
    const Case cases[] = {
        {"cooldown ends this tick", 1, 0, false, 80, 20},
        {"cooldown still running", 2, 0, false, 100, 1},
        {"dashing lance is passed over", std::nullopt, 5, false, 100, 20},
        {"downed ship is passed over", std::nullopt, 0, true, 100, 20},
    };
    for (const Case& k : cases) {
        ContactWorld w(false, true);
        w.enemies[0].contactFor = k.contact_for;
        ShipRecord first = ship_at(1, kOne);
        first.sigFor = k.sig_for;
        first.downed = k.downed;
        w.seats = {first, ship_at(2, -kOne, "bastion")};
        const EnemyStepResult pass = w.run();
        EXPECT_EQ(pass.seats[0]->hp, k.first_hp) << k.name;
        EXPECT_EQ(pass.seats[1]->hp, k.first_hp == 100 && k.contact_after == 20 ? 80 : 100) << k.name;
        EXPECT_EQ(pass.enemies[0].contactFor, k.contact_after) << k.name;
    }
}

TEST(EnemyContact, AConsumingEnemyDiesAndCanDownTheShip) {
    ContactWorld w(true, true);
    ShipRecord weak = ship_at(1, kOne);
    weak.hp = 20;
    weak.shield = 5;
    weak.helpedBy = 4;
    w.seats = {weak};
    const EnemyStepResult pass = w.run(44);
    const ShipRecord& s = *pass.seats[0];
    EXPECT_EQ(s.hp, 0);
    EXPECT_EQ(s.shield, 0);
    EXPECT_TRUE(s.downed);
    EXPECT_EQ(s.respawnIn, -1);
    EXPECT_EQ(s.downBy, "enemy:suture-anchor");
    EXPECT_EQ(s.helpedBy, -1);
    EXPECT_EQ(pass.enemies[0].hp, 0);
    EXPECT_EQ(pass.enemies[0].gone, 44);
    EXPECT_FALSE(pass.enemies[0].contactFor.has_value());
}

TEST(EnemyContact, InboundShareScalesTheDamage) {
    ContactWorld w(false, true);
    ShipRecord s = ship_at(1, kOne);
    s.inboundMilli = 499;  // 14.97 rounds to 15
    s.shield = 0;
    w.seats = {s};
    EXPECT_EQ(w.run().seats[0]->hp, 85);
}

TEST(EnemyContact, TheNarrowTestNeedsTheShapesToMeet) {
    for (auto [x, hit] : {std::pair<int64_t, bool>{2 * kOne, false}, {kOne + kOne / 10, true}}) {
        ContactWorld w(false, false);
        w.seats = {ship_at(1, x)};
        EXPECT_EQ(w.run().seats[0]->hp, hit ? 80 : 100) << x;
    }
}

TEST(EnemyContact, AWorldOfGoneEnemiesPlacesNoHulls) {
    ContactWorld w(false, true);
    w.enemies[0].gone = 3;
    w.seats = {ship_at(1, 0, "unknown-hull")};
    const EnemyStepResult pass = w.run();
    EXPECT_EQ(pass.seats[0]->hp, 100);
    EXPECT_EQ(pass.enemies[0].gone, 3);
}

TEST(EnemyContactDeathTest, AHullWithoutUnitsIsFatalWhileEnemiesLive) {
    ContactWorld w(false, true);
    w.seats = {ship_at(1, 0, "unknown-hull")};
    EXPECT_DEATH(w.run(), "enemy prepared: no hull units for unknown-hull");
}

TEST(MakeBolt, CopiesTheShot) {
    enemy::EnemyShot shot;
    shot.pos = {kOne, 2};
    shot.vel = {3, 4};
    shot.damage = 9;
    shot.life = 40;
    shot.name = "spit";
    shot.owner = 17;
    shot.heavy = true;
    shot.source = "enemy:burr";
    const BoltRecord bolt = enemy::make_bolt(shot, 88, 100);
    EXPECT_EQ(bolt.body.id, 88);
    EXPECT_EQ(bolt.body.pos, shot.pos);
    EXPECT_EQ(bolt.body.vel, shot.vel);
    EXPECT_EQ(bolt.dmg, 9);
    EXPECT_EQ(bolt.owner, -1);
    EXPECT_EQ(bolt.dieTick, 140);
    EXPECT_EQ(bolt.hullId, "spit");
    EXPECT_EQ(bolt.supportOwner, 17);
    EXPECT_EQ(bolt.by, "enemy:burr");
    EXPECT_EQ(bolt.heavy, true);
    shot.heavy.reset();
    shot.owner.reset();
    shot.source.reset();
    const BoltRecord plain = enemy::make_bolt(shot, 89, 100);
    EXPECT_FALSE(plain.heavy.has_value());
    EXPECT_FALSE(plain.supportOwner.has_value());
    EXPECT_FALSE(plain.by.has_value());
}

TEST(MakeBoltDeathTest, AHeavyFlagOfFalseIsFatal) {
    enemy::EnemyShot shot;
    shot.heavy = false;
    EXPECT_DEATH(enemy::make_bolt(shot, 1, 1), "combat: EnemyShot heavy is singleton true");
}

} // namespace
} // namespace hv
