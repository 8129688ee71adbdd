#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/flight_units.h"
#include "records/event.h"
#include "records/run_reward.h"
#include "records/ship_record.h"
#include "world/world_state.h"

namespace hv {
struct Random;
struct ShipInput;
struct EncounterState;
namespace combat {
struct UpgradeCatalog;
}
} // namespace hv

namespace hv::tick {

struct Prepared;
struct RunStepFacts;

// One seat as the reward logic sees it; empty for a free seat.
struct RunSeat {
    bool occupied = false;
    std::string hullId;
    std::shared_ptr<const ShipRun> run;
};

// One entry per seat of the crew, in seat order.
std::vector<RunSeat> run_seats(const SeatList& crew);

// The encounter's id; without a state the process ends ("combat: state has no encounter").
const std::string& encounter_id_of(const std::shared_ptr<EncounterState>& state);

// Up to three upgrade ids for the seat, fresh ids first, then ids from the
// exclusion list. Absent when the catalog is empty; otherwise present, maybe empty.
std::optional<std::vector<std::string>> draw_upgrade_offers(const combat::UpgradeCatalog& catalog,
                                                            const RunSeat& seat,
                                                            const std::vector<std::string>& upgrades, Random& random,
                                                            const std::vector<std::string>& exclude);

// A reward with an offer for every seated ship; absent when no seat got a
// non-empty offer list.
std::optional<RunReward> build_run_reward(const std::string& encounter_id, const std::vector<RunSeat>& seats,
                                          const combat::UpgradeCatalog& catalog, Random& random, bool at_leg);

// Appends "raid-reward-offered" (a reward appeared) and one
// "raid-reward-picked" per upgrade a ship gained, numbered by list position.
void run_reward_events(EventList& events, const std::string& encounter_id, const SeatList& before,
                       bool had_reward, const WorldState& after, const RunState& run, int64_t tick);

// The run's progression for one tick: the transition counter, the loading
// hold, rewards and their picks. Changes only the run, the crew's ships, the
// events list and handoffDue; does nothing without a run. The facts carry the
// module's answers: activity count (legs of the chain), step flag (reward
// now), advance, gate (reward at leg end), finished (leg complete), the four
// run timings, the tick and the summary (seats counted as ready).
void step_run(WorldState& world, const std::vector<ShipInput>& inputs, Random& random, const Prepared& prepared,
              const RunStepFacts& facts);

// The next world moved in, with step_run applied. Its events list holds the
// run's events and handoffDue asks the tick to end the leg.
WorldState advance_run(WorldState next, const std::vector<ShipInput>& inputs, Random& random,
                       const Prepared& prepared, const RunStepFacts& facts);

// Holds the tick at the hand-off while seats have not shown the new
// encounter, for at most ready_hold ticks; the waiting ships may still turn.
// True when the tick is held.
[[nodiscard]] bool hold_for_presentation(WorldState& world, const std::vector<ShipInput>& inputs, int64_t fade_out,
                                         int64_t ready_hold, const HullUnits (&hulls)[3]);

} // namespace hv::tick
