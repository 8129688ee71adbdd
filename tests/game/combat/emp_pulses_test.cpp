#include <gtest/gtest.h>

#include "game/support/phase_world.h"

namespace hv::combat {
namespace {

using testing::U;

// A herald at the origin facing +x; pulses of speed 2.0, fuse 3, radius 4.0.
struct Emp : testing::PhaseWorld {
    Emp() {
        SigUnits& herald = rules.signatures[2];
        herald.EMP_SPEED = 2 * U;
        herald.EMP_FUSE_TICKS = 3;
        herald.EMP_RADIUS = 4 * U;
        herald.FREEZE_TICKS = 30;
        herald.EMP_FLASH_TICKS = 5;
        rules.hulls[2].BOUND_R = U;
        ShipRecord& s = seat(1, {}, "herald");
        s.vel = {U / 2, 0};
    }
    ShipRecord& ship() { return *seats[0]; }
    // Runs ticks, feeding the pulses back; returns the last result.
    CombatResult run_ticks(int n) {
        CombatResult r;
        for (int i = 0; i < n; ++i) {
            r = run();
            emps = r.emps;
            nextId = r.nextId;
            ++context.tick;
        }
        return r;
    }
};

EmpRecord pulse_at(int64_t id, Vec pos, Vec vel, int64_t owner, int64_t fuse) {
    EmpRecord p;
    p.body.id = id;
    p.body.pos = pos;
    p.body.vel = vel;
    p.owner = owner;
    p.fuse = fuse;
    return p;
}

TEST(EmpPulses, LaunchFliesThreeTicksAndBursts) {
    Emp w;
    w.ship().lastSigTick = 40;
    w.enemy(EnemyKind::GRIT, 20, {20 * U, 20 * U});
    CombatResult r = w.run_ticks(1);
    ASSERT_EQ(r.emps.size(), 1u);
    EXPECT_EQ(r.emps[0].body.id, 500);
    EXPECT_EQ(r.nextId, 501);
    EXPECT_EQ(r.emps[0].body.pos, (Vec{U, 0}));
    EXPECT_EQ(r.emps[0].body.vel, (Vec{5 * U / 2, 0}));
    EXPECT_EQ(r.emps[0].owner, 1);
    EXPECT_EQ(r.emps[0].fuse, 3);
    EXPECT_EQ(r.emps[0].flashFor, 0);

    // The pulse must not burst early: an enemy 4.0 beyond each stop.
    w.enemies[0].pos = {10 * U, 0};
    r = w.run_ticks(2);
    EXPECT_EQ(r.emps[0].body.pos, (Vec{6 * U, 0}));
    EXPECT_EQ(r.emps[0].flashFor, 0);
    EXPECT_EQ(r.enemies[0].frozenFor, 0);
    r = w.run_ticks(1);
    EXPECT_EQ(r.emps[0].body.pos, (Vec{17 * U / 2, 0}));
    EXPECT_EQ(r.emps[0].flashFor, 5);
    EXPECT_EQ(r.emps[0].body.vel, (Vec{0, 0}));
    EXPECT_EQ(r.emps[0].fuse, 0);
    EXPECT_EQ(r.enemies[0].frozenFor, 30);
}

TEST(EmpPulses, BurstFreezesAndStopsButNeverShortens) {
    Emp w;
    w.rules.regent = RegentCombat{};
    w.rules.regent->shapes = {testing::square(U)};
    testing::add_circle_kind(w.rules, EnemyKind::UMBRA_REGENT, U);
    w.emps = {pulse_at(9, {0, 20 * U}, {U, 0}, 1, 1)};
    EnemyRecord& a = w.enemy(EnemyKind::GRIT, 20, {U, 24 * U});  // exactly 4.0 from the burst
    a.vel = {U, U};
    EnemyRecord& b = w.enemy(EnemyKind::GRIT, 21, {U, 17 * U});
    b.frozenFor = 50;
    b.vel = {U, 0};
    w.enemy(EnemyKind::UMBRA_REGENT, 22, {-U, 17 * U}).vel = {U, 0};
    w.enemy(EnemyKind::GRIT, 23, {U, 24 * U + 1});
    const CombatResult r = w.run();
    EXPECT_EQ(r.enemies[0].frozenFor, 30);
    EXPECT_EQ(r.enemies[0].vel, (Vec{0, 0}));
    EXPECT_EQ(r.enemies[1].frozenFor, 50);
    EXPECT_EQ(r.enemies[1].vel, (Vec{0, 0}));
    EXPECT_EQ(r.enemies[2].frozenFor, 0);
    EXPECT_EQ(r.enemies[2].vel, (Vec{U, 0}));
    EXPECT_EQ(r.enemies[3].frozenFor, 0);
}

TEST(EmpPulses, OutsideTheArenaBurstsWhereItIs) {
    Emp w;
    w.emps = {pulse_at(9, {98 * U, 0}, {4 * U, 0}, 1, 10)};
    const CombatResult r = w.run();
    EXPECT_EQ(r.emps[0].body.pos, (Vec{98 * U, 0}));
    EXPECT_EQ(r.emps[0].flashFor, 5);
    EXPECT_EQ(r.emps[0].fuse, 9);
}

TEST(EmpPulses, ContactWithAnEnemyOrSolidBurstsThere) {
    {
        Emp w;
        w.emps = {pulse_at(9, {0, 20 * U}, {10 * U, 0}, 1, 10)};
        w.enemy(EnemyKind::GRIT, 20, {8 * U, 20 * U});
        const CombatResult r = w.run();
        EXPECT_EQ(r.emps[0].body.pos, (Vec{8 * U - U - U / 4, 20 * U}));
        EXPECT_EQ(r.emps[0].flashFor, 5);
        EXPECT_EQ(r.enemies[0].frozenFor, 30);
    }
    {
        Emp w;
        w.emps = {pulse_at(9, {0, 20 * U}, {10 * U, 0}, 1, 10)};
        w.solids.push_back(testing::solid_at(7, {6 * U, 20 * U}, U));
        w.walls();
        const CombatResult r = w.run();
        EXPECT_EQ(r.emps[0].body.pos, (Vec{6 * U - U - U / 4, 20 * U}));
        EXPECT_EQ(r.emps[0].flashFor, 5);
    }
}

TEST(EmpPulses, SecondPressBurstsAtOnce) {
    struct Case {
        int64_t press;
        int64_t lastSig;
        bool bursts;
    };
    for (const Case c : {Case{40, 38, true}, Case{40, 40, false}, Case{39, 38, false}}) {
        Emp w;
        w.ship().sigPressTick = c.press;
        w.ship().lastSigTick = c.lastSig;
        w.emps = {pulse_at(9, {0, 20 * U}, {U, 0}, 1, 10)};
        const CombatResult r = w.run();
        EXPECT_EQ(r.emps[0].flashFor, c.bursts ? 5 : 0);
    }
}

TEST(EmpPulses, FlashFadesAndEnds) {
    Emp w;
    EmpRecord fading = pulse_at(9, {0, 20 * U}, {}, 1, 0);
    fading.flashFor = 2;
    EmpRecord ending = pulse_at(10, {0, 30 * U}, {}, 1, 0);
    ending.flashFor = 1;
    w.emps = {fading, ending};
    const CombatResult r = w.run();
    ASSERT_EQ(r.emps.size(), 1u);
    EXPECT_EQ(r.emps[0].body.id, 9);
    EXPECT_EQ(r.emps[0].flashFor, 1);
}

TEST(EmpPulses, AtMostThirtyTwoPulses) {
    for (const std::size_t alive : {31u, 32u}) {
        Emp w;
        w.ship().lastSigTick = 40;
        for (std::size_t i = 0; i < alive; ++i)
            w.emps.push_back(pulse_at(static_cast<int64_t>(i), {0, 20 * U}, {}, -1, 50));
        const CombatResult r = w.run();
        EXPECT_EQ(r.emps.size(), 32u);
        EXPECT_EQ(r.nextId, alive == 31 ? 501 : 500);
    }
}

TEST(EmpPulses, OwnerlessPulseUsesThePreparedSignature) {
    Emp w;
    w.rules.upgrades.SIGNATURE_REACH_MILLI = 3000;
    w.rules.upgrades.SIGNATURE_PERSISTENCE_MILLI = 1000;
    w.ship().run = testing::run_of({"signature-herald"});
    for (const int64_t owner : {1, 77}) {
        w.emps = {pulse_at(9, {0, 20 * U}, {U, 0}, owner, 1)};
        w.enemies = {testing::enemy_of(EnemyKind::GRIT, 20, {U, 30 * U})};  // 10.0 away
        const CombatResult r = w.run();
        EXPECT_EQ(r.enemies[0].frozenFor, owner == 1 ? 30 : 0);
    }
}

} // namespace
} // namespace hv::combat
