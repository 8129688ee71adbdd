#include "enemy/lane_step.h"

#include <cstddef>
#include <optional>
#include <string>

#include "base/fatal.h"
#include "content/enemy_tuning.h"
#include "enemy/shared_ops.h"
#include "enemy/swarm_step.h"
#include "pilot/environment/gravity.h"
#include "records/enemy_state.h"
#include "records/enemy_state_access.h"

namespace hv::enemy {

namespace {

[[noreturn]] void lane_fatal(const std::string& message) { fatal(message.c_str()); }

int32_t variant_of(EnemyKind kind) {
    if (kind == EnemyKind::GRIT) return kSwarmGrit;
    if (kind == EnemyKind::EMBER_WASP) return kSwarmWasp;
    return kSwarmGlint;
}

// The ember-wasp's nest value, or the glint's vent; grit has none.
int64_t kind_value(const EnemyRecord& e) {
    if (e.kind == EnemyKind::EMBER_WASP) {
        const auto* state = e.state.get_if<EmberWaspState>();
        if (!state) enemy_state_kind_error(e.kind, e.state.kind());
        return state->nest;
    }
    if (e.kind == EnemyKind::GLINT) {
        const auto* state = e.state.get_if<GlintState>();
        if (!state) enemy_state_kind_error(e.kind, e.state.kind());
        return state->vent;
    }
    return 0;
}

std::vector<SwarmTarget> targets_of(const EnemyContext& context) {
    std::vector<SwarmTarget> targets;
    targets.reserve(context.ships.size());
    for (const auto& ship : context.ships) {
        SwarmTarget t;
        if (ship) {
            const std::optional<int64_t> mass = hull_mass(*context.tuning, ship->hullId);
            if (!mass) lane_fatal("lane step: no hull mass for " + ship->hullId);
            t.alive = true;
            t.id = ship->id;
            t.pos = ship->pos;
            t.vel = ship->vel;
            t.gone = ship->downed;
            t.marked = ship->markedFor > 0;
            t.weight = *mass;
        }
        targets.push_back(t);
    }
    return targets;
}

SwarmWarps warps_of(const EnemyContext& context) {
    SwarmWarps warps;
    warps.cooldown = context.warp_cooldown_ticks;
    warps.min_speed = context.eject_speed_min;
    for (const PortalWell& well : context.portal_wells) {
        warps.gates.push_back(
            SwarmGate{well.well, well.center, well.exit, well.eject_dir, well.core_r, well.has_eject_dir});
    }
    return warps;
}

} // namespace

void lane_step(EnemyRecord& e, EnemyContext& context, const GravityField* gravity) {
    const EnemyTuning& tuning = *context.tuning;
    const auto slot = static_cast<std::size_t>(e.kind);
    if (slot >= tuning.queries.size() || !tuning.queries[slot]) {
        lane_fatal("lane step: kind " + enemy_kind_name(e.kind) + " is not in the registry");
    }
    const EnemyQuery& query = *tuning.queries[slot];
    const int64_t kind_state = kind_value(e);

    SwarmAgent agent;
    agent.id = e.id;
    agent.state = e.phase;
    agent.state_since = e.phaseTick;
    agent.target = e.target;
    agent.leash = e.wp;
    agent.preferred_target = e.taunter;
    agent.preferred_ticks = e.tauntFor;
    agent.pos = e.pos;
    agent.vel = e.vel;
    agent.facing = e.facing;
    agent.home = e.home;
    agent.hunt_flag = e.common.playerSeeking.value_or(false);
    agent.ignore_bodies = query.ghost;
    agent.needs_sight = query.sight;
    agent.stuck_active = e.pinnedFor.has_value();
    agent.stuck_ticks = e.pinnedFor.value_or(0);
    agent.stuck_saved = e.pinnedPos.has_value();
    agent.stuck_ref = e.pinnedPos.value_or(Vec{});
    agent.radius = query.radius;
    agent.variant = variant_of(e.kind);
    agent.nest_mode = e.kind == EnemyKind::EMBER_WASP && kind_state == 1 ? 1 : 0;
    agent.node = e.kind == EnemyKind::GRIT ? e.parent.value_or(-1) : -1;
    if (query.falls && gravity) {
        agent.drift_active = true;
        agent.drift = gravity->acceleration(e.pos);
    }
    agent.warp_used = e.warpTick.has_value();
    agent.warp_tick = e.warpTick.value_or(0);
    agent.warp_id = e.warpWell.value_or(0);

    SwarmParams params;
    params.glint = &tuning.glint;
    params.damping = tuning.damp_per_tick;
    params.tick = context.tick;
    params.arena = context.arena;

    const SwarmWarps warps = warps_of(context);
    SwarmContext swarm;
    swarm.world = &context.grid;
    swarm.glint_group = static_cast<int32_t>(EnemyKind::GLINT);
    swarm.grit_group = static_cast<int32_t>(EnemyKind::GRIT);
    swarm.wasp_group = static_cast<int32_t>(EnemyKind::EMBER_WASP);
    swarm.bodies = context.blocking_pieces;
    swarm.sight_bodies = context.sight_pieces;
    swarm.body_grid = context.blocking_grid_of_pieces();
    swarm.sight_grid = context.sight_grid_of_pieces();
    swarm.targets = targets_of(context);
    swarm.grit = &tuning.grit;
    swarm.wasp = &tuning.wasp;
    swarm.warps = &warps;
    for (const ZoneRecord& zone : context.zones) swarm.nests.push_back(SwarmNest{zone.body.id, zone.body.pos});
    swarm.aim = [&e, &context](Vec p) { return nav_waypoint(e, context, p); };

    swarm_step(agent, params, swarm);

    e.pos = agent.pos;
    e.vel = agent.vel;
    e.facing = agent.facing;
    e.phase = agent.state;
    e.phaseTick = agent.state_since;
    e.target = agent.target;
    e.pinnedFor = agent.stuck_active ? std::optional<int64_t>(agent.stuck_ticks) : std::nullopt;
    e.pinnedPos = agent.stuck_saved ? std::optional<Vec>(agent.stuck_ref) : std::nullopt;
    if (agent.warped) {
        e.warpTick = agent.warp_tick;
        e.warpWell = agent.warp_id;
    }
}

} // namespace hv::enemy
