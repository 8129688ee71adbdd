#include "combat/run_step.h"

#include <algorithm>
#include <utility>

#include "base/combat_fail.h"
#include "base/random.h"
#include "combat/upgrade_pool.h"
#include "content/combat_rules.h"
#include "content/prepared.h"
#include "geometry/placed_shape.h"
#include "math/fixed.h"
#include "records/encounter_state.h"
#include "records/ship_input.h"
#include "world/step_records.h"

namespace hv::tick {

namespace {

// Field numbers of the ship input table.
constexpr uint8_t kTurn = 0;
constexpr uint8_t kAim = 7;
constexpr uint8_t kUpgrade = 10;
constexpr uint8_t kReroll = 11;
constexpr uint8_t kLoading = 14;
constexpr uint8_t kPresentedFor = 15;

// The seat's input, or null when the list ends before it.
const ShipInput* input_at(const std::vector<ShipInput>& inputs, std::size_t seat) {
    return seat < inputs.size() ? &inputs[seat] : nullptr;
}

[[nodiscard]] bool gives(const ShipInput* input, uint8_t field) {
    return input && (input->present_mask & (uint64_t{1} << field)) != 0;
}

const std::vector<std::string>& upgrades_of(const std::shared_ptr<const ShipRun>& run) {
    static const std::vector<std::string> none;
    return run && run->upgrades ? *run->upgrades : none;
}

[[nodiscard]] bool catalog_empty(const combat::UpgradeCatalog& catalog) {
    return catalog.ids.empty();
}

// Seats counted as not ready this tick.
int64_t count_waiting(const WorldState& world, const std::vector<ShipInput>& inputs,
                      const std::optional<std::vector<bool>>& mask) {
    int64_t waiting = 0;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        const std::optional<ShipRecord>& ship = world.crew[i];
        if (!ship) continue;
        const ShipInput* input = input_at(inputs, i);
        const bool loading = gives(input, kLoading) && input->loading != 0;
        if (!mask) {
            if (loading) ++waiting;
            continue;
        }
        const bool ready = i < mask->size() && (*mask)[i];
        if (loading || (!ship->downed && !ready)) ++waiting;
    }
    return waiting;
}

// Starts the transition now, or holds its start while seats load.
void begin_transition(RunState& run) {
    run.hold = run.waiting == 0 ? -1 : 0;
    run.deadline = 0;
    if (run.waiting == 0) run.transitionTick = 0;
}

void start_transition(RunState& run) {
    run.transitionTick = 0;
    run.waiting = 0;
}

std::vector<bool> occupied_seats(const SeatList& crew) {
    std::vector<bool> seats(crew.size());
    for (std::size_t i = 0; i < crew.size(); ++i) seats[i] = crew[i].has_value();
    return seats;
}

// The seats' picks and rerolls while a reward is on offer.
void apply_picks(WorldState& world, const std::vector<ShipInput>& inputs, Random& random,
                 const combat::UpgradeCatalog& catalog, std::vector<RunSeat>& seats, int64_t tick) {
    const std::string encounter_id = encounter_id_of(world.encounter);
    const SeatList before = world.crew;
    RunState& run = *world.run;
    RunReward reward = *run.reward;
    std::vector<bool> changed(seats.size(), false);

    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (i >= reward.offers.size()) combat::combat_fail("reward has fewer offers than seats");
        RunSeat& seat = seats[i];
        const ShipInput* input = input_at(inputs, i);
        const bool picked = i < reward.picks.size() && reward.picks[i];
        if (!seat.occupied || !reward.offers[i] || picked || !gives(input, kUpgrade)) continue;
        const std::vector<std::string>& offers = *reward.offers[i];
        const std::string& id = input->upgrade;
        if (std::find(offers.begin(), offers.end(), id) == offers.end()) continue;
        const std::vector<std::string>& owned = upgrades_of(seat.run);
        if (!combat::offerable_id(catalog, id, seat.hullId, owned)) continue;
        if (reward.picks.size() <= i) reward.picks.resize(i + 1);
        reward.picks[i] = id;
        auto list = std::make_shared<std::vector<std::string>>(owned);
        list->push_back(id);
        auto grown = std::make_shared<ShipRun>();
        grown->upgrades = std::move(list);
        grown->anchor = seat.run ? seat.run->anchor : false;
        seat.run = std::move(grown);
        changed[i] = true;
    }

    for (std::size_t i = 0; i < reward.offers.size(); ++i) {
        if (i >= seats.size() || !seats[i].occupied) continue;
        const ShipInput* input = input_at(inputs, i);
        if (!gives(input, kReroll) || input->reroll == 0) continue;
        if (!reward.offers[i] || reward.offers[i]->empty()) continue;
        if (i < reward.picks.size() && reward.picks[i]) continue;
        if (i >= reward.rerolls.size() || reward.rerolls[i] < 1) continue;
        std::optional<std::vector<std::string>> drawn =
            draw_upgrade_offers(catalog, seats[i], upgrades_of(seats[i].run), random, *reward.offers[i]);
        if (!drawn || drawn->empty()) continue;
        reward.offers[i] = std::move(*drawn);
        reward.rerolls[i] -= 1;
    }

    const bool settled = RunReward::settled(reward, occupied_seats(world.crew));
    const bool at_leg = reward.atLeg;
    run.reward = std::move(reward);
    if (settled) {
        if (at_leg) {
            begin_transition(run);
        } else {
            run.reward.reset();
        }
    }

    for (std::size_t i = 0; i < seats.size(); ++i) {
        if (changed[i]) world.crew[i]->run = seats[i].run;
    }

    EventList events;
    run_reward_events(events, encounter_id, before, true, world, run, tick);
    world.events = std::move(events);
}

// Stores a fresh reward and announces it; false when none results.
[[nodiscard]] bool offer_reward(WorldState& world, Random& random, const combat::UpgradeCatalog& catalog,
                                const std::vector<RunSeat>& seats, bool at_leg, int64_t tick) {
    const std::string encounter_id = encounter_id_of(world.encounter);
    std::optional<RunReward> reward = build_run_reward(encounter_id, seats, catalog, random, at_leg);
    if (!reward) return false;
    world.run->reward = std::move(*reward);
    EventList events;
    run_reward_events(events, encounter_id, world.crew, false, world, *world.run, tick);
    world.events = std::move(events);
    return true;
}

// The facing turned by a 2^20-a-turn angle, kept a unit vector.
Vec rotate_facing(Vec facing, int64_t angle) {
    const Vec u = unit_vector_at(trig_table(), angle_wrap(angle));
    return vec_direction(rotate_by_facing(facing, u));
}

// rdiv(turn * step, 65536) for a turn within [-1.0, 1.0], exact in 128 bits.
int64_t turn_angle(int64_t turn, int64_t step) {
    const __int128 p = static_cast<__int128>(turn) * step + 32768;
    __int128 q = p / 65536;
    if (p % 65536 != 0 && p < 0) --q;
    return static_cast<int64_t>(q & 0xFFFFF);  // only the angle modulo a turn matters
}

} // namespace

std::vector<RunSeat> run_seats(const SeatList& crew) {
    std::vector<RunSeat> seats(crew.size());
    for (std::size_t i = 0; i < crew.size(); ++i) {
        if (!crew[i]) continue;
        seats[i].occupied = true;
        seats[i].hullId = crew[i]->hullId;
        seats[i].run = crew[i]->run;
    }
    return seats;
}

const std::string& encounter_id_of(const std::shared_ptr<EncounterState>& state) {
    if (!state) combat::combat_fail("state has no encounter");
    return state->id;
}

std::optional<std::vector<std::string>> draw_upgrade_offers(const combat::UpgradeCatalog& catalog,
                                                            const RunSeat& seat,
                                                            const std::vector<std::string>& upgrades, Random& random,
                                                            const std::vector<std::string>& exclude) {
    if (catalog_empty(catalog)) return std::nullopt;
    std::vector<std::string> fresh, repeated;
    for (std::string& id : combat::legal_pool(catalog, seat.hullId, upgrades)) {
        if (std::find(exclude.begin(), exclude.end(), id) == exclude.end()) {
            fresh.push_back(std::move(id));
        } else {
            repeated.push_back(std::move(id));
        }
    }
    std::vector<std::string> offers;
    while (offers.size() < 3) {
        std::vector<std::string>& pool = !fresh.empty() ? fresh : repeated;
        if (pool.empty()) break;
        const int64_t k = pool.size() == 1 ? 0 : Random::range(random, 0, static_cast<int64_t>(pool.size()) - 1);
        offers.push_back(std::move(pool[static_cast<std::size_t>(k)]));
        pool.erase(pool.begin() + k);
    }
    return offers;
}

std::optional<RunReward> build_run_reward(const std::string& encounter_id, const std::vector<RunSeat>& seats,
                                          const combat::UpgradeCatalog& catalog, Random& random, bool at_leg) {
    if (catalog_empty(catalog)) return std::nullopt;
    RunReward reward;
    reward.encounterId = encounter_id;
    reward.atLeg = at_leg;
    bool any = false;
    for (const RunSeat& seat : seats) {
        std::optional<std::vector<std::string>> offers;
        if (seat.occupied) offers = draw_upgrade_offers(catalog, seat, upgrades_of(seat.run), random, {});
        const bool some = offers && !offers->empty();
        any = any || some;
        reward.offers.push_back(std::move(offers));
        reward.picks.emplace_back();
        reward.rerolls.push_back(some ? 1 : 0);
    }
    if (!any) return std::nullopt;
    return reward;
}

void run_reward_events(EventList& events, const std::string& encounter_id, const SeatList& before,
                       bool had_reward, const WorldState& after, const RunState& run, int64_t tick) {
    auto ordinal = [&events] { return static_cast<int64_t>(events.size()); };
    if (!had_reward && run.reward) {
        events.emplace_back(tick, ordinal(), EventKind::RAID_REWARD_OFFERED, -1,
                            RewardOfferedPayload{encounter_id, std::make_shared<const RunReward>(*run.reward)});
    }
    const std::size_t n = std::min(before.size(), after.crew.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<ShipRecord>& was = before[i];
        const std::optional<ShipRecord>& now = after.crew[i];
        if (!was || !now || was->id != now->id) continue;
        const std::vector<std::string>& old_list = upgrades_of(was->run);
        const std::vector<std::string>& new_list = upgrades_of(now->run);
        for (std::size_t k = old_list.size(); k < new_list.size(); ++k) {
            events.emplace_back(tick, ordinal(), EventKind::RAID_REWARD_PICKED, now->id,
                                RewardPickedPayload{encounter_id, new_list[k], static_cast<int64_t>(i)});
        }
    }
}

void step_run(WorldState& world, const std::vector<ShipInput>& inputs, Random& random, const Prepared& prepared,
              const RunStepFacts& facts) {
    if (!world.run) return;
    RunState& run = *world.run;

    if (run.transitionTick >= 0) {
        const int64_t n = wrap_add(run.transitionTick, 1);
        if (n == facts.fade_out) {
            run.transitionTick = n;
            run.deadline = 0;
            world.handoffDue = true;
        } else if (static_cast<__int128>(n) < static_cast<__int128>(facts.fade_out) + facts.fade_in) {
            run.transitionTick = n;
            run.deadline = run.deadline ? wrap_add(*run.deadline, 1) : 1;
        } else {
            run.transitionTick = -1;
            run.deadline.reset();
        }
        return;
    }

    run.waiting = count_waiting(world, inputs, facts.summary);

    if (run.hold >= 0) {
        if (facts.summary && std::find(facts.summary->begin(), facts.summary->end(), true) == facts.summary->end()) {
            run.hold = -1;
            run.deadline.reset();
            run.waiting = 0;
            return;
        }
        if (run.waiting == 0) {
            run.deadline = wrap_add(run.hold, 1);
            run.hold = -1;
            start_transition(run);
            return;
        }
        const int64_t h = wrap_add(run.hold, 1);
        const int64_t limit = run.index < 0 ? std::max(facts.countdown, facts.ready_hold) : facts.ready_hold;
        run.deadline = h;
        if (h < limit) {
            run.hold = h;
        } else {
            run.hold = -1;
            start_transition(run);
        }
        return;
    }

    const combat::UpgradeCatalog& catalog = prepared.combat.catalog;
    std::vector<RunSeat> seats = run_seats(world.crew);
    if (run.reward) {
        apply_picks(world, inputs, random, catalog, seats, facts.tick);
        return;
    }

    if (facts.step_flag && offer_reward(world, random, catalog, seats, false, facts.tick)) return;

    const bool next_leg = static_cast<__int128>(run.index) + 1 < facts.activity_count;
    if (facts.advance && run.transitionTick < 0 && run.hold < 0 && !run.reward && next_leg &&
        (run.index < 0 || facts.finished)) {
        if (facts.gate && offer_reward(world, random, catalog, seats, true, facts.tick)) return;
        begin_transition(*world.run);
    }
}

WorldState advance_run(WorldState next, const std::vector<ShipInput>& inputs, Random& random,
                       const Prepared& prepared, const RunStepFacts& facts) {
    step_run(next, inputs, random, prepared, facts);
    return next;
}

bool hold_for_presentation(WorldState& world, const std::vector<ShipInput>& inputs, int64_t fade_out,
                           int64_t ready_hold, const HullUnits (&hulls)[3]) {
    if (!world.run || world.run->transitionTick != fade_out) return false;
    const std::string& id = encounter_id_of(world.encounter);
    const std::string key = id + ":" + std::to_string(world.encounter->epoch.value_or(0));

    std::vector<std::size_t> behind;
    for (std::size_t i = 0; i < world.crew.size(); ++i) {
        const ShipInput* input = input_at(inputs, i);
        if (world.crew[i] && gives(input, kPresentedFor) && input->presentedFor != key) behind.push_back(i);
    }
    if (behind.empty()) return false;
    RunState& run = *world.run;
    const int64_t d = run.deadline ? wrap_add(*run.deadline, 1) : 1;
    if (d >= ready_hold) return false;

    for (std::size_t i : behind) {
        ShipRecord& ship = *world.crew[i];
        const ShipInput& input = inputs[i];
        const int64_t step = hull_units_of(hulls, ship.hullId).TURN_STEP;
        const int64_t turn = gives(&input, kTurn) ? std::clamp<int64_t>(input.turn, -65536, 65536) : 0;
        if (turn != 0) {
            const int64_t angle = turn_angle(turn, step);
            if (angle != 0) ship.facing = rotate_facing(ship.facing, angle);
        } else if (gives(&input, kAim)) {
            const Vec max_turn = unit_vector_at(trig_table(), angle_wrap(step));
            ship.facing = limit_turn(ship.facing, vec_direction(input.aim), max_turn);
        }
    }
    run.waiting = static_cast<int64_t>(behind.size());
    run.deadline = d;
    return true;
}

} // namespace hv::tick
