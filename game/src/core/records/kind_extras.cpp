#include "core/records/kind_extras.h"

#include <string_view>

namespace hv {

namespace {

// Sets an unset integer field; refuses a repeated key or another kind
// (a decimal is no integer).
bool set_once(std::optional<int64_t>& field, const NativeValue& v) {
    if (field.has_value() || !v.is(ValueKind::INTEGER)) return false;
    field = v.num;
    return true;
}

bool set_once(std::optional<bool>& field, const NativeValue& v) {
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

} // namespace hv
