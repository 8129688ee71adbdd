#include "tick/advance.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/random.h"
#include "combat/collision_world.h"
#include "combat/event_derivation.h"
#include "combat/frame.h"
#include "combat/run_step.h"
#include "combat/tally_step.h"
#include "combat/telegraph_strike.h"
#include "content/prepared.h"
#include "enemy/context.h"
#include "enemy/siege_parts.h"
#include "enemy/step.h"
#include "enemy/upkeep.h"
#include "geometry/obstacles.h"
#include "holdout/mint.h"
#include "math/fixed.h"
#include "module_api/module.h"
#include "module_api/spawner_step.h"
#include "phases/anchor_gear.h"
#include "phases/attunement.h"
#include "phases/ballast_arm.h"
#include "phases/collision_bodies.h"
#include "phases/respawn.h"
#include "phases/ship_contacts.h"
#include "phases/zone_hold.h"
#include "pilot/environment/bounds.h"
#include "pilot/pilot_step.h"
#include "pilot/prepare_frame.h"
#include "records/step_output.h"
#include "tick/death_sweep.h"
#include "tick/tick_lists.h"
#include "tick/tick_scratch.h"
#include "world/step_records.h"
#include "world/tick_input.h"
#include "world/working_lists.h"

namespace hv::tick {

namespace {

// Ticks a death record stays in the world.
constexpr int64_t kDeathKeepTicks = 30;

// Runs the scratch's end-of-tick reset however the tick ends.
class TickFinish {
public:
    explicit TickFinish(Scratch* scratch) : scratch_(scratch) {}
    TickFinish(const TickFinish&) = delete;
    TickFinish& operator=(const TickFinish&) = delete;
    ~TickFinish() {
        if (scratch_) scratch_reset(*scratch_);
    }

private:
    Scratch* scratch_;
};

const ShipInput& input_of(const TickInput& input, std::size_t seat) {
    static const ShipInput none{};
    return seat < input.inputs.size() ? input.inputs[seat] : none;
}

// A module that names a run while none is in transition starts it.
bool start_named_run(WorldState& world, const Module& module) {
    std::string id = module.next_encounter(world);
    if (id.empty()) return false;
    if (world.run && world.run->transitionTick >= 0) return false;
    RunState run;
    run.id = std::move(id);
    run.index = -1;
    run.transitionTick = 0;
    run.waiting = 0;
    run.hold = -1;
    run.start = 0;
    if (world.run) run.options = world.run->options;
    world.run = std::move(run);
    return true;
}

// The pilot obstacles every moving ship of the tick collides with.
void refresh_pilot_cache(pilot::PilotObstacles& obstacles, pilot::ObstacleBounds& bounds,
                         const pilot::PilotFrame& frame) {
    bounds.kind = HullWorld::kBoundsNone;
    bounds.circle_center = Vec{};
    bounds.circle_radius = 0;
    bounds.rect_min = Vec{};
    bounds.rect_max = Vec{};
    bounds.edges.clear();
    const auto* own = dynamic_cast<const PilotBounds*>(frame.bounds.get());
    if (own) own->describe(bounds);
    obstacles.rebuild(frame.solids, nullptr, frame.module_solids, frame.enemy_bodies, own ? &bounds : nullptr,
                      nullptr);
}

tally::TallyInput tally_input_of(const StepOutput& out) {
    tally::TallyInput in;
    in.reset = out.flag_a;
    in.scoring = out.flag_b;
    in.show = out.finished;
    in.over = out.cleared;
    in.settle = out.flag_d;
    in.grants.reserve(out.credits.size());
    for (const SeatCredit& c : out.credits) in.grants.push_back(tally::TallyGrant{c.seat, c.kind, c.amount});
    return in;
}

std::vector<SeatTarget> seat_targets_of(const std::vector<Vec>& positions) {
    std::vector<SeatTarget> targets;
    targets.reserve(positions.size());
    for (const Vec& p : positions) targets.push_back(SeatTarget{p, true});
    return targets;
}

} // namespace

TickResult advance(WorldState& world, const Prepared& prepared, const TickInput& input, Random& random,
                   Scratch* scratch) {
    TickFinish finish(scratch);
    TickResult result;
    const Module& module = *prepared.module;
    const FlightUnits& flight = prepared.flight;
    const int64_t tick = input.tick;

    // Ready hold.
    if (hold_for_presentation(world, input.inputs, flight.RUN_FADE_OUT_TICKS, flight.RUN_READY_HOLD_TICKS,
                              flight.hull))
        return result;
    // Run start.
    if (start_named_run(world, module)) return result;

    // Seat flags and tally settling.
    const int64_t activity = module.activity_count(world, prepared.activity_count);
    SeatFlags flags = make_seat_flags(world, input.inputs, module, prepared.activity_count);
    const bool any_interact_edge = any_set(flags.interact_edge);
    int64_t players = player_count(flags);
    settle_restarts(flags, world.tally);

    // Seat requests.
    if (module.take_over_tick(world, flags.restart, flags.occupied, flags.return_to_hub)) return result;
    // Player count.
    if (module.single_seat()) players = 1;

    // Encounter parts and the pilot environment.
    if (!world.encounter) fatal("combat: state has no encounter");
    const EncounterState& state = *world.encounter;
    const PilotEnvironment env = pilot_environment(world, prepared, world.solids);
    const std::vector<SolidRecord>& fixed = *env.fixed_solids;
    SolidShapeCache local_cache;
    SolidShapeCache& solid_cache = scratch ? scratch->solid_cache : local_cache;
    build_solid_shape_cache(solid_cache, world.solids);

    // Pilot steps. Every ship that is not downed collides with one obstacle
    // set built at the first such seat; without a scratch it is built for the
    // tick alone, so that both ways give the same ships.
    std::vector<pilot::SolidHit> pilot_records;
    SeatList seats;
    GunSlots gun_slots;
    seats.reserve(world.crew.size());
    gun_slots.reserve(world.crew.size());
    pilot::PilotObstacles local_obstacles;
    pilot::ObstacleBounds local_bounds;
    pilot::PilotObstacles& obstacles = scratch ? scratch->pilot_cache : local_obstacles;
    pilot::ObstacleBounds& obstacle_bounds = scratch ? scratch->pilot_bounds : local_bounds;
    bool obstacles_ready = false;
    bool any_interact_allowed = false;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        if (!world.crew[i]) {
            append_empty_seat(seats, gun_slots);
            continue;
        }
        const ShipRecord& ship = *world.crew[i];
        const ShipInput& ship_input = input_of(input, i);
        std::optional<GunUnits> slot;
        bool allowed = false;
        pilot::PilotFrame frame = prepare_pilot_frame(env, prepared, ship, ship_input, tick, slot, allowed);
        frame.solid_hits = &pilot_records;
        if (!ship.downed) {
            if (!obstacles_ready) {
                refresh_pilot_cache(obstacles, obstacle_bounds, frame);
                obstacles_ready = true;
            }
            frame.obstacles = &obstacles;
        }
        any_interact_allowed = any_interact_allowed || allowed;
        const ShipRecord moved = pilot::advance_frame(frame, ship_input, tick);
        append_seat(seats, gun_slots, module.settle_ship(state, ship, moved, tick), slot);
    }
    if (scratch) scratch->pilot_cache_ready = obstacles_ready;
    if (prepared.combat.friendly_fire) seats = ship_contacts(seats, contact_hulls_of(flight), flight.RESTITUTION);

    // Enemies and combat.
    std::vector<hv::CollisionBody> local_bit2;
    std::vector<hv::CollisionBody> local_bit8;
    std::vector<hv::CollisionBody>& shapes_bit2 = scratch ? scratch->enemy_shapes : local_bit2;
    std::vector<hv::CollisionBody>& shapes_bit8 = scratch ? scratch->blocker_shapes : local_bit8;
    collision_bodies_into(shapes_bit2, world.solids, fixed, 2, &solid_cache);
    collision_bodies_into(shapes_bit8, world.solids, fixed, 8, &solid_cache);

    const std::vector<EnemyRecord>* enemies = &world.enemies;
    std::optional<std::vector<EnemyRecord>> overridden = module.enemy_override(state, world.enemies, tick);
    if (overridden) enemies = &*overridden;
    std::optional<std::vector<EnemyRecord>> scaled = enemy::rescale_for_seats(*enemies, prepared.enemy, players);
    if (scaled) enemies = &*scaled;

    const auto telegraph_count = static_cast<int64_t>(world.telegraphs.size());
    std::unique_ptr<enemy::EnemyContext> own_context;
    enemy::EnemyContext* context = nullptr;
    if (scratch) {
        context = &scratch_enemy_context(*scratch);
        if (!context->begin_tick(prepared.enemy, *enemies, seats, world.zones, env.collision_bodies, shapes_bit2,
                                 shapes_bit8, env.arena_bounds.get(), tick, random, world.nextEntityId,
                                 telegraph_count, players, true))
            context = nullptr;
    } else {
        own_context = enemy::make_context(prepared.enemy, *enemies, seats, world.zones, env.collision_bodies,
                                          shapes_bit2, shapes_bit8, env.arena_bounds.get(), tick, random,
                                          world.nextEntityId, telegraph_count, players);
        context = own_context.get();
    }
    if (!context) fatal("enemy context: the arena bounds kind has no enemy BoundsView");
    enemy::EnemyStepResult pass =
        enemy::step_world(*enemies, seats, *context, env.gravity_field.get(), shapes_bit2);

    combat::CollisionWorld local_grid;
    combat::CollisionWorld& grid = scratch ? scratch->combat_grid : local_grid;
    build_collision_world_into(grid, world.solids, fixed, prepared.combat.projectile_r,
                               prepared.combat.grid_min_shift, &solid_cache);
    const CombatStepContext combat_step = make_combat_step_context(prepared, env.arena_bounds, env.gravity_field,
                                                                   &grid, fixed, gun_slots, tick, random);
    const combat::ShotPlans shot_plans = combat::shot_plans_of(gun_slots);
    const combat::CombatContext combat_context = combat::combat_context_of(combat_step, shot_plans);
    combat::CombatLists combat_lists;
    combat_lists.seats = std::move(pass.seats);
    combat_lists.enemies = std::move(pass.enemies);
    combat_lists.solids = &world.solids;
    combat_lists.bolts = &world.bolts;
    combat_lists.emps = &world.emps;
    combat_lists.nextId = pass.next_id;
    combat::CombatResult frame;
    combat::run_frame(frame, combat_context, combat_lists);
    frame.stepInput.nextId = pass.next_id;

    // Settled enemies.
    std::vector<EnemyRecord> settled = enemy::siege_elites_step(frame.enemies, prepared.enemy, tick);
    const std::vector<enemy::SpawnRequest> made = enemy::chimera_deaths(settled, prepared.enemy, players, tick);

    // Enemy fire.
    std::vector<BoltRecord> enemy_bolts = std::move(frame.bolts);
    int64_t counter = fire_enemy_shots(enemy_bolts, pass.shots, frame.nextId, flight.MAX_PROJECTILES, tick);

    // Telegraphs.
    std::vector<TelegraphRecord> working = world.telegraphs;
    append_copies(working, pass.telegraphs);
    TelegraphStrikes strikes = strike_telegraphs(enemy::follow_owners(working, settled), frame.seats,
                                                 flight.TELEGRAPH_FLASH_TICKS, tick);

    // Respawn.
    const RespawnRule rule = module.respawn_context(state, tick, flight.RESPAWN_ENABLED, flight.RESPAWN_DELAY_TICKS,
                                                    flight.NET_RECONNECT_GRACE_TICKS);
    const BirthSeats birth{flight, std::span<const FlightPose>(flight.poses), tick};
    auto [respawned, respawn_seat_columns] =
        revive_and_respawn(strikes.seats, input.inputs, flags.downed_interact, revive_tuning_of(flight), flight,
                           flight.REVIVE_HULL_FRAC, rule, birth);

    const RespawnColumns respawn_columns{std::move(respawn_seat_columns)};

    // Attunement.
    const SeatList attuned = module.uses_attunement()
                                 ? attune_fields(world.fields, respawned, attunement_tuning_of(flight), flight, tick)
                                 : std::move(respawned);

    // Zones.
    ZoneHoldResult zones = zone_hold(world.zones, attuned, pass.zone_drains, zone_tuning(flight),
                                     module.zones_frozen_in(state), tick);

    // Cells.
    std::vector<CellRecord> cells;
    if (!world.cells.empty()) {
        const std::vector<hv::CollisionBody> shapes_bit1 = collision_bodies(world.solids, fixed, 1);
        const CellArena arena =
            cell_arena_of(env.arena_bounds.get(), env.current_field.get(), env.gravity_field.get());
        cells = ballast_arm(world.cells, attuned, ballast_tuning(flight), arena, shapes_bit1, tick);
    }

    // Module step. Its tally request: no board while a reward waits, and the
    // board is final when the encounter is cleared on the run's last leg.
    const bool pending = reward_pending(world);
    const StepContext step_context{
        &pilot_records,
        &frame,
        world,
        attuned,
        settled,
        zones.zones,
        cells,
        strikes.telegraphs,
        &strikes.strikes,
        enemy_bolts,
        &respawn_columns,
        flags.restart,
        tick,
        counter,
        input.arriving,
        pending,
        random,
        prepared.combat,
        prepared.enemy,
        &frame.stepInput,
        input_record_of(input),
        &zones.lost,
        flags.interact_edge,
        frame.emps,
        input_list_of(input),
        fixed,
    };
    StepOutput out = module.step_tick(step_context);
    if (!out.state) fatal("tick: the module step gave no encounter state");
    if (pending) out.finished = false;
    out.cleared = module.is_cleared(*out.state) &&
                  (!world.run || static_cast<__int128>(world.run->index) + 1 >= activity);

    // Tally.
    std::vector<bool> no_revive;
    no_revive.reserve(respawn_columns.seats.size());
    for (const RespawnColumn& c : respawn_columns.seats) no_revive.push_back(c.respawned);
    std::vector<tally::SeatActivity> activities;
    activities.reserve(frame.tallies.size());
    for (const combat::SeatTally& t : frame.tallies)
        activities.push_back(tally::SeatActivity{t.damageDealt, t.boltsFired, t.boltsHit, t.engaged});
    tally::TallyState next_tally =
        tally::step(world.tally, world.crew, attuned, out.tally_enemies ? *out.tally_enemies : settled, no_revive,
                    activities, prepared.tally, tally_input_of(out), prepared.enemy, true, tick);
    if (out.next_entity_id) counter = *out.next_entity_id;

    // Seats after the step.
    SeatList stepped;
    if (out.reseat) {
        std::optional<std::vector<SeatTarget>> targets;
        if (out.reseat_positions) targets = seat_targets_of(*out.reseat_positions);
        std::optional<std::span<const SeatTarget>> target_span;
        if (targets) target_span = std::span<const SeatTarget>(*targets);
        stepped = reseat_ships(out.crew, out.fresh_runs, birth, target_span);
    } else {
        stepped = std::move(out.crew);
    }

    // Spawner state and schedule.
    const SpawnerColumns columns = out.reset_spawners ? SpawnerColumns::make(world.spawners.lastTick.size())
                                                      : world.spawners;
    SpawnResult schedule = module.schedule_for(columns, *out.state, out.enemies, out.zones, tick, players);

    // Spawn rows.
    std::vector<SpawnRow> rows;
    if (!out.wipe) {
        rows = std::move(out.spawn_rows);
        rows.insert(rows.end(), std::make_move_iterator(schedule.rows.begin()),
                    std::make_move_iterator(schedule.rows.end()));
        for (const enemy::SpawnRequest& request : pass.spawns) rows.push_back(SpawnRow::from_request(request));
        for (const enemy::SpawnRequest& request : made) rows.push_back(SpawnRow::from_request(request));
    }
    rows = module.finish_spawns(*out.state, out.enemies, std::move(rows));

    // Minting.
    holdout::MintResult minted = holdout::mint(rows, prepared.enemy, counter);
    counter = minted.next_id;

    // Death sweep.
    DeathSweep swept = sweep_deaths(out.enemies, minted.enemies, world.deaths, tick, kDeathKeepTicks);
    std::vector<EnemyRecord> next_enemies = enemy::clear_siege_parts(std::move(swept.enemies), prepared.enemy);

    // Bolts.
    std::vector<BoltRecord> bolts;
    if (!out.wipe) {
        bolts = std::move(out.bolts);
        counter = fire_module_shots(bolts, out.shots, counter, flight.MAX_PROJECTILES);
        drop_orphan_bolts(bolts, next_enemies);
    }

    // Telegraphs.
    std::vector<TelegraphRecord> telegraphs;
    if (!out.wipe) {
        telegraphs = strikes.telegraphs;
        counter = lay_requested_telegraphs(telegraphs, out.telegraph_rows, counter);
    }

    // Solids.
    std::vector<SolidRecord> solids = std::move(out.solids);
    counter = rebuild_solid_list(solids, out.removed_solid_ids, out.added_solids, counter);

    // Anchors.
    std::vector<CellRecord> next_cells = drop_orphan_cells(out.cells, stepped);
    SeatList anchored = anchor_tether(std::move(stepped), tether_reach_of(flight));
    {
        std::vector<int64_t> target_ids;
        if (any_anchor_on_target(anchored))
            for (const CollisionBody& body : collision_bodies(module, *out.state, solids)) target_ids.push_back(body.id);
        std::vector<int64_t> solid_ids;
        solid_ids.reserve(solids.size());
        for (const SolidRecord& s : solids) solid_ids.push_back(s.body.id);
        anchored = release_lost_anchors(std::move(anchored), solid_ids, true, target_ids);
    }

    // Encounter state.
    result.epoch_advanced = out.reseat;
    std::shared_ptr<EncounterState> next_state = out.state;
    if (out.reseat) {
        next_state = out.state->clone();
        next_state->epoch = next_state->epoch ? wrap_add(*next_state->epoch, 1) : 1;
    }

    // Next world. The holdout vote's world flags live on with the world.
    WorldState next;
    next.crew = std::move(anchored);
    next.solids = std::move(solids);
    next.enemies = std::move(next_enemies);
    next.bolts = std::move(bolts);
    next.cells = std::move(next_cells);
    if (out.emps) next.emps = std::move(*out.emps);
    else if (!out.wipe) next.emps = std::move(frame.emps);
    next.fields = world.fields;
    next.zones = std::move(out.zones);
    next.telegraphs = std::move(telegraphs);
    next.deaths = std::move(swept.deaths);
    next.seats.reserve(next.crew.size());
    for (const std::optional<ShipRecord>& ship : next.crew) next.seats.push_back(ship ? ship->id : -1);
    next.nextEntityId = counter;
    const int64_t clear_phase = module.clear_phase();
    const bool cleared_now = clear_phase >= 0 && next_state->id == state.id && state.phase != clear_phase &&
                             next_state->phase == clear_phase;
    next.clears = cleared_now ? wrap_add(world.clears, 1) : world.clears;
    next.seed = world.seed;
    next.encounter = std::move(next_state);
    next.spawners = std::move(schedule.columns);
    next.run = world.run;
    next.tally = std::move(next_tally);
    next.lostHold = world.lostHold;
    next.runLock = world.runLock;
    next.takeoverDone = world.takeoverDone;

    // Run step.
    module.prepare_run(next);
    const RunStepFacts facts = make_run_step_facts(prepared, world, next, out.handoff_flag, any_interact_edge,
                                                   any_interact_allowed, tick);
    WorldState commit = advance_run(std::move(next), input.inputs, random, prepared, facts);

    // Merged enemies and the run's events; the committed world keeps no
    // events and no hand-off request of its own.
    std::vector<EnemyRecord> merged = std::move(out.enemies);
    merged.insert(merged.end(), std::make_move_iterator(minted.enemies.begin()),
                  std::make_move_iterator(minted.enemies.end()));
    result.events = std::move(commit.events);
    commit.events.clear();
    result.leg_finished = commit.handoffDue;
    commit.handoffDue = false;

    // Leg end or events.
    if (result.leg_finished) {
        result.handoff = make_handoff(std::move(world), std::move(merged), std::move(strikes.telegraphs));
    } else {
        const EventContext events_context{
            tick,
            static_cast<int64_t>(result.events.size()),
            flight.TELEGRAPH_FLASH_TICKS,
            GunUnitsOf(prepared, module, tick),
            ModuleEventsOf(module, world, result.events, tick, events_context),
            module.emits_ship_events(),
        };
        EventList derived = derive_events(world, commit, merged, strikes.telegraphs, events_context);
        result.events.insert(result.events.end(), std::make_move_iterator(derived.begin()),
                             std::make_move_iterator(derived.end()));
    }

    // Commit.
    world = std::move(commit);
    return result;
}

} // namespace hv::tick
