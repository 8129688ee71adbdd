#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "game/support/test_values.h"
#include "geometry/anchor.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"
#include "records/ship_record.h"

namespace hv {
namespace {

using testv::kOne;
using testv::units;

using namespace testv;

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

AnchorTarget circle(int64_t id, Vec pos, int64_t r, Vec vel = {}, Vec facing = {kOne, 0}) {
    AnchorTarget t;
    t.id = id;
    t.pos = pos;
    t.vel = vel;
    t.facing = facing;
    t.r = r;
    return t;
}

// Axis-aligned square of half size h (whole units) whose centre lies at offset from the body.
PlacedShape square(Vec body, int64_t h, Vec offset = {}) {
    PlacedShape s;
    s.center = body;
    s.boundR = 2 * h * kOne;
    for (const Vec c : {units(-h, -h), units(h, -h), units(h, h), units(-h, h)}) s.rel.push_back(vec_add(c, offset));
    s.normals = {{0, -kOne}, {kOne, 0}, {0, kOne}, {-kOne, 0}};
    return s;
}

AnchorTarget shaped(int64_t id, Vec pos, int64_t r, std::vector<PlacedShape> shapes) {
    AnchorTarget t = circle(id, pos, r);
    t.has_shapes = true;
    t.shapes = std::move(shapes);
    return t;
}

AnchorSettings reel_settings() {
    AnchorSettings s;
    s.mode = kAnchorReel;
    s.interact = true;
    s.aim = {kOne, 0};
    s.range = 300 * kOne;
    s.max_held = 1000;
    s.speed = 100 * kOne;
    s.hook_radius = 0;
    s.min_len = 4 * kOne;
    s.reel = kOne;
    s.release_impulse = 3 * kOne;
    return s;
}

AnchorState held_block(int64_t body, Vec anchor, int64_t len, int64_t held_ticks = 0) {
    AnchorState b;
    b.anchored = true;
    b.anchorBody = body;
    b.anchorX = anchor.x;
    b.anchorY = anchor.y;
    b.anchorLen = len;
    b.anchorHeldTicks = held_ticks;
    return b;
}

// ---------------------------------------------------------------- ship block

TEST(AnchorBlock, CopiesOutAndInEveryMember) {
    ShipRecord ship;
    const AnchorState fresh = ship_pilot_block(ship);
    EXPECT_EQ(fresh, AnchorState{});
    EXPECT_EQ(fresh.anchorBody, -1);

    AnchorState b;
    b.anchored = true;
    b.anchorExpired = true;
    b.anchorShot = true;
    b.anchorShotX = 1;
    b.anchorShotY = 2;
    b.anchorShotDirX = 3;
    b.anchorShotDirY = 4;
    b.anchorShotLeft = 5;
    b.anchorHeldTicks = 6;
    b.anchorBody = 7;
    b.anchorOffX = 8;
    b.anchorOffY = 9;
    b.anchorX = 10;
    b.anchorY = 11;
    b.anchorLen = 12;
    ship_set_pilot_block(b, ship);
    EXPECT_EQ(ship.anchorShotDirY, 4);
    EXPECT_EQ(ship.anchorLen, 12);
    EXPECT_EQ(ship_pilot_block(ship), b);

    release_anchor(ship);
    EXPECT_EQ(ship_pilot_block(ship), AnchorState{});
}

// ---------------------------------------------------------------- target map

NativeValue target_map() {
    return M({{"id", I(-7)},
              {"r", I(10 * kOne)},
              {"pos", V(50 * kOne, 0)},
              {"vel", V(kOne, 2 * kOne)},
              {"facing", V(0, kOne)},
              {"grabbable", B(false)},
              {"shapes", A({M({{"verts", A({V(kOne, 0), V(0, kOne), V(-kOne, 0)})},
                               {"normals", A({V(kOne, 0), V(0, kOne), V(-kOne, 0)})},
                               {"boundR", I(kOne)},
                               {"kind", S("poly")}})})}});
}

TEST(AnchorTargetMap, ReadsAndTurnsShapesByTheFacing) {
    AnchorTarget t;
    ASSERT_TRUE(read_anchor_target(target_map(), t));
    EXPECT_EQ(t.id, -7);
    EXPECT_EQ(t.r, 10 * kOne);
    EXPECT_EQ(t.pos, units(50, 0));
    EXPECT_EQ(t.vel, units(1, 2));
    EXPECT_EQ(t.facing, units(0, 1));
    EXPECT_FALSE(t.grabbable);
    EXPECT_TRUE(t.has_shapes);
    ASSERT_EQ(t.shapes.size(), 1u);
    EXPECT_EQ(t.shapes[0].center, units(50, 0));
    EXPECT_EQ(t.shapes[0].boundR, kOne);
    // A quarter turn: (1, 0) -> (0, 1), (0, 1) -> (-1, 0), (-1, 0) -> (0, -1).
    const std::vector<Vec> turned{units(0, 1), units(-1, 0), units(0, -1)};
    EXPECT_EQ(t.shapes[0].rel, turned);
    EXPECT_EQ(t.shapes[0].normals, turned);
}

TEST(AnchorTargetMap, OptionalKeysAndEmptyShapeList) {
    AnchorTarget t;
    ASSERT_TRUE(read_anchor_target(
        M({{"id", I(3)}, {"r", I(kOne)}, {"pos", V(0, 0)}, {"vel", V(0, 0)}, {"facing", V(kOne, 0)}}), t));
    EXPECT_TRUE(t.grabbable);
    EXPECT_FALSE(t.has_shapes);

    ASSERT_TRUE(read_anchor_target(M({{"id", I(3)},
                                      {"r", I(kOne)},
                                      {"pos", V(0, 0)},
                                      {"vel", V(0, 0)},
                                      {"facing", V(kOne, 0)},
                                      {"shapes", A({})}}),
                                   t));
    EXPECT_TRUE(t.has_shapes);
    EXPECT_TRUE(t.shapes.empty());
}

NativeValue with_shape(NativeValue shape) { return with(target_map(), "shapes", A({std::move(shape)})); }

NativeValue good_shape() { return target_map().find("shapes")->items[0]; }

TEST(AnchorTargetMap, RefusesMalformedMapsAndLeavesOutUntouched) {
    NativeValue repeated = target_map();
    repeated.append_field("id", I(1));
    const struct {
        const char* what;
        NativeValue value;
    } cases[] = {
        {"not a map", A({})},
        {"no id", without(target_map(), "id")},
        {"id not integer", with(target_map(), "id", S("7"))},
        {"no r", without(target_map(), "r")},
        {"r a vector", with(target_map(), "r", V(1, 1))},
        {"no pos", without(target_map(), "pos")},
        {"vel an integer", with(target_map(), "vel", I(0))},
        {"no facing", without(target_map(), "facing")},
        {"grabbable an integer", with(target_map(), "grabbable", I(1))},
        {"shapes a map", with(target_map(), "shapes", M({}))},
        {"foreign key", with(target_map(), "extra", I(0))},
        {"repeated key", repeated},
        {"shape not a map", with_shape(I(0))},
        {"shape without verts", with_shape(without(good_shape(), "verts"))},
        {"shape with empty verts", with_shape(with(with(good_shape(), "verts", A({})), "normals", A({})))},
        {"shape normals shorter", with_shape(with(good_shape(), "normals", A({V(kOne, 0)})))},
        {"shape vertex not a vector", with_shape(with(good_shape(), "verts", A({I(0), V(0, kOne), V(-kOne, 0)})))},
        {"shape boundR missing", with_shape(without(good_shape(), "boundR"))},
        {"shape kind circle", with_shape(with(good_shape(), "kind", S("circle")))},
        {"shape foreign key", with_shape(with(good_shape(), "extra", I(0)))},
    };
    for (const auto& c : cases) {
        AnchorTarget t = circle(99, units(1, 1), 5 * kOne);
        EXPECT_FALSE(read_anchor_target(c.value, t)) << c.what;
        EXPECT_EQ(t.id, 99) << c.what;
        EXPECT_EQ(t.pos, units(1, 1)) << c.what;
        EXPECT_FALSE(t.has_shapes) << c.what;
    }
}

// ---------------------------------------------------------------- hook sweep

TEST(HookSweep, CircleOnThePathIsCaughtAtItsEntryPoint) {
    const std::vector<AnchorTarget> targets{circle(7, units(50, 0), 10 * kOne)};
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 0, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.id, 7);
    EXPECT_EQ(h.point, units(40, 0));
    EXPECT_EQ(h.distance, 40 * kOne);
}

TEST(HookSweep, CircleBesideThePathUsesTheChordEntry) {
    // side 6 of radius 10: the chord half is 8, entry at (42, 0); the point is
    // the circle point toward it, (-0.8, -0.6) rounded to 16.16 and scaled by 10.
    const std::vector<AnchorTarget> targets{circle(1, units(50, 6), 10 * kOne)};
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 0, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, (Vec{2752510, -4}));
    EXPECT_EQ(h.distance, 2752510);
}

TEST(HookSweep, CircleOutsideThePathNeedsTheHookRadius) {
    const std::vector<AnchorTarget> targets{circle(1, units(50, 12), 10 * kOne)};
    EXPECT_FALSE(hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, kOne, std::nullopt).hit);
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 3 * kOne, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, units(50, 2));  // the circle point nearest the path
    EXPECT_EQ(h.distance, 3279420);
}

TEST(HookSweep, RangeLimitAndBehind) {
    const std::vector<AnchorTarget> targets{circle(1, units(50, 0), 10 * kOne)};
    EXPECT_FALSE(hook_sweep(units(0, 0), {kOne, 0}, targets, 40 * kOne - 1, 0, std::nullopt).hit);
    EXPECT_TRUE(hook_sweep(units(0, 0), {kOne, 0}, targets, 40 * kOne, 0, std::nullopt).hit);
    // The limit allows 2.0 of slack.
    EXPECT_TRUE(hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 0, 38 * kOne).hit);
    EXPECT_FALSE(hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 0, 38 * kOne - 1).hit);
    // Behind the start by more than the radius.
    EXPECT_FALSE(hook_sweep(units(61, 0), {kOne, 0}, targets, 100 * kOne, 0, std::nullopt).hit);
}

TEST(HookSweep, NeverCatchesUngrabbableZeroRadiusOrEmptyShapeTargets) {
    AnchorTarget off = circle(1, units(50, 0), 10 * kOne);
    off.grabbable = false;
    const std::vector<AnchorTarget> targets{off, circle(2, units(50, 0), 0), shaped(3, units(50, 0), 10 * kOne, {})};
    EXPECT_FALSE(hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 5 * kOne, std::nullopt).hit);
}

TEST(HookSweep, NearestWinsAndTiesKeepTheEarlier) {
    const std::vector<AnchorTarget> tie{circle(1, units(50, 0), 10 * kOne), circle(2, units(50, 0), 10 * kOne)};
    EXPECT_EQ(hook_sweep(units(0, 0), {kOne, 0}, tie, 100 * kOne, 0, std::nullopt).id, 1);
    const std::vector<AnchorTarget> nearer{circle(1, units(50, 0), 10 * kOne), circle(2, units(30, 0), 10 * kOne)};
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, nearer, 100 * kOne, 0, std::nullopt);
    EXPECT_EQ(h.id, 2);
    EXPECT_EQ(h.distance, 20 * kOne);
}

TEST(HookSweep, ShapesAreSweptExactly) {
    const std::vector<AnchorTarget> targets{shaped(4, units(50, 0), 10 * kOne, {square(units(50, 0), 5)})};
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, targets, 100 * kOne, 0, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.id, 4);
    EXPECT_EQ(h.point, units(45, 0));
    EXPECT_EQ(h.distance, 45 * kOne);
}

TEST(HookSweep, WidenedShapeHitSnapsToTheOutline) {
    // The path y = 7 misses the square (top at y = 5); widened by 3 it touches
    // the corner (45, 5), the nearest outline point.
    const std::vector<AnchorTarget> targets{shaped(4, units(50, 0), 10 * kOne, {square(units(50, 0), 5)})};
    EXPECT_FALSE(hook_sweep(units(0, 7), {kOne, 0}, targets, 100 * kOne, 0, std::nullopt).hit);
    const HookHit h = hook_sweep(units(0, 7), {kOne, 0}, targets, 100 * kOne, 3 * kOne, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, units(45, 5));
    EXPECT_EQ(h.distance, 2952031);
}

TEST(HookSweep, AnExactShapeHitBeatsANearerWidenedOne) {
    // First shape: x 25..35, y 3..13, only touched when widened; second: the
    // square around the body, hit exactly at x = 45.
    const Vec body = units(50, 0);
    const AnchorTarget t = shaped(4, body, 30 * kOne, {square(body, 5, units(-20, 8)), square(body, 5)});
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, std::span(&t, 1), 100 * kOne, 4 * kOne, std::nullopt);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, units(45, 0));

    const AnchorTarget only_wide = shaped(4, body, 30 * kOne, {square(body, 5, units(-20, 8))});
    const HookHit w = hook_sweep(units(0, 0), {kOne, 0}, std::span(&only_wide, 1), 100 * kOne, 4 * kOne, std::nullopt);
    ASSERT_TRUE(w.hit);
    EXPECT_EQ(w.point, units(25, 3));  // the corner the widened hook touches
}

TEST(HookSweep, HugeRadiiSaturateInsteadOfWrapping) {
    // hook_radius + r and limit + 2.0 would wrap negative and skip the target.
    const std::vector<AnchorTarget> targets{circle(1, units(50, 0), 10 * kOne)};
    const HookHit h = hook_sweep(units(0, 0), {kOne, 0}, targets, kMax, kMax, kMax);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.point, units(40, 0));
}

// ---------------------------------------------------------------- anchor step

TEST(AnchorStep, FiresFliesCatchesAndHoldsInOneTick) {
    const std::vector<AnchorTarget> targets{circle(7, units(50, 0), 10 * kOne, units(0, 0))};
    const AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, targets, reel_settings());
    EXPECT_TRUE(r.attached_now);
    AnchorState want;
    want.anchored = true;
    want.anchorBody = 7;
    want.anchorOffX = -10 * kOne;
    want.anchorX = 40 * kOne;
    want.anchorLen = 39 * kOne;  // 40.0 reeled in by 1.0
    want.anchorHeldTicks = 1;
    EXPECT_EQ(r.block, want);
    EXPECT_EQ(r.reel_amount, kOne);
    EXPECT_EQ(r.anchor_vel, units(0, 0));
    EXPECT_FALSE(r.release);
}

TEST(AnchorStep, FiringNeedsEveryCondition) {
    const std::vector<AnchorTarget> none;
    const struct {
        const char* what;
        void (*change)(AnchorSettings&, bool&);
    } cases[] = {
        {"disabled", [](AnchorSettings& s, bool&) { s.disabled = true; }},
        {"mode off", [](AnchorSettings& s, bool&) { s.mode = kAnchorOff; }},
        {"not armed", [](AnchorSettings& s, bool&) { s.armed = false; }},
        {"interact held before", [](AnchorSettings&, bool& prev) { prev = true; }},
        {"no interact", [](AnchorSettings& s, bool&) { s.interact = false; }},
        {"busy", [](AnchorSettings& s, bool&) { s.busy = true; }},
        {"interact has a target", [](AnchorSettings& s, bool&) { s.interact_target = 5; }},
    };
    AnchorState idle;
    idle.anchorExpired = true;  // never carried into a later tick
    for (const auto& c : cases) {
        AnchorSettings s = reel_settings();
        bool prev = false;
        c.change(s, prev);
        const AnchorStepResult r = anchor_step(idle, units(0, 0), units(0, 0), prev, none, s);
        EXPECT_EQ(r.block, AnchorState{}) << c.what;
    }
    AnchorSettings leash = reel_settings();
    leash.mode = kAnchorLeash;
    EXPECT_TRUE(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, none, leash).block.anchorShot);
}

TEST(AnchorStep, HookOfThreeSpeedsFliesThreeTicksAndVanishes) {
    AnchorSettings s = reel_settings();
    s.speed = 10 * kOne;
    s.range = 30 * kOne;
    s.aim = {0, kOne};
    const std::vector<AnchorTarget> none;
    AnchorState b;
    const int64_t want_y[] = {10, 20};
    for (int tick = 0; tick < 2; ++tick) {
        b = anchor_step(b, units(0, 0), units(0, 0), tick > 0, none, s).block;
        EXPECT_TRUE(b.anchorShot) << tick;
        EXPECT_EQ(b.anchorShotX, 0);
        EXPECT_EQ(b.anchorShotY, want_y[tick] * kOne);
        EXPECT_EQ(b.anchorShotLeft, (20 - 10 * tick) * kOne);
        EXPECT_EQ(b.anchorShotDirY, kOne);
    }
    b = anchor_step(b, units(0, 0), units(0, 0), true, none, s).block;
    EXPECT_EQ(b, AnchorState{});
}

TEST(AnchorStep, ShipSpeedAlongTheAimCarriesTheHook) {
    AnchorSettings s = reel_settings();
    s.speed = 10 * kOne;
    s.range = 25 * kOne;
    const std::vector<AnchorTarget> none;
    AnchorState b = anchor_step(AnchorState{}, units(0, 0), units(2, 5), false, none, s).block;
    EXPECT_EQ(b.anchorShotX, 12 * kOne);  // 10 + 2 along the aim; the side speed does not count
    b = anchor_step(b, units(0, 0), units(2, 5), true, none, s).block;
    EXPECT_EQ(b.anchorShotX, 24 * kOne);
    EXPECT_EQ(b.anchorShotLeft, 5 * kOne);
    // The last, partial step scales the ship's part by 5/10: 5 + 1.
    AnchorState last = b;
    last = anchor_step(last, units(0, 0), units(2, 5), true, none, s).block;
    EXPECT_EQ(last, AnchorState{});  // range spent

    // Flying backwards as fast as the hook: it stays put but keeps its range.
    AnchorState still = anchor_step(AnchorState{}, units(0, 0), units(-10, 0), false, none, s).block;
    EXPECT_TRUE(still.anchorShot);
    EXPECT_EQ(still.anchorShotX, 0);
    EXPECT_EQ(still.anchorShotLeft, 15 * kOne);
}

TEST(AnchorStep, PartialLastStepReachesATargetAtTheEdge) {
    AnchorSettings s = reel_settings();
    s.speed = 10 * kOne;
    s.range = 25 * kOne;
    // After two steps of 12 the hook is at 24; the last step is 5 + 2·(5/10) = 6,
    // so a circle entered at 29.5 is caught and one at 30.5 is not.
    AnchorState flying;
    flying.anchorShot = true;
    flying.anchorShotX = 24 * kOne;
    flying.anchorShotDirX = kOne;
    flying.anchorShotLeft = 5 * kOne;
    const std::vector<AnchorTarget> near{circle(1, {30 * kOne + kOne / 2, 0}, kOne)};
    const std::vector<AnchorTarget> far{circle(1, {31 * kOne + kOne / 2, 0}, kOne)};
    EXPECT_TRUE(anchor_step(flying, units(24, 0), units(2, 0), true, near, s).attached_now);
    EXPECT_FALSE(anchor_step(flying, units(24, 0), units(2, 0), true, far, s).block.anchored);
}

TEST(AnchorStep, DisabledOrZeroSpeedEndsTheFlight) {
    AnchorState flying;
    flying.anchorShot = true;
    flying.anchorShotX = 5 * kOne;
    flying.anchorShotDirX = kOne;
    flying.anchorShotLeft = 50 * kOne;
    const std::vector<AnchorTarget> none;
    AnchorSettings s = reel_settings();
    s.disabled = true;
    EXPECT_EQ(anchor_step(flying, units(0, 0), units(0, 0), true, none, s).block, AnchorState{});
    s = reel_settings();
    s.speed = 0;
    EXPECT_EQ(anchor_step(flying, units(0, 0), units(0, 0), true, none, s).block, AnchorState{});
}

TEST(AnchorStep, BlockerStopsTheHook) {
    const std::vector<AnchorTarget> targets{circle(7, units(50, 0), 10 * kOne)};
    AnchorSettings s = reel_settings();
    Vec asked_from{-1, -1};
    int64_t asked_len = 0;
    s.blocker_probe = [&](Vec from, Vec, int64_t len) -> std::optional<int64_t> {
        asked_from = from;
        asked_len = len;
        return 5 * kOne;
    };
    const AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, targets, s);
    EXPECT_EQ(asked_from, units(0, 0));
    EXPECT_EQ(asked_len, 100 * kOne);
    EXPECT_EQ(r.block, AnchorState{});  // blocked before the target and gone

    s.blocker_probe = [](Vec, Vec, int64_t) -> std::optional<int64_t> { return 60 * kOne; };
    EXPECT_TRUE(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, targets, s).block.anchored);
}

TEST(AnchorStep, WallProbeCatchesTheWallBody) {
    AnchorTarget wall = circle(kAnchorWallBody, units(0, 0), 0);
    AnchorSettings s = reel_settings();
    s.mode = kAnchorLeash;
    s.wall_probe = [](Vec, Vec, int64_t) -> std::optional<int64_t> { return 20 * kOne; };

    const std::vector<AnchorTarget> with_wall{wall, circle(7, units(50, 0), 10 * kOne)};
    AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, with_wall, s);
    EXPECT_TRUE(r.attached_now);
    EXPECT_EQ(r.block.anchorBody, kAnchorWallBody);
    EXPECT_EQ(r.block.anchorOffX, 20 * kOne);
    EXPECT_EQ(r.block.anchorX, 20 * kOne);
    EXPECT_EQ(r.block.anchorLen, 20 * kOne);

    // A nearer target wins over the wall.
    s.wall_probe = [](Vec, Vec, int64_t) -> std::optional<int64_t> { return 45 * kOne; };
    EXPECT_EQ(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, with_wall, s).block.anchorBody, 7);

    // A wall behind a blocker is not caught; the blocker ends the flight.
    s.wall_probe = [](Vec, Vec, int64_t) -> std::optional<int64_t> { return 20 * kOne; };
    s.blocker_probe = [](Vec, Vec, int64_t) -> std::optional<int64_t> { return 10 * kOne; };
    EXPECT_EQ(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, with_wall, s).block, AnchorState{});

    // Without the wall body in the list the hook flies on.
    s.blocker_probe = nullptr;
    const std::vector<AnchorTarget> no_wall{circle(7, units(500, 0), 10 * kOne)};
    r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, no_wall, s);
    EXPECT_TRUE(r.block.anchorShot);
    EXPECT_EQ(r.block.anchorShotX, 100 * kOne);
}

TEST(AnchorStep, CatchOnABodyWithoutEntryKeepsFlying) {
    // A hit on id -1 names no body to hold: the hook sits at the point, still flying.
    const std::vector<AnchorTarget> targets{circle(-1, units(50, 0), 10 * kOne)};
    const AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, targets, reel_settings());
    EXPECT_FALSE(r.block.anchored);
    EXPECT_TRUE(r.block.anchorShot);
    EXPECT_EQ(r.block.anchorShotX, 40 * kOne);
    EXPECT_EQ(r.block.anchorShotLeft, 200 * kOne);
}

TEST(AnchorStep, TetherLengthOnCatchLeashAndReel) {
    AnchorSettings leash = reel_settings();
    leash.mode = kAnchorLeash;
    const std::vector<AnchorTarget> far{circle(7, units(15, 0), 5 * kOne)};   // caught at 10.0
    const std::vector<AnchorTarget> near{circle(7, units(7, 0), 5 * kOne)};   // caught at 2.0
    EXPECT_EQ(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, far, leash).block.anchorLen, 10 * kOne);
    EXPECT_EQ(anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, near, leash).block.anchorLen, 4 * kOne);

    AnchorSettings reel = reel_settings();
    reel.reel = 3 * kOne;
    AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, far, reel);
    EXPECT_EQ(r.block.anchorLen, 7 * kOne);
    EXPECT_EQ(r.reel_amount, 3 * kOne);
    reel.reel = 8 * kOne;
    r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, far, reel);
    EXPECT_EQ(r.block.anchorLen, 4 * kOne);
    EXPECT_EQ(r.reel_amount, 6 * kOne);
}

TEST(AnchorStep, ReelHoldShrinksToMinimumAndExpires) {
    const std::vector<AnchorTarget> targets{circle(7, units(50, 0), 10 * kOne)};
    AnchorSettings s = reel_settings();
    s.max_held = 3;
    AnchorState b = held_block(7, units(40, 0), 6 * kOne);
    b.anchorOffX = -10 * kOne;
    const int64_t lens[] = {5, 4, 4};
    const int64_t reeled[] = {1, 1, 0};
    for (int tick = 0; tick < 3; ++tick) {
        const AnchorStepResult r = anchor_step(b, units(0, 0), units(0, 0), true, targets, s);
        b = r.block;
        EXPECT_TRUE(b.anchored) << tick;
        EXPECT_FALSE(b.anchorExpired) << tick;
        EXPECT_EQ(b.anchorLen, lens[tick] * kOne) << tick;
        EXPECT_EQ(r.reel_amount, reeled[tick] * kOne) << tick;
        EXPECT_EQ(b.anchorHeldTicks, tick + 1);
    }
    AnchorStepResult r = anchor_step(b, units(0, 0), units(0, 0), true, targets, s);
    AnchorState expired;
    expired.anchorExpired = true;
    EXPECT_EQ(r.block, expired);
    EXPECT_FALSE(r.release);  // interact is still held
    r = anchor_step(r.block, units(0, 0), units(0, 0), true, targets, s);
    EXPECT_EQ(r.block, AnchorState{});  // the mark lasts one tick
}

TEST(AnchorStep, AnchorFollowsTheBodyAndItsTurn) {
    // Caught on a body facing +y: the offset is kept in the body's frame.
    const std::vector<AnchorTarget> at_catch{circle(7, units(50, 0), 10 * kOne, units(3, 0), {0, kOne})};
    AnchorSettings s = reel_settings();
    s.mode = kAnchorLeash;
    AnchorStepResult r = anchor_step(AnchorState{}, units(0, 0), units(0, 0), false, at_catch, s);
    EXPECT_EQ(r.block.anchorOffX, 0);
    EXPECT_EQ(r.block.anchorOffY, 10 * kOne);
    EXPECT_EQ(r.block.anchorX, 40 * kOne);
    EXPECT_EQ(r.anchor_vel, units(3, 0));  // the body's velocity on the catch tick

    // Moved by 2.0 (its velocity says 3.0): the anchor point's own motion counts.
    const std::vector<AnchorTarget> moved{circle(7, units(52, 0), 10 * kOne, units(3, 0), {0, kOne})};
    AnchorStepResult m = anchor_step(r.block, units(0, 0), units(0, 0), true, moved, s);
    EXPECT_EQ(m.block.anchorX, 42 * kOne);
    EXPECT_EQ(m.anchor_vel, units(2, 0));

    // Turned to face -x: the point swings to (52, -10); a jump larger than the
    // body's radius gives the body's velocity instead.
    const std::vector<AnchorTarget> turned{circle(7, units(52, 0), 10 * kOne, units(3, 0), {-kOne, 0})};
    m = anchor_step(r.block, units(0, 0), units(0, 0), true, turned, s);
    EXPECT_EQ(m.block.anchorX, 52 * kOne);
    EXPECT_EQ(m.block.anchorY, -10 * kOne);
    EXPECT_EQ(m.anchor_vel, units(3, 0));
}

TEST(AnchorStep, ReelReleaseGivesAnImpulseFromTheAnchor) {
    const std::vector<AnchorTarget> targets{circle(7, units(0, 0), kOne)};
    const AnchorState b = held_block(7, units(0, 0), 10 * kOne, 4);
    AnchorSettings s = reel_settings();
    s.interact = false;
    AnchorStepResult r = anchor_step(b, units(3, 4), units(0, 0), true, targets, s);
    EXPECT_EQ(r.block, AnchorState{});
    // 3.0 / 5.0 = 39321 in 16.16, times (3, 4).
    ASSERT_TRUE(r.release);
    EXPECT_EQ(*r.release, (Vec{117963, 157284}));

    AnchorState at_min = b;
    at_min.anchorLen = s.min_len;
    EXPECT_FALSE(anchor_step(at_min, units(3, 4), units(0, 0), true, targets, s).release);

    AnchorSettings no_impulse = s;
    no_impulse.release_impulse = 0;
    EXPECT_FALSE(anchor_step(b, units(3, 4), units(0, 0), true, targets, no_impulse).release);

    // On the anchor point itself there is no direction: no impulse.
    EXPECT_FALSE(anchor_step(b, units(0, 0), units(0, 0), true, targets, s).release);

    AnchorSettings disabled = s;
    disabled.disabled = true;
    r = anchor_step(b, units(3, 4), units(0, 0), true, targets, disabled);
    EXPECT_EQ(r.block, AnchorState{});
    EXPECT_FALSE(r.release);
}

TEST(AnchorStep, LeashLetsGoOnAFreshPressAndFiresAgain) {
    const std::vector<AnchorTarget> targets{circle(7, units(0, 0), kOne)};
    const AnchorState b = held_block(7, units(0, 0), 10 * kOne, 4);
    AnchorSettings s = reel_settings();
    s.mode = kAnchorLeash;
    s.interact = false;
    // Released control keeps a leash.
    AnchorStepResult r = anchor_step(b, units(3, 4), units(0, 0), false, targets, s);
    EXPECT_TRUE(r.block.anchored);
    EXPECT_EQ(r.block.anchorLen, 10 * kOne);  // no reeling on a leash
    EXPECT_EQ(r.reel_amount, 0);
    // Held control keeps it too.
    s.interact = true;
    EXPECT_TRUE(anchor_step(b, units(3, 4), units(0, 0), true, targets, s).block.anchored);
    // A fresh press lets go without impulse and fires again.
    r = anchor_step(b, units(3, 4), units(0, 0), false, targets, s);
    EXPECT_FALSE(r.block.anchored);
    EXPECT_FALSE(r.release);
    EXPECT_TRUE(r.block.anchorShot);
    EXPECT_EQ(r.block.anchorShotX, 103 * kOne);
    EXPECT_EQ(r.block.anchorShotY, 4 * kOne);
}

TEST(AnchorStep, LetsGoWhenTheBodyIsGoneOrTheShipDisabled) {
    const AnchorState b = held_block(7, units(0, 0), 10 * kOne, 4);
    const AnchorState none_body = held_block(-1, units(0, 0), 10 * kOne, 4);
    const std::vector<AnchorTarget> other{circle(8, units(0, 0), kOne), circle(-1, units(0, 0), kOne)};
    const AnchorSettings s = reel_settings();
    EXPECT_EQ(anchor_step(b, units(3, 4), units(0, 0), true, other, s).block, AnchorState{});
    // -1 never names a body, even when a target carries that id.
    EXPECT_EQ(anchor_step(none_body, units(3, 4), units(0, 0), true, other, s).block, AnchorState{});
    AnchorSettings disabled = s;
    disabled.disabled = true;
    const std::vector<AnchorTarget> same{circle(7, units(0, 0), kOne)};
    EXPECT_EQ(anchor_step(b, units(3, 4), units(0, 0), true, same, disabled).block, AnchorState{});
}

TEST(AnchorStep, HeldTicksSaturate) {
    const std::vector<AnchorTarget> targets{circle(7, units(0, 0), kOne)};
    AnchorSettings s = reel_settings();
    s.max_held = kMax;
    const AnchorState b = held_block(7, units(0, 0), 10 * kOne, kMax - 1);
    const AnchorStepResult r = anchor_step(b, units(3, 4), units(0, 0), true, targets, s);
    EXPECT_EQ(r.block.anchorHeldTicks, kMax);
    // And a reel that would wrap the length stops at the minimum.
    s.reel = kMax;
    AnchorState low = b;
    low.anchorLen = -10 * kOne;
    EXPECT_EQ(anchor_step(low, units(3, 4), units(0, 0), true, targets, s).block.anchorLen, s.min_len);
}

// ---------------------------------------------------------------- tether

TEST(Tether, InsideTheLengthNothingChanges) {
    const TetherResult r = tether_solve(units(3, 4), units(7, -2), units(0, 0), units(1, 1), 5 * kOne, kOne);
    EXPECT_EQ(r, (TetherResult{units(3, 4), units(7, -2)}));
    EXPECT_EQ(tether_solve(units(0, 0), units(7, -2), units(0, 0), units(0, 0), 0, 0), (TetherResult{units(0, 0), units(7, -2)}));
}

TEST(Tether, OutsideThePointIsPutOnTheCircleWithoutRadialSpeed) {
    const struct {
        Vec vel;
        Vec anchor_vel;
        int64_t bias;
        Vec want_vel;
    } cases[] = {
        {units(3, 2), units(0, 0), 0, units(0, 2)},   // outward
        {units(-3, 2), units(0, 0), 0, units(0, 2)},  // inward
        {units(3, 2), units(1, 0), 0, units(1, 2)},   // relative to a moving anchor
        {units(3, 2), units(0, 0), kOne, units(-1, 2)},
        {units(0, 2), units(0, 0), 0, units(0, 2)},   // no radial part
    };
    for (const auto& c : cases) {
        const TetherResult r = tether_solve(units(10, 0), c.vel, units(0, 0), c.anchor_vel, 5 * kOne, c.bias);
        EXPECT_EQ(r.pos, units(5, 0));
        EXPECT_EQ(r.vel, c.want_vel);
    }
    // 3-4-5 off the axis: put at 3/5 of the way.
    const TetherResult r = tether_solve(units(6, 8), units(0, 0), units(0, 0), units(0, 0), 6 * kOne, 0);
    // 6/10 floors to 39321 in 16.16.
    EXPECT_EQ(r.pos, (Vec{6 * 39321, 8 * 39321}));
}

TEST(Tether, NegativeLengthPullsOntoTheAnchor) {
    const TetherResult r = tether_solve(units(10, 0), units(3, 0), units(2, 2), units(0, 0), -5 * kOne, 0);
    EXPECT_EQ(r.pos, units(2, 2));
}

} // namespace
} // namespace hv
