#include "records/solid_record.h"

#include <utility>

namespace hv {

bool read_solid_record(const NativeValue& value, SolidRecord& out) {
    SolidRecord solid;
    int64_t counter = 0;
    if (!read_body_core(value, solid.body, counter) || !solid.body.r) return false;
    if (!native_take(value, "contact", solid.contact, counter)) return false;
    if (!native_take(value, "blocks", solid.blocks, counter)) return false;
    if (!native_take(value, "style", solid.style, counter)) return false;
    if (const NativeValue* k = value.find("k")) {
        SolidExtras extras;
        if (!read_solid_extras(*k, extras)) return false;
        solid.k = std::move(extras);
        ++counter;
    }
    if (!native_all_taken(value, counter)) return false;
    out = std::move(solid);
    return true;
}

NativeValue write_solid_record(const SolidRecord& solid) {
    NativeValue out;
    write_body_core(solid.body, out);
    out.append_field("contact", NativeValue::integer(solid.contact));
    if (solid.blocks) out.append_field("blocks", NativeValue::integer(*solid.blocks));
    if (solid.style) out.append_field("style", NativeValue::text(*solid.style));
    if (solid.k) out.append_field("k", write_solid_extras(*solid.k));
    out.sort_fields();
    return out;
}

} // namespace hv
