#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "math/vec.h"
#include "value/native_value.h"

// Typed field lookups shared by the current, flow and eddy readers. They never
// throw for bad content: false (or null) is the reader's cue to refuse.
namespace hv::env_fields {

inline const NativeValue* field_of(const NativeValue& value, std::string_view key, ValueKind kind) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(key);
    return f != nullptr && f->is(kind) ? f : nullptr;
}

inline bool read_text(const NativeValue& value, std::string_view key, std::string& out) {
    const NativeValue* f = field_of(value, key, ValueKind::STRING);
    if (f == nullptr) return false;
    out = f->str;
    return true;
}

inline bool read_vec(const NativeValue& value, std::string_view key, Vec& out) {
    const NativeValue* f = field_of(value, key, ValueKind::FIXED_VECTOR);
    if (f == nullptr) return false;
    out = Vec{f->x, f->y};
    return true;
}

inline bool read_integer(const NativeValue& value, std::string_view key, int64_t& out) {
    const NativeValue* f = field_of(value, key, ValueKind::INTEGER);
    if (f == nullptr) return false;
    out = f->num;
    return true;
}

inline const NativeValue* find_array(const NativeValue& value, std::string_view key) {
    return field_of(value, key, ValueKind::ARRAY);
}

inline const NativeValue* find_map(const NativeValue& value, std::string_view key) {
    return field_of(value, key, ValueKind::MAP);
}

// Every key must be an allowed name or "has_" followed by one.
inline bool keys_allowed(const NativeValue& value, std::initializer_list<std::string_view> names) {
    if (!value.is(ValueKind::MAP)) return false;
    for (const NativeField& field : value.fields) {
        const std::string_view key = field.first;
        bool ok = false;
        for (const std::string_view name : names) {
            if (key == name ||
                (key.size() == name.size() + 4 && key.substr(0, 4) == "has_" && key.substr(4) == name)) {
                ok = true;
                break;
            }
        }
        if (!ok) return false;
    }
    return true;
}

// The companion "has_<name>" flag: missing counts as true, a non-boolean as false.
inline bool has_flag(const NativeValue& value, std::string_view name) {
    std::string key = "has_";
    key.append(name);
    const NativeValue* f = value.find(key);
    if (f == nullptr) return true;
    if (f->is(ValueKind::BOOLEAN)) return f->flag != 0;
    return false;
}

// Optional fields: absent when the map lacks the field or its "has_" flag is
// off. A present integer must be INTEGER (null refused); a present vector may
// be null (absent) or a fixed vector. out is reset first in every case.
inline const NativeValue* optional_field(const NativeValue& value, std::string_view name) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(name);
    if (f == nullptr || !has_flag(value, name)) return nullptr;
    return f;
}

inline bool read_optional_integer(const NativeValue& value, std::string_view name, std::optional<int64_t>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (f == nullptr) return true;
    if (!f->is(ValueKind::INTEGER)) return false;
    out = f->num;
    return true;
}

inline bool read_optional_vec(const NativeValue& value, std::string_view name, std::optional<Vec>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (f == nullptr || f->is(ValueKind::NIL)) return true;
    if (!f->is(ValueKind::FIXED_VECTOR)) return false;
    out = Vec{f->x, f->y};
    return true;
}

} // namespace hv::env_fields
