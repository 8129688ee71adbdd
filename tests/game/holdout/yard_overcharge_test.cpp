#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/random.h"
#include "game/support/holdout_sample.h"
#include "holdout/prepared.h"
#include "holdout/slagworks_state.h"
#include "holdout/yard_ops.h"
#include "holdout/yard_overcharge.h"

namespace hv::holdout {
namespace {

constexpr int64_t k1 = 65536;

BoltRecord bolt(int64_t id, Vec pos, int64_t dmg, int64_t owner) {
    BoltRecord b;
    b.body.id = id;
    b.body.pos = pos;
    b.dmg = dmg;
    b.owner = owner;
    return b;
}

struct OverchargeFixture {
    HoldoutPrepared prepared;
    std::shared_ptr<SlagworksState> state = std::make_shared<SlagworksState>();
    YardSeats seats;
    Random random{6};

    OverchargeFixture() {
        std::string error;
        EXPECT_TRUE(read_prepared(holdout_sample::root("slagworks"), prepared, error)) << error;
        prepared.oc_tap_r = 50 * k1;
        prepared.oc_tap_step = 1024;
        prepared.oc_ticks = 40;
        prepared.oc_kill_ticks = 10;
        prepared.oc_cap_ticks = 60;
        prepared.oc_bloom_r = 30 * k1;
        prepared.oc_vessel_hp = 100;
        prepared.oc_vessel_r = 5 * k1;
        prepared.oc_respawn_ticks = 20;
        prepared.projectile_r = k1;
        prepared.burst_cooldown = 5;
        for (const Vec p : {Vec{100 * k1, 0}, Vec{-100 * k1, 0}, Vec{0, -100 * k1}})
            state->objs.push_back(objective_make(10 + static_cast<int64_t>(state->objs.size()), p, 50 * k1, 0));
        state->hot = 0b001;
        state->ocKind.assign(4, 0);
        state->ocUntil.assign(4, -1);
        state->ocFrom.assign(4, -1);
        state->ocBurstTick.assign(4, -1);
        state->bloomTick = -1;
        for (int64_t seat = 0; seat < 4; ++seat) seats.push_back(tick::advance_test::ship(seat, Vec{200 * k1, 0}));
    }

    // A vessel of 100 hull standing at (60, 0).
    void vessel_at_60(int64_t hp = 100) {
        VesselRecord v;
        v.id = 3;
        v.x = 60 * k1;
        v.hp = hp;
        v.r = 60 * k1;
        v.kind = 2;
        state->vessels = {v};
    }
};

TEST(YardVessels, AVesselRisesTowardTheColdObjectiveFarthestFromTheHotOnes) {
    OverchargeFixture f;
    spawn_vessel(*f.state, f.prepared, 9, 4);
    ASSERT_EQ(f.state->vessels.size(), 1u);
    const VesselRecord& v = f.state->vessels[0];
    EXPECT_EQ(v.ang, 524288);  // toward (-100, 0), opposite the hot objective
    EXPECT_NEAR(static_cast<double>(v.x), -50.0 * k1, 2.0);
    EXPECT_NEAR(static_cast<double>(v.y), 0.0, 2.0);
    EXPECT_EQ(v.r, 50 * k1);
    EXPECT_EQ(v.hp, 100);
    EXPECT_EQ(v.kind, 4);
    EXPECT_EQ(v.hitTick, -1);
    // No hot objective: every cold one ties and the first wins; a fixed kind wins over the drawn one.
    f.state->hot = 0;
    f.prepared.oc_kind = 2;
    spawn_vessel(*f.state, f.prepared, 10, 4);
    EXPECT_EQ(f.state->vessels[1].ang, 0);
    EXPECT_EQ(f.state->vessels[1].kind, 2);
    orbit_vessels(*f.state, 262144);
    EXPECT_EQ(f.state->vessels[1].ang, 262144);
    EXPECT_NEAR(static_cast<double>(f.state->vessels[1].y), 50.0 * k1, 2.0);
}

TEST(YardVessels, ANewVesselComesAfterABreakOrTheRespawnDelayOnly) {
    struct Case {
        const char* what;
        int64_t phase, previous_phase, bloom_tick;
        bool spawns;
    };
    const std::vector<Case> cases{
        {"a break ended", 0, 1, -1, true},      {"the delay passed", 0, 0, 80, true},
        {"the delay runs", 0, 0, 81, false},    {"no bloom yet", 0, 0, -1, false},
        {"between rounds", 1, 1, 10, false},
    };
    for (const Case& c : cases) {
        OverchargeFixture f;
        f.state->phase = c.phase;
        f.state->bloomTick = c.bloom_tick;
        SlagworksState previous = *f.state;
        previous.phase = c.previous_phase;
        std::vector<BoltRecord> bolts;
        const Random before = f.random;
        yard_overcharge_step(*f.state, f.prepared, f.seats, bolts, {}, {}, previous, 100, f.random);
        ASSERT_EQ(f.state->vessels.size(), c.spawns ? 1u : 0u) << c.what;
        EXPECT_EQ(f.random.word != before.word, c.spawns) << c.what;
        if (!c.spawns) continue;
        EXPECT_EQ(f.state->vessels[0].id, 100) << c.what;
        EXPECT_GE(f.state->vessels[0].kind, 1) << c.what;
        EXPECT_LE(f.state->vessels[0].kind, 4) << c.what;
        EXPECT_EQ(f.state->vessels[0].ang, 524288 + 1024) << c.what;  // already turned once
    }
}

TEST(YardVessels, BoltsHitTheVesselLastFirstAgainstTheHullLeft) {
    struct Case {
        const char* what;
        int64_t hp;
        size_t bolts_left;
        bool bloom;
        int64_t shooter;
    };
    const std::vector<Case> cases{
        {"both needed", 100, 2, true, 100},  // the later bolt first, the earlier one finishes it
        {"one enough", 50, 3, true, 101},    // the earlier bolt passes the wreck and stays
        {"both absorbed", 200, 2, false, -1},
    };
    for (const Case& c : cases) {
        OverchargeFixture f;
        f.vessel_at_60(c.hp);
        // Four bolts fly through the vessel along y = 0: only owned, damaging ones hit.
        std::vector<BoltRecord> bolts{bolt(1, Vec{70 * k1, 0}, 60, 100), bolt(2, Vec{70 * k1, 0}, 60, 101),
                                      bolt(3, Vec{70 * k1, 0}, 60, -1), bolt(4, Vec{70 * k1, 0}, 0, 102)};
        std::vector<BoltRecord> previous;
        for (const BoltRecord& b : bolts) previous.push_back(bolt(b.body.id, Vec{50 * k1, 0}, b.dmg, b.owner));
        const std::vector<VesselBloom> blooms = vessel_blooms(*f.state, bolts, 5 * k1, k1, previous, 44);
        EXPECT_EQ(bolts.size(), c.bolts_left) << c.what;
        EXPECT_EQ(bolts.back().body.id, 4) << c.what;
        ASSERT_EQ(blooms.size(), c.bloom ? 1u : 0u) << c.what;
        if (c.bloom) {
            EXPECT_EQ(blooms[0], (VesselBloom{60 * k1, 0, c.shooter, 2})) << c.what;
            EXPECT_TRUE(f.state->vessels.empty()) << c.what;
            EXPECT_EQ(f.state->bloomTick, 44) << c.what;
            EXPECT_EQ(f.state->bloomX, 60 * k1) << c.what;
        } else {
            ASSERT_EQ(f.state->vessels.size(), 1u) << c.what;
            EXPECT_EQ(f.state->vessels[0].hp, 80) << c.what;
            EXPECT_EQ(f.state->vessels[0].hitTick, 44) << c.what;
            EXPECT_EQ(f.state->bloomTick, -1) << c.what;
        }
    }
}

TEST(YardOvercharge, ABloomReachesItsShooterAnywhereButNoDownedShip) {
    OverchargeFixture f;
    f.seats[0]->pos = Vec{10 * k1, 0};  // near
    f.seats[1]->pos = Vec{500 * k1, 0}; // far, but the shooter
    f.seats[2]->pos = Vec{0, 0};
    f.seats[2]->downed = true;
    EXPECT_EQ(oc_apply_bloom(*f.state, Vec{}, f.seats, 3, 20, f.prepared, f.seats[1]->id), 2);
    EXPECT_EQ(f.state->ocKind, (std::vector<int64_t>{3, 3, 0, 0}));
    EXPECT_EQ(f.state->ocFrom, (std::vector<int64_t>{20, 20, -1, -1}));
    EXPECT_EQ(f.state->ocUntil, (std::vector<int64_t>{60, 60, -1, -1}));
    EXPECT_TRUE(oc_active(*f.state, 0, 59));
    EXPECT_FALSE(oc_active(*f.state, 0, 60));
    EXPECT_FALSE(oc_active(*f.state, 9, 30));
    // Granted again while active: the start stays, the end grows to the cap.
    EXPECT_EQ(oc_apply_bloom(*f.state, Vec{}, f.seats, 1, 30, f.prepared, -1), 1);
    EXPECT_EQ(f.state->ocFrom[0], 20);
    EXPECT_EQ(f.state->ocUntil[0], 90);
    EXPECT_EQ(f.state->ocKind[0], 1);
}

TEST(YardOvercharge, KillsExtendOnceATickAndEndsExpire) {
    OverchargeFixture f;
    f.state->ocKind = {3, 2, 1, 0};
    f.state->ocFrom = {0, 0, 0, -1};
    f.state->ocUntil = {50, 55, 30, -1};
    f.state->ocBurstTick = {-1, -1, -1, -1};
    f.state->phase = 1;  // no vessel comes between rounds
    EnemyRecord kill;
    kill.gone = 30;
    EnemyRecord support = kill;
    support.common.supportOwner = 5;
    EnemyRecord removed = kill;
    removed.despawnCause = 3;
    f.seats[0]->lastFireTick = 30;
    std::vector<BoltRecord> bolts;
    const SlagworksState previous = *f.state;
    yard_overcharge_step(*f.state, f.prepared, f.seats, bolts, {}, {support, removed, kill, kill}, previous, 30,
                         f.random);
    EXPECT_EQ(f.state->ocUntil, (std::vector<int64_t>{60, 60, -1, -1}));  // one kill's 10, capped at from + 60
    EXPECT_EQ(f.state->ocKind, (std::vector<int64_t>{3, 2, 0, 0}));        // the third ended at its tick
    EXPECT_EQ(f.state->ocFrom[2], -1);
    EXPECT_EQ(f.state->ocBurstTick, (std::vector<int64_t>{30, -1, -1, -1})); // kind 3 firing marks a burst
    // Without a kill of this tick nothing is extended.
    yard_overcharge_step(*f.state, f.prepared, f.seats, bolts, {}, {kill}, previous, 31, f.random);
    EXPECT_EQ(f.state->ocUntil[0], 60);
}

TEST(YardOvercharge, BurstMarksWaitForTheCooldown) {
    OverchargeFixture f;
    f.state->ocKind = {3, 0, 0, 0};
    f.state->ocFrom = {10, -1, -1, -1};
    f.state->ocUntil = {90, -1, -1, -1};
    f.state->ocBurstTick = {12, -1, -1, -1};
    for (const auto& [tick, mark] : std::vector<std::pair<int64_t, int64_t>>{{14, 12}, {17, 17}, {20, 17}, {22, 22}}) {
        f.seats[0]->lastFireTick = tick;
        oc_burst_marks(*f.state, f.seats, tick, 5);
        EXPECT_EQ(f.state->ocBurstTick[0], mark) << tick;
    }
    // Short per-seat lists (a stored yard) leave the other seats alone.
    f.state->ocBurstTick.clear();
    oc_burst_marks(*f.state, f.seats, 30, 5);
    oc_expire(*f.state, 200);
    EXPECT_EQ(oc_apply_bloom(*f.state, Vec{}, f.seats, 2, 40, f.prepared, 100), 0);
}

} // namespace
} // namespace hv::holdout
