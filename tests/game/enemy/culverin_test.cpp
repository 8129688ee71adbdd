#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/context.h"
#include "enemy/step.h"
#include "game/support/enemy_world.h"
#include "game/support/test_bounds.h"
#include "game/support/threads.h"
#include "geometry/solid_bodies.h"
#include "math/fixed.h"
#include "records/enemy_record.h"
#include "records/enemy_state.h"
#include "records/telegraph.h"
#include "value/stored_tagged_text.h"

namespace hv {
namespace {

using testv::kOne;

using enemy::EnemyContext;
using enemy::EnemyTuning;


EnemyTuning culverin_tuning() {
    EnemyTuning t;
    enemy::EnemyQuery q;
    q.radius = 2 * kOne;
    t.queries[static_cast<std::size_t>(EnemyKind::CULVERIN)] = q;
    t.damp_per_tick = kOne;
    t.grid_min_shift = 20;
    t.max_telegraphs = 12;
    t.hulls["lance"];
    enemy::CulverinTuning& c = t.culverin;
    c.AIM_COS = 64880;  // ~0.99
    c.ARRIVE_R = 4 * kOne;
    c.BEAM_DMG = 7;
    c.BEAM_HALF_W = 3 * kOne / 2;
    c.FILL_TICKS = 3;
    c.FIRE_RANGE = 100 * kOne;
    c.LANE_COS = kOne / 2;
    c.RADIUS = 2 * kOne;
    c.RECOVER_TICKS = 5;
    c.RETURN_ACCEL = kOne / 2;
    c.RETURN_BRAKE = kOne;
    c.RETURN_SPEED = 2 * kOne;
    c.SEP_ACCEL = kOne / 4;
    c.SEP_RADIUS = 3 * kOne;
    c.SETTLE_SPEED = 6553;
    c.TURN_ROTOR = unit_vector_at(trig_table(), 32768);  // 1/32 turn
    return t;
}

EnemyRecord culverin(int64_t id, Vec pos, Vec facing = {kOne, 0}) {
    return enemy_test::enemy_at(EnemyKind::CULVERIN, id, pos, facing);
}

CulverinState& state_of(EnemyRecord& e) { return *e.state.get_if<CulverinState>(); }

struct World : enemy_test::EnemyWorld {
    World() : EnemyWorld(culverin_tuning()) {}
};

TEST(CulverinStep, SettledAndAimedAtAShipLaysABeam) {
    World w;
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    EnemyContext c;
    const EnemyRecord e = w.step(culverin(1, {0, 0}), c);
    EXPECT_EQ(e.target, 9);
    EXPECT_EQ(e.phase, 54);
    EXPECT_EQ(e.phaseTick, 30);
    EXPECT_EQ(e.vel, (Vec{0, 0}));
    EXPECT_EQ(e.facing, (Vec{kOne, 0}));
    ASSERT_EQ(c.telegraphs.size(), 1u);
    const TelegraphRecord& beam = c.telegraphs[0];
    EXPECT_EQ(beam.body.id, 500);
    EXPECT_EQ(c.next_id, 501);
    EXPECT_EQ(beam.body.pos, (Vec{2 * kOne, 0}));
    EXPECT_EQ(beam.body.facing, (Vec{kOne, 0}));
    EXPECT_EQ(beam.body.r, 3 * kOne / 2);
    EXPECT_EQ(beam.len, 100 * kOne);
    EXPECT_EQ(beam.fillFor, 3);
    EXPECT_EQ(beam.fillTotal, 3);
    EXPECT_EQ(beam.dmg, 7);
    EXPECT_EQ(beam.flashFor, 0);
    EXPECT_FALSE(beam.body.vel.has_value());
    EXPECT_FALSE(beam.triangle.has_value());
    EXPECT_FALSE(beam.chargeHoldFor.has_value());
    TelegraphNotes notes;
    notes.spawner = 1;
    notes.carry = 2 * kOne;
    EXPECT_EQ(beam.k, notes);
    EnemyRecord copy = e;
    EXPECT_EQ(state_of(copy).laneX, 50 * kOne);
    EXPECT_EQ(state_of(copy).laneY, 0);
}

TEST(CulverinStep, TelegraphLimitCountsThisTicksBeams) {
    World w;
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    w.tuning.max_telegraphs = 4;  // the world already holds 3
    EnemyContext c;
    w.enemies = {culverin(1, {0, 0})};
    w.prepare(c);
    c.telegraphs.emplace_back();  // laid earlier this tick
    EnemyRecord e = w.enemies[0];
    enemy::dispatch(e, c);
    EXPECT_EQ(c.telegraphs.size(), 1u);
    EXPECT_EQ(e.phase, 56);
    EXPECT_EQ(e.phaseTick, 30);
    EXPECT_EQ(c.next_id, 500);
}

TEST(CulverinStep, ShipTargetAtExactReachAndTies) {
    struct Case {
        const char* name;
        std::vector<Vec> ships;
        int64_t target;
    };
    const Case cases[] = {
        {"exactly at reach", {{50 * kOne, 0}}, 100},
        {"one unit beyond", {{50 * kOne + 1, 0}}, -1},
        {"outside the lane", {{0, 40 * kOne}}, -1},
        {"equal distance goes to the later seat", {{30 * kOne, 40 * kOne}, {30 * kOne, -40 * kOne}}, 101},
        {"nearer wins", {{20 * kOne, 0}, {30 * kOne, 0}}, 100},
    };
    for (const Case& k : cases) {
        World w;
        for (std::size_t i = 0; i < k.ships.size(); ++i) w.seats.push_back(enemy_test::lance_at(100 + static_cast<int64_t>(i), k.ships[i]));
        EnemyRecord e = culverin(1, {0, 0});
        state_of(e).reach = 50 * kOne;
        EnemyContext c;
        const EnemyRecord out = w.step(e, c);
        EXPECT_EQ(out.target, k.target) << k.name;
    }
}

TEST(CulverinStep, DownedShipsAreNotTargets) {
    World w;
    ShipRecord down = enemy_test::lance_at(9, {10 * kOne, 0});
    down.downed = true;
    w.seats = {down};
    EnemyContext c;
    const EnemyRecord e = w.step(culverin(1, {0, 0}), c);
    EXPECT_EQ(e.target, -1);
    EXPECT_TRUE(c.telegraphs.empty());
}

TEST(CulverinStep, AwayFromHomeTurnsAndReturns) {
    World w;
    EnemyRecord e = culverin(1, {20 * kOne, 0}, {0, kOne});
    e.home = {0, 0};
    EnemyContext c;
    const EnemyRecord out = w.step(e, c);
    EXPECT_EQ(out.phase, 53);
    EXPECT_EQ(out.phaseTick, 30);
    // Arrive: full speed 2.0 toward home, the change capped at 0.5.
    EXPECT_EQ(out.vel, (Vec{-kOne / 2, 0}));
    // One rotor step (1/32 turn) from straight up toward home.
    const Vec expected{-12785, 64277};  // the unit vector at 9/32 turn
    EXPECT_NEAR(out.facing.x, expected.x, 2);
    EXPECT_NEAR(out.facing.y, expected.y, 2);
    EXPECT_TRUE(c.telegraphs.empty());

    // Within ARRIVE_R of home it is ready.
    EnemyRecord near = culverin(1, {4 * kOne, 0});
    near.home = {0, 0};
    near.phase = 53;
    EnemyContext c2;
    const EnemyRecord ready = w.step(near, c2);
    EXPECT_EQ(ready.phase, 56);
}

TEST(CulverinStep, FillsThenRecoversBeforeFiringAgain) {
    World w;
    w.seats = {enemy_test::lance_at(9, {0, 50 * kOne})};  // off the lane: filling never turns
    EnemyRecord e = culverin(1, {0, 0});
    e.phase = 54;
    e.phaseTick = 28;
    e.vel = {kOne, 0};
    EnemyContext c;
    EnemyRecord out = w.step(e, c, 30);
    EXPECT_EQ(out.phase, 54);
    EXPECT_EQ(out.facing, (Vec{kOne, 0}));
    EXPECT_EQ(out.vel, (Vec{kOne / 2, 0}));  // braking by at most RETURN_ACCEL
    EXPECT_EQ(out.target, -1);

    out.vel = {};
    EnemyContext c2;
    out = w.step(out, c2, 31);
    EXPECT_EQ(out.phase, 55);
    EXPECT_EQ(out.phaseTick, 31);

    // A ship in the lane while recovering: aims but holds fire for RECOVER_TICKS.
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0})};
    EnemyContext c3;
    EnemyRecord held = w.step(out, c3, 35);
    EXPECT_EQ(held.phase, 55);
    EXPECT_EQ(held.target, 9);
    EXPECT_TRUE(c3.telegraphs.empty());
    EnemyContext c4;
    EnemyRecord fired = w.step(out, c4, 36);
    EXPECT_EQ(fired.phase, 54);
    EXPECT_EQ(c4.telegraphs.size(), 1u);
}

TEST(CulverinStep, MarkedBodies) {
    struct Case {
        const char* name;
        bool struck;
        bool ship;
        int64_t mark;
        std::size_t beams;
    };
    const Case cases[] = {
        {"live body is shot", false, false, 40, 1},
        {"struck body is ignored", true, false, -1, 0},
        {"a ship target clears the mark", false, true, -1, 1},
    };
    for (const Case& k : cases) {
        World w;
        if (k.ship) w.seats = {enemy_test::lance_at(9, {60 * kOne, 0})};
        EnemyRecord e = culverin(1, {0, 0});
        state_of(e).marks = {-1, 41, 40, 42};
        EnemyContext c;
        w.enemies = {e};
        w.prepare(c);
        enemy::SolidBody gone;  // a body without a radius
        gone.id = 41;
        gone.pos = {20 * kOne, 0};
        enemy::SolidBody live;
        live.id = 40;
        live.pos = {30 * kOne, 0};
        live.r = kOne;
        live.struck = k.struck;
        enemy::SolidBody far;
        far.id = 42;
        far.pos = {40 * kOne, 0};
        far.r = kOne;
        far.struck = k.struck;
        c.solid_bodies = {gone, live, far};
        if (k.struck) c.solid_bodies[2].pos = {0, 40 * kOne};  // out of the lane
        enemy::dispatch(e, c);
        EXPECT_EQ(state_of(e).mark, k.mark) << k.name;
        EXPECT_EQ(c.telegraphs.size(), k.beams) << k.name;
        if (k.beams == 1) {
            EXPECT_EQ(state_of(e).laneX, (k.ship ? 60 : 30) * kOne) << k.name;
        } else {
            EXPECT_EQ(e.phase, 56) << k.name;
        }
    }
}

// Two culverins, each facing a ship: the world step as the tick runs it.
enemy::EnemyStepResult two_culverins_step() {
    World w;
    w.seats = {enemy_test::lance_at(9, {50 * kOne, 0}), enemy_test::lance_at(10, {0, -30 * kOne})};
    w.enemies = {culverin(1, {0, 0}), culverin(2, {0, 10 * kOne}, {0, -kOne})};
    w.enemies[1].home = {0, 20 * kOne};
    EnemyContext c;
    w.prepare(c);
    return enemy::step_world(w.enemies, w.seats, c, nullptr, {});
}

TEST(CulverinStep, WorldStepLabelsTheBeamAndRepeatsExactly) {
    const auto run = two_culverins_step;
    const enemy::EnemyStepResult a = run();
    const enemy::EnemyStepResult b = run();
    // The second culverin faces the second ship, so both fire, in list order.
    ASSERT_EQ(a.telegraphs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(a.telegraphs[i].k.has_value());
        EXPECT_EQ(a.telegraphs[i].k->by, std::optional<std::string>("enemy:culverin"));
        EXPECT_EQ(a.telegraphs[i].body.id, 500 + static_cast<int64_t>(i));
        EXPECT_EQ(a.telegraphs[i].k->spawner, std::optional<int64_t>(1 + static_cast<int64_t>(i)));
    }
    EXPECT_EQ(a.telegraphs[1].body.pos, (Vec{0, 8 * kOne}));
    EXPECT_EQ(a.next_id, 502);
    ASSERT_EQ(a.enemies.size(), b.enemies.size());
    for (std::size_t i = 0; i < a.enemies.size(); ++i) {
        EXPECT_EQ(a.enemies[i].pos, b.enemies[i].pos);
        EXPECT_EQ(a.enemies[i].vel, b.enemies[i].vel);
        EXPECT_EQ(a.enemies[i].facing, b.enemies[i].facing);
        EXPECT_EQ(a.enemies[i].phase, b.enemies[i].phase);
    }
    EXPECT_EQ(a.telegraphs[0].body.pos, b.telegraphs[0].body.pos);
    EXPECT_EQ(a.next_id, b.next_id);
}

TEST(CulverinStepDeathTest, StateOfAnotherKindIsFatal) {
    World w;
    EnemyRecord e = culverin(1, {0, 0});
    e.state = fresh_state(EnemyKind::PULSAR, 0);
    EnemyContext c;
    w.enemies = {culverin(1, {0, 0})};
    w.prepare(c);
    EXPECT_DEATH(enemy::dispatch(e, c), "enemy state: culverin is not pulsar");
}

// Everything the world step hands back, as text.
std::vector<std::string> step_texts(const enemy::EnemyStepResult& r) {
    std::vector<std::string> out;
    for (const EnemyRecord& e : r.enemies) out.push_back(to_tagged_text(enemy_to_native(e)));
    for (const TelegraphRecord& t : r.telegraphs) out.push_back(to_tagged_text(write_telegraph(t)));
    out.push_back(std::to_string(r.next_id));
    return out;
}

TEST(CulverinStep, TwoThreadsStepTheSameWorldAlike) {
    const std::vector<std::string> alone = step_texts(two_culverins_step());
    ASSERT_EQ(alone.size(), 5u);  // two enemies, two beams, the next id
    for (const std::vector<std::string>& run : testt::on_threads(2, [] { return step_texts(two_culverins_step()); }))
        EXPECT_EQ(run, alone);
}

} // namespace
} // namespace hv
