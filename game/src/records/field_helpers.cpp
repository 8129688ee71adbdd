#include "records/field_helpers.h"

#include <utility>

namespace hv {

const NativeValue* native_field_find(const NativeValue& value, const char* key) { return value.find(key); }

const NativeValue* native_field_of_kind(const NativeValue& value, const char* key, ValueKind kind) {
    const NativeValue* f = value.find(key);
    return f && f->kind == kind ? f : nullptr;
}

bool native_field_integer(const NativeValue& value, const char* key, int64_t& out) {
    const NativeValue* f = native_field_of_kind(value, key, ValueKind::INTEGER);
    if (!f) return false;
    out = f->num;
    return true;
}

bool native_field_vector(const NativeValue& value, const char* key, Vec& out) {
    const NativeValue* f = native_field_of_kind(value, key, ValueKind::FIXED_VECTOR);
    if (!f) return false;
    out = Vec{f->x, f->y};
    return true;
}

namespace {

// Required: absent or wrong kind refuses. Optional: absent resets and succeeds,
// wrong kind still refuses.
template <typename T, typename Get>
bool take_required(const NativeValue& map, const char* key, ValueKind kind, T& out, int64_t& counter, Get get) {
    const NativeValue* f = map.find(key);
    if (!f || f->kind != kind) return false;
    out = get(*f);
    ++counter;
    return true;
}

template <typename T, typename Get>
bool take_optional(const NativeValue& map, const char* key, ValueKind kind, std::optional<T>& out, int64_t& counter,
                   Get get) {
    const NativeValue* f = map.find(key);
    if (!f) {
        out.reset();
        return true;
    }
    if (f->kind != kind) return false;
    out = get(*f);
    ++counter;
    return true;
}

int64_t get_integer(const NativeValue& v) { return v.num; }
bool get_boolean(const NativeValue& v) { return v.flag != 0; }
const std::string& get_text(const NativeValue& v) { return v.str; }
Vec get_vector(const NativeValue& v) { return Vec{v.x, v.y}; }

} // namespace

bool native_take_integer(const NativeValue& map, const char* key, int64_t& out, int64_t& counter) {
    return take_required(map, key, ValueKind::INTEGER, out, counter, get_integer);
}
bool native_take_optional_integer(const NativeValue& map, const char* key, std::optional<int64_t>& out,
                                  int64_t& counter) {
    return take_optional(map, key, ValueKind::INTEGER, out, counter, get_integer);
}
bool native_take_boolean(const NativeValue& map, const char* key, bool& out, int64_t& counter) {
    return take_required(map, key, ValueKind::BOOLEAN, out, counter, get_boolean);
}
bool native_take_optional_boolean(const NativeValue& map, const char* key, std::optional<bool>& out,
                                  int64_t& counter) {
    return take_optional(map, key, ValueKind::BOOLEAN, out, counter, get_boolean);
}
bool native_take_text(const NativeValue& map, const char* key, std::string& out, int64_t& counter) {
    return take_required(map, key, ValueKind::STRING, out, counter, get_text);
}
bool native_take_optional_text(const NativeValue& map, const char* key, std::optional<std::string>& out,
                               int64_t& counter) {
    return take_optional(map, key, ValueKind::STRING, out, counter, get_text);
}
bool native_take_vector(const NativeValue& map, const char* key, Vec& out, int64_t& counter) {
    return take_required(map, key, ValueKind::FIXED_VECTOR, out, counter, get_vector);
}
bool native_take_optional_vector(const NativeValue& map, const char* key, std::optional<Vec>& out,
                                 int64_t& counter) {
    return take_optional(map, key, ValueKind::FIXED_VECTOR, out, counter, get_vector);
}

bool native_integer_list(const NativeValue& value, std::vector<int64_t>& out) {
    if (!value.is(ValueKind::ARRAY)) return false;
    out.clear();
    for (const NativeValue& item : value.items) {
        if (!item.is(ValueKind::INTEGER)) return false;
        out.push_back(item.num);
    }
    return true;
}

bool native_take_integer_list(const NativeValue& map, const char* key, std::vector<int64_t>& out, int64_t& counter) {
    const NativeValue* f = map.find(key);
    if (!f || !native_integer_list(*f, out)) return false;
    ++counter;
    return true;
}

void native_fields_destroy(NativeFields& fields) { NativeFields().swap(fields); }

bool read_body_core(const NativeValue& value, BodyCore& out, int64_t& counter) {
    if (value.kind != ValueKind::MAP) return false;
    BodyCore core;
    int64_t taken = 0;
    if (!native_take_integer(value, "id", core.id, taken)) return false;
    if (!native_take_vector(value, "pos", core.pos, taken)) return false;
    if (!native_take_optional_vector(value, "vel", core.vel, taken)) return false;
    if (!native_take_optional_vector(value, "facing", core.facing, taken)) return false;
    if (!native_take_optional_integer(value, "hp", core.hp, taken)) return false;
    if (!native_take_optional_integer(value, "r", core.r, taken)) return false;
    if (!native_take_optional_integer(value, "gone", core.gone, taken)) return false;
    if (const NativeValue* shapes = value.find("shapes")) {
        if (!read_shape_list(*shapes, core.shapes)) return false;
        ++taken;
    }
    out = std::move(core);
    counter += taken;
    return true;
}

void write_body_core(const BodyCore& core, NativeValue& out) {
    out = NativeValue::map();
    out.append_field("id", NativeValue::integer(core.id));
    out.append_field("pos", NativeValue::vector(core.pos));
    if (core.vel) out.append_field("vel", NativeValue::vector(*core.vel));
    if (core.facing) out.append_field("facing", NativeValue::vector(*core.facing));
    if (core.hp) out.append_field("hp", NativeValue::integer(*core.hp));
    if (core.r) out.append_field("r", NativeValue::integer(*core.r));
    if (core.gone) out.append_field("gone", NativeValue::integer(*core.gone));
    if (core.shapes) out.append_field("shapes", write_shape_list(*core.shapes));
}

} // namespace hv
