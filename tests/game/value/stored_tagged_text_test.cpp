#include "game/support/test_values.h"
#include "value/stored_tagged_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace hv {
namespace {

using testv::decimal;
using testv::map_of;

NativeValue vec2(std::vector<NativeValue> items) {
    NativeValue v;
    v.kind = ValueKind::VECTOR;
    v.items = std::move(items);
    return v;
}

NativeValue sample() {
    NativeValue arr = NativeValue::array();
    arr.items.push_back(NativeValue::integer(INT64_MIN));
    arr.items.push_back(decimal(-25, -3));
    arr.items.push_back(NativeValue::text(std::string("tab\t nul", 8) + '\0' + "\x0b\xc3\xa9\"\\"));
    arr.items.push_back(NativeValue::vector(Vec{3, -4}));
    arr.items.push_back(vec2({NativeValue::integer(1), decimal(5, -1)}));
    arr.items.push_back(NativeValue::array());
    arr.items.push_back(NativeValue::map());
    return map_of({{"z", NativeValue::boolean(true)},
                   {"a", std::move(arr)},
                   {"m", map_of({{"k\n", NativeValue()}, {"", NativeValue::boolean(false)}})}});
}

TEST(TaggedTextWriter, WritesEveryKind) {
    const struct {
        NativeValue value;
        const char* text;
    } cases[] = {
        {NativeValue(), R"(["n"])"},
        {NativeValue::boolean(true), R"(["b",true])"},
        {NativeValue::boolean(false), R"(["b",false])"},
        {NativeValue::integer(-5), R"(["i","-5"])"},
        {NativeValue::integer(INT64_MIN), R"(["i","-9223372036854775808"])"},
        {decimal(15, -1), R"(["q","1.5"])"},
        {NativeValue::text("a\tb\x01\x0b\x7f"), "[\"s\",\"a\\tb\\u0001\\u000b\x7f\"]"},
        {vec2({NativeValue::integer(1), decimal(5, -1)}), R"(["v2",["i","1"],["q","0.5"]])"},
        {NativeValue::vector(Vec{3, -4}), R"(["fxv",["i","3"],["i","-4"]])"},
        {NativeValue::array(), R"(["a",[]])"},
        {NativeValue::map(), R"(["d",[]])"},
        // Map fields stay in stored order here.
        {map_of({{"b", NativeValue::integer(1)}, {"a", NativeValue::integer(2)}}), R"(["d",[["b",["i","1"]],["a",["i","2"]]]])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_tagged_text(c.value), c.text);
        std::string out = "pre";
        append_tagged_text(out, c.value);
        EXPECT_EQ(out, std::string("pre") + c.text);
    }
}

TEST(TaggedTextWriter, CanonicalCopySortsEveryMap) {
    const NativeValue m = map_of({{"b", map_of({{"y", NativeValue()}, {"x", NativeValue()}})}, {"a", NativeValue::integer(2)}});
    EXPECT_EQ(to_tagged_text(canonical_copy(m)), R"(["d",[["a",["i","2"]],["b",["d",[["x",["n"]],["y",["n"]]]]]]])");
}

TEST(TaggedTextWriter, VectorWritesAtMostTwoItemsAndNeverReadsPastShortOnes) {
    EXPECT_EQ(to_tagged_text(vec2({NativeValue::integer(1), NativeValue::integer(2), NativeValue::integer(3)})),
              R"(["v2",["i","1"],["i","2"]])");
    EXPECT_EQ(to_tagged_text(vec2({NativeValue::integer(1)})), R"(["v2",["i","1"]])");
    NativeValue odd;
    odd.kind = static_cast<ValueKind>(9);
    EXPECT_EQ(to_tagged_text(odd), "");
}

TEST(ParseDecimalInt64, Table) {
    const struct {
        const char* text;
        bool ok;
        int64_t value;
    } cases[] = {
        {"0", true, 0},
        {"-5", true, -5},
        {"1234567890", true, 1234567890},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"9223372036854775808", false, 0},
        {"-9223372036854775809", false, 0},
        {"10000000000000000000", false, 0},
        {"99999999999999999999", false, 0},
        {"123456789012345678901", false, 0},
        {"05", false, 0},
        {"00", false, 0},
        {"-0", false, 0},
        {"-05", false, 0},
        {"-", false, 0},
        {"", false, 0},
        {"+5", false, 0},
        {"5 ", false, 0},
        {"1a", false, 0},
        {"1.0", false, 0},
    };
    for (const auto& c : cases) {
        int64_t v = 77;
        EXPECT_EQ(parse_decimal_int64(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ReadJsonString, Escapes) {
    const struct {
        std::string text;
        bool ok;
        std::string value;
    } cases[] = {
        {R"("plain")", true, "plain"},
        {R"(  "\"\/\\\b\f\n\r\t\v")", true, "\"/\\\b\f\n\r\t\v"},
        {R"("\u00e9\u00E9")", true, "\xc3\xa9\xc3\xa9"},
        {R"("\u0041\u07ff\u0800\uffff")", true, "A\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        {R"("\u0000")", true, std::string(1, '\0')},
        {R"("\ud83d\ude00")", true, "\xf0\x9f\x98\x80"},
        // The second unit of a pair is taken as given.
        {R"("\ud800\u0041")", true, "\xe2\x91\x81"},
        {R"("\udc00")", true, "\xed\xb0\x80"},
        {"\"raw\tcontrol\x01\"", true, "raw\tcontrol\x01"},
        {R"("\ud800x")", false, ""},
        {R"("\ud800)", false, ""},
        {R"("\ud800\u12")", false, ""},
        {R"("\u12g4")", false, ""},
        {R"("\x")", false, ""},
        {R"("abc)", false, ""},
        {R"("abc\)", false, ""},
        {"abc", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        const char* p = c.text.data();
        EXPECT_EQ(read_json_string(p, c.text.data() + c.text.size(), out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
            EXPECT_EQ(p, c.text.data() + c.text.size()) << c.text;
        } else {
            EXPECT_EQ(p, c.text.data()) << c.text;
        }
    }
}

TEST(ReadTaggedText, AcceptsAndRefuses) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {R"(["n"])", true},
        {"[ \"n\" ]", true},
        {" \t\r\n[ \"i\" , \"5\" ] \n", true},
        {R"(["b",true])", true},
        {R"(["b", false ])", true},
        {R"(["b",tru])", false},
        {R"(["b",fals])", false},
        {R"(["b","true"])", false},
        {R"(["i","-5"])", true},
        {R"(["i","05"])", false},
        {R"(["i","-0"])", false},
        {R"(["i","18446744073709551616"])", false},
        {R"(["i",5])", false},
        {R"(["q","1.5"])", true},
        {R"(["q","1e-3"])", true},
        {R"(["q","5"])", false},
        {R"(["q","abc"])", false},
        {R"(["s","x\u00e9"])", true},
        {R"(["s","\ud800"])", false},
        {R"(["fxv",["i","3"],["i","-4"]])", true},
        {R"(["fxv",["i","3"],["q","0.5"]])", false},
        {R"(["fxv",["i","3"]])", false},
        {R"(["v2",["i","1"],["q","0.5"]])", true},
        {R"(["v2",["i","1"],["s","x"]])", false},
        {R"(["a",[]])", true},
        {"[\"a\", [ [\"n\"] , [\"i\",\"1\"] ] ]", true},
        {R"(["a",[["n"],]])", false},
        {R"(["a",[["n"]])", false},
        {R"(["d",[]])", true},
        {R"(["d",[["k",["i","1"]],["j",["n"]]]])", true},
        {R"(["d",[["k",["i","1"]],["k",["i","2"]]]])", false},
        {R"(["d",[["k"]]])", false},
        {R"(["d",[[1,["n"]]]])", false},
        {R"(["x"])", false},
        {R"(["n",1])", false},
        {R"(["n"] x)", false},
        {R"(["n"] )", true},
        {"", false},
        {"[", false},
        {R"(["i")", false},
        {R"(["i",)", false},
    };
    for (const auto& c : cases) {
        NativeValue v;
        EXPECT_EQ(parse_tagged_text(c.text, v), c.ok) << c.text;
    }
}

TEST(ReadTaggedText, BuildsTheValues) {
    NativeValue v;
    ASSERT_TRUE(parse_tagged_text(R"(["fxv",["i","3"],["i","-4"]])", v));
    EXPECT_TRUE(v.equals(NativeValue::vector(Vec{3, -4})));
    ASSERT_TRUE(parse_tagged_text(R"(["v2",["i","1"],["q","0.5"]])", v));
    EXPECT_TRUE(v.equals(vec2({NativeValue::integer(1), decimal(5, -1)})));
    ASSERT_TRUE(parse_tagged_text(R"(["d",[["b",["i","1"]],["a",["s","x"]]]])", v));
    EXPECT_TRUE(v.equals(map_of({{"b", NativeValue::integer(1)}, {"a", NativeValue::text("x")}})));
    ASSERT_TRUE(parse_tagged_text("[ \"n\" ]", v));
    EXPECT_EQ(v.kind, ValueKind::NIL);
}

TEST(ReadTaggedText, CursorStopsAfterTheValue) {
    const std::string text = " [\"i\",\"7\"] ,rest";
    const char* p = text.data();
    NativeValue v;
    ASSERT_TRUE(read_tagged_text(p, text.data() + text.size(), v));
    EXPECT_EQ(std::string(p), " ,rest");
    EXPECT_EQ(v.num, 7);
}

TEST(ReadTaggedText, DuplicateKeysRefusedInLargeMaps) {
    NativeValue m = NativeValue::map();
    for (int i = 0; i < 40; ++i) m.append_field("k" + std::to_string(i), NativeValue::integer(i));
    NativeValue v;
    ASSERT_TRUE(parse_tagged_text(to_tagged_text(m), v));
    EXPECT_TRUE(v.equals(m));
    m.append_field("k17", NativeValue());
    EXPECT_FALSE(parse_tagged_text(to_tagged_text(m), v));
}

std::string nested_arrays(int levels) {
    std::string s;
    for (int i = 1; i < levels; ++i) s += R"(["a",[)";
    s += R"(["n"])";
    for (int i = 1; i < levels; ++i) s += "]]";
    return s;
}

TEST(ReadTaggedText, DepthLimit) {
    NativeValue v;
    EXPECT_TRUE(parse_tagged_text(nested_arrays(kTaggedTextMaxDepth), v));
    EXPECT_FALSE(parse_tagged_text(nested_arrays(kTaggedTextMaxDepth + 1), v));
    // Far deeper input is refused, not a stack overflow.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += R"(["v2",)";
    EXPECT_FALSE(parse_tagged_text(deep, v));
}

TEST(TaggedText, RoundTrip) {
    const NativeValue value = sample();
    const std::string text = to_tagged_text(value);
    NativeValue back;
    ASSERT_TRUE(parse_tagged_text(text, back)) << text;
    EXPECT_TRUE(back.equals(value));
    EXPECT_EQ(to_tagged_text(back), text);
}

TEST(TaggedFromValue, ConvertsThePlainArrayForm) {
    auto arr = [](std::vector<NativeValue> items) {
        NativeValue a = NativeValue::array();
        a.items = std::move(items);
        return a;
    };
    auto s = [](const char* t) { return NativeValue::text(t); };

    NativeValue out;
    ASSERT_TRUE(tagged_from_value(arr({s("i"), s("-5")}), &out));
    EXPECT_TRUE(out.equals(NativeValue::integer(-5)));
    ASSERT_TRUE(tagged_from_value(arr({s("v2"), arr({s("i"), s("1")}), arr({s("q"), s("0.5")})}), &out));
    EXPECT_TRUE(out.equals(vec2({NativeValue::integer(1), decimal(5, -1)})));
    const NativeValue map_tree =
        arr({s("d"), arr({arr({s("b"), arr({s("b"), NativeValue::boolean(true)})}), arr({s("a"), arr({s("n")})})})});
    ASSERT_TRUE(tagged_from_value(map_tree, &out));
    EXPECT_TRUE(out.equals(map_of({{"b", NativeValue::boolean(true)}, {"a", NativeValue()}})));
    EXPECT_TRUE(tagged_from_value(map_tree, nullptr));

    const NativeValue refused[] = {
        NativeValue::text("n"),
        arr({}),
        arr({s("n"), s("x")}),
        arr({s("b"), s("true")}),
        arr({s("i"), s("05")}),
        arr({s("i"), s("1"), s("2")}),
        arr({s("q"), s("5")}),
        arr({s("s"), NativeValue::integer(1)}),
        arr({s("fxv"), arr({s("i"), s("1")}), arr({s("q"), s("0.5")})}),
        arr({s("v2"), arr({s("i"), s("1")})}),
        arr({s("a"), arr({arr({s("zz")})})}),
        arr({s("d"), arr({arr({s("k"), arr({s("n")})}), arr({s("k"), arr({s("n")})})})}),
        arr({s("d"), arr({arr({s("k")})})}),
        arr({s("d"), arr({arr({NativeValue::integer(1), arr({s("n")})})})}),
        arr({s("x"), s("y")}),
    };
    for (const NativeValue& tree : refused) {
        EXPECT_FALSE(tagged_from_value(tree, &out)) << to_tagged_text(tree);
        EXPECT_FALSE(tagged_from_value(tree, nullptr)) << to_tagged_text(tree);
    }
}

// Random and mutated inputs: the reader must never crash, and whatever it
// accepts must survive a write and a second read unchanged.
TEST(ReadTaggedText, RandomInputIsRefusedOrRoundTrips) {
    std::mt19937 rng(20261217);
    const std::vector<std::string> tokens = {
        "[", "]", ",", " ", "\"", "\\", "\"n\"", "\"b\"", "\"i\"", "\"q\"", "\"s\"", "\"v2\"", "\"fxv\"", "\"a\"",
        "\"d\"", "true", "false", "\"5\"", "\"-7\"", "\"1.5\"", "\"k\"", "\\u00e9", "\\ud83d", "\\ude00", "[\"n\"]",
        "[\"i\",\"1\"]", "[\"q\",\"0.25\"]", "[\"s\",\"x\"]",
    };
    std::vector<std::string> seeds = {to_tagged_text(sample()), R"(["d",[["a",["v2",["i","1"],["q","2.5"]]]]])",
                                      R"(["a",[["fxv",["i","1"],["i","2"]],["b",true]]])"};
    int accepted = 0;
    for (int iter = 0; iter < 30000; ++iter) {
        std::string text;
        if (iter % 2 == 0) {
            const int n = static_cast<int>(rng() % 24);
            for (int i = 0; i < n; ++i) {
                if (rng() % 8 == 0) {
                    text.push_back(static_cast<char>(rng() & 0xFF));
                } else {
                    text += tokens[rng() % tokens.size()];
                }
            }
        } else {
            text = seeds[rng() % seeds.size()];
            const int edits = 1 + static_cast<int>(rng() % 3);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = rng() % text.size();
                switch (rng() % 3) {
                case 0: text[at] = static_cast<char>(rng() & 0xFF); break;
                case 1: text.erase(at, 1 + rng() % 4); break;
                default: text.insert(at, tokens[rng() % tokens.size()]); break;
                }
            }
        }
        NativeValue v;
        if (!parse_tagged_text(text, v)) continue;
        ++accepted;
        const std::string written = to_tagged_text(v);
        NativeValue again;
        ASSERT_TRUE(parse_tagged_text(written, again)) << text;
        ASSERT_TRUE(again.equals(v)) << text;
        ASSERT_EQ(to_tagged_text(again), written);
    }
    EXPECT_GT(accepted, 100);
}

} // namespace
} // namespace hv
