#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "geometry/placed_shape.h"
#include "math/vec.h"

namespace hv {

struct NativeValue;
struct ShipRecord;

// The ship's anchor block. Member names are the ship codec's keys. The default
// value is the reset state: no flags, every number 0, no body.
struct AnchorState {
    bool anchored = false;       // tethered to a body
    bool anchorExpired = false;  // set only on the tick a held anchor reached the hold limit
    bool anchorShot = false;     // the hook is flying
    int64_t anchorShotX = 0;
    int64_t anchorShotY = 0;
    int64_t anchorShotDirX = 0;
    int64_t anchorShotDirY = 0;
    int64_t anchorShotLeft = 0;  // range the hook may still travel
    int64_t anchorHeldTicks = 0;
    int64_t anchorBody = -1;
    int64_t anchorOffX = 0;  // anchor point in the body's own frame
    int64_t anchorOffY = 0;
    int64_t anchorX = 0;  // anchor point in the world, as of the last tick
    int64_t anchorY = 0;
    int64_t anchorLen = 0;

    friend bool operator==(const AnchorState&, const AnchorState&) = default;
};

AnchorState ship_pilot_block(const ShipRecord& ship);
void ship_set_pilot_block(const AnchorState& block, ShipRecord& ship);
// Writes the whole block back to its new-ship values.
void release_anchor(ShipRecord& ship);

// The body that held a wall catch carries this id.
inline constexpr int64_t kAnchorWallBody = -4000000;

// One body the hook may grab.
struct AnchorTarget {
    int64_t id = 0;
    Vec pos;
    Vec vel;
    Vec facing{65536, 0};
    int64_t r = 0;
    bool has_shapes = false;  // a shape list was given (possibly empty)
    bool grabbable = true;
    std::vector<PlacedShape> shapes;
};

// Map form: "id", "r" (integers), "pos", "vel", "facing" (fixed vectors),
// optional "grabbable" (boolean) and "shapes" (array of shape maps whose
// vertices and normals are turned by the facing). Strict; out is replaced only
// on success.
[[nodiscard]] bool read_anchor_target(const NativeValue& value, AnchorTarget& out);

struct HookHit {
    int64_t id = 0;
    Vec point;
    int64_t distance = 0;
    bool hit = false;
};

// The first grabbable target along the hook's path within max_dist (and within
// limit + 2.0 when a limit is given); ties keep the earlier target.
HookHit hook_sweep(Vec start, Vec dir, std::span<const AnchorTarget> targets, int64_t max_dist,
                   int64_t hook_radius, std::optional<int64_t> limit);

// (position, direction, distance) -> distance to something along that path.
using HookProbe = std::function<std::optional<int64_t>(Vec, Vec, int64_t)>;

inline constexpr int32_t kAnchorReel = 0;
inline constexpr int32_t kAnchorLeash = 1;
inline constexpr int32_t kAnchorOff = 2;

struct AnchorSettings {
    int32_t mode = kAnchorOff;
    bool interact = false;  // the interact control is held this tick
    bool disabled = false;  // the ship cannot act
    bool busy = false;      // the ship is occupied; blocks firing
    bool armed = true;
    int64_t interact_target = -2;  // firing needs -2: interact would act on nothing else
    Vec aim;
    int64_t range = 0;
    int64_t max_held = 0;
    int64_t speed = 0;
    int64_t hook_radius = 0;
    int64_t min_len = 0;
    int64_t reel = 0;
    int64_t release_impulse = 0;
    HookProbe blocker_probe;  // something solid along the hook's path
    HookProbe wall_probe;     // a grabbable wall along the hook's path
};

struct AnchorStepResult {
    AnchorState block;
    Vec anchor_vel;           // velocity of the anchor point
    int64_t reel_amount = 0;  // how much the tether shortened this tick
    std::optional<Vec> release;
    bool attached_now = false;
};

// One tick of the anchor: letting go, firing, the hook's flight and catch, and
// the hold. interact_prev is the interact state of the previous tick.
AnchorStepResult anchor_step(AnchorState block, Vec pos, Vec vel, bool interact_prev,
                             std::span<const AnchorTarget> targets, const AnchorSettings& settings);

struct TetherResult {
    Vec pos;
    Vec vel;

    friend bool operator==(const TetherResult&, const TetherResult&) = default;
};

// Keeps a point within length of the anchor: a point beyond it is put on the
// circle and loses its radial speed relative to the anchor (bias added to it).
TetherResult tether_solve(Vec pos, Vec vel, Vec anchor, Vec anchor_vel, int64_t length, int64_t bias);

} // namespace hv
