#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "holdout/beacon_prepared.h"
#include "holdout/prepared.h"
#include "holdout/round_step.h"
#include "holdout/yard_state.h"
#include "base/read_result.h"
#include "content/flight_units.h"
#include "content/overcharge.h"
#include "records/enemy_kinds.h"
#include "records/spawner_columns.h"
#include "module_api/module.h"
#include "records/solid_record.h"
#include "records/step_output.h"
#include "value/native_value.h"

namespace hv {
struct ImpoundState;
struct SlagworksState;
}

namespace hv::enemy {
struct BossRoster;
}

namespace hv::tick {

// Holdout phases as the yard state numbers them.
enum class HoldoutPhase : int64_t { live = 0, break_ = 1, lost = 2, ready = 3 };

// What a mode step reads: the tick's context, the yard before the tick and
// the prepared tuning.
struct ModeStepContext {
    const StepContext& tick;
    std::shared_ptr<const YardState> state;
    const holdout::HoldoutPrepared& prepared;
};

// What a mode step hands back; the step wrapper moves it into the output.
struct ModeStepAnswer {
    std::shared_ptr<EncounterState> state;
    std::vector<std::optional<ShipRecord>> crew;
    std::vector<EnemyRecord> enemies;
    std::vector<ZoneRecord> zones;
    std::vector<SolidRecord> solids;
    std::vector<CellRecord> cells;
    std::vector<BoltRecord> bolts;
    bool flags[4] = {false, false, false, false};  // reseat, wipe, fresh runs, hand-off
    std::vector<SpawnRow> spawn_rows;
    std::vector<SeatCredit> credits;
    std::optional<int64_t> next_entity_id;
    std::vector<TelegraphRequest> telegraphs;
};

// The module shared by slagworks, impound and the Last Beacon.
class HoldoutModule : public Module {
public:
    HoldoutModule(std::string name, holdout::HoldoutPrepared prepared_in);

    [[nodiscard]] bool can_interact(const WorldState& world, const ShipRecord& ship,
                                    int64_t activity_count) const override;
    std::optional<GunUnits> gun_override(const EncounterState& state, const ShipRecord& world_ship, int64_t seat,
                                         const ShipRecord& prepared_ship, int64_t tick) const override;
    std::string anchor_mode(const EncounterState& state, int64_t target_id) const override;
    std::shared_ptr<const ArenaBounds> bounds(const EncounterState& state) const override;
    std::shared_ptr<const CurrentField> current(const EncounterState& state) const override;
    std::shared_ptr<const GravityField> gravity(const EncounterState& state) const override;
    const std::vector<SolidRecord>& fixed_solids(const EncounterState& state) const override;
    const std::vector<DamageWell>& damage_wells() const override;
    [[nodiscard]] bool pre_tick_takeover(WorldState& world, const std::vector<bool>& restart,
                                         const std::vector<bool>& occupied,
                                         const std::vector<bool>& return_to_hub) const override;
    RespawnRule respawn_context(const EncounterState& state, int64_t tick, bool respawn_enabled, int64_t respawn_delay,
                                int64_t reconnect_grace) const override;
    [[nodiscard]] bool uses_attunement() const override;
    [[nodiscard]] bool zones_frozen() const override;
    StepOutput step_tick(const StepContext& context) const override;
    SpawnResult schedule(const SpawnerColumns& columns, const EncounterState& state,
                         const std::vector<EnemyRecord>& enemies, int64_t tick, int64_t crowd) const override;
    std::vector<SpawnRow> finish_spawns(const EncounterState& state, const std::vector<EnemyRecord>& enemies,
                                        std::vector<SpawnRow> rows) const override;
    std::optional<std::vector<EnemyRecord>> enemy_override(const EncounterState& state,
                                                           const std::vector<EnemyRecord>& enemies,
                                                           int64_t tick) const override;
    [[nodiscard]] bool is_clear(const EncounterState& state) const override;
    void start_round(std::shared_ptr<EncounterState>& holder, int64_t round) const override;
    [[nodiscard]] bool is_cleared(const EncounterState& state) const override;
    void fill_enemy_context(const EncounterState& state, enemy::EnemyContext& context) const override;

    virtual void step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const = 0;

    // Whether a yard read from outside (a snapshot) fits this module's content,
    // so that no tick on it can index past a list or miss a row; the
    // spawner columns belong to the same world.
    [[nodiscard]] virtual ReadResult state_fits(const EncounterState& state, const SpawnerColumns& columns) const;

    // The common opening: objectives, their solids and the round-1 yard.
    void open_holdout_state(YardState& state, int64_t seats, int64_t first_id, OpeningLayout& layout) const;

    const holdout::HoldoutPrepared prepared;
    OverchargeTunables overcharge;
    // The hulls' guns and the upgrade tuning, for the base gun an overcharge
    // replaces; null answers no override.
    std::shared_ptr<const FlightUnits> flight;
    std::shared_ptr<const CurrentField> current_field;
    std::shared_ptr<const GravityField> gravity_field;
    std::vector<SolidRecord> fixed;
    std::vector<DamageWell> wells;
    // What the enemy steps read of the prepared data, built once from it.
    std::shared_ptr<const enemy::BossRoster> boss_roster;
    std::array<std::string, kEnemyKindCount> kind_roles;

protected:
    // The round machine on the tick's seats, enemies and telegraphs.
    holdout::HoldoutFrame round_frame(const ModeStepContext& context) const;
    // The round machine and the parts every mode shares: ships (with the
    // yard core's hazard when has_core), objectives as solids, enemies, flags.
    void yard_step(ModeStepAnswer& answer, const ModeStepContext& context) const;
};

class SlagworksModule final : public HoldoutModule {
public:
    using HoldoutModule::HoldoutModule;
    [[nodiscard]] bool fill_layout(int64_t seats, int64_t first_id, Random& random,
                                   OpeningLayout& layout) const override;
    void step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const override;
    // The slag chunks turn one step on their rings.
    std::vector<SolidRecord> predict_solids(const WorldState& world, int64_t tick) const override;
};

struct ImpoundFields {
    Vec horizon;
    int64_t horizon_damage = 0;
    std::shared_ptr<const GravityField> gravity;
};

class ImpoundModule final : public HoldoutModule {
public:
    ImpoundModule(std::string name, holdout::HoldoutPrepared prepared_in, ImpoundFields impound_in,
                  std::vector<SolidRecord> walls_in);
    [[nodiscard]] bool fill_layout(int64_t seats, int64_t first_id, Random& random,
                                   OpeningLayout& layout) const override;
    void step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const override;

    const ImpoundFields impound;
    const std::vector<SolidRecord> walls;
};

class BeaconModule final : public HoldoutModule {
public:
    using HoldoutModule::HoldoutModule;
    [[nodiscard]] bool fill_layout(int64_t seats, int64_t first_id, Random& random,
                                   OpeningLayout& layout) const override;
    void step_mode(ModeStepAnswer& answer, const ModeStepContext& context) const override;
    [[nodiscard]] ReadResult state_fits(const EncounterState& state, const SpawnerColumns& columns) const override;

    std::shared_ptr<const holdout::BeaconPrepared> rows;
    Vec core_at;
    int64_t core_radius = 0;
    int64_t light_angle = 0;
    int64_t emitter_radius = 0;
    ShapeList core_shape;
    std::vector<Vec> cyan_points;
    std::vector<Vec> magenta_points;
};

// Fills the yard's focus; no site, empty overcharge slots for 16 seats, no
// bloom, no vessels. focusTick is left as it is.
void reset_yard_focus(YardState& state, std::vector<int64_t> focus);

// For a holdout module, its state_fits; every other module accepts the state.
[[nodiscard]] ReadResult holdout_state_fits(const Module& module, const EncounterState& state,
                                            const SpawnerColumns& columns);

// slagworks, impound or last-beacon; any other id is refused with
// "no native module for <id>".
[[nodiscard]] std::unique_ptr<Module> make_holdout_module(const NativeValue& prepared, std::string& error);

} // namespace hv::tick
