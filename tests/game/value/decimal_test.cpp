#include <gtest/gtest.h>

#include <cstring>

#include "game/support/test_values.h"
#include "value/decimal.h"

namespace hv {
namespace {

using testv::Num;
using testv::expect_number;

bool parse(const char* text, NativeValue& out) { return parse_decimal(text, text + std::strlen(text), out); }

TEST(Decimal, MakeNumberIsCanonical) {
    struct Case { int64_t m; int32_t e; Num want; };
    const Case cases[] = {
        {1200, -2, {ValueKind::INTEGER, 12, 0}},
        {1200, -3, {ValueKind::FLOAT, 12, -1}},
        {5, 18, {ValueKind::INTEGER, 5000000000000000000, 0}},
        {5, 19, {ValueKind::FLOAT, 5, 19}},
        {0, -7, {ValueKind::INTEGER, 0, 0}},
        {-50, 0, {ValueKind::INTEGER, -50, 0}},
        {-15, -1, {ValueKind::FLOAT, -15, -1}},
        {-9, 18, {ValueKind::INTEGER, -9000000000000000000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "e" << c.e);
        expect_number(make_number(c.m, c.e), c.want);
    }
}

TEST(Decimal, StrictParseAccepts) {
    struct Case { const char* text; Num want; };
    const Case cases[] = {
        {"1.50", {ValueKind::FLOAT, 15, -1}},
        {"1.5e1", {ValueKind::INTEGER, 15, 0}},
        {"0.000001", {ValueKind::FLOAT, 1, -6}},
        {"1e400", {ValueKind::FLOAT, 1, 400}},
        {"1E+2", {ValueKind::INTEGER, 100, 0}},
        {"007", {ValueKind::INTEGER, 7, 0}},
        {"-0.000e99999", {ValueKind::INTEGER, 0, 0}},
        {"999999999999999999", {ValueKind::INTEGER, 999999999999999999, 0}},
        {"0.35", {ValueKind::FLOAT, 35, -2}},
        {"-2.5e-3", {ValueKind::FLOAT, -25, -4}},
        // Whole integers of 19 digits that fit in 64 bits: the writer prints them in full.
        {"1000000000000000000", {ValueKind::INTEGER, 1000000000000000000, 0}},
        {"9223372036854775807", {ValueKind::INTEGER, INT64_MAX, 0}},
        {"-9223372036854775808", {ValueKind::INTEGER, INT64_MIN, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NativeValue v;
        ASSERT_TRUE(parse(c.text, v));
        expect_number(v, c.want);
    }
}

TEST(Decimal, StrictParseRefusesAndLeavesOutUntouched) {
    const char* bad[] = {"", "-", "+1", "1.", ".1", "-.5", "1e", "1e+", "1 ", "0x10", "1e401", "0.1e-400",
                         "10000000000000000000", "9223372036854775808", "-9223372036854775809",
                         "1.000000000000000000", "1000000000000000000.5", "1000000000000000000e0", "1e100001", "--1",
                         "1.5.2", "4890e400"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        NativeValue v = NativeValue::text("keep");
        EXPECT_FALSE(parse(text, v));
        EXPECT_EQ(v.kind, ValueKind::STRING);
        EXPECT_EQ(v.str, "keep");
    }
}

TEST(Decimal, LooseParse) {
    struct Case { const char* text; bool ok; Num want; };
    const Case cases[] = {
        {"+1.5", true, {ValueKind::FLOAT, 15, -1}},
        {".5", true, {ValueKind::FLOAT, 5, -1}},
        {"5.", true, {ValueKind::INTEGER, 5, 0}},
        {"-.5e2", true, {ValueKind::INTEGER, -50, 0}},
        {"+.25", true, {ValueKind::FLOAT, 25, -2}},
        {"1e5.0", false, {}},
        {"", false, {}},
        {".", false, {}},
        {"e5", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NativeValue v;
        ASSERT_EQ(parse_decimal_loose(c.text, v), c.ok);
        if (c.ok) expect_number(v, c.want);
    }
}

TEST(Decimal, ToString) {
    auto f = [](int64_t m, int32_t e) {
        NativeValue v;
        v.kind = ValueKind::FLOAT;
        v.num = m;
        v.exponent = e;
        return decimal_to_string(v);
    };
    EXPECT_EQ(decimal_to_string(NativeValue::integer(0)), "0");
    EXPECT_EQ(decimal_to_string(NativeValue::integer(-42)), "-42");
    EXPECT_EQ(f(5, -3), "0.005");
    EXPECT_EQ(f(125, -2), "1.25");
    EXPECT_EQ(f(-15, -1), "-1.5");
    EXPECT_EQ(f(7, 20), "7e20");
    EXPECT_EQ(f(5, 0), "5e0");
    EXPECT_EQ(f(INT64_MIN, -2), "-92233720368547758.08");
    EXPECT_EQ(f(0, -1), "0.0");
}

TEST(Decimal, ToStringRoundTripsParsedNumbers) {
    const char* texts[] = {"1.5", "-0.000123", "1e400", "-7e-400", "123456789012345678e-20", "9.99", "42", "-1e30"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        NativeValue v;
        ASSERT_TRUE(parse(text, v));
        const std::string s = decimal_to_string(v);
        NativeValue back;
        ASSERT_TRUE(parse_decimal(s.data(), s.data() + s.size(), back)) << s;
        EXPECT_TRUE(back.equals(v)) << s;
    }
}

} // namespace
} // namespace hv
