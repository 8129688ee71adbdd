#include "records/field_readers.h"

#include <type_traits>
#include <utility>

namespace hv {

namespace {

const char* kind_name(ValueKind kind) {
    switch (kind) {
    case ValueKind::NIL: return "null";
    case ValueKind::BOOLEAN: return "BOOLEAN";
    case ValueKind::INTEGER: return "INTEGER";
    case ValueKind::FLOAT: return "FLOAT";
    case ValueKind::STRING: return "STRING";
    case ValueKind::VECTOR: return "VECTOR";
    case ValueKind::FIXED_VECTOR: return "FIXED_VECTOR";
    case ValueKind::ARRAY: return "ARRAY";
    case ValueKind::MAP: return "MAP";
    }
    return "unknown";
}

Refusal missing(std::string_view key) { return refuse(key, ": missing"); }

Refusal not_a(std::string_view key, ValueKind kind) { return refuse(key, ": not of kind ", kind_name(kind)); }

// The field, or the reason it cannot be read as kind.
const NativeValue* field_for(const NativeValue& value, std::string_view key, ValueKind kind, ReadResult& why) {
    const NativeValue* f = value.is(ValueKind::MAP) ? value.find(key) : nullptr;
    if (f == nullptr) {
        why = missing(key);
        return nullptr;
    }
    if (!f->is(kind)) {
        why = not_a(key, kind);
        return nullptr;
    }
    return f;
}

int64_t get_integer(const NativeValue& v) { return v.num; }
bool get_boolean(const NativeValue& v) { return v.flag != 0; }
const std::string& get_text(const NativeValue& v) { return v.str; }
Vec get_vector(const NativeValue& v) { return Vec{v.x, v.y}; }

template <typename T, typename Get>
ReadResult read_one(const NativeValue& value, std::string_view key, ValueKind kind, T& out, Get get) {
    ReadResult why;
    const NativeValue* f = field_for(value, key, kind, why);
    if (f != nullptr) out = get(*f);
    return why;
}

// The items of an ARRAY, each of kind, into out (refilled).
template <typename T, typename Get>
ReadResult read_items(const NativeValue& list, ValueKind kind, std::vector<T>& out, Get get) {
    if (!list.is(ValueKind::ARRAY)) return refuse("not of kind ARRAY");
    out.clear();
    out.reserve(list.items.size());
    for (const NativeValue& item : list.items) {
        if (!item.is(kind))
            return refuse("item ", std::to_string(out.size()), std::string(": not of kind ") + kind_name(kind));
        out.push_back(get(item));
    }
    return {};
}

template <typename T, typename Get>
ReadResult read_list(const NativeValue& value, std::string_view key, ValueKind kind, std::vector<T>& out, Get get) {
    ReadResult why;
    const NativeValue* f = field_for(value, key, ValueKind::ARRAY, why);
    if (f == nullptr) return why;
    return std::move(read_items(*f, kind, out, get).within(key));
}

} // namespace

const NativeValue* find_field(const NativeValue& value, std::string_view key, ValueKind kind) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(key);
    return f != nullptr && f->is(kind) ? f : nullptr;
}

ReadResult read_integer(const NativeValue& value, std::string_view key, int64_t& out) {
    return read_one(value, key, ValueKind::INTEGER, out, get_integer);
}
ReadResult read_boolean(const NativeValue& value, std::string_view key, bool& out) {
    return read_one(value, key, ValueKind::BOOLEAN, out, get_boolean);
}
ReadResult read_text(const NativeValue& value, std::string_view key, std::string& out) {
    return read_one(value, key, ValueKind::STRING, out, get_text);
}
ReadResult read_vec(const NativeValue& value, std::string_view key, Vec& out) {
    return read_one(value, key, ValueKind::FIXED_VECTOR, out, get_vector);
}

ReadResult read_int_list(const NativeValue& value, std::string_view key, std::vector<int64_t>& out) {
    return read_list(value, key, ValueKind::INTEGER, out, get_integer);
}
ReadResult read_vec_list(const NativeValue& value, std::string_view key, std::vector<Vec>& out) {
    return read_list(value, key, ValueKind::FIXED_VECTOR, out, get_vector);
}
ReadResult read_int_items(const NativeValue& list, std::vector<int64_t>& out) {
    return read_items(list, ValueKind::INTEGER, out, get_integer);
}

ReadResult read_vec_items(const NativeValue& list, std::vector<Vec>& out) {
    return read_items(list, ValueKind::FIXED_VECTOR, out, get_vector);
}

ReadResult read_int_pairs(const NativeValue& value, std::string_view key,
                          std::vector<std::pair<std::string, int64_t>>& out) {
    out.clear();
    ReadResult why;
    const NativeValue* f = field_for(value, key, ValueKind::MAP, why);
    if (f == nullptr) return why;
    out.reserve(f->fields.size());
    for (const NativeField& field : f->fields) {
        if (!field.second.is(ValueKind::INTEGER)) {
            out.clear();
            return ReadResult(not_a(field.first, ValueKind::INTEGER)).within(key);
        }
        out.emplace_back(field.first, field.second.num);
    }
    return {};
}

bool keys_allowed(const NativeValue& value, std::initializer_list<std::string_view> names) {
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

bool has_flag(const NativeValue& value, std::string_view name) {
    std::string key = "has_";
    key.append(name);
    const NativeValue* f = value.find(key);
    if (f == nullptr) return true;
    if (f->is(ValueKind::BOOLEAN)) return f->flag != 0;
    return false;
}

const NativeValue* optional_field(const NativeValue& value, std::string_view name) {
    if (!value.is(ValueKind::MAP)) return nullptr;
    const NativeValue* f = value.find(name);
    if (f == nullptr || !has_flag(value, name)) return nullptr;
    return f;
}

ReadResult read_optional_integer(const NativeValue& value, std::string_view name, std::optional<int64_t>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (f == nullptr) return {};
    if (!f->is(ValueKind::INTEGER)) return not_a(name, ValueKind::INTEGER);
    out = f->num;
    return {};
}

ReadResult read_optional_vec(const NativeValue& value, std::string_view name, std::optional<Vec>& out) {
    out.reset();
    const NativeValue* f = optional_field(value, name);
    if (f == nullptr || f->is(ValueKind::NIL)) return {};
    if (!f->is(ValueKind::FIXED_VECTOR)) return not_a(name, ValueKind::FIXED_VECTOR);
    out = Vec{f->x, f->y};
    return {};
}

namespace {

// The value a counted field of type T holds, or the reason it holds none.
template <typename T>
ReadResult value_of(const NativeValue& field, std::string_view key, T& out) {
    if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
        ReadResult why = read_int_items(field, out);
        return std::move(why.within(key));
    } else {
        constexpr ValueKind kind = std::is_same_v<T, int64_t> ? ValueKind::INTEGER
                                   : std::is_same_v<T, bool>  ? ValueKind::BOOLEAN
                                   : std::is_same_v<T, Vec>   ? ValueKind::FIXED_VECTOR
                                                              : ValueKind::STRING;
        if (!field.is(kind)) return not_a(key, kind);
        if constexpr (std::is_same_v<T, int64_t>) out = field.num;
        else if constexpr (std::is_same_v<T, bool>) out = field.flag != 0;
        else if constexpr (std::is_same_v<T, Vec>) out = Vec{field.x, field.y};
        else out = field.str;
        return {};
    }
}

} // namespace

template <CountedField T>
ReadResult native_take(const NativeValue& map, std::string_view key, T& out, int64_t& counter) {
    const NativeValue* f = map.find(key);
    if (f == nullptr) return missing(key);
    ReadResult why = value_of(*f, key, out);
    if (why) ++counter;
    return why;
}

template <CountedField T>
    requires(!std::same_as<T, std::vector<int64_t>>)
ReadResult native_take(const NativeValue& map, std::string_view key, std::optional<T>& out, int64_t& counter) {
    const NativeValue* f = map.find(key);
    if (f == nullptr) {
        out.reset();
        return {};
    }
    T value{};
    ReadResult why = value_of(*f, key, value);
    if (!why) return why;
    out = std::move(value);
    ++counter;
    return why;
}

template ReadResult native_take(const NativeValue&, std::string_view, int64_t&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, bool&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::string&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, Vec&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::vector<int64_t>&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::optional<int64_t>&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::optional<bool>&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::optional<std::string>&, int64_t&);
template ReadResult native_take(const NativeValue&, std::string_view, std::optional<Vec>&, int64_t&);

NativeValue write_int_list(const std::vector<int64_t>& list) {
    NativeValue out = NativeValue::array();
    out.items.reserve(list.size());
    for (const int64_t v : list) out.items.push_back(NativeValue::integer(v));
    return out;
}

NativeValue write_vec_list(const std::vector<Vec>& list) {
    NativeValue out = NativeValue::array();
    out.items.reserve(list.size());
    for (const Vec& v : list) out.items.push_back(NativeValue::vector(v));
    return out;
}

void native_fields_destroy(NativeFields& fields) { NativeFields().swap(fields); }

ReadResult read_body_core(const NativeValue& value, BodyCore& out, int64_t& counter) {
    if (!value.is(ValueKind::MAP)) return refuse("body: not a MAP");
    BodyCore core;
    int64_t taken = 0;
    ReadResult why;
    if (!(why = native_take(value, "id", core.id, taken)) ||
        !(why = native_take(value, "pos", core.pos, taken)) ||
        !(why = native_take(value, "vel", core.vel, taken)) ||
        !(why = native_take(value, "facing", core.facing, taken)) ||
        !(why = native_take(value, "hp", core.hp, taken)) ||
        !(why = native_take(value, "r", core.r, taken)) ||
        !(why = native_take(value, "gone", core.gone, taken)))
        return why;
    if (const NativeValue* shapes = value.find("shapes")) {
        if (!read_shape_list(*shapes, core.shapes)) return refuse("shapes: not a shape list");
        ++taken;
    }
    out = std::move(core);
    counter += taken;
    return {};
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
