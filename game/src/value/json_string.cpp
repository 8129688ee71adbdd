#include "value/json_string.h"

#include <cstdio>

namespace hv {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hexadecimal digits at p; p moves past them only when all four are there.
bool read_hex4(const char*& p, const char* end, uint32_t& out) {
    if (end - p < 4) return false;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hex_digit(p[i]);
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    p += 4;
    out = v;
    return true;
}

void append_utf8(std::string& out, uint32_t cp) {
    char buf[4];
    size_t n;
    if (cp < 0x80) {
        buf[0] = static_cast<char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        buf[0] = static_cast<char>(0xC0 | (cp >> 6));
        buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        buf[0] = static_cast<char>(0xE0 | (cp >> 12));
        buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        buf[0] = static_cast<char>(0xF0 | (cp >> 18));
        buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

// The \u escape whose "u" is just behind p, with its pair when it opens one.
JsonStringFault read_unicode(const char*& p, const char* end, std::string& out, SurrogatePairs pairs) {
    uint32_t unit;
    if (!read_hex4(p, end, unit)) return JsonStringFault::bad_unicode;
    uint32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return JsonStringFault::lone_surrogate;
        p += 2;
        uint32_t second;
        if (!read_hex4(p, end, second)) return JsonStringFault::bad_pair;
        if (pairs == SurrogatePairs::strict && (second < 0xDC00 || second > 0xDFFF)) return JsonStringFault::bad_pair;
        // As written, a second unit below 0xDC00 still gives a positive code point.
        cp = static_cast<uint32_t>(0x10000 + ((int64_t{unit} - 0xD800) << 10) + (int64_t{second} - 0xDC00));
    }
    // A low surrogate alone is encoded like any other unit; \u0000 gives a zero byte.
    append_utf8(out, cp);
    return JsonStringFault::none;
}

} // namespace

JsonStringFault scan_json_string(const char*& cursor, const char* end, std::string& out, SurrogatePairs pairs) {
    if (cursor == end || *cursor != '"') return JsonStringFault::not_a_string;
    ++cursor;
    for (;;) {
        // Everything but the quote and the backslash is taken as it is, a whole run at once.
        const char* run = cursor;
        while (cursor != end && *cursor != '"' && *cursor != '\\') ++cursor;
        out.append(run, static_cast<size_t>(cursor - run));
        if (cursor == end) return JsonStringFault::unterminated;
        if (*cursor == '"') {
            ++cursor;
            return JsonStringFault::none;
        }
        ++cursor;
        if (cursor == end) return JsonStringFault::unterminated_escape;
        const char letter = *cursor++;
        switch (letter) {
        case '"':
        case '\\':
        case '/': out.push_back(letter); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'v': out.push_back('\v'); break;
        case 'u':
            if (const JsonStringFault fault = read_unicode(cursor, end, out, pairs); fault != JsonStringFault::none)
                return fault;
            break;
        default: return JsonStringFault::bad_escape;
        }
    }
}

const char* json_string_fault_text(JsonStringFault fault) {
    switch (fault) {
    case JsonStringFault::none: return "";
    case JsonStringFault::not_a_string: return "expected string";
    case JsonStringFault::unterminated: return "unterminated string";
    case JsonStringFault::unterminated_escape: return "unterminated escape";
    case JsonStringFault::bad_escape: return "bad escape";
    case JsonStringFault::bad_unicode: return "bad \\u escape";
    case JsonStringFault::lone_surrogate: return "lone surrogate";
    case JsonStringFault::bad_pair: return "bad surrogate pair";
    }
    return "bad string";
}

void append_json_string(std::string& out, const std::string& s, ControlEscapes controls) {
    const bool canonical = controls == ControlEscapes::canonical;
    out.push_back('"');
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const char* esc = nullptr;
        switch (c) {
        case 0x08: esc = "\\b"; break;
        case 0x09: esc = "\\t"; break;
        case 0x0A: esc = "\\n"; break;
        case 0x0B:
            if (canonical) esc = "\\v";
            break;
        case 0x0C: esc = "\\f"; break;
        case 0x0D: esc = "\\r"; break;
        case 0x22: esc = "\\\""; break;
        case 0x5C: esc = "\\\\"; break;
        default:
            if (c >= 0x20 || canonical) continue;
        }
        out.append(s, run, i - run);
        run = i + 1;
        if (esc) {
            out.append(esc, 2);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out.append(buf, 6);
        }
    }
    out.append(s, run, std::string::npos);
    out.push_back('"');
}

} // namespace hv
