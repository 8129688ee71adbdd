#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "records/encounter_state.h"
#include "records/enemy_kinds.h"
#include "records/field_readers.h"
#include "value/native_value.h"

namespace hv {

// Value of `phase` in a yard.
enum class YardPhase : int64_t {
    LIVE = 0,
    BREAK = 1,
    LOST = 2,
    READY = 3,
};

// The display word of a yard phase ("LIVE", "BREAK", "LOST", "READY");
// the empty text outside 0 to 3.
const char* yard_phase_word(int64_t phase);

// One hit on an objective; stored as an array of six integers.
struct ObjectiveContact {
    int64_t attackerId = 0;  // an enemy id, or negative for a telegraph strike
    int64_t x = 0;
    int64_t y = 0;
    int64_t tick = 0;
    bool siege = false;
    bool shielded = false;

    friend bool operator==(const ObjectiveContact&, const ObjectiveContact&) = default;
};

inline constexpr size_t kObjectiveContactsMax = 8;

struct ObjectiveRecord {
    int64_t id = 0;
    int64_t x = 0;
    int64_t y = 0;
    int64_t hp = 0;
    int64_t hpMax = 0;
    int64_t shield = 0;
    int64_t shieldMax = 0;
    int64_t hitTick = 0;
    int64_t deadTick = 0;
    int64_t refillTick = 0;
    std::vector<ObjectiveContact> contacts;  // at most 8

    friend bool operator==(const ObjectiveRecord&, const ObjectiveRecord&) = default;
};

// A charge vessel on its orbit about the arena origin.
struct VesselRecord {
    int64_t id = 0;
    int64_t x = 0;
    int64_t y = 0;
    int64_t hp = 0;
    int64_t ang = 0;  // 2^20 units a turn
    int64_t r = 0;
    int64_t kind = 0;  // charge kind 1 to 4
    int64_t hitTick = -1;

    friend bool operator==(const VesselRecord&, const VesselRecord&) = default;
};

struct YardThreat {
    std::vector<int64_t> attackers;
    int64_t incoming = 0;
    int64_t struck = 0;

    friend bool operator==(const YardThreat&, const YardThreat&) = default;
};

// The shared part of the wave-defence encounters.
struct HoldoutState : EncounterState {
    int64_t phaseTick = 0;
    int64_t round = 0;
    int64_t siegeOwner = 0;
    int64_t siegeTicket = 0;
    int64_t siegeReadyTick = 0;
    int64_t lostTick = 0;
    int64_t hot = 0;  // bit i: objective i is hot
    int64_t budgetBonus = 0;
    int64_t besieged = 0;
    int64_t drained = 0;
    int64_t sentTick = 0;
    int64_t remnantTick = 0;
    int64_t clearTick = 0;
    int64_t squadSize = 0;
    int64_t respawnsLeft = 0;
    int64_t spawnPauseUntil = -1;  // -1: no pause
    int64_t spawnPausedTicks = 0;
    bool milestone = false;
    bool lastReserve = false;
    std::vector<ObjectiveRecord> objs;
    std::vector<int64_t> plan;
    std::vector<int64_t> spawnRows;   // index into plan, per scheduled spawn
    std::vector<int64_t> spawnTicks;  // elapsed live ticks from which the spawn is due
    std::vector<EnemyKind> siegeQueue;
    std::vector<std::vector<int64_t>> escorts;
    YardThreat threat;
    std::optional<int64_t> completed;
    std::optional<int64_t> bossWon;
    std::optional<bool> victory;
    std::optional<bool> bossReward;
    std::optional<std::vector<int64_t>> victoryReady;

    ~HoldoutState() override;

    // Appends the base and holdout keys to an empty MAP, unsorted.
    void write_fields(NativeValue& out) const;
    // Reads the base and holdout keys into a fresh state, counting each key
    // taken. False refuses the value; the state is then partly filled.
    [[nodiscard]] bool read_fields(const NativeValue& value, int64_t& counter);

protected:
    HoldoutState() = default;
    HoldoutState(const HoldoutState&) = default;
    HoldoutState& operator=(const HoldoutState&) = default;
};

struct YardState : HoldoutState {
    std::vector<int64_t> focus;
    std::vector<int64_t> ocKind;  // per seat; 0: no overcharge
    std::vector<int64_t> ocUntil;
    std::vector<int64_t> ocFrom;
    std::vector<int64_t> ocBurstTick;
    int64_t focusTick = -1;
    int64_t site = 0;
    int64_t bloomTick = 0;
    int64_t bloomX = 0;
    int64_t bloomY = 0;
    std::vector<VesselRecord> vessels;

    ~YardState() override;

    void write_fields(NativeValue& out) const;
    [[nodiscard]] bool read_fields(const NativeValue& value, int64_t& counter);

protected:
    YardState() = default;
    YardState(const YardState&) = default;
    YardState& operator=(const YardState&) = default;
};

[[nodiscard]] bool read_objective(const NativeValue& value, ObjectiveRecord& out);
NativeValue write_objective(const ObjectiveRecord& objective);
[[nodiscard]] bool read_vessel(const NativeValue& value, VesselRecord& out);


} // namespace hv
