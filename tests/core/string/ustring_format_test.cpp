#include "core/string/ustring.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"
#include "core/variant/variant_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

class FormatTest : public ObjectModelTest {};

struct SprintfCase {
	const char *format;
	std::vector<Variant> values;
	const char *expected;
	bool error;
};

std::string run_sprintf(const char *p_format, const std::vector<Variant> &p_values, bool &r_error) {
	return utf8(String(p_format).sprintf(p_values.data(), int(p_values.size()), &r_error));
}

TEST_F(FormatTest, SprintfTable) {
	const double inf = std::numeric_limits<double>::infinity();
	const std::vector<SprintfCase> cases = {
		{ "100%%", {}, "100%", false },
		{ "100%", {}, "incomplete format", true },
		{ "%d", {}, "not enough arguments for format string", true },
		{ "%d", { 1, 2 }, "not all arguments converted during string formatting", true },
		{ "%5d", { 42 }, "   42", false },
		{ "%-5d", { 42 }, "42   ", false },
		{ "%05d", { -42 }, "-0042", false },
		{ "%5d", { -42 }, "  -42", false },
		{ "%+d", { 5 }, "+5", false },
		{ "% 5d", { 5 }, "unsupported format character", true },
		{ "%x", { -1 }, "-1", false },
		{ "%ux", { -1 }, "ffffffff", false },
		{ "%uX_%x", { -1, -1 }, "FFFFFFFF_ffffffff", false },
		{ "%ud", { -1 }, "18446744073709551615", false },
		{ "%ux", { int64_t(-4294967296LL) }, "ffffffff00000000", false },
		{ "%o %X", { 8, 255 }, "10 FF", false },
		{ "%d", { std::numeric_limits<int64_t>::min() }, "-9223372036854775808", false },
		{ "%d", { 3.9 }, "3", false },
		{ "%d", { "x" }, "a number is required", true },
		{ "%.2f", { 3.14159 }, "3.14", false },
		{ "%f", { -0.0 }, "-0.000000", false },
		{ "%05.1f", { inf }, "  inf", false },
		{ "%08.3f", { -1.5 }, "-001.500", false },
		{ "%.0f", { 2.5 }, "2", false },
		{ "%1.2.3f", { 1.0 }, "too many decimal points in format", true },
		{ "%v", { Vector2(1, -2) }, "(1.000000, -2.000000)", false },
		{ "%.1v", { Vector3i(1, 2, 3) }, "(1.0, 2.0, 3.0)", false },
		{ "%+.0v", { Vector2(1, 2) }, "(1, 2)", false },
		{ "%.0v", { Vector2(-0.0f, 1) }, "(0, 1)", false },
		{ "%4.0v", { Vector4i(1, -2, 3, 4) }, "(   1,   -2,    3,    4)", false },
		{ "%v", { 5 }, "%v requires a vector type (Vector2/3/4/2i/3i/4i)", true },
		{ "%c", { 65 }, "A", false },
		{ "%3c", { "z" }, "  z", false },
		{ "%c", { "AB" }, "%c requires number or single-character string", true },
		{ "%c", { 55296 }, "unsigned integer is invalid Unicode character", true },
		{ "%c", { -1 }, "unsigned integer is lower than minimum", true },
		{ "%c", { 0x110000 }, "unsigned integer is greater than maximum", true },
		{ "%2$s_%1$s", { "a", "b" }, "b_a", false },
		{ "%*d", { 5, 42 }, "   42", false },
		{ "%.*f", { 2, 1.5 }, "1.50", false },
		{ "%*d", { "w", 42 }, "* wants number or vector", true },
		{ "%-6s|", { "ab" }, "ab    |", false },
		{ "%6s|", { true }, "  true|", false },
		{ "%s", { Array({ 1, "a" }) }, "[1, \"a\"]", false },
		{ "%(", { 1 }, "unsupported format character", true },
	};
	for (const SprintfCase &c : cases) {
		bool error = false;
		EXPECT_EQ(run_sprintf(c.format, c.values, error), c.expected) << c.format;
		EXPECT_EQ(error, c.error) << c.format;
	}
}

TEST_F(FormatTest, ZeroFlagAfterMinusWarnsOnce) {
	ReportCapture capture;
	bool error = true;
	EXPECT_EQ(run_sprintf("%-05d", { 42 }, error), "42   ");
	EXPECT_FALSE(error);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "'0' flag ignored with '-' flag in string format");
	EXPECT_EQ(capture.reports[0].function, "sprintf");
	EXPECT_EQ(capture.reports[0].type, ERROR_TYPE_WARNING);
}

TEST_F(FormatTest, VformatFormatsAndReportsFailures) {
	EXPECT_EQ(utf8(vformat("%s has %d items at %.1f", "box", 3, 2.25)), "box has 3 items at 2.2");
	ReportCapture capture;
	EXPECT_EQ(utf8(vformat("%d and %d", 1)), "");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "vformat");
	EXPECT_EQ(capture.reports[0].error, "Condition \"error\" is true. Returning: String()");
	EXPECT_EQ(capture.reports[0].message,
			"Formatting error in string \"%d and %d\": not enough arguments for format string.");
}

TEST_F(FormatTest, FormatWithArraysAndDictionaries) {
	const String text = "{0} and {1}";
	EXPECT_EQ(utf8(text.format(Array({ "x", 2 }), "{_}")), "x and 2");
	EXPECT_EQ(utf8(String("{} then {}").format(Array({ "a", "b" }), "{}")), "a then b");
	// Key-value pairs inside an array; a bad pair is reported and skipped.
	ReportCapture capture;
	EXPECT_EQ(utf8(String("{name} is {age}").format(Array({ Array({ "name", "Ann" }), Array({ 1 }),
																 Array({ "age", 30 }) }))),
			"Ann is 30");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error,
			"Invalid format: the inner Array at index 1 needs to contain only 2 elements, as a key-value pair.");
	capture.clear();

	Dictionary values;
	values["who"] = "world";
	values["n"] = 3;
	EXPECT_EQ(utf8(String("hello {who} x{n}").format(values)), "hello world x3");
	EXPECT_EQ(utf8(String("$who!").format(values, "$_")), "world!");
	// Values are replaced one after another, so a value may hold a later key.
	Dictionary chained;
	chained["a"] = "{b}";
	chained["b"] = "B";
	EXPECT_EQ(utf8(String("{a}").format(chained)), "B");

	EXPECT_EQ(utf8(String("{0}").format(5)), "{0}");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Invalid type: use Array, Dictionary or Object.");
	capture.clear();
	EXPECT_EQ(utf8(String("{0}").format(Variant(static_cast<const Object *>(nullptr)))), "{0}");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"obj\" is null.");
}

TEST_F(FormatTest, FormatWithObjectProperties) {
	VariantObjectBridge saved = variant_object_bridge;
	variant_object_bridge.get_property_list = [](const Object *, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) {
		r_names.push_back("name");
		r_usage.push_back(6);
		r_names.push_back("level");
		r_usage.push_back(6);
	};
	variant_object_bridge.get_property = [](const Object *, const StringName &p_name, bool *) -> Variant {
		return p_name == StringName("name") ? Variant("Ada") : Variant(3);
	};
	Object *obj = memnew(ProbeBase);
	EXPECT_EQ(utf8(String("{name} reached {level}").format(Variant(obj))), "Ada reached 3");
	EXPECT_EQ(utf8(String("$name").format(Variant(obj), "$_")), "Ada");
	object_memdelete(obj);
	variant_object_bridge = saved;
}

TEST_F(FormatTest, Pads) {
	EXPECT_EQ(utf8(String("x").lpad(5, "ab")), "ababababx");
	EXPECT_EQ(utf8(String("x").rpad(3, "-")), "x--");
	EXPECT_EQ(utf8(String("hello").lpad(3)), "hello");
	EXPECT_EQ(utf8(String("1.005").pad_decimals(2)), "1.00");
	EXPECT_EQ(utf8(String("7").pad_decimals(2)), "7.00");
	EXPECT_EQ(utf8(String("7").pad_decimals(0)), "7");
	EXPECT_EQ(utf8(String("7.25").pad_decimals(0)), "7");
	EXPECT_EQ(utf8(String("7.2").pad_decimals(3)), "7.200");
	EXPECT_EQ(utf8(String("-5.5").pad_zeros(3)), "-005.5");
	EXPECT_EQ(utf8(String("1234").pad_zeros(3)), "1234");
	EXPECT_EQ(utf8(String(".5").pad_zeros(3)), ".5");
	EXPECT_EQ(utf8(String("-").pad_zeros(2)), "-00");
}

TEST_F(FormatTest, HumanizeSizeAndCharacterCounts) {
	EXPECT_EQ(utf8(String::humanize_size(1536)), "1.50 KiB");
	EXPECT_EQ(utf8(String::humanize_size(1024)), "1024 B");
	EXPECT_EQ(utf8(String::humanize_size(0)), "0 B");
	EXPECT_EQ(utf8(String::humanize_size(1048576)), "1024 KiB");
	EXPECT_EQ(utf8(String::humanize_size(1048577)), "1.00 MiB");
	EXPECT_EQ(utf8(String::humanize_size(200 * 1024)), "200.0 KiB");
	EXPECT_EQ(utf8(String::humanize_size(std::numeric_limits<uint64_t>::max())), "16.00 EiB");

	EXPECT_EQ(String::num_characters(0), 1);
	EXPECT_EQ(String::num_characters(9), 1);
	EXPECT_EQ(String::num_characters(10), 2);
	EXPECT_EQ(String::num_characters(-10), 3);
	EXPECT_EQ(String::num_characters(std::numeric_limits<int64_t>::min()), 20);
	EXPECT_EQ(utf8(translate_message("B")), "B");
}

} // namespace
