#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "holdout/yard_state.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"
#include "records/step_output.h"
#include "records/telegraph.h"
#include "records/telegraph_request.h"

namespace hv {
struct HazardStrike;
struct Random;
}
namespace hv::enemy {
struct EnemyTuning;
}

namespace hv::holdout {

struct HoldoutPrepared;

// What the round machine reads of one tick.
struct HoldoutTickInput {
    std::shared_ptr<const YardState> state;  // the yard before the tick
    const std::vector<std::optional<ShipRecord>>* ships = nullptr;
    const std::vector<EnemyRecord>* enemies = nullptr;
    const std::vector<TelegraphRecord>* telegraphs = nullptr;
    std::vector<bool> respawned;  // per seat
    std::vector<bool> restart;    // per seat
    std::vector<int64_t> sent;    // per roster row: units sent this round
    int64_t tick = 0;
    bool hold_ready = false;
    bool hold_break = false;
    Random* random = nullptr;
    const HoldoutPrepared* prepared = nullptr;
    // The enemies act on the objectives only with their tuning at hand.
    const std::vector<HazardStrike>* strikes = nullptr;  // this tick's telegraph strikes
    const enemy::EnemyTuning* units = nullptr;
};

struct HoldoutFrame {
    std::shared_ptr<YardState> state;
    std::vector<EnemyRecord> enemies;
    uint8_t reward = 0;
    uint8_t restarted = 0;
    uint8_t reset = 0;
    uint8_t refill = 0;
    std::optional<std::vector<SpawnRow>> spawns;
    std::optional<std::vector<int64_t>> objective_events;
    std::vector<TelegraphRequest> telegraphs;  // last-laugh hazards to lay
};

// Empties the siege queue and escorts; no owner, no ready tick.
void clear_siege(HoldoutState& state);

// One tick of the round machine: READY, LIVE rounds with their sieges,
// BREAK between rounds, LOST until a restart. The input state is never
// changed: the frame holds a clone.
HoldoutFrame step_round(const HoldoutTickInput& input);

} // namespace hv::holdout
