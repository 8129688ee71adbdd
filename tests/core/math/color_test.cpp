#include "core/math/color.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

template <typename F>
std::vector<CapturedReport> reports_of(F p_call) {
	ReportCapture capture;
	CaptureStderr();
	p_call();
	GetCapturedStderr();
	return capture.reports;
}

void expect_color(const Color &p_actual, float p_r, float p_g, float p_b, float p_a, const std::string &p_what) {
	EXPECT_EQ(p_actual.r, p_r) << p_what;
	EXPECT_EQ(p_actual.g, p_g) << p_what;
	EXPECT_EQ(p_actual.b, p_b) << p_what;
	EXPECT_EQ(p_actual.a, p_a) << p_what;
}

TEST(ColorCodes, ParseValidCodes) {
	const struct {
		const char *code;
		float r, g, b, a;
	} cases[] = {
		{ "#F0F", 1, 0, 1, 1 },
		{ "f0f", 1, 0, 1, 1 },
		{ "f0f8", 1, 0, 1, 8.0f / 15.0f },
		{ "#aBc", 10.0f / 15.0f, 11.0f / 15.0f, 12.0f / 15.0f, 1 },
		{ "ff8000", 1, 128.0f / 255.0f, 0, 1 },
		{ "#Ff800080", 1, 128.0f / 255.0f, 0, 128.0f / 255.0f },
		{ "00000000", 0, 0, 0, 0 },
		{ "", 0, 0, 0, 1 },
	};
	for (const auto &c : cases) {
		std::vector<CapturedReport> reports = reports_of([&]() {
			expect_color(Color::html(c.code), c.r, c.g, c.b, c.a, c.code);
		});
		EXPECT_TRUE(reports.empty()) << c.code;
	}
}

TEST(ColorCodes, InvalidCodesReportAndGiveDefault) {
	const char *count_failed = "Method/function failed. Returning: Color()";
	const struct {
		String code;
		const char *condition;
		const char *message;
	} cases[] = {
		{ "#", count_failed, "Invalid color code: #." },
		{ "abcde", count_failed, "Invalid color code: abcde." },
		{ "#1234567", count_failed, "Invalid color code: #1234567." },
		{ "ff00gg", "Condition \"b < 0.0f\" is true. Returning: Color()", "Invalid color code: ff00gg." },
		{ "1g0000", "Condition \"r < 0.0f\" is true. Returning: Color()", "Invalid color code: 1g0000." },
		{ "#0z0", "Condition \"g < 0.0f\" is true. Returning: Color()", "Invalid color code: #0z0." },
		{ "000x", "Condition \"a < 0.0f\" is true. Returning: Color()", "Invalid color code: 000x." },
		// U+0141 has the low byte 0x41 ("A"), but only whole code points are digits.
		{ U"\u0161\u0161\u0161", "Condition \"r < 0.0f\" is true. Returning: Color()", "Invalid color code: \xc5\xa1\xc5\xa1\xc5\xa1." },
		{ U"ff\u0141000", "Condition \"g < 0.0f\" is true. Returning: Color()", "Invalid color code: ff\xc5\x81" "000." },
	};
	for (const auto &c : cases) {
		Color result(5, 5, 5, 5);
		std::vector<CapturedReport> reports = reports_of([&]() { result = Color::html(c.code); });
		expect_color(result, 0, 0, 0, 1, utf8(c.code));
		ASSERT_EQ(reports.size(), 1u) << utf8(c.code);
		EXPECT_EQ(reports[0].function, "html");
		EXPECT_EQ(reports[0].file, "core/math/color.cpp");
		EXPECT_EQ(reports[0].error, c.condition) << utf8(c.code);
		EXPECT_EQ(reports[0].message, c.message);
		EXPECT_FALSE(Color::html_is_valid(c.code)) << utf8(c.code);
	}
}

TEST(ColorCodes, Validity) {
	const struct {
		String code;
		bool valid;
	} cases[] = {
		{ "#abc", true }, { "abc", true }, { "ABCD", true }, { "#a1B2c3", true }, { "a1B2c3d4", true },
		{ "abcde", false }, { "", false }, { "#", false }, { "#ggg", false }, { "##abc", false },
		{ " abc", false }, { U"ab\u0143", false }, { "abcdefabc", false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Color::html_is_valid(c.code), c.valid) << utf8(c.code);
	}
}

TEST(ColorCodes, ToHtml) {
	const struct {
		Color color;
		bool alpha;
		const char *text;
	} cases[] = {
		{ Color(1, 0.5f, 0, 1), false, "ff8000" },
		{ Color(1, 0.5f, 0, 1), true, "ff8000ff" },
		{ Color(2, -1, 0.5f, 1), false, "ff0080" },
		{ Color(0, 0, 0, 0), true, "00000000" },
		{ Color(1.0f / 255.0f, 0.5f / 255.0f, 0.49f / 255.0f, 254.5f / 255.0f), true, "010100ff" },
		{ Color(std::nanf(""), 1, 1, 1), false, "00ffff" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(c.color.to_html(c.alpha)), c.text);
	}
	// Every 8-bit code prints back as itself.
	for (uint32_t v = 0; v < 256; v++) {
		const Color c = Color::from_rgba8(v, 255 - v, v, v);
		const Color back = Color::html(c.to_html(true));
		EXPECT_TRUE(back == c) << v;
	}
}

TEST(ColorNames, NormalisedLookups) {
	const struct {
		const char *name;
		int index;
	} cases[] = {
		{ "light gray", 67 }, { "Light-Gray", 67 }, { "LIGHT_GRAY", 67 }, { "light.gray", 67 }, { "lightgray", 67 },
		{ "l'i g-h_t.GRAY", 67 }, { "light grey", -1 }, { "rebecca purple", 113 }, { "#red", -1 }, { "alice blue", 0 },
		{ "YELLOW_GREEN", 145 }, { "", -1 }, { "transparent", 134 }, { "red\t", -1 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Color::named_color_index(c.name), c.index) << c.name;
	}
	expect_color(Color::named("light gray"), 211.0f / 255.0f, 211.0f / 255.0f, 211.0f / 255.0f, 1, "light gray");
	EXPECT_EQ(utf8(Color::named("rebecca purple").to_html(false)), "663399");
	// Upper-casing goes through the engine case tables, beyond ASCII too.
	EXPECT_EQ(Color::named_color_index(U"\u0131vory"), 57); // dotless i upper-cases to I
	EXPECT_EQ(Color::named_color_index(U"\u017Fnow"), 127); // long s upper-cases to S
}

TEST(ColorNames, UnknownNameReports) {
	Color result(5, 5, 5, 5);
	std::vector<CapturedReport> reports = reports_of([&]() { result = Color::named("light grey"); });
	expect_color(result, 0, 0, 0, 1, "light grey");
	ASSERT_EQ(reports.size(), 1u);
	EXPECT_EQ(reports[0].function, "named");
	EXPECT_EQ(reports[0].error, "Method/function failed. Returning: Color()");
	EXPECT_EQ(reports[0].message, "Invalid color name: light grey.");
}

TEST(ColorNames, Table) {
	EXPECT_EQ(Color::get_named_color_count(), 146);
	const struct {
		int index;
		const char *name;
		const char *code;
	} rows[] = {
		{ 0, "ALICE_BLUE", "f0f8ffff" }, { 2, "AQUA", "00ffffff" }, { 20, "CYAN", "00ffffff" },
		{ 45, "FUCHSIA", "ff00ffff" }, { 79, "MAGENTA", "ff00ffff" }, { 50, "GRAY", "bebebeff" },
		{ 137, "WEB_GRAY", "808080ff" }, { 51, "GREEN", "00ff00ff" }, { 76, "LIME", "00ff00ff" },
		{ 138, "WEB_GREEN", "008000ff" }, { 80, "MAROON", "b03060ff" }, { 139, "WEB_MAROON", "800000ff" },
		{ 112, "PURPLE", "a020f0ff" }, { 140, "WEB_PURPLE", "800080ff" }, { 134, "TRANSPARENT", "ffffff00" },
		{ 142, "WHITE", "ffffffff" }, { 145, "YELLOW_GREEN", "9acd32ff" }, { 67, "LIGHT_GRAY", "d3d3d3ff" },
	};
	for (const auto &row : rows) {
		EXPECT_EQ(utf8(Color::get_named_color_name(row.index)), row.name);
		EXPECT_EQ(utf8(Color::get_named_color(row.index).to_html(true)), row.code) << row.name;
	}
	// Every row: found by its own name, alphabetical (underscores aside), channels k / 255,
	// alpha 1 but one.
	for (int i = 0; i < 146; i++) {
		const String name = Color::get_named_color_name(i);
		EXPECT_EQ(Color::named_color_index(name), i) << utf8(name);
		if (i > 0) {
			EXPECT_LT(Color::get_named_color_name(i - 1).replace_char('_', ' '), name.replace_char('_', ' '));
		}
		const Color c = Color::get_named_color(i);
		EXPECT_TRUE(Color::hex(c.to_rgba32()) == c) << utf8(name);
		EXPECT_EQ(c.a, i == 134 ? 0.0f : 1.0f) << utf8(name);
	}
}

TEST(ColorNames, RowIndexOutOfRangeReports) {
	Color color(5, 5, 5, 5);
	String name = "x";
	std::vector<CapturedReport> reports = reports_of([&]() {
		color = Color::get_named_color(146);
		name = Color::get_named_color_name(-1);
	});
	expect_color(color, 0, 0, 0, 1, "146");
	EXPECT_TRUE(name.is_empty());
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0].function, "get_named_color");
	EXPECT_EQ(reports[0].error, "Index p_idx = 146 is out of bounds (get_named_color_count() = 146).");
	EXPECT_EQ(reports[1].function, "get_named_color_name");
	EXPECT_EQ(reports[1].error, "Index p_idx = -1 is out of bounds (get_named_color_count() = 146).");
}

TEST(ColorNames, FromStringNeverReports) {
	const Color fallback(0.25f, 0.5f, 0.75f, 0.5f);
	std::vector<CapturedReport> reports = reports_of([&]() {
		EXPECT_EQ(utf8(Color::from_string("red", fallback).to_html(true)), "ff0000ff");
		EXPECT_TRUE(Color::from_string("#zzz", fallback) == fallback);
		EXPECT_EQ(utf8(Color::from_string("#abcd", fallback).to_html(true)), "aabbccdd");
		EXPECT_TRUE(Color::from_string("", fallback) == fallback);
		EXPECT_EQ(utf8(Color::from_string("Tan", fallback).to_html(false)), "d2b48c");
	});
	EXPECT_TRUE(reports.empty());
}

TEST(ColorNames, FirstLookupsFromManyThreads) {
	std::vector<std::thread> threads;
	std::vector<int> found(8, -2);
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&found, t]() { found[t] = Color::named_color_index("medium spring green"); });
	}
	for (std::thread &t : threads) {
		t.join();
	}
	for (int f : found) {
		EXPECT_EQ(f, 87);
	}
}

TEST(ColorPacking, PackedForms) {
	const Color c = Color::hex(0xff8000ff);
	expect_color(c, 1, 128.0f / 255.0f, 0, 1, "hex");
	EXPECT_EQ(c.to_rgba32(), 0xff8000ffu);
	EXPECT_EQ(c.to_argb32(), 0xffff8000u);
	EXPECT_EQ(c.to_abgr32(), 0xff0080ffu);

	expect_color(Color::hex64(0xffff00000000ffffull), 1, 0, 0, 1, "hex64");
	const Color d = Color::hex64(0x0001800000ff4000ull);
	expect_color(d, 1.0f / 65535.0f, 32768.0f / 65535.0f, 255.0f / 65535.0f, 16384.0f / 65535.0f, "hex64 mixed");
	EXPECT_EQ(d.to_rgba64(), 0x0001800000ff4000ull);
	EXPECT_EQ(d.to_argb64(), 0x40000001800000ffull);
	EXPECT_EQ(d.to_abgr64(), 0x400000ff80000001ull);

	// Halves round away from zero.
	const Color half(0.5f / 255.0f, 1.5f / 255.0f, 0, 1);
	EXPECT_EQ(half.to_rgba32(), 0x010200ffu);

	expect_color(Color::from_rgba8(255, 0, 510, -255), 1, 0, 2, -1, "from_rgba8 unclamped");
}

TEST(ColorPacking, SharedExponent) {
	const uint32_t v = (15u << 27) | (256u << 18) | (256u << 9) | 256u;
	expect_color(Color::from_rgbe9995(v), 0.5f, 0.5f, 0.5f, 1, "rgbe 15");
	expect_color(Color::from_rgbe9995((24u << 27) | (3u << 18) | 1u), 1, 0, 3, 1, "rgbe 24");
	expect_color(Color::from_rgbe9995(0), 0, 0, 0, 1, "rgbe 0");
	expect_color(Color::from_rgbe9995((31u << 27) | 511u), 511.0f * 128.0f, 0, 0, 1, "rgbe max");
}

TEST(ColorHsv, Components) {
	const struct {
		Color color;
		float h, s, v;
	} cases[] = {
		{ Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f },
		{ Color(0, 0, 0), 0, 0, 0 },
		{ Color(0, 0, 1), 2.0f / 3.0f, 1, 1 },
		{ Color(1, 0, 0), 0, 1, 1 },
		{ Color(0, 1, 0), 1.0f / 3.0f, 1, 1 },
		{ Color(1, 0, 1), 5.0f / 6.0f, 1, 1 },
		{ Color(1, 0.5f, 0), 0.5f / 6.0f, 1, 1 },
		{ Color(0.2f, 0.4f, 0.4f), (2 + (0.4f - 0.2f) / 0.2f) / 6.0f, 0.5f, 0.4f },
	};
	for (const auto &c : cases) {
		EXPECT_FLOAT_EQ(c.color.get_h(), c.h) << utf8(c.color);
		EXPECT_FLOAT_EQ(c.color.get_s(), c.s) << utf8(c.color);
		EXPECT_FLOAT_EQ(c.color.get_v(), c.v) << utf8(c.color);
	}
}

TEST(ColorHsv, FromHsv) {
	expect_color(Color::from_hsv(0.7f, 0, 0.25f, 0.5f), 0.25f, 0.25f, 0.25f, 0.5f, "grey");
	EXPECT_TRUE(Color::from_hsv(1, 1, 1) == Color::from_hsv(0, 1, 1));
	expect_color(Color::from_hsv(0, 1, 1), 1, 0, 0, 1, "red");
	expect_color(Color::from_hsv(2.0f / 6.0f, 1, 1), 0, 1, 0, 1, "green");
	// -0.25 turns: sector -2, f = 0.5, written with the last sector's formula.
	const float v = 0.8f, s = 0.5f;
	expect_color(Color::from_hsv(-0.25f, s, v), v, v * (1 - s), v * (1 - s * 0.5f), 1, "negative hue");
	// Each sector, checked against the HSV components again.
	for (int i = 0; i < 6; i++) {
		const float h = (float(i) + 0.25f) / 6.0f;
		const Color c = Color::from_hsv(h, 0.5f, 0.75f);
		EXPECT_NEAR(c.get_h(), h, 1e-6) << i;
		EXPECT_NEAR(c.get_s(), 0.5f, 1e-6) << i;
		EXPECT_NEAR(c.get_v(), 0.75f, 1e-6) << i;
	}
}

TEST(ColorOk, OkhslRoundTrips) {
	expect_color(Color::from_ok_hsl(0.3f, 0.7f, 1, 0.25f), 1, 1, 1, 0.25f, "l = 1");
	expect_color(Color::from_ok_hsl(0.3f, 0.7f, 0, 2), 0, 0, 0, 1, "l = 0, alpha clamped");
	EXPECT_EQ(Color(0, 0, 0).get_ok_hsl_l(), 0.0f);
	EXPECT_EQ(Color(0, 0, 0).get_ok_hsl_h(), 0.0f);
	EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).get_ok_hsl_s(), 0.0f, 1e-5);
	EXPECT_NEAR(Color(1, 1, 1).get_ok_hsl_l(), 1.0f, 1e-4);

	// Pure sRGB red: the published Okhsl values.
	const Color red(1, 0, 0);
	EXPECT_NEAR(red.get_ok_hsl_h(), 0.0812052f, 1e-4);
	EXPECT_NEAR(red.get_ok_hsl_s(), 1.0f, 2e-3);
	EXPECT_NEAR(red.get_ok_hsl_l(), 0.5680846f, 1e-4);

	for (float h = 0.05f; h < 1.0f; h += 0.1f) {
		for (float s = 0.1f; s < 1.0f; s += 0.2f) {
			for (float l = 0.2f; l < 0.9f; l += 0.2f) {
				const Color c = Color::from_ok_hsl(h, s, l, 0.5f);
				EXPECT_EQ(c.a, 0.5f);
				EXPECT_NEAR(c.get_ok_hsl_h(), h, 2e-3) << h << " " << s << " " << l;
				EXPECT_NEAR(c.get_ok_hsl_s(), s, 2e-3) << h << " " << s << " " << l;
				EXPECT_NEAR(c.get_ok_hsl_l(), l, 2e-3) << h << " " << s << " " << l;
			}
		}
	}
}

TEST(ColorOk, Okhsv) {
	Color c;
	c.assign_ok_hsv(0.5f, 0, 1, 1);
	EXPECT_NEAR(c.r, 1.0f, 1e-3);
	EXPECT_NEAR(c.g, 1.0f, 1e-3);
	EXPECT_NEAR(c.b, 1.0f, 1e-3);
	// Full saturation and value at red's hue is sRGB red.
	c.assign_ok_hsv(0.0812052f, 1, 1, 1);
	EXPECT_NEAR(c.r, 1.0f, 2e-3);
	EXPECT_NEAR(c.g, 0.0f, 2e-3);
	EXPECT_NEAR(c.b, 0.0f, 2e-3);
	// Value 0 is black (the reference conversion divides 0 by 0 there).
	c.assign_ok_hsv(0.3f, 0.5f, 0, 3);
	expect_color(c, 0, 0, 0, 1, "v = 0");
	// Every result stays inside 0..1.
	for (float h = 0; h < 1.0f; h += 0.05f) {
		c.assign_ok_hsv(h, 1, 1, 1);
		for (float ch : { c.r, c.g, c.b }) {
			EXPECT_GE(ch, 0.0f);
			EXPECT_LE(ch, 1.0f);
		}
		EXPECT_NEAR(c.get_v(), 1.0f, 5e-3) << h;
	}
}

TEST(ColorCompare, SmallOperations) {
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const Color c(1.5f, -0.5f, 0.5f, nan);
	const Color clamped = c.clamp(Color(0, 0, 0, 0), Color(1, 1, 1, 1));
	expect_color(Color(clamped.r, clamped.g, clamped.b, 0), 1, 0, 0.5f, 0, "clamp");
	EXPECT_TRUE(std::isnan(clamped.a));

	expect_color(Color(0.25f, 0.5f, 1, 0.3f).inverted(), 0.75f, 0.5f, 0, 0.3f, "inverted");

	const Color n1(nan, 0, 0, 1);
	const Color n2(nan, 0, -0.0f, 1);
	EXPECT_TRUE(n1.is_same(n2));
	EXPECT_FALSE(n1.is_equal_approx(n2));
	EXPECT_FALSE(n1.is_same(Color(0, 0, 0, 1)));

	EXPECT_TRUE(Color(1, 0, 0).is_equal_approx(Color(1.000009f, 0.000009f, 0, 1)));
	EXPECT_FALSE(Color(1, 0, 0).is_equal_approx(Color(1.00002f, 0, 0, 1)));
	// The tolerance scales with this colour's channel.
	EXPECT_TRUE(Color(1000, 0, 0).is_equal_approx(Color(1000.005f, 0, 0)));
	EXPECT_FALSE(Color(0, 0, 0).is_equal_approx(Color(0.00002f, 0, 0)));
}

TEST(ColorText, TextForm) {
	EXPECT_EQ(utf8(Color(1, 0.5f, 0, 1)), "(1.0, 0.5, 0.0, 1.0)");
	EXPECT_EQ(utf8(Color(0.123456f, -2, 1.0f / 3.0f, 0.00004f)), "(0.1235, -2.0, 0.3333, 0.0)");
	EXPECT_EQ(utf8(Color(std::nanf(""), INFINITY, -INFINITY, 1)), "(nan, inf, -inf, 1.0)");
}

} // namespace
