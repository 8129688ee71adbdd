#include "enemy/swarm_step.h"

#include <algorithm>
#include <cstddef>

#include "enemy/shared_ops.h"
#include "math/fixed.h"
#include "pilot/environment/bounds_contact.h"

namespace hv::enemy {

namespace {

constexpr int64_t kWallBand = 13107200;      // 200.0
constexpr int64_t kMovingSpeed = 15728640;   // 240.0: speed times this of at least 1/65536 + 1 means moving
constexpr int64_t kStuckRadius = 65536;      // 1.0
constexpr int64_t kNestNear = 2621440;       // 40.0

using Slots = std::vector<const SwarmTarget*>;

Vec negated(Vec a) { return {wrap_neg(a.x), wrap_neg(a.y)}; }
Vec tangent(Vec u, int64_t k) { return {fixed_mul(wrap_neg(u.y), k), fixed_mul(u.x, k)}; }
bool zero(Vec v) { return v.x == 0 && v.y == 0; }
// The vector shortened to length cap when longer.
Vec capped(Vec v, int64_t cap) { return vec_length(v) > cap ? scaled(vec_direction(v), cap) : v; }

Vec rotated(Vec f, Vec rotor) {
    return {wrap_sub(fixed_mul(f.x, rotor.x), fixed_mul(f.y, rotor.y)),
            wrap_add(fixed_mul(f.x, rotor.y), fixed_mul(f.y, rotor.x))};
}

Vec wall(const SwarmAgent& agent, const SwarmParams& params, int64_t strength) {
    Vec n;
    if (!params.arena || !bounds_wall_contact(agent.pos, *params.arena, kWallBand, n)) return {};
    return scaled(n, strength);
}

Vec aim(SwarmContext& context, Vec p) { return context.aim ? context.aim(p) : p; }

void go_idle(SwarmAgent& agent, int64_t tick) {
    agent.state = kSwarmIdle;
    agent.state_since = tick;
    agent.target = -1;
}

const SwarmTarget* in_slots(const Slots& slots, int64_t id) {
    for (const SwarmTarget* t : slots) {
        if (t && t->id == id) return t;
    }
    return nullptr;
}

// The preference, when it still holds and its ship is visible and not down.
const SwarmTarget* preferred(const SwarmAgent& agent, const Slots& visible) {
    if (agent.preferred_ticks <= 0 || agent.preferred_target == -1) return nullptr;
    const SwarmTarget* t = in_slots(visible, agent.preferred_target);
    return t && !t->gone ? t : nullptr;
}

void acquire(SwarmAgent& agent, const SwarmTarget* t, int64_t state, int64_t tick) {
    agent.state = state;
    agent.state_since = tick;
    agent.target = t->id;
}

FlockParams flock_of(const WaspTuning& w, int64_t phase, int64_t target) {
    return FlockParams{w.SEP_ACCEL, w.SEP_RADIUS, w.FLOCK_RADIUS, w.FLOCK_COHESION, w.FLOCK_ALIGNMENT,
                       phase,       target,       kWaspTracking};
}

// The part of f against w removed.
Vec along_only(Vec f, Vec w) {
    const int64_t k = fixed_dot(f, w);
    return k < 0 ? vec_sub(f, scaled(w, k)) : f;
}

void glint_chase(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, const SwarmTarget& t) {
    const GlintTuning& g = *params.glint;
    if (t.gone || wrap_sub(params.tick, agent.state_since) >= g.GIVE_UP_TICKS) {
        go_idle(agent, params.tick);
        return;
    }
    const Vec p = aim(context, t.pos);
    if (p != agent.pos) agent.facing = vec_direction(vec_sub(p, agent.pos));
    agent.vel = vec_add(agent.vel, vec_add(scaled(agent.facing, g.DIVE_ACCEL), flock_term(agent, params, context, agent.facing)));
}

void glint_step(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, const Slots& all,
                const Slots& visible) {
    const GlintTuning& g = *params.glint;
    const int64_t tick = params.tick;
    if (agent.hunt_flag && !all.empty()) {
        const SwarmTarget* best = nullptr;
        int64_t best_d = 0;
        for (const SwarmTarget* t : all) {
            if (!t || t->gone) continue;
            const int64_t d = distance(t->pos, agent.pos);
            if (!best || d <= best_d) {
                best = t;
                best_d = d;
            }
        }
        if (best) {
            acquire(agent, best, kGlintChasing, tick);
            glint_chase(agent, params, context, *best);
            return;
        }
    }
    if (agent.state != kSwarmIdle) {
        if (const SwarmTarget* t = in_slots(visible, agent.target)) {
            glint_chase(agent, params, context, *t);
        } else {
            go_idle(agent, tick);
        }
        return;
    }
    const Vec d = vec_sub(agent.pos, agent.home);
    const int64_t length = vec_length(d);
    const int64_t leash = agent.leash > 0 ? agent.leash : (g.ACQUIRE_RANGE > 0 ? g.ACQUIRE_RANGE : 0);
    const int64_t k = leash > 0 ? fixed_div(wrap_sub(leash, length), leash) : 0;
    const int64_t x = std::max<int64_t>(k, -kFixedOne);
    const int64_t y = fixed_mul(x, k >= 0 ? g.STREAM_ACCEL : g.VENT_DRIFT);
    const Vec u = length >= 1 ? vec_direction(d) : Vec{};
    const Vec spring = scaled(u, y);
    const Vec flock = flock_term(agent, params, context, y < 0 ? negated(u) : u);
    const int64_t s = k < 0 ? wrap_add(x, kFixedOne) : kFixedOne;
    const Vec orbit = tangent(u, fixed_mul(g.ORBIT_ACCEL, s));
    agent.vel = vec_add(agent.vel, vec_add(vec_add(spring, flock), vec_add(orbit, wall(agent, params, g.VENT_DRIFT))));
    if (vec_length(agent.vel) > g.STREAM_ACCEL) {
        agent.facing = limit_turn(agent.facing, vec_direction(agent.vel), g.IDLE_TURN_ROTOR);
    }
    const SwarmTarget* pick = preferred(agent, visible);
    if (!pick) {
        int64_t best_d = 0;
        for (const SwarmTarget* t : visible) {
            if (!t || t->gone) continue;
            const int64_t dist = distance(t->pos, agent.pos);
            if (dist > g.ACQUIRE_RANGE) continue;
            const bool better = !pick || (t->marked && !pick->marked) || (t->marked == pick->marked && dist <= best_d);
            if (better) {
                pick = t;
                best_d = dist;
            }
        }
    }
    if (pick) acquire(agent, pick, kGlintChasing, tick);
}

// Position of the live swarm member with that id.
bool member_pos(const SwarmTable& world, int64_t id, Vec& out) {
    const std::size_t n = world.record_count();
    for (std::size_t i = 0; i < n; ++i) {
        if (world.keep[i] && world.ids[i] == id) {
            out = {world.x[i], world.y[i]};
            return true;
        }
    }
    return false;
}

void grit_step(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, const Slots& visible) {
    const GritTuning& g = *context.grit;
    const int64_t tick = params.tick;
    Vec sep = swarm_separation(*context.world, agent.id, agent.pos, context.grit_group, g.SEP_RADIUS, g.SEP_ACCEL);
    if (agent.state == kSwarmIdle) {
        Vec anchor;
        bool anchored = false;
        if (agent.hunt_flag) {
            anchor = agent.home;
            anchored = true;
        } else if (agent.node != -1) {
            anchored = member_pos(*context.world, agent.node, anchor);
        }
        if (anchored) {
            const Vec d = vec_sub(agent.pos, anchor);
            const int64_t length = vec_length(d);
            if (length > g.CLOUD_R) sep = vec_add(sep, scaled(vec_direction(d), wrap_neg(g.CLOUD_DRIFT)));
            if (length > 0) sep = vec_add(sep, tangent(vec_direction(d), g.CLOUD_ORBIT));
        } else {
            const FlockParams flock{0, g.SEP_RADIUS, g.SWARM_RADIUS, g.SWARM_COHESION, 0, kSwarmIdle, -1, kGritEngaged};
            sep = vec_add(sep, swarm_flock(*context.world, agent.id, agent.pos, agent.vel, context.grit_group, flock));
            const SwarmTarget* nearest = nullptr;
            int64_t nearest_d = 0;
            for (const SwarmTarget& t : context.targets) {
                if (!t.alive || t.gone) continue;
                const int64_t dist = distance(t.pos, agent.pos);
                if (!nearest || dist < nearest_d) {
                    nearest = &t;
                    nearest_d = dist;
                }
            }
            if (nearest) {
                const Vec seek = nearest_d > 0
                                     ? scaled(vec_direction(vec_sub(aim(context, nearest->pos), agent.pos)), g.SWARM_SPEED)
                                     : Vec{};
                sep = vec_add(sep, capped(vec_sub(seek, agent.vel), g.SWARM_ACCEL));
            }
        }
        agent.vel = vec_add(agent.vel, vec_add(sep, wall(agent, params, g.CLOUD_DRIFT)));
        agent.facing = vec_direction(rotated(agent.facing, g.TUMBLE_ROTOR));
        const SwarmTarget* pick = preferred(agent, visible);
        if (!pick) {
            int64_t best_w = 0;
            int64_t best_d = g.ACQUIRE_RANGE;
            for (const SwarmTarget* t : visible) {
                if (!t || t->gone) continue;
                const int64_t dist = distance(t->pos, agent.pos);
                if (dist > g.ACQUIRE_RANGE) continue;
                if (t->weight > best_w || (t->weight == best_w && dist < best_d)) {
                    pick = t;
                    best_w = t->weight;
                    best_d = dist;
                }
            }
        }
        if (pick) acquire(agent, pick, kGritEngaged, tick);
        return;
    }
    if (agent.state == kGritSpraying) {
        if (agent.state_since < 0) {
            agent.state_since = tick;
            if (agent.pos != agent.home) {
                agent.vel = vec_add(agent.vel, scaled(vec_direction(vec_sub(agent.pos, agent.home)), g.SPRAY_SPEED));
            }
        }
        agent.facing = vec_direction(rotated(agent.facing, g.TUMBLE_ROTOR));
        agent.vel = vec_add(agent.vel, sep);
        if (wrap_sub(tick, agent.state_since) >= g.SPRAY_TICKS) go_idle(agent, tick);
        return;
    }
    const SwarmTarget* t = in_slots(visible, agent.target);
    if (!t || t->gone) {
        go_idle(agent, tick);
        return;
    }
    const int64_t dist = distance(t->pos, agent.pos);
    if (dist > g.HOLD_RANGE) {
        go_idle(agent, tick);
        return;
    }
    int64_t a = g.PULL_ACCEL;
    if (dist > g.NEAR_R && dist > 0) {
        const int64_t q = fixed_div(g.NEAR_R, dist);
        a = fixed_mul(g.PULL_ACCEL, fixed_mul(q, q));
    }
    agent.vel = vec_add(agent.vel, sep);
    if (dist > 0) agent.vel = vec_add(agent.vel, scaled(vec_direction(vec_sub(aim(context, t->pos), agent.pos)), a));
    if (!zero(agent.vel)) agent.facing = vec_direction(agent.vel);
}

void wasp_track(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, const Slots& visible) {
    const WaspTuning& w = *context.wasp;
    const int64_t tick = params.tick;
    if (agent.state == kWaspTracking) {
        if (const SwarmTarget* p = preferred(agent, visible)) agent.target = p->id;
    }
    const SwarmTarget* t = in_slots(visible, agent.target);
    if (!t || t->gone) {
        go_idle(agent, tick);
        return;
    }
    if (agent.state == kWaspDiving) {
        agent.vel = vec_add(agent.vel, scaled(agent.facing, w.DIVE_ACCEL));
        if (wrap_sub(tick, agent.state_since) >= wrap_add(w.DIVE_LOCK_TICKS, w.DIVE_TIMEOUT_TICKS)) go_idle(agent, tick);
        return;
    }
    const int64_t dist = distance(agent.pos, t->pos);
    const int64_t lead = w.DIVE_SPEED != 0 ? std::min(fixed_div(dist, w.DIVE_SPEED), w.LEAD_MAX_TICKS) : w.LEAD_MAX_TICKS;
    const Vec p = aim(context, vec_add(t->pos, scaled(t->vel, lead)));
    const Vec to_p = vec_direction(vec_sub(p, agent.pos));
    agent.facing = limit_turn(agent.facing, to_p, w.TURN_ROTOR);
    const Vec want = capped(vec_sub(scaled(agent.facing, w.DIVE_SPEED), agent.vel), w.DIVE_ACCEL);
    const int64_t cap = round_div(wrap_mul(w.TRACK_FLOCK_MILLI, w.DIVE_ACCEL), 1000);
    Vec f = capped(swarm_flock(*context.world, agent.id, agent.pos, agent.vel, context.wasp_group,
                               flock_of(w, kWaspTracking, agent.target)),
                   cap);
    f = along_only(f, to_p);
    agent.vel = vec_add(agent.vel, capped(vec_add(want, f), w.DIVE_ACCEL));
    if (wrap_sub(tick, agent.state_since) >= w.DIVE_LOCK_TICKS) agent.state = kWaspDiving;
}

void wasp_step(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, const Slots& visible) {
    const WaspTuning& w = *context.wasp;
    if (agent.state == kWaspTracking || agent.state == kWaspDiving) {
        wasp_track(agent, params, context, visible);
        return;
    }
    Vec orbit;
    if (agent.nest_mode == 1 && !context.nests.empty() && !zero(agent.pos)) {
        const SwarmNest* nest = nullptr;
        int64_t nest_d = 0;
        for (const SwarmNest& n : context.nests) {
            const int64_t d = distance(n.pos, agent.pos);
            if (!nest || d < nest_d) {
                nest = &n;
                nest_d = d;
            }
        }
        const int64_t rn = vec_length(nest->pos);
        const int64_t r = vec_length(agent.pos);
        const Vec u = vec_direction(agent.pos);
        const int64_t off = wrap_sub(r, rn);
        const int64_t k = w.RING_SOFT != 0 ? std::clamp<int64_t>(fixed_div(off, w.RING_SOFT), -kFixedOne, kFixedOne)
                                           : (off > 0 ? kFixedOne : off < 0 ? -kFixedOne : 0);
        const int64_t t = fixed_mul(w.ORBIT_ACCEL, wrap_sub(kFixedOne, k < 0 ? -k : k));
        orbit = vec_add(scaled(u, wrap_neg(fixed_mul(w.ORBIT_ACCEL, k))), tangent(u, t));
    } else {
        orbit = nest_orbit_velocity(agent, w);
    }
    const Vec flock =
        swarm_flock(*context.world, agent.id, agent.pos, agent.vel, context.wasp_group, flock_of(w, kSwarmIdle, -1));
    agent.vel = vec_add(agent.vel, vec_add(flock, vec_add(orbit, wall(agent, params, w.ORBIT_ACCEL))));
    const SwarmTarget* pick = preferred(agent, visible);
    if (!pick) {
        int64_t best_d = 0;
        for (const SwarmTarget* t : visible) {
            if (!t || t->gone) continue;
            const int64_t dist = distance(t->pos, agent.pos);
            if (!agent.hunt_flag && dist > w.ACQUIRE_RANGE) continue;
            if (!pick || dist <= best_d) {
                pick = t;
                best_d = dist;
            }
        }
    }
    if (pick) {
        acquire(agent, pick, kWaspTracking, params.tick);
        wasp_track(agent, params, context, visible);
        return;
    }
    if (!zero(agent.vel)) agent.facing = limit_turn(agent.facing, vec_direction(agent.vel), w.TURN_ROTOR);
}

} // namespace

Vec nest_orbit_velocity(const SwarmAgent& agent, const WaspTuning& wasp) {
    const Vec a = vec_sub(agent.home, agent.pos);
    const int64_t b = vec_length(a);
    const Vec u = b <= kNestNear ? Vec{kFixedOne, 0} : vec_direction(a);
    Vec o = tangent(u, wasp.ORBIT_ACCEL);
    const int64_t roam = agent.leash > 0 ? agent.leash : wasp.ROAM_RADIUS;
    if (b > roam) o = vec_add(o, scaled(u, wasp.ORBIT_ACCEL));
    return o;
}

Vec flock_term(const SwarmAgent& agent, const SwarmParams& params, SwarmContext& context, Vec w) {
    const GlintTuning& g = *params.glint;
    const Vec s = swarm_separation(*context.world, agent.id, agent.pos, context.glint_group, g.SEP_RADIUS, g.SEP_ACCEL);
    if (!zero(s)) return s;
    const FlockParams flock{0, g.SEP_RADIUS, g.FLOCK_RADIUS, g.FLOCK_COHESION, g.FLOCK_ALIGNMENT,
                            agent.state, agent.target, kGlintChasing};
    Vec f = swarm_flock(*context.world, agent.id, agent.pos, agent.vel, context.glint_group, flock);
    if (agent.state == kGlintChasing) f = scaled(f, g.DIVE_FLOCK_MUL);
    return along_only(f, w);
}

void swarm_step(SwarmAgent& agent, const SwarmParams& params, SwarmContext& context) {
    const std::vector<SwarmTarget>& hunt = context.hunt_targets ? *context.hunt_targets : context.targets;
    Slots all;
    all.reserve(hunt.size());
    for (const SwarmTarget& t : hunt) all.push_back(t.alive ? &t : nullptr);
    Slots visible;
    visible.reserve(context.targets.size());
    for (const SwarmTarget& t : context.targets) {
        const bool hidden =
            agent.needs_sight && (context.sight_grid ? context.sight_grid->line_blocked(agent.pos, t.pos, 0)
                                                     : line_blocked(agent.pos, t.pos, 0, context.sight_bodies));
        visible.push_back(t.alive && !hidden ? &t : nullptr);
    }
    switch (agent.variant) {
    case kSwarmGrit:
        grit_step(agent, params, context, visible);
        break;
    case kSwarmWasp:
        wasp_step(agent, params, context, visible);
        break;
    default:
        glint_step(agent, params, context, all, visible);
        break;
    }
    if (agent.ignore_bodies)
        swarm_move(agent, params, {}, context.warps);
    else
        swarm_move(agent, params, context.bodies, context.warps, context.body_grid);
}

void swarm_move(SwarmAgent& agent, const SwarmParams& params, std::span<const CollisionBody> bodies,
                const SwarmWarps* warps, BodyGrid* grid) {
    const int64_t tick = params.tick;
    const Vec before = agent.pos;
    const int64_t speed0 = vec_length(agent.vel);
    if (agent.drift_active) agent.vel = vec_add(agent.vel, agent.drift);
    agent.vel = scaled(agent.vel, params.damping);
    agent.pos = vec_add(agent.pos, agent.vel);

    const bool cooling = agent.warp_used && wrap_sub(tick, agent.warp_tick) < (warps ? warps->cooldown : 0);
    if (warps && agent.drift_active && !cooling) {
        for (const SwarmGate& gate : warps->gates) {
            const Vec d = vec_sub(agent.pos, gate.a);
            if (fixed_dot(d, d) > fixed_mul(gate.radius, gate.radius)) continue;
            const int64_t speed = vec_length(agent.vel);
            Vec dir;
            if (gate.fixed_direction) {
                dir = vec_normalized(gate.direction);
            } else if (!zero(agent.vel)) {
                dir = vec_normalized(agent.vel);
            } else {
                dir = vec_normalized(vec_sub(gate.b, gate.a));
            }
            agent.pos = gate.b;
            agent.vel = scaled(dir, std::max(speed, warps->min_speed));
            agent.warp_used = true;
            agent.warped = true;
            agent.warp_tick = tick;
            agent.warp_id = gate.id;
            break;
        }
    }

    bool stuck = false;
    if (!bodies.empty()) {
        const int64_t speed1 = vec_length(agent.vel);
        const bool touched = grid ? grid->resolve_overlaps(agent.pos, agent.vel, agent.radius)
                                  : resolve_overlaps(agent.pos, agent.vel, agent.radius, bodies);
        if (touched && agent.bump_notify) agent.bumped = true;
        const Vec ref = agent.stuck_saved ? agent.stuck_ref : before;
        const bool moving = fixed_mul(std::max(speed0, speed1), kMovingSpeed) >= kFixedOne + 1;
        if (moving && touched && vec_length(vec_sub(ref, agent.pos)) <= kStuckRadius && !agent.no_stuck) {
            agent.stuck_ticks = agent.stuck_active ? wrap_add(agent.stuck_ticks, 1) : 1;
            agent.stuck_active = true;
            agent.stuck_saved = true;
            agent.stuck_ref = ref;
            stuck = true;
        }
    }
    if (!stuck) {
        agent.stuck_active = false;
        agent.stuck_saved = false;
    }

    Vec clamped;
    if (params.arena && bounds_clamp(agent.pos, agent.radius, *params.arena, clamped)) {
        agent.pos = clamped;
        agent.vel = {};
        if (agent.bump_notify) agent.bumped = true;
        const int64_t was = agent.state;
        if (agent.reset_mode == 2 && agent.state == 44) agent.state = 45;
        if (agent.reset_mode == 1 && agent.state != 0) agent.state = 0;
        if (agent.state != was) {
            agent.state_since = tick;
            agent.target = -1;
        }
    }
}

} // namespace hv::enemy
