#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/vec.h"
#include "records/shape.h"
#include "value/native_value.h"

namespace hv {

// Lookups by literal key; a value without fields gives "absent".
const NativeValue* native_field_find(const NativeValue& value, const char* key);
const NativeValue* native_field_of_kind(const NativeValue& value, const char* key, ValueKind kind);
bool native_field_integer(const NativeValue& value, const char* key, int64_t& out);
bool native_field_vector(const NativeValue& value, const char* key, Vec& out);

// Counted readers: every present field that is read adds one to the counter,
// so a caller can refuse a map whose field count differs (foreign or repeated keys).
// A failed read leaves the destination as it was.
bool native_take_integer(const NativeValue& map, const char* key, int64_t& out, int64_t& counter);
bool native_take_optional_integer(const NativeValue& map, const char* key, std::optional<int64_t>& out, int64_t& counter);
bool native_take_boolean(const NativeValue& map, const char* key, bool& out, int64_t& counter);
bool native_take_optional_boolean(const NativeValue& map, const char* key, std::optional<bool>& out, int64_t& counter);
bool native_take_text(const NativeValue& map, const char* key, std::string& out, int64_t& counter);
bool native_take_optional_text(const NativeValue& map, const char* key, std::optional<std::string>& out, int64_t& counter);
bool native_take_vector(const NativeValue& map, const char* key, Vec& out, int64_t& counter);
bool native_take_optional_vector(const NativeValue& map, const char* key, std::optional<Vec>& out, int64_t& counter);

// True when every field of the map was consumed by the readers.
inline bool native_all_taken(const NativeValue& map, int64_t counter) {
    return counter == static_cast<int64_t>(map.fields.size());
}

// An ARRAY of INTEGER values as a list. A value that is not an ARRAY leaves out
// alone; otherwise out is refilled, and a non-INTEGER item stops the read there
// (callers abandon the whole record on false).
bool native_integer_list(const NativeValue& value, std::vector<int64_t>& out);
// The same for a field that may be absent (null refuses).
inline bool native_integer_list(const NativeValue* value, std::vector<int64_t>& out) {
    return value && native_integer_list(*value, out);
}
// The same for a required, counted field.
bool native_take_integer_list(const NativeValue& map, const char* key, std::vector<int64_t>& out, int64_t& counter);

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
bool read_body_core(const NativeValue& value, BodyCore& out, int64_t& counter);
// Makes out a new map holding the body fields (unsorted): the caller appends
// its own fields and then sorts.
void write_body_core(const BodyCore& core, NativeValue& out);

} // namespace hv
