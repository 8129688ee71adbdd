#include "pilot/environment/field_readers.h"

namespace hv {

namespace {

const NativeValue* field_of(const NativeValue& value, std::string_view key, ValueKind kind) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(key);
    return f && f->is(kind) ? f : nullptr;
}

constexpr std::string_view kFlagPrefix = "has_";

bool is_flag_of(std::string_view key, std::string_view name) {
    return key.size() == name.size() + kFlagPrefix.size() && key.substr(0, kFlagPrefix.size()) == kFlagPrefix &&
           key.substr(kFlagPrefix.size()) == name;
}

// Shared head of the optional readers: the field to read, or null when it
// stays absent (not a map, missing, or gated off by its flag).
const NativeValue* optional_field(const NativeValue& value, std::string_view name) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(name);
    if (!f || !has_flag(value, name)) return nullptr;
    return f;
}

} // namespace

bool read_text(const NativeValue& value, std::string_view key, std::string& out) {
    const NativeValue* f = field_of(value, key, ValueKind::STRING);
    if (!f) return false;
    out = f->str;
    return true;
}

bool read_vec(const NativeValue& value, std::string_view key, Vec& out) {
    const NativeValue* f = field_of(value, key, ValueKind::FIXED_VECTOR);
    if (!f) return false;
    out = Vec{f->x, f->y};
    return true;
}

bool read_integer(const NativeValue& value, std::string_view key, int64_t& out) {
    const NativeValue* f = field_of(value, key, ValueKind::INTEGER);
    if (!f) return false;
    out = f->num;
    return true;
}

const NativeValue* find_array(const NativeValue& value, std::string_view key) {
    return field_of(value, key, ValueKind::ARRAY);
}

const NativeValue* find_map(const NativeValue& value, std::string_view key) {
    return field_of(value, key, ValueKind::MAP);
}

bool keys_allowed(const NativeValue& value, std::initializer_list<std::string_view> names) {
    if (!value.is(ValueKind::MAP)) return false;
    for (const NativeField& field : value.fields) {
        bool allowed = false;
        for (const std::string_view name : names) {
            if (field.first == name || is_flag_of(field.first, name)) {
                allowed = true;
                break;
            }
        }
        if (!allowed) return false;
    }
    return true;
}

bool has_flag(const NativeValue& value, std::string_view name) {
    std::string key(kFlagPrefix);
    key.append(name);
    const NativeValue* f = value.find(key);
    if (!f) return true;
    if (f->is(ValueKind::BOOLEAN)) return f->flag != 0;
    return false;
}

bool read_optional_integer(const NativeValue& value, std::string_view name, std::optional<int64_t>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (!f) return true;
    if (!f->is(ValueKind::INTEGER)) return false;
    out = f->num;
    return true;
}

bool read_optional_vec(const NativeValue& value, std::string_view name, std::optional<Vec>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (!f || f->is(ValueKind::NIL)) return true;
    if (!f->is(ValueKind::FIXED_VECTOR)) return false;
    out = Vec{f->x, f->y};
    return true;
}

} // namespace hv
