#include <memory>
#include <utility>

#include "records/enemy_record.h"
#include "records/event.h"
#include "records/field_readers.h"
#include "records/run_reward.h"
#include "records/telegraph.h"
#include "records/ship_track.h"

namespace hv {

namespace {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// A null snapshot (never in an event that was built or read) is written as NIL,
// which the reader refuses, rather than dereferenced.
template <typename T, typename Write>
NativeValue snapshot_value(const std::shared_ptr<const T>& record, Write write) {
    return record ? write(*record) : NativeValue();
}

void put_integer(NativeValue& m, const char* key, int64_t v) { m.append_field(key, NativeValue::integer(v)); }
void put_text(NativeValue& m, const char* key, const std::string& v) { m.append_field(key, NativeValue::text(v)); }
void put_boolean(NativeValue& m, const char* key, bool v) { m.append_field(key, NativeValue::boolean(v)); }

// The nested MAP field `key` read by the record's own reader into a new snapshot.
template <typename T, typename Read>
[[nodiscard]] bool take_snapshot(const NativeValue& data, const char* key, std::shared_ptr<const T>& out, int64_t& counter,
                   Read read) {
    const NativeValue* field = find_field(data, key, ValueKind::MAP);
    if (!field) return false;
    auto record = std::make_shared<T>();
    if (!read(*field, *record)) return false;
    out = std::move(record);
    ++counter;
    return true;
}


// Each reader takes exactly the keys of its record, and the map must hold no other.
template <typename P, typename Take>
[[nodiscard]] bool read_payload_as(const NativeValue& data, EventPayload& out, Take take) {
    P p;
    int64_t taken = 0;
    if (!take(p, taken) || !native_all_taken(data, taken)) return false;
    out = std::move(p);
    return true;
}

} // namespace

NativeValue write_event_payload(const EventPayload& data) {
    NativeValue m = NativeValue::map();
    std::visit(Overloaded{
                   [](const EmptyPayload&) {},
                   [&](const SignatureSeatPayload& p) {
                       put_text(m, "hull_id", p.hull_id);
                       put_integer(m, "seat", p.seat);
                   },
                   [&](const SignatureSlotPayload& p) {
                       put_integer(m, "slot", p.slot);
                       put_text(m, "hullId", p.hullId);
                   },
                   [&](const WeaponFiredPayload& p) {
                       put_text(m, "hull_id", p.hull_id);
                       put_integer(m, "seat", p.seat);
                       put_boolean(m, "charged", p.charged);
                       put_boolean(m, "sustaining", p.sustaining);
                       put_boolean(m, "ramped", p.ramped);
                   },
                   [&](const AnchorLatchPayload& p) {
                       put_integer(m, "body", p.body);
                       put_integer(m, "x", p.x);
                       put_integer(m, "y", p.y);
                   },
                   [&](const AnchorReelPayload& p) { put_integer(m, "length", p.length); },
                   [&](const PilotDownedPayload& p) { put_text(m, "by", p.by); },
                   [&](const RaidLegPayload& p) {
                       put_text(m, "run_id", p.run_id);
                       put_integer(m, "index", p.index);
                       put_text(m, "encounter_id", p.encounter_id);
                   },
                   [&](const TransitionPayload& p) { put_text(m, "encounter_id", p.encounter_id); },
                   [&](const RewardOfferedPayload& p) {
                       put_text(m, "encounter_id", p.encounter_id);
                       m.append_field("reward", snapshot_value(p.reward, RunReward::write));
                   },
                   [&](const RewardPickedPayload& p) {
                       put_text(m, "encounter_id", p.encounter_id);
                       put_text(m, "upgrade", p.upgrade);
                       put_integer(m, "seat", p.seat);
                   },
                   [&](const RaidClearedPayload& p) {
                       put_text(m, "encounter_id", p.encounter_id);
                       put_integer(m, "clears", p.clears);
                   },
                   [&](const EnemyPayload& p) { m.append_field("entity", snapshot_value(p.entity, enemy_to_native)); },
                   [&](const EnemyDepartedPayload& p) {
                       m.append_field("entity", snapshot_value(p.entity, enemy_to_native));
                       put_integer(m, "cause", p.cause);
                   },
                   [&](const ImpactPayload& p) { m.append_field("pos", NativeValue::vector(p.pos)); },
                   [&](const HazardPayload& p) { m.append_field("entity", snapshot_value(p.entity, write_telegraph)); },
                   [&](const RacePhasePayload& p) {
                       put_integer(m, "from", p.from);
                       put_integer(m, "phase", p.phase);
                       put_text(m, "id", p.id);
                   },
                   [&](const RaceTrackPayload& p) {
                       put_integer(m, "slot", p.slot);
                       m.append_field("track", snapshot_value(p.track, write_ship_track));
                   },
                   [&](const RaceLapPayload& p) {
                       put_integer(m, "slot", p.slot);
                       put_integer(m, "laps", p.laps);
                       put_integer(m, "bestLap", p.bestLap);
                   },
                   [&](const RaceFinishPayload& p) {
                       put_integer(m, "slot", p.slot);
                       put_integer(m, "totalTicks", p.totalTicks);
                   },
               },
               data);
    m.sort_fields();
    return m;
}

NativeValue write_event(const Event& event) {
    // Appended in ascending key order, so no sort is needed.
    NativeValue m = NativeValue::map();
    m.fields.reserve(5);
    m.append_field("data", write_event_payload(event.data()));
    m.append_field("entity", NativeValue::integer(event.entity()));
    m.append_field("kind", NativeValue::text(event_kind_name(event.kind())));
    m.append_field("ordinal", NativeValue::integer(event.ordinal()));
    m.append_field("tick", NativeValue::integer(event.tick()));
    return m;
}

bool read_enemy_entity(const NativeValue& data, std::shared_ptr<const EnemyRecord>& out) {
    int64_t taken = 0;
    return take_snapshot(data, "entity", out, taken, read_enemy_record);
}

bool read_event_payload(EventKind kind, const NativeValue& data, EventPayload& out) {
    if (data.kind != ValueKind::MAP) return false;
    switch (kind) {
    case EventKind::RACE_PHASE:
        return read_payload_as<RacePhasePayload>(data, out, [&](RacePhasePayload& p, int64_t& n) {
            return native_take(data, "from", p.from, n) && native_take(data, "phase", p.phase, n) &&
                   native_take(data, "id", p.id, n);
        });
    case EventKind::RACE_PICKUP:
    case EventKind::RACE_ITEM:
    case EventKind::RACE_WALL:
    case EventKind::RACE_RECOVER:
        return read_payload_as<RaceTrackPayload>(data, out, [&](RaceTrackPayload& p, int64_t& n) {
            return native_take(data, "slot", p.slot, n) &&
                   take_snapshot(data, "track", p.track, n, read_ship_track);
        });
    case EventKind::RACE_LAP:
        return read_payload_as<RaceLapPayload>(data, out, [&](RaceLapPayload& p, int64_t& n) {
            return native_take(data, "slot", p.slot, n) && native_take(data, "laps", p.laps, n) &&
                   native_take(data, "bestLap", p.bestLap, n);
        });
    case EventKind::RACE_FINISH:
        return read_payload_as<RaceFinishPayload>(data, out, [&](RaceFinishPayload& p, int64_t& n) {
            return native_take(data, "slot", p.slot, n) &&
                   native_take(data, "totalTicks", p.totalTicks, n);
        });
    case EventKind::ANCHOR_PICKUP:
    case EventKind::ANCHOR_CAST:
    case EventKind::ANCHOR_RELEASE:
    case EventKind::PILOT_RESPAWN:
        return read_payload_as<EmptyPayload>(data, out, [](EmptyPayload&, int64_t&) { return true; });
    case EventKind::SIGNATURE_CAST:
        // The seat form first; the racing form only when that fails.
        return read_payload_as<SignatureSeatPayload>(data, out,
                                                     [&](SignatureSeatPayload& p, int64_t& n) {
                                                         return native_take(data, "hull_id", p.hull_id, n) &&
                                                                native_take(data, "seat", p.seat, n);
                                                     }) ||
               read_payload_as<SignatureSlotPayload>(data, out, [&](SignatureSlotPayload& p, int64_t& n) {
                   return native_take(data, "slot", p.slot, n) && native_take(data, "hullId", p.hullId, n);
               });
    case EventKind::WEAPON_FIRED:
        return read_payload_as<WeaponFiredPayload>(data, out, [&](WeaponFiredPayload& p, int64_t& n) {
            return native_take(data, "hull_id", p.hull_id, n) && native_take(data, "seat", p.seat, n) &&
                   native_take(data, "charged", p.charged, n) &&
                   native_take(data, "sustaining", p.sustaining, n) &&
                   native_take(data, "ramped", p.ramped, n);
        });
    case EventKind::ANCHOR_LATCH:
        return read_payload_as<AnchorLatchPayload>(data, out, [&](AnchorLatchPayload& p, int64_t& n) {
            return native_take(data, "body", p.body, n) && native_take(data, "x", p.x, n) &&
                   native_take(data, "y", p.y, n);
        });
    case EventKind::ANCHOR_REEL:
        return read_payload_as<AnchorReelPayload>(data, out, [&](AnchorReelPayload& p, int64_t& n) {
            return native_take(data, "length", p.length, n);
        });
    case EventKind::PILOT_DOWNED:
        return read_payload_as<PilotDownedPayload>(
            data, out, [&](PilotDownedPayload& p, int64_t& n) { return native_take(data, "by", p.by, n); });
    case EventKind::RAID_LEG_ENTERED:
        return read_payload_as<RaidLegPayload>(data, out, [&](RaidLegPayload& p, int64_t& n) {
            return native_take(data, "run_id", p.run_id, n) && native_take(data, "index", p.index, n) &&
                   native_take(data, "encounter_id", p.encounter_id, n);
        });
    case EventKind::TRANSITION_ENTERED:
        return read_payload_as<TransitionPayload>(data, out, [&](TransitionPayload& p, int64_t& n) {
            return native_take(data, "encounter_id", p.encounter_id, n);
        });
    case EventKind::RAID_REWARD_OFFERED:
        return read_payload_as<RewardOfferedPayload>(data, out, [&](RewardOfferedPayload& p, int64_t& n) {
            return native_take(data, "encounter_id", p.encounter_id, n) &&
                   take_snapshot(data, "reward", p.reward, n, RunReward::read);
        });
    case EventKind::RAID_REWARD_PICKED:
        return read_payload_as<RewardPickedPayload>(data, out, [&](RewardPickedPayload& p, int64_t& n) {
            return native_take(data, "encounter_id", p.encounter_id, n) &&
                   native_take(data, "upgrade", p.upgrade, n) && native_take(data, "seat", p.seat, n);
        });
    case EventKind::RAID_CLEARED:
        return read_payload_as<RaidClearedPayload>(data, out, [&](RaidClearedPayload& p, int64_t& n) {
            return native_take(data, "encounter_id", p.encounter_id, n) &&
                   native_take(data, "clears", p.clears, n);
        });
    case EventKind::ENEMY_BORN:
    case EventKind::HIVE_VENT:
    case EventKind::ENEMY_DETONATED:
        return read_payload_as<EnemyPayload>(data, out, [&](EnemyPayload& p, int64_t& n) {
            return take_snapshot(data, "entity", p.entity, n, read_enemy_record);
        });
    case EventKind::ENEMY_DEPARTED:
        return read_payload_as<EnemyDepartedPayload>(data, out, [&](EnemyDepartedPayload& p, int64_t& n) {
            return take_snapshot(data, "entity", p.entity, n, read_enemy_record) &&
                   native_take(data, "cause", p.cause, n);
        });
    case EventKind::EXPLOSIVE_IMPACT:
        return read_payload_as<ImpactPayload>(
            data, out, [&](ImpactPayload& p, int64_t& n) { return native_take(data, "pos", p.pos, n); });
    case EventKind::HAZARD_IMPACT:
    case EventKind::HAZARD_BORN:
        return read_payload_as<HazardPayload>(data, out, [&](HazardPayload& p, int64_t& n) {
            return take_snapshot(data, "entity", p.entity, n, read_telegraph);
        });
    }
    return false;  // codes 28 to 255
}

bool read_event(const NativeValue& value, Event& out) {
    if (value.kind != ValueKind::MAP || value.fields.size() != 5) return false;
    int64_t tick = 0;
    int64_t ordinal = 0;
    int64_t entity = 0;
    std::string kind_name;
    int64_t taken = 0;
    if (!native_take(value, "tick", tick, taken) || !native_take(value, "ordinal", ordinal, taken) ||
        !native_take(value, "entity", entity, taken) || !native_take(value, "kind", kind_name, taken)) {
        return false;
    }
    const NativeValue* data = find_field(value, "data", ValueKind::MAP);
    if (!data || tick < 0 || ordinal < 0) return false;
    EventKind kind{};
    if (!parse_event_kind(kind_name, kind)) return false;
    EventPayload payload;
    if (!read_event_payload(kind, *data, payload)) return false;
    out = Event(Event::Checked{}, tick, ordinal, kind, entity, std::move(payload));
    return true;
}

} // namespace hv
