#include "core/string/ustring.h"

#include "core/string/char_tables.h"
#include "core/string/char_utils.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_u8(const char *p_text) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_text), OK);
	return s;
}

TEST(CharTables, SizesMatchTheDatabaseVersion) {
	struct Sizes {
		const char *version;
		int upper, lower, upper_ranges, lower_ranges, id_start, id_continue;
	};
	// The engine's reference tables are those of Unicode 17.0; the build machines
	// ship 15.0.
	const Sizes known[] = {
		{ "17.0.0", 1505, 1488, 660, 677, 692, 806 },
		{ "15.0.0", 1450, 1433, 651, 671, 667, 775 },
	};
	const Sizes *found = nullptr;
	for (const Sizes &k : known) {
		if (strcmp(k.version, UNICODE_TABLES_VERSION) == 0) {
			found = &k;
		}
	}
	ASSERT_NE(found, nullptr) << UNICODE_TABLES_VERSION;
	EXPECT_EQ(UPPER_CASE_TABLE_SIZE, found->upper);
	EXPECT_EQ(LOWER_CASE_TABLE_SIZE, found->lower);
	EXPECT_EQ(UPPER_CASE_RANGES_SIZE, found->upper_ranges);
	EXPECT_EQ(LOWER_CASE_RANGES_SIZE, found->lower_ranges);
	EXPECT_EQ(IDENTIFIER_START_RANGES_SIZE, found->id_start);
	EXPECT_EQ(IDENTIFIER_CONTINUE_RANGES_SIZE, found->id_continue);
}

TEST(CharTables, FirstEntries) {
	EXPECT_EQ(upper_case_table[0].from, U'a');
	EXPECT_EQ(upper_case_table[0].to, U'A');
	EXPECT_EQ(upper_case_table[1].from, U'b');
	EXPECT_EQ(upper_case_table[1].to, U'B');
	EXPECT_EQ(lower_case_table[0].from, U'A');
	EXPECT_EQ(lower_case_table[0].to, U'a');
	EXPECT_EQ(lower_case_table[1].from, U'B');
	EXPECT_EQ(lower_case_table[1].to, U'b');

	const std::vector<std::pair<char32_t, char32_t>> upper = { { 'A', 'Z' }, { 0xc0, 0xd6 }, { 0xd8, 0xde } };
	const std::vector<std::pair<char32_t, char32_t>> lower = { { 'a', 'z' }, { 0xaa, 0xaa }, { 0xb5, 0xb5 }, { 0xba, 0xba } };
	const std::vector<std::pair<char32_t, char32_t>> start = { { 'A', 'Z' }, { '_', '_' }, { 'a', 'z' }, { 0xaa, 0xaa }, { 0xb5, 0xb5 } };
	const std::vector<std::pair<char32_t, char32_t>> cont = { { '0', '9' }, { 'A', 'Z' }, { '_', '_' }, { 'a', 'z' } };
	auto check = [](const CharRange *p_ranges, const std::vector<std::pair<char32_t, char32_t>> &p_expected) {
		for (size_t i = 0; i < p_expected.size(); i++) {
			EXPECT_EQ(p_ranges[i].start, p_expected[i].first) << i;
			EXPECT_EQ(p_ranges[i].end, p_expected[i].second) << i;
		}
	};
	check(upper_case_ranges, upper);
	check(lower_case_ranges, lower);
	check(identifier_start_ranges, start);
	check(identifier_continue_ranges, cont);
}

// Bisection needs strictly increasing keys and disjoint, non-touching ranges.
TEST(CharTables, SortedForBisection) {
	auto pairs_sorted = [](const CharCaseMapping *p_table, int p_size) {
		for (int i = 1; i < p_size; i++) {
			if (p_table[i - 1].from >= p_table[i].from) {
				return false;
			}
		}
		return true;
	};
	auto ranges_sorted = [](const CharRange *p_ranges, int p_size) {
		for (int i = 0; i < p_size; i++) {
			if (p_ranges[i].start > p_ranges[i].end || (i > 0 && p_ranges[i - 1].end + 1 >= p_ranges[i].start)) {
				return false;
			}
		}
		return true;
	};
	EXPECT_TRUE(pairs_sorted(upper_case_table, UPPER_CASE_TABLE_SIZE));
	EXPECT_TRUE(pairs_sorted(lower_case_table, LOWER_CASE_TABLE_SIZE));
	EXPECT_TRUE(ranges_sorted(upper_case_ranges, UPPER_CASE_RANGES_SIZE));
	EXPECT_TRUE(ranges_sorted(lower_case_ranges, LOWER_CASE_RANGES_SIZE));
	EXPECT_TRUE(ranges_sorted(identifier_start_ranges, IDENTIFIER_START_RANGES_SIZE));
	EXPECT_TRUE(ranges_sorted(identifier_continue_ranges, IDENTIFIER_CONTINUE_RANGES_SIZE));
}

TEST(CharUtils, CaseMapping) {
	struct Case {
		char32_t c, upper, lower;
	};
	const Case cases[] = {
		{ 'a', 'A', 'a' },
		{ 'Z', 'Z', 'z' },
		{ '1', '1', '1' },
		{ 0x131, 'I', 0x131 }, // dotless i
		{ 0x130, 0x130, 'i' }, // dotted capital I
		{ 0xdf, 0xdf, 0xdf }, // sharp s: no simple upper case
		{ 0x1e9e, 0x1e9e, 0xdf },
		{ 0x17f, 'S', 0x17f }, // long s
		{ 0xe9, 0xc9, 0xe9 },
		{ 0x3c3, 0x3a3, 0x3c3 },
		{ 0x3c2, 0x3a3, 0x3c2 }, // final sigma
		{ 0x1c5, 0x1c4, 0x1c6 }, // title-case digraph
		{ 0x10428, 0x10400, 0x10428 },
		{ 0x10ffff, 0x10ffff, 0x10ffff },
		{ 0, 0, 0 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(char_to_upper(c.c), c.upper) << std::hex << uint32_t(c.c);
		EXPECT_EQ(char_to_lower(c.c), c.lower) << std::hex << uint32_t(c.c);
	}
	// Every entry is found by the lookup (first, last and all between).
	for (int i = 0; i < UPPER_CASE_TABLE_SIZE; i++) {
		ASSERT_EQ(char_to_upper(upper_case_table[i].from), upper_case_table[i].to) << i;
	}
	for (int i = 0; i < LOWER_CASE_TABLE_SIZE; i++) {
		ASSERT_EQ(char_to_lower(lower_case_table[i].from), lower_case_table[i].to) << i;
	}
}

TEST(CharUtils, Classes) {
	struct Case {
		char32_t c;
		bool upper, lower, id_start, id_continue;
	};
	const Case cases[] = {
		{ 'A', true, false, true, true },
		{ 'z', false, true, true, true },
		{ '_', false, false, true, true },
		{ '5', false, false, false, true },
		{ '-', false, false, false, false },
		{ ' ', false, false, false, false },
		{ 0xaa, false, true, true, true }, // feminine ordinal
		{ 0xc0, true, false, true, true },
		{ 0xd7, false, false, false, false }, // multiplication sign
		{ 0xdf, false, true, true, true },
		{ 0xe9, false, true, true, true },
		{ 0x301, false, false, false, true }, // combining acute
		{ 0x24b6, true, false, false, false }, // circled A: upper case, not a letter
		{ 0x4e00, false, false, true, true },
		{ 0x10ffff, false, false, false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(is_unicode_upper_case(c.c), c.upper) << std::hex << uint32_t(c.c);
		EXPECT_EQ(is_unicode_lower_case(c.c), c.lower) << std::hex << uint32_t(c.c);
		EXPECT_EQ(is_unicode_identifier_start(c.c), c.id_start) << std::hex << uint32_t(c.c);
		EXPECT_EQ(is_unicode_identifier_continue(c.c), c.id_continue) << std::hex << uint32_t(c.c);
	}
	EXPECT_TRUE(is_hex_digit('F'));
	EXPECT_TRUE(is_hex_digit('a'));
	EXPECT_FALSE(is_hex_digit('g'));
	EXPECT_FALSE(is_digit(0x663)); // Arabic-Indic three: digits are ASCII only
	EXPECT_TRUE(is_binary_digit('1'));
	EXPECT_FALSE(is_binary_digit('2'));
	EXPECT_TRUE(is_ascii_identifier_char('_'));
	EXPECT_FALSE(is_ascii_identifier_char(0xe9));
}

TEST(CharUtils, Whitespace) {
	std::set<char32_t> expected = { 0x85, 0xa0, 0x1680, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0x20 };
	for (char32_t c = 0x09; c <= 0x0d; c++) {
		expected.insert(c);
	}
	for (char32_t c = 0x2000; c <= 0x200b; c++) {
		expected.insert(c);
	}
	for (char32_t c = 0; c < 0x10000; c++) {
		ASSERT_EQ(is_unicode_whitespace(c), expected.count(c) == 1) << std::hex << uint32_t(c);
	}
	EXPECT_FALSE(is_unicode_whitespace(0xfeff));
}

TEST(StringCase, UpperAndLower) {
	struct Case {
		const char *text, *upper, *lower;
	};
	const Case cases[] = {
		{ "", "", "" },
		{ "Hello, World 42", "HELLO, WORLD 42", "hello, world 42" },
		{ "straße", "STRAßE", "straße" },
		{ "İstanbul ıI", "İSTANBUL II", "istanbul ıi" },
		{ "ſ", "S", "ſ" },
		{ "ẞ", "ẞ", "ß" },
		{ "ΣΑΣ σας", "ΣΑΣ ΣΑΣ", "σασ σας" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(from_u8(c.text).to_upper()), c.upper) << c.text;
		EXPECT_EQ(u8(from_u8(c.text).to_lower()), c.lower) << c.text;
	}
	const String empty;
	EXPECT_EQ(empty.to_upper().size(), 0);
}

TEST(StringCase, PlainComparisons) {
	struct Case {
		const char *a, *b;
		int cased, nocase;
	};
	const Case cases[] = {
		{ "", "", 0, 0 },
		{ "", "a", -1, -1 },
		{ "a", "", 1, 1 },
		{ "Hello", "hello", -1, 0 },
		{ "hello", "Hello", 1, 0 },
		{ "abc", "abd", -1, -1 },
		{ "abc", "ab", 1, 1 },
		{ "ab", "abc", -1, -1 },
		{ "a", "B", 1, -1 },
		{ "é", "É", 1, 0 },
		{ "_", "a", -1, 1 }, // "_" (0x5f) sorts after "A" (0x41) once upper-cased
	};
	for (const Case &c : cases) {
		EXPECT_EQ(from_u8(c.a).casecmp_to(from_u8(c.b)), c.cased) << c.a << " / " << c.b;
		EXPECT_EQ(from_u8(c.a).nocasecmp_to(from_u8(c.b)), c.nocase) << c.a << " / " << c.b;
	}
}

TEST(StringCase, NaturalComparisons) {
	struct Case {
		const char *a, *b;
		int cased, nocase;
	};
	const Case cases[] = {
		{ "file2", "file10", -1, -1 },
		{ "file10", "file2", 1, 1 },
		{ "file02", "file2", 0, 0 },
		{ "file002x", "file2y", -1, -1 },
		{ "a1", "ab", -1, -1 },
		{ "ab", "a1", 1, 1 },
		{ ".hidden", "a", -1, -1 },
		{ "a", ".hidden", 1, 1 },
		{ "..a", ".b", -1, -1 },
		{ ".b", "..a", 1, 1 },
		// The dot walk steps the other text first, so equal dot runs read as "other ended".
		{ ".", ".", 1, 1 },
		{ "", "", 0, 0 },
		{ "", "a", -1, -1 },
		{ "a", "", 1, 1 },
		{ "A", "a", -1, 0 },
		{ "x9", "x10", -1, -1 },
		{ "x00", "x0", 0, 0 },
		{ "123456789012345678901234", "123456789012345678901235", -1, -1 },
		{ "img12b", "img12a", 1, 1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.a).naturalcasecmp_to(String(c.b)), c.cased) << c.a << " / " << c.b;
		EXPECT_EQ(String(c.a).naturalnocasecmp_to(String(c.b)), c.nocase) << c.a << " / " << c.b;
	}
}

TEST(StringCase, FileOrder) {
	struct Case {
		const char *a, *b;
		int expected;
	};
	const Case cases[] = {
		{ ".git", "_private", -1 },
		{ "_private", "alpha", -1 },
		{ "_a", "b", -1 },
		{ "b", "_a", 1 },
		{ "_private", ".git", 1 },
		{ "_", "", 1 },
		{ "__a", "_b", -1 },
		{ "_b", "_a", 1 },
		{ "file10", "file9", 1 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.a).filenocasecmp_to(String(c.b)), c.expected) << c.a << " / " << c.b;
		EXPECT_EQ(String(c.a).filecasecmp_to(String(c.b)), c.expected) << c.a << " / " << c.b;
	}
	EXPECT_EQ(String("Beta").filenocasecmp_to(String("alpha")), 1);
	EXPECT_EQ(String("Beta").filecasecmp_to(String("alpha")), -1);

	std::vector<String> names = { "b10", "_z", "A", ".config", "b9", "_a", "..x", "a2" };
	std::sort(names.begin(), names.end(),
			[](const String &p_a, const String &p_b) { return p_a.filenocasecmp_to(p_b) < 0; });
	std::vector<std::string> sorted;
	for (const String &n : names) {
		sorted.push_back(u8(n));
	}
	EXPECT_EQ(sorted, (std::vector<std::string>{ "..x", ".config", "_a", "_z", "A", "a2", "b9", "b10" }));
}

TEST(StringCase, WordStyles) {
	struct Case {
		const char *text, *capitalized, *camel, *pascal, *snake, *kebab;
	};
	const Case cases[] = {
		{ "XMLParser", "Xml Parser", "xmlParser", "XmlParser", "xml_parser", "xml-parser" },
		{ "snake_case_name", "Snake Case Name", "snakeCaseName", "SnakeCaseName", "snake_case_name", "snake-case-name" },
		{ "mesh3d", "Mesh 3d", "mesh3d", "Mesh3d", "mesh_3d", "mesh-3d" },
		{ "Some Name", "Some Name", "someName", "SomeName", "some_name", "some-name" },
		{ "some_name", "Some Name", "someName", "SomeName", "some_name", "some-name" },
		{ "myVar2", "My Var 2", "myVar2", "MyVar2", "my_var_2", "my-var-2" },
		{ "", "", "", "", "", "" },
		{ "  a__b  ", "A B", "aB", "AB", "__a__b__", "--a--b--" },
		{ "HTTP2Server", "Http 2 Server", "http2Server", "Http2Server", "http_2_server", "http-2-server" },
		{ "ÉcoleNormale", "École Normale", "écoleNormale", "ÉcoleNormale", "école_normale", "école-normale" },
		{ "a\u2010b\u3000c", "A B C", "aBC", "ABC", "a_b_c", "a-b-c" },
	};
	for (const Case &c : cases) {
		const String s = from_u8(c.text);
		EXPECT_EQ(u8(s.capitalize()), c.capitalized) << c.text;
		EXPECT_EQ(u8(s.to_camel_case()), c.camel) << c.text;
		EXPECT_EQ(u8(s.to_pascal_case()), c.pascal) << c.text;
		EXPECT_EQ(u8(s.to_snake_case()), c.snake) << c.text;
		EXPECT_EQ(u8(s.to_kebab_case()), c.kebab) << c.text;
	}
	EXPECT_EQ(u8(String("GetHTTPResponse")._separate_compound_words()), "get http response");
}

TEST(StringCase, StripEdges) {
	const char32_t text[] = { U'\t', U'a', 0x3000, U' ', 0 };
	const String s(text);
	const char32_t expected[] = { U'a', 0x3000, 0 };
	EXPECT_EQ(s.strip_edges(), String(expected));
	EXPECT_EQ(s.strip_edges(false, true), String(U"\ta\u3000"));
	EXPECT_EQ(s.strip_edges(true, false), String(U"a\u3000 "));
	EXPECT_EQ(s.strip_edges(false, false).ptr(), s.ptr());
	EXPECT_EQ(String(" \n\r ").strip_edges().size(), 0);
	EXPECT_EQ(String().strip_edges().size(), 0);
	EXPECT_EQ(String("\x01x\x7f").strip_edges(), String("x\x7f"));

	// Nothing removed: the same block is shared.
	const String kept("abc");
	EXPECT_EQ(kept.strip_edges().ptr(), kept.ptr());
}

TEST(StringCase, ReplaceChar) {
	const String s("abcab");
	EXPECT_EQ(s.replace_char('a', 'x'), String("xbcxb"));
	EXPECT_EQ(s.replace_char('b', 0x20ac), String(U"a\u20acca\u20ac"));
	EXPECT_EQ(s.replace_char('z', 'x').ptr(), s.ptr());
	EXPECT_EQ(s.replace_char(0, 'x').ptr(), s.ptr());
	EXPECT_EQ(String().replace_char('a', 'b').size(), 0);

	ReportCapture capture;
	const String same = s.replace_char('a', 0);
	EXPECT_EQ(same.ptr(), s.ptr());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "replace_char");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_with == 0\" is true. Returning: *this");
	EXPECT_EQ(capture.reports[0].message, "`with` must not be the NUL character.");
}

} // namespace
