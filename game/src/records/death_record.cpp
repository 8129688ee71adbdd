#include "records/death_record.h"

#include "records/field_readers.h"

namespace hv {

bool read_death_record(const NativeValue& value, DeathRecord& out) {
    if (value.kind != ValueKind::MAP) return false;
    DeathRecord rec;
    int64_t counter = 0;
    if (!(native_take(value, "id", rec.id, counter) && native_take(value, "tick", rec.tick, counter) &&
          native_take(value, "cause", rec.cause, counter) &&
          native_take(value, "pos", rec.pos, counter) &&
          native_take(value, "facing", rec.facing, counter) &&
          native_take(value, "vel", rec.vel, counter))) {
        return false;
    }
    const NativeValue* kind = value.find("kind");
    if (!kind || kind->kind != ValueKind::STRING || !parse_enemy_kind(kind->str, rec.kind)) return false;
    ++counter;
    if (!(native_take(value, "supportOwner", rec.supportOwner, counter) &&
          native_take(value, "impactTick", rec.impactTick, counter) &&
          native_take(value, "refundTick", rec.refundTick, counter) &&
          native_take(value, "killer", rec.killer, counter) &&
          native_take(value, "art", rec.art, counter))) {
        return false;
    }
    if (!native_all_taken(value, counter)) return false;
    out = std::move(rec);
    return true;
}

NativeValue death_record_to_native(const DeathRecord& record) {
    NativeValue out = NativeValue::map();
    out.fields.reserve(12);
    out.append_field("id", NativeValue::integer(record.id));
    out.append_field("tick", NativeValue::integer(record.tick));
    out.append_field("cause", NativeValue::integer(record.cause));
    out.append_field("kind", NativeValue::text(enemy_kind_name(record.kind)));
    out.append_field("pos", NativeValue::vector(record.pos));
    out.append_field("facing", NativeValue::vector(record.facing));
    out.append_field("vel", NativeValue::vector(record.vel));
    if (record.supportOwner) out.append_field("supportOwner", NativeValue::integer(*record.supportOwner));
    if (record.impactTick) out.append_field("impactTick", NativeValue::integer(*record.impactTick));
    if (record.refundTick) out.append_field("refundTick", NativeValue::integer(*record.refundTick));
    if (record.killer) out.append_field("killer", NativeValue::integer(*record.killer));
    if (record.art) out.append_field("art", NativeValue::text(*record.art));
    out.sort_fields();
    return out;
}

} // namespace hv
