#include "world/step_records.h"

#include <algorithm>

#include "content/prepared.h"
#include "module_api/module.h"
#include "pilot/effective_guns.h"
#include "records/tally_state.h"

namespace hv::tick {

bool finish_gate(const WorldState& world, const Module& module, int64_t activity_count) {
    if (!world.run) return false;
    const bool finished = world.encounter ? module.is_clear(*world.encounter) : false;
    const RunState& run = *world.run;
    // index + 1 < count, in a width where it cannot overflow
    const bool open = run.transitionTick < 0 && run.hold < 0 && !run.reward &&
                      static_cast<__int128>(run.index) + 1 < activity_count;
    return open && (finished || run.index < 0);
}

SeatFlags make_seat_flags(const WorldState& world, const std::vector<ShipInput>& inputs, const Module& module,
                          int64_t prepared_activity_count) {
    const int64_t count = module.activity_count(world, prepared_activity_count);
    const bool gate = finish_gate(world, module, count);
    const std::size_t seats = world.crew.size();
    SeatFlags flags;
    flags.occupied.reserve(seats);
    flags.restart.reserve(seats);
    flags.return_to_hub.reserve(seats);
    flags.interact_edge.reserve(seats);
    flags.downed_interact.reserve(seats);
    const ShipInput none{};
    for (std::size_t i = 0; i < seats; ++i) {
        const std::optional<ShipRecord>& ship = world.crew[i];
        const ShipInput& input = i < inputs.size() ? inputs[i] : none;
        const bool occupied = ship.has_value();
        flags.occupied.push_back(occupied);
        flags.restart.push_back(occupied && input.restart != 0);
        flags.return_to_hub.push_back(occupied && input.returnToHub != 0);
        flags.interact_edge.push_back(occupied && input.interact != 0 && !ship->interactHeldPrev);
        bool downed = occupied && ship->downed && input.interact != 0;
        if (downed && gate && module.launch_by_action()) downed = false;
        flags.downed_interact.push_back(downed);
    }
    return flags;
}

void settle_restarts(SeatFlags& flags, const tally::TallyState& tally) {
    if (tally.settleFrom && !tally.show && !tally.over) std::fill(flags.restart.begin(), flags.restart.end(), false);
}

bool any_set(const std::vector<bool>& flags) {
    return std::find(flags.begin(), flags.end(), true) != flags.end();
}

int64_t player_count(const SeatFlags& flags) {
    const auto n = static_cast<int64_t>(std::count(flags.occupied.begin(), flags.occupied.end(), true));
    return std::clamp<int64_t>(n, 1, 16);
}

bool reward_pending(const WorldState& world) {
    return world.run && world.run->reward && world.run->transitionTick < 0;
}

const std::vector<int64_t>& input_list_of(const TickInput& input) {
    static const std::vector<int64_t> empty;
    return input.reserved ? *input.reserved : empty;
}

const LinkSummary* input_record_of(const TickInput& input) {
    return input.link ? &*input.link : nullptr;
}

CombatStepContext make_combat_step_context(const Prepared& prepared,
                                           const std::shared_ptr<const ArenaBounds>& arena_bounds,
                                           const std::shared_ptr<const GravityField>& gravity_field,
                                           const combat::CollisionWorld* combat_grid,
                                           const std::vector<SolidRecord>& fixed_solids,
                                           const GunSlots& gun_slots, int64_t tick, Random& random) {
    return CombatStepContext{
        0,
        prepared,
        prepared.enemy,
        arena_bounds,
        gravity_field,
        combat_grid,
        fixed_solids,
        gun_slots,
        prepared.combat.friendly_fire,
        prepared.combat.track_contributions,
        prepared.combat,
        tick,
        random,
        prepared.module->damage_wells(),
    };
}

RunStepFacts make_run_step_facts(const Prepared& prepared, const WorldState& world, const WorldState& next,
                                 bool step_flag, bool any_interact_edge, bool any_interact_allowed, int64_t tick) {
    const Module& module = *prepared.module;
    RunStepFacts facts;
    facts.activity_count = module.activity_count(next, prepared.activity_count);
    facts.advance = module.launch_next(world, next, any_interact_edge, any_interact_allowed, facts.activity_count);
    facts.step_flag = step_flag;
    facts.gate = module.reward_at_leg() ? module.reward_ready(next) : false;
    facts.finished = next.encounter ? module.is_clear(*next.encounter) : false;
    facts.fade_out = prepared.flight.RUN_FADE_OUT_TICKS;
    facts.fade_in = prepared.flight.RUN_FADE_IN_TICKS;
    facts.countdown = prepared.flight.RUN_LAUNCH_COUNTDOWN_TICKS;
    facts.ready_hold = prepared.flight.RUN_READY_HOLD_TICKS;
    facts.tick = tick;
    facts.summary = module.ready_seats(next);
    return facts;
}

GunUnits GunUnitsOf::operator()(const ShipRecord& ship, uint64_t seat, const WorldState& world) const {
    GunUnits base = pilot::effective_guns(*prepared_, ship);
    if (!world.encounter) return base;
    // The event pass has only the ship after the tick: it stands for both
    // the world's ship and the prepared one.
    std::optional<GunUnits> chosen =
        module_->gun_override(*world.encounter, ship, static_cast<int64_t>(seat), ship, *tick_);
    if (chosen) return std::move(*chosen);
    return base;
}

std::vector<Event> ModuleEventsOf::operator()() const {
    return module_->extra_events(*world_, *commit_events_, *tick_, context_->first_ordinal);
}

} // namespace hv::tick
