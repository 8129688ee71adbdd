#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "records/encounter_state.h"
#include "records/enemy_record.h"
#include "records/solid_record.h"
#include "records/world_bodies.h"

namespace hv {

// The opening of an encounter, filled by the module's fill_layout and moved
// into the world at launch. A fresh layout is all empty with both ids 0.
struct OpeningLayout {
    std::shared_ptr<EncounterState> state;  // empty: no opening
    std::vector<SolidRecord> bodies;        // the world's "solids"
    std::vector<ZoneRecord> zones;
    std::vector<CellRecord> cells;
    std::vector<EnemyRecord> enemies;
    std::vector<FieldRecord> fields;
    int64_t next_entity_id = 0;  // first id not used by the layout
    int64_t seat_id_base = 0;    // seat 0's ship id when fixed; below 1: not fixed
};

} // namespace hv
