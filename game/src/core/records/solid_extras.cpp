#include "core/records/solid_extras.h"

#include <cstring>
#include <utility>

namespace hv {

namespace {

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

const ExtrasField* find_field(const std::string& key) {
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
        if (f->integer) {
            std::optional<int64_t>& slot = fresh.*f->integer;
            if (slot || member.second.kind != ValueKind::INTEGER) return false;
            slot = member.second.num;
        } else {
            std::optional<bool>& slot = fresh.*f->flag;
            if (slot || member.second.kind != ValueKind::BOOLEAN) return false;
            slot = member.second.flag != 0;
        }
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

} // namespace hv
