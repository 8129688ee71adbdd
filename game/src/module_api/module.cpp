#include "module_api/module.h"

#include "content/gun_units.h"
#include "geometry/solid_bodies.h"
#include "module_api/spawner_step.h"
#include "records/respawn_rule.h"
#include "records/step_output.h"
#include "world/world_state.h"

namespace hv::tick {

namespace {

// The run may move on to its next leg from w: a run in no transition, not
// held, holding no reward and with a leg left.
[[nodiscard]] bool run_open(const WorldState& w, int64_t count) {
    if (!w.run) return false;
    const RunState& run = *w.run;
    return run.transitionTick < 0 && run.hold < 0 && !run.reward && run.index + 1 < count;
}

} // namespace

Module::~Module() = default;

bool Module::holds_ship(const EncounterState&, const ShipRecord&) const { return false; }

bool Module::holds_ship_at(const EncounterState& state, const ShipRecord& ship, int64_t) const {
    return holds_ship(state, ship);
}

std::optional<Interaction> Module::interaction(const WorldState&, const ShipRecord&) const { return std::nullopt; }

ShipRecord Module::prepare_ship(const EncounterState&, const ShipRecord& ship, const ShipInput&, int64_t) const {
    return ship;
}

std::optional<GunUnits> Module::gun_override(const EncounterState&, const ShipRecord&, int64_t, const ShipRecord&,
                                             int64_t) const {
    return std::nullopt;
}

bool Module::lane_flag(const EncounterState&) const { return false; }
bool Module::holds_fire(const EncounterState&, const ShipRecord&) const { return false; }
int64_t Module::current_scale(const EncounterState&, const ShipRecord&, int64_t) const { return 0x10000; }
bool Module::hull_kits(const EncounterState&) const { return true; }
bool Module::allows_supersonic(const EncounterState&) const { return false; }
bool Module::steers_while_held(const EncounterState&, const ShipRecord&) const { return false; }

std::shared_ptr<const ArenaBounds> Module::inner_bounds(const EncounterState&) const { return nullptr; }

ShipRecord Module::settle_ship(const EncounterState&, const ShipRecord&, const ShipRecord& after, int64_t) const {
    return after;
}

ShipRecord Module::predict_ship(const EncounterState&, const ShipRecord& after, int64_t) const { return after; }

std::vector<SolidRecord> Module::predict_solids(const WorldState& world, int64_t) const { return world.solids; }

std::vector<SolidRecord> Module::moving_solids(const EncounterState&, int64_t) const { return {}; }

std::optional<std::vector<EnemyRecord>> Module::enemy_override(const EncounterState&, const std::vector<EnemyRecord>&,
                                                               int64_t) const {
    return std::nullopt;
}

int64_t Module::activity_count(const WorldState&, int64_t prepared_count) const { return prepared_count; }

void Module::prepare_run(WorldState&) const {}

bool Module::launch_next(const WorldState& before, const WorldState& after, bool pressed, bool acted,
                         int64_t count) const {
    auto ready = [this](const WorldState& w) { return (w.encounter && is_clear(*w.encounter)) || w.run->index < 0; };
    if (before.run) {
        if (run_open(before, count)) {
            const bool answer = pressed && ready(before);
            if (answer || !acted) return answer;
        } else if (!acted) {
            return false;
        }
    } else if (!acted) {
        return false;
    }
    return run_open(after, count) && ready(after);
}

std::optional<std::vector<bool>> Module::ready_seats(const WorldState&) const { return std::nullopt; }
bool Module::reward_at_leg() const { return false; }
bool Module::reward_ready(const WorldState&) const { return true; }
bool Module::launch_by_action() const { return true; }
void Module::start_round(std::shared_ptr<EncounterState>&, int64_t) const {}

std::vector<SolidBody> Module::solid_bodies(const EncounterState&, const std::vector<SolidRecord>& solids) const {
    return hv::solid_bodies(solids);
}

bool Module::zones_frozen_in(const EncounterState&) const { return zones_frozen(); }

int64_t Module::clear_phase() const { return -1; }

bool Module::is_cleared(const EncounterState& state) const {
    if (clear_phase() < 0) return false;
    return state.phase == clear_phase();
}

std::string Module::next_encounter(const WorldState&) const { return {}; }
bool Module::emits_ship_events() const { return true; }
bool Module::single_seat() const { return false; }

std::vector<Event> Module::extra_events(const WorldState&, const std::vector<Event>&, int64_t, int64_t) const {
    return {};
}

SpawnResult Module::opening_schedule(const SpawnerColumns& columns, const EncounterState& state,
                                     const std::vector<ZoneRecord>& zones, int64_t crowd) const {
    return schedule_for(columns, state, {}, zones, 0, crowd);
}

bool Module::fill_layout(int64_t, int64_t, Random&, OpeningLayout&) const { return false; }

SpawnResult Module::schedule_for(const SpawnerColumns& columns, const EncounterState& state,
                                 const std::vector<EnemyRecord>& enemies, const std::vector<ZoneRecord>&,
                                 int64_t tick, int64_t crowd) const {
    return schedule(columns, state, enemies, tick, crowd);
}

void Module::fill_enemy_context(const EncounterState&, enemy::EnemyContext&) const {}

RespawnRule Module::default_respawn_rule(const EncounterState& state, int64_t tick, int64_t respawn_delay,
                                         int64_t reconnect_grace) const {
    RespawnRule rule;
    rule.scope = name;
    rule.epoch = state.epoch.value_or(0);
    rule.tick = tick;
    rule.enabled = true;
    rule.budget = 16;
    rule.delay = respawn_delay;
    rule.grace = reconnect_grace;
    return rule;
}

} // namespace hv::tick
