#include "content/prepared_source.h"

#include <array>
#include <cstdint>
#include <string>

namespace hv {
namespace {

constexpr std::string_view kIntKey = "$int";
// The integer form carries exactly the integers a double holds exactly.
constexpr int64_t kLargestSafeInteger = (int64_t{1} << 53) - 1;

struct SchemaMembers {
    std::string_view schema;
    std::array<std::string_view, 2> members;
    size_t count;
};

constexpr std::array<SchemaMembers, 3> kSchemas = {{
    {kPreparedFlightSchema, {"content", ""}, 1},
    {kPreparedUnitsSchema, {"units", ""}, 1},
    {kPreparedEnemiesSchema, {"metadata", "arts"}, 2},
}};

const SchemaMembers* schema_of(const NativeValue& document) {
    if (!document.is(ValueKind::MAP)) return nullptr;
    const NativeValue* schema = document.find("schema");
    if (schema == nullptr || !schema->is(ValueKind::STRING)) return nullptr;
    for (const SchemaMembers& s : kSchemas) {
        if (schema->str == s.schema) return &s;
    }
    return nullptr;
}

[[nodiscard]] bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The strict integer text: 1 to 17 bytes, optional "-", digits without a
// leading zero, no "-0", magnitude within 2^53 - 1.
[[nodiscard]] bool strict_int_text(const std::string& text, int64_t& out) {
    if (text.empty() || text.size() > 17) return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) i = 1;
    const size_t digits = text.size() - i;
    if (digits == 0) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (!is_digit(text[k])) return false;
    }
    if (digits > 1 && text[i] == '0') return false;
    if (negative && digits == 1 && text[i] == '0') return false;
    // At most 17 digits: the magnitude fits 64 bits without care.
    int64_t magnitude = 0;
    for (size_t k = i; k < text.size(); ++k) magnitude = magnitude * 10 + (text[k] - '0');
    if (magnitude > kLargestSafeInteger) return false;
    out = negative ? -magnitude : magnitude;
    return true;
}

[[nodiscard]] bool c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Base-10 reading as strtoll does it: blanks, a sign, digits up to the first
// other byte; no digits give 0, out-of-range values stop at the nearest limit.
int64_t lenient_int_text(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && c_space(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    uint64_t magnitude = 0;
    bool clamped = false;
    for (; i < n && is_digit(text[i]); ++i) {
        const uint64_t d = static_cast<uint64_t>(text[i] - '0');
        if (clamped || magnitude > (limit - d) / 10) {
            clamped = true;
            continue;
        }
        magnitude = magnitude * 10 + d;
    }
    if (clamped) magnitude = limit;
    // Two's-complement negation: 2^63 becomes INT64_MIN without overflow.
    return negative ? static_cast<int64_t>(uint64_t{0} - magnitude) : static_cast<int64_t>(magnitude);
}

[[nodiscard]] bool point_members(const NativeValue& map, int64_t& x, int64_t& y) {
    if (map.fields.size() != 2) return false;
    const NativeValue* vx = map.find("x");
    const NativeValue* vy = map.find("y");
    if (vx == nullptr || vy == nullptr) return false;
    if (!vx->is(ValueKind::INTEGER) || !vy->is(ValueKind::INTEGER)) return false;
    x = vx->num;
    y = vy->num;
    return true;
}

[[nodiscard]] bool decode_ints(NativeValue& value, int depth) {
    if (depth > kPreparedSourceMaxDepth) return false;
    switch (value.kind) {
    case ValueKind::INTEGER:
    case ValueKind::FLOAT:
        return false;
    case ValueKind::ARRAY:
        for (NativeValue& item : value.items) {
            if (!decode_ints(item, depth + 1)) return false;
        }
        return true;
    case ValueKind::MAP: {
        if (const NativeValue* text = value.find(kIntKey)) {
            if (value.fields.size() != 1 || !text->is(ValueKind::STRING)) return false;
            int64_t n = 0;
            if (!strict_int_text(text->str, n)) return false;
            value = NativeValue::integer(n);
            return true;
        }
        for (NativeField& field : value.fields) {
            if (!decode_ints(field.second, depth + 1)) return false;
        }
        return true;
    }
    default:
        return true;
    }
}

void fold(NativeValue& value, int depth) {
    if (depth > kPreparedSourceMaxDepth) return;
    if (value.is(ValueKind::MAP)) {
        int64_t x = 0, y = 0;
        if (point_members(value, x, y)) {
            value = NativeValue::vector(Vec{x, y});
            return;
        }
        for (NativeField& field : value.fields) fold(field.second, depth + 1);
    } else if (value.is(ValueKind::ARRAY)) {
        for (NativeValue& item : value.items) fold(item, depth + 1);
    }
}

NativeValue decode(const NativeValue& source, int depth) {
    if (depth > kPreparedSourceMaxDepth) return NativeValue();
    if (source.is(ValueKind::ARRAY)) {
        NativeValue out = NativeValue::array();
        out.items.reserve(source.items.size());
        for (const NativeValue& item : source.items) out.items.push_back(decode(item, depth + 1));
        return out;
    }
    if (source.is(ValueKind::MAP)) {
        if (source.fields.size() == 1 && source.fields[0].first == kIntKey &&
            source.fields[0].second.is(ValueKind::STRING)) {
            return NativeValue::integer(lenient_int_text(source.fields[0].second.str));
        }
        NativeValue out = NativeValue::map();
        out.fields.reserve(source.fields.size());
        for (const NativeField& field : source.fields) out.append_field(field.first, decode(field.second, depth + 1));
        int64_t x = 0, y = 0;
        if (point_members(out, x, y)) return NativeValue::vector(Vec{x, y});
        return out;
    }
    return source;
}

} // namespace

bool ingress_decode_ints(NativeValue& value) { return decode_ints(value, 1); }

void fold_fixed_vectors(NativeValue& value) { fold(value, 1); }

NativeValue decode_prepared_value(const NativeValue& source) { return decode(source, 1); }

bool content_ingress(NativeValue& document, bool tagged) {
    if (!tagged) return true;
    if (const SchemaMembers* schema = schema_of(document)) {
        for (size_t i = 0; i < schema->count; ++i) {
            NativeValue* member = document.find(schema->members[i]);
            if (member == nullptr) return false;
            if (!ingress_decode_ints(*member)) return false;
            fold_fixed_vectors(*member);
        }
        return true;
    }
    if (!ingress_decode_ints(document)) return false;
    fold_fixed_vectors(document);
    return true;
}

} // namespace hv
