#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "math/vec.h"

namespace hv {

struct Ratio;
struct TaggedWriter;

// Kind numbers are part of the interface (scripts see the same numbers).
enum class ValueKind : uint8_t {
    NIL = 0,
    BOOLEAN = 1,
    INTEGER = 2,
    FLOAT = 3,  // exact decimal: num * 10^exponent, never binary floating point
    STRING = 4,
    VECTOR = 5,  // exactly two items (x, y), each INTEGER or FLOAT
    FIXED_VECTOR = 6,
    ARRAY = 7,
    MAP = 8,
};

struct NativeValue;
using NativeField = std::pair<std::string, NativeValue>;
using NativeItems = std::vector<NativeValue>;
using NativeFields = std::vector<NativeField>;

// The simulation's tagged value. A plain record: every payload member exists
// whatever the kind, and members the kind does not use are zero or empty.
// Owns its text, items and fields outright; copies are deep.
struct NativeValue {
    ValueKind kind = ValueKind::NIL;
    uint8_t flag = 0;       // BOOLEAN
    int64_t num = 0;        // INTEGER value, FLOAT mantissa
    int32_t exponent = 0;   // FLOAT power of ten
    std::string str;        // STRING, raw bytes
    int64_t x = 0, y = 0;   // FIXED_VECTOR
    NativeItems items;      // VECTOR, ARRAY
    NativeFields fields;    // MAP, stored order

    NativeValue() = default;
    NativeValue(const NativeValue&) = default;
    NativeValue& operator=(const NativeValue&) = default;
    // Moves leave the source's text, items and fields empty (std containers do).
    NativeValue(NativeValue&&) noexcept = default;
    NativeValue& operator=(NativeValue&&) noexcept = default;
    ~NativeValue() = default;

    static NativeValue integer(int64_t v);
    static NativeValue boolean(bool v);
    static NativeValue text(std::string_view bytes);
    static NativeValue vector(Vec v);
    static NativeValue array();
    static NativeValue map();

    [[nodiscard]] bool is(ValueKind k) const { return kind == k; }

    // First field (stored order) whose key has the same bytes; null when none.
    // Values of other kinds have no fields and give null.
    [[nodiscard]] const NativeValue* find(std::string_view key) const;
    [[nodiscard]] NativeValue* find(std::string_view key);

    // Replaces the first field with that key in place, else appends (key, value).
    NativeValue& set(const std::string& key, NativeValue&& value);
    NativeValue& set(const std::string& key, const NativeValue& value) { return set(key, NativeValue(value)); }

    // Appends a field without looking for an existing one (readers keep every field).
    void append_field(std::string key, NativeValue&& value) { fields.emplace_back(std::move(key), std::move(value)); }

    // Canonical field order: unsigned byte-wise, a prefix before its extensions.
    // Not stable, does not descend into field values.
    void sort_fields();

    [[nodiscard]] bool equals(const NativeValue& other) const;

    // Exact number conversion; the out ratio is written only on success.
    [[nodiscard]] bool to_ratio(Ratio& out) const;

    // Compact JSON text, appended to out.
    void write_json(std::string& out) const;
    // Canonical tagged text, appended to out.
    void write_tagged(std::string& out) const;
    void write_tagged_to(TaggedWriter& writer) const;
    // Paths of map fields whose key repeats an earlier key of the same map.
    void duplicate_keys(const std::string& path, std::vector<std::string>& found) const;
};

// Canonical order of two keys (the ordering of std::string over unsigned bytes).
[[nodiscard]] inline bool key_less(std::string_view a, std::string_view b) { return a < b; }

void native_items_push(NativeItems& items, NativeValue&& value);
void native_fields_clear(NativeFields& fields);

// Deep copy with every map at every depth sorted into canonical order.
NativeValue canonical_copy(const NativeValue& value);

} // namespace hv
