#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/support/test_values.h"
#include "value/decimal.h"
#include "value/ratio.h"

namespace hv {
namespace {

using testv::Num;
using testv::expect_number;

using testv::decimal;

constexpr const char* kOverflow = "HV FATAL exact ratio overflow";
constexpr const char* kDivZero = "HV FATAL exact ratio divides by zero";
constexpr const char* kWide = "HV FATAL exact ratio exceeds 64 bits";

i128 pow2(int e) { return static_cast<i128>(static_cast<u128>(1) << e); }
i128 pow_int(i128 base, int e) {
    i128 r = 1;
    for (int i = 0; i < e; ++i) r *= base;
    return r;
}
constexpr i128 kI128Min = static_cast<i128>(static_cast<u128>(1) << 127);

std::string str(i128 v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    u128 m = negative ? u128{0} - static_cast<u128>(v) : static_cast<u128>(v);
    std::string s;
    while (m != 0) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    }
    return negative ? "-" + s : s;
}

std::string str(const Ratio& r) { return str(r.num) + "/" + str(r.den); }

// Raw members, for inputs that must already be in normal form.
Ratio R(i128 num, i128 den = 1) { return Ratio{num, den}; }

void expect_ratio(const Ratio& got, i128 num, i128 den) {
    EXPECT_EQ(str(got), str(R(num, den)));
}

TEST(Ratio, MakeNormalises) {
    struct Case { int64_t num, den; i128 want_num, want_den; };
    const Case cases[] = {
        {3, -6, -1, 2},
        {0, -5, 0, 1},
        {0, 7, 0, 1},
        {6, 4, 3, 2},
        {-4, -8, 1, 2},
        {12, 1, 12, 1},
        {INT64_MIN, INT64_MIN, 1, 1},
        {INT64_MIN, 1, INT64_MIN, 1},
        {1, INT64_MIN, -1, static_cast<i128>(1) << 63},
        {INT64_MIN, -1, static_cast<i128>(1) << 63, 1},
        {INT64_MAX, INT64_MAX - 1, INT64_MAX, INT64_MAX - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << "/" << c.den);
        expect_ratio(ratio_normalize(c.num, c.den), c.want_num, c.want_den);
    }
    expect_ratio(Ratio::from_integer(-9), -9, 1);
}

TEST(Ratio, NormaliseHandlesTheWidestMembers) {
    expect_ratio(ratio_normalize(kI128Min, -2), pow2(126), 1);
    expect_ratio(ratio_normalize(2, kI128Min), -1, pow2(126));
    expect_ratio(ratio_normalize(kI128Min, 1), kI128Min, 1);
    expect_ratio(ratio_normalize(kI128Min, kI128Min), 1, 1);
    expect_ratio(ratio_normalize(pow2(100) * 3, pow2(90) * 9), pow2(10), 3);
    EXPECT_DEATH(ratio_normalize(1, kI128Min), kOverflow);
    EXPECT_DEATH(ratio_normalize(kI128Min, -1), kOverflow);
}

TEST(RatioDeath, ZeroDenominator) {
    EXPECT_DEATH(ratio_normalize(1, 0), kDivZero);
    EXPECT_DEATH(ratio_normalize(0, 0), kDivZero);
    EXPECT_DEATH(Ratio::divide(ratio_normalize(1, 2), Ratio::from_integer(0)), kDivZero);
}

TEST(Ratio, AddAndSubtract) {
    struct Case { Ratio a, b; i128 sum_num, sum_den, diff_num, diff_den; };
    const Case cases[] = {
        {R(1, 2), R(1, 3), 5, 6, 1, 6},
        {R(1, 6), R(1, 3), 1, 2, -1, 6},
        {R(1, 4), R(3, 4), 1, 1, -1, 2},  // equal denominators, reduced after
        {R(-1, 2), R(1, 2), 0, 1, -1, 1},
        {R(5), R(-7), -2, 1, 12, 1},
        {R(pow2(126)), R(pow2(126) - 1), pow2(126) + (pow2(126) - 1), 1, 1, 1},
        {R(1, pow2(100)), R(1, pow2(101)), 3, pow2(101), 1, pow2(101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a) + " , " + str(c.b));
        expect_ratio(Ratio::add(c.a, c.b), c.sum_num, c.sum_den);
        expect_ratio(Ratio::subtract(c.a, c.b), c.diff_num, c.diff_den);
    }
    expect_ratio(Ratio::add(R(kI128Min), R(pow2(126))), -pow2(126), 1);
}

TEST(RatioDeath, AddOverflow) {
    EXPECT_DEATH(Ratio::add(R(pow2(126)), R(pow2(126))), kOverflow);
    EXPECT_DEATH(Ratio::add(R(kI128Min), R(-1)), kOverflow);
    // Unequal denominators: 2^100 * 2^30 does not fit.
    EXPECT_DEATH(Ratio::add(R(pow2(100), 3), R(1, pow2(30))), kOverflow);
    // Common denominator 3^41 * 5^41 * 7 does not fit.
    EXPECT_DEATH(Ratio::add(R(1, pow_int(3, 41) * 7), R(1, pow_int(5, 41) * 7)), kOverflow);
    EXPECT_DEATH(Ratio::subtract(R(-1), R(kI128Min)), kOverflow);
}

TEST(Ratio, MultiplyAndDivide) {
    struct Case { Ratio a, b; i128 num, den; };
    const Case products[] = {
        {R(2, 3), R(9, 4), 3, 2},
        {R(-2, 3), R(3, 2), -1, 1},
        {R(0), R(5, 7), 0, 1},
        // Cross reduction first: 3 * 2^126 would not fit as a denominator.
        {R(pow2(126), 3), R(3, pow2(126)), 1, 1},
        {R(-pow2(63)), R(pow2(64)), kI128Min, 1},
    };
    for (const Case& c : products) {
        SCOPED_TRACE(str(c.a) + " * " + str(c.b));
        expect_ratio(Ratio::multiply(c.a, c.b), c.num, c.den);
    }
    const Case quotients[] = {
        {R(1, 2), R(1, 4), 2, 1},
        {R(1, 2), R(-3, 4), -2, 3},
        {R(-5), R(-10), 1, 2},
        {R(0), R(5), 0, 1},
        {R(2), R(kI128Min), -1, pow2(126)},
        {R(kI128Min, 3), R(kI128Min), 1, 3},
        {R(0), R(kI128Min), 0, 1},
    };
    for (const Case& c : quotients) {
        SCOPED_TRACE(str(c.a) + " / " + str(c.b));
        expect_ratio(Ratio::divide(c.a, c.b), c.num, c.den);
    }
}

TEST(RatioDeath, MultiplyOverflow) {
    EXPECT_DEATH(Ratio::multiply(R(pow2(64)), R(pow2(64))), kOverflow);
    EXPECT_DEATH(Ratio::multiply(R(pow2(63)), R(pow2(64))), kOverflow);  // 2^127, one past the top
    EXPECT_DEATH(Ratio::multiply(R(1, pow2(70)), R(1, pow2(70) - 1)), kOverflow);
    EXPECT_DEATH(Ratio::divide(R(1), R(kI128Min)), kOverflow);
    EXPECT_DEATH(Ratio::negate(R(kI128Min)), kOverflow);
}

TEST(Ratio, Compare) {
    struct Case { Ratio a, b; int want; };
    const Case cases[] = {
        {R(1, 3), R(1, 2), -1},
        {R(1, 2), R(1, 3), 1},
        {R(2, 4), R(1, 2), 0},
        {R(-1, 2), R(-1, 3), -1},
        {R(0), R(-1, pow2(120)), 1},
        {R(kI128Min), R(kI128Min), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a) + " ? " + str(c.b));
        EXPECT_EQ(Ratio::compare(c.a, c.b), c.want);
    }
}

TEST(RatioDeath, CompareOverflowEvenWhenClose) {
    const Ratio a = R(pow2(100) + 1, pow2(40));
    const Ratio b = R(pow2(100) + 3, pow2(40) + 1);
    EXPECT_DEATH(Ratio::compare(a, b), kOverflow);
}

TEST(Ratio, Rounding) {
    struct Case { Ratio a; int64_t floor, ceil, truncate, round; };
    const Case cases[] = {
        {R(-7, 2), -4, -3, -3, -3},
        {R(7, 2), 3, 4, 3, 4},
        {R(5, 2), 2, 3, 2, 3},
        {R(-5, 2), -3, -2, -2, -2},
        {R(-1, 3), -1, 0, 0, 0},
        {R(2, 3), 0, 1, 0, 1},
        {R(-2, 3), -1, 0, 0, -1},
        {R(0), 0, 0, 0, 0},
        {R(5), 5, 5, 5, 5},
        {R(INT64_MIN), INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN},
        {R(INT64_MAX), INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},
        // 2^63 - 1/2 and -2^63 + 1/2: only round and ceil (resp. floor) leave 64 bits.
        {R(pow2(64) - 3, 2), INT64_MAX - 1, INT64_MAX, INT64_MAX - 1, INT64_MAX},
        {R(-pow2(64) + 1, 2), INT64_MIN, INT64_MIN + 1, INT64_MIN + 1, INT64_MIN + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a));
        EXPECT_EQ(Ratio::floor(c.a), c.floor);
        EXPECT_EQ(Ratio::ceil(c.a), c.ceil);
        EXPECT_EQ(Ratio::truncate(c.a), c.truncate);
        EXPECT_EQ(Ratio::round(c.a), c.round);
    }
}

TEST(RatioDeath, RoundingLeaves64Bits) {
    const Ratio just_below = R(pow2(64) - 1, 2);  // 2^63 - 1/2
    EXPECT_DEATH(Ratio::round(just_below), kWide);
    EXPECT_DEATH(Ratio::ceil(just_below), kWide);
    EXPECT_EQ(Ratio::floor(just_below), INT64_MAX);
    EXPECT_EQ(Ratio::truncate(just_below), INT64_MAX);
    const Ratio just_above_min = R(-pow2(64) - 1, 2);  // -2^63 - 1/2
    EXPECT_DEATH(Ratio::floor(just_above_min), kWide);
    EXPECT_EQ(Ratio::ceil(just_above_min), INT64_MIN);
    EXPECT_EQ(Ratio::truncate(just_above_min), INT64_MIN);
    EXPECT_EQ(Ratio::round(just_above_min), INT64_MIN);
    EXPECT_DEATH(Ratio::truncate(R(pow2(63))), kWide);
    EXPECT_DEATH(Ratio::round(R(-pow2(64) - 3, 2)), kWide);
}

TEST(RatioDeath, RoundNeedsHeadroom) {
    EXPECT_EQ(Ratio::round(R(pow2(125), pow2(62) + 1)), INT64_MAX - 1);
    EXPECT_DEATH(Ratio::round(R(pow2(126))), kOverflow);
    EXPECT_DEATH(Ratio::round(R(-pow2(126) - 1, 3)), kOverflow);
    EXPECT_DEATH(Ratio::round(R(1, pow2(126))), kOverflow);
    // 2 * num + den leaves 128 bits.
    EXPECT_DEATH(Ratio::round(R(pow2(126) - 1, pow2(126) - 3)), kOverflow);
    // Within the headroom, but the result does not fit.
    EXPECT_DEATH(Ratio::round(R(-pow2(126), 3)), kWide);
}

TEST(Ratio, Sqrt) {
    struct Case { Ratio a; i128 num, den; };
    const Case cases[] = {
        {R(2), 11863283, 8388608},
        {R(1, 4), 1, 2},
        {R(1000000), 1000, 1},
        {R(-1), 0, 1},
        {R(0), 0, 1},
        {R(1, pow2(50)), 0, 1},
        {R(pow2(78)), pow2(39), 1},
        {R(pow2(79) - 1), static_cast<i128>(3260954456333195553LL), 4194304},
        // Integer part plus long division of the remainder.
        {R(pow2(100) + 1, pow_int(3, 50)), 2786752017, 2097152},
        {R(pow2(126) + 1, pow_int(3, 60)), static_cast<i128>(375787202043LL), 8388608},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a));
        expect_ratio(Ratio::sqrt(c.a), c.num, c.den);
    }
}

TEST(RatioDeath, SqrtOfHugeRatio) {
    EXPECT_DEATH(Ratio::sqrt(R(pow2(79))), kOverflow);
    EXPECT_DEATH(Ratio::sqrt(R(pow2(126) + 1, 3)), kOverflow);
}

NativeValue number_of(const Ratio& a) {
    NativeValue out = NativeValue::text("stale");
    native_from_ratio(out, a);
    return out;
}

TEST(Ratio, ToNumber) {
    constexpr int64_t threes = 333333333333333333;
    constexpr int64_t sixes = 666666666666666667;
    struct Case { Ratio a; Num want; };
    const Case cases[] = {
        {R(3, 2), {ValueKind::FLOAT, 15, -1}},
        {R(1, 8), {ValueKind::FLOAT, 125, -3}},
        {R(1, 3), {ValueKind::FLOAT, threes, -18}},
        {R(2, 3), {ValueKind::FLOAT, sixes, -18}},
        {R(-2, 3), {ValueKind::FLOAT, -sixes, -18}},
        {R(pow_int(10, 20), 3), {ValueKind::FLOAT, threes, 2}},
        {R(1, 3 * pow_int(10, 18)), {ValueKind::INTEGER, 0, 0}},
        {R(5), {ValueKind::INTEGER, 5, 0}},
        {R(INT64_MIN), {ValueKind::INTEGER, INT64_MIN, 0}},
        {R(-7, 20), {ValueKind::FLOAT, -35, -2}},
        // Terminating, but with more than 18 digits: rounded, halves up.
        {R(1, pow2(38)), {ValueKind::FLOAT, 3637979, -18}},
        {R(246913578024691357, 2), {ValueKind::INTEGER, 123456789012345679, 0}},
        {R(-246913578024691357, 2), {ValueKind::INTEGER, -123456789012345678, 0}},
        {R(pow_int(10, 20) + 1, 10), {ValueKind::FLOAT, 1, 19}},
        {R(999999999999999999, 1000000000000000000), {ValueKind::FLOAT, 999999999999999999, -18}},
        {R(2 * pow_int(10, 18) - 1, 2 * pow_int(10, 18)), {ValueKind::INTEGER, 1, 0}},
        {R(1, 7 * pow_int(10, 20)), {ValueKind::INTEGER, 0, 0}},
        {R(1, 7 * pow_int(10, 17)), {ValueKind::FLOAT, 1, -18}},
        {R(1, pow_int(10, 38)), {ValueKind::FLOAT, 1, -38}},
        {R(-3, pow2(37)), {ValueKind::FLOAT, -21827873, -18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.a));
        expect_number(number_of(c.a), c.want);
    }
}

TEST(RatioDeath, ToNumberFatal) {
    EXPECT_DEATH(number_of(R(pow_int(10, 20))), kWide);
    EXPECT_DEATH(number_of(R(1, pow2(40))), kOverflow);
    EXPECT_DEATH(number_of(R(1, pow2(39))), kOverflow);
    // n * 10^j is formed before dividing by d, even when d = 10^j.
    EXPECT_DEATH(number_of(R(999999999999999999, pow_int(10, 36))), kOverflow);
    // Scaling a numerator this large by 10^18 leaves 128 bits.
    EXPECT_DEATH(number_of(R(pow2(100), pow2(100) + 1)), kOverflow);
}

TEST(Ratio, FromNumber) {
    struct Case { NativeValue v; i128 num, den; };
    const Case cases[] = {
        {NativeValue::integer(-42), -42, 1},
        {NativeValue::integer(INT64_MIN), INT64_MIN, 1},
        {decimal(25, -2), 1, 4},
        {decimal(-3, -1), -3, 10},
        {decimal(1, -36), 1, pow_int(10, 36)},
        {decimal(7, 0), 7, 1},
        {decimal(5, 28), 5 * pow_int(10, 28), 1},
        {decimal(9, 28), 9 * pow_int(10, 28), 1},
        {decimal(INT64_MAX, 10), static_cast<i128>(INT64_MAX) * pow_int(10, 10), 1},
        {decimal(INT64_MIN, 9), static_cast<i128>(INT64_MIN) * pow_int(10, 9), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(decimal_to_string(c.v));
        Ratio out = R(99, 100);
        ASSERT_TRUE(c.v.to_ratio(out));
        expect_ratio(out, c.num, c.den);
    }
}

TEST(Ratio, FromNumberRefusals) {
    const NativeValue refused[] = {
        decimal(5, 37),
        decimal(5, 36),
        decimal(10, 28),  // 10^28 exceeds (2^63 - 1) * 10^9 before the last step
        decimal(INT64_MAX, 11),
        decimal(INT64_MIN, 10),
        decimal(1, -37),
        decimal(1, 100),
        NativeValue::text("0.25"),
        NativeValue(),
        NativeValue::boolean(true),
        NativeValue::array(),
        NativeValue::map(),
    };
    for (const NativeValue& v : refused) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(v.kind) << " " << v.num << "e" << v.exponent);
        Ratio out = R(99, 100);
        EXPECT_FALSE(v.to_ratio(out));
        expect_ratio(out, 99, 100);
    }
}

TEST(Ratio, NumbersRoundTrip) {
    const NativeValue numbers[] = {
        NativeValue::integer(0),
        NativeValue::integer(-17),
        decimal(15, -1),
        decimal(-123456789012345678, -5),
        decimal(999999999999999999, -18),
        decimal(-123, -36),
        decimal(1, -36),
    };
    for (const NativeValue& v : numbers) {
        SCOPED_TRACE(decimal_to_string(v));
        Ratio r;
        ASSERT_TRUE(v.to_ratio(r));
        EXPECT_TRUE(number_of(r).equals(v));
    }
}

// Every number native_from_ratio makes prints as text that parses back to it.
TEST(Ratio, NumbersPrintAndParseBack) {
    const Ratio ratios[] = {
        R(3, 2), R(1, 8), R(1, 3), R(-2, 3), R(pow_int(10, 20), 3), R(1, 3 * pow_int(10, 18)), R(1, pow2(38)),
        R(1, pow_int(10, 38)), R(-3, pow2(37)), R(pow_int(10, 36) + 7, 9), R(INT64_MIN), R(INT64_MAX),
        R(2 * pow_int(10, 18) - 1, 2 * pow_int(10, 18)),
    };
    for (const Ratio& r : ratios) {
        SCOPED_TRACE(str(r));
        const NativeValue v = number_of(r);
        const std::string text = decimal_to_string(v);
        NativeValue back;
        ASSERT_TRUE(parse_decimal(text.data(), text.data() + text.size(), back)) << text;
        EXPECT_TRUE(back.equals(v)) << text;
    }
}

} // namespace
} // namespace hv
