#include "value/stored_tagged_text.h"

#include <charconv>
#include <unordered_set>

#include "value/decimal.h"
#include "value/json_string.h"
#include "value/tagged_text.h"

namespace hv {

namespace {

inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline void skip_blanks(const char*& p, const char* end) {
    while (p < end && is_blank(*p)) ++p;
}

// Blanks, then the byte c.
inline bool expect(const char*& p, const char* end, char c) {
    skip_blanks(p, end);
    if (p >= end || *p != c) return false;
    ++p;
    return true;
}

bool is_number(const NativeValue& v) { return v.kind == ValueKind::INTEGER || v.kind == ValueKind::FLOAT; }

// A FLOAT only: integral texts belong to the "i" tag.
bool parse_tagged_decimal(const std::string& text, NativeValue& out) {
    NativeValue number;
    if (!parse_decimal(text.data(), text.data() + text.size(), number)) return false;
    if (number.kind != ValueKind::FLOAT) return false;
    out = std::move(number);
    return true;
}

// Keys already in a map under construction. Small maps are scanned; large ones
// use a set so that hostile input cannot make the check quadratic.
class KeySet {
public:
    bool insert(const NativeFields& fields, const std::string& key) {
        constexpr size_t kScanLimit = 16;
        if (fields.size() < kScanLimit) {
            for (const NativeField& f : fields) {
                if (f.first == key) return false;
            }
            return true;
        }
        if (set_.empty()) {
            for (const NativeField& f : fields) set_.insert(f.first);
        }
        return set_.insert(key).second;
    }

private:
    std::unordered_set<std::string> set_;
};

bool read_value(const char*& p, const char* end, NativeValue& out, int depth);

bool read_pair(const char*& p, const char* end, NativeValue& first, NativeValue& second, int depth) {
    if (!read_value(p, end, first, depth + 1)) return false;
    if (!expect(p, end, ',')) return false;
    if (!read_value(p, end, second, depth + 1)) return false;
    return expect(p, end, ']');
}

// What follows a list item or map entry: a comma, the closing bracket, or a fault.
enum class Next { ITEM, CLOSE, FAULT };

Next after_item(const char*& p, const char* end) {
    skip_blanks(p, end);
    if (p >= end) return Next::FAULT;
    const char c = *p++;
    return c == ',' ? Next::ITEM : c == ']' ? Next::CLOSE : Next::FAULT;
}

bool read_array_body(const char*& p, const char* end, NativeValue& out, int depth) {
    out = NativeValue::array();
    if (!expect(p, end, '[')) return false;
    skip_blanks(p, end);
    if (p < end && *p == ']') {
        ++p;
    } else {
        for (;;) {
            out.items.emplace_back();
            if (!read_value(p, end, out.items.back(), depth + 1)) return false;
            const Next next = after_item(p, end);
            if (next == Next::FAULT) return false;
            if (next == Next::CLOSE) break;
        }
    }
    return expect(p, end, ']');
}

bool read_map_body(const char*& p, const char* end, NativeValue& out, int depth) {
    out = NativeValue::map();
    if (!expect(p, end, '[')) return false;
    skip_blanks(p, end);
    if (p < end && *p == ']') {
        ++p;
    } else {
        KeySet keys;
        std::string key;
        for (;;) {
            if (!expect(p, end, '[')) return false;
            if (!read_json_string(p, end, key)) return false;
            if (!expect(p, end, ',')) return false;
            if (!keys.insert(out.fields, key)) return false;
            out.fields.emplace_back(key, NativeValue());
            if (!read_value(p, end, out.fields.back().second, depth + 1)) return false;
            if (!expect(p, end, ']')) return false;
            const Next next = after_item(p, end);
            if (next == Next::FAULT) return false;
            if (next == Next::CLOSE) break;
        }
    }
    return expect(p, end, ']');
}

bool read_value(const char*& p, const char* end, NativeValue& out, int depth) {
    if (depth > kTaggedTextMaxDepth) return false;
    if (!expect(p, end, '[')) return false;
    std::string tag;
    if (!read_json_string(p, end, tag)) return false;
    if (tag == "n") {
        if (!expect(p, end, ']')) return false;
        out = NativeValue();
        return true;
    }
    if (!expect(p, end, ',')) return false;
    skip_blanks(p, end);
    if (tag == "b") {
        const size_t left = static_cast<size_t>(end - p);
        if (left >= 4 && std::string_view(p, 4) == "true") {
            p += 4;
            out = NativeValue::boolean(true);
        } else if (left >= 5 && std::string_view(p, 5) == "false") {
            p += 5;
            out = NativeValue::boolean(false);
        } else {
            return false;
        }
        return expect(p, end, ']');
    }
    if (tag == "i") {
        std::string digits;
        int64_t v = 0;
        if (!read_json_string(p, end, digits) || !parse_decimal_int64(digits, v)) return false;
        out = NativeValue::integer(v);
        return expect(p, end, ']');
    }
    if (tag == "q") {
        std::string text;
        if (!read_json_string(p, end, text) || !parse_tagged_decimal(text, out)) return false;
        return expect(p, end, ']');
    }
    if (tag == "s") {
        NativeValue s = NativeValue::text("");
        if (!read_json_string(p, end, s.str)) return false;
        out = std::move(s);
        return expect(p, end, ']');
    }
    if (tag == "fxv") {
        NativeValue a, b;
        if (!read_pair(p, end, a, b, depth)) return false;
        if (a.kind != ValueKind::INTEGER || b.kind != ValueKind::INTEGER) return false;
        out = NativeValue::vector(Vec{a.num, b.num});
        return true;
    }
    if (tag == "v2") {
        NativeValue a, b;
        if (!read_pair(p, end, a, b, depth)) return false;
        if (!is_number(a) || !is_number(b)) return false;
        NativeValue v;
        v.kind = ValueKind::VECTOR;
        v.items.push_back(std::move(a));
        v.items.push_back(std::move(b));
        out = std::move(v);
        return true;
    }
    if (tag == "a") return read_array_body(p, end, out, depth);
    if (tag == "d") return read_map_body(p, end, out, depth);
    return false;
}

bool convert(const NativeValue& tree, NativeValue* out, int depth) {
    if (depth > kTaggedTextMaxDepth) return false;
    if (tree.kind != ValueKind::ARRAY || tree.items.empty() || tree.items[0].kind != ValueKind::STRING) return false;
    const std::string& tag = tree.items[0].str;
    const NativeItems& it = tree.items;
    if (tag == "n") {
        if (it.size() != 1) return false;
        if (out) *out = NativeValue();
        return true;
    }
    if (it.size() < 2) return false;
    if (tag == "b" || tag == "s" || tag == "i" || tag == "q") {
        if (it.size() != 2) return false;
        const NativeValue& arg = it[1];
        if (tag == "b") {
            if (arg.kind != ValueKind::BOOLEAN) return false;
            if (out) *out = NativeValue::boolean(arg.flag != 0);
            return true;
        }
        if (arg.kind != ValueKind::STRING) return false;
        if (tag == "s") {
            if (out) *out = NativeValue::text(arg.str);
            return true;
        }
        if (tag == "i") {
            int64_t v = 0;
            if (!parse_decimal_int64(arg.str, v)) return false;
            if (out) *out = NativeValue::integer(v);
            return true;
        }
        NativeValue number;
        if (!parse_tagged_decimal(arg.str, number)) return false;
        if (out) *out = std::move(number);
        return true;
    }
    if (tag == "fxv" || tag == "v2") {
        if (it.size() != 3) return false;
        NativeValue a, b;
        if (!convert(it[1], &a, depth + 1) || !convert(it[2], &b, depth + 1)) return false;
        if (tag == "fxv") {
            if (a.kind != ValueKind::INTEGER || b.kind != ValueKind::INTEGER) return false;
            if (out) *out = NativeValue::vector(Vec{a.num, b.num});
            return true;
        }
        if (!is_number(a) || !is_number(b)) return false;
        if (out) {
            NativeValue v;
            v.kind = ValueKind::VECTOR;
            v.items.push_back(std::move(a));
            v.items.push_back(std::move(b));
            *out = std::move(v);
        }
        return true;
    }
    if (tag == "a") {
        if (it.size() != 2 || it[1].kind != ValueKind::ARRAY) return false;
        NativeValue result = NativeValue::array();
        for (const NativeValue& item : it[1].items) {
            if (out) result.items.emplace_back();
            if (!convert(item, out ? &result.items.back() : nullptr, depth + 1)) return false;
        }
        if (out) *out = std::move(result);
        return true;
    }
    if (tag == "d") {
        if (it.size() != 2 || it[1].kind != ValueKind::ARRAY) return false;
        // The key check needs the keys even when nothing is built.
        NativeValue result = NativeValue::map();
        KeySet keys;
        for (const NativeValue& pair : it[1].items) {
            if (pair.kind != ValueKind::ARRAY || pair.items.size() != 2) return false;
            if (pair.items[0].kind != ValueKind::STRING) return false;
            const std::string& key = pair.items[0].str;
            if (!keys.insert(result.fields, key)) return false;
            result.fields.emplace_back(key, NativeValue());
            if (!convert(pair.items[1], out ? &result.fields.back().second : nullptr, depth + 1)) return false;
        }
        if (out) *out = std::move(result);
        return true;
    }
    return false;
}

} // namespace

void append_tagged_text(std::string& out, const NativeValue& value) {
    if (append_tagged_scalar(out, value)) return;
    switch (value.kind) {
    case ValueKind::STRING:
        out.append("[\"s\",");
        append_json_string(out, value.str);
        out.push_back(']');
        return;
    case ValueKind::VECTOR: {
        // A vector holds two items; never read past a short one.
        out.append("[\"v2\"");
        const size_t n = value.items.size() < 2 ? value.items.size() : 2;
        for (size_t i = 0; i < n; ++i) {
            out.push_back(',');
            append_tagged_text(out, value.items[i]);
        }
        out.push_back(']');
        return;
    }
    case ValueKind::ARRAY:
        out.append("[\"a\",[");
        for (size_t i = 0; i < value.items.size(); ++i) {
            if (i > 0) out.push_back(',');
            append_tagged_text(out, value.items[i]);
        }
        out.append("]]");
        return;
    case ValueKind::MAP:
        out.append("[\"d\",[");
        for (size_t i = 0; i < value.fields.size(); ++i) {
            if (i > 0) out.push_back(',');
            out.push_back('[');
            append_json_string(out, value.fields[i].first);
            out.push_back(',');
            append_tagged_text(out, value.fields[i].second);
            out.push_back(']');
        }
        out.append("]]");
        return;
    default: return;  // scalars are written above; other kinds do not exist
    }
}

std::string to_tagged_text(const NativeValue& value) {
    std::string out;
    append_tagged_text(out, value);
    return out;
}

bool read_json_string(const char*& cursor, const char* end, std::string& out) {
    const char* p = cursor;
    skip_blanks(p, end);
    out.clear();
    if (scan_json_string(p, end, out, SurrogatePairs::as_written) != JsonStringFault::none) return false;
    cursor = p;
    return true;
}

bool parse_decimal_int64(std::string_view text, int64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative) i = 1;
    const size_t digits = text.size() - i;
    if (digits == 0) return false;
    if (text[i] == '0' && (digits > 1 || negative)) return false;
    uint64_t mag = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (mag > (UINT64_MAX - d) / 10) return false;
        mag = mag * 10 + d;
    }
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(INT64_MAX);
    if (negative) {
        if (mag > kMaxPositive + 1) return false;
        out = static_cast<int64_t>(0 - mag);  // two's complement: 2^63 gives INT64_MIN
    } else {
        if (mag > kMaxPositive) return false;
        out = static_cast<int64_t>(mag);
    }
    return true;
}

bool read_tagged_text(const char*& cursor, const char* end, NativeValue& out) {
    const char* p = cursor;
    if (!read_value(p, end, out, 1)) return false;
    cursor = p;
    return true;
}

bool parse_tagged_text(std::string_view text, NativeValue& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (!read_tagged_text(p, end, out)) return false;
    skip_blanks(p, end);
    return p == end;
}

bool tagged_from_value(const NativeValue& tree, NativeValue* out) { return convert(tree, out, 1); }

} // namespace hv
