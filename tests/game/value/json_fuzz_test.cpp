// Deterministic random inputs for the JSON reader and writer: random bytes,
// mutated documents and generated values. Checks that nothing crashes, that a
// refused text reports a known message with an offset inside the text, and that
// an accepted text writes back to text that reads to the same value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "value/decimal.h"
#include "value/json.h"
#include "value/json_string.h"

namespace hv {
namespace {

struct Rng {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
    bool one_in(size_t n) { return below(n) == 0; }
};

const char* const kTokens[] = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", " ", "\n", "\t", "0", "1", "9", "-", "+", ".", "e", "E",
    "true", "false", "null", "\\u", "\\uD83D", "\\uDE00", "\\uD800\\u", "\\v", "\\n", "\"a\":", "1e400",
    "0.35", "123456789012345678", "1234567890123456789", "\x7F", "\xC3\xA9", "\x01", "\f", "\v",
};

char random_byte(Rng& rng) {
    static const char kJsonBytes[] = "{}[],:\"\\ \n\t\r0123456789-+.eEtrufalsnu/bfv";
    if (rng.one_in(3)) return static_cast<char>(rng.next() & 0xFF);
    return kJsonBytes[rng.below(sizeof kJsonBytes - 1)];
}

std::string random_bytes(Rng& rng) {
    // Most texts open like a document, so the fuzzing gets past the first byte.
    static const char* const kOpeners[] = {"[", "{\"", "\"", " ", "-"};
    std::string s = rng.one_in(4) ? std::string() : kOpeners[rng.below(std::size(kOpeners))];
    const size_t n = rng.below(40);
    for (size_t i = 0; i < n; ++i) {
        if (rng.one_in(4)) {
            s += kTokens[rng.below(std::size(kTokens))];
        } else {
            s.push_back(random_byte(rng));
        }
    }
    return s;
}

std::string random_text(Rng& rng) {
    std::string s;
    const size_t n = rng.below(12);
    for (size_t i = 0; i < n; ++i) {
        switch (rng.below(4)) {
        case 0: s.push_back(static_cast<char>(rng.next() & 0xFF)); break;
        case 1: s.push_back(static_cast<char>(rng.below(0x20))); break;
        default: s.push_back(static_cast<char>('a' + rng.below(26))); break;
        }
    }
    return s;
}

NativeValue random_number(Rng& rng) {
    static const int64_t kScale[] = {1, 10, 1000, 1000000, 1000000000, 1000000000000000, 999999999999999999};
    const int64_t m = static_cast<int64_t>(rng.next() % static_cast<uint64_t>(kScale[rng.below(std::size(kScale))]));
    const int64_t signed_m = rng.one_in(2) ? -m : m;
    if (rng.one_in(3)) return NativeValue::integer(signed_m);
    // Stripping trailing zeros raises the exponent by up to 17: stay within +-400.
    const int32_t e = static_cast<int32_t>(rng.below(767)) - 383;
    return make_number(signed_m, rng.one_in(2) ? e : e / 40);
}

// Values the writer may meet, VECTOR and FIXED_VECTOR included; canonical numbers
// with at most 18 digits, so every one reads back.
NativeValue random_value(Rng& rng, int depth) {
    const size_t pick = depth > 6 ? rng.below(6) : rng.below(10);
    switch (pick) {
    case 0: return NativeValue();
    case 1: return NativeValue::boolean(rng.one_in(2));
    case 2:
    case 3: return random_number(rng);
    case 4: return NativeValue::text(random_text(rng));
    case 5: {
        // Mostly 16.16 positions of a playfield, now and then any 64-bit value.
        const auto component = [&rng]() {
            const uint64_t r = rng.next();
            return rng.one_in(8) ? static_cast<int64_t>(r) : static_cast<int64_t>(r % (1ull << 40)) - (1ll << 39);
        };
        const int64_t x = component();
        return NativeValue::vector(Vec{x, component()});
    }
    case 6: {
        NativeValue v;
        v.kind = ValueKind::VECTOR;
        v.items.push_back(random_number(rng));
        v.items.push_back(random_number(rng));
        return v;
    }
    case 7:
    case 8: {
        NativeValue v = NativeValue::array();
        const size_t n = rng.below(5);
        for (size_t i = 0; i < n; ++i) v.items.push_back(random_value(rng, depth + 1));
        return v;
    }
    default: {
        NativeValue v = NativeValue::map();
        const size_t n = rng.below(5);
        for (size_t i = 0; i < n; ++i) {
            std::string key = rng.one_in(3) ? "k" : random_text(rng);
            v.append_field(std::move(key), random_value(rng, depth + 1));
        }
        return v;
    }
    }
}

// What reading the written text gives: vectors come back as arrays and maps.
NativeValue as_read_back(const NativeValue& v) {
    switch (v.kind) {
    case ValueKind::FIXED_VECTOR: {
        NativeValue m = NativeValue::map();
        m.append_field("x", NativeValue::integer(v.x));
        m.append_field("y", NativeValue::integer(v.y));
        return m;
    }
    case ValueKind::VECTOR:
    case ValueKind::ARRAY: {
        NativeValue a = NativeValue::array();
        for (const NativeValue& item : v.items) a.items.push_back(as_read_back(item));
        return a;
    }
    case ValueKind::MAP: {
        NativeValue m = NativeValue::map();
        for (const NativeField& f : v.fields) m.append_field(f.first, as_read_back(f.second));
        return m;
    }
    default: return v;
    }
}


// Numbers the reader never produces and refuses when written: decimals with a
// power of ten above 400 (only hand-made values carry one).
bool has_unreadable_number(const NativeValue& v) {
    if (v.kind == ValueKind::FLOAT) return v.exponent > 400;
    for (const NativeValue& item : v.items) {
        if (has_unreadable_number(item)) return true;
    }
    for (const NativeField& f : v.fields) {
        if (has_unreadable_number(f.second)) return true;
    }
    return false;
}

const char* const kMessages[] = {
    "unexpected end", "nesting too deep", "bad literal", "bad number", "bad fraction", "bad exponent",
    "number exceeds 18 significant digits", "expected string", "unterminated string", "unterminated escape",
    "bad escape", "bad \\u escape", "lone surrogate", "bad surrogate pair", "expected :", "expected , or ]",
    "expected , or }", "trailing characters",
};

// "<known message> at offset N" with N within the text; N is returned.
bool well_formed_error(const std::string& error, size_t size, size_t& offset) {
    for (const char* m : kMessages) {
        const std::string head = std::string(m) + " at offset ";
        if (error.compare(0, head.size(), head) != 0) continue;
        const std::string digits = error.substr(head.size());
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        offset = std::stoul(digits);
        return offset <= size;
    }
    return false;
}

std::string shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

bool only_blanks(const char* p, const char* end) {
    for (; p != end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return false;
    }
    return true;
}

// Every check on one input; false (with a reported failure) at the first fault.
bool check_input(const std::string& in) {
    const NativeValue sentinel = NativeValue::text("sentinel");
    NativeValue out = sentinel;
    std::string error = "stale";
    const bool ok = parse_json(in, out, error);

    const char* cursor = in.data();
    const char* const end = in.data() + in.size();
    NativeValue single = sentinel;
    std::string single_error = "stale";
    const bool single_ok = read_json_value(cursor, end, single, single_error);

    if (!single_ok) {
        if (cursor != in.data() || !single.equals(sentinel) || ok || single_error != error) {
            ADD_FAILURE() << "read_json_value disagrees on " << shown(in) << ": " << single_error << " / " << error;
            return false;
        }
    } else {
        const char* rest = cursor;
        while (rest != end && only_blanks(rest, rest + 1)) ++rest;
        const std::string trailing = "trailing characters at offset " + std::to_string(rest - in.data());
        if (cursor < in.data() || cursor > end || (rest == end ? !error.empty() : error != trailing)) {
            ADD_FAILURE() << "cursor or trailing check wrong on " << shown(in) << ": " << error;
            return false;
        }
    }

    if (!ok) {
        size_t offset = 0;
        if (!out.equals(sentinel) || !well_formed_error(error, in.size(), offset)) {
            ADD_FAILURE() << "bad failure report on " << shown(in) << ": " << error;
            return false;
        }
        return true;
    }
    if (!error.empty() || !single.equals(out)) {
        ADD_FAILURE() << "accepted with error or disagreement on " << shown(in) << ": " << error;
        return false;
    }
    const std::string written = to_json(out);
    NativeValue back;
    std::string back_error;
    if (!parse_json(written, back, back_error)) {
        if (has_unreadable_number(out) && back_error.rfind("number exceeds 18 significant digits", 0) == 0) return true;
        ADD_FAILURE() << "written text refused: " << shown(in) << " -> " << shown(written) << ": " << back_error;
        return false;
    }
    if (!back.equals(out) || to_json(back) != written) {
        ADD_FAILURE() << "round trip changed " << shown(in) << " -> " << shown(written);
        return false;
    }
    return true;
}

std::vector<std::string> seed_documents() {
    return {
        "{\"a\":[1,-2.5,\"x\\n\",true,null,{}],\"b\":1e400}",
        "{\"enemies\":[{\"id\":\"scout\",\"hp\":120,\"speed\":0.35,\"tags\":[\"air\",\"fast\"],\"boss\":false}]}",
        "[\"\\uD83D\\uDE00\",\"\\uDC00\",\"\\u0000\",\"\\v\",\"\\/\",\"\xC3\xA9\"]",
        " { \"k\" : [ 007 , -0.000e99999 , 1E+2 , 123456789012345678 ] , \"k\" : { } } ",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
        "\"plain\"",
        "-12.5e-3",
    };
}

std::string mutate(Rng& rng, std::string s) {
    const size_t rounds = 1 + rng.below(4);
    for (size_t r = 0; r < rounds; ++r) {
        switch (rng.below(8)) {
        case 0:
            if (!s.empty()) s[rng.below(s.size())] ^= static_cast<char>(1u << rng.below(8));
            break;
        case 1:
            if (!s.empty()) s[rng.below(s.size())] = random_byte(rng);
            break;
        case 2: s.resize(rng.below(s.size() + 1)); break;
        case 3:
            if (!s.empty()) {
                const size_t at = rng.below(s.size());
                s.erase(at, 1 + rng.below(s.size() - at));
            }
            break;
        case 4: s.insert(rng.below(s.size() + 1), kTokens[rng.below(std::size(kTokens))]); break;
        case 5: s.insert(rng.below(s.size() + 1), 1, random_byte(rng)); break;
        case 6:
            if (!s.empty()) {
                const size_t at = rng.below(s.size());
                const size_t len = 1 + rng.below(std::min<size_t>(s.size() - at, 16));
                s.insert(rng.below(s.size() + 1), s.substr(at, len));
            }
            break;
        default: {
            // Deep nesting around the limit, balanced or not.
            const size_t n = 505 + rng.below(12);
            const bool objects = rng.one_in(3);
            std::string open, close;
            for (size_t i = 0; i < n; ++i) {
                open += objects ? "{\"d\":" : "[";
                close += objects ? "}" : "]";
            }
            s = open + s + (rng.one_in(4) ? std::string() : close);
            break;
        }
        }
    }
    return s;
}

TEST(JsonFuzz, RandomBytes) {
    Rng rng{0x5EED0001};
    for (int i = 0; i < 150000; ++i) {
        if (!check_input(random_bytes(rng))) return;
    }
}

TEST(JsonFuzz, MutatedDocuments) {
    Rng rng{0x5EED0002};
    const std::vector<std::string> seeds = seed_documents();
    std::vector<std::string> pool = seeds;
    for (int i = 0; i < 150000; ++i) {
        std::string base;
        if (rng.one_in(2)) {
            base = pool[rng.below(pool.size())];
        } else {
            base = to_json(random_value(rng, 0));
        }
        const std::string input = mutate(rng, base);
        if (!check_input(input)) return;
        // Keep some accepted mutants as further seeds (bounded pool).
        if (input.size() < 4096 && pool.size() < 512) {
            NativeValue v;
            std::string error;
            if (parse_json(input, v, error)) pool.push_back(input);
        }
    }
}

TEST(JsonFuzz, GeneratedValuesReadBackAsWritten) {
    Rng rng{0x5EED0003};
    for (int i = 0; i < 50000; ++i) {
        const NativeValue v = random_value(rng, 0);
        const std::string text = to_json(v);
        NativeValue back;
        std::string error;
        const NativeValue want = as_read_back(v);
        if (!parse_json(text, back, error)) {
            // FIXED_VECTOR components are whole 64-bit integers.
            if (has_unreadable_number(v) && error.rfind("number exceeds 18 significant digits", 0) == 0) continue;
            ADD_FAILURE() << "refused " << shown(text) << ": " << error << " len " << text.size() << " tail " << shown(text.substr(text.size() > 60 ? text.size() - 60 : 0));
            return;
        }
        if (!back.equals(want)) {
            ADD_FAILURE() << "changed " << shown(text) << " -> " << shown(to_json(back));
            return;
        }
        if (!check_input(text)) return;
    }
}

// Strings written by the value writer are exactly what the shared escaper makes.
TEST(JsonFuzz, StringsAreWrittenByTheSharedEscaper) {
    Rng rng{0x5EED0006};
    for (int i = 0; i < 50000; ++i) {
        const std::string s = rng.one_in(4) ? random_bytes(rng) : random_text(rng);
        std::string want;
        append_json_string(want, s);
        NativeValue map = NativeValue::map();
        map.append_field(s, NativeValue::text(s));
        if (to_json(NativeValue::text(s)) != want || to_json(map) != "{" + want + ":" + want + "}") {
            ADD_FAILURE() << shown(s);
            return;
        }
    }
}

std::string random_digits(Rng& rng, size_t max) {
    std::string s;
    const size_t n = 1 + rng.below(max);
    const size_t zeros = rng.one_in(4) ? rng.below(n + 1) : 0;
    for (size_t i = 0; i < n; ++i) s.push_back(i < zeros ? '0' : static_cast<char>('0' + rng.below(10)));
    return s;
}

// The reader's own path for short digit runs must give exactly what the
// decimal parser gives for the same lexeme.
TEST(JsonFuzz, NumbersReadAsTheDecimalParserReadsThem) {
    Rng rng{0x5EED0005};
    for (int i = 0; i < 100000; ++i) {
        std::string lexeme = rng.one_in(2) ? "-" : "";
        lexeme += random_digits(rng, rng.one_in(2) ? 10 : 22);
        if (rng.one_in(2)) lexeme += "." + random_digits(rng, rng.one_in(2) ? 8 : 22);
        if (rng.one_in(4)) {
            lexeme += rng.one_in(2) ? "e" : "E";
            if (rng.one_in(2)) lexeme += rng.one_in(2) ? "-" : "+";
            lexeme += random_digits(rng, 6);
        }
        NativeValue direct;
        const bool direct_ok = parse_decimal(lexeme.data(), lexeme.data() + lexeme.size(), direct);
        NativeValue read;
        std::string error;
        const bool read_ok = parse_json(lexeme, read, error);
        if (direct_ok != read_ok || (read_ok && !read.equals(direct)) ||
            (!read_ok && error != "number exceeds 18 significant digits at offset " + std::to_string(lexeme.size()))) {
            ADD_FAILURE() << lexeme << ": " << error << " " << to_json(read) << " vs " << to_json(direct);
            return;
        }
    }
}

TEST(JsonFuzz, VeryDeepInputsStopAtTheLimit) {
    Rng rng{0x5EED0004};
    for (int i = 0; i < 40; ++i) {
        std::string s;
        const size_t n = 100000 + rng.below(1000);
        for (size_t k = 0; k < n; ++k) s += rng.one_in(3) ? "{\"a\":" : "[";
        if (rng.one_in(2)) s += "1";
        if (!check_input(s)) return;
        NativeValue v;
        std::string error;
        EXPECT_FALSE(parse_json(s, v, error));
        EXPECT_EQ(error.rfind("nesting too deep at offset ", 0), 0u) << error;
    }
}

} // namespace
} // namespace hv
