#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/random.h"
#include "enemy/context.h"
#include "enemy/geode.h"
#include "game/support/field_world.h"
#include "math/fixed.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

using enemy::EnemyContext;
using enemy_test::enemy_at;
using enemy_test::lance_at;
using field_test::FieldWorld;
using field_test::kOne;

constexpr int64_t kGeode = 10;

GeodeState& gs(EnemyRecord& e) { return *e.state.get_if<GeodeState>(); }

EnemyRecord shard(int64_t id, int64_t index, int64_t phase = 0, Vec pos = {0, 0}) {
    EnemyRecord s = enemy_at(EnemyKind::GEODE_SHARD, id, pos);
    s.parent = kGeode;
    s.phase = phase;
    s.state.get_if<GeodeShardState>()->index = index;
    return s;
}

EnemyRecord geode(int64_t spin = 1000, int64_t regrow = 90) {
    EnemyRecord g = enemy_at(EnemyKind::GEODE, kGeode, {0, 0});
    gs(g).spin = spin;
    gs(g).regrowTick = regrow;
    return g;
}

std::vector<int64_t> spawned_slots(const EnemyContext& context) {
    std::vector<int64_t> slots;
    for (const enemy::SpawnRequest& r : context.spawns) {
        EXPECT_EQ(r.kind, EnemyKind::GEODE_SHARD);
        EXPECT_EQ(r.parent, kGeode);
        slots.push_back(r.fields && r.fields->index ? *r.fields->index : -99);
    }
    return slots;
}

TEST(Geode, FirstStepFillsTheRing) {
    FieldWorld w;
    EnemyRecord g = enemy_at(EnemyKind::GEODE, kGeode, {0, 0});
    w.enemies = {g};
    Random before = w.random;
    const int64_t spin = Random::range(before, 0, (int64_t{1} << 20) - 1);
    EnemyContext context;
    EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(gs(out).spin, spin);
    EXPECT_EQ(gs(out).regrowTick, 100);
    EXPECT_EQ(spawned_slots(context), (std::vector<int64_t>{0, 1, 2, 3, 4, 5}));
    for (const enemy::SpawnRequest& r : context.spawns) {
        EXPECT_NEAR(vec_length(r.pos), 3 * kOne, 2);
        ASSERT_TRUE(r.facing.has_value());
        EXPECT_NEAR(vec_length(*r.facing), kOne, 2);
    }
    EXPECT_EQ(out.facing, (Vec{0, -kOne}));
    EXPECT_EQ(out.phase, 0);
}

TEST(Geode, RegrowsOneShardAtATimeByTable) {
    struct Case {
        const char* name;
        std::vector<EnemyRecord> shards;
        int64_t regrow_tick;
        std::vector<int64_t> want_slots;
        int64_t want_regrow_tick;
    };
    const std::vector<Case> cases = {
        {"delay running", {shard(1, 0), shard(2, 1), shard(3, 3)}, 91, {}, 91},
        {"delay over: the lowest free slot", {shard(1, 0), shard(2, 1), shard(3, 3)}, 90, {2}, 100},
        {"full ring restarts the delay",
         {shard(1, 0), shard(2, 1), shard(3, 2), shard(4, 3), shard(5, 4), shard(6, 5)},
         50,
         {},
         100},
        {"an index off the ring counts but holds no slot",
         {shard(1, 0), shard(2, 1), shard(3, 2), shard(4, 3), shard(5, 4), shard(6, 9)},
         50,
         {},
         100},
        {"flying shards neither count nor hold", {shard(1, 0), shard(2, 1, 2), shard(3, 2)}, 90, {1}, 100},
        {"a released shard's slot refills at once", {shard(1, 0), shard(2, 1, 1), shard(3, 2)}, 95, {1}, 95},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.enemies = {geode(1000, c.regrow_tick)};
        for (EnemyRecord s : c.shards) {
            s.phaseTick = 90;  // released shards have telegraphed for ten ticks
            w.enemies.push_back(s);
        }
        EnemyContext context;
        EnemyRecord out = w.run(0, context, 100);
        EXPECT_EQ(spawned_slots(context), c.want_slots) << c.name;
        EXPECT_EQ(gs(out).regrowTick, c.want_regrow_tick) << c.name;
    }
}

TEST(Geode, FlingsARandomHandfulAtItsTarget) {
    FieldWorld w;
    w.seats = {lance_at(1, {15 * kOne, 0})};
    w.enemies = {geode(), shard(21, 0), shard(22, 1), shard(23, 2), shard(24, 3, 2)};
    EnemyContext context;
    EnemyRecord out = w.run(0, context, 100);
    EXPECT_EQ(out.target, 1);
    EXPECT_EQ(out.phase, 1);
    EXPECT_EQ(out.phaseTick, 100);
    EXPECT_EQ(gs(out).flingTick, 100);
    ASSERT_EQ(context.deferred.size(), 2u);
    std::set<int64_t> flung;
    for (const enemy::DeferredEffect& effect : context.deferred) {
        flung.insert(effect.target);
        EnemyRecord s = shard(effect.target, 0);
        effect.apply(s);
        EXPECT_EQ(s.phase, 1);
        EXPECT_EQ(s.phaseTick, 100);
        EXPECT_EQ(s.target, 1);
    }
    EXPECT_EQ(flung.size(), 2u);
    EXPECT_EQ(flung.count(24), 0u) << "a flying shard is never flung again";
}

TEST(Geode, FlingOrdersReachTheShardsAfterEveryStep) {
    FieldWorld w;
    w.seats = {lance_at(1, {15 * kOne, 0})};
    w.enemies = {geode(1000, 100), shard(21, 0), shard(22, 1), shard(23, 2), shard(24, 3), shard(25, 4), shard(26, 5)};
    EnemyContext context;
    w.prepare(context, false, 100);
    const enemy::EnemyStepResult pass = enemy::step_world(w.enemies, w.seats, context, nullptr, {});
    ASSERT_EQ(pass.enemies.size(), 7u);
    int flung = 0;
    for (std::size_t i = 1; i < pass.enemies.size(); ++i) {
        const EnemyRecord& s = pass.enemies[i];
        if (s.phase != 1) continue;
        ++flung;
        EXPECT_EQ(s.phaseTick, 100);
        EXPECT_EQ(s.target, 1);
    }
    EXPECT_EQ(flung, 2);
    EXPECT_TRUE(pass.spawns.empty()) << "the ring is full";
}

TEST(Geode, NoFlingDrawsNothing) {
    struct Case {
        const char* name;
        Vec ship;
        int64_t fling_tick;
        bool orbiting;
    };
    const std::vector<Case> cases = {
        {"ship beyond the fling range", {25 * kOne, 0}, -1, true},
        {"within the fling pause", {15 * kOne, 0}, 71, true},
        {"nothing orbits", {15 * kOne, 0}, -1, false},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.seats = {lance_at(1, c.ship)};
        EnemyRecord g = geode(1000, 100);
        gs(g).flingTick = c.fling_tick;
        w.enemies = {g};
        for (int64_t k = 0; k < 6; ++k) {
            EnemyRecord s = shard(21 + k, k, c.orbiting ? 0 : 1);
            s.phaseTick = 99;  // still telegraphing
            w.enemies.push_back(s);
        }
        const Random before = w.random;
        EnemyContext context;
        EnemyRecord out = w.run(0, context, 100);
        EXPECT_TRUE(context.deferred.empty()) << c.name;
        EXPECT_EQ(gs(out).flingTick, c.fling_tick) << c.name;
        EXPECT_EQ(w.random, before) << c.name;
    }
}

TEST(Geode, FlingCountIsAtLeastTheMinimum) {
    enemy::EnemyTuning t = field_test::field_tuning();
    t.geode.FLING_MIN = 3;
    t.geode.FLING_MAX = 1;
    FieldWorld w(std::move(t));
    w.seats = {lance_at(1, {15 * kOne, 0})};
    w.enemies = {geode(), shard(21, 0), shard(22, 1), shard(23, 2), shard(24, 3)};
    EnemyContext context;
    (void)w.run(0, context, 100);
    EXPECT_EQ(context.deferred.size(), 3u);
}

TEST(GeodeShard, SpinFactorDependsOnlyOnTheId) {
    FieldWorld w;
    EnemyRecord s = shard(0, 0);
    s.facing = {kOne, 0};
    w.enemies = {geode(), s};
    EnemyContext context;
    const EnemyRecord out = w.run(1, context, 100);
    const int64_t angle = vec_angle(w.tuning.geode_shard.SPIN_ROTOR);
    EXPECT_EQ(out.facing, unit_vector_at(trig_table(), angle_wrap(-angle)));  // id 0 turns by -1000/1000
}

TEST(GeodeShard, RidesItsSlotWhereTheGeodeWillBe) {
    FieldWorld w;
    EnemyRecord g = geode();
    g.vel = {kOne, 0};
    EnemyRecord s = shard(21, 2, 0, {7 * kOne, 7 * kOne});
    s.vel = {kOne, kOne};
    w.enemies = {g, s};
    EnemyContext context;
    const EnemyRecord out = w.run(1, context, 100);
    EXPECT_EQ(out.vel, (Vec{0, 0}));
    EXPECT_NEAR(vec_length(vec_sub(out.pos, Vec{kOne, 0})), 3 * kOne, 2);
}

TEST(GeodeShard, TelegraphSlidesOutThenLaunches) {
    struct Case {
        const char* name;
        int64_t since;  // ticks since the fling order
        int64_t want_phase;
        Vec want_pos;
    };
    const std::vector<Case> cases = {
        {"first telegraph tick", 0, 1, {3 * kOne + kOne / 2, 0}},
        {"full slide on the last telegraph tick", 3, 1, {5 * kOne, 0}},
        {"launches from where it stands", 4, 2, {4 * kOne, 0}},
    };
    for (const Case& c : cases) {
        FieldWorld w;
        w.seats = {lance_at(1, {4 * kOne, 20 * kOne})};
        EnemyRecord s = shard(21, 0, 1, {4 * kOne, 0});
        s.phaseTick = 100 - c.since;
        s.target = 1;
        s.facing = {0, kOne};
        w.enemies = {geode(), s};
        EnemyContext context;
        const EnemyRecord out = w.run(1, context, 100);
        EXPECT_EQ(out.phase, c.want_phase) << c.name;
        EXPECT_EQ(out.pos, c.want_pos) << c.name;
        if (c.want_phase == 2) {
            EXPECT_EQ(out.home, c.want_pos);
            EXPECT_EQ(out.phaseTick, 100);
            EXPECT_EQ(out.facing, (Vec{0, kOne}));
            EXPECT_EQ(out.vel, (Vec{0, 2 * kOne}));
        } else {
            EXPECT_EQ(out.vel, (Vec{0, 0}));
        }
    }
}

TEST(GeodeShard, DiesWithoutItsGeodeAndIsSpentAfterItsTravel) {
    FieldWorld w;
    EnemyRecord orphan = shard(21, 0);
    orphan.parent = 77;
    EnemyRecord spent = shard(22, 0, 2, {30 * kOne, 0});
    spent.home = {0, 0};
    EnemyRecord flying = shard(23, 0, 2, {29 * kOne, 0});
    flying.home = {0, 0};
    flying.vel = {kOne, 0};
    w.enemies = {orphan, spent, flying};
    EnemyContext a;
    const EnemyRecord o = w.run(0, a, 100);
    EXPECT_EQ(o.hp, 0);
    EXPECT_EQ(o.gone, 100);
    EXPECT_EQ(o.despawnCause, 1);
    EnemyContext b;
    const EnemyRecord s = w.run(1, b, 100);
    EXPECT_EQ(s.hp, 0);
    EXPECT_EQ(s.gone, 100);
    EnemyContext c;
    const EnemyRecord f = w.run(2, c, 100);
    EXPECT_FALSE(f.gone.has_value());
    EXPECT_EQ(f.vel, (Vec{2 * kOne, 0}));  // no target: flies straight on
}

TEST(GeodeShard, FlingSpeedMakesUpForTheDamping) {
    for (const auto& [damp, want] : std::vector<std::pair<int64_t, int64_t>>{{0, 2 * kOne}, {-kOne, 2 * kOne}, {kOne / 2, 4 * kOne}}) {
        enemy::EnemyTuning t = field_test::field_tuning();
        t.damp_per_tick = damp;
        FieldWorld w(std::move(t));
        EnemyRecord s = shard(21, 0, 2);
        w.enemies = {s};
        EnemyContext context;
        w.prepare(context);
        enemy::fling_velocity(s, context, {0, kOne});
        EXPECT_EQ(s.vel, (Vec{0, want})) << damp;
    }
}

} // namespace
} // namespace hv
