#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/random.h"
#include "content/enemy_tuning.h"
#include "enemy/body_motion.h"
#include "enemy/context.h"
#include "geometry/solid_bodies.h"
#include "pilot/environment/bounds.h"
#include "pilot/environment/gravity.h"
#include "records/enemy_state.h"

namespace hv {
namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kTick = 200;

struct Motion {
    enemy::EnemyTuning tuning;
    std::vector<EnemyRecord> none;
    Random random{5};
    RectBounds bounds;
    enemy::EnemyContext context;

    Motion() {
        for (EnemyKind kind : {EnemyKind::PULSAR_EJECTA, EnemyKind::IMPACTOR, EnemyKind::KILNMAW_CRYSTAL,
                               EnemyKind::REPAIR_DRONE}) {
            enemy::EnemyQuery q;
            q.radius = kOne;
            q.falls = true;
            tuning.queries[static_cast<std::size_t>(kind)] = q;
        }
        tuning.damp_per_tick = kOne;
        bounds.min = {-10 * kOne, -10 * kOne};
        bounds.max = {10 * kOne, 10 * kOne};
        start(kTick);
    }
    void start(int64_t tick) {
        EXPECT_TRUE(context.begin_tick(tuning, none, {}, {}, {}, {}, {}, &bounds, tick, random, 1, 0, 1, true));
    }
};

EnemyRecord body(EnemyKind kind, Vec pos, Vec vel) {
    EnemyRecord e;
    e.kind = kind;
    e.id = 1;
    e.hp = 9;
    e.target = 4;
    e.pos = pos;
    e.vel = vel;
    e.state = fresh_state(kind, 0);
    return e;
}

std::vector<CollisionBody> post_at(Vec pos) {
    CollisionBody b;
    b.pos = pos;
    b.radius = kOne;
    return {b};
}

TEST(BodyMotion, EjectaDieOnSolidsAndOnTheEdge) {
    Motion m;
    EnemyRecord hit = body(EnemyKind::PULSAR_EJECTA, {0, 0}, {kOne * 5 / 2, 0});
    enemy::move_body(hit, m.context, post_at({3 * kOne, 0}));
    EXPECT_EQ(hit.hp, 0);
    EXPECT_EQ(hit.gone, kTick);
    EnemyRecord edge = body(EnemyKind::PULSAR_EJECTA, {8 * kOne, 0}, {3 * kOne, 0});
    enemy::move_body(edge, m.context);
    EXPECT_EQ(edge.gone, kTick);
    EXPECT_EQ(edge.pos, (Vec{9 * kOne, 0}));
    EnemyRecord free = body(EnemyKind::PULSAR_EJECTA, {0, 0}, {kOne, 0});
    enemy::move_body(free, m.context, post_at({0, 5 * kOne}));
    EXPECT_FALSE(free.gone.has_value());
    EXPECT_EQ(free.pos, (Vec{kOne, 0}));
}

TEST(BodyMotion, AnImpactorDivingIntoTheEdgeStopsAndRecovers) {
    Motion m;
    EnemyRecord e = body(EnemyKind::IMPACTOR, {8 * kOne, 0}, {5 * kOne, 0});
    e.phase = 44;
    enemy::move_body(e, m.context);
    EXPECT_EQ(e.pos, (Vec{9 * kOne, 0}));
    EXPECT_EQ(e.vel, (Vec{0, 0}));
    EXPECT_EQ(e.phase, 45);
    EXPECT_EQ(e.phaseTick, kTick);
    EXPECT_EQ(e.target, -1);
    EXPECT_FALSE(e.gone.has_value());
}

TEST(BodyMotion, PressingIntoASolidCountsPinnedTicksAndAFreeTickClearsThem) {
    Motion m;
    const std::vector<CollisionBody> post = post_at({2 * kOne, 0});
    EnemyRecord e = body(EnemyKind::KILNMAW_CRYSTAL, {0, 0}, {});
    for (int64_t n = 1; n <= 3; ++n) {
        e.vel = {kOne, 0};  // the kind step drives it into the post again
        enemy::move_body(e, m.context, post);
        EXPECT_EQ(e.pinnedFor, n);
        EXPECT_EQ(e.pinnedPos, (Vec{0, 0}));
    }
    e.vel = {0, -kOne};
    enemy::move_body(e, m.context, post);
    EXPECT_FALSE(e.pinnedFor.has_value());
    EXPECT_FALSE(e.pinnedPos.has_value());
}

TEST(BodyMotion, AChannellingRepairDroneIsNeverPinned) {
    Motion m;
    EnemyRecord e = body(EnemyKind::REPAIR_DRONE, {0, 0}, {kOne, 0});
    e.phase = 4;
    enemy::move_body(e, m.context, post_at({2 * kOne, 0}));
    EXPECT_FALSE(e.pinnedFor.has_value());
}

TEST(BodyMotion, PortalWellsWarpFallingBodiesOncePerCooldown) {
    Motion m;
    PilotGravity field;
    field.kind_text = "wells";
    enemy::PortalWell well;
    well.well = 3;
    well.center = {0, 5 * kOne};
    well.exit = {9 * kOne, 9 * kOne};
    well.core_r = 2 * kOne;
    m.context.portal_wells = {well};
    m.context.warp_cooldown_ticks = 12;
    m.context.eject_speed_min = 3 * kOne;
    EnemyRecord e = body(EnemyKind::KILNMAW_CRYSTAL, {0, 5 * kOne}, {kOne, 0});
    // Without a gravity field nothing warps.
    EnemyRecord still = e;
    enemy::move_body(still, m.context, {}, nullptr);
    EXPECT_EQ(still.pos, (Vec{kOne, 5 * kOne}));
    enemy::move_body(e, m.context, {}, &field);
    EXPECT_EQ(e.pos, (Vec{9 * kOne, 9 * kOne}));
    EXPECT_EQ(e.vel, (Vec{3 * kOne, 0}));  // eject_speed_min along the motion
    EXPECT_EQ(e.warpTick, kTick);
    EXPECT_EQ(e.warpWell, 3);
    m.start(kTick + 11);
    m.context.portal_wells = {well};
    m.context.warp_cooldown_ticks = 12;
    e.pos = {0, 5 * kOne};
    e.vel = {};
    enemy::move_body(e, m.context, {}, &field);
    EXPECT_EQ(e.pos, (Vec{0, 5 * kOne}));  // still cooling down
    m.start(kTick + 12);
    m.context.portal_wells = {well};
    m.context.warp_cooldown_ticks = 12;
    enemy::move_body(e, m.context, {}, &field);
    EXPECT_EQ(e.pos, (Vec{9 * kOne, 9 * kOne}));
    EXPECT_EQ(e.warpTick, kTick + 12);
}

} // namespace
} // namespace hv
