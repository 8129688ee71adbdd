#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "enemy/context.h"
#include "enemy/dredger.h"
#include "game/support/field_world.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using enemy_test::lance_at;
using enemy_test::solid_at;
using field_test::FieldWorld;
using field_test::kOne;

DredgerState& ds(EnemyRecord& e) { return *e.state.get_if<DredgerState>(); }

TEST(Dredger, HeadsForTheSiteNearestHome) {
    struct Case {
        const char* name;
        std::vector<Vec> sites;
        int64_t reach;
        int64_t want_x;  // sign of the pull
    };
    const std::vector<Case> cases = {
        {"no site: west of home", {}, 0, -1},
        {"equally near: the earlier", {{5 * kOne, 0}, {-5 * kOne, 0}}, 0, 1},
        {"equally near, other order", {{-5 * kOne, 0}, {5 * kOne, 0}}, 0, -1},
        {"the nearer", {{-7 * kOne, 0}, {5 * kOne, 0}}, 0, 1},
        {"beyond the profile's reach", {{21 * kOne, 0}}, 0, -1},
        {"within its own reach", {{21 * kOne, 0}}, 30 * kOne, 1},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        for (std::size_t i = 0; i < c.sites.size(); ++i) {
            w.solids.push_back(solid_at(static_cast<int64_t>(i) + 70, c.sites[i]));
        }
        EnemyRecord e = enemy_at(EnemyKind::DREDGER, 9, {0, 0});
        ds(e).reachR = c.reach;
        w.enemies = {e};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(out.vel, (Vec{c.want_x * kOne / 4, 0})) << c.name;
        EXPECT_EQ(out.phase, 32) << c.name;
    }
}

TEST(Dredger, PassesOverASiteThatIsGone) {
    FieldWorld w;
    SolidBody gone = solid_at(70, {5 * kOne, 0});
    gone.radius = 0;
    w.solids = {gone, solid_at(71, {-7 * kOne, 0})};
    w.enemies = {enemy_at(EnemyKind::DREDGER, 9, {0, 0})};
    EnemyContext context;
    EXPECT_EQ(w.run(0, context, 100).vel, (Vec{-kOne / 4, 0}));
}

TEST(Dredger, MinesHaulsAndDelivers) {
    FieldWorld w;
    EnemyRecord e = enemy_at(EnemyKind::DREDGER, 9, {-6 * kOne, 0});
    e.home = {0, 0};
    e.phase = 32;
    w.enemies = {e};
    struct Beat {
        int64_t tick;
        Vec pos;
        int64_t phase;
        bool laden;
    };
    const std::vector<Beat> beats = {
        {100, {-6 * kOne, 0}, 33, false},  // at the fallback site: mine
        {104, {-6 * kOne, 0}, 33, false},
        {105, {-6 * kOne, 0}, 34, true},   // loaded: haul home
        {106, {-6 * kOne, 0}, 34, true},
        {107, {kOne / 2, 0}, 35, true},   // home: deliver
        {110, {kOne / 2, 0}, 35, true},
        {111, {kOne / 2, 0}, 32, false},  // delivered: back to the site
    };
    for (const Beat& b : beats) {
        w.enemies[0].pos = b.pos;
        EnemyContext context;
        EnemyRecord& out = w.advance(0, context, b.tick);
        EXPECT_EQ(out.phase, b.phase) << b.tick;
        EXPECT_EQ(ds(out).laden, b.laden) << b.tick;
    }
    EXPECT_EQ(ds(w.enemies[0]).ladenTick, 105);
}

EnemyRecord brute_at(Vec pos) {
    EnemyRecord b = enemy_at(EnemyKind::CINDER_BRUTE, 9, pos);
    b.phase = 7;
    return b;
}

TEST(CinderBrute, ANewBruteOpensFireAtOnce) {
    FieldWorld w;
    w.seats = {lance_at(1, {10 * kOne, 0})};
    EnemyRecord b = brute_at({0, 0});
    b.phaseTick = -1;
    w.enemies = {b};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(out.phase, 6);
    EXPECT_EQ(out.phaseTick, 100);
    EXPECT_EQ(out.volleyFired, 0);
    EXPECT_EQ(out.target, 1);
    EXPECT_TRUE(context.telegraphs.empty()) << "the first shell comes on the next step";
}

TEST(CinderBrute, VolleyLaysShellsOnItsRhythm) {
    struct Case {
        const char* name;
        Vec ship;
        int64_t since;
        int64_t fired;
        int64_t world_telegraphs;
        std::size_t want_shells;
        int64_t want_fired;
        int64_t want_phase;
    };
    const std::vector<Case> cases = {
        {"first shell at once", {10 * kOne, 0}, 0, 0, 0, 1, 1, 6},
        {"not yet the second", {10 * kOne, 0}, 9, 1, 0, 0, 1, 6},
        {"second after ten ticks", {10 * kOne, 0}, 10, 1, 0, 1, 2, 6},
        {"third after twenty", {10 * kOne, 0}, 20, 2, 0, 1, 3, 6},
        {"volley over", {10 * kOne, 0}, 30, 3, 0, 0, 3, 7},
        {"no ship in the arc: counted, not laid", {-10 * kOne, 0}, 10, 1, 0, 0, 2, 6},
        {"at the telegraph budget: counted, not laid", {10 * kOne, 0}, 10, 1, 10, 0, 2, 6},
        {"inside the minimum range: counted, not laid", {3 * kOne, 0}, 10, 1, 0, 0, 2, 6},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.world_telegraphs = c.world_telegraphs;
        w.seats = {lance_at(1, c.ship)};
        EnemyRecord b = brute_at({0, 0});
        b.phase = 6;
        b.phaseTick = 100 - c.since;
        b.volleyFired = c.fired;
        w.enemies = {b};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(out.volleyFired, c.want_fired) << c.name;
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        ASSERT_EQ(context.telegraphs.size(), c.want_shells) << c.name;
        for (const TelegraphRecord& shell : context.telegraphs) {
            EXPECT_EQ(shell.body.id, 500);
            EXPECT_EQ(shell.body.pos, c.ship);
            EXPECT_EQ(shell.body.r, 3 * kOne);
            EXPECT_EQ(shell.dmg, 12);
            EXPECT_EQ(shell.fillFor, 45);
            EXPECT_EQ(shell.fillTotal, 45);
            EXPECT_EQ(shell.flashFor, 0);
            ASSERT_TRUE(shell.k.has_value());
            EXPECT_EQ(shell.k->sourceKind, "cinder-brute");
            EXPECT_EQ(shell.k->damagesObjectives, false);
            EXPECT_EQ(shell.k->spawner, 9);
            EXPECT_FALSE(shell.k->by.has_value());
        }
    }
}

TEST(CinderBrute, ScatterLandsOnWholeUnitsInsideTheDisc) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.mortar.TELEGRAPH_R_U = 2;
    bool moved = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        FieldWorld w(t);
        w.random = Random{seed};
        w.seats = {lance_at(1, {10 * kOne, 0})};
        EnemyRecord b = brute_at({0, 0});
        b.phase = 6;
        b.phaseTick = 100;
        w.enemies = {b};
        EnemyContext context;
        (void)w.run(0, context, 100);
        ASSERT_EQ(context.telegraphs.size(), 1u);
        const Vec off = vec_sub(context.telegraphs[0].body.pos, Vec{10 * kOne, 0});
        EXPECT_EQ(off.x % kOne, 0);
        EXPECT_EQ(off.y % kOne, 0);
        const int64_t dx = off.x / kOne;
        const int64_t dy = off.y / kOne;
        EXPECT_LE(dx * dx + dy * dy, 4) << seed;
        moved = moved || dx != 0 || dy != 0;
    }
    EXPECT_TRUE(moved);
}

TEST(CinderBrute, AimsAtTheShipThatThreatensItsObjective) {
    struct Case {
        const char* name;
        std::vector<enemy::ObjectiveSpot> objectives;
        int64_t want;
    };
    const std::vector<Case> cases = {
        {"no objective: nearest to itself", {}, 1},
        {"nearest to the guarded objective", {{4, {-20 * kOne, 0}}}, 2},
        {"the objective nearest the brute is guarded", {{4, {-20 * kOne, 0}}, {5, {12 * kOne, 0}}}, 1},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.objectives = c.objectives;
        w.seats = {lance_at(1, {10 * kOne, 0}), lance_at(2, {-15 * kOne, 0}), lance_at(3, {40 * kOne, 0})};
        w.enemies = {brute_at({0, 0})};
        EnemyContext context;
        const EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(out.target, c.want) << c.name;
        EXPECT_EQ(out.vel, (Vec{0, 0})) << c.name << ": brakes to a stand";
    }
}

TEST(CinderBrute, WithoutAShipWalksHome) {
    FieldWorld w;
    EnemyRecord b = brute_at({10 * kOne, 0});
    b.home = {0, 0};
    w.enemies = {b};
    EnemyContext context;
    const EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(out.target, -1);
    EXPECT_EQ(out.vel, (Vec{-kOne / 4, 0}));
    EXPECT_EQ(out.facing, (Vec{0, kOne})) << "a quarter turn toward its motion";
}

} // namespace
} // namespace hv
