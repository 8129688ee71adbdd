#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "value/native_value.h"

namespace hv::testv {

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
// A decimal 5.0 (mantissa 50, exponent -1).
inline NativeValue D50() {
    NativeValue d;
    d.kind = ValueKind::FLOAT;
    d.num = 50;
    d.exponent = -1;
    return d;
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
