#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/overcharge.h"
#include "game/support/test_values.h"
#include "value/native_value.h"

namespace hv {
namespace {

using namespace testv;

OverchargeTunables tunables() {
    OverchargeTunables t;
    t.OC_FORKS = 1;
    t.OC_FORK_STEP = 100;
    t.OC_PULL_MILLI = 1500;
    t.OC_RATE_MILLI = 500;
    t.OC_RATCHET_DMG_MILLI = 2000;
    t.OC_RATCHET_RATE_MILLI = 250;
    t.OC_BEAM_CHARGE_TICKS = 12;
    t.OC_BEAM_PULL_MILLI = 1500;
    t.OC_BEAM_RANGE_MILLI = 500;
    t.OC_BURST_R = 3 * kOne;
    t.OC_BURST_DMG = 40;
    t.OC_BURST_TICKS = 6;
    t.OC_BURST_COOLDOWN_TICKS = 60;
    return t;
}

GunUnits base_gun() {
    GunUnits g;
    g.DMG = 30;
    g.SPEED = 8 * kOne;
    g.RANGE = 200 * kOne;
    g.FIRE_INTERVAL_TICKS = 4 * kOne;
    g.RAMP_INTERVAL_TICKS = 2 * kOne;
    g.SPREAD = 1000;
    g.BURST_PELLETS = 1;
    g.RAMP_TICKS = 30;
    g.CHARGE_TICKS = 0;
    g.CHARGE_DMG = 50;
    g.PELLET_BASE = {0};
    g.MUZZLE = {6 * kOne, 0};
    return g;
}

TEST(Overcharge, RunsUntilItsEndTick) {
    const OverchargeTunables t = tunables();
    EXPECT_FALSE(overcharge_gun(base_gun(), "lance", kOverchargeNone, 100, 0, -1, t, 10));
    EXPECT_FALSE(overcharge_gun(base_gun(), "lance", kOverchargeFork, 100, 0, -1, t, 100));
    EXPECT_TRUE(overcharge_gun(base_gun(), "lance", kOverchargeFork, 100, 0, -1, t, 99));
    // An unknown kind keeps the base gun, without the override's extras.
    GunUnits carded = base_gun();
    carded.cards = std::make_shared<BoltCards>();
    const std::optional<GunUnits> other = overcharge_gun(carded, "lance", 9, 100, 0, -1, t, 5);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->DMG, 30);
    EXPECT_EQ(other->cards, nullptr);
}

TEST(Overcharge, ForkSpreadsThePelletsAndSharesTheDamage) {
    struct Case {
        int64_t pellets;
        int64_t step;
        std::vector<int64_t> offsets;
        int64_t dmg;
    };
    const std::vector<Case> cases{
        {1, 100, {-100, 0, 100}, 15},          // round_div(1 * 30 * 1500, 3000)
        {2, 5, {-7, -2, 3, 8}, 23},            // round_div(2 * 30 * 1500, 4000) = 22.5 up
    };
    for (const Case& c : cases) {
        OverchargeTunables t = tunables();
        t.OC_FORK_STEP = c.step;
        GunUnits base = base_gun();
        base.BURST_PELLETS = c.pellets;
        const std::optional<GunUnits> g = overcharge_gun(base, "lance", kOverchargeFork, 100, 0, -1, t, 1);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->PELLET_BASE, c.offsets) << c.pellets;
        EXPECT_EQ(g->BURST_PELLETS, c.pellets + 2);
        EXPECT_EQ(g->DMG, c.dmg) << c.pellets;
        EXPECT_EQ(g->FIRE_INTERVAL_TICKS, 2 * kOne);
        EXPECT_EQ(g->RAMP_INTERVAL_TICKS, kOne);
        EXPECT_EQ(g->RAMP_TICKS, 0);
        EXPECT_EQ(g->SPREAD, 1000);
    }
    // A fork to no pellet at all keeps the base gun.
    OverchargeTunables none = tunables();
    none.OC_FORKS = -1;
    const std::optional<GunUnits> kept = overcharge_gun(base_gun(), "lance", kOverchargeFork, 100, 0, -1, none, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->BURST_PELLETS, 1);
    EXPECT_EQ(kept->DMG, 30);
}

TEST(Overcharge, RatchetScalesTheDamageThatTheGunDeals) {
    struct Case {
        const char* hull;
        int64_t charge_ticks;
        int64_t dmg;
        bool herald;
    };
    for (const Case& c : {Case{"lance", 0, 60, false}, Case{"herald", 20, 100, true}}) {
        GunUnits base = base_gun();
        base.CHARGE_TICKS = c.charge_ticks;
        const std::optional<GunUnits> g = overcharge_gun(base, c.hull, kOverchargeRatchet, 100, 0, -1, tunables(), 1);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->DMG, c.dmg) << c.hull;
        EXPECT_EQ(g->CHARGE_DMG, c.dmg) << c.hull;
        EXPECT_EQ(g->FIRE_INTERVAL_TICKS, kOne);
        EXPECT_EQ(g->RAMP_INTERVAL_TICKS, kOne);
        EXPECT_EQ(g->PELLET_BASE, (std::vector<int64_t>{0}));
        EXPECT_EQ(g->SPREAD, 0);
        EXPECT_EQ(g->CHARGE_TICKS, 0);
        EXPECT_EQ(g->heraldFlags, (std::array<bool, 2>{c.herald, c.herald})) << c.hull;
    }
}

TEST(Overcharge, BurstCarriesAnExplosiveCardWhenReady) {
    struct Case {
        int64_t from;
        int64_t burst_tick;
        int64_t tick;
        bool ready;
    };
    for (const Case& c : {Case{100, 50, 101, true}, Case{100, 120, 179, false}, Case{100, 120, 180, true}}) {
        const std::optional<GunUnits> g =
            overcharge_gun(base_gun(), "lance", kOverchargeBurst, 1000, c.from, c.burst_tick, tunables(), c.tick);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->DMG, 30);
        ASSERT_EQ(g->cards != nullptr, c.ready) << c.tick;
        if (!c.ready) continue;
        EXPECT_FALSE(g->cards->ricochet);
        EXPECT_FALSE(g->cards->homing);
        ASSERT_NE(g->cards->explosive, nullptr);
        EXPECT_EQ(g->cards->explosive->r, 3 * kOne);
        EXPECT_EQ(g->cards->explosive->dmg, 40);
        EXPECT_EQ(g->cards->explosive->ticks, 6);
    }
}

TEST(Overcharge, BeamSustainsTheGunsDamageRate) {
    struct Case {
        int64_t pellets;
        int64_t dmg;
        int64_t interval;
        int64_t charge_ticks;
        int64_t charge_dmg;
        int64_t per_tick;  // the rate w times 1.5, rounded halves up
    };
    // w = fixed_div(2 * 10, 4) = 327680; w = fixed_div(20, 4 * 65536) = 5.
    for (const Case& c : {Case{2, 10, 4, 0, 0, 491520}, Case{1, 10, 4, 3, 20, 8}}) {
        GunUnits base = base_gun();
        base.BURST_PELLETS = c.pellets;
        base.DMG = c.dmg;
        base.FIRE_INTERVAL_TICKS = c.interval;
        base.CHARGE_TICKS = c.charge_ticks;
        base.CHARGE_DMG = c.charge_dmg;
        const std::optional<GunUnits> g = overcharge_gun(base, "lance", kOverchargeBeam, 100, 0, -1, tunables(), 1);
        ASSERT_TRUE(g);
        ASSERT_NE(g->sustained, nullptr);
        EXPECT_EQ(g->sustained->chargeTicks, 12);
        EXPECT_EQ(g->sustained->damagePerTick, c.per_tick);
        EXPECT_EQ(g->sustained->range, 100 * kOne);
    }
    GunUnits idle = base_gun();
    idle.FIRE_INTERVAL_TICKS = 0;  // never fires: no rate to sustain
    const std::optional<GunUnits> g = overcharge_gun(idle, "lance", kOverchargeBeam, 100, 0, -1, tunables(), 1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->sustained, nullptr);
}

TEST(Overcharge, TunablesNeedEveryIntegerKey) {
    std::vector<std::pair<std::string, NativeValue>> fields;
    for (const char* key : {"OC_FORKS", "OC_FORK_STEP", "OC_PULL_MILLI", "OC_RATE_MILLI", "OC_RATCHET_DMG_MILLI",
                            "OC_RATCHET_RATE_MILLI", "OC_BEAM_CHARGE_TICKS", "OC_BEAM_PULL_MILLI",
                            "OC_BEAM_RANGE_MILLI", "OC_BURST_R", "OC_BURST_DMG", "OC_BURST_TICKS",
                            "OC_BURST_COOLDOWN_TICKS"})
        fields.emplace_back(key, I(static_cast<int64_t>(fields.size()) + 1));
    fields.emplace_back("EXTRA", S("ignored"));
    OverchargeTunables t;
    ASSERT_TRUE(read_overcharge_tunables(M({{"overcharge", map_of(fields)}}), t));
    EXPECT_EQ(t.OC_FORKS, 1);
    EXPECT_EQ(t.OC_BURST_COOLDOWN_TICKS, 13);

    auto without = fields;
    without.erase(without.begin() + 11);  // OC_BURST_TICKS
    OverchargeTunables partial;
    EXPECT_FALSE(read_overcharge_tunables(M({{"overcharge", map_of(without)}}), partial));
    EXPECT_EQ(partial.OC_BURST_DMG, 11);  // read before the gap
    auto decimal_ticks = fields;
    decimal_ticks[11].second = D50();
    EXPECT_FALSE(read_overcharge_tunables(M({{"overcharge", map_of(decimal_ticks)}}), partial));
    EXPECT_FALSE(read_overcharge_tunables(M({{"overcharge", I(1)}}), partial));
    EXPECT_FALSE(read_overcharge_tunables(M({}), partial));
    EXPECT_FALSE(read_overcharge_tunables(I(3), partial));
}

} // namespace
} // namespace hv
