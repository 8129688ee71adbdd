#include "game/support/test_values.h"
#include "value/tagged_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "value/json.h"

namespace hv {
namespace {

using testv::decimal;
using testv::map_of;

std::string tagged(const NativeValue& v) {
    std::string out;
    v.write_tagged(out);
    return out;
}

NativeValue vec2(NativeValue x, NativeValue y) {
    NativeValue v;
    v.kind = ValueKind::VECTOR;
    v.items.push_back(std::move(x));
    v.items.push_back(std::move(y));
    return v;
}

TEST(TaggedText, Scalars) {
    const struct {
        NativeValue value;
        const char* text;
    } cases[] = {
        {NativeValue(), R"(["n"])"},
        {NativeValue::boolean(true), R"(["b",true])"},
        {NativeValue::boolean(false), R"(["b",false])"},
        {NativeValue::integer(5), R"(["i","5"])"},
        {NativeValue::integer(0), R"(["i","0"])"},
        {NativeValue::integer(-42), R"(["i","-42"])"},
        {NativeValue::integer(INT64_MAX), R"(["i","9223372036854775807"])"},
        {NativeValue::integer(INT64_MIN), R"(["i","-9223372036854775808"])"},
        {decimal(15, -1), R"(["q","1.5"])"},
        {decimal(-25, -3), R"(["q","-0.025"])"},
        {NativeValue::text(""), R"(["s",""])"},
        {NativeValue::vector(Vec{3, -4}), R"(["fxv",["i","3"],["i","-4"]])"},
        {vec2(NativeValue::integer(1), NativeValue::integer(2)), R"(["v2",["i","1"],["i","2"]])"},
        {vec2(NativeValue::integer(1), decimal(5, -1)), R"(["v2",["i","1"],["q","0.5"]])"},
        {NativeValue::array(), R"(["a",[]])"},
        {NativeValue::map(), R"(["d",[]])"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(c.value), c.text);
}

TEST(TaggedText, SmallestIntegerIsWrittenInFull) {
    const std::string text = tagged(NativeValue::integer(INT64_MIN));
    EXPECT_EQ(text.substr(6, 20), "-9223372036854775808");
}

TEST(TaggedText, StringsKeepTheOriginalEscapes) {
    // Tab and vertical tab get short escapes; other control bytes and bytes of
    // 0x80 and above stay raw; never a \u escape.
    const std::string s = std::string("a\tb\vc") + '\x01' + "\x7f\xc3\xa9\"q\\\b\f\n\r" + std::string(1, '\0');
    const std::string expected =
        std::string(R"(["s","a\tb\vc)") + '\x01' + "\x7f\xc3\xa9" + R"(\"q\\\b\f\n\r)" + std::string(1, '\0') + "\"]";
    EXPECT_EQ(tagged(NativeValue::text(s)), expected);
    EXPECT_EQ(tagged(NativeValue::text(s)).find("\\u"), std::string::npos);
}

TEST(TaggedText, ContainersAndAppending) {
    NativeValue arr = NativeValue::array();
    arr.items.push_back(NativeValue::integer(1));
    arr.items.push_back(NativeValue());
    arr.items.push_back(NativeValue::array());
    std::string out = "x";
    arr.write_tagged(out);
    EXPECT_EQ(out, R"(x["a",[["i","1"],["n"],["a",[]]]])");

    const NativeValue m = map_of({{"b", NativeValue::boolean(true)}, {"a", NativeValue::text("x")}});
    EXPECT_EQ(tagged(m), R"(["d",[["a",["s","x"]],["b",["b",true]]]])");
}

TEST(TaggedText, MapsAreWrittenInKeyOrder) {
    const NativeValue cab = map_of({{"c", NativeValue::integer(3)}, {"a", NativeValue::integer(1)}, {"b", NativeValue::integer(2)}});
    const NativeValue abc = map_of({{"a", NativeValue::integer(1)}, {"b", NativeValue::integer(2)}, {"c", NativeValue::integer(3)}});
    EXPECT_EQ(tagged(cab), R"(["d",[["a",["i","1"]],["b",["i","2"]],["c",["i","3"]]]])");
    EXPECT_EQ(tagged(cab), tagged(abc));
    // The source is not reordered.
    EXPECT_EQ(cab.fields[0].first, "c");
}

TEST(TaggedText, KeysCompareAsUnsignedBytes) {
    const std::string high = "\xc3\xa9";
    const NativeValue m = map_of({{high, NativeValue::integer(6)},
                                  {"z", NativeValue::integer(5)},
                                  {"abc", NativeValue::integer(4)},
                                  {"a", NativeValue::integer(2)},
                                  {"ab", NativeValue::integer(3)},
                                  {"B", NativeValue::integer(1)}});
    EXPECT_EQ(tagged(m), R"(["d",[["B",["i","1"]],["a",["i","2"]],["ab",["i","3"]],["abc",["i","4"]],["z",["i","5"]],[")" +
                             high + R"(",["i","6"]]]])");
}

TEST(TaggedText, KeysUseTheTaggedEscapes) {
    const NativeValue m = map_of({{"a\vb", NativeValue()}});
    EXPECT_EQ(tagged(m), R"(["d",[["a\vb",["n"]]]])");
}

TEST(TaggedText, RepeatedKeyWritesTheFieldStoredLast) {
    const NativeValue kk = map_of({{"k", NativeValue::integer(1)}, {"k", NativeValue::integer(2)}});
    EXPECT_EQ(tagged(kk), R"(["d",[["k",["i","2"]]]])");
    // A lookup still finds the first one.
    EXPECT_EQ(kk.find("k")->num, 1);

    const NativeValue mixed = map_of({{"k", NativeValue::integer(1)},
                                      {"a", NativeValue::integer(0)},
                                      {"k", NativeValue::integer(2)},
                                      {"b", NativeValue::integer(9)},
                                      {"k", NativeValue::integer(3)}});
    EXPECT_EQ(tagged(mixed), R"(["d",[["a",["i","0"]],["b",["i","9"]],["k",["i","3"]]]])");
}

// Repeated keys come from JSON text, which keeps every field.
TEST(TaggedText, MapReadFromTextWithRepeatedKey) {
    NativeValue m;
    std::string error;
    ASSERT_TRUE(parse_json(R"({"k":1,"k":2})", m, error)) << error;
    EXPECT_EQ(tagged(m), R"(["d",[["k",["i","2"]]]])");
}

TEST(DuplicateKeys, ReportOverAMapReadFromText) {
    NativeValue root;
    std::string error;
    ASSERT_TRUE(parse_json(R"({"a":{"k":1,"k":2,"k":3},"b":[{"z":0,"z":1}]})", root, error)) << error;
    std::vector<std::string> found;
    root.duplicate_keys("state", found);
    EXPECT_EQ(found, (std::vector<std::string>{"state.a.k", "state.a.k", "state.b[0].z"}));
}

TEST(TaggedText, KindAboveEightWritesNothing) {
    NativeValue odd;
    odd.kind = static_cast<ValueKind>(9);
    NativeValue arr = NativeValue::array();
    arr.items.push_back(odd);
    EXPECT_EQ(tagged(odd), "");
    EXPECT_EQ(tagged(arr), R"(["a",[]])");
}

TEST(DuplicateKeys, ReportsEveryRepeatingFieldDepthFirst) {
    // {"a":{"k":1,"k":2,"k":3},"b":[{"z":0,"z":1}]}
    NativeValue z = map_of({{"z", NativeValue::integer(0)}, {"z", NativeValue::integer(1)}});
    NativeValue b = NativeValue::array();
    b.items.push_back(std::move(z));
    const NativeValue root = map_of(
        {{"a", map_of({{"k", NativeValue::integer(1)}, {"k", NativeValue::integer(2)}, {"k", NativeValue::integer(3)}})},
         {"b", std::move(b)}});
    std::vector<std::string> found;
    root.duplicate_keys("state", found);
    EXPECT_EQ(found, (std::vector<std::string>{"state.a.k", "state.a.k", "state.b[0].z"}));
}

TEST(DuplicateKeys, WalksRepeatedFieldsAndVectorsAndAppends) {
    // The value under a repeating key is searched as well.
    NativeValue inner = map_of({{"q", NativeValue()}, {"q", NativeValue()}});
    NativeValue v = vec2(NativeValue::integer(1), NativeValue::integer(2));
    v.items[1] = map_of({{"w", NativeValue()}, {"w", NativeValue()}});
    const NativeValue root = map_of({{"x", NativeValue()}, {"x", std::move(inner)}, {"v", std::move(v)}});
    std::vector<std::string> found = {"kept"};
    root.duplicate_keys("events", found);
    EXPECT_EQ(found, (std::vector<std::string>{"kept", "events.x", "events.x.q", "events.v[1].w"}));

    found.clear();
    NativeValue::integer(3).duplicate_keys("state", found);
    map_of({{"a", NativeValue()}, {"b", NativeValue()}}).duplicate_keys("state", found);
    EXPECT_TRUE(found.empty());
}

TEST(DuplicateKeys, LargeMaps) {
    NativeValue m = NativeValue::map();
    for (int i = 0; i < 40; ++i) m.append_field("k" + std::to_string(i), NativeValue::integer(i));
    m.append_field("k7", NativeValue());
    m.append_field("k39", NativeValue());
    m.append_field("k7", NativeValue());
    std::vector<std::string> found;
    m.duplicate_keys("s", found);
    EXPECT_EQ(found, (std::vector<std::string>{"s.k7", "s.k39", "s.k7"}));
}

} // namespace
} // namespace hv
