#include "core/string/ustring.h"

#include "core/support/report_capture.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

// One expected report: function, condition text, message.
struct Expected {
	std::string function;
	std::string error;
	std::string message;
};

void expect_reports(const ReportCapture &p_capture, const std::vector<Expected> &p_expected, const std::string &p_ctx) {
	ASSERT_EQ(p_capture.reports.size(), p_expected.size()) << p_ctx;
	for (size_t i = 0; i < p_expected.size(); i++) {
		EXPECT_EQ(p_capture.reports[i].function, p_expected[i].function) << p_ctx;
		EXPECT_EQ(p_capture.reports[i].error, p_expected[i].error) << p_ctx;
		EXPECT_EQ(p_capture.reports[i].message, p_expected[i].message) << p_ctx;
	}
}

const std::string OVERFLOW_COND =
		"Condition \"overflow\" is true. Returning: positive ? 9223372036854775807LL : (-9223372036854775807LL - 1)";
const std::string OVERFLOW_SIGN_COND =
		"Condition \"overflow\" is true. Returning: sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1)";
const std::string STATIC_OVERFLOW_COND =
		"Method/function failed. Returning: sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1)";

std::string cannot(const std::string &p_text, bool p_large) {
	return "Cannot represent " + p_text + " as a 64-bit signed integer, since the value is " +
			(p_large ? "too large." : "too small.");
}

struct IntCase {
	const char *text;
	int64_t value;
	std::vector<Expected> reports;
};

TEST(StringNumberParse, MemberToInt) {
	const std::vector<IntCase> cases = {
		{ "", 0, {} },
		{ "12.9", 12, {} },
		{ "-0x10", -10, {} },
		{ "--5", 5, {} },
		{ "5-3", 53, {} },
		{ "abc", 0, {} },
		{ " 42 ", 42, {} },
		{ ".5", 0, {} },
		{ "9223372036854775807", INT64_MAX, {} },
		{ "-9223372036854775808", INT64_MIN, {} },
		{ "9223372036854775808", INT64_MAX, { { "_to_int", OVERFLOW_COND, cannot("9223372036854775808", true) } } },
		{ "-9223372036854775809", INT64_MIN, { { "_to_int", OVERFLOW_COND, cannot("-9223372036854775809", false) } } },
		{ "123456789012345678901234.5", INT64_MAX,
				{ { "_to_int", OVERFLOW_COND, cannot("123456789012345678901234.5", true) } } },
	};
	for (const IntCase &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(String(c.text).to_int(), c.value) << c.text;
		expect_reports(capture, c.reports, c.text);
	}
}

TEST(StringNumberParse, StaticToInt) {
	struct Case {
		const char32_t *text;
		int64_t len;
		bool clamp;
		int64_t value;
		std::vector<Expected> reports;
	};
	const std::vector<Case> cases = {
		{ U"  +42abc", -1, false, 42, {} },
		{ U"abc-7x", -1, false, -7, {} },
		{ U"+-5", -1, false, 0, {} },
		{ U"12.9", -1, false, 12, {} },
		{ U"12345", 3, false, 123, {} },
		{ U"12345", 0, false, 0, {} },
		{ U"", -1, false, 0, {} },
		{ U"x-", -1, false, 0, {} },
		{ U"-9223372036854775808", -1, false, INT64_MIN, {} },
		{ U"9223372036854775808", -1, true, INT64_MAX, {} },
		{ U"-9223372036854775809", -1, true, INT64_MIN, {} },
		{ U"x99999999999999999999y", -1, false, INT64_MAX,
				{ { "to_int", STATIC_OVERFLOW_COND, cannot("x99999999999999999999y", true) } } },
		{ U"-99999999999999999999", 20, false, INT64_MIN,
				{ { "to_int", STATIC_OVERFLOW_COND, cannot("-9999999999999999999", false) } } },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(String::to_int(c.text, c.len, c.clamp), c.value) << u8(String(c.text));
		expect_reports(capture, c.reports, u8(String(c.text)));
	}
	EXPECT_EQ(String::to_int(nullptr, 5), 0);
}

TEST(StringNumberParse, HexToInt) {
	const std::vector<IntCase> cases = {
		{ "", 0, {} },
		{ "0xFF", 255, {} },
		{ "0XfF", 255, {} },
		{ "-0x10", -16, {} },
		{ "ff", 255, {} },
		{ "-", 0, {} },
		{ "-0x", 0, {} },
		{ "7fffffffffffffff", INT64_MAX, {} },
		{ "-8000000000000000", INT64_MIN, {} },
		{ "-0x8000000000000000", INT64_MIN, {} },
		{ "0x", 0,
				{ { "hex_to_int", "Method/function failed. Returning: 0",
						"Invalid hexadecimal notation character \"x\" (U+0078) in string \"0x\"." } } },
		{ "+1", 0,
				{ { "hex_to_int", "Method/function failed. Returning: 0",
						"Invalid hexadecimal notation character \"+\" (U+002B) in string \"+1\"." } } },
		{ "1g", 0,
				{ { "hex_to_int", "Method/function failed. Returning: 0",
						"Invalid hexadecimal notation character \"g\" (U+0067) in string \"1g\"." } } },
		{ "8000000000000000", INT64_MAX, { { "hex_to_int", OVERFLOW_SIGN_COND, cannot("8000000000000000", true) } } },
		{ "-8000000000000001", INT64_MIN, { { "hex_to_int", OVERFLOW_SIGN_COND, cannot("-8000000000000001", false) } } },
		{ "-80000000000000000", INT64_MIN, { { "hex_to_int", OVERFLOW_SIGN_COND, cannot("-80000000000000000", false) } } },
	};
	for (const IntCase &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(String(c.text).hex_to_int(), c.value) << c.text;
		expect_reports(capture, c.reports, c.text);
	}
	// A code point beyond Latin-1 is named by its four or more hexadecimal digits.
	ReportCapture capture;
	const String euro = String(U"1\u20ac");
	EXPECT_EQ(euro.hex_to_int(), 0);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message,
			"Invalid hexadecimal notation character \"\xE2\x82\xAC\" (U+20AC) in string \"1\xE2\x82\xAC\".");
}

TEST(StringNumberParse, BinToInt) {
	const std::string ones63(63, '1');
	const std::string min_bits = "1" + std::string(63, '0');
	const std::vector<IntCase> cases = {
		{ "", 0, {} },
		{ "0b101", 5, {} },
		{ "0B11", 3, {} },
		{ "-0b11", -3, {} },
		{ "101", 5, {} },
		{ "102", 0, {} },
		{ "0b", 0, {} },
		{ "0x1", 0, {} },
		{ ones63.c_str(), INT64_MAX, {} },
	};
	for (const IntCase &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(String(c.text).bin_to_int(), c.value) << c.text;
		expect_reports(capture, c.reports, c.text);
	}
	ReportCapture capture;
	EXPECT_EQ(String(("-" + min_bits).c_str()).bin_to_int(), INT64_MIN);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(String(min_bits.c_str()).bin_to_int(), INT64_MAX);
	EXPECT_EQ(String(("-" + min_bits + "0").c_str()).bin_to_int(), INT64_MIN);
	expect_reports(capture,
			{ { "bin_to_int", OVERFLOW_SIGN_COND, cannot(min_bits, true) },
					{ "bin_to_int", OVERFLOW_SIGN_COND, cannot("-" + min_bits + "0", false) } },
			"bin overflow");
}

TEST(StringNumberParse, IntAndNumericTexts) {
	struct Case {
		const char *text;
		bool valid_int;
		bool numeric;
	};
	const Case cases[] = {
		{ "", false, false },
		{ "0", true, true },
		{ "-12", true, true },
		{ "+12", true, false },
		{ "+", false, false },
		{ "-", false, true },
		{ ".", false, true },
		{ "1.5", false, true },
		{ "-1.5", false, true },
		{ "1.2.3", false, false },
		{ "1e5", false, false },
		{ " 1", false, false },
		{ "99999999999999999999999", true, true },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).is_valid_int(), c.valid_int) << c.text;
		EXPECT_EQ(String(c.text).is_numeric(), c.numeric) << c.text;
	}
}

TEST(StringNumberParse, BuiltInStrtod) {
	struct Case {
		const char32_t *text;
		double value;
		int64_t end;
		bool warns;
	};
	const double inf = std::numeric_limits<double>::infinity();
	const Case cases[] = {
		{ U"  1.5e3xyz", 1500.0, 7, false },
		{ U"1.5e", 1.5, 3, false },
		{ U"1.5e+", 1.5, 3, false },
		{ U"2E-1", 0.2, 4, false },
		{ U".e5", 0.0, 0, false },
		{ U"", 0.0, 0, false },
		{ U"-", -0.0, 0, false },
		{ U"\t\n 7", 7.0, 4, false },
		{ U"\r7", 0.0, 0, false },
		{ U"-2.5", -2.5, 4, false },
		{ U"+.5", 0.5, 3, false },
		{ U"5.", 5.0, 2, false },
		{ U"1.2.3", 1.2, 3, false },
		{ U"0.1", 0.1, 3, false },
		// Number texts only: "inf" and "nan" are not read.
		{ U"inf", 0.0, 0, false },
		{ U"-nan", -0.0, 0, false },
		{ U"1e400", inf, 5, false },
		{ U"1e600", inf, 5, true },
		{ U"-1e600", -inf, 6, true },
		{ U"1e-600", 0.0, 6, true },
		{ U"1e99999999999999999999999", inf, 25, true },
		{ U"12345678901234567890", (1.0e9 * 123456789 + 12345678) * 100.0, 20, false },
		// Only the first 18 digits count, leading zeros included.
		{ U"0.000000000000000000001234", 0.0, 26, false },
		{ U"0.00000000000001234", 1.234e-14, 19, false },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		const char32_t *end = nullptr;
		const double v = String::built_in_strtod(c.text, &end);
		const std::string ctx = u8(String(c.text));
		EXPECT_EQ(v, c.value) << ctx;
		EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << ctx;
		EXPECT_EQ(end - c.text, c.end) << ctx;
		if (c.warns) {
			ASSERT_EQ(capture.reports.size(), 1u) << ctx;
			EXPECT_EQ(capture.reports[0].function, "built_in_strtod");
			EXPECT_EQ(capture.reports[0].error, "Exponent too high");
			EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
		} else {
			EXPECT_TRUE(capture.reports.empty()) << ctx;
		}
	}
	EXPECT_EQ(String::built_in_strtod(U"3.25"), 3.25);
	EXPECT_EQ(String::to_float(U"3.25"), 3.25);
}

// The power of ten alone overflows below 1e-308; such values must not collapse to 0.
TEST(StringNumberParse, TinyValuesKeepTheirMagnitude) {
	const double denorm_min = std::numeric_limits<double>::denorm_min();
	EXPECT_EQ(String::built_in_strtod(U"4.9e-324"), denorm_min);
	EXPECT_EQ(String::built_in_strtod(U"1e-323"), 2 * denorm_min);
	const double dbl_min = String::built_in_strtod(U"2.2250738585072014e-308");
	EXPECT_NEAR(dbl_min / DBL_MIN, 1.0, 4 * DBL_EPSILON);
	const double tiny = String::built_in_strtod(U"1.5e-310");
	EXPECT_NEAR(tiny / 1.5e-310, 1.0, 1e-9);
	EXPECT_EQ(String::built_in_strtod(U"1e-330"), 0.0);
}

TEST(StringNumberParse, MemberToFloat) {
	EXPECT_EQ(String().to_float(), 0.0);
	EXPECT_EQ(String("-0.125").to_float(), -0.125);
	EXPECT_EQ(String("1e3").to_float(), 1000.0);
	EXPECT_EQ(String("abc").to_float(), 0.0);
}

TEST(StringNumberFormat, NumInt64AndUint64) {
	struct Case {
		int64_t value;
		int base;
		bool cap;
		const char *text;
	};
	const Case cases[] = {
		{ 255, 16, false, "ff" },
		{ 255, 16, true, "FF" },
		{ -255, 16, false, "-ff" },
		{ 0, 10, false, "0" },
		{ 0, 2, false, "0" },
		{ 35, 36, false, "z" },
		{ 35, 36, true, "Z" },
		{ -5, 2, false, "-101" },
		{ INT64_MAX, 10, false, "9223372036854775807" },
		{ INT64_MIN, 10, false, "-9223372036854775808" },
		{ INT64_MIN, 16, false, "-8000000000000000" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String::num_int64(c.value, c.base, c.cap)), c.text) << c.value << " base " << c.base;
	}
	EXPECT_EQ(u8(String::num_int64(INT64_MIN, 2)), "-1" + std::string(63, '0'));
	EXPECT_EQ(u8(String::num_uint64(UINT64_MAX)), "18446744073709551615");
	EXPECT_EQ(u8(String::num_uint64(UINT64_MAX, 16, true)), "FFFFFFFFFFFFFFFF");
	EXPECT_EQ(u8(String::num_uint64(0, 36)), "0");
	EXPECT_EQ(u8(String::itos(-42)), "-42");
	EXPECT_EQ(u8(String::itos(INT64_MIN)), "-9223372036854775808");
}

TEST(StringNumberFormat, BadBaseIsReported) {
	const std::string cond = "Condition \"base < 2 || base > 36\" is true. Returning: \"\"";
	ReportCapture capture;
	EXPECT_TRUE(String::num_int64(5, 1).is_empty());
	EXPECT_TRUE(String::num_int64(5, 37).is_empty());
	EXPECT_TRUE(String::num_uint64(5, -3).is_empty());
	EXPECT_TRUE(String::num_uint64(5, 100).is_empty());
	expect_reports(capture,
			{ { "num_int64", cond, "Cannot convert to base 1, since the value is less than 2." },
					{ "num_int64", cond, "Cannot convert to base 37, since the value is greater than 36." },
					{ "num_uint64", cond, "Cannot convert to base -3, since the value is less than 2." },
					{ "num_uint64", cond, "Cannot convert to base 100, since the value is greater than 36." } },
			"bad base");
}

TEST(StringNumberFormat, Num) {
	struct Case {
		double value;
		int decimals;
		const char *text;
	};
	const double inf = std::numeric_limits<double>::infinity();
	const Case cases[] = {
		{ 0.1, -1, "0.1" },
		{ 1.0 / 3, -1, "0.33333333333333" },
		{ 100.0, -1, "100.0" },
		{ 2.0, 0, "2" },
		{ 2.0, -1, "2.0" },
		{ 2.5, 3, "2.5" },
		{ 2.5, 0, "2" },
		{ 3.5, 0, "4" },
		{ 1e-20, -1, "0.0" },
		{ -0.0, -1, "-0.0" },
		{ 0.0, -1, "0.0" },
		{ 10.0, -1, "10.0" },
		{ 12345.678, -1, "12345.678" },
		{ -12345.678, 2, "-12345.68" },
		{ 123456789012345.678, -1, "123456789012346" },
		{ 1e15, -1, "1000000000000000.0" },
		{ 1234567890123456.7, -1, "1234567890123456.75" },
		{ 0.1, 40, "0.10000000000000000555111512312578" },
		{ 0.1, 32, "0.10000000000000000555111512312578" },
		{ std::nan(""), -1, "nan" },
		{ inf, 5, "inf" },
		{ -inf, -1, "-inf" },
		{ 5e-324, -1, "0.0" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String::num(c.value, c.decimals)), c.text) << c.value << " decimals " << c.decimals;
	}
}

// The fixed-notation digits are printf's "%.*f" in the C locale, trimmed.
TEST(StringNumberFormat, NumMatchesPrintfAndCutsLongOutput) {
	ASSERT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
	const double values[] = { 1e300, -1.7976931348623157e308, 123.456, 0.000123456789, 9.999999999999999e14,
		6.02214076e23, 0.5, 1.25 };
	for (double v : values) {
		for (int d : { -1, 0, 3, 20, 32 }) {
			int precision = d;
			if (d < 0) {
				const double m = std::fabs(v);
				const int l = m > 10 ? int(std::floor(std::log10(m))) : 0;
				precision = m > 10 ? (l >= 15 ? 6 : 14 - l) : 14;
			}
			char buf[512];
			int len = snprintf(buf, sizeof(buf), "%.*f", precision, v);
			if (len > 324) {
				len = 324;
			}
			std::string expected(buf, size_t(len));
			if (expected.find('.') != std::string::npos) {
				while (expected.size() > 1 && expected.back() == '0') {
					expected.pop_back();
				}
				if (expected.back() == '.') {
					expected += '0';
				}
			}
			EXPECT_EQ(u8(String::num(v, d)), expected) << v << " decimals " << d;
		}
	}
	// 343 characters cut to 324: the decimals that remain are zeros and go.
	const std::string cut = u8(String::num(-1e308, 32));
	EXPECT_EQ(cut.size(), 312u);
	EXPECT_EQ(cut.substr(0, 2), "-1");
	EXPECT_EQ(cut.substr(cut.size() - 2), ".0");
}

TEST(StringNumberFormat, NumReal) {
	EXPECT_EQ(u8(String::num_real(3.0, true)), "3.0");
	EXPECT_EQ(u8(String::num_real(3.0, false)), "3");
	EXPECT_EQ(u8(String::num_real(0.5, true)), "0.5");
	EXPECT_EQ(u8(String::num_real(-7.0)), "-7.0");
	EXPECT_EQ(u8(String::num_real(123.456)), "123.456");
	EXPECT_EQ(u8(String::num_real(0.1)), "0.1");
	EXPECT_EQ(u8(String::num_real(std::nan(""))), "nan");
	EXPECT_EQ(u8(String::num_real(-std::numeric_limits<double>::infinity())), "-inf");
	EXPECT_EQ(u8(String::num_real(1e20, true)), "100000000000000000000.0");
	EXPECT_EQ(u8(String::num_real(-9223372036854775808.0, false)), "-9223372036854775808");
	EXPECT_EQ(u8(String::num_real(1e300, false)).size(), 301u);

	EXPECT_EQ(u8(String::num_real(0.1f)), "0.1");
	EXPECT_EQ(u8(String::num_real(3.0f, false)), "3");
	EXPECT_EQ(u8(String::num_real(1.1f)), "1.1");
	EXPECT_EQ(u8(String::num_real(1234.5678f)), "1234.568");
	EXPECT_EQ(u8(String::num_real(std::numeric_limits<float>::infinity())), "inf");
}

TEST(StringNumberFormat, NumScientific) {
	struct Case {
		double value;
		const char *text;
	};
	const Case cases[] = {
		{ 1e21, "1e+21" },
		{ 1e14, "100000000000000" },
		{ 1e15, "1e+15" },
		{ 0.001, "0.001" },
		{ 0.0001, "0.0001" },
		{ 0.00001, "1e-05" },
		{ 1.5, "1.5" },
		{ 1.25e300, "1.25e+300" },
		{ 0.0, "0" },
		{ -0.0, "-0" },
		{ -1.5, "-1.5" },
		{ 0.1, "0.1" },
		{ 0.3, "0.3" },
		{ 1.0 / 3, "0.3333333333333333" },
		{ 123456789012345.6, "123456789012345.6" },
		{ 9007199254740992.0, "9.007199254740992e+15" },
		{ 1.5e-7, "1.5e-07" },
		{ 1e100, "1e+100" },
		{ 4.9406564584124654e-324, "5e-324" },
		{ 1.7976931348623157e308, "1.7976931348623157e+308" },
		{ 2.2250738585072014e-308, "2.2250738585072014e-308" },
		{ std::nan(""), "nan" },
		{ std::numeric_limits<double>::infinity(), "inf" },
		{ -std::numeric_limits<double>::infinity(), "-inf" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String::num_scientific(c.value)), c.text) << c.text;
	}
	EXPECT_EQ(u8(String::num_scientific(0.1f)), "0.1");
	EXPECT_EQ(u8(String::num_scientific(1.0f / 3)), "0.33333334");
	EXPECT_EQ(u8(String::num_scientific(16777216.0f)), "16777216");
	EXPECT_EQ(u8(String::num_scientific(3.4028235e38f)), "3.4028235e+38");
	EXPECT_EQ(u8(String::num_scientific(1e-45f)), "1e-45");
	EXPECT_EQ(u8(String::num_scientific(-0.0f)), "-0");
}

// Every finite value reads back exactly (checked with the C library's correctly
// rounded parser).
TEST(StringNumberFormat, NumScientificRoundTrips) {
	std::mt19937_64 rng(20261217);
	for (int i = 0; i < 200000; i++) {
		uint64_t bits = rng();
		double d;
		memcpy(&d, &bits, sizeof(d));
		if (!std::isfinite(d)) {
			continue;
		}
		const std::string text = u8(String::num_scientific(d));
		ASSERT_EQ(strtod(text.c_str(), nullptr), d) << text;
		ASSERT_LE(text.size(), 25u) << text;

		uint32_t bits32 = uint32_t(bits);
		float f;
		memcpy(&f, &bits32, sizeof(f));
		if (!std::isfinite(f)) {
			continue;
		}
		const std::string text32 = u8(String::num_scientific(f));
		ASSERT_EQ(strtof(text32.c_str(), nullptr), f) << text32;
	}
}

TEST(StringNumberFormat, HexEncodeAndDecode) {
	const uint8_t bytes[] = { 0x0a, 0xff, 0x00, 0x7c };
	EXPECT_EQ(u8(String::hex_encode_buffer(bytes, 4)), "0aff007c");
	EXPECT_TRUE(String::hex_encode_buffer(bytes, 0).is_empty());

	ReportCapture capture;
	const Vector<uint8_t> decoded = String("0aFf").hex_decode();
	ASSERT_EQ(decoded.size(), 2);
	EXPECT_EQ(decoded[0], 0x0a);
	EXPECT_EQ(decoded[1], 0xff);
	EXPECT_EQ(String().hex_decode().size(), 0);
	EXPECT_TRUE(capture.reports.empty());

	EXPECT_EQ(String("0g").hex_decode().size(), 0);
	EXPECT_EQ(String("abc").hex_decode().size(), 0);
	EXPECT_EQ(String("00x0").hex_decode().size(), 0);
	expect_reports(capture,
			{ { "hex_decode", "Method/function failed. Returning: Vector<uint8_t>()",
					  "Invalid hexadecimal character \"g\" at index 1." },
					{ "hex_decode", "Condition \"length() % 2 != 0\" is true. Returning: Vector<uint8_t>()",
							"Hexadecimal string of uneven length." },
					{ "hex_decode", "Method/function failed. Returning: Vector<uint8_t>()",
							"Invalid hexadecimal character \"x\" at index 2." } },
			"hex_decode");
}

} // namespace
