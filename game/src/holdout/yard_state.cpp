#include "holdout/yard_state.h"

#include <string>
#include <utility>

#include "records/field_readers.h"

namespace hv {

const char* yard_phase_word(int64_t phase) {
    switch (phase) {
    case 0: return "LIVE";
    case 1: return "BREAK";
    case 2: return "LOST";
    case 3: return "READY";
    default: return "";
    }
}

HoldoutState::~HoldoutState() = default;
YardState::~YardState() = default;

namespace {

// Keys of an objective map, in reading order.
struct ObjectiveKey {
    const char* key;
    int64_t ObjectiveRecord::*field;
};
constexpr ObjectiveKey kObjectiveKeys[] = {
    {"id", &ObjectiveRecord::id},           {"x", &ObjectiveRecord::x},
    {"y", &ObjectiveRecord::y},             {"hp", &ObjectiveRecord::hp},
    {"hpMax", &ObjectiveRecord::hpMax},     {"shield", &ObjectiveRecord::shield},
    {"shieldMax", &ObjectiveRecord::shieldMax}, {"hitTick", &ObjectiveRecord::hitTick},
    {"deadTick", &ObjectiveRecord::deadTick},   {"refillTick", &ObjectiveRecord::refillTick},
};

struct VesselKey {
    const char* key;
    int64_t VesselRecord::*field;
};
constexpr VesselKey kVesselKeys[] = {
    {"id", &VesselRecord::id},   {"x", &VesselRecord::x},       {"y", &VesselRecord::y},
    {"hp", &VesselRecord::hp},   {"ang", &VesselRecord::ang},   {"r", &VesselRecord::r},
    {"kind", &VesselRecord::kind}, {"hitTick", &VesselRecord::hitTick},
};

[[nodiscard]] bool read_contacts(const NativeValue& list, std::vector<ObjectiveContact>& out) {
    if (!list.is(ValueKind::ARRAY) || list.items.size() > kObjectiveContactsMax) return false;
    out.clear();
    for (const NativeValue& item : list.items) {
        if (!item.is(ValueKind::ARRAY) || item.items.size() != 6) return false;
        for (const NativeValue& n : item.items)
            if (!n.is(ValueKind::INTEGER)) return false;
        out.push_back(ObjectiveContact{item.items[0].num, item.items[1].num, item.items[2].num, item.items[3].num,
                                       item.items[4].num != 0, item.items[5].num != 0});
    }
    return true;
}

NativeValue write_contact(const ObjectiveContact& c) {
    NativeValue out = NativeValue::array();
    out.items.reserve(6);
    for (int64_t v : {c.attackerId, c.x, c.y, c.tick, int64_t{c.siege ? 1 : 0}, int64_t{c.shielded ? 1 : 0}})
        out.items.push_back(NativeValue::integer(v));
    return out;
}

NativeValue write_vessel(const VesselRecord& vessel) {
    NativeValue out = NativeValue::map();
    for (const VesselKey& k : kVesselKeys) out.append_field(k.key, NativeValue::integer(vessel.*k.field));
    out.sort_fields();
    return out;
}

// A required array of maps, each read by `read_item` into a fresh record.
template <typename Record, typename Read>
[[nodiscard]] bool read_record_list(const NativeValue& map, const char* key, std::vector<Record>& out, int64_t& counter,
                                    Read read_item) {
    const NativeValue* f = map.find(key);
    if (!f || !f->is(ValueKind::ARRAY)) return false;
    out.clear();
    for (const NativeValue& item : f->items) {
        Record record;
        if (!read_item(item, record)) return false;
        out.push_back(std::move(record));
    }
    ++counter;
    return true;
}

[[nodiscard]] bool read_siege_queue(const NativeValue& map, std::vector<EnemyKind>& out, int64_t& counter) {
    const NativeValue* f = map.find("siegeQueue");
    if (!f || !f->is(ValueKind::ARRAY)) return false;
    out.clear();
    for (const NativeValue& item : f->items) {
        EnemyKind kind{};
        if (!item.is(ValueKind::STRING) || !parse_enemy_kind(item.str, kind)) return false;
        out.push_back(kind);
    }
    ++counter;
    return true;
}

[[nodiscard]] bool read_escorts(const NativeValue& map, std::vector<std::vector<int64_t>>& out, int64_t& counter) {
    const NativeValue* f = map.find("escorts");
    if (!f || !f->is(ValueKind::ARRAY)) return false;
    out.clear();
    for (const NativeValue& group : f->items) {
        std::vector<int64_t> ids;
        if (!read_int_items(group, ids)) return false;
        out.push_back(std::move(ids));
    }
    ++counter;
    return true;
}

[[nodiscard]] bool read_threat(const NativeValue& map, YardThreat& out, int64_t& counter) {
    const NativeValue* f = map.find("threat");
    if (!f || !f->is(ValueKind::MAP)) return false;
    int64_t own = 0;
    if (!native_take(*f, "attackers", out.attackers, own) || !native_take(*f, "incoming", out.incoming, own) ||
        !native_take(*f, "struck", out.struck, own) || !native_all_taken(*f, own))
        return false;
    ++counter;
    return true;
}

[[nodiscard]] bool read_optional_integer_list(const NativeValue& map, const char* key,
                                              std::optional<std::vector<int64_t>>& out, int64_t& counter) {
    if (!map.find(key)) {
        out.reset();
        return true;
    }
    std::vector<int64_t> list;
    if (!native_take(map, key, list, counter)) return false;
    out = std::move(list);
    return true;
}

} // namespace

bool read_objective(const NativeValue& value, ObjectiveRecord& out) {
    if (!value.is(ValueKind::MAP)) return false;
    int64_t counter = 0;
    bool all = true;
    for (const ObjectiveKey& k : kObjectiveKeys) {
        if (!native_take(value, k.key, out.*k.field, counter)) {
            all = false;
            break;
        }
    }
    out.contacts.clear();
    if (const NativeValue* contacts = value.find("contacts")) {
        if (!read_contacts(*contacts, out.contacts)) return false;
        ++counter;
    }
    return all && native_all_taken(value, counter);
}

NativeValue write_objective(const ObjectiveRecord& objective) {
    NativeValue out = NativeValue::map();
    for (const ObjectiveKey& k : kObjectiveKeys) out.append_field(k.key, NativeValue::integer(objective.*k.field));
    if (!objective.contacts.empty()) {
        NativeValue list = NativeValue::array();
        list.items.reserve(objective.contacts.size());
        for (const ObjectiveContact& c : objective.contacts) list.items.push_back(write_contact(c));
        out.append_field("contacts", std::move(list));
    }
    out.sort_fields();
    return out;
}

bool read_vessel(const NativeValue& value, VesselRecord& out) {
    if (!value.is(ValueKind::MAP)) return false;
    int64_t counter = 0;
    for (const VesselKey& k : kVesselKeys)
        if (!native_take(value, k.key, out.*k.field, counter)) return false;
    return native_all_taken(value, counter);
}

void HoldoutState::write_fields(NativeValue& out) const {
    out.append_field("id", NativeValue::text(id));
    out.append_field("phase", NativeValue::integer(phase));
    if (epoch) out.append_field("epoch", NativeValue::integer(*epoch));
    const std::pair<const char*, int64_t> integers[] = {
        {"phaseTick", phaseTick},     {"round", round},           {"siegeOwner", siegeOwner},
        {"siegeTicket", siegeTicket}, {"siegeReadyTick", siegeReadyTick}, {"lostTick", lostTick},
        {"hot", hot},                 {"budgetBonus", budgetBonus}, {"besieged", besieged},
        {"drained", drained},         {"sentTick", sentTick},     {"remnantTick", remnantTick},
        {"clearTick", clearTick},     {"squadSize", squadSize},   {"respawnsLeft", respawnsLeft},
    };
    for (const auto& [key, v] : integers) out.append_field(key, NativeValue::integer(v));
    if (spawnPauseUntil >= 0) out.append_field("spawnPauseUntil", NativeValue::integer(spawnPauseUntil));
    if (spawnPausedTicks > 0) out.append_field("spawnPausedTicks", NativeValue::integer(spawnPausedTicks));
    out.append_field("milestone", NativeValue::boolean(milestone));
    out.append_field("lastReserve", NativeValue::boolean(lastReserve));
    out.append_field("plan", write_int_list(plan));
    out.append_field("spawnRows", write_int_list(spawnRows));
    out.append_field("spawnTicks", write_int_list(spawnTicks));

    NativeValue objectives = NativeValue::array();
    objectives.items.reserve(objs.size());
    for (const ObjectiveRecord& o : objs) objectives.items.push_back(write_objective(o));
    out.append_field("objs", std::move(objectives));

    NativeValue queue = NativeValue::array();
    queue.items.reserve(siegeQueue.size());
    for (EnemyKind kind : siegeQueue) queue.items.push_back(NativeValue::text(enemy_kind_name(kind)));
    out.append_field("siegeQueue", std::move(queue));

    NativeValue groups = NativeValue::array();
    groups.items.reserve(escorts.size());
    for (const std::vector<int64_t>& group : escorts) groups.items.push_back(write_int_list(group));
    out.append_field("escorts", std::move(groups));

    NativeValue t = NativeValue::map();
    t.append_field("attackers", write_int_list(threat.attackers));
    t.append_field("incoming", NativeValue::integer(threat.incoming));
    t.append_field("struck", NativeValue::integer(threat.struck));
    t.sort_fields();
    out.append_field("threat", std::move(t));

    if (completed) out.append_field("completed", NativeValue::integer(*completed));
    if (bossWon) out.append_field("bossWon", NativeValue::integer(*bossWon));
    if (victory) out.append_field("victory", NativeValue::boolean(*victory));
    if (bossReward) out.append_field("bossReward", NativeValue::boolean(*bossReward));
    if (victoryReady) out.append_field("victoryReady", write_int_list(*victoryReady));
}

bool HoldoutState::read_fields(const NativeValue& value, int64_t& counter) {
    if (!value.is(ValueKind::MAP)) return false;
    if (!native_take(value, "id", id, counter)) return false;
    if (!native_take(value, "phase", phase, counter)) return false;
    if (static_cast<uint64_t>(phase) > 3) return false;
    if (!native_take(value, "epoch", epoch, counter)) return false;

    const std::pair<const char*, int64_t*> required[] = {
        {"phaseTick", &phaseTick},     {"round", &round},           {"siegeOwner", &siegeOwner},
        {"siegeTicket", &siegeTicket}, {"siegeReadyTick", &siegeReadyTick}, {"lostTick", &lostTick},
        {"hot", &hot},                 {"budgetBonus", &budgetBonus}, {"besieged", &besieged},
        {"drained", &drained},         {"sentTick", &sentTick},     {"remnantTick", &remnantTick},
        {"clearTick", &clearTick},     {"squadSize", &squadSize},   {"respawnsLeft", &respawnsLeft},
    };
    for (const auto& [key, field] : required)
        if (!native_take(value, key, *field, counter)) return false;

    std::optional<int64_t> pause_until;
    if (!native_take(value, "spawnPauseUntil", pause_until, counter)) return false;
    spawnPauseUntil = pause_until.value_or(-1);
    if (spawnPauseUntil < -1) return false;
    std::optional<int64_t> paused;
    if (!native_take(value, "spawnPausedTicks", paused, counter)) return false;
    spawnPausedTicks = paused.value_or(0);
    if (spawnPausedTicks < 0) return false;

    if (!native_take(value, "milestone", milestone, counter)) return false;
    if (!native_take(value, "lastReserve", lastReserve, counter)) return false;
    if (!native_take(value, "plan", plan, counter)) return false;
    if (!native_take(value, "spawnRows", spawnRows, counter)) return false;
    if (!native_take(value, "spawnTicks", spawnTicks, counter)) return false;
    if (spawnRows.size() != spawnTicks.size()) return false;
    const int64_t plan_size = static_cast<int64_t>(plan.size());
    for (size_t i = 0; i < spawnRows.size(); ++i)
        if (spawnRows[i] < 0 || spawnRows[i] >= plan_size || spawnTicks[i] < 0) return false;

    if (!read_record_list(value, "objs", objs, counter, read_objective)) return false;
    if (!read_siege_queue(value, siegeQueue, counter)) return false;
    if (!read_escorts(value, escorts, counter)) return false;
    if (!read_threat(value, threat, counter)) return false;
    if (!native_take(value, "completed", completed, counter)) return false;
    if (!native_take(value, "bossWon", bossWon, counter)) return false;
    if (!native_take(value, "victory", victory, counter)) return false;
    if (!native_take(value, "bossReward", bossReward, counter)) return false;
    return read_optional_integer_list(value, "victoryReady", victoryReady, counter);
}

void YardState::write_fields(NativeValue& out) const {
    HoldoutState::write_fields(out);
    out.append_field("focus", write_int_list(focus));
    out.append_field("ocKind", write_int_list(ocKind));
    out.append_field("ocUntil", write_int_list(ocUntil));
    out.append_field("ocFrom", write_int_list(ocFrom));
    out.append_field("ocBurstTick", write_int_list(ocBurstTick));
    out.append_field("focusTick", NativeValue::integer(focusTick));
    out.append_field("site", NativeValue::integer(site));
    out.append_field("bloomTick", NativeValue::integer(bloomTick));
    out.append_field("bloomX", NativeValue::integer(bloomX));
    out.append_field("bloomY", NativeValue::integer(bloomY));
    NativeValue list = NativeValue::array();
    list.items.reserve(vessels.size());
    for (const VesselRecord& v : vessels) list.items.push_back(write_vessel(v));
    out.append_field("vessels", std::move(list));
}

bool YardState::read_fields(const NativeValue& value, int64_t& counter) {
    if (!HoldoutState::read_fields(value, counter)) return false;
    return native_take(value, "focus", focus, counter) && native_take(value, "ocKind", ocKind, counter) &&
           native_take(value, "ocUntil", ocUntil, counter) &&
           native_take(value, "ocFrom", ocFrom, counter) &&
           native_take(value, "ocBurstTick", ocBurstTick, counter) &&
           native_take(value, "focusTick", focusTick, counter) &&
           native_take(value, "site", site, counter) &&
           native_take(value, "bloomTick", bloomTick, counter) &&
           native_take(value, "bloomX", bloomX, counter) &&
           native_take(value, "bloomY", bloomY, counter) &&
           read_record_list(value, "vessels", vessels, counter, read_vessel);
}

} // namespace hv
