#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "math/vec.h"
#include "records/birth_overrides.h"
#include "records/bolt.h"
#include "records/enemy_kinds.h"
#include "records/enemy_record.h"
#include "records/ship_record.h"
#include "records/solid_record.h"
#include "records/spawn_request.h"
#include "records/telegraph_request.h"
#include "records/world_bodies.h"
#include "value/native_value.h"

namespace hv {

struct EncounterState;

// A number kept exactly as stored: an integer, or a decimal mantissa with its
// power of ten.
struct ExactNumber {
    bool is_integer = true;
    int64_t value = 0;
    int32_t exponent = 0;

    friend bool operator==(const ExactNumber&, const ExactNumber&) = default;
};

// One entity the tick must create this tick. Members after pos are each
// absent unless set; `payload` carries a record the tick creates instead of
// an enemy.
struct SpawnRow {
    EnemyKind kind = EnemyKind::UNSET;
    Vec pos;
    std::optional<BirthOverrides> fields;  // per-kind birth values
    std::optional<bool> exact;             // placed exactly at pos, not on the grid
    std::optional<bool> frail;
    std::optional<int64_t> wp;
    std::optional<int64_t> reach;
    std::optional<int64_t> hpMilli;
    std::optional<int64_t> seats;
    std::optional<int64_t> seatRule;
    std::optional<int64_t> spawner;  // spawner node index
    std::optional<int64_t> parent;   // -1: none
    std::optional<Vec> facing;
    std::optional<Vec> home;
    std::optional<ExactNumber> emerge;
    std::optional<ExactNumber> fade;
    std::optional<SolidRecord> payload;

    // Copies the request's values; parent becomes present, emerge and fade
    // integer numbers; frail, reach and spawner stay absent.
    static SpawnRow from_request(const enemy::SpawnRequest& request);
    // Strict map form (kind, pos and the present optionals, no other key);
    // payload is never stored. False leaves out unchanged.
    [[nodiscard]] static bool read(const NativeValue& value, SpawnRow& out);
    static NativeValue write(const SpawnRow& row);
};

// A projectile a module fires this tick: the bolt it becomes, whose id the
// tick assigns.
using ShotRecord = BoltRecord;

// One credit of a step output; the kinds are each module's own.
struct SeatCredit {
    int64_t seat = 0;
    int64_t kind = 0;
    int64_t amount = 0;

    friend bool operator==(const SeatCredit&, const SeatCredit&) = default;
};

// The event value a siege elite raised this tick.
struct EliteEvent {
    int64_t enemy = 0;
    int64_t value = 0;

    friend bool operator==(const EliteEvent&, const EliteEvent&) = default;
};

// What a module's step hands back to the tick. A module starts from a
// default-constructed output: every list empty, every optional absent and
// every flag false.
struct StepOutput {
    std::shared_ptr<EncounterState> state;  // a new object; the old one is never changed
    std::vector<std::optional<ShipRecord>> crew;
    std::vector<EnemyRecord> enemies;
    std::vector<ZoneRecord> zones;
    std::vector<SolidRecord> solids;  // before removals and additions
    std::vector<CellRecord> cells;
    std::vector<BoltRecord> bolts;
    std::vector<ShotRecord> shots;
    bool reseat = false;          // put every occupied seat's ship back at its birth pose
    bool wipe = false;            // no bolts, telegraphs, emps, shots or rows this tick
    bool fresh_runs = false;      // the reseat also gives fresh run records
    bool handoff_flag = false;    // copied into the tick's hand-off record
    bool reset_spawners = false;  // the schedule starts from fresh columns
    std::optional<std::vector<Vec>> reseat_positions;
    std::vector<SpawnRow> spawn_rows;
    std::vector<TelegraphRequest> telegraph_rows;
    // The scoreboard request of the tick, read by the tally step.
    bool tally_reset = false;    // start a fresh scoreboard
    bool tally_scoring = false;  // kills score points and drive the multiplier
    bool finished = false;       // the encounter finished this tick: show the board
    bool tally_settle = false;   // hold the board back until it has settled
    bool cleared = false;        // set by the tick after the step: the board is final
    std::vector<SeatCredit> credits;
    std::vector<EliteEvent> elite_events;
    std::optional<int64_t> next_entity_id;
    std::optional<std::vector<EnemyRecord>> tally_enemies;
    std::vector<int64_t> removed_solid_ids;
    std::vector<SolidRecord> added_solids;  // appended while the list holds at most 255
    std::optional<std::vector<EmpRecord>> emps;
};

} // namespace hv
