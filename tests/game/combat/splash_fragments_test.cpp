#include <gtest/gtest.h>

#include "combat/splash_fragments.h"
#include "game/support/phase_world.h"
#include "math/fixed.h"

namespace hv::combat {
namespace {

using testing::U;

struct Splash {
    CombatRules rules = testing::small_rules();
    Random random{5};
    std::vector<BoltRecord> bolts;
    int64_t nextId = 70;
    BoltRecord parent = testing::bolt_at(9, {}, {4 * U, 0}, 12);

    Splash() {
        rules.max_projectiles = 10;
        rules.splash_count = 3;
        rules.splash_speed_min_milli = 250;
        rules.splash_speed_max_milli = 250;
        rules.splash_cone_ang = 0;
        rules.splash_life_ticks = 8;
        parent.attune = 2;
        parent.by = "hazard:mine";
    }
    void spawn() { spawn_splash(bolts, rules, random, nextId, 40, {3 * U, U}, parent); }
};

TEST(SplashFragments, NarrowConeFliesStraightBackWithoutDraws) {
    Splash s;
    const Random before = s.random;
    s.spawn();
    EXPECT_EQ(s.random, before);  // one-value ranges take nothing from the source
    ASSERT_EQ(s.bolts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const BoltRecord& f = s.bolts[i];
        EXPECT_EQ(f.body.id, 70 + static_cast<int64_t>(i));
        EXPECT_EQ(f.body.pos, (Vec{3 * U, U}));
        EXPECT_EQ(f.body.vel, (Vec{-U, 0}));  // a quarter of the parent's speed, backwards
        EXPECT_EQ(f.hullId, "splash");
        EXPECT_EQ(f.owner, 12);
        EXPECT_EQ(f.attune, 2);
        EXPECT_EQ(f.by, "hazard:mine");
        EXPECT_EQ(f.dieTick, 48);
        EXPECT_EQ(f.dmg, 0);
        EXPECT_FALSE(f.pierce.has_value());
        EXPECT_EQ(f.explosive, nullptr);
    }
    EXPECT_EQ(s.nextId, 73);
}

TEST(SplashFragments, ParentAtRestLeavesFragmentsAtThePoint) {
    Splash s;
    s.parent.body.vel = Vec{};
    s.rules.splash_cone_ang = 100000;
    s.rules.splash_speed_max_milli = 900;
    s.spawn();
    ASSERT_EQ(s.bolts.size(), 3u);
    for (const BoltRecord& f : s.bolts) EXPECT_EQ(f.body.vel, (Vec{0, 0}));
}

TEST(SplashFragments, FullListUsesIdsAndDrawsAlike) {
    Splash roomy;
    roomy.rules.splash_cone_ang = 40000;
    roomy.rules.splash_speed_max_milli = 800;
    roomy.spawn();

    Splash full;
    full.rules = roomy.rules;
    full.bolts.resize(10);
    full.spawn();
    EXPECT_EQ(full.bolts.size(), 10u);
    EXPECT_EQ(full.nextId, roomy.nextId);
    EXPECT_EQ(full.random, roomy.random);
    EXPECT_NE(full.random, Random{5});

    // One place left: only the first fragment is made, with the first id.
    Splash last;
    last.rules = roomy.rules;
    last.bolts.resize(9);
    last.spawn();
    ASSERT_EQ(last.bolts.size(), 10u);
    EXPECT_EQ(last.bolts[9].body.id, 70);
    EXPECT_EQ(last.bolts[9].body.vel, roomy.bolts[0].body.vel);
    EXPECT_EQ(last.nextId, 73);
}

TEST(SplashFragments, ConeAndSpeedStayInTheirBounds) {
    Splash s;
    s.rules.splash_count = 40;
    s.rules.max_projectiles = 100;
    s.rules.splash_cone_ang = kAngleTurn / 8;  // 45 degrees either way
    s.rules.splash_speed_min_milli = 200;
    s.rules.splash_speed_max_milli = 600;
    s.spawn();
    ASSERT_EQ(s.bolts.size(), 40u);
    bool left = false, right = false;
    for (const BoltRecord& f : s.bolts) {
        const Vec v = *f.body.vel;
        const int64_t speed = vec_length(v);
        EXPECT_GE(speed, 4 * U / 5 - 8);
        EXPECT_LE(speed, 12 * U / 5 + 8);
        EXPECT_LT(v.x, 0);                             // backwards
        EXPECT_LE(std::abs(v.y), std::abs(v.x) + 16);  // within 45 degrees
        left = left || v.y > 0;
        right = right || v.y < 0;
    }
    EXPECT_TRUE(left && right);
}

TEST(SplashFragments, NoCountNoFragmentsNoIds) {
    Splash s;
    s.rules.splash_count = 0;
    s.spawn();
    EXPECT_TRUE(s.bolts.empty());
    EXPECT_EQ(s.nextId, 70);
}

} // namespace
} // namespace hv::combat
