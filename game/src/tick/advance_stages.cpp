#include "tick/advance_stages.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/random.h"
#include "combat/event_derivation.h"
#include "combat/run_step.h"
#include "combat/tally_step.h"
#include "content/prepared.h"
#include "enemy/context.h"
#include "enemy/siege_parts.h"
#include "enemy/upkeep.h"
#include "math/fixed.h"
#include "module_api/module.h"
#include "phases/anchor_gear.h"
#include "phases/attunement.h"
#include "phases/ballast_arm.h"
#include "phases/ship_contacts.h"
#include "pilot/environment/bounds.h"
#include "pilot/pilot_step.h"
#include "tick/tick_lists.h"
#include "tick/tick_scratch.h"
#include "world/tick_input.h"

namespace hv::tick {

namespace {

// Ticks a death record stays in the world.
constexpr int64_t kDeathKeepTicks = 30;

const ShipInput& input_of(const TickInput& input, std::size_t seat) {
    static const ShipInput none{};
    return seat < input.inputs.size() ? input.inputs[seat] : none;
}

// A module that names a run while none is in transition starts it.
[[nodiscard]] bool start_named_run(WorldState& world, const Module& module) {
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
    const PilotBounds* own = pilot_bounds_of(frame.bounds.get());
    if (own) own->describe(bounds);
    obstacles.rebuild(frame.solids, nullptr, frame.module_solids, frame.enemy_bodies, own ? &bounds : nullptr,
                      nullptr);
}

tally::TallyInput tally_input_of(const StepOutput& out) {
    tally::TallyInput in;
    in.reset = out.tally_reset;
    in.scoring = out.tally_scoring;
    in.show = out.finished;
    in.over = out.cleared;
    in.settle = out.tally_settle;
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

TickContext::TickContext(WorldState& world_in, const Prepared& prepared_in, const TickInput& input_in,
                         Random& random_in, Scratch* scratch_in)
    : world(world_in),
      prepared(prepared_in),
      input(input_in),
      random(random_in),
      scratch(scratch_in),
      module(*prepared_in.module),
      flight(prepared_in.flight),
      tick(input_in.tick),
      birth{prepared_in.flight, std::span<const FlightPose>(prepared_in.flight.poses), input_in.tick} {}

TickContext::~TickContext() = default;

[[nodiscard]] bool open_tick(TickContext& t) {
    WorldState& world = t.world;
    const Module& module = t.module;
    const FlightUnits& flight = t.flight;

    // Ready hold.
    if (hold_for_presentation(world, t.input.inputs, flight.RUN_FADE_OUT_TICKS, flight.RUN_READY_HOLD_TICKS,
                              flight.hull))
        return false;
    // Run start.
    if (start_named_run(world, module)) return false;

    // Seat flags and tally settling.
    t.activity = module.activity_count(world, t.prepared.activity_count);
    t.flags = make_seat_flags(world, t.input.inputs, module, t.prepared.activity_count);
    t.any_interact_edge = any_set(t.flags.interact_edge);
    t.players = player_count(t.flags);
    settle_restarts(t.flags, world.tally);

    // Seat requests.
    if (module.pre_tick_takeover(world, t.flags.restart, t.flags.occupied, t.flags.return_to_hub)) return false;
    // Player count.
    if (module.single_seat()) t.players = 1;
    return true;
}

void prepare_environment(TickContext& t) {
    if (!t.world.encounter) fatal("combat: state has no encounter");
    t.state = t.world.encounter.get();
    t.env = pilot_environment(t.world, t.prepared, t.world.solids);
    t.solid_cache = t.scratch ? &t.scratch->solid_cache : &t.own_solid_cache;
    build_solid_shape_cache(*t.solid_cache, t.world.solids);
}

// Every ship that is not downed collides with one obstacle set built at the
// first such seat; without a scratch it is built for the tick alone, so that
// both ways give the same ships.
void step_pilots(TickContext& t) {
    const WorldState& world = t.world;
    t.seats.reserve(world.crew.size());
    t.gun_slots.reserve(world.crew.size());
    pilot::PilotObstacles& obstacles = t.scratch ? t.scratch->pilot_cache : t.own_obstacles;
    pilot::ObstacleBounds& obstacle_bounds = t.scratch ? t.scratch->pilot_bounds : t.own_obstacle_bounds;
    bool obstacles_ready = false;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        if (!world.crew[i]) {
            append_empty_seat(t.seats, t.gun_slots);
            continue;
        }
        const ShipRecord& ship = *world.crew[i];
        const ShipInput& ship_input = input_of(t.input, i);
        std::optional<GunUnits> slot;
        bool allowed = false;
        pilot::PilotFrame frame = prepare_pilot_frame(t.env, t.prepared, ship, ship_input, t.tick, slot, allowed);
        frame.solid_hits = &t.pilot_records;
        if (!ship.downed) {
            if (!obstacles_ready) {
                refresh_pilot_cache(obstacles, obstacle_bounds, frame);
                obstacles_ready = true;
            }
            frame.obstacles = &obstacles;
        }
        t.any_interact_allowed = t.any_interact_allowed || allowed;
        const ShipRecord moved = pilot::advance_frame(frame, ship_input, t.tick);
        append_seat(t.seats, t.gun_slots, t.module.settle_ship(*t.state, ship, moved, t.tick), slot);
    }
    if (t.scratch) t.scratch->pilot_cache_ready = obstacles_ready;
    if (t.prepared.combat.friendly_fire)
        t.seats = ship_contacts(t.seats, contact_hulls_of(t.flight), t.flight.RESTITUTION);
}

void step_enemies(TickContext& t) {
    const WorldState& world = t.world;
    const Prepared& prepared = t.prepared;
    t.shapes_bit2 = t.scratch ? &t.scratch->enemy_shapes : &t.own_shapes_bit2;
    t.shapes_bit8 = t.scratch ? &t.scratch->blocker_shapes : &t.own_shapes_bit8;
    collision_bodies_into(*t.shapes_bit2, world.solids, t.fixed_solids(), 2, t.solid_cache);
    collision_bodies_into(*t.shapes_bit8, world.solids, t.fixed_solids(), 8, t.solid_cache);

    t.enemies = &world.enemies;
    t.overridden = t.module.enemy_override(*t.state, world.enemies, t.tick);
    if (t.overridden) t.enemies = &*t.overridden;
    t.scaled = enemy::rescale_for_seats(*t.enemies, prepared.enemy, t.players);
    if (t.scaled) t.enemies = &*t.scaled;

    const auto telegraph_count = static_cast<int64_t>(world.telegraphs.size());
    enemy::EnemyContext* context = nullptr;
    if (t.scratch) {
        context = &scratch_enemy_context(*t.scratch);
        if (!context->begin_tick(prepared.enemy, *t.enemies, t.seats, world.zones, t.env.collision_bodies,
                                 *t.shapes_bit2, *t.shapes_bit8, t.env.arena_bounds.get(), t.tick, t.random,
                                 world.nextEntityId, telegraph_count, t.players, true))
            context = nullptr;
    } else {
        t.own_enemy_context = enemy::make_context(prepared.enemy, *t.enemies, t.seats, world.zones,
                                                  t.env.collision_bodies, *t.shapes_bit2, *t.shapes_bit8,
                                                  t.env.arena_bounds.get(), t.tick, t.random, world.nextEntityId,
                                                  telegraph_count, t.players);
        context = t.own_enemy_context.get();
    }
    if (!context) fatal("enemy context: the arena bounds kind has no enemy BoundsView");
    t.module.fill_enemy_context(*t.state, *context);
    t.enemy_context = context;
    t.pass = enemy::step_world(*t.enemies, t.seats, *context, t.env.gravity_field.get(), *t.shapes_bit2);
}

void step_combat(TickContext& t) {
    const Prepared& prepared = t.prepared;
    combat::CollisionWorld& grid = t.scratch ? t.scratch->combat_grid : t.own_grid;
    build_collision_world_into(grid, t.world.solids, t.fixed_solids(), prepared.combat.projectile_r,
                               prepared.combat.grid_min_shift, t.solid_cache);
    const CombatStepContext combat_step = make_combat_step_context(
        prepared, t.env.arena_bounds, t.env.gravity_field, &grid, t.fixed_solids(), t.gun_slots, t.tick, t.random);
    const combat::ShotPlans shot_plans = combat::shot_plans_of(t.gun_slots);
    combat::CombatContext combat_context = combat::combat_context_of(combat_step, shot_plans);
    if (t.enemy_context) combat_context.chrysalisShieldRadius = t.enemy_context->chrysalis_shield_radius;
    combat::CombatLists combat_lists;
    combat_lists.seats = std::move(t.pass.seats);
    combat_lists.enemies = std::move(t.pass.enemies);
    combat_lists.solids = &t.world.solids;
    combat_lists.bolts = &t.world.bolts;
    combat_lists.emps = &t.world.emps;
    combat_lists.nextId = t.pass.next_id;
    combat::run_frame(t.frame, combat_context, combat_lists);
    t.frame.stepInput.nextId = t.pass.next_id;
}

void settle_enemies(TickContext& t) {
    const Prepared& prepared = t.prepared;
    // Settled enemies.
    t.settled = enemy::siege_elites_step(std::move(t.frame.enemies), prepared.enemy, t.tick);
    t.made = enemy::chimera_deaths(t.settled, prepared.enemy, t.players, t.tick);

    // Enemy fire.
    t.enemy_bolts = std::move(t.frame.bolts);
    t.counter = fire_enemy_shots(t.enemy_bolts, t.pass.shots, t.frame.nextId, t.flight.MAX_PROJECTILES, t.tick);

    // Telegraphs.
    std::vector<TelegraphRecord> working = t.world.telegraphs;
    append_copies(working, t.pass.telegraphs);
    t.strikes = strike_telegraphs(enemy::follow_owners(working, t.settled), t.frame.seats,
                                  t.flight.TELEGRAPH_FLASH_TICKS, t.tick);
}

void step_phases(TickContext& t) {
    const WorldState& world = t.world;
    const Module& module = t.module;
    const FlightUnits& flight = t.flight;
    const EncounterState& state = *t.state;

    // Respawn.
    const RespawnRule rule = module.respawn_context(state, t.tick, flight.RESPAWN_ENABLED, flight.RESPAWN_DELAY_TICKS,
                                                    flight.NET_RECONNECT_GRACE_TICKS);
    auto [respawned, respawn_seat_columns] =
        revive_and_respawn(t.strikes.seats, t.input.inputs, t.flags.downed_interact, revive_tuning_of(flight),
                           flight, flight.REVIVE_HULL_FRAC, rule, t.birth);
    t.respawn_columns = RespawnColumns{std::move(respawn_seat_columns)};

    // Attunement.
    t.attuned = module.uses_attunement()
                    ? attune_fields(world.fields, respawned, attunement_tuning_of(flight), flight, t.tick)
                    : std::move(respawned);

    // Zones.
    t.zones = zone_hold(world.zones, t.attuned, t.pass.zone_drains, zone_tuning(flight),
                        module.zones_frozen_in(state), t.tick);

    // Cells.
    if (!world.cells.empty()) {
        const std::vector<hv::CollisionBody> shapes_bit1 = collision_bodies(world.solids, t.fixed_solids(), 1);
        const CellArena arena =
            cell_arena_of(t.env.arena_bounds.get(), t.env.current_field.get(), t.env.gravity_field.get());
        t.cells = ballast_arm(world.cells, t.attuned, ballast_tuning(flight), arena, shapes_bit1, t.tick);
    }
}

// Its tally request: no board while a reward waits, and the board is final
// when the encounter is cleared on the run's last leg.
void step_module(TickContext& t) {
    const WorldState& world = t.world;
    const Prepared& prepared = t.prepared;
    t.reward_pending = reward_pending(world);
    const StepContext step_context{
        &t.pilot_records,
        &t.frame,
        world,
        t.attuned,
        t.settled,
        t.zones.zones,
        t.cells,
        t.strikes.telegraphs,
        &t.strikes.strikes,
        t.enemy_bolts,
        &t.respawn_columns,
        t.flags.restart,
        t.tick,
        t.counter,
        t.input.arriving,
        t.reward_pending,
        t.random,
        prepared.combat,
        prepared.enemy,
        &t.frame.stepInput,
        input_record_of(t.input),
        &t.zones.lost,
        t.flags.interact_edge,
        t.frame.emps,
        input_list_of(t.input),
        t.fixed_solids(),
    };
    t.out = t.module.step_tick(step_context);
    if (!t.out.state) fatal("tick: the module step gave no encounter state");
    if (t.reward_pending) t.out.finished = false;
    t.out.cleared = t.module.is_cleared(*t.out.state) &&
                    (!world.run || static_cast<__int128>(world.run->index) + 1 >= t.activity);
}

void step_tally(TickContext& t) {
    const WorldState& world = t.world;
    StepOutput& out = t.out;

    // Tally.
    std::vector<bool> no_revive;
    no_revive.reserve(t.respawn_columns.seats.size());
    for (const RespawnColumn& c : t.respawn_columns.seats) no_revive.push_back(c.respawned);
    std::vector<tally::SeatActivity> activities;
    activities.reserve(t.frame.tallies.size());
    for (const combat::SeatTally& s : t.frame.tallies)
        activities.push_back(tally::SeatActivity{s.damageDealt, s.boltsFired, s.boltsHit, s.engaged});
    t.next_tally = tally::step(world.tally, world.crew, t.attuned, out.tally_enemies ? *out.tally_enemies : t.settled,
                               no_revive, activities, t.prepared.tally, tally_input_of(out), t.prepared.enemy, true,
                               t.tick);
    if (out.next_entity_id) t.counter = *out.next_entity_id;

    // Seats after the step.
    if (out.reseat) {
        std::optional<std::vector<SeatTarget>> targets;
        if (out.reseat_positions) targets = seat_targets_of(*out.reseat_positions);
        std::optional<std::span<const SeatTarget>> target_span;
        if (targets) target_span = std::span<const SeatTarget>(*targets);
        t.stepped = reseat_ships(out.crew, out.fresh_runs, t.birth, target_span);
    } else {
        t.stepped = std::move(out.crew);
    }
}

void spawn_enemies(TickContext& t) {
    const WorldState& world = t.world;
    const Prepared& prepared = t.prepared;
    StepOutput& out = t.out;

    // Spawner state and schedule.
    const SpawnerColumns columns =
        out.reset_spawners ? SpawnerColumns::make(world.spawners.lastTick.size()) : world.spawners;
    t.schedule = t.module.schedule_for(columns, *out.state, out.enemies, out.zones, t.tick, t.players);

    // Spawn rows.
    std::vector<SpawnRow> rows;
    if (!out.wipe) {
        rows = std::move(out.spawn_rows);
        rows.insert(rows.end(), std::make_move_iterator(t.schedule.rows.begin()),
                    std::make_move_iterator(t.schedule.rows.end()));
        for (const enemy::SpawnRequest& request : t.pass.spawns) rows.push_back(SpawnRow::from_request(request));
        for (const enemy::SpawnRequest& request : t.made) rows.push_back(SpawnRow::from_request(request));
    }
    rows = t.module.finish_spawns(*out.state, out.enemies, std::move(rows));

    // Minting.
    t.minted = holdout::mint(rows, prepared.enemy, t.counter);
    t.counter = t.minted.next_id;

    // Death sweep.
    t.swept = sweep_deaths(out.enemies, t.minted.enemies, world.deaths, t.tick, kDeathKeepTicks);
    t.next_enemies = enemy::clear_siege_parts(std::move(t.swept.enemies), prepared.enemy);
}

void grow_lists(TickContext& t) {
    StepOutput& out = t.out;

    // Bolts.
    if (!out.wipe) {
        t.bolts = std::move(out.bolts);
        t.counter = fire_module_shots(t.bolts, out.shots, t.counter, t.flight.MAX_PROJECTILES);
        drop_orphan_bolts(t.bolts, t.next_enemies);
    }

    // Telegraphs.
    if (!out.wipe) {
        t.telegraphs = t.strikes.telegraphs;
        t.counter = lay_requested_telegraphs(t.telegraphs, out.telegraph_rows, t.counter);
    }

    // Solids.
    t.solids = std::move(out.solids);
    t.counter = rebuild_solid_list(t.solids, out.removed_solid_ids, out.added_solids, t.counter);

    // Anchors.
    t.next_cells = drop_orphan_cells(out.cells, t.stepped);
    t.anchored = anchor_tether(std::move(t.stepped), tether_reach_of(t.flight));
    std::vector<int64_t> target_ids;
    if (any_anchor_on_target(t.anchored))
        for (const CollisionBody& body : collision_bodies(t.module, *out.state, t.solids)) target_ids.push_back(body.id);
    std::vector<int64_t> solid_ids;
    solid_ids.reserve(t.solids.size());
    for (const SolidRecord& s : t.solids) solid_ids.push_back(s.body.id);
    t.anchored = release_lost_anchors(std::move(t.anchored), solid_ids, true, target_ids);
}

// The holdout vote's world flags live on with the world.
void build_next_world(TickContext& t) {
    const WorldState& world = t.world;
    const EncounterState& state = *t.state;
    StepOutput& out = t.out;

    // Encounter state.
    t.result.epoch_advanced = out.reseat;
    std::shared_ptr<EncounterState> next_state = out.state;
    if (out.reseat) {
        next_state = out.state->clone();
        next_state->epoch = next_state->epoch ? wrap_add(*next_state->epoch, 1) : 1;
    }

    // Next world.
    WorldState& next = t.next;
    next.crew = std::move(t.anchored);
    next.solids = std::move(t.solids);
    next.enemies = std::move(t.next_enemies);
    next.bolts = std::move(t.bolts);
    next.cells = std::move(t.next_cells);
    if (out.emps) next.emps = std::move(*out.emps);
    else if (!out.wipe) next.emps = std::move(t.frame.emps);
    next.fields = world.fields;
    next.zones = std::move(out.zones);
    next.telegraphs = std::move(t.telegraphs);
    next.deaths = std::move(t.swept.deaths);
    next.seats.reserve(next.crew.size());
    for (const std::optional<ShipRecord>& ship : next.crew) next.seats.push_back(ship ? ship->id : -1);
    next.nextEntityId = t.counter;

    // Clears.
    const int64_t clear_phase = t.module.clear_phase();
    const bool cleared_now = clear_phase >= 0 && next_state->id == state.id && state.phase != clear_phase &&
                             next_state->phase == clear_phase;
    next.clears = cleared_now ? wrap_add(world.clears, 1) : world.clears;
    next.seed = world.seed;
    next.encounter = std::move(next_state);
    next.spawners = std::move(t.schedule.columns);
    next.run = world.run;
    next.tally = std::move(t.next_tally);
    next.lostHold = world.lostHold;
    next.runLock = world.runLock;
    next.takeoverDone = world.takeoverDone;
}

void step_run(TickContext& t) {
    t.module.prepare_run(t.next);
    const RunStepFacts facts = make_run_step_facts(t.prepared, t.world, t.next, t.out.handoff_flag,
                                                   t.any_interact_edge, t.any_interact_allowed, t.tick);
    t.commit = advance_run(std::move(t.next), t.input.inputs, t.random, t.prepared, facts);
}

// The committed world keeps no events and no hand-off request of its own.
void collect_events(TickContext& t) {
    TickResult& result = t.result;

    // Merged enemies and the run's events.
    t.merged = std::move(t.out.enemies);
    t.merged.insert(t.merged.end(), std::make_move_iterator(t.minted.enemies.begin()),
                    std::make_move_iterator(t.minted.enemies.end()));
    result.events = std::move(t.commit.events);
    t.commit.events.clear();
    result.leg_finished = t.commit.handoffDue;
    t.commit.handoffDue = false;

    // Leg end or events.
    if (result.leg_finished) {
        result.handoff = make_handoff(std::move(t.world), std::move(t.merged), std::move(t.strikes.telegraphs));
    } else {
        const EventContext events_context{
            t.tick,
            static_cast<int64_t>(result.events.size()),
            t.flight.TELEGRAPH_FLASH_TICKS,
            GunUnitsOf(t.prepared, t.module, t.tick),
            ModuleEventsOf(t.module, t.world, result.events, t.tick, events_context),
            t.module.emits_ship_events(),
        };
        EventList derived = derive_events(t.world, t.commit, t.merged, t.strikes.telegraphs, events_context);
        result.events.insert(result.events.end(), std::make_move_iterator(derived.begin()),
                             std::make_move_iterator(derived.end()));
    }
}

void commit_world(TickContext& t) { t.world = std::move(t.commit); }

} // namespace hv::tick
