#include "pilot/prepare_frame.h"

#include <span>

#include "base/fatal.h"
#include "content/prepared.h"
#include "math/fixed.h"
#include "phases/anchor_gear.h"
#include "pilot/enemy_inputs.h"
#include "records/ship_input.h"
#include "world/world_state.h"

namespace hv::tick {

namespace {

const Module& module_of(const Prepared& prepared) {
    if (!prepared.module) fatal("pilot frame: the prepared data has no module");
    return *prepared.module;
}

const EncounterState& state_of(const WorldState& world) {
    if (!world.encounter) fatal("pilot frame: the world has no encounter state");
    return *world.encounter;
}

CollisionBody boundary_body() {
    CollisionBody body;
    body.id = kBoundaryBodyId;
    body.facing = Vec{kFixedOne, 0};
    body.blocking = true;
    return body;
}

[[nodiscard]] bool racks_in_reach(const Prepared& prepared, const ShipRecord& ship) {
    return ship_near_rack(std::span<const Vec>(prepared.flight.racks), ship, prepared.flight.GRAPPLE_RACK_R);
}

// The press belongs to the run: a reward waits to be taken, or the module
// lets the press launch the next leg and that leg is open.
[[nodiscard]] bool press_belongs_to_run(const Module& module, const EncounterState& state, const WorldState& world,
                                        const Prepared& prepared) {
    if (!world.run) return false;
    const RunState& run = *world.run;
    if (run.reward && run.transitionTick < 0) return true;
    if (!module.launch_by_action()) return false;
    const int64_t count = module.activity_count(world, prepared.activity_count);
    const bool done = module.is_clear(state);
    // index + 1 in a width where a stored index at the top of the range cannot overflow
    const bool leg_left = static_cast<__int128>(run.index) + 1 < count;
    return run.transitionTick < 0 && run.hold < 0 && !run.reward && leg_left && (done || run.index < 0);
}

} // namespace

const std::vector<CollisionBody>& empty_pilot_bodies() {
    static const std::vector<CollisionBody> empty;
    return empty;
}

std::vector<CollisionBody> collision_bodies(const Module& module, const EncounterState& state,
                                            const std::vector<SolidRecord>& solids) {
    std::vector<CollisionBody> bodies = module.solid_bodies(state, solids);
    std::vector<CollisionBody> fixed = hv::solid_bodies(module.fixed_solids(state));
    bodies.insert(bodies.end(), std::make_move_iterator(fixed.begin()), std::make_move_iterator(fixed.end()));
    if (module.lane_flag(state)) bodies.push_back(boundary_body());
    return bodies;
}

PilotEnvironment pilot_environment(const WorldState& world, const Prepared& prepared,
                                   const std::vector<SolidRecord>& solids) {
    const Module& module = module_of(prepared);
    const EncounterState& state = state_of(world);
    PilotEnvironment env;
    env.world = &world;
    env.solids = &solids;
    env.enemy_hull_bodies = pilot::enemy_bodies(prepared.enemy, world.enemies);
    env.collision_bodies = collision_bodies(module, state, solids);
    env.arena_bounds = module.bounds(state);
    env.current_field = module.current(state);
    env.gravity_field = module.gravity(state);
    env.fixed_solids = &module.fixed_solids(state);
    return env;
}

pilot::PilotFrame prepare_pilot_frame(const PilotEnvironment& env, const Prepared& prepared, const ShipRecord& ship,
                                      const ShipInput& input, int64_t tick, std::optional<GunUnits>& gun_slot,
                                      bool& interact_allowed) {
    const Module& module = module_of(prepared);
    const WorldState& world = *env.world;
    const EncounterState& state = state_of(world);

    const bool held = module.holds_ship_at(state, ship, tick);

    bool allowed = false;
    if (input.interact && !ship.interactHeldPrev && !held && !ship.downed) {
        allowed = press_belongs_to_run(module, state, world, prepared) ||
                  module.can_interact(world, ship, prepared.activity_count) || racks_in_reach(prepared, ship);
    }
    interact_allowed = allowed;

    pilot::PilotFrame frame;
    const ShipRecord working = take_rack_anchor(ship, std::span<const Vec>(prepared.flight.racks),
                                                prepared.flight.GRAPPLE_RACK_R, input.interact != 0);
    frame.ship = module.prepare_ship(state, working, input, tick);
    const ShipRecord& own = frame.ship;

    gun_slot = module.gun_override(state, ship, ship.seat, own, tick);

    frame.external_push =
        vec_add(pilot::enemy_push(prepared.enemy, world.enemies, own.id, own.pos, own.vel, own.downed, tick),
                pilot::collapsar_blast_push(prepared.enemy, world.deaths, own.pos, own.downed, tick));

    if (!ship.run || !ship.run->anchor) frame.anchor_mode = "off";
    else frame.anchor_mode = module.anchor_mode(state, ship.anchored ? ship.anchorBody : -1);

    // Bodies matter only to a ship that can reach them with its anchor.
    const bool reaches = frame.anchor_mode != "off" || own.anchored || own.anchorShot;
    frame.grapple_targets = reaches ? &env.collision_bodies : &empty_pilot_bodies();

    frame.solids = env.solids;
    frame.prepared = &prepared;
    frame.current = env.current_field;
    frame.gravity = env.gravity_field;
    frame.bounds = env.arena_bounds;
    frame.arena_shape = module.inner_bounds(state);
    frame.module_solids = env.fixed_solids;
    frame.enemy_bodies = &env.enemy_hull_bodies;
    frame.cells = &world.cells;

    frame.guns_locked = module.holds_fire(state, ship);

    if (gun_slot) {
        frame.gun_override = &*gun_slot;
        if (gun_slot->sustained) frame.beam_charge_ticks = gun_slot->sustained->chargeTicks;
    }

    frame.interact_consumed = allowed;
    frame.pilot_locked = held;

    frame.speed_scale = module.current_scale(state, own, tick);
    frame.contact_damage = module.hull_kits(state);
    frame.supersonic_allowed = module.allows_supersonic(state);
    frame.turn_while_locked = module.steers_while_held(state, own);
    return frame;
}

std::optional<Interaction> interact_target(const Prepared& prepared, const WorldState& world, const ShipRecord& ship,
                                           int64_t tick) {
    if (!world.encounter || ship.downed) return std::nullopt;
    const Module& module = module_of(prepared);
    const EncounterState& state = *world.encounter;
    if (module.holds_ship_at(state, ship, tick)) return std::nullopt;
    if (press_belongs_to_run(module, state, world, prepared)) return std::nullopt;
    if (std::optional<Interaction> own = module.interaction(world, ship)) return own;
    if (module.can_interact(world, ship, prepared.activity_count) || racks_in_reach(prepared, ship) || ship.anchored ||
        pilot::holds_cell(world.cells, ship))
        return std::nullopt;
    if (const CellRecord* cell = pilot::nearest_free_cell(world.cells, ship, prepared.flight.CARRY_PICKUP_R))
        return Interaction{cell->body.pos, 3};
    return std::nullopt;
}

} // namespace hv::tick
