#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "combat/telegraph_strike.h"
#include "holdout/yard_state.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"
#include "records/telegraph_request.h"

namespace hv {
struct Random;
}
namespace hv::enemy {
struct EnemyTuning;
}

namespace hv::holdout {

struct HoldoutPrepared;

// What the objective pass reads; it changes nothing here.
struct StrikeContext {
    const std::vector<ObjectiveRecord>* objectives = nullptr;
    uint64_t hot = 0;             // objectives open to attack, by index
    int64_t clearTick = -1;       // negative while the round is not cleared
    int64_t siegeObjective = -1;  // the objective at the yard's site, or -1
    const std::vector<std::optional<ShipRecord>>* ships = nullptr;
    const std::vector<EnemyRecord>* enemies = nullptr;  // after the enemy step
    const std::vector<HazardStrike>* strikes = nullptr;  // this tick's telegraph strikes
    int64_t tick = 0;
    Random* random = nullptr;  // only the siege target policy draws from it
    const enemy::EnemyTuning* units = nullptr;
    const HoldoutPrepared* tables = nullptr;
    // Set: "hurt" and "drain" only list the struck ids here and leave the
    // objectives' values to the caller.
    std::vector<int64_t>* hurtIds = nullptr;
};

struct StrikeResult {
    std::vector<ObjectiveRecord> objectives;
    std::vector<EnemyRecord> enemies;  // one per input enemy, same order
    uint64_t besieged = 0;
    uint64_t drained = 0;
    std::vector<TelegraphRequest> telegraphs;
};

// Everything between the enemies and the objectives for one tick: targets
// and homes of siege enemies, torch, leech and sapper hits, last-laugh
// hazards, telegraph strikes, and the late-round retirement of idle enemies
// when remnant is set.
[[nodiscard]] StrikeResult resolve_objective_strikes(const StrikeContext& context, bool remnant);

// The yard's own use: its objectives, hot set, clear tick and site.
struct YardStrikeInput {
    const std::vector<std::optional<ShipRecord>>* ships = nullptr;
    const std::vector<EnemyRecord>* enemies = nullptr;
    const std::vector<HazardStrike>* strikes = nullptr;
    int64_t tick = 0;
    Random* random = nullptr;
    const enemy::EnemyTuning* units = nullptr;
    const HoldoutPrepared* tables = nullptr;
};
[[nodiscard]] StrikeResult holdout_objective_strikes(const YardState& yard, const YardStrikeInput& input,
                                                     bool remnant);

// "hurt", "drain" or (any other name) "refill" on the objective with that id.
void apply_objective_effect(std::vector<ObjectiveRecord>& objectives, int64_t id, int64_t amount, int64_t tick,
                            const char* name, std::vector<int64_t>* hurtIds, const EnemyRecord* attacker);

// Keeps the last 30 ticks of attackers, at most eight, one entry each.
void record_contact(ObjectiveRecord& objective, int64_t x, int64_t y, int64_t id, int64_t tick, bool siege,
                    bool shielded);

} // namespace hv::holdout
