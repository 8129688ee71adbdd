#include <gtest/gtest.h>

#include <vector>

#include "game/support/pilot_fixture.h"

namespace hv {
namespace {

using namespace pilot_test;

ShipInput sig(bool held) {
    ShipInput in;
    in.sig = held;
    return in;
}

TEST(PilotSignature, TwoChargesNeedFreshPresses) {
    World w;
    ShipRecord s = make_ship("herald");
    s.run = run_of({"signature-charge"});
    // Holding uses only one charge.
    ShipRecord held = s;
    for (int64_t t = 0; t < 5; ++t) held = w.step(held, sig(true), t);
    EXPECT_EQ(held.sigChargeTicks, (std::vector<int64_t>{0}));
    EXPECT_EQ(held.sigPressTick, 0);
    // Two quick presses use both; a third press finds none left.
    for (const auto& [t, on] : std::vector<std::pair<int64_t, bool>>{
             {0, true}, {1, false}, {2, true}, {3, false}, {4, true}}) {
        s = w.step(s, sig(on), t);
    }
    EXPECT_EQ(s.sigChargeTicks, (std::vector<int64_t>{0, 2}));
    EXPECT_EQ(s.lastSigTick, 2);
    // The first charge is back 60 ticks after it was spent.
    s = w.step(s, sig(false), 59);
    s = w.step(s, sig(true), 60);
    EXPECT_EQ(s.sigChargeTicks, (std::vector<int64_t>{2, 60}));
    EXPECT_EQ(s.lastSigTick, 60);
}

TEST(PilotSignature, OneChargeRepeatsWhileHeld) {
    World w;
    w.prepared->flight.sig[2].CD_TICKS = 4;
    ShipRecord s = make_ship("herald");
    std::vector<int64_t> uses;
    for (int64_t t = 0; t < 10; ++t) {
        s = w.step(s, sig(true), t);
        if (s.lastSigTick == t) uses.push_back(t);
    }
    EXPECT_EQ(uses, (std::vector<int64_t>{0, 4, 8}));
}

TEST(PilotSignature, CooldownUpgradeShortensTheWait) {
    World w;
    w.prepared->flight.upgrades.SIGNATURE_COOLDOWN_MILLI = 500;
    ShipRecord s = make_ship("herald");
    s.run = run_of({"signature-cooldown", "signature-cooldown"});
    std::vector<int64_t> uses;
    for (int64_t t = 0; t < 40; ++t) {
        s = w.step(s, sig(true), t);
        if (s.lastSigTick == t) uses.push_back(t);
    }
    EXPECT_EQ(uses, (std::vector<int64_t>{0, 15, 30}));  // 60 -> 30 -> 15
}

TEST(PilotSignature, LanceDashGoesToTheAimedDistance) {
    World w;
    ShipInput in = aimed({0, kOne});
    in.sig = 1;
    in.present_mask |= uint64_t{1} << 8;
    in.aimDist = 5 * kOne;
    ShipRecord n = w.step(make_ship("lance"), in, 3);
    EXPECT_EQ(n.pos, (Vec{0, 5 * kOne}));
    EXPECT_EQ(n.sigFor, 8);
    EXPECT_EQ(n.lastSigTick, 3);

    ShipRecord s = make_ship("lance");
    s.facing = {0, -kOne};
    n = w.step(s, sig(true), 3);  // no aim: the full distance along the facing
    EXPECT_EQ(n.pos, (Vec{0, -20 * kOne}));
}

TEST(PilotSignature, DashStopsShortOfAWallAndKeepsItsSpeed) {
    World w;
    w.solids.push_back(solid_at(5, {10 * kOne, 0}, kOne));
    ShipRecord s = make_ship("lance");
    s.vel = {0, kOne};  // speed 1.0, redirected along the dash
    const ShipRecord n = w.step(s, sig(true), 1);
    // The ray meets the solid grown by 2.0 at 7.0; the dash stops 1.0 before,
    // then the ship moves by its velocity.
    EXPECT_EQ(n.vel, (Vec{kOne, 0}));
    EXPECT_EQ(n.pos, (Vec{7 * kOne, 0}));
}

TEST(PilotSignature, ImmuneLanceIgnoresThePush) {
    World w;
    ShipRecord s = make_ship("lance");
    s.sigFor = 3;
    pilot::PilotFrame f = w.frame(s);
    f.external_push = {kOne, 0};
    const ShipRecord n = pilot::advance_frame(f, input(), 1);
    EXPECT_EQ(n.vel, Vec{});
    EXPECT_EQ(n.sigFor, 2);

    ShipRecord b = make_ship("bastion");
    f = w.frame(b);
    f.external_push = {kOne, 0};
    EXPECT_EQ(pilot::advance_frame(f, input(), 1).vel, (Vec{kOne, 0}));
}

TEST(PilotSignature, AegisLastsItsDurationThenEmpties) {
    World w;
    ShipRecord s = make_ship("bastion");
    s.k.breakTick = 12;
    s = w.step(s, sig(true), 0);
    EXPECT_EQ(s.sigFor, 3);
    EXPECT_EQ(s.k.aegisHp, 500);
    s = w.step(s, sig(false), 1);
    EXPECT_EQ(s.k.aegisHp, 500);
    s = w.step(s, sig(false), 2);
    EXPECT_EQ(s.sigFor, 1);
    EXPECT_EQ(s.k.aegisHp, 500);
    s = w.step(s, sig(false), 3);
    EXPECT_EQ(s.sigFor, 0);
    EXPECT_EQ(s.k.aegisHp, 0);
    EXPECT_EQ(s.k.breakTick, 12);
    EXPECT_FALSE(s.k.chargeStartTick.has_value());
    EXPECT_FALSE(s.k.rampSinceTick.has_value());
}

TEST(PilotSignature, UpgradedSignatures) {
    World w;
    UpgradeUnits& u = w.prepared->flight.upgrades;
    u.SIGNATURE_REACH_MILLI = 1500;
    u.SIGNATURE_PERSISTENCE_MILLI = 2000;
    u.AEGIS_ABSORB_MILLI = 1200;
    ShipRecord s = make_ship("bastion");
    s.run = run_of({"signature-bastion"});
    s = w.step(s, sig(true), 0);
    EXPECT_EQ(s.sigFor, 6);
    EXPECT_EQ(s.k.aegisHp, 600);

    ShipRecord l = make_ship("lance");
    l.run = run_of({"signature-lance"});
    l = w.step(l, sig(true), 0);
    EXPECT_EQ(l.sigFor, 16);
    EXPECT_EQ(l.pos, (Vec{30 * kOne, 0}));
}

TEST(PilotSignature, DownedShipRecoversCharges) {
    World w;
    ShipRecord s = make_ship("bastion");
    s.downed = true;
    s.hp = 0;
    s.sigFor = 2;
    s.k.aegisHp = 100;
    s.sigChargeTicks = {10};
    s = w.step(s, sig(true), 70);
    EXPECT_TRUE(s.sigChargeTicks.empty());
    EXPECT_EQ(s.lastSigTick, -1);
    EXPECT_EQ(s.sigFor, 1);
    EXPECT_EQ(s.k.aegisHp, 100);
}

} // namespace
} // namespace hv
