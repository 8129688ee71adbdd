#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/value/native_value.h"
#include "math/vec.h"

namespace hv {

// Typed lookups of one field of a prepared-content map. None of them throws
// for bad content: a false answer leaves the target as it was.
bool read_text(const NativeValue& value, std::string_view key, std::string& out);
bool read_vec(const NativeValue& value, std::string_view key, Vec& out);
bool read_integer(const NativeValue& value, std::string_view key, int64_t& out);
const NativeValue* find_array(const NativeValue& value, std::string_view key);
const NativeValue* find_map(const NativeValue& value, std::string_view key);

// Every key of the map is one of the names, or "has_" followed by one.
bool keys_allowed(const NativeValue& value, std::initializer_list<std::string_view> names);
// The "has_<name>" gate: true when missing, the flag when BOOLEAN, else false.
bool has_flag(const NativeValue& value, std::string_view name);
// Absent when missing or gated off; a present field must be INTEGER (null refused).
bool read_optional_integer(const NativeValue& value, std::string_view name, std::optional<int64_t>& out);
// As above, but a null field counts as absent.
bool read_optional_vec(const NativeValue& value, std::string_view name, std::optional<Vec>& out);

} // namespace hv
