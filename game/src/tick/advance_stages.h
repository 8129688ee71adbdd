#pragma once

// The tick entry's stages. `advance` runs them in this order; tests and the
// benchmark call them one by one on a context of their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "combat/collision_world.h"
#include "combat/frame.h"
#include "combat/telegraph_strike.h"
#include "enemy/step.h"
#include "geometry/obstacles.h"
#include "holdout/mint.h"
#include "module_api/spawner_step.h"
#include "phases/collision_bodies.h"
#include "phases/respawn.h"
#include "phases/zone_hold.h"
#include "pilot/prepare_frame.h"
#include "records/step_output.h"
#include "records/tally_state.h"
#include "tick/advance.h"
#include "tick/death_sweep.h"
#include "world/step_records.h"
#include "world/working_lists.h"
#include "world/world_state.h"

namespace hv {

struct FlightUnits;

namespace enemy {
struct EnemyContext;
}

namespace tick {

class Module;

// The working record of one tick: what the tick was handed, the buffers it
// uses (the scratch's when it has one, else its own), and what each stage
// leaves for the later ones. Members are grouped by the stage that fills them.
struct TickContext {
    TickContext(WorldState& world, const Prepared& prepared, const TickInput& input, Random& random,
                Scratch* scratch);
    TickContext(const TickContext&) = delete;
    TickContext& operator=(const TickContext&) = delete;
    ~TickContext();

    WorldState& world;  // changed only by the early exits and the commit
    const Prepared& prepared;
    const TickInput& input;
    Random& random;
    Scratch* scratch;  // may be null
    const Module& module;
    const FlightUnits& flight;
    const int64_t tick;
    TickResult result;

    // open_tick
    int64_t activity = 0;  // the module's activity count
    SeatFlags flags;
    bool any_interact_edge = false;
    int64_t players = 0;

    // prepare_environment
    const EncounterState* state = nullptr;  // the world's encounter state
    PilotEnvironment env;
    SolidShapeCache own_solid_cache;
    SolidShapeCache* solid_cache = nullptr;  // the scratch's or own_solid_cache

    // step_pilots
    std::vector<pilot::SolidHit> pilot_records;  // shared by every seat's frame
    SeatList seats;
    GunSlots gun_slots;
    pilot::PilotObstacles own_obstacles;
    pilot::ObstacleBounds own_obstacle_bounds;
    bool any_interact_allowed = false;

    // step_enemies
    std::vector<hv::CollisionBody> own_shapes_bit2;
    std::vector<hv::CollisionBody> own_shapes_bit8;
    std::vector<hv::CollisionBody>* shapes_bit2 = nullptr;  // the scratch's or the own list
    std::vector<hv::CollisionBody>* shapes_bit8 = nullptr;
    std::optional<std::vector<EnemyRecord>> overridden;
    std::optional<std::vector<EnemyRecord>> scaled;
    const std::vector<EnemyRecord>* enemies = nullptr;  // the world's, overridden or scaled
    std::unique_ptr<enemy::EnemyContext> own_enemy_context;
    const enemy::EnemyContext* enemy_context = nullptr;  // the one the enemy step used
    enemy::EnemyStepResult pass;

    // step_combat
    combat::CollisionWorld own_grid;
    combat::CombatResult frame;

    // settle_enemies
    std::vector<EnemyRecord> settled;
    std::vector<enemy::SpawnRequest> made;  // requests of the settled enemies' deaths
    std::vector<BoltRecord> enemy_bolts;
    int64_t counter = 0;  // the entity id counter from enemy fire on
    TelegraphStrikes strikes;

    // step_phases
    BirthSeats birth;
    RespawnColumns respawn_columns;
    SeatList attuned;
    ZoneHoldResult zones;
    std::vector<CellRecord> cells;

    // step_module
    bool reward_pending = false;
    StepOutput out;

    // step_tally
    tally::TallyState next_tally;
    SeatList stepped;  // the seats after the step

    // spawn_enemies
    SpawnResult schedule;
    holdout::MintResult minted;
    DeathSweep swept;
    std::vector<EnemyRecord> next_enemies;

    // grow_lists
    std::vector<BoltRecord> bolts;
    std::vector<TelegraphRecord> telegraphs;
    std::vector<SolidRecord> solids;
    std::vector<CellRecord> next_cells;
    SeatList anchored;

    // build_next_world
    WorldState next;

    // step_run
    WorldState commit;  // the next world after the run step, with its events

    // collect_events
    std::vector<EnemyRecord> merged;

    const std::vector<SolidRecord>& fixed_solids() const { return *env.fixed_solids; }
};

// Ready hold, run start, seat flags, tally settling, seat requests and the
// player count. False when the tick ends here; the result is then empty.
[[nodiscard]] bool open_tick(TickContext& t);

// The stages of a full tick, in order.
// Encounter parts, the pilot environment and the solid shape cache.
void prepare_environment(TickContext& t);
// Every seat's pilot step, then ship contacts under friendly fire.
void step_pilots(TickContext& t);
// The solid shapes, the enemy list, the enemy context and the enemy steps.
void step_enemies(TickContext& t);
// The combat grid and the combat frame.
void step_combat(TickContext& t);
// Settled enemies, enemy fire and the telegraph step.
void settle_enemies(TickContext& t);
// Respawn, attunement, zones and cells.
void step_phases(TickContext& t);
// The module's step and the tick's corrections to its tally request.
void step_module(TickContext& t);
// The tally step and the seats after the step.
void step_tally(TickContext& t);
// Spawner schedule, spawn rows, minting and the death sweep.
void spawn_enemies(TickContext& t);
// Bolts, telegraphs and solids from the step's requests, then the anchors.
void grow_lists(TickContext& t);
// The next encounter state and the next world with its clear count.
void build_next_world(TickContext& t);
// The run's preparation, its facts and the run step.
void step_run(TickContext& t);
// The run's events, then the hand-off at a leg's end or the derived events.
void collect_events(TickContext& t);
// The world becomes the committed next world.
void commit_world(TickContext& t);

struct TickStage {
    const char* name;
    void (*run)(TickContext&);
};

// The stages after open_tick in the order advance runs them.
std::span<const TickStage> full_tick_stages();

} // namespace tick
} // namespace hv
