#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/read_result.h"
#include "math/vec.h"
#include "records/shape.h"
#include "value/native_value.h"

// The field readers and writers of every record and content reader. Readers
// never throw for bad input: they refuse with a reason naming the key, and a
// refused read leaves its destination as it was unless said otherwise.
namespace hv {

// The field under key when value is a MAP and the field has the kind; else null.
[[nodiscard]] const NativeValue* find_field(const NativeValue& value, std::string_view key, ValueKind kind);
[[nodiscard]] inline const NativeValue* find_map_field(const NativeValue& value, std::string_view key) {
    return find_field(value, key, ValueKind::MAP);
}
[[nodiscard]] inline const NativeValue* find_array_field(const NativeValue& value, std::string_view key) {
    return find_field(value, key, ValueKind::ARRAY);
}

// Uncounted readers: the key must be present with the kind named.
ReadResult read_integer(const NativeValue& value, std::string_view key, int64_t& out);
ReadResult read_boolean(const NativeValue& value, std::string_view key, bool& out);
ReadResult read_text(const NativeValue& value, std::string_view key, std::string& out);
ReadResult read_vec(const NativeValue& value, std::string_view key, Vec& out);
// ARRAY of INTEGER (or of fixed vectors): out is refilled; a bad item refuses,
// and out then holds the items before it.
ReadResult read_int_list(const NativeValue& value, std::string_view key, std::vector<int64_t>& out);
ReadResult read_vec_list(const NativeValue& value, std::string_view key, std::vector<Vec>& out);
// A MAP of INTEGER fields as (key, value) pairs in field order; out is refilled
// and emptied on a refusal.
ReadResult read_int_pairs(const NativeValue& value, std::string_view key,
                          std::vector<std::pair<std::string, int64_t>>& out);
// The items of an ARRAY, with the list rules above.
ReadResult read_int_items(const NativeValue& list, std::vector<int64_t>& out);
ReadResult read_vec_items(const NativeValue& list, std::vector<Vec>& out);

// Fields with a "has_<name>" companion flag.
// Every key must be an allowed name or "has_" followed by one.
[[nodiscard]] bool keys_allowed(const NativeValue& value, std::initializer_list<std::string_view> names);
// The companion flag: missing counts as true, a non-boolean as false.
[[nodiscard]] bool has_flag(const NativeValue& value, std::string_view name);
// The field, unless the map lacks it or its flag is off.
[[nodiscard]] const NativeValue* optional_field(const NativeValue& value, std::string_view name);
// out is reset first. A present integer must be INTEGER (null refused); a
// present vector may be null (absent) or a fixed vector.
ReadResult read_optional_integer(const NativeValue& value, std::string_view name, std::optional<int64_t>& out);
ReadResult read_optional_vec(const NativeValue& value, std::string_view name, std::optional<Vec>& out);

// Counted readers: every present field that is read adds one to the counter,
// so a caller can refuse a map whose field count differs (foreign or repeated keys).
// The kind wanted follows from the destination: INTEGER for int64_t, BOOLEAN
// for bool, STRING for text, FIXED_VECTOR for Vec, an ARRAY of INTEGER for a
// list. Required: absent or wrong kind refuses. Optional: absent resets out and
// is accepted, a wrong kind still refuses. A list is refilled as read_int_list does.
template <typename T>
concept CountedField = std::same_as<T, int64_t> || std::same_as<T, bool> || std::same_as<T, std::string> ||
                       std::same_as<T, Vec> || std::same_as<T, std::vector<int64_t>>;

template <CountedField T>
ReadResult native_take(const NativeValue& map, std::string_view key, T& out, int64_t& counter);
template <CountedField T>
    requires(!std::same_as<T, std::vector<int64_t>>)
ReadResult native_take(const NativeValue& map, std::string_view key, std::optional<T>& out, int64_t& counter);

// True when every field of the map was consumed by the readers.
[[nodiscard]] inline bool native_all_taken(const NativeValue& map, int64_t counter) {
    return counter == static_cast<int64_t>(map.fields.size());
}

// Writers of the same forms.
// An ARRAY value holding one INTEGER per entry, in list order.
[[nodiscard]] NativeValue write_int_list(const std::vector<int64_t>& list);
// An ARRAY value holding one fixed vector per entry, in list order.
[[nodiscard]] NativeValue write_vec_list(const std::vector<Vec>& list);

void native_fields_destroy(NativeFields& fields);

// The leading block of every body record (solids, bolts, cells, fields, ...).
struct BodyCore {
    int64_t id = 0;
    Vec pos;
    std::optional<Vec> vel;
    std::optional<Vec> facing;
    std::optional<int64_t> hp;
    std::optional<int64_t> r;
    std::optional<int64_t> gone;
    ShapeList shapes;  // null when absent
};

// Reads the body keys of a map, counting each one present; on failure out and
// counter are left as they were.
ReadResult read_body_core(const NativeValue& value, BodyCore& out, int64_t& counter);
// Makes out a new map holding the body fields (unsorted): the caller appends
// its own fields and then sorts.
void write_body_core(const BodyCore& core, NativeValue& out);

} // namespace hv
