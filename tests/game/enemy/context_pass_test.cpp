#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "geometry/solid_bodies.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/gravity.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;

enemy::EnemyTuning tuning_with(EnemyKind kind, bool sight) {
    enemy::EnemyTuning t;
    enemy::EnemyQuery q;
    q.radius = kOne;
    q.sight = sight;
    t.queries[static_cast<std::size_t>(kind)] = q;
    t.damp_per_tick = kOne;
    t.warp_cooldown_ticks = 12;
    t.eject_speed_min = 3 * kOne;
    t.hulls["lance"];
    return t;
}

EnemyRecord enemy_at(EnemyKind kind, int64_t id, Vec pos) {
    EnemyRecord e = enemy_test::enemy_at(kind, id, pos);
    e.hp = 5;
    return e;
}

ShipRecord ship_at(int64_t id, Vec pos) {
    ShipRecord s = enemy_test::lance_at(id, pos);
    s.hp = 10;
    return s;
}

CollisionBody circle(Vec pos, int64_t r) {
    CollisionBody b;
    b.pos = pos;
    b.radius = r;
    return b;
}

struct Tick {
    enemy::EnemyTuning tuning = tuning_with(EnemyKind::KILNMAW_CRYSTAL, true);
    std::vector<EnemyRecord> enemies;
    std::vector<std::optional<ShipRecord>> seats;
    std::vector<ZoneRecord> zones;
    std::vector<SolidBody> solids;
    std::vector<CollisionBody> blocking;
    std::vector<CollisionBody> sight;
    Random random{3};
    CircleBounds bounds;

    Tick() { bounds.r = 1000 * kOne; }
};

TEST(EnemyContextBounds, NoBoundsGiveNoContext) {
    Tick t;
    EXPECT_EQ(enemy::make_context(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, nullptr, 1,
                                  t.random, 10, 0, 1),
              nullptr);
    enemy::EnemyContext kept;
    EXPECT_FALSE(kept.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, nullptr, 1,
                                 t.random, 10, 0, 1, true));
    EXPECT_EQ(kept.tuning, nullptr);
    auto fresh = enemy::make_context(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds,
                                     1, t.random, 10, 0, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->bounds_kind, "circle");
    EXPECT_EQ(fresh->arena, &t.bounds);
    EXPECT_EQ(fresh->next_id, 10);
}

TEST(EnemyContextBounds, BorrowedAndCopiedListsReadTheSame) {
    Tick t;
    ZoneRecord zone;
    zone.body.id = 4;
    t.zones = {zone};
    t.blocking = {circle({kOne, 0}, kOne)};
    t.sight = {circle({2 * kOne, 0}, kOne), circle({3 * kOne, 0}, kOne)};
    enemy::EnemyContext kept;
    ASSERT_TRUE(kept.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                                t.random, 10, 0, 1, true));
    EXPECT_EQ(kept.zones.data(), t.zones.data());  // the tick's own list
    EXPECT_EQ(kept.sight_pieces.data(), t.sight.data());
    auto fresh = enemy::make_context(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds,
                                     1, t.random, 10, 0, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->zones.data(), t.zones.data());  // an owned copy
    for (const enemy::EnemyContext* c : {&kept, fresh.get()}) {
        ASSERT_EQ(c->zones.size(), 1u);
        EXPECT_EQ(c->zones[0].body.id, 4);
        EXPECT_EQ(c->blocking_pieces.size(), 1u);
        EXPECT_EQ(c->sight_pieces.size(), 2u);
        EXPECT_EQ(c->sight_pieces[1].pos, (Vec{3 * kOne, 0}));
    }
}

TEST(EnemyContextBounds, EachTickTakesTheChrysalisShieldAndClearsTheNavigation) {
    Tick t;
    t.tuning.chrysalis.SHIELD_R = 9 * kOne;
    enemy::EnemyContext kept;
    kept.nav.work = 40;
    kept.nav.ready = true;
    ASSERT_TRUE(kept.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                                t.random, 10, 0, 1, true));
    EXPECT_EQ(kept.chrysalis_shield_radius, 9 * kOne);
    EXPECT_EQ(kept.nav.work, 0);
    EXPECT_FALSE(kept.nav.ready);
    kept.clear_keep_storage();
    EXPECT_EQ(kept.chrysalis_shield_radius, 0);
}

TEST(EnemyContextSight, ASightBlockingPieceHidesTheShipsBehindIt) {
    Tick t;
    t.seats = {ship_at(1, {10 * kOne, 0}), std::nullopt, ship_at(2, {0, 10 * kOne})};
    t.sight = {circle({5 * kOne, 0}, kOne)};
    const EnemyRecord seer = enemy_at(EnemyKind::KILNMAW_CRYSTAL, 7, {0, 0});
    enemy::EnemyContext c;
    ASSERT_TRUE(c.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                             t.random, 10, 0, 1, false));
    c.prepare_for(seer);
    EXPECT_TRUE(c.prepared);
    ASSERT_EQ(c.ships_visible.size(), 3u);
    EXPECT_EQ(c.ships_visible[0], nullptr);
    EXPECT_EQ(c.ships_visible[2], c.ships[2]);
    EXPECT_NE(c.ships[0], nullptr);  // hidden, not gone
    // A kind without sight sees through the piece.
    t.tuning = tuning_with(EnemyKind::KILNMAW_CRYSTAL, false);
    ASSERT_TRUE(c.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                             t.random, 10, 0, 1, true));
    c.prepare_for(seer);
    EXPECT_EQ(c.ships_visible[0], c.ships[0]);
}

// The steps ask the grids only when they hold the context's own lists; the
// blocking grid does once the step has built it over the list it borrowed.
TEST(EnemyContextGrids, AGridServesOnlyTheListItHolds) {
    Tick t;
    t.blocking = {circle({5 * kOne, 0}, kOne), circle({0, 5 * kOne}, kOne)};
    t.sight = {circle({5 * kOne, 0}, kOne)};
    enemy::EnemyContext c;
    ASSERT_TRUE(c.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                             t.random, 10, 0, 1, true));
    EXPECT_EQ(c.sight_grid_of_pieces(), &c.sight_grid);
    EXPECT_EQ(c.blocking_grid_of_pieces(), nullptr) << "not built yet";
    const std::vector<CollisionBody> other = t.blocking;
    c.blocking_grid.build(other);
    EXPECT_EQ(c.blocking_grid_of_pieces(), nullptr) << "a copy is another list";
    c.blocking_grid.build(t.blocking);
    EXPECT_EQ(c.blocking_grid_of_pieces(), &c.blocking_grid);

    // Scanned or through the grid, the lines answer alike.
    for (const bool gridded : {false, true}) {
        c.blocking_grid.build(gridded ? std::span<const CollisionBody>(t.blocking)
                                      : std::span<const CollisionBody>(other));
        EXPECT_TRUE(c.blocking_line_blocked({0, 0}, {10 * kOne, 0}, 0)) << gridded;
        EXPECT_FALSE(c.blocking_line_blocked({0, 0}, {10 * kOne, 10 * kOne}, 0)) << gridded;
        EXPECT_TRUE(c.blocking_line_blocked({0, 0}, {10 * kOne, 2 * kOne}, kOne)) << gridded;
    }
    // A fresh context copies the lists, so its grid is only built by the step.
    auto fresh = enemy::make_context(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds,
                                     1, t.random, 10, 0, 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->blocking_grid_of_pieces(), nullptr);
    EXPECT_EQ(fresh->sight_grid_of_pieces(), &fresh->sight_grid);
}

std::shared_ptr<PilotGravity> portal_field(const char* kind) {
    auto field = std::make_shared<PilotGravity>();
    field->kind_text = kind;
    GravityWell plain;
    plain.center = {kOne, 0};
    GravityWell portal;
    portal.center = {0, 5 * kOne};
    auto core = std::make_shared<GravityCore>();
    core->r = 2 * kOne;
    core->policy = "portal";
    core->exit = Vec{9 * kOne, 9 * kOne};
    portal.core = core;
    GravityWell exitless = portal;
    auto no_exit = std::make_shared<GravityCore>(*core);
    no_exit->exit.reset();
    exitless.core = no_exit;
    field->wells = {plain, exitless, portal};
    return field;
}

TEST(EnemyPass, PortalWellsComeFromAWellsFieldOnly) {
    Tick t;
    enemy::EnemyContext c;
    ASSERT_TRUE(c.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                             t.random, 10, 0, 1, true));
    const auto wells = portal_field("wells");
    enemy::step_world(t.enemies, t.seats, c, wells.get(), t.blocking);
    ASSERT_EQ(c.portal_wells.size(), 1u);
    EXPECT_EQ(c.portal_wells[0].well, 2);
    EXPECT_EQ(c.portal_wells[0].center, (Vec{0, 5 * kOne}));
    EXPECT_EQ(c.portal_wells[0].exit, (Vec{9 * kOne, 9 * kOne}));
    EXPECT_EQ(c.portal_wells[0].core_r, 2 * kOne);
    EXPECT_FALSE(c.portal_wells[0].has_eject_dir);
    EXPECT_EQ(c.warp_cooldown_ticks, 12);
    EXPECT_EQ(c.eject_speed_min, 3 * kOne);
    // A field of kind "none" counts as no field.
    const auto none = portal_field("none");
    enemy::step_world(t.enemies, t.seats, c, none.get(), t.blocking);
    EXPECT_TRUE(c.portal_wells.empty());
    EXPECT_EQ(c.warp_cooldown_ticks, 0);
    EXPECT_EQ(c.eject_speed_min, 0);
}

TEST(EnemyPass, TheResultCarriesWhatTheTickNeeds) {
    Tick t;
    t.seats = {ship_at(1, {50 * kOne, 0})};
    EnemyRecord held = enemy_at(EnemyKind::KILNMAW_CRYSTAL, 7, {0, 0});
    held.vel = {kOne, 0};
    t.enemies = {held};
    enemy::EnemyContext c;
    ASSERT_TRUE(c.begin_tick(t.tuning, t.enemies, t.seats, t.zones, t.solids, t.blocking, t.sight, &t.bounds, 1,
                             t.random, 40, 0, 1, true));
    const enemy::EnemyStepResult pass = enemy::step_world(t.enemies, t.seats, c, nullptr, t.blocking);
    ASSERT_EQ(pass.enemies.size(), 1u);
    EXPECT_EQ(pass.enemies[0].vel, (Vec{0, 0}));  // a crystal is held by its kilnmaw
    ASSERT_EQ(pass.seats.size(), 1u);
    EXPECT_EQ(pass.seats[0]->id, 1);
    EXPECT_EQ(pass.next_id, 40);
    EXPECT_TRUE(pass.shots.empty());
    EXPECT_TRUE(pass.spawns.empty());
    EXPECT_TRUE(pass.telegraphs.empty());
    EXPECT_TRUE(pass.zone_drains.empty());
}

} // namespace
} // namespace hv
