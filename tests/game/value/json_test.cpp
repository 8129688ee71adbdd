#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/support/test_values.h"
#include "value/decimal.h"
#include "value/json.h"

namespace hv {
namespace {

using testv::decimal;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

NativeValue parse_ok(const std::string& text) {
    NativeValue v;
    std::string error;
    EXPECT_TRUE(parse_json(text, v, error)) << text << " -> " << error;
    EXPECT_EQ(error, "");
    return v;
}

TEST(Json, ErrorsNameTheFirstFaultAndItsOffset) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"", "unexpected end at offset 0"},
        {"   ", "unexpected end at offset 3"},
        {"[", "unexpected end at offset 1"},
        {"[1, ", "unexpected end at offset 4"},
        {"{\"a\":", "unexpected end at offset 5"},
        {"[1,]", "bad number at offset 3"},
        {"[1,\n ]", "bad number at offset 5"},
        {"{\"a\":[}", "bad number at offset 6"},
        {"{\"a\":1,}", "expected string at offset 7"},
        {"{", "expected string at offset 1"},
        {"{1:2}", "expected string at offset 1"},
        {"[1", "expected , or ] at offset 2"},
        {"[1 2]", "expected , or ] at offset 3"},
        {"[nullx]", "expected , or ] at offset 5"},
        {"{\"a\":1", "expected , or } at offset 6"},
        {"{\"a\":1 \"b\":2}", "expected , or } at offset 7"},
        {"{\"a\" 1}", "expected : at offset 5"},
        {"{\"a\"", "expected : at offset 4"},
        {"1 2", "trailing characters at offset 2"},
        {"nullx", "trailing characters at offset 4"},
        {"1\v", "trailing characters at offset 1"},
        {"nul", "bad literal at offset 0"},
        {"tru", "bad literal at offset 0"},
        {"fals", "bad literal at offset 0"},
        {"[tru]", "bad literal at offset 1"},
        {"nUll", "bad literal at offset 0"},
        {"-", "bad number at offset 1"},
        {"-a", "bad number at offset 1"},
        {"[-]", "bad number at offset 2"},
        {"+1", "bad number at offset 0"},
        {".5", "bad number at offset 0"},
        {"  x", "bad number at offset 2"},
        {"\f1", "bad number at offset 0"},
        {"\xEF\xBB\xBF" "1", "bad number at offset 0"},
        {"1.", "bad fraction at offset 2"},
        {"01.e1", "bad fraction at offset 3"},
        {"1.5e", "bad exponent at offset 4"},
        {"1.5e+", "bad exponent at offset 5"},
        {"1e-x", "bad exponent at offset 3"},
        {"1234567890123456789.5", "number exceeds 18 significant digits at offset 21"},
        {"[-12345678901234567890]", "number exceeds 18 significant digits at offset 22"},
        {"123456789012345678.9", "number exceeds 18 significant digits at offset 20"},
        {"100000000000000000000", "number exceeds 18 significant digits at offset 21"},
        {"1e401", "number exceeds 18 significant digits at offset 5"},
        {"0.1e-400", "number exceeds 18 significant digits at offset 8"},
        {"1e100001 ", "number exceeds 18 significant digits at offset 8"},
        {repeat("[", 513) + repeat("]", 513), "nesting too deep at offset 512"},
        {repeat("[", 512) + "1" + repeat("]", 512), "nesting too deep at offset 512"},
        {repeat("{\"k\":", 512) + " 1", "nesting too deep at offset 2561"},
        {repeat("[", 100000), "nesting too deep at offset 512"},
        {"\"abc", "unterminated string at offset 4"},
        {"\"ab\\", "unterminated escape at offset 4"},
        {"\"\\x\"", "bad escape at offset 3"},
        {"\"\\U0041\"", "bad escape at offset 3"},
        {"\"\\u12G4\"", "bad \\u escape at offset 3"},
        {"\"\\u12", "bad \\u escape at offset 3"},
        {"\"\\uD800\"", "lone surrogate at offset 7"},
        {"\"\\uD800x\"", "lone surrogate at offset 7"},
        {"\"\\uDBFFabcdefgh\"", "lone surrogate at offset 7"},
        {"\"\\uD800\\u12\"", "lone surrogate at offset 7"},
        {"\"\\uD800\\u0041\"", "bad surrogate pair at offset 13"},
        {"\"\\uD800\\uD800\"", "bad surrogate pair at offset 13"},
        {"\"\\uDBFF\\uE000\"", "bad surrogate pair at offset 13"},
        {"\"\\uD800\\u12\"  ", "bad surrogate pair at offset 9"},
        {"\"\\uD800\\uDC0G\"", "bad surrogate pair at offset 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text);
        NativeValue out = NativeValue::integer(42);
        std::string error = "stale";
        EXPECT_FALSE(parse_json(c.text, out, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(out.equals(NativeValue::integer(42)));
    }
}

TEST(Json, ReadsScalars) {
    struct Case {
        std::string text;
        NativeValue want;
    };
    const Case cases[] = {
        {" 1 ", NativeValue::integer(1)},
        {"007", NativeValue::integer(7)},
        {"-0", NativeValue::integer(0)},
        {"-0.000e99999", NativeValue::integer(0)},
        {"0.35", decimal(35, -2)},
        {"-1.50", decimal(-15, -1)},
        {"1.5E1", NativeValue::integer(15)},
        {"1e400", decimal(1, 400)},
        {"1e+2", NativeValue::integer(100)},
        {"9e18", NativeValue::integer(9000000000000000000)},
        {"1e19", decimal(1, 19)},
        {"123456789012345678", NativeValue::integer(123456789012345678)},
        {"-999999999999999999", NativeValue::integer(-999999999999999999)},
        {"0.000000000000000000000001", decimal(1, -24)},
        {"000000000000000000000012", NativeValue::integer(12)},
        {"12.345678901234567", decimal(12345678901234567, -15)},
        {"true", NativeValue::boolean(true)},
        {"false", NativeValue::boolean(false)},
        {"\tnull\r\n", NativeValue()},
        {"\"\"", NativeValue::text("")},
        {"\"\\u0000\"", NativeValue::text(std::string(1, '\0'))},
        {"\"\\uD83D\\uDE00\"", NativeValue::text("\xF0\x9F\x98\x80")},
        {"\"\\uDC00\"", NativeValue::text("\xED\xB0\x80")},
        {"\"\\u00e9\\u20AC\\u007f\"", NativeValue::text("\xC3\xA9\xE2\x82\xAC\x7F")},
        {"\"\\v\"", NativeValue::text("\v")},
        {"\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"", NativeValue::text("/\b\f\n\r\t\"\\")},
        {"\"a\tb\nc\x01\xFF\"", NativeValue::text("a\tb\nc\x01\xFF")},
        {std::string("\"a\0b\"", 5), NativeValue::text(std::string("a\0b", 3))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(parse_ok(c.text).equals(c.want)) << to_json(parse_ok(c.text));
    }
}

TEST(Json, ReadsArraysAndMapsInDocumentOrder) {
    const NativeValue v = parse_ok(" { \"b\" : [ 1 , { } , [ ] ] , \"a\" : \"x\" } ");
    ASSERT_EQ(v.kind, ValueKind::MAP);
    ASSERT_EQ(v.fields.size(), 2u);
    EXPECT_EQ(v.fields[0].first, "b");
    EXPECT_EQ(v.fields[1].first, "a");
    const NativeValue& arr = v.fields[0].second;
    ASSERT_EQ(arr.kind, ValueKind::ARRAY);
    ASSERT_EQ(arr.items.size(), 3u);
    EXPECT_TRUE(arr.items[0].equals(NativeValue::integer(1)));
    EXPECT_TRUE(arr.items[1].equals(NativeValue::map()));
    EXPECT_TRUE(arr.items[2].equals(NativeValue::array()));
}

TEST(Json, DuplicateKeysAreKeptInOrder) {
    const std::string text = "{\"a\":1,\"a\":2}";
    const NativeValue v = parse_ok(text);
    ASSERT_EQ(v.fields.size(), 2u);
    EXPECT_EQ(v.fields[0].first, "a");
    EXPECT_EQ(v.fields[1].first, "a");
    EXPECT_TRUE(v.fields[1].second.equals(NativeValue::integer(2)));
    EXPECT_TRUE(v.find("a")->equals(NativeValue::integer(1)));
    EXPECT_EQ(to_json(v), text);
}

TEST(Json, NestingLimitCountsEveryValue) {
    const NativeValue deep = parse_ok(repeat("[", 512) + repeat("]", 512));
    const NativeValue* level = &deep;
    int levels = 1;
    while (!level->items.empty()) {
        level = &level->items[0];
        ++levels;
    }
    EXPECT_EQ(levels, 512);
    parse_ok(repeat("[", 511) + "1" + repeat("]", 511));
    parse_ok(repeat("{\"k\":", 511) + "\"s\"" + repeat("}", 511));
}

// Lists are sized from their previous sibling; a wrong guess must not leave a
// small list holding the storage of a large one.
TEST(Json, ListsKeepAtMostTwiceTheirSize) {
    std::string big = "[";
    for (int i = 0; i < 1000; ++i) big += i ? ",1" : "1";
    big += "]";
    std::string fields = "{";
    for (int i = 0; i < 300; ++i) fields += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    fields += "}";
    const NativeValue v = parse_ok("[" + big + ",[1]," + big + ",[]," + fields + ",{\"a\":1}]");
    ASSERT_EQ(v.items.size(), 6u);
    EXPECT_EQ(v.items[0].items.size(), 1000u);
    EXPECT_LE(v.items[1].items.capacity(), 4u);
    EXPECT_EQ(v.items[2].items.size(), 1000u);
    EXPECT_LE(v.items[3].items.capacity(), 2u);
    EXPECT_EQ(v.items[4].fields.size(), 300u);
    EXPECT_LE(v.items[5].fields.capacity(), 4u);
}

TEST(Json, ReadValueMovesCursorJustPastTheValue) {
    struct Case {
        std::string text;
        size_t at;
        NativeValue want;
    };
    const Case cases[] = {
        {"  [1] x", 5, parse_ok("[1]")},
        {"12abc", 2, NativeValue::integer(12)},
        {"nullx", 4, NativeValue()},
        {"\"a\" ,", 3, NativeValue::text("a")},
        {"{} ", 2, NativeValue::map()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* cursor = c.text.data();
        NativeValue out;
        std::string error = "stale";
        ASSERT_TRUE(read_json_value(cursor, c.text.data() + c.text.size(), out, error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(cursor, c.text.data() + c.at);
        EXPECT_TRUE(out.equals(c.want));
    }
}

TEST(Json, ReadValueFailureCountsFromTheCursorAndKeepsIt) {
    const std::string text = "xx [1,]";
    const char* const begin = text.data() + 2;
    const char* cursor = begin;
    NativeValue out = NativeValue::text("keep");
    std::string error;
    EXPECT_FALSE(read_json_value(cursor, text.data() + text.size(), out, error));
    EXPECT_EQ(error, "bad number at offset 4");
    EXPECT_EQ(cursor, begin);
    EXPECT_TRUE(out.equals(NativeValue::text("keep")));

    // Reading member by member: the envelope's own reader walks the separators.
    const std::string envelope = "[1, \"two\" ,{}]";
    const char* p = envelope.data() + 1;
    const char* end = envelope.data() + envelope.size();
    std::string seen;
    for (;;) {
        NativeValue item;
        ASSERT_TRUE(read_json_value(p, end, item, error)) << error;
        seen += to_json(item);
        while (*p == ' ') ++p;
        if (*p++ == ']') break;
    }
    EXPECT_EQ(seen, "1\"two\"{}");
    EXPECT_EQ(p, end);
}

TEST(Json, ParseClearsStaleErrorAndReplacesOut) {
    NativeValue out = NativeValue::integer(42);
    std::string error = "stale";
    EXPECT_TRUE(parse_json("[true]", out, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(to_json(out), "[true]");
}

TEST(Json, CanonicalCompactTextRoundTripsByteForByte) {
    const std::string texts[] = {
        "{\"a\":[1,-2.5,\"x\\n\",true,null,{}],\"b\":1e400}",
        "[]",
        "{}",
        "\"\"",
        "0",
        "-1",
        "0.001",
        "-7e20",
        "0.00000015",
        "123456789012345678",
        "-0.5",
        "[[[]],{\"\":{\"\":[]}}]",
        "{\"a\":1,\"a\":2}",
        "\"\\u0001\\u000b\\u001f\\u0000\\b\\t\\n\\f\\r\\\"\\\\/\x7F\xC3\xA9\"",
        "{\"k\\\"ey\":false}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(to_json(parse_ok(text)), text);
    }
}

TEST(Json, LooseInputIsWrittenCanonically) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {" [ 1.50 , 1E2 , 007 , -0 , \"\\/\" ] ", "[1.5,100,7,0,\"/\"]"},
        {"\"\\v\\u000B\\u0041\"", "\"\\u000b\\u000bA\""},
        {"{ \"a\" : { } }", "{\"a\":{}}"},
        {"0.35e1", "3.5"},
        {"2.5e30", "25e29"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_json(parse_ok(c.text)), c.written);
    }
}

TEST(Json, WritesEveryKind) {
    NativeValue vec;
    vec.kind = ValueKind::VECTOR;
    vec.items.push_back(NativeValue::integer(1));
    vec.items.push_back(decimal(5, -1));
    NativeValue map = NativeValue::map();
    map.append_field("z", NativeValue());
    map.append_field("a\"b", NativeValue::boolean(true));
    map.append_field("z", NativeValue::array());

    struct Case {
        NativeValue value;
        std::string text;
    };
    const Case cases[] = {
        {NativeValue(), "null"},
        {NativeValue::boolean(true), "true"},
        {NativeValue::boolean(false), "false"},
        {NativeValue::integer(0), "0"},
        {NativeValue::integer(-42), "-42"},
        {NativeValue::integer(INT64_MIN), "-9223372036854775808"},
        {NativeValue::integer(INT64_MAX), "9223372036854775807"},
        {decimal(35, -2), "0.35"},
        {decimal(5, -3), "0.005"},
        {decimal(-15, -1), "-1.5"},
        {decimal(7, 20), "7e20"},
        {decimal(INT64_MIN, -3), "-9223372036854775.808"},
        {NativeValue::text("\x01\x0B\xC3\xA9"), "\"\\u0001\\u000b\xC3\xA9\""},
        {NativeValue::text(std::string("\0\x1F\x7F", 3)), "\"\\u0000\\u001f\x7F\""},
        {NativeValue::text("\b\t\n\f\r\"\\/"), "\"\\b\\t\\n\\f\\r\\\"\\\\/\""},
        {NativeValue::vector(Vec{3, -4}), "{\"x\":3,\"y\":-4}"},
        {NativeValue::vector(Vec{INT64_MIN, INT64_MAX}), "{\"x\":-9223372036854775808,\"y\":9223372036854775807}"},
        {vec, "[1,0.5]"},
        {map, "{\"z\":null,\"a\\\"b\":true,\"z\":[]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_json(c.value), c.text);
    }
}

TEST(Json, WriteAppendsWithoutClearing) {
    std::string out = "x=";
    parse_ok("[1,{\"a\":\"b\"}]").write_json(out);
    EXPECT_EQ(out, "x=[1,{\"a\":\"b\"}]");
}

TEST(Json, VectorsReadBackAsArraysAndMaps) {
    const NativeValue fixed = parse_ok(to_json(NativeValue::vector(Vec{3, -4})));
    ASSERT_EQ(fixed.kind, ValueKind::MAP);
    ASSERT_NE(fixed.find("x"), nullptr);
    EXPECT_TRUE(fixed.find("x")->equals(NativeValue::integer(3)));
    EXPECT_TRUE(fixed.find("y")->equals(NativeValue::integer(-4)));

    NativeValue vec;
    vec.kind = ValueKind::VECTOR;
    vec.items.push_back(NativeValue::integer(-1));
    vec.items.push_back(decimal(25, -2));
    const NativeValue arr = parse_ok(to_json(vec));
    EXPECT_EQ(arr.kind, ValueKind::ARRAY);
    vec.kind = ValueKind::ARRAY;
    EXPECT_TRUE(arr.equals(vec));
}

// Every 64-bit integer the writer prints reads back, 19 digits included.
TEST(Json, NineteenDigitIntegersRoundTrip) {
    for (int64_t n : {INT64_MIN, INT64_MAX, int64_t{9000000000000000000}, int64_t{-1000000000000000000}}) {
        const std::string written = to_json(NativeValue::integer(n));
        EXPECT_TRUE(parse_ok(written).equals(NativeValue::integer(n))) << written;
    }
    NativeValue back;
    std::string error;
    EXPECT_FALSE(parse_json("12345678901234567890", back, error));
    EXPECT_EQ(error, "number exceeds 18 significant digits at offset 20");
}

} // namespace
} // namespace hv
