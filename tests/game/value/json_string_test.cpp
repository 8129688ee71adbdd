#include "value/json_string.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace hv {
namespace {

struct Scan {
    JsonStringFault fault;
    std::string out;
    size_t used;  // bytes the cursor moved
};

Scan scan(const std::string& text, SurrogatePairs pairs) {
    Scan s{JsonStringFault::none, "", 0};
    const char* p = text.data();
    s.fault = scan_json_string(p, text.data() + text.size(), s.out, pairs);
    s.used = static_cast<size_t>(p - text.data());
    return s;
}

// The two readers differ only in what may follow a high surrogate escape.
TEST(JsonStringScan, PairRulesDifferOnlyAfterAHighSurrogate) {
    struct Case {
        const char* text;
        JsonStringFault strict;
        JsonStringFault as_written;
        const char* written;  // the bytes read as written
    };
    const Case cases[] = {
        {R"("\ud83d\ude00")", JsonStringFault::none, JsonStringFault::none, "\xF0\x9F\x98\x80"},
        {R"("\ud800\u0041")", JsonStringFault::bad_pair, JsonStringFault::none, "\xE2\x91\x81"},
        {R"("\udc00")", JsonStringFault::none, JsonStringFault::none, "\xED\xB0\x80"},
        {R"("\ud800x")", JsonStringFault::lone_surrogate, JsonStringFault::lone_surrogate, ""},
        {R"("\ud800\u12g4")", JsonStringFault::bad_pair, JsonStringFault::bad_pair, ""},
        {R"("a\qb")", JsonStringFault::bad_escape, JsonStringFault::bad_escape, ""},
        {R"("\u12")", JsonStringFault::bad_unicode, JsonStringFault::bad_unicode, ""},
        {R"("ab)", JsonStringFault::unterminated, JsonStringFault::unterminated, ""},
        {R"(x")", JsonStringFault::not_a_string, JsonStringFault::not_a_string, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.text, SurrogatePairs::strict).fault, c.strict) << c.text;
        const Scan loose = scan(c.text, SurrogatePairs::as_written);
        EXPECT_EQ(loose.fault, c.as_written) << c.text;
        if (loose.fault == JsonStringFault::none) {
            EXPECT_EQ(loose.out, c.written) << c.text;
            EXPECT_EQ(loose.used, std::string(c.text).size()) << c.text;
        }
    }
}

TEST(JsonStringScan, ControlBytesAndEscapesReadTheSameUnderBothRules) {
    const std::string text = "\"tab\there\x01\\n\\v\\/\\u0000\" rest";
    for (const SurrogatePairs pairs : {SurrogatePairs::strict, SurrogatePairs::as_written}) {
        const Scan s = scan(text, pairs);
        ASSERT_EQ(s.fault, JsonStringFault::none);
        EXPECT_EQ(s.out, std::string("tab\there\x01\n\v/\0", 13));
        EXPECT_EQ(s.used, text.size() - 5);
    }
}

TEST(AppendJsonString, EscapesControlBytesAsUnicode) {
    std::string out = "x";
    append_json_string(out, std::string("\x08\x09\x0a\x0b\x0c\x0d\"\\\x00\x1f\x7f\xc3\xa9/", 14));
    EXPECT_EQ(out, "x\"\\b\\t\\n\\u000b\\f\\r\\\"\\\\\\u0000\\u001f\x7f\xc3\xa9/\"");
}

// Digests are taken over the canonical form, so it keeps its first escapes.
TEST(AppendJsonString, CanonicalFormEscapesOnlyTheEightBytes) {
    std::string out = "pre";
    append_json_string(out, std::string("\x0b\x1f\x08", 3), ControlEscapes::canonical);
    EXPECT_EQ(out, std::string("pre\"\\v\x1f\\b\""));
}

} // namespace
} // namespace hv
