#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "content/flight_units.h"
#include "phases/zone_hold.h"
#include "records/ship_record.h"
#include "records/world_bodies.h"

namespace hv {
namespace {

constexpr int64_t ONE = 65536;

using Seats = std::vector<std::optional<ShipRecord>>;

ZoneRecord zone(int64_t id, int64_t held, int64_t total = 100) {
    ZoneRecord z;
    z.body.id = id;
    z.body.pos = {0, 0};
    z.body.r = 5 * ONE;
    z.active = true;
    z.heldTicks = held;
    z.holdTotal = total;
    return z;
}

ShipRecord ship_at(Vec pos) {
    ShipRecord s;
    s.pos = pos;
    return s;
}

ZoneTuning tuning(int64_t grace = 1, int64_t decay = 0) { return {decay, grace, 7, {0, 400, 700}}; }

const Seats kInside{ship_at({ONE, 0})};
const Seats kEmpty{};

// Runs ticks first..last with the same seats and no hits.
ZoneRecord run(ZoneRecord z, const Seats& seats, const ZoneTuning& t, int64_t first, int64_t last) {
    for (int64_t tick = first; tick <= last; ++tick) z = zone_hold({z}, seats, {}, t, false, tick).zones[0];
    return z;
}

TEST(ZoneHold, GraceLimitDelaysOccupancyBothWays) {
    const ZoneTuning t = tuning(3);
    ZoneRecord z = zone(1, 0);
    z = run(z, kInside, t, 1, 2);
    EXPECT_FALSE(z.occupied);
    EXPECT_EQ(z.graceTicks, 2);
    EXPECT_EQ(z.heldTicks, 0);
    EXPECT_EQ(z.fillAccum, 0);
    z = run(z, kInside, t, 3, 3);  // third tick inside
    EXPECT_TRUE(z.occupied);
    EXPECT_EQ(z.graceTicks, 0);
    EXPECT_EQ(z.fillAccum, 400);

    z = run(z, kEmpty, t, 4, 5);
    EXPECT_TRUE(z.occupied);  // still filling: 800 on tick 4, 1200 on tick 5
    EXPECT_EQ(z.heldTicks, 1);
    EXPECT_EQ(z.fillAccum, 200);
    z = run(z, kEmpty, t, 6, 6);  // third tick outside
    EXPECT_FALSE(z.occupied);
    EXPECT_EQ(z.heldTicks, 1);
    EXPECT_EQ(z.fillAccum, 0);
}

TEST(ZoneHold, FillRateByShipsInside) {
    const ZoneTuning t = tuning();
    ZoneRecord z = zone(1, 0);
    z.occupied = true;
    const int64_t fills[] = {400, 800, 200, 600, 0};
    const int64_t held[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        z = run(z, kInside, t, i + 1, i + 1);
        EXPECT_EQ(z.fillAccum, fills[i]) << i;
        EXPECT_EQ(z.heldTicks, held[i]) << i;
    }
    // Four ships: the last rate serves every larger number.
    const Seats four{ship_at({0, 0}), ship_at({0, ONE}), ship_at({ONE, 0}), ship_at({-ONE, 0})};
    ZoneRecord y = zone(1, 0);
    y.occupied = true;
    y = run(y, four, t, 1, 2);
    EXPECT_EQ(y.heldTicks, 1);
    EXPECT_EQ(y.fillAccum, 400);
}

TEST(ZoneHold, FillStopsAtHoldTotalAndStampsCapture) {
    const ZoneTuning t{0, 1, 7, {0, 2500}};
    ZoneRecord z = zone(1, 8, 10);
    z.occupied = true;
    z = zone_hold({z}, kInside, {}, t, false, 40).zones[0];
    EXPECT_EQ(z.heldTicks, 10);  // 8 + 2 capped at 10
    EXPECT_EQ(z.fillAccum, 500);
    EXPECT_EQ(z.captureTick, 40);
    z = zone_hold({z}, kInside, {}, t, false, 41).zones[0];
    EXPECT_EQ(z.heldTicks, 10);
    EXPECT_EQ(z.fillAccum, 500);  // captured: unchanged
    EXPECT_EQ(z.captureTick, 40);  // not stamped again
}

TEST(ZoneHold, HitsDrainAndLoseAZone) {
    const ZoneTuning t = tuning();
    {
        const ZoneHoldResult r = zone_hold({zone(1, 2), zone(2, 2)}, kEmpty, {2, 9, 2}, t, false, 30);
        EXPECT_EQ(r.lost, (std::vector<int64_t>{2}));
        EXPECT_EQ(r.zones[1].heldTicks, 0);
        EXPECT_EQ(r.zones[1].sealedFor, 7);
        EXPECT_EQ(r.zones[1].sealTick, 30);
        EXPECT_EQ(r.zones[0].heldTicks, 2);
        EXPECT_EQ(r.zones[0].sealTick, std::nullopt);
    }
    {
        ZoneRecord z = zone(2, 2);
        z.decayAccum = 3;
        const ZoneHoldResult r = zone_hold({z}, kEmpty, {2}, t, false, 30);
        EXPECT_TRUE(r.lost.empty());
        EXPECT_EQ(r.zones[0].heldTicks, 1);
        EXPECT_EQ(r.zones[0].sealedFor, 0);
        EXPECT_EQ(r.zones[0].decayAccum, 0);
    }
    // A zone with nothing held cannot be lost.
    EXPECT_TRUE(zone_hold({zone(2, 0)}, kEmpty, {2, 2}, t, false, 30).lost.empty());
    // Lost zones are listed in zone order, whatever the order of the hits.
    EXPECT_EQ(zone_hold({zone(5, 1), zone(3, 1)}, kEmpty, {3, 5}, t, false, 1).lost, (std::vector<int64_t>{5, 3}));
}

TEST(ZoneHold, SealedZoneIgnoresHitsAndShipsAndCountsDown) {
    const ZoneTuning t = tuning(1, 1);
    ZoneRecord z = zone(1, 3);
    z = zone_hold({z}, kEmpty, {1, 1, 1}, t, false, 10).zones[0];
    ASSERT_EQ(z.sealedFor, 7);
    ASSERT_EQ(z.sealTick, 10);
    z.heldTicks = 4;  // sealed zones keep what they hold
    for (int64_t tick = 11; tick <= 16; ++tick) {
        z = zone_hold({z}, kInside, {1, 1, 1, 1, 1}, t, false, tick).zones[0];
        EXPECT_FALSE(z.occupied);
        EXPECT_EQ(z.heldTicks, 4);
        EXPECT_EQ(z.sealTick, 10);
    }
    EXPECT_EQ(z.sealedFor, 1);
    z = zone_hold({z}, kInside, {}, t, false, 17).zones[0];  // unsealed in this tick
    EXPECT_EQ(z.sealedFor, 0);
    EXPECT_TRUE(z.occupied);
    EXPECT_EQ(z.sealTick, 10);
}

TEST(ZoneHold, DecayOnlyWhenEmptyAndIntervalSet) {
    ZoneRecord z = zone(1, 5);
    EXPECT_EQ(run(z, kEmpty, tuning(1, 0), 1, 10).heldTicks, 5);  // interval 0: never
    ZoneRecord d = run(z, kEmpty, tuning(1, 2), 1, 1);
    EXPECT_EQ(d.heldTicks, 5);
    EXPECT_EQ(d.decayAccum, 1);
    d = run(d, kEmpty, tuning(1, 2), 2, 2);
    EXPECT_EQ(d.heldTicks, 4);
    EXPECT_EQ(d.decayAccum, 0);
    // A captured zone does not decay, nor does an inactive one.
    EXPECT_EQ(run(zone(1, 100), kEmpty, tuning(1, 1), 1, 5).heldTicks, 100);
    ZoneRecord off = zone(1, 5);
    off.active = false;
    EXPECT_EQ(run(off, kInside, tuning(1, 1), 1, 5).heldTicks, 5);
    EXPECT_FALSE(run(off, kInside, tuning(1, 1), 1, 5).occupied);
    // Ships inside (raw occupancy) stop decay while grace runs.
    ZoneRecord g = zone(1, 5);
    g.decayAccum = 1;
    g = run(g, kInside, tuning(3, 2), 1, 1);
    EXPECT_EQ(g.heldTicks, 5);
    EXPECT_EQ(g.decayAccum, 0);
}

TEST(ZoneHold, FrozenZonesLoseOccupancyAndAccumulators) {
    ZoneRecord z = zone(1, 5);
    z.occupied = true;
    z.graceTicks = 2;
    z.fillAccum = 300;
    z.decayAccum = 4;
    const ZoneRecord f = zone_hold({z}, kInside, {}, tuning(), true, 1).zones[0];
    EXPECT_FALSE(f.occupied);
    EXPECT_EQ(f.graceTicks, 0);
    EXPECT_EQ(f.heldTicks, 5);
    EXPECT_EQ(f.fillAccum, 0);
    EXPECT_EQ(f.decayAccum, 0);
}

TEST(ZoneHold, RadiusAndDownedShips) {
    ZoneRecord point = zone(1, 0);
    point.body.r.reset();
    point.body.pos = {3 * ONE, 4 * ONE};
    const ZoneTuning t = tuning();
    EXPECT_TRUE(zone_hold({point}, {ship_at({3 * ONE, 4 * ONE})}, {}, t, false, 1).zones[0].occupied);
    EXPECT_FALSE(zone_hold({point}, {ship_at({3 * ONE + 1, 4 * ONE})}, {}, t, false, 1).zones[0].occupied);

    const ZoneRecord z = zone(1, 0);
    EXPECT_TRUE(zone_hold({z}, {ship_at({3 * ONE, 4 * ONE})}, {}, t, false, 1).zones[0].occupied);  // edge
    EXPECT_TRUE(zone_hold({z}, {ship_at({5 * ONE, 0})}, {}, t, false, 1).zones[0].occupied);
    EXPECT_FALSE(zone_hold({z}, {ship_at({5 * ONE + 1, 0})}, {}, t, false, 1).zones[0].occupied);
    ShipRecord downed = ship_at({0, 0});
    downed.downed = true;
    EXPECT_FALSE(zone_hold({z}, {downed, std::nullopt}, {}, t, false, 1).zones[0].occupied);
}

TEST(ZoneHold, TooFewRatesAreRefusedWhenFilling) {
    ZoneRecord z = zone(1, 0);
    z.occupied = true;
    EXPECT_THROW(zone_hold({z}, kInside, {}, ZoneTuning{0, 1, 7, {0}}, false, 1), std::logic_error);
    EXPECT_THROW(zone_hold({z}, kInside, {}, ZoneTuning{0, 1, 7, {}}, false, 1), std::logic_error);
    // An empty zone never reads the rates.
    EXPECT_NO_THROW(zone_hold({zone(1, 0)}, kEmpty, {}, ZoneTuning{0, 1, 7, {}}, false, 1));
}

TEST(ZoneHold, OutsideValuesDoNotOverflow) {
    const int64_t big = INT64_MAX;
    ZoneRecord z = zone(1, big - 1, big);
    z.occupied = true;
    z.graceTicks = big;
    const ZoneRecord r = zone_hold({z}, kInside, {}, ZoneTuning{0, big, 0, {0, big}}, false, 1).zones[0];
    EXPECT_EQ(r.heldTicks, big);
    EXPECT_TRUE(r.occupied);
}

TEST(ZoneHold, TuningComesFromTheFlightZonesBlock) {
    FlightUnits f;
    f.decay_interval = 4;
    f.grace_limit = 2;
    f.seal_ticks = 90;
    f.rates = {0, 5};
    const ZoneTuning t = zone_tuning(f);
    EXPECT_EQ(t.decay_interval, 4);
    EXPECT_EQ(t.grace_limit, 2);
    EXPECT_EQ(t.seal_ticks, 90);
    EXPECT_EQ(t.rates, (std::vector<int64_t>{0, 5}));
}

} // namespace
} // namespace hv
