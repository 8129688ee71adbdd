#include "value/native_value.h"

#include <algorithm>

namespace hv {

NativeValue NativeValue::integer(int64_t v) {
    NativeValue r;
    r.kind = ValueKind::INTEGER;
    r.num = v;
    return r;
}

NativeValue NativeValue::boolean(bool v) {
    NativeValue r;
    r.kind = ValueKind::BOOLEAN;
    r.flag = v ? 1 : 0;
    return r;
}

NativeValue NativeValue::text(std::string_view bytes) {
    NativeValue r;
    r.kind = ValueKind::STRING;
    r.str.assign(bytes.data(), bytes.size());
    return r;
}

NativeValue NativeValue::vector(Vec v) {
    NativeValue r;
    r.kind = ValueKind::FIXED_VECTOR;
    r.x = v.x;
    r.y = v.y;
    return r;
}

NativeValue NativeValue::array() {
    NativeValue r;
    r.kind = ValueKind::ARRAY;
    return r;
}

NativeValue NativeValue::map() {
    NativeValue r;
    r.kind = ValueKind::MAP;
    return r;
}

const NativeValue* NativeValue::find(std::string_view key) const {
    for (const NativeField& f : fields) {
        if (f.first.size() == key.size() && std::string_view(f.first) == key) return &f.second;
    }
    return nullptr;
}

NativeValue* NativeValue::find(std::string_view key) {
    return const_cast<NativeValue*>(static_cast<const NativeValue*>(this)->find(key));
}

NativeValue& NativeValue::set(const std::string& key, NativeValue&& value) {
    if (NativeValue* existing = find(key)) {
        *existing = std::move(value);
    } else {
        fields.emplace_back(key, std::move(value));
    }
    return *this;
}

void NativeValue::sort_fields() {
    if (fields.size() < 2) return;
    std::sort(fields.begin(), fields.end(),
              [](const NativeField& a, const NativeField& b) { return key_less(a.first, b.first); });
}

bool NativeValue::equals(const NativeValue& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case ValueKind::NIL: return true;
    case ValueKind::BOOLEAN: return flag == o.flag;
    case ValueKind::INTEGER: return num == o.num;
    case ValueKind::FLOAT: return num == o.num && exponent == o.exponent;
    case ValueKind::STRING: return str == o.str;
    case ValueKind::FIXED_VECTOR: return x == o.x && y == o.y;
    case ValueKind::VECTOR:
    case ValueKind::ARRAY:
        if (items.size() != o.items.size()) return false;
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].equals(o.items[i])) return false;
        }
        return true;
    case ValueKind::MAP:
        if (fields.size() != o.fields.size()) return false;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].first != o.fields[i].first) return false;
            if (!fields[i].second.equals(o.fields[i].second)) return false;
        }
        return true;
    }
    return false;
}

void native_items_push(NativeItems& items, NativeValue&& value) { items.push_back(std::move(value)); }

void native_fields_clear(NativeFields& fields) { fields.clear(); }

NativeValue canonical_copy(const NativeValue& value) {
    NativeValue r;
    r.kind = value.kind;
    r.flag = value.flag;
    r.num = value.num;
    r.exponent = value.exponent;
    r.str = value.str;
    r.x = value.x;
    r.y = value.y;
    r.items.reserve(value.items.size());
    for (const NativeValue& item : value.items) r.items.push_back(canonical_copy(item));
    r.fields.reserve(value.fields.size());
    for (const NativeField& f : value.fields) r.fields.emplace_back(f.first, canonical_copy(f.second));
    r.sort_fields();
    return r;
}

} // namespace hv
