#pragma once

// Value builders and checks shared by the game tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "math/vec.h"
#include "value/json.h"
#include "value/native_value.h"

namespace hv::testv {

// One unit in 16.16 fixed point.
inline constexpr int64_t kOne = 65536;

// Whole units, in 16.16.
inline Vec units(int64_t x, int64_t y) { return {x * kOne, y * kOne}; }

inline NativeValue I(int64_t v) { return NativeValue::integer(v); }
inline NativeValue B(bool v) { return NativeValue::boolean(v); }
inline NativeValue S(const char* v) { return NativeValue::text(v); }
inline NativeValue V(int64_t x, int64_t y) { return NativeValue::vector(Vec{x, y}); }
inline NativeValue A(std::initializer_list<NativeValue> items) {
    NativeValue a = NativeValue::array();
    for (const NativeValue& v : items) a.items.push_back(v);
    return a;
}
// Fields in the given order (repeats kept).
inline NativeValue M(std::initializer_list<std::pair<const char*, NativeValue>> fields) {
    NativeValue m = NativeValue::map();
    for (const auto& [k, v] : fields) m.append_field(k, NativeValue(v));
    return m;
}

inline NativeValue map_of(std::vector<std::pair<std::string, NativeValue>> fields) {
    NativeValue m = NativeValue::map();
    for (auto& [k, v] : fields) m.append_field(k, std::move(v));
    return m;
}
inline NativeValue array_of(std::vector<NativeValue> items) {
    NativeValue a = NativeValue::array();
    for (auto& v : items) a.items.push_back(std::move(v));
    return a;
}
// An exact decimal mantissa * 10^exponent.
inline NativeValue decimal(int64_t mantissa, int32_t exponent) {
    NativeValue d;
    d.kind = ValueKind::FLOAT;
    d.num = mantissa;
    d.exponent = exponent;
    return d;
}
// A decimal 5.0 (mantissa 50, exponent -1).
inline NativeValue D50() { return decimal(50, -1); }

// Parsed JSON text; a parse failure fails the test.
inline NativeValue json(const std::string& text) {
    NativeValue v;
    std::string error;
    EXPECT_TRUE(parse_json(text, v, error)) << error << " in " << text;
    return v;
}
inline std::string text_of(const NativeValue& v) {
    std::string out;
    v.write_json(out);
    return out;
}

// The map with field `key` replaced (or appended) by `v`.
inline NativeValue with(NativeValue m, const std::string& key, NativeValue v) {
    m.set(key, std::move(v));
    return m;
}
// The map without field `key`.
inline NativeValue without(NativeValue m, const std::string& key) {
    std::erase_if(m.fields, [&](const NativeField& f) { return f.first == key; });
    return m;
}

// A number's kind, mantissa and exponent, as a value should hold it.
struct Num {
    ValueKind kind;
    int64_t num;
    int32_t exponent;
};
inline void expect_number(const NativeValue& v, Num n) {
    EXPECT_EQ(v.kind, n.kind);
    EXPECT_EQ(v.num, n.num);
    EXPECT_EQ(v.exponent, n.exponent);
}

inline std::vector<std::string> keys(const NativeValue& m) {
    std::vector<std::string> out;
    for (const NativeField& f : m.fields) out.push_back(f.first);
    return out;
}
inline bool sorted_keys(const NativeValue& m) {
    for (size_t i = 1; i < m.fields.size(); ++i) {
        if (!(m.fields[i - 1].first < m.fields[i].first)) return false;
    }
    return true;
}

} // namespace hv::testv
