#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "records/bolt.h"
#include "records/death_record.h"
#include "records/encounter_state.h"
#include "records/enemy_record.h"
#include "records/event.h"
#include "records/run_state.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/spawner_columns.h"
#include "records/tally_state.h"
#include "records/telegraph.h"
#include "records/world_bodies.h"

namespace hv {

// One optional ship per seat; the index is the seat, an empty entry a free seat.
using SeatList = std::vector<std::optional<ShipRecord>>;

// The whole simulation state. Lists and their records are owned values and
// copy deep; the encounter state is shared by copies (states are never
// changed in place). Moves go member by member; destruction runs from the
// last member back to the seat list.
struct WorldState {
    SeatList crew;
    std::vector<SolidRecord> solids;
    std::vector<EnemyRecord> enemies;
    std::vector<BoltRecord> bolts;
    std::vector<CellRecord> cells;
    std::vector<EmpRecord> emps;
    std::vector<FieldRecord> fields;
    std::vector<ZoneRecord> zones;
    std::vector<TelegraphRecord> telegraphs;
    std::vector<DeathRecord> deaths;
    std::vector<int64_t> seats;  // ship id per seat, -1 for an empty seat
    int64_t nextEntityId = 0;
    int64_t clears = 0;
    int64_t seed = 0;
    std::shared_ptr<EncounterState> encounter;
    SpawnerColumns spawners;
    std::optional<RunState> run;
    tally::TallyState tally;

    // Not part of the stored form: kept by the tick between its steps.
    std::vector<Event> events;  // the run step's events of the tick
    bool handoffDue = false;    // the run step asks the tick to hand the leg off
    // Set and cleared by the tick; the holdout ready vote reads and sets them.
    bool lostHold = false;
    bool runLock = false;
    bool takeoverDone = false;
};

} // namespace hv
