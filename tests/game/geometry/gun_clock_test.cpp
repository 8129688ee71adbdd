#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "geometry/gun_clock.h"
#include "records/ship_record.h"

namespace hv {
namespace {

ShipRecord ship_of(const char* hull) {
    ShipRecord s;
    s.hullId = hull;
    return s;
}

GunClockSettings automatic(int64_t interval) {
    GunClockSettings g;
    g.interval = interval;
    g.ramped_interval = interval;
    return g;
}

// Runs the clock and stores the timing back the way the owned backend does.
GunClockResult step(ShipRecord& s, bool holding, const GunClockSettings& g, int64_t tick, bool live = true,
                    bool inert = false) {
    GunClockResult r;
    EXPECT_TRUE(ship_gun_clock(s, holding, inert, live, g, tick, r));
    s.k = r.gun;
    s.lastFireTick = r.lastFireTick;
    s.shotsFired = r.shotsFired;
    s.fireDebt = r.fireDebt;
    return r;
}

TEST(GunClock, FirstShotHasNoDebt) {
    ShipRecord s = ship_of("bastion");
    GunClockResult r = step(s, true, automatic(5 * 65536), 40);
    EXPECT_TRUE(r.fired);
    EXPECT_EQ(r.lastFireTick, 40);
    EXPECT_EQ(r.shotsFired, 1);
    EXPECT_EQ(r.fireDebt, 0);
    EXPECT_EQ(r.charge_start, -1);
    EXPECT_EQ(r.sustain_start, -1);
}

TEST(GunClock, FractionalIntervalCarriesDebt) {
    ShipRecord s = ship_of("bastion");
    const GunClockSettings g = automatic(163840);  // 2.5 ticks
    struct Shot {
        int64_t tick;
        int64_t debt;
    };
    std::vector<Shot> shots;
    for (int64_t t = 0; t <= 8; ++t) {
        GunClockResult r = step(s, true, g, t);
        if (r.fired) shots.push_back({t, r.fireDebt});
    }
    ASSERT_EQ(shots.size(), 4u);
    const Shot expected[] = {{0, 0}, {3, 32768}, {5, 0}, {8, 32768}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shots[i].tick, expected[i].tick);
        EXPECT_EQ(shots[i].debt, expected[i].debt);
    }
    EXPECT_EQ(s.shotsFired, 4);
    // Tick 12 gathers 4.5 ticks: more than one tick over, the excess is dropped.
    GunClockResult late = step(s, true, g, 12);
    EXPECT_TRUE(late.fired);
    EXPECT_EQ(late.fireDebt, 0);
}

TEST(GunClock, NoShotWhenReleasedInertOrDown) {
    ShipRecord s = ship_of("bastion");
    s.lastFireTick = 10;
    s.fireDebt = 100;
    const GunClockSettings g = automatic(65536);
    for (int variant = 0; variant < 3; ++variant) {
        GunClockResult r;
        const bool holding = variant != 0, inert = variant == 1, live = variant != 2;
        ASSERT_TRUE(ship_gun_clock(s, holding, inert, live, g, 20, r));
        EXPECT_FALSE(r.fired) << variant;
        EXPECT_EQ(r.lastFireTick, 10);
        EXPECT_EQ(r.fireDebt, 100);
        EXPECT_EQ(r.shotsFired, 0);
    }
}

TEST(GunClock, RateScaling) {
    struct Case {
        int64_t progress;
        int64_t full;
        int64_t floor_milli;
        int64_t interval;  // the interval the gun waits, in 16.16 ticks
    };
    const Case cases[] = {
        {100, 100, 500, 4 * 65536},  // full rate halves the interval
        {250, 100, 500, 4 * 65536},  // above full counts as full
        {0, 100, 500, 8 * 65536},    // no progress: the plain interval
        {-7, 100, 500, 8 * 65536},   // below zero counts as zero
        {50, 100, 500, 6 * 65536},   // halfway: k = 250
        {1, 3, 0, 349700},           // k = round(1000/3) = 333: 8*65536*667/1000 floored
        // Content outside the per-mille range is clamped to it, never overflowing.
        {INT64_MAX, INT64_MAX, -5, 0},
        {INT64_MAX, INT64_MAX, 2000, 8 * 65536},
    };
    for (const Case& c : cases) {
        GunClockSettings g = automatic(8 * 65536);
        g.scaled = true;
        g.rate_progress = c.progress;
        g.rate_full = c.full;
        g.rate_floor = c.floor_milli;
        // Fired at tick 0; the shot comes when the gathered time reaches the interval.
        const int64_t wait_ticks = (c.interval + 65535) / 65536;
        ShipRecord s = ship_of("bastion");
        s.lastFireTick = 0;
        GunClockResult before, at;
        ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, wait_ticks - 1, before));
        ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, wait_ticks, at));
        EXPECT_FALSE(before.fired) << c.progress << "/" << c.full;
        EXPECT_TRUE(at.fired) << c.progress << "/" << c.full;
        EXPECT_EQ(at.fireDebt, wait_ticks * 65536 - c.interval) << c.progress << "/" << c.full;
    }
}

TEST(GunClock, ScaledWithoutFullRateHasNoDecision) {
    ShipRecord s = ship_of("bastion");
    GunClockSettings g = automatic(65536);
    g.scaled = true;
    g.rate_full = 0;
    GunClockResult r;
    r.shotsFired = 99;
    EXPECT_FALSE(ship_gun_clock(s, true, false, true, g, 5, r));
    EXPECT_EQ(r.shotsFired, 99);
    // The check belongs to the automatic path only.
    g.charge_ticks = 4;
    EXPECT_TRUE(ship_gun_clock(s, true, false, true, g, 5, r));
}

TEST(GunClock, HeraldChargeShot) {
    GunClockSettings g;
    g.charge_ticks = 8;
    ShipRecord s = ship_of("herald");
    s.k.chargeStartTick = 100;
    struct Case {
        int64_t release;
        bool charged;
    };
    for (const Case c : {Case{110, true}, Case{108, true}, Case{105, false}}) {
        GunClockResult r;
        ASSERT_TRUE(ship_gun_clock(s, false, false, true, g, c.release, r));
        EXPECT_TRUE(r.fired);
        EXPECT_EQ(r.charged, c.charged) << c.release;
        EXPECT_EQ(r.charge_start, -1);
        EXPECT_EQ(r.lastFireTick, c.release);
        EXPECT_EQ(r.shotsFired, 1);
    }
    GunClockResult held;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 104, held));
    EXPECT_FALSE(held.fired);
    EXPECT_EQ(held.charge_start, 100);

    s.k.chargeStartTick = -1;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 104, held));
    EXPECT_EQ(held.charge_start, 104);  // pressing starts the charge
    ASSERT_TRUE(ship_gun_clock(s, false, false, true, g, 104, held));
    EXPECT_FALSE(held.fired);  // nothing held, nothing to release

    s.k.chargeStartTick = 100;
    ASSERT_TRUE(ship_gun_clock(s, false, false, false, g, 110, held));
    EXPECT_FALSE(held.fired);  // a downed ship loses its charge
    EXPECT_EQ(held.charge_start, -1);

    s.k.chargeStartTick.reset();
    GunClockResult none;
    none.shotsFired = 7;
    EXPECT_FALSE(ship_gun_clock(s, false, false, true, g, 110, none));
    EXPECT_EQ(none.shotsFired, 7);
}

TEST(GunClock, ChargeFromFarPastDoesNotOverflow) {
    GunClockSettings g;
    g.charge_ticks = INT64_MAX;
    ShipRecord s = ship_of("herald");
    s.k.chargeStartTick = 0;
    GunClockResult r;
    ASSERT_TRUE(ship_gun_clock(s, false, false, true, g, INT64_MAX, r));
    EXPECT_TRUE(r.charged);
    s.k.chargeStartTick = INT64_MAX;
    ASSERT_TRUE(ship_gun_clock(s, false, false, true, g, INT64_MIN, r));
    EXPECT_FALSE(r.charged);
}

TEST(GunClock, LanceRamp) {
    GunClockSettings g = automatic(4 * 65536);
    g.ramp_ticks = 30;
    g.ramped_interval = 65536;
    ShipRecord s = ship_of("lance");
    s.k.rampSinceTick = -1;
    s.k.aegisHp = 3;  // replaced with the whole gun record when the ramp starts

    GunClockResult r = step(s, true, g, 100);
    EXPECT_EQ(s.k.rampSinceTick, 100);
    EXPECT_FALSE(s.k.aegisHp.has_value());
    EXPECT_FALSE(r.ramped);
    for (int64_t t = 101; t < 130; ++t) EXPECT_FALSE(step(s, true, g, t).ramped) << t;
    r = step(s, true, g, 130);
    EXPECT_TRUE(r.ramped);
    EXPECT_TRUE(r.fired);  // two ticks after the shot at 128: past the ramped interval
    r = step(s, true, g, 131);
    EXPECT_TRUE(r.fired);  // the ramped interval is one tick
    EXPECT_EQ(s.k.rampSinceTick, 100);

    s.k.firedCharged = true;
    r = step(s, false, g, 132);
    EXPECT_FALSE(r.ramped);
    EXPECT_FALSE(r.fired);
    ShipExtras cleared;
    cleared.rampSinceTick = -1;
    EXPECT_EQ(s.k, cleared);
}

TEST(GunClock, LanceRampNeedsItsStartTick) {
    GunClockSettings g = automatic(65536);
    g.ramp_ticks = 30;
    ShipRecord s = ship_of("lance");
    GunClockResult r;
    EXPECT_FALSE(ship_gun_clock(s, true, false, true, g, 1, r));
    g.ramp_ticks = 0;  // no ramp: no start tick needed
    EXPECT_TRUE(ship_gun_clock(s, true, false, true, g, 1, r));
}

TEST(GunClock, SustainedFire) {
    GunClockSettings g;
    g.sustain = true;
    g.sustain_period = 3;
    ShipRecord s = ship_of("bastion");
    s.fireDebt = 1234;
    GunClockResult r;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 50, r));
    EXPECT_FALSE(r.fired);  // measured from the current tick
    EXPECT_EQ(r.sustain_start, 50);
    EXPECT_EQ(r.fireDebt, 0);

    s.sustainFromTick = 47;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 50, r));
    EXPECT_TRUE(r.fired);
    EXPECT_EQ(r.sustain_start, 47);
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 49, r));
    EXPECT_FALSE(r.fired);

    ASSERT_TRUE(ship_gun_clock(s, false, false, true, g, 50, r));
    EXPECT_FALSE(r.fired);
    EXPECT_EQ(r.sustain_start, -1);

    s.sustainFromTick.reset();
    g.sustain_period = 0;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 50, r));
    EXPECT_TRUE(r.fired);
}

TEST(GunClock, SustainedLanceDropsItsRamp) {
    GunClockSettings g;
    g.ramp_ticks = 5;
    g.sustain = true;
    g.sustain_period = 1;
    ShipRecord s = ship_of("lance");
    s.k.rampSinceTick = 10;
    s.sustainFromTick = 10;
    GunClockResult r;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 20, r));
    EXPECT_FALSE(r.ramped);
    EXPECT_EQ(r.gun.rampSinceTick, -1);
    EXPECT_TRUE(r.fired);
}

TEST(GunClock, OutsideTicksAndCountersWrapOrSaturateWithoutOverflow) {
    ShipRecord s = ship_of("bastion");
    s.lastFireTick = 0;
    s.fireDebt = INT64_MAX;
    s.shotsFired = INT64_MAX;
    GunClockResult r;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, automatic(INT64_MAX), INT64_MAX, r));
    EXPECT_TRUE(r.fired);
    EXPECT_EQ(r.fireDebt, 0);
    EXPECT_EQ(r.shotsFired, INT64_MIN);  // two's-complement wrap

    s.lastFireTick = INT64_MAX;
    s.fireDebt = 0;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, automatic(65536), INT64_MIN, r));
    EXPECT_FALSE(r.fired);

    GunClockSettings g = automatic(INT64_MIN);
    g.scaled = true;
    g.rate_full = 1;
    g.rate_progress = 1;
    g.rate_floor = 0;
    ASSERT_TRUE(ship_gun_clock(s, true, false, true, g, 0, r));
}

} // namespace
} // namespace hv
