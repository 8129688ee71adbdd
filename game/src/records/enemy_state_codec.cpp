#include "records/enemy_state_codec.h"

#include <string_view>

#include "base/fatal.h"
#include "records/enemy_state.h"
#include "records/field_readers.h"

namespace hv {

namespace {

// ---- writers, one per field type ----

void put(NativeFields& out, const char* key, int64_t v) { out.emplace_back(key, NativeValue::integer(v)); }
void put(NativeFields& out, const char* key, bool v) { out.emplace_back(key, NativeValue::boolean(v)); }
void put(NativeFields& out, const char* key, const std::optional<int64_t>& v) {
    if (v) put(out, key, *v);
}
void put(NativeFields& out, const char* key, const std::optional<bool>& v) {
    if (v) put(out, key, *v);
}
NativeValue integer_array(const int64_t* data, size_t n) {
    NativeValue a = NativeValue::array();
    a.items.reserve(n);
    for (size_t i = 0; i < n; ++i) a.items.push_back(NativeValue::integer(data[i]));
    return a;
}
void put(NativeFields& out, const char* key, const std::vector<int64_t>& v) {
    out.emplace_back(key, integer_array(v.data(), v.size()));
}
void put(NativeFields& out, const char* key, const std::array<int64_t, 4>& v) {
    out.emplace_back(key, integer_array(v.data(), v.size()));
}
void put(NativeFields& out, const char* key, const std::string& v) { out.emplace_back(key, NativeValue::text(v)); }
void put(NativeFields& out, const char* key, const Vec& v) { out.emplace_back(key, NativeValue::vector(v)); }
void put(NativeFields& out, const char* key, const std::optional<EnemySupport>& v) {
    if (v) out.emplace_back(key, write_support(*v));
}
void put(NativeFields& out, const char* key, const std::vector<RegentPulse>& v) {
    NativeValue a = NativeValue::array();
    a.items.reserve(v.size());
    for (const RegentPulse& p : v) a.items.push_back(write_pulse(p));
    out.emplace_back(key, std::move(a));
}

// ---- readers of the state's own field types; each found key adds one to the counter ----

[[nodiscard]] bool all_integers(const NativeValue& a) {
    for (const NativeValue& item : a.items) {
        if (item.kind != ValueKind::INTEGER) return false;
    }
    return true;
}
[[nodiscard]] bool native_take(const NativeValue& m, const char* key, std::array<int64_t, 4>& out, int64_t& counter) {
    const NativeValue* f = m.find(key);
    if (!f || f->kind != ValueKind::ARRAY || f->items.size() != 4 || !all_integers(*f)) return false;
    for (size_t i = 0; i < 4; ++i) out[i] = f->items[i].num;
    ++counter;
    return true;
}
[[nodiscard]] bool native_take(const NativeValue& m, const char* key, std::optional<EnemySupport>& out, int64_t& counter) {
    const NativeValue* f = m.find(key);
    if (!f) {
        out.reset();
        return true;
    }
    EnemySupport support;
    if (!read_support(*f, support)) return false;
    out = std::move(support);
    ++counter;
    return true;
}
[[nodiscard]] bool native_take(const NativeValue& m, const char* key, std::vector<RegentPulse>& out, int64_t& counter) {
    const NativeValue* f = m.find(key);
    if (!f || f->kind != ValueKind::ARRAY) return false;
    std::vector<RegentPulse> pulses(f->items.size());
    for (size_t i = 0; i < f->items.size(); ++i) {
        if (!read_pulse(f->items[i], pulses[i])) return false;
    }
    out = std::move(pulses);
    ++counter;
    return true;
}

// ---- per-kind field lists, from the one table ----

#define F(type, name, fresh) put(out, #name, s.name);
#define HV_ENEMY_STATE(id, T, ...) \
    void put_fields([[maybe_unused]] NativeFields& out, [[maybe_unused]] const T& s) { __VA_ARGS__ }
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
#undef F

#define F(type, name, fresh) &&native_take(m, #name, s.name, counter)
#define HV_ENEMY_STATE(id, T, ...)                                                                   \
    [[nodiscard]] bool take_fields([[maybe_unused]] const NativeValue& m, [[maybe_unused]] T& s,     \
                                   [[maybe_unused]] int64_t& counter) {                              \
        return true __VA_ARGS__;                                                                     \
    }
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
#undef F

const std::string& local_hit_key() {
    static const std::string key = "localHit";
    return key;
}

void put_common(NativeFields& out, const EnemyCommonState& c) {
    put(out, "holdoutObjective", c.holdoutObjective);
    put(out, "playerSeeking", c.playerSeeking);
    put(out, "raceSite", c.raceSite);
    put(out, "supportGeneration", c.supportGeneration);
    put(out, "supportMember", c.supportMember);
    put(out, "supportOwner", c.supportOwner);
    put(out, "supportSlot", c.supportSlot);
    for (uint32_t seat = 0; seat < 16; ++seat) {
        if (c.localHitSeats & (1u << seat)) put(out, (local_hit_key() + std::to_string(seat)).c_str(), c.localHit[seat]);
    }
}

[[nodiscard]] bool take_common(const NativeValue& m, EnemyCommonState& c, int64_t& counter) {
    if (!(native_take(m, "holdoutObjective", c.holdoutObjective, counter) &&
          native_take(m, "playerSeeking", c.playerSeeking, counter) && native_take(m, "raceSite", c.raceSite, counter) &&
          native_take(m, "supportGeneration", c.supportGeneration, counter) &&
          native_take(m, "supportMember", c.supportMember, counter) &&
          native_take(m, "supportOwner", c.supportOwner, counter) &&
          native_take(m, "supportSlot", c.supportSlot, counter))) {
        return false;
    }
    const std::string& prefix = local_hit_key();
    for (const NativeField& f : m.fields) {
        const std::string_view key = f.first;
        if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) continue;
        const std::string_view digits = key.substr(prefix.size());
        if (digits.size() > 2) return false;
        uint32_t seat = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9') return false;
            seat = seat * 10 + static_cast<uint32_t>(ch - '0');
        }
        if (digits.size() == 2 && digits[0] == '0') return false;
        if (seat > 15 || (c.localHitSeats & (1u << seat))) return false;
        if (f.second.kind != ValueKind::INTEGER) return false;
        c.localHit[seat] = f.second.num;
        c.localHitSeats = static_cast<uint16_t>(c.localHitSeats | (1u << seat));
        ++counter;
    }
    return true;
}

template <typename T>
[[nodiscard]] bool restore_kind(const NativeValue& m, EnemyCommonState& common, EnemyStateHolder& state) {
    // Read into a working copy; the destinations change only on success.
    EnemyStateHolder working;
    T& record = working.emplace<T>();
    EnemyCommonState working_common;
    int64_t counter = 0;
    if (!take_fields(m, record, counter)) return false;
    if (!take_common(m, working_common, counter)) return false;
    if (!native_all_taken(m, counter)) return false;
    common = working_common;
    EnemyStateHolder::move_assign(state, working);
    return true;
}

} // namespace

NativeValue capture(const EnemyCommonState& common, const EnemyStateHolder& state) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(40);
    switch (state.kind()) {
#define HV_ENEMY_STATE(id, T, ...)                    \
    case EnemyKind::id:                               \
        put_fields(out.fields, *state.get_if<T>());   \
        break;
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
    default:
        fatal("enemy state: capture of an unset record");
    }
    put_common(out.fields, common);
    out.sort_fields();
    return out;
}

bool restore(EnemyKind kind, const NativeValue& value, EnemyCommonState& common, EnemyStateHolder& state) {
    if (value.kind != ValueKind::MAP) return false;
    switch (kind) {
#define HV_ENEMY_STATE(id, T, ...) \
    case EnemyKind::id:            \
        return restore_kind<T>(value, common, state);
#include "records/enemy_state_fields.def"
#undef HV_ENEMY_STATE
    default:
        return false;
    }
}

bool read_support(const NativeValue& value, EnemySupport& out) {
    if (value.kind != ValueKind::MAP || value.fields.size() != 3) return false;
    const NativeValue* clock = value.find("clock");
    const NativeValue* next = value.find("next");
    const NativeValue* slots = value.find("slots");
    if (!clock || !next || !slots) return false;
    if (clock->kind != ValueKind::INTEGER || next->kind != ValueKind::INTEGER || slots->kind != ValueKind::ARRAY) {
        return false;
    }
    if (clock->num < 0 || next->num < 0) return false;
    EnemySupport support;
    support.clock = clock->num;
    support.next = next->num;
    support.slots.reserve(slots->items.size());
    for (const NativeValue& item : slots->items) {
        if (item.kind != ValueKind::MAP || item.fields.size() != 4) return false;
        EnemySupportSlot slot;
        int64_t counter = 0;
        if (!(native_take(item, "entry", slot.entry, counter) &&
              native_take(item, "generation", slot.generation, counter) &&
              native_take(item, "queued", slot.queued, counter) &&
              native_take(item, "ready", slot.ready, counter) && native_all_taken(item, counter))) {
            return false;
        }
        if (slot.entry < 0 || slot.generation < 0 || slot.ready < 0 || slot.generation >= support.next) return false;
        support.slots.push_back(slot);
    }
    out = std::move(support);
    return true;
}

NativeValue write_support(const EnemySupport& support) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(3);
    put(out.fields, "clock", support.clock);
    put(out.fields, "next", support.next);
    NativeValue slots = NativeValue::array();
    slots.items.reserve(support.slots.size());
    for (const EnemySupportSlot& s : support.slots) {
        NativeValue slot = NativeValue::map();
        slot.fields.reserve(4);
        put(slot.fields, "entry", s.entry);
        put(slot.fields, "generation", s.generation);
        put(slot.fields, "queued", s.queued);
        put(slot.fields, "ready", s.ready);
        slots.items.push_back(std::move(slot));
    }
    out.fields.emplace_back("slots", std::move(slots));
    return out;  // keys written in canonical order
}

bool read_pulse(const NativeValue& value, RegentPulse& out) {
    if (value.kind != ValueKind::MAP || value.fields.size() != 2) return false;
    const NativeValue* targets = value.find("targets");
    const NativeValue* tick = value.find("tick");
    if (!targets || !tick || targets->kind != ValueKind::ARRAY || tick->kind != ValueKind::INTEGER) return false;
    RegentPulse pulse;
    pulse.tick = tick->num;
    pulse.targets.reserve(targets->items.size());
    for (const NativeValue& item : targets->items) {
        if (item.kind != ValueKind::MAP || item.fields.size() != 2) return false;
        RegentPulseTarget target;
        int64_t counter = 0;
        if (!(native_take(item, "direction", target.direction, counter) &&
              native_take(item, "id", target.id, counter) && native_all_taken(item, counter))) {
            return false;
        }
        pulse.targets.push_back(target);
    }
    out = std::move(pulse);
    return true;
}

NativeValue write_pulse(const RegentPulse& pulse) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(2);
    NativeValue targets = NativeValue::array();
    targets.items.reserve(pulse.targets.size());
    for (const RegentPulseTarget& t : pulse.targets) {
        NativeValue target = NativeValue::map();
        target.fields.reserve(2);
        put(target.fields, "direction", t.direction);
        put(target.fields, "id", t.id);
        targets.items.push_back(std::move(target));
    }
    out.fields.emplace_back("targets", std::move(targets));
    put(out.fields, "tick", pulse.tick);
    return out;
}

} // namespace hv
