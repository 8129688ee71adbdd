#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/gun_units.h"
#include "records/bolt.h"
#include "records/enemy_record.h"
#include "records/event.h"
#include "records/ship_input.h"
#include "records/solid_record.h"
#include "records/telegraph.h"
#include "records/world_bodies.h"
#include "world/tick_input.h"
#include "world/working_lists.h"
#include "world/world_state.h"

namespace hv {
struct ArenaBounds;
struct GravityField;
struct HazardStrike;      // second list of the telegraph step's result
struct Random;
struct RespawnColumns;    // second member of the respawn step's result
namespace combat {
struct CollisionWorld;  // the combat grid of solids
struct CombatResult;    // what the combat step hands the tick
struct CombatRules;
struct CombatStepInput;
}
namespace enemy {
struct EnemyTuning;
}
namespace pilot {
struct SolidHit;  // the pilot record: one ship's contact with a solid
}
namespace tally {
struct TallyState;
}
} // namespace hv

namespace hv::tick {

class Module;
struct DamageWell;
struct Prepared;
struct EventContext;

// Per-seat flags of the tick's start, one entry per seat of the world's crew.
struct SeatFlags {
    std::vector<bool> occupied;
    std::vector<bool> restart;        // occupied and the input's restart
    std::vector<bool> return_to_hub;  // occupied and the input's returnToHub
    std::vector<bool> interact_edge;  // occupied, interact pressed, not held the tick before
    std::vector<bool> downed_interact;
};

// The finish gate: the run may advance now. Asks the module whether the
// encounter is finished whenever the world has a run.
[[nodiscard]] bool finish_gate(const WorldState& world, const Module& module, int64_t activity_count);

// The flags of every seat. A seat without an input reads as pressing nothing.
SeatFlags make_seat_flags(const WorldState& world, const std::vector<ShipInput>& inputs, const Module& module,
                          int64_t prepared_activity_count);

// While the tally settles (settleFrom set, neither shown nor over) nobody restarts.
void settle_restarts(SeatFlags& flags, const tally::TallyState& tally);

[[nodiscard]] bool any_set(const std::vector<bool>& flags);

// Occupied seats, clamped to 1..16.
int64_t player_count(const SeatFlags& flags);

// The world's run is present, holds a reward and has no transition tick.
[[nodiscard]] bool reward_pending(const WorldState& world);

// The tick input's optional list, or one shared empty list when it has none.
const std::vector<int64_t>& input_list_of(const TickInput& input);
// The tick input's optional record, or null.
const LinkSummary* input_record_of(const TickInput& input);

// What the module step reads. Every reference points at the tick's own
// objects, which live until the tick ends. The pointers refer to step results
// whose records belong to their steps.
struct StepContext {
    const std::vector<pilot::SolidHit>* pilot_records;  // shared by the seats' pilot frames
    const combat::CombatResult* combat_frame;
    const WorldState& world;  // as it was when the tick began
    const SeatList& seats;    // after the attunement step
    const std::vector<EnemyRecord>& enemies;  // the settled enemies
    const std::vector<ZoneRecord>& zones;     // the zone step's zone list
    const std::vector<CellRecord>& cells;     // the cell step's result
    const std::vector<TelegraphRecord>& telegraphs;
    const std::vector<HazardStrike>* telegraph_extras;
    const std::vector<BoltRecord>& enemy_bolts;  // after enemy fire
    const RespawnColumns* respawn_extras;
    const std::vector<bool>& restart;  // after tally settling
    int64_t tick;
    int64_t next_id;  // the counter after enemy fire
    uint8_t input_flag;
    bool reward_pending;
    Random& random;
    const combat::CombatRules& combat_rules;
    const enemy::EnemyTuning& enemy_data;
    const combat::CombatStepInput* combat_step_input;
    const LinkSummary* input_record;  // null when the input has none
    const std::vector<int64_t>* zone_extras;  // the zones lost this tick
    const std::vector<bool>& interact_edges;
    const std::vector<EmpRecord>& emps;         // the combat frame's emps
    const std::vector<int64_t>& input_list;     // never missing: see input_list_of
    const std::vector<SolidRecord>& fixed_solids;
};

// What the combat frame assembly reads.
struct CombatStepContext {
    int64_t first;  // always 0 from the tick
    const Prepared& prepared;
    const enemy::EnemyTuning& enemy_data;
    const std::shared_ptr<const ArenaBounds>& arena_bounds;
    const std::shared_ptr<const GravityField>& gravity_field;
    const combat::CollisionWorld* combat_grid;
    const std::vector<SolidRecord>& fixed_solids;
    const GunSlots& gun_slots;  // one optional GunUnits per seat
    bool friendly_fire;
    bool track_contributions;
    const combat::CombatRules& combat_rules;
    int64_t tick;
    Random& random;
    const std::vector<DamageWell>& enemy_extras;
};

// Filled after the combat grid is built; the module's damage wells are asked last.
CombatStepContext make_combat_step_context(const Prepared& prepared,
                                           const std::shared_ptr<const ArenaBounds>& arena_bounds,
                                           const std::shared_ptr<const GravityField>& gravity_field,
                                           const combat::CollisionWorld* combat_grid,
                                           const std::vector<SolidRecord>& fixed_solids,
                                           const GunSlots& gun_slots, int64_t tick, Random& random);

// What the run step reads.
struct RunStepFacts {
    int64_t activity_count = 0;
    bool step_flag = false;
    bool advance = false;
    bool gate = false;
    bool finished = false;
    int64_t fade_out = 0;
    int64_t fade_in = 0;
    int64_t countdown = 0;
    int64_t ready_hold = 0;
    int64_t tick = 0;
    std::optional<std::vector<bool>> summary;
};

// Asks the module in this order: activity count, advance, reward gate (the
// gate itself only when the module has one), finished, summary.
RunStepFacts make_run_step_facts(const Prepared& prepared, const WorldState& world, const WorldState& next,
                                 bool step_flag, bool any_interact_edge, bool any_interact_allowed, int64_t tick);

// The gun a ship fires with: the module's override when it gives one, else
// the ship's own. Holds its references; copies share them.
class GunUnitsOf {
public:
    GunUnitsOf(const Prepared& prepared, const Module& module, const int64_t& tick)
        : prepared_(&prepared), module_(&module), tick_(&tick) {}
    GunUnits operator()(const ShipRecord& ship, uint64_t seat, const WorldState& world) const;

private:
    const Prepared* prepared_;
    const Module* module_;
    const int64_t* tick_;
};

// The module's own events of the tick, numbered from the context's first
// ordinal. Holds its references; copies share them.
class ModuleEventsOf {
public:
    ModuleEventsOf(const Module& module, const WorldState& world, const std::vector<Event>& commit_events,
                   const int64_t& tick, const EventContext& context)
        : module_(&module), world_(&world), commit_events_(&commit_events), tick_(&tick), context_(&context) {}
    std::vector<Event> operator()() const;

private:
    const Module* module_;
    const WorldState* world_;
    const std::vector<Event>* commit_events_;  // the commit record's events
    const int64_t* tick_;
    const EventContext* context_;
};

// What the event derivation reads.
struct EventContext {
    int64_t tick = 0;
    int64_t first_ordinal = 0;  // events already in the tick result
    int64_t flash_ticks = 0;    // TELEGRAPH_FLASH_TICKS
    GunUnitsOf gun_units_of;
    ModuleEventsOf module_events_of;
    bool module_flag = false;
};

} // namespace hv::tick
