#include "core/string/ustring.h"

#include "core/support/report_capture.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

TEST(StringEdit, Replace) {
	EXPECT_EQ(u8(String("aaa").replace("aa", "b")), "ba");
	EXPECT_EQ(u8(String("a.b.c").replace(".", "::")), "a::b::c");
	EXPECT_EQ(u8(String("abcabc").replace("abc", "")), "");
	EXPECT_EQ(u8(String("xyz").replace("y", "")), "xz");
	const String s = "text";
	EXPECT_EQ(s.replace("", "x").ptr(), s.ptr()); // empty key: unchanged, shared
	EXPECT_EQ(s.replace("q", "x").ptr(), s.ptr()); // no hit: shared
	EXPECT_EQ(u8(String().replace("a", "b")), "");
	EXPECT_EQ(u8(string_replace_cstr(String("a-b-c"), "-", "+")), "a+b+c");
	EXPECT_EQ(u8(string_replace_cstr(String("aaa"), "aa", "b")), "ba");
	EXPECT_EQ(u8(string_replace_cstr(String("abc"), "", "x")), "abc");

	EXPECT_EQ(u8(String("aBab").replacen("AB", "x")), "xx");
	EXPECT_EQ(u8(String(U"\u00c9t\u00e9").replacen(U"\u00e9", "e")), "ete");
	EXPECT_EQ(u8(String("abc").replacen("", "x")), "abc");
	EXPECT_EQ(u8(String("abc").replacen("Q", "x")), "abc");

	EXPECT_EQ(u8(string_replace_first(String("aaa"), String("a"), String("b"))), "baa");
	EXPECT_EQ(u8(string_replace_first(String("xay"), String("a"), String("bcd"))), "xbcdy");
	EXPECT_EQ(u8(string_replace_first(String("xyz"), String("a"), String("b"))), "xyz");
	EXPECT_EQ(u8(string_replace_first_cstr(String("aaa"), "a", "b")), "baa");
	EXPECT_EQ(u8(string_replace_first_cstr(String("abc"), "bc", "")), "a");
}

TEST(StringEdit, ReplaceAndRemoveChars) {
	EXPECT_EQ(u8(String("cabd").replace_chars("ab", 'x')), "cxxd");
	EXPECT_EQ(u8(String("cabd").replace_chars("b", 'x')), "caxd");
	const String s = "cabd";
	EXPECT_EQ(s.replace_chars("", 'x').ptr(), s.ptr());
	EXPECT_EQ(s.replace_chars("yz", 'x').ptr(), s.ptr());
	{
		ReportCapture capture;
		EXPECT_EQ(u8(s.replace_chars("ab", 0)), "cabd");
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "_replace_chars_common");
		EXPECT_EQ(capture.reports[0].error, "Condition \"p_with == 0\" is true. Returning: p_this");
		EXPECT_EQ(capture.reports[0].message, "`with` must not be the NUL character.");
	}

	EXPECT_EQ(u8(String("banana").remove_char('a')), "bnn");
	EXPECT_EQ(u8(String("aaa").remove_char('a')), "");
	EXPECT_EQ(s.remove_char('q').ptr(), s.ptr());
	EXPECT_EQ(s.remove_char(0).ptr(), s.ptr());
	EXPECT_EQ(u8(String("banana").remove_chars("an")), "b");
	EXPECT_EQ(u8(String("banana").remove_chars(String("bn"))), "aaa");
	EXPECT_EQ(u8(String("banana").remove_chars(String("n"))), "baaa");
	EXPECT_EQ(s.remove_chars("").ptr(), s.ptr());
	EXPECT_EQ(s.remove_chars(String()).ptr(), s.ptr());
	EXPECT_EQ(u8(String("a\tb\nc\x1f").strip_escapes()), "abc");
}

TEST(StringEdit, Repeat) {
	EXPECT_EQ(u8(String("ab").repeat(3)), "ababab");
	EXPECT_EQ(u8(String("ab").repeat(0)), "");
	EXPECT_EQ(u8(String("abc").repeat(5)), "abcabcabcabcabc");
	const String s = "ab";
	EXPECT_EQ(s.repeat(1).ptr(), s.ptr());
	ReportCapture capture;
	EXPECT_EQ(u8(s.repeat(-1)), "");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "repeat");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_count < 0\" is true. Returning: \"\"");
	EXPECT_EQ(capture.reports[0].message, "Parameter count should be a positive number.");
	capture.clear();
	// A result past the 32-bit size range is refused, not written out of bounds.
	EXPECT_EQ(u8(String("abcd").repeat(0x40000000)), "");
	EXPECT_EQ(capture.reports.size(), 1u);
}

TEST(StringEdit, ReverseInsertErase) {
	EXPECT_EQ(u8(String("abc").reverse()), "cba");
	EXPECT_EQ(u8(String("a").reverse()), "a");
	EXPECT_EQ(u8(String("abc").insert(1, "XY")), "aXYbc");
	EXPECT_EQ(u8(String("abc").insert(0, "X")), "Xabc");
	EXPECT_EQ(u8(String("abc").insert(99, "X")), "abcX");
	EXPECT_EQ(u8(String("abc").insert(-1, "X")), "abc");
	EXPECT_EQ(u8(String("abc").insert(1, "")), "abc");
	EXPECT_EQ(u8(String().insert(0, "X")), "X");

	EXPECT_EQ(u8(String("abcd").erase(1, 2)), "ad");
	EXPECT_EQ(u8(String("abcd").erase(5, 1)), "abcd");
	EXPECT_EQ(u8(String("abcd").erase(2, 99)), "ab");
	EXPECT_EQ(u8(String("abcd").erase(1)), "acd");
	ReportCapture capture;
	EXPECT_EQ(u8(String("abcd").erase(-1, 1)), "");
	EXPECT_EQ(u8(String("abcd").erase(1, -2)), "");
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].function, "erase");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_pos < 0\" is true. Returning: \"\"");
	EXPECT_EQ(capture.reports[0].message,
			"Invalid starting position for `String.erase()`: -1. Starting position must be positive or zero.");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_chars < 0\" is true. Returning: \"\"");
	EXPECT_EQ(capture.reports[1].message,
			"Invalid character count for `String.erase()`: -2. Character count must be positive or zero.");
}

TEST(StringEdit, LeftRightTrim) {
	const String s = "abc";
	EXPECT_EQ(u8(s.left(-1)), "ab");
	EXPECT_EQ(u8(s.right(-1)), "bc");
	EXPECT_EQ(u8(s.left(10)), "abc");
	EXPECT_EQ(u8(s.right(10)), "abc");
	EXPECT_EQ(u8(s.left(2)), "ab");
	EXPECT_EQ(u8(s.right(2)), "bc");
	EXPECT_EQ(u8(s.left(0)), "");
	EXPECT_EQ(u8(s.left(-5)), "");
	EXPECT_EQ(u8(s.right(-3)), "");
	EXPECT_EQ(s.left(3).ptr(), s.ptr());

	EXPECT_EQ(u8(String("prefix_x").trim_prefix("prefix_")), "x");
	EXPECT_EQ(u8(String("prefix_x").trim_prefix(String("prefix_"))), "x");
	EXPECT_EQ(u8(String("x").trim_prefix("y")), "x");
	EXPECT_EQ(u8(String("x").trim_prefix("")), "x");
	EXPECT_EQ(u8(String("file.txt").trim_suffix(".txt")), "file");
	EXPECT_EQ(u8(String("file.txt").trim_suffix(String(".txt"))), "file");
	EXPECT_EQ(u8(String("file.txt").trim_suffix(String())), "file.txt");
	EXPECT_EQ(u8(String(".txt").trim_suffix(".txt")), "");

	EXPECT_EQ(u8(String("abba").lstrip("ab")), "");
	EXPECT_EQ(u8(String("abc").rstrip("xyz")), "abc");
	EXPECT_EQ(u8(String("xxabcxx").lstrip("x")), "abcxx");
	EXPECT_EQ(u8(String("xxabcxx").rstrip("x")), "xxabc");
	EXPECT_EQ(s.rstrip("xyz").ptr(), s.ptr());
}

TEST(StringEdit, IndentDedent) {
	EXPECT_EQ(u8(String("a\n\nb").indent(">")), ">a\n\n>b");
	EXPECT_EQ(u8(String("a\n  \nb\n").indent("> ")), "> a\n>   \n> b\n");
	EXPECT_EQ(u8(String().indent(">")), "");

	EXPECT_EQ(u8(String("  a\n    b").dedent()), "a\n  b");
	EXPECT_EQ(u8(String("    a\n  b").dedent()), "a\nb");
	EXPECT_EQ(u8(String("\n  a\n   \n  b\n  ").dedent()), "\na\n\nb\n");
	EXPECT_EQ(u8(String("\ta\n\t\tb").dedent()), "a\n\tb");
	EXPECT_EQ(u8(String("  a\n\tb").dedent()), "a\n\tb");
	EXPECT_EQ(u8(String("a").dedent()), "a");
}

TEST(StringEdit, Quotes) {
	EXPECT_TRUE(String("\"a\"").is_quoted());
	EXPECT_TRUE(String("'a'").is_quoted());
	EXPECT_FALSE(String("'a\"").is_quoted());
	EXPECT_FALSE(String("a").is_quoted());
	EXPECT_FALSE(String().is_quoted());
	EXPECT_TRUE(String("\"").is_quoted());
	EXPECT_EQ(u8(String("\"").unquote()), "");
	EXPECT_EQ(u8(String("'abc'").unquote()), "abc");
	EXPECT_EQ(u8(String("abc").unquote()), "abc");
	EXPECT_EQ(u8(String("abc").quote()), "\"abc\"");
	EXPECT_EQ(u8(String("abc").quote("'")), "'abc'");

	EXPECT_EQ(u8(String("abc").quote_name_if_needed()), "abc");
	EXPECT_EQ(u8(String().quote_name_if_needed()), "");
	EXPECT_EQ(u8(String("a b").quote_name_if_needed()), "\"a b\"");
	EXPECT_EQ(u8(String("a\"b").quote_name_if_needed()), "\"a\\\"b\"");
	EXPECT_EQ(u8(String("a=b").quote_name_if_needed()), "\"a=b\"");
	EXPECT_EQ(u8(String("a\\b[0]").quote_name_if_needed()), "\"a\\\\b[0]\"");
	EXPECT_EQ(u8(String(U"\u00e9").quote_name_if_needed()), "\"\xc3\xa9\"");
}

} // namespace
