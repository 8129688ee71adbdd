#include "core/math/color.h"

#include "core/string/ustring.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ColorHtml, CodesAndReports) {
	ReportCapture capture;
	EXPECT_EQ(Color::html(String()), Color(0, 0, 0, 1));
	EXPECT_TRUE(capture.reports.empty());

	EXPECT_EQ(Color::html(String("#F0F")), Color(1, 0, 1, 1));
	EXPECT_EQ(Color::html(String("f0f")), Color(1, 0, 1, 1));
	EXPECT_EQ(Color::html(String("f0f8")), Color(1, 0, 1, 8.0f / 15.0f));
	EXPECT_EQ(Color::html(String("#80ff0040")), Color(128.0f / 255.0f, 1, 0, 64.0f / 255.0f));
	EXPECT_TRUE(capture.reports.empty());

	struct Bad {
		const char32_t *code;
		std::string error;
	};
	const std::vector<Bad> bad = {
		{ U"#", "Method/function failed. Returning: Color()" },
		{ U"12345", "Method/function failed. Returning: Color()" },
		{ U"ff00gg", "Condition \"b < 0.0f\" is true. Returning: Color()" },
		{ U"1g0000", "Condition \"r < 0.0f\" is true. Returning: Color()" },
		{ U"0g0", "Condition \"g < 0.0f\" is true. Returning: Color()" },
		{ U"000z", "Condition \"a < 0.0f\" is true. Returning: Color()" },
		{ U"\u0161\u0161\u0161", "Condition \"r < 0.0f\" is true. Returning: Color()" }, // low byte 0x61 is "a"
	};
	for (const Bad &c : bad) {
		capture.clear();
		EXPECT_EQ(Color::html(String(c.code)), Color());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "html");
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, "Invalid color code: " + std::string(string_to_utf8(String(c.code)).get_data()) + ".");
	}
}

TEST(ColorHtml, Validity) {
	EXPECT_TRUE(Color::html_is_valid(String("#abc")));
	EXPECT_TRUE(Color::html_is_valid(String("AbCdEf01")));
	EXPECT_FALSE(Color::html_is_valid(String("abcde")));
	EXPECT_FALSE(Color::html_is_valid(String()));
	EXPECT_FALSE(Color::html_is_valid(String("#ggg")));
	EXPECT_FALSE(Color::html_is_valid(String("##abc")));
}

TEST(ColorHtml, ToHtml) {
	EXPECT_EQ(Color(1, 0.5f, 0, 1).to_html(false), String("ff8000"));
	EXPECT_EQ(Color(1, 0.5f, 0, 1).to_html(true), String("ff8000ff"));
	EXPECT_EQ(Color(2, -1, 0.5f, 1).to_html(false), String("ff0080"));
}

TEST(ColorNamed, LookupAndReports) {
	for (const char *name : { "light gray", "Light-Gray", "LIGHT_GRAY", "light.gray", "lightgray" }) {
		EXPECT_EQ(Color::named_color_index(String(name)), 67) << name;
	}
	EXPECT_EQ(Color::named(String("light gray")).to_html(false), String("d3d3d3"));
	EXPECT_EQ(Color::named_color_index(String("light grey")), -1);
	EXPECT_EQ(Color::named_color_index(String("#red")), -1);
	EXPECT_EQ(Color::named(String("rebecca purple")).to_html(false), String("663399"));
	EXPECT_EQ(Color::get_named_color_count(), 146);
	EXPECT_EQ(Color::get_named_color_name(0), String("ALICE_BLUE"));
	EXPECT_EQ(Color::get_named_color_name(145), String("YELLOW_GREEN"));
	EXPECT_EQ(Color::get_named_color(134), Color(1, 1, 1, 0)); // TRANSPARENT
	EXPECT_EQ(Color::get_named_color(142), Color(1, 1, 1, 1)); // WHITE
	EXPECT_EQ(Color::get_named_color(2), Color::get_named_color(20)); // AQUA, CYAN
	EXPECT_NE(Color::get_named_color(50), Color::get_named_color(137)); // GRAY, WEB_GRAY

	ReportCapture capture;
	EXPECT_EQ(Color::named(String("nosuch")), Color());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "named");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Color()");
	EXPECT_EQ(capture.reports[0].message, "Invalid color name: nosuch.");
	capture.clear();
	EXPECT_EQ(Color::get_named_color(146), Color());
	EXPECT_EQ(Color::get_named_color_name(-1), String());
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Index p_idx = 146 is out of bounds (get_named_color_count() = 146).");
	EXPECT_EQ(capture.reports[1].error, "Index p_idx = -1 is out of bounds (get_named_color_count() = 146).");
}

TEST(ColorNamed, FromString) {
	ReportCapture capture;
	const Color fallback(0.25f, 0.5f, 0.75f, 1);
	EXPECT_EQ(Color::from_string(String("red"), fallback), Color(1, 0, 0, 1));
	EXPECT_EQ(Color::from_string(String("#zzz"), fallback), fallback);
	EXPECT_EQ(Color::from_string(String("#abcd"), fallback).to_html(true), String("aabbccdd"));
	EXPECT_TRUE(capture.reports.empty());
}

} // namespace
