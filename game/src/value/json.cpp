#include "value/json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "value/decimal.h"
#include "value/json_string.h"

namespace hv {

// Content repeats its shapes (every enemy has the same fields, every point two),
// so the size of the previous sibling is a good first capacity.
struct JsonSizeHints {
    uint32_t items[JsonReader::kMaxDepth + 1] = {};
    uint32_t fields[JsonReader::kMaxDepth + 1] = {};
    uint32_t spare = 0;  // for a reader handed in with a depth out of range

    uint32_t& at(uint32_t (&table)[JsonReader::kMaxDepth + 1], int32_t depth) {
        return depth >= 0 && depth <= JsonReader::kMaxDepth ? table[depth] : spare;
    }
};

namespace {

// Sizes a list from the hint before its first element, and afterwards gives
// back a capacity more than twice what was used, so a wrong hint costs one
// move and never more memory than ordinary growth.
template <class List>
void presize(List& list, uint32_t hint) {
    if (hint > 1) list.reserve(hint);
    // Fresh storage is written element by element; asking for its lines up
    // front overlaps the misses.
    const char* data = reinterpret_cast<const char*>(list.data());
    const size_t bytes = std::min<size_t>(list.capacity() * sizeof(typename List::value_type), 2048);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(data + off, 1);
}

// The cap bounds what open lists may hold ahead of use: at most 256 elements at
// each of the 512 depths.
template <class List>
void settle(List& list, uint32_t& hint) {
    if (list.capacity() > 2 * list.size() + 2) list.shrink_to_fit();
    constexpr size_t kMaxHint = 256;
    hint = static_cast<uint32_t>(std::min(list.size(), kMaxHint));
}

// Only these four bytes are blanks; form feed, vertical tab and high bytes are not.
inline bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

inline void skip_blanks(JsonReader& r) {
    while (r.cursor != r.end && is_blank(*r.cursor)) ++r.cursor;
}

bool read_literal(JsonReader& r, const char* word, size_t len) {
    if (static_cast<size_t>(r.end - r.cursor) < len || std::memcmp(r.cursor, word, len) != 0) {
        r.fail("bad literal");
        return false;
    }
    r.cursor += len;
    return true;
}

bool read_number(JsonReader& r, NativeValue& out) {
    const char* const begin = r.cursor;
    const char* const end = r.end;
    const char* p = begin;
    const bool negative = *p == '-';
    if (negative) ++p;
    if (p == end || !is_digit(*p)) {
        r.cursor = p;
        r.fail("bad number");
        return false;
    }
    // Digits are gathered on the way; they are only used when there are at most
    // 18 of them, so the unsigned wrap of longer runs does not matter.
    uint64_t mantissa = 0;
    const char* digits = p;
    while (p != end && is_digit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
    size_t count = static_cast<size_t>(p - digits);
    int32_t fraction = 0;
    bool plain = true;
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !is_digit(*p)) {
            r.cursor = p;
            r.fail("bad fraction");
            return false;
        }
        digits = p;
        while (p != end && is_digit(*p)) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        count += static_cast<size_t>(p - digits);
        fraction = static_cast<int32_t>(p - digits);
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !is_digit(*p)) {
            r.cursor = p;
            r.fail("bad exponent");
            return false;
        }
        while (p != end && is_digit(*p)) ++p;
        plain = false;
    }
    r.cursor = p;
    if (plain && count <= 18) {
        // Short runs give what parse_decimal gives, without a second pass.
        const int64_t m = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
        if (fraction == 0) {
            out.kind = ValueKind::INTEGER;
            out.num = m;
        } else {
            out = make_number(m, -fraction);
        }
        return true;
    }
    if (!parse_decimal(begin, p, out)) {
        r.fail("number exceeds 18 significant digits");
        return false;
    }
    return true;
}

// What follows an array item or object field: a comma, the closing bracket, or a fault.
enum class Next { ITEM, CLOSE, FAULT };

Next after_item(JsonReader& r, char close) {
    skip_blanks(r);
    if (r.cursor != r.end && (*r.cursor == ',' || *r.cursor == close)) {
        return *r.cursor++ == ',' ? Next::ITEM : Next::CLOSE;
    }
    r.fail(close == ']' ? "expected , or ]" : "expected , or }");
    return Next::FAULT;
}

bool read_array(JsonReader& r, NativeValue& out) {
    ++r.cursor;
    out.kind = ValueKind::ARRAY;
    skip_blanks(r);
    if (r.cursor != r.end && *r.cursor == ']') {
        ++r.cursor;
        return true;
    }
    uint32_t& hint = r.hints->at(r.hints->items, r.depth);
    presize(out.items, hint);
    for (;;) {
        if (!json_parse_value(r, out.items.emplace_back())) return false;
        switch (after_item(r, ']')) {
        case Next::ITEM: continue;
        case Next::CLOSE: settle(out.items, hint); return true;
        case Next::FAULT: return false;
        }
    }
}

bool read_object(JsonReader& r, NativeValue& out) {
    ++r.cursor;
    out.kind = ValueKind::MAP;
    skip_blanks(r);
    if (r.cursor != r.end && *r.cursor == '}') {
        ++r.cursor;
        return true;
    }
    uint32_t& hint = r.hints->at(r.hints->fields, r.depth);
    presize(out.fields, hint);
    for (;;) {
        skip_blanks(r);
        // Duplicate keys are kept: every field of the text is appended in order.
        NativeField& field = out.fields.emplace_back();
        if (!r.read_string(field.first)) return false;
        skip_blanks(r);
        if (r.cursor == r.end || *r.cursor != ':') {
            r.fail("expected :");
            return false;
        }
        ++r.cursor;
        if (!json_parse_value(r, field.second)) return false;
        switch (after_item(r, '}')) {
        case Next::ITEM: continue;
        case Next::CLOSE: settle(out.fields, hint); return true;
        case Next::FAULT: return false;
        }
    }
}

void append_int(std::string& out, int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<size_t>(res.ptr - buf));
}

} // namespace

void JsonReader::fail(const char* message) {
    if (error == nullptr || !error->empty()) return;
    error->append(message);
    error->append(" at offset ");
    append_int(*error, static_cast<int64_t>(cursor - start));
}

bool JsonReader::read_string(std::string& out) {
    const JsonStringFault fault = scan_json_string(cursor, end, out, SurrogatePairs::strict);
    if (fault == JsonStringFault::none) return true;
    fail(json_string_fault_text(fault));
    return false;
}

bool json_parse_value(JsonReader& r, NativeValue& out) {
    if (r.hints == nullptr) {
        JsonSizeHints hints;
        r.hints = &hints;
        const bool ok = json_parse_value(r, out);
        r.hints = nullptr;
        return ok;
    }
    skip_blanks(r);
    if (r.cursor == r.end) {
        r.fail("unexpected end");
        return false;
    }
    // Recursion never goes past the limit, whatever the input.
    if (++r.depth > JsonReader::kMaxDepth) {
        r.fail("nesting too deep");
        return false;
    }
    bool ok;
    switch (*r.cursor) {
    case '"':
        out.kind = ValueKind::STRING;
        ok = r.read_string(out.str);
        break;
    case '[': ok = read_array(r, out); break;
    case '{': ok = read_object(r, out); break;
    case 't':
        ok = read_literal(r, "true", 4);
        out.kind = ValueKind::BOOLEAN;
        out.flag = 1;
        break;
    case 'f':
        ok = read_literal(r, "false", 5);
        out.kind = ValueKind::BOOLEAN;
        break;
    case 'n': ok = read_literal(r, "null", 4); break;
    default: ok = read_number(r, out); break;
    }
    if (!ok) return false;
    --r.depth;
    return true;
}

bool parse_json(const std::string& text, NativeValue& out, std::string& error) {
    error.clear();
    JsonReader r;
    r.cursor = text.data();
    r.end = text.data() + text.size();
    r.error = &error;
    r.start = r.cursor;
    NativeValue value;
    if (!json_parse_value(r, value)) return false;
    skip_blanks(r);
    if (r.cursor != r.end) {
        r.fail("trailing characters");
        return false;
    }
    out = std::move(value);
    return true;
}

bool read_json_value(const char*& cursor, const char* end, NativeValue& out, std::string& error) {
    error.clear();
    JsonReader r;
    r.cursor = cursor;
    r.end = end;
    r.error = &error;
    r.start = cursor;
    NativeValue value;
    if (!json_parse_value(r, value)) return false;
    out = std::move(value);
    cursor = r.cursor;
    return true;
}

namespace {

// Appends to a std::string through a raw pointer: the string is grown ahead of
// the writes and cut back to what was written when the sink goes away.
class JsonSink {
public:
    explicit JsonSink(std::string& s) : s_(s) {
        const size_t used = s.size();
        s_.resize(used + 256);
        p_ = s_.data() + used;
        lim_ = s_.data() + s_.size();
    }
    ~JsonSink() { s_.resize(static_cast<size_t>(p_ - s_.data())); }
    JsonSink(const JsonSink&) = delete;
    JsonSink& operator=(const JsonSink&) = delete;

    char* room(size_t n) {
        if (static_cast<size_t>(lim_ - p_) < n) grow(n);
        return p_;
    }
    void put(char c) {
        room(1);
        *p_++ = c;
    }
    void put(const char* data, size_t n) {
        std::memcpy(room(n), data, n);
        p_ += n;
    }
    void put_int(int64_t v) {
        char* d = room(20);
        p_ = std::to_chars(d, d + 20, v).ptr;
    }
    // A string literal, followed by a colon for map keys. Strings with nothing
    // to escape are copied whole; the others go through the shared escaper.
    void put_string(const std::string& str, bool key) {
        const size_t n = str.size();
        if (!needs_escape(str)) {
            char* d = room(n + 3);
            d[0] = '"';
            std::memcpy(d + 1, str.data(), n);
            d[n + 1] = '"';
            d[n + 2] = ':';
            p_ += n + (key ? 3 : 2);
            return;
        }
        escaped_.clear();
        append_json_string(escaped_, str);
        if (key) escaped_.push_back(':');
        put(escaped_.data(), escaped_.size());
    }

private:
    // The bytes the escaper changes: control bytes, the double quote, the backslash.
    static bool needs_escape(const std::string& str) {
        for (const char ch : str) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == '"' || c == '\\') return true;
        }
        return false;
    }

    void grow(size_t n) {
        const size_t used = static_cast<size_t>(p_ - s_.data());
        s_.resize(std::max(used + n, 2 * used));
        p_ = s_.data() + used;
        lim_ = s_.data() + s_.size();
    }

    std::string& s_;
    char* p_;
    char* lim_;
    std::string escaped_;
};

// The writer's time goes into waiting for memory: each list and long text is
// its own allocation. Asking for the children's storage before walking them
// lets those loads overlap.
constexpr size_t kPrefetchAhead = 8;

inline void prefetch_storage(const NativeValue& v) {
    __builtin_prefetch(v.fields.data());
    __builtin_prefetch(v.items.data());
    __builtin_prefetch(v.str.data());
}

void write_value(const NativeValue& v, JsonSink& out) {
    switch (v.kind) {
    case ValueKind::NIL: out.put("null", 4); return;
    case ValueKind::BOOLEAN:
        if (v.flag) {
            out.put("true", 4);
        } else {
            out.put("false", 5);
        }
        return;
    case ValueKind::INTEGER: out.put_int(v.num); return;
    case ValueKind::FLOAT: {
        const std::string text = decimal_to_string(v);
        out.put(text.data(), text.size());
        return;
    }
    case ValueKind::STRING: out.put_string(v.str, false); return;
    case ValueKind::FIXED_VECTOR:
        out.put("{\"x\":", 5);
        out.put_int(v.x);
        out.put(",\"y\":", 5);
        out.put_int(v.y);
        out.put('}');
        return;
    case ValueKind::VECTOR:
    case ValueKind::ARRAY: {
        out.put('[');
        const size_t n = v.items.size();
        const NativeValue* items = v.items.data();
        for (size_t i = 0; i < n && i < kPrefetchAhead; ++i) prefetch_storage(items[i]);
        for (size_t i = 0; i < n; ++i) {
            if (i + kPrefetchAhead < n) prefetch_storage(items[i + kPrefetchAhead]);
            if (i != 0) out.put(',');
            write_value(items[i], out);
        }
        out.put(']');
        return;
    }
    case ValueKind::MAP: {
        out.put('{');
        const size_t n = v.fields.size();
        const NativeField* fields = v.fields.data();
        for (size_t i = 0; i < n && i < kPrefetchAhead; ++i) prefetch_storage(fields[i].second);
        for (size_t i = 0; i < n; ++i) {
            if (i + kPrefetchAhead < n) prefetch_storage(fields[i + kPrefetchAhead].second);
            if (i != 0) out.put(',');
            out.put_string(fields[i].first, true);
            write_value(fields[i].second, out);
        }
        out.put('}');
        return;
    }
    }
}

} // namespace

void NativeValue::write_json(std::string& out) const {
    JsonSink sink(out);
    write_value(*this, sink);
}

std::string to_json(const NativeValue& value) {
    std::string out;
    value.write_json(out);
    return out;
}

} // namespace hv
