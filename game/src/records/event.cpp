#include "records/event.h"

#include <type_traits>
#include <utility>

#include "base/fatal.h"

namespace hv {

namespace {

constexpr std::string_view kKindNames[kEventKindCount] = {
    "race-phase",        "race-pickup",        "race-item",           "race-wall",          "race-recover",
    "race-lap",          "race-finish",        "anchor-pickup",       "anchor-cast",        "anchor-release",
    "pilot-respawn",     "signature-cast",     "weapon-fired",        "anchor-latch",       "anchor-reel",
    "pilot-downed",      "raid-leg-entered",   "transition-entered",  "raid-reward-offered", "raid-reward-picked",
    "raid-cleared",      "enemy-born",         "hive-vent",           "enemy-detonated",    "enemy-departed",
    "explosive-impact",  "hazard-impact",      "hazard-born",
};

// Lists of events grow by moving their elements, which must never throw.
static_assert(std::is_nothrow_move_constructible_v<EventPayload>);
static_assert(std::is_nothrow_move_assignable_v<EventPayload>);

template <typename T>
[[nodiscard]] bool holds(const EventPayload& data) {
    return std::holds_alternative<T>(data);
}

} // namespace

bool payload_matches_kind(EventKind kind, const EventPayload& data) {
    switch (kind) {
    case EventKind::RACE_PHASE:
        return holds<RacePhasePayload>(data);
    case EventKind::RACE_PICKUP:
    case EventKind::RACE_ITEM:
    case EventKind::RACE_WALL:
    case EventKind::RACE_RECOVER: {
        const auto* p = std::get_if<RaceTrackPayload>(&data);
        return p && p->track;
    }
    case EventKind::RACE_LAP:
        return holds<RaceLapPayload>(data);
    case EventKind::RACE_FINISH:
        return holds<RaceFinishPayload>(data);
    case EventKind::ANCHOR_PICKUP:
    case EventKind::ANCHOR_CAST:
    case EventKind::ANCHOR_RELEASE:
    case EventKind::PILOT_RESPAWN:
        return holds<EmptyPayload>(data);
    case EventKind::SIGNATURE_CAST:
        return holds<SignatureSeatPayload>(data) || holds<SignatureSlotPayload>(data);
    case EventKind::WEAPON_FIRED:
        return holds<WeaponFiredPayload>(data);
    case EventKind::ANCHOR_LATCH:
        return holds<AnchorLatchPayload>(data);
    case EventKind::ANCHOR_REEL:
        return holds<AnchorReelPayload>(data);
    case EventKind::PILOT_DOWNED:
        return holds<PilotDownedPayload>(data);
    case EventKind::RAID_LEG_ENTERED:
        return holds<RaidLegPayload>(data);
    case EventKind::TRANSITION_ENTERED:
        return holds<TransitionPayload>(data);
    case EventKind::RAID_REWARD_OFFERED: {
        const auto* p = std::get_if<RewardOfferedPayload>(&data);
        return p && p->reward;
    }
    case EventKind::RAID_REWARD_PICKED:
        return holds<RewardPickedPayload>(data);
    case EventKind::RAID_CLEARED:
        return holds<RaidClearedPayload>(data);
    case EventKind::ENEMY_BORN:
    case EventKind::HIVE_VENT:
    case EventKind::ENEMY_DETONATED: {
        const auto* p = std::get_if<EnemyPayload>(&data);
        return p && p->entity;
    }
    case EventKind::ENEMY_DEPARTED: {
        const auto* p = std::get_if<EnemyDepartedPayload>(&data);
        return p && p->entity;
    }
    case EventKind::EXPLOSIVE_IMPACT:
        return holds<ImpactPayload>(data);
    case EventKind::HAZARD_IMPACT:
    case EventKind::HAZARD_BORN: {
        const auto* p = std::get_if<HazardPayload>(&data);
        return p && p->entity;
    }
    }
    return false;  // codes 28 to 255
}

Event::Event(int64_t tick, int64_t ordinal, EventKind kind, int64_t entity, EventPayload data)
    : tick_(tick), ordinal_(ordinal), entity_(entity), kind_(kind) {
    if (!payload_matches_kind(kind, data)) fatal("event: kind must match its complete payload");
    data_ = std::move(data);
}

Event::Event(Checked, int64_t tick, int64_t ordinal, EventKind kind, int64_t entity, EventPayload&& data)
    : tick_(tick), ordinal_(ordinal), entity_(entity), kind_(kind), data_(std::move(data)) {}

Event& Event::operator=(const Event& other) {
    data_ = other.data_;
    tick_ = other.tick_;
    ordinal_ = other.ordinal_;
    entity_ = other.entity_;
    kind_ = other.kind_;
    return *this;
}

Event& Event::operator=(Event&& other) noexcept {
    data_ = std::move(other.data_);
    tick_ = other.tick_;
    ordinal_ = other.ordinal_;
    entity_ = other.entity_;
    kind_ = other.kind_;
    return *this;
}

std::string_view event_kind_name(EventKind kind) {
    const auto code = static_cast<unsigned>(kind);
    return code < kEventKindCount ? kKindNames[code] : std::string_view();
}

bool parse_event_kind(std::string_view text, EventKind& out) {
    for (int code = 0; code < kEventKindCount; ++code) {
        if (kKindNames[code] == text) {
            out = static_cast<EventKind>(code);
            return true;
        }
    }
    return false;
}

} // namespace hv
