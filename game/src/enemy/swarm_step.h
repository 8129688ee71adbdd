#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "content/profile_tuning.h"
#include "geometry/swarm_grid.h"
#include "math/body_grid.h"
#include "math/geometry.h"
#include "math/vec.h"

namespace hv {
struct ArenaBounds;
}

namespace hv::enemy {

// Swarm behaviour states.
inline constexpr int64_t kSwarmIdle = 0;
inline constexpr int64_t kWaspTracking = 1;
inline constexpr int64_t kWaspDiving = 2;
inline constexpr int64_t kGlintChasing = 16;
inline constexpr int64_t kGritSpraying = 67;
inline constexpr int64_t kGritEngaged = 68;

// Behaviour variants.
inline constexpr int32_t kSwarmGlint = 0;
inline constexpr int32_t kSwarmGrit = 1;
inline constexpr int32_t kSwarmWasp = 2;

// One swarm member as the step sees it.
struct SwarmAgent {
    int64_t id = 0;
    int64_t state = kSwarmIdle;
    int64_t state_since = 0;  // negative: not yet
    int64_t target = -1;
    int64_t leash = 0;  // positive overrides the variant's roaming radius
    int64_t preferred_target = -1;
    int64_t preferred_ticks = 0;
    Vec pos;
    Vec vel;
    Vec facing;
    Vec home;
    bool hunt_flag = false;
    bool ignore_bodies = false;
    bool needs_sight = false;
    bool stuck_active = false;
    bool stuck_saved = false;
    int64_t stuck_ticks = 0;
    Vec stuck_ref;
    int64_t radius = 0;
    bool no_stuck = false;
    bool bump_notify = false;
    bool bumped = false;
    int32_t reset_mode = 1;  // 1: an arena clamp sends any state to idle; 2: 44 goes to 45
    int32_t variant = kSwarmGlint;
    int64_t nest_mode = 0;  // wasp: 1 rings the arena centre at the nearest nest's radius
    int64_t node = -1;      // grit: the swarm member it clouds around
    bool drift_active = false;
    Vec drift;
    bool warp_used = false;
    bool warped = false;
    int64_t warp_tick = 0;
    int64_t warp_id = 0;
};

struct SwarmParams {
    const GlintTuning* glint = nullptr;
    int64_t damping = 0;
    int64_t tick = 0;
    const ArenaBounds* arena = nullptr;  // null: unbounded
};

struct SwarmTarget {
    bool alive = false;
    int64_t id = 0;
    Vec pos;
    Vec vel;
    bool gone = false;
    bool marked = false;
    int64_t weight = 0;
};

struct SwarmGate {
    int64_t id = 0;
    Vec a;  // entry
    Vec b;  // exit
    Vec direction;
    int64_t radius = 0;
    bool fixed_direction = false;
};

struct SwarmWarps {
    int64_t cooldown = 0;
    int64_t min_speed = 0;
    std::vector<SwarmGate> gates;
};

struct SwarmNest {
    int64_t id = 0;
    Vec pos;
};

// What every agent of a tick shares.
struct SwarmContext {
    SwarmTable* world = nullptr;
    int32_t glint_group = -1;
    int32_t grit_group = -1;
    int32_t wasp_group = -1;
    std::span<const CollisionBody> bodies;
    std::span<const CollisionBody> sight_bodies;
    // Grids over exactly bodies and sight_bodies, when the caller has them:
    // the same answers as the lists, from fewer tests.
    BodyGrid* body_grid = nullptr;
    BodyGrid* sight_grid = nullptr;
    std::vector<SwarmTarget> targets;
    const GritTuning* grit = nullptr;
    const WaspTuning* wasp = nullptr;
    const SwarmWarps* warps = nullptr;
    std::vector<SwarmNest> nests;
    const std::vector<SwarmTarget>* hunt_targets = nullptr;  // used instead of targets for hunting glints
    std::function<Vec(Vec)> aim;                             // empty: aim at the target itself
};

// One tick of an agent: targets, its variant's behaviour, flocking, then the move.
void swarm_step(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context);
// Damping, warp gates, body collisions with the stuck counter, and the arena.
// grid, when given, holds exactly bodies.
void swarm_move(SwarmAgent& agent, const SwarmParams& params, std::span<const CollisionBody> bodies,
                const SwarmWarps* warps, BodyGrid* grid = nullptr);
// The wasp's idle orbit around its home, pulled in beyond its roaming radius.
Vec nest_orbit_velocity(const SwarmAgent& agent, const WaspTuning& wasp);
// Separation among glints, else flocking with the part against w removed.
Vec flock_term(const SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, Vec w);

} // namespace hv::enemy
