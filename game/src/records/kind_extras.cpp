#include "records/kind_extras.h"

#include <cstring>
#include <string_view>

namespace hv {

namespace {

// Sets an unset integer field; refuses a repeated key or another kind
// (a decimal is no integer).
[[nodiscard]] bool set_once(std::optional<int64_t>& field, const NativeValue& v) {
    if (field.has_value() || !v.is(ValueKind::INTEGER)) return false;
    field = v.num;
    return true;
}

[[nodiscard]] bool set_once(std::optional<bool>& field, const NativeValue& v) {
    if (field.has_value() || !v.is(ValueKind::BOOLEAN)) return false;
    field = v.flag != 0;
    return true;
}

} // namespace

size_t ShipExtras::present_count() const {
    return static_cast<size_t>(aegisHp.has_value()) + breakTick.has_value() + chargeStartTick.has_value() +
           firedCharged.has_value() + rampSinceTick.has_value();
}

bool read_ship_extras(const NativeValue& value, ShipExtras& out) {
    if (!value.is(ValueKind::MAP)) return false;
    ShipExtras rec;
    for (const NativeField& f : value.fields) {
        const std::string_view key = f.first;
        bool ok = false;
        // The lengths of the five keys differ, so the length picks the only candidate.
        switch (key.size()) {
        case 7: ok = key == "aegisHp" && set_once(rec.aegisHp, f.second); break;
        case 9: ok = key == "breakTick" && set_once(rec.breakTick, f.second); break;
        case 15: ok = key == "chargeStartTick" && set_once(rec.chargeStartTick, f.second); break;
        case 12: ok = key == "firedCharged" && set_once(rec.firedCharged, f.second); break;
        case 13: ok = key == "rampSinceTick" && set_once(rec.rampSinceTick, f.second); break;
        default: break;
        }
        if (!ok) return false;
    }
    out = rec;
    return true;
}

NativeValue write_ship_extras(const ShipExtras& extras) {
    NativeValue m = NativeValue::map();
    m.fields.reserve(extras.present_count());
    if (extras.aegisHp) m.append_field("aegisHp", NativeValue::integer(*extras.aegisHp));
    if (extras.breakTick) m.append_field("breakTick", NativeValue::integer(*extras.breakTick));
    if (extras.chargeStartTick) m.append_field("chargeStartTick", NativeValue::integer(*extras.chargeStartTick));
    if (extras.firedCharged) m.append_field("firedCharged", NativeValue::boolean(*extras.firedCharged));
    if (extras.rampSinceTick) m.append_field("rampSinceTick", NativeValue::integer(*extras.rampSinceTick));
    return m;
}

namespace {

// The solid family is large: one table drives its reader, writer and count.
struct ExtrasField {
    const char* key;
    size_t length;
    std::optional<int64_t> SolidExtras::*integer;
    std::optional<bool> SolidExtras::*flag;
};

#define HV_INT(name) {#name, sizeof(#name) - 1, &SolidExtras::name, nullptr}
#define HV_BOOL(name) {#name, sizeof(#name) - 1, nullptr, &SolidExtras::name}

// Key order: the writer emits in this order without sorting.
constexpr ExtrasField kFields[] = {
    HV_INT(ang),      HV_INT(art),     HV_BOOL(barge), HV_BOOL(chase),        HV_INT(chunk), HV_INT(downAt),
    HV_BOOL(drift),   HV_INT(gap),     HV_INT(gate),   HV_INT(half),          HV_INT(halfW), HV_INT(hingeVelocity),
    HV_INT(hitAt),    HV_INT(hitHalf), HV_INT(lane),   HV_INT(lock),          HV_INT(mini),  HV_INT(orbitAng),
    HV_INT(orbitR),   HV_INT(pocket),  HV_BOOL(raft),  HV_INT(rib),           HV_INT(row),   HV_INT(seat),
    HV_INT(slag),     HV_INT(span),    HV_INT(vx),     HV_INT(vy),            HV_INT(wreck),
};

#undef HV_INT
#undef HV_BOOL

[[nodiscard]] const ExtrasField* find_field(const std::string& key) {
    for (const ExtrasField& f : kFields) {
        if (f.length == key.size() && std::memcmp(f.key, key.data(), f.length) == 0) return &f;
    }
    return nullptr;
}

} // namespace

size_t SolidExtras::present_count() const {
    size_t n = 0;
    for (const ExtrasField& f : kFields) n += f.integer ? (this->*f.integer).has_value() : (this->*f.flag).has_value();
    return n;
}

bool read_solid_extras(const NativeValue& value, SolidExtras& out) {
    if (value.kind != ValueKind::MAP) return false;
    SolidExtras fresh;
    for (const NativeField& member : value.fields) {
        const ExtrasField* f = find_field(member.first);
        if (!f) return false;
        const bool ok = f->integer ? set_once(fresh.*f->integer, member.second) : set_once(fresh.*f->flag, member.second);
        if (!ok) return false;
    }
    out = fresh;
    return true;
}

NativeValue write_solid_extras(const SolidExtras& extras) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(extras.present_count());
    for (const ExtrasField& f : kFields) {
        if (f.integer) {
            if (const auto& v = extras.*f.integer) out.append_field(f.key, NativeValue::integer(*v));
        } else if (const auto& v = extras.*f.flag) {
            out.append_field(f.key, NativeValue::boolean(*v));
        }
    }
    return out;
}

size_t CellExtras::present_count() const { return static_cast<size_t>(spit.has_value()) + stamp.has_value(); }

bool read_cell_extras(const NativeValue& value, CellExtras& out) {
    if (!value.is(ValueKind::MAP)) return false;
    CellExtras rec;
    for (const NativeField& f : value.fields) {
        const std::string_view key = f.first;
        const bool ok = (key == "spit" && set_once(rec.spit, f.second)) || (key == "stamp" && set_once(rec.stamp, f.second));
        if (!ok) return false;
    }
    out = rec;
    return true;
}

NativeValue write_cell_extras(const CellExtras& extras) {
    NativeValue m = NativeValue::map();
    m.fields.reserve(extras.present_count());
    if (extras.spit) m.append_field("spit", NativeValue::integer(*extras.spit));
    if (extras.stamp) m.append_field("stamp", NativeValue::integer(*extras.stamp));
    return m;
}

} // namespace hv
