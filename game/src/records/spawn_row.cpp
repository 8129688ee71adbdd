#include "records/birth_overrides.h"
#include "records/field_readers.h"
#include "records/step_output.h"

namespace hv {

namespace {

// An integer, or a decimal kept as mantissa and exponent.
[[nodiscard]] bool take_exact(const NativeValue& map, const char* key, std::optional<ExactNumber>& out,
                              int64_t& counter) {
    const NativeValue* v = map.find(key);
    if (!v) return true;
    if (v->kind == ValueKind::INTEGER) {
        out = ExactNumber{true, v->num, 0};
    } else if (v->kind == ValueKind::FLOAT) {
        out = ExactNumber{false, v->num, v->exponent};
    } else {
        return false;
    }
    ++counter;
    return true;
}

NativeValue exact_value(const ExactNumber& number) {
    if (number.is_integer) return NativeValue::integer(number.value);
    NativeValue v;
    v.kind = ValueKind::FLOAT;
    v.num = number.value;
    v.exponent = number.exponent;
    return v;
}

void put(NativeValue& map, const char* key, const std::optional<int64_t>& value) {
    if (value) map.append_field(key, NativeValue::integer(*value));
}
void put(NativeValue& map, const char* key, const std::optional<bool>& value) {
    if (value) map.append_field(key, NativeValue::boolean(*value));
}
void put(NativeValue& map, const char* key, const std::optional<Vec>& value) {
    if (value) map.append_field(key, NativeValue::vector(*value));
}

} // namespace

SpawnRow SpawnRow::from_request(const enemy::SpawnRequest& request) {
    SpawnRow row;
    row.kind = request.kind;
    row.pos = request.pos;
    row.home = request.home;
    row.facing = request.facing;
    row.exact = request.exact;
    row.wp = request.wp;
    row.hpMilli = request.hpMilli;
    row.seats = request.seats;
    row.seatRule = request.seatRule;
    row.fields = request.fields;
    row.parent = request.parent;
    if (request.emerge) row.emerge = ExactNumber{true, *request.emerge, 0};
    if (request.fade) row.fade = ExactNumber{true, *request.fade, 0};
    return row;
}

bool SpawnRow::read(const NativeValue& value, SpawnRow& out) {
    if (value.kind != ValueKind::MAP) return false;
    int64_t counter = 0;
    SpawnRow row;
    const NativeValue* kind = value.find("kind");
    if (!kind || kind->kind != ValueKind::STRING || !parse_enemy_kind(kind->str, row.kind)) return false;
    ++counter;
    if (!native_take(value, "pos", row.pos, counter)) return false;
    if (const NativeValue* fields = value.find("fields")) {
        // A member the kind does not have would stop the simulation at birth.
        if (!read_birth_overrides(*fields, row.fields) || !birth_fields_fit(*row.fields, row.kind)) return false;
        ++counter;
    }
    if (!(native_take(value, "exact", row.exact, counter) &&
          native_take(value, "frail", row.frail, counter) &&
          native_take(value, "wp", row.wp, counter) &&
          native_take(value, "reach", row.reach, counter) &&
          native_take(value, "hpMilli", row.hpMilli, counter) &&
          native_take(value, "seats", row.seats, counter) &&
          native_take(value, "seatRule", row.seatRule, counter) &&
          native_take(value, "spawner", row.spawner, counter) &&
          native_take(value, "parent", row.parent, counter) &&
          native_take(value, "facing", row.facing, counter) &&
          native_take(value, "home", row.home, counter) &&
          take_exact(value, "emerge", row.emerge, counter) && take_exact(value, "fade", row.fade, counter))) {
        return false;
    }
    if (!native_all_taken(value, counter)) return false;
    out = std::move(row);
    return true;
}

NativeValue SpawnRow::write(const SpawnRow& row) {
    NativeValue out = NativeValue::map();
    out.append_field("kind", NativeValue::text(enemy_kind_name(row.kind)));
    out.append_field("pos", NativeValue::vector(row.pos));
    if (row.fields) out.append_field("fields", write_birth_overrides(*row.fields));
    put(out, "exact", row.exact);
    put(out, "frail", row.frail);
    put(out, "wp", row.wp);
    put(out, "reach", row.reach);
    put(out, "hpMilli", row.hpMilli);
    put(out, "seats", row.seats);
    put(out, "seatRule", row.seatRule);
    put(out, "spawner", row.spawner);
    put(out, "parent", row.parent);
    put(out, "facing", row.facing);
    put(out, "home", row.home);
    if (row.emerge) out.append_field("emerge", exact_value(*row.emerge));
    if (row.fade) out.append_field("fade", exact_value(*row.fade));
    out.sort_fields();
    return out;
}

} // namespace hv
