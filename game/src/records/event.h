#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "math/vec.h"
#include "value/native_value.h"

namespace hv {

struct EnemyRecord;
struct TelegraphRecord;
struct RunReward;
struct ShipTrack;

// What happened; the value indexes the kind name table. Codes 28 to 255 are no kind.
enum class EventKind : uint8_t {
    RACE_PHASE = 0,
    RACE_PICKUP = 1,
    RACE_ITEM = 2,
    RACE_WALL = 3,
    RACE_RECOVER = 4,
    RACE_LAP = 5,
    RACE_FINISH = 6,
    ANCHOR_PICKUP = 7,
    ANCHOR_CAST = 8,
    ANCHOR_RELEASE = 9,
    PILOT_RESPAWN = 10,
    SIGNATURE_CAST = 11,
    WEAPON_FIRED = 12,
    ANCHOR_LATCH = 13,
    ANCHOR_REEL = 14,
    PILOT_DOWNED = 15,
    RAID_LEG_ENTERED = 16,
    TRANSITION_ENTERED = 17,
    RAID_REWARD_OFFERED = 18,
    RAID_REWARD_PICKED = 19,
    RAID_CLEARED = 20,
    ENEMY_BORN = 21,
    HIVE_VENT = 22,
    ENEMY_DETONATED = 23,
    ENEMY_DEPARTED = 24,
    EXPLOSIVE_IMPACT = 25,
    HAZARD_IMPACT = 26,
    HAZARD_BORN = 27,
};

inline constexpr int kEventKindCount = 28;

// Payload records. Members are named after the keys they are written under.
// Shared records are immutable snapshots that every copy of the event holds in common.
struct EmptyPayload {};

struct SignatureSeatPayload {
    std::string hull_id;
    int64_t seat = 0;
};

// The racing form of a signature cast spells its keys differently.
struct SignatureSlotPayload {
    int64_t slot = 0;
    std::string hullId;
};

struct WeaponFiredPayload {
    std::string hull_id;
    int64_t seat = 0;
    bool charged = false;
    bool sustaining = false;
    bool ramped = false;
};

// The latch point in raw 16.16 coordinates, written as two plain integers.
struct AnchorLatchPayload {
    int64_t body = 0;
    int64_t x = 0;
    int64_t y = 0;
};

struct AnchorReelPayload {
    int64_t length = 0;
};

struct PilotDownedPayload {
    std::string by;
};

struct RaidLegPayload {
    std::string run_id;
    int64_t index = 0;
    std::string encounter_id;
};

struct TransitionPayload {
    std::string encounter_id;
};

struct RewardOfferedPayload {
    std::string encounter_id;
    std::shared_ptr<const RunReward> reward;
};

struct RewardPickedPayload {
    std::string encounter_id;
    std::string upgrade;
    int64_t seat = 0;
};

struct RaidClearedPayload {
    std::string encounter_id;
    int64_t clears = 0;
};

struct EnemyPayload {
    std::shared_ptr<const EnemyRecord> entity;
};

struct EnemyDepartedPayload {
    std::shared_ptr<const EnemyRecord> entity;
    int64_t cause = 0;
};

struct ImpactPayload {
    Vec pos;
};

struct HazardPayload {
    std::shared_ptr<const TelegraphRecord> entity;
};

struct RacePhasePayload {
    int64_t from = 0;
    int64_t phase = 0;
    std::string id;
};

struct RaceTrackPayload {
    int64_t slot = 0;
    std::shared_ptr<const ShipTrack> track;
};

struct RaceLapPayload {
    int64_t slot = 0;
    int64_t laps = 0;
    int64_t bestLap = 0;
};

struct RaceFinishPayload {
    int64_t slot = 0;
    int64_t totalTicks = 0;
};

// The alternative order is the in-memory tag order only; the map form never shows it.
using EventPayload =
    std::variant<EmptyPayload, SignatureSeatPayload, SignatureSlotPayload, WeaponFiredPayload, AnchorLatchPayload,
                 AnchorReelPayload, PilotDownedPayload, RaidLegPayload, TransitionPayload, RewardOfferedPayload,
                 RewardPickedPayload, RaidClearedPayload, EnemyPayload, EnemyDepartedPayload, ImpactPayload,
                 HazardPayload, RacePhasePayload, RaceTrackPayload, RaceLapPayload, RaceFinishPayload>;

// True when the payload holds the record the kind names (signature-cast takes
// either form) and, for the kinds that carry a snapshot, that it is not null.
[[nodiscard]] bool payload_matches_kind(EventKind kind, const EventPayload& data);

// One thing that happened during a tick. Kind and payload always agree: the
// constructor stops the simulation otherwise, and the reader refuses.
class Event {
public:
    // An anchor-pickup about no entity at tick 0: a valid placeholder for readers to fill.
    Event() = default;
    Event(int64_t tick, int64_t ordinal, EventKind kind, int64_t entity, EventPayload data);

    Event(const Event&) = default;
    Event(Event&&) noexcept = default;
    // The payload goes first: when its copy fails the kind has not moved on
    // without it, so kind and payload still agree.
    Event& operator=(const Event& other);
    Event& operator=(Event&& other) noexcept;
    ~Event() = default;

    int64_t tick() const { return tick_; }
    int64_t ordinal() const { return ordinal_; }
    int64_t entity() const { return entity_; }
    EventKind kind() const { return kind_; }
    const EventPayload& data() const { return data_; }

    template <typename T>
    const T* payload_if() const {
        return std::get_if<T>(&data_);
    }

private:
    struct Checked {};
    // For the reader, which has checked the pairing itself.
    Event(Checked, int64_t tick, int64_t ordinal, EventKind kind, int64_t entity, EventPayload&& data);
    friend bool read_event(const NativeValue& value, Event& out);

    int64_t tick_ = 0;
    int64_t ordinal_ = 0;
    int64_t entity_ = -1;
    EventKind kind_ = EventKind::ANCHOR_PICKUP;
    EventPayload data_;
};

// Copying a list shares the snapshots its events hold; appending keeps the
// events already in the list in place and in order.
using EventList = std::vector<Event>;

// The kind's name, or an empty text for codes 28 and above.
std::string_view event_kind_name(EventKind kind);
// Exact, case-sensitive match against the 28 names; out is written only on a match.
[[nodiscard]] bool parse_event_kind(std::string_view text, EventKind& out);

// The event's map form: "data", "entity", "kind", "ordinal", "tick".
NativeValue write_event(const Event& event);
// The payload's data map, keys in canonical order. A payload that holds no
// alternative (a failed replacement) throws std::bad_variant_access.
NativeValue write_event_payload(const EventPayload& data);

// Strict readers: on refusal they return false and leave out as it was.
[[nodiscard]] bool read_event(const NativeValue& value, Event& out);
[[nodiscard]] bool read_event_payload(EventKind kind, const NativeValue& data, EventPayload& out);
// The MAP field "entity" read as an enemy record into a new shared snapshot.
[[nodiscard]] bool read_enemy_entity(const NativeValue& data, std::shared_ptr<const EnemyRecord>& out);

} // namespace hv
