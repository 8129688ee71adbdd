#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "records/encounter_state.h"

namespace hv {

class Event;
struct ArenaBounds;
struct CurrentField;
struct GravityField;
struct EnemyRecord;
struct GunUnits;
struct OpeningLayout;
struct Random;
struct RespawnRule;
struct ShipInput;
struct ShipRecord;
struct SolidBody;
struct SolidRecord;
struct SpawnerColumns;
struct SpawnResult;
struct SpawnRow;
struct StepOutput;
struct WorldState;
struct ZoneRecord;

namespace enemy {
struct EnemyContext;
}

namespace tick {

struct StepContext;

// The prompt the views show for a ship. Modules use kinds 1, 2 and 4; the
// tick adds kind 3 for the world's own interaction points.
struct Interaction {
    Vec point;
    int32_t kind = 0;

    friend bool operator==(const Interaction&, const Interaction&) = default;
};

// One gravity well of the arena, handed to every enemy step: its centre and
// the damage of its core (0 unless the core is of kind "damage").
struct DamageWell {
    Vec center;
    double damage = 0.0;
};

// Base of every encounter module. Built once per prepared encounter and never
// changed afterwards; all per-run data lives in the encounter state handed to
// each operation, so every operation may be called any number of times, in
// any order, from the tick and from prediction on different threads.
// The order of the virtual operations is part of the interface.
class Module {
public:
    explicit Module(std::string module_name) : name(std::move(module_name)) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    virtual ~Module();

    // Holding and interaction.
    [[nodiscard]] virtual bool holds_ship(const EncounterState& state, const ShipRecord& ship) const;
    [[nodiscard]] virtual bool holds_ship_at(const EncounterState& state, const ShipRecord& ship, int64_t tick) const;
    [[nodiscard]] virtual bool can_interact(const WorldState& world, const ShipRecord& ship,
                                            int64_t activity_count) const = 0;
    virtual std::optional<Interaction> interaction(const WorldState& world, const ShipRecord& ship) const;

    // The ship's own step.
    virtual ShipRecord prepare_ship(const EncounterState& state, const ShipRecord& ship, const ShipInput& input,
                                    int64_t tick) const;
    virtual std::optional<GunUnits> gun_override(const EncounterState& state, const ShipRecord& world_ship,
                                                 int64_t seat, const ShipRecord& prepared, int64_t tick) const;
    // "reel", "leash" or "off".
    virtual std::string anchor_mode(const EncounterState& state, int64_t target_id) const = 0;
    // A constant of the module (throat, slipway). The pilot frame reads it as
    // "add the arena boundary as a body" (id -4000000).
    [[nodiscard]] virtual bool lane_flag(const EncounterState& state) const;
    [[nodiscard]] virtual bool holds_fire(const EncounterState& state, const ShipRecord& ship) const;
    // 16.16 factor on the current's flow.
    virtual int64_t current_scale(const EncounterState& state, const ShipRecord& ship, int64_t tick) const;
    [[nodiscard]] virtual bool hull_kits(const EncounterState& state) const;
    [[nodiscard]] virtual bool allows_supersonic(const EncounterState& state) const;
    [[nodiscard]] virtual bool steers_while_held(const EncounterState& state, const ShipRecord& ship) const;
    virtual std::shared_ptr<const ArenaBounds> inner_bounds(const EncounterState& state) const;
    virtual ShipRecord settle_ship(const EncounterState& state, const ShipRecord& before, const ShipRecord& after,
                                   int64_t tick) const;
    virtual ShipRecord predict_ship(const EncounterState& state, const ShipRecord& after, int64_t tick) const;
    virtual std::vector<SolidRecord> predict_solids(const WorldState& world, int64_t tick) const;
    virtual std::vector<SolidRecord> moving_solids(const EncounterState& state, int64_t tick) const;

    // Environment.
    virtual std::shared_ptr<const ArenaBounds> bounds(const EncounterState& state) const = 0;
    virtual std::shared_ptr<const CurrentField> current(const EncounterState& state) const = 0;
    virtual std::shared_ptr<const GravityField> gravity(const EncounterState& state) const = 0;
    virtual const std::vector<SolidRecord>& fixed_solids(const EncounterState& state) const = 0;
    virtual const std::vector<DamageWell>& damage_wells() const = 0;

    // True: the module has written what it wanted into the world and the tick
    // performs no step.
    [[nodiscard]] virtual bool pre_tick_takeover(WorldState& world, const std::vector<bool>& restart,
                                                 const std::vector<bool>& occupied,
                                                 const std::vector<bool>& return_to_hub) const = 0;
    // Most modules answer default_respawn_rule.
    virtual RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool respawn_enabled,
                                        int64_t respawn_delay, int64_t reconnect_grace) const = 0;
    [[nodiscard]] virtual bool uses_attunement() const = 0;
    [[nodiscard]] virtual bool zones_frozen() const = 0;
    virtual std::optional<std::vector<EnemyRecord>> enemy_override(const EncounterState& state,
                                                                   const std::vector<EnemyRecord>& enemies,
                                                                   int64_t tick) const;

    // The step.
    virtual StepOutput step_tick(const StepContext& context) const = 0;
    virtual SpawnResult schedule(const SpawnerColumns& columns, const EncounterState& state,
                                 const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const = 0;
    // The module's last pass over the tick's spawn rows.
    virtual std::vector<SpawnRow> finish_spawns(const EncounterState& state, const std::vector<EnemyRecord>& enemies,
                                                std::vector<SpawnRow> rows) const = 0;

    // Clearing, rewards and legs.
    [[nodiscard]] virtual bool is_clear(const EncounterState& state) const = 0;
    virtual int64_t activity_count(const WorldState& world, int64_t prepared_count) const;
    virtual void prepare_run(WorldState& world) const;
    [[nodiscard]] virtual bool launch_next(const WorldState& before, const WorldState& after, bool pressed, bool acted,
                                           int64_t activity_count) const;
    virtual std::optional<std::vector<bool>> ready_seats(const WorldState& world) const;
    [[nodiscard]] virtual bool reward_at_leg() const;
    [[nodiscard]] virtual bool reward_ready(const WorldState& world) const;
    [[nodiscard]] virtual bool launch_by_action() const;
    virtual void start_round(std::shared_ptr<EncounterState>& holder, int64_t round) const;
    virtual std::vector<SolidBody> solid_bodies(const EncounterState& state,
                                                const std::vector<SolidRecord>& solids) const;
    [[nodiscard]] virtual bool zones_frozen_in(const EncounterState& state) const;
    // Phase in which the encounter counts as cleared; -1: none.
    virtual int64_t clear_phase() const;
    [[nodiscard]] virtual bool is_cleared(const EncounterState& state) const;
    virtual std::string next_encounter(const WorldState& world) const;
    [[nodiscard]] virtual bool emits_ship_events() const;
    [[nodiscard]] virtual bool single_seat() const;
    virtual std::vector<Event> extra_events(const WorldState& world, const std::vector<Event>& events, int64_t tick,
                                            int64_t first_count) const;

    // Presentation and setup.
    virtual SpawnResult opening_schedule(const SpawnerColumns& columns, const EncounterState& state,
                                         const std::vector<ZoneRecord>& zones, int64_t crowd) const;
    [[nodiscard]] virtual bool fill_layout(int64_t crew_size, int64_t first_entity_id, Random& launch_random,
                                           OpeningLayout& layout) const;
    virtual SpawnResult schedule_for(const SpawnerColumns& columns, const EncounterState& state,
                                     const std::vector<EnemyRecord>& enemies, const std::vector<ZoneRecord>& zones,
                                     int64_t tick, int64_t crowd) const;

    // What the enemy steps see of the encounter beyond the world's lists: its
    // objectives, the role of each kind and the roster bosses buy their
    // retinue from. Called on the tick's enemy context once it is filled;
    // the default adds nothing.
    virtual void fill_enemy_context(const EncounterState& state, enemy::EnemyContext& context) const;

    // The respawn rule most modules answer: scope = name, epoch = the state's
    // epoch or 0, enabled, budget 16, the given delay and grace.
    RespawnRule default_respawn_rule(const EncounterState& state, int64_t tick, int64_t respawn_delay,
                                     int64_t reconnect_grace) const;

    const std::string name;  // e.g. "shear", "collimator", "slagworks"
};

} // namespace tick
} // namespace hv
