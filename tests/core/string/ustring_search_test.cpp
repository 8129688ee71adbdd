#include "core/string/ustring.h"

#include "core/support/report_capture.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

std::vector<std::string> u8v(const Vector<String> &p_vec) {
	std::vector<std::string> out;
	for (const String &s : p_vec) {
		out.push_back(u8(s));
	}
	return out;
}

typedef std::vector<std::string> Strings;

TEST(StringSearch, Substr) {
	struct Case {
		const char *text;
		int from;
		int chars;
		const char *expected;
	};
	const Case cases[] = {
		{ "hello", 1, 3, "ell" },
		{ "hello", 1, 99, "ello" },
		{ "hello", -1, 2, "" },
		{ "hello", 5, 1, "" },
		{ "hello", 2, -1, "llo" },
		{ "hello", 0, 0, "" },
		{ "hello", 1, -5, "" },
		{ "", 0, 3, "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String(c.text).substr(c.from, c.chars)), c.expected) << c.text << " " << c.from << " " << c.chars;
	}
	// The whole text shares the block.
	const String s = "hello";
	EXPECT_EQ(s.substr(0, 99).ptr(), s.ptr());
	EXPECT_EQ(s.substr(0).ptr(), s.ptr());
}

TEST(StringSearch, FindAndRfind) {
	const String b = "banana";
	EXPECT_EQ(b.find("an", 0), 1);
	EXPECT_EQ(b.find("an", 2), 3);
	EXPECT_EQ(b.find(String("an"), 2), 3);
	EXPECT_EQ(b.find("", 0), -1);
	EXPECT_EQ(b.find(String(), 0), -1);
	EXPECT_EQ(String("abc").find("c", -1), 2);
	EXPECT_EQ(String("abc").find("ab", -1), -1); // only the last fitting start is tried
	EXPECT_EQ(String("abc").find("abcd"), -1);
	EXPECT_EQ(String("abc").find("b", 5), -1);
	EXPECT_EQ(b.find("x"), -1);
	EXPECT_EQ(b.find(nullptr), -1);
	EXPECT_EQ(String().find("a"), -1);

	EXPECT_EQ(b.rfind("an"), 3);
	EXPECT_EQ(b.rfind(String("an")), 3);
	EXPECT_EQ(b.rfind("an", 2), 1);
	EXPECT_EQ(b.rfind("an", 5), -1); // a start past the last fitting one is not clamped
	EXPECT_EQ(b.rfind("", -1), -1);
	EXPECT_EQ(b.rfind("b"), 0);

	EXPECT_EQ(string_find_char(b, 'n'), 2);
	EXPECT_EQ(string_find_char(b, 'n', 3), 4);
	EXPECT_EQ(string_find_char(b, 'b', -1), -1);
	EXPECT_EQ(string_find_char(b, 'a', -1), 5);
	EXPECT_EQ(string_find_char(b, 'a', -7), -1);
	EXPECT_EQ(string_find_char(b, 'a', 6), -1);
	EXPECT_EQ(string_find_char(String(), 'a'), -1);
	EXPECT_EQ(string_rfind_char(b, 'a'), 5);
	EXPECT_EQ(string_rfind_char(b, 'a', 4), 3);
	EXPECT_EQ(string_rfind_char(b, 'b', 6), -1);
	EXPECT_EQ(string_rfind_char(b, 'x'), -1);
}

TEST(StringSearch, BeginsEndsWith) {
	const String s = "hello";
	EXPECT_TRUE(s.begins_with("he"));
	EXPECT_TRUE(s.begins_with(""));
	EXPECT_FALSE(s.begins_with("hello!"));
	EXPECT_FALSE(s.begins_with(static_cast<const char *>(nullptr)));
	EXPECT_TRUE(String().begins_with(""));
	EXPECT_FALSE(String().begins_with("a"));
	EXPECT_TRUE(s.begins_with(String("hell")));
	EXPECT_TRUE(s.begins_with(String()));
	EXPECT_FALSE(s.begins_with(String("hello!")));
	EXPECT_TRUE(s.ends_with("llo"));
	EXPECT_TRUE(s.ends_with(""));
	EXPECT_TRUE(s.ends_with(String()));
	EXPECT_FALSE(s.ends_with("xhello"));
	EXPECT_FALSE(s.ends_with(static_cast<const char *>(nullptr)));
	EXPECT_TRUE(s.ends_with(String("o")));
	// Bytes compare as unsigned Latin-1 values.
	EXPECT_TRUE(String(U"\u00e9t\u00e9").begins_with("\xe9t"));
}

TEST(StringSearch, Slices) {
	const String s = "a,b,,c";
	EXPECT_EQ(s.get_slice_count(","), 4);
	EXPECT_EQ(s.get_slice_count(String(",")), 4);
	EXPECT_EQ(String("aaaa").get_slice_count("aa"), 3);
	EXPECT_EQ(String().get_slice_count(","), 0);
	EXPECT_EQ(s.get_slice_count(""), 0);
	EXPECT_EQ(u8(s.get_slice(",", 0)), "a");
	EXPECT_EQ(u8(s.get_slice(",", 1)), "b");
	EXPECT_EQ(u8(s.get_slice(",", 2)), "");
	EXPECT_EQ(u8(s.get_slice(",", 3)), "c");
	EXPECT_EQ(u8(s.get_slice(",", 4)), "");
	EXPECT_EQ(u8(s.get_slice(",", -1)), "");
	EXPECT_EQ(u8(String("abc").get_slice(",", 5)), "abc");
	EXPECT_EQ(u8(String("a::b").get_slice(String("::"), 1)), "b");
	EXPECT_EQ(u8(s.get_slice("", 0)), "");
	EXPECT_EQ(u8(String("a,").get_slice(",", 1)), "");

	EXPECT_EQ(u8(String("abc").get_slicec(',', 1)), "");
	EXPECT_EQ(u8(String("abc").get_slicec(',', 0)), "abc");
	EXPECT_EQ(u8(s.get_slicec(',', 3)), "c");
	EXPECT_EQ(u8(s.get_slicec(',', 2)), "");
	EXPECT_EQ(u8(s.get_slicec(',', 9)), "");
	EXPECT_EQ(u8(s.get_slicec(',', -1)), "");
	EXPECT_EQ(u8(String().get_slicec(',', 0)), "");
}

TEST(StringSearch, Split) {
	struct Case {
		const char *text;
		const char *sep;
		bool allow_empty;
		int maxsplit;
		Strings expected;
	};
	const std::vector<Case> cases = {
		{ "a,,b", ",", true, 0, { "a", "", "b" } },
		{ "a,,b", ",", false, 0, { "a", "b" } },
		{ "a,b,c", ",", true, 1, { "a", "b,c" } },
		{ "a,b,c", ",", true, 2, { "a", "b", "c" } },
		{ "abc", "", true, 0, { "a", "b", "c" } },
		{ "abc", "", true, 2, { "a", "b", "c" } },
		{ "abc", "", true, 1, { "a", "bc" } },
		{ ",a,", ",", true, 0, { "", "a", "" } },
		{ ",a,", ",", false, 0, { "a" } },
		{ "", ",", true, 0, { "" } },
		{ "", ",", false, 0, {} },
		{ "abc", ",", true, 0, { "abc" } },
		{ "a::b::c", "::", true, 0, { "a", "b", "c" } },
		{ "a,,b,c", ",", false, 2, { "a", "b", "c" } }, // a dropped empty part does not count
		{ "a,b,c,d", ",", false, 2, { "a", "b", "c,d" } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8v(String(c.text).split(c.sep, c.allow_empty, c.maxsplit)), c.expected)
				<< c.text << " / " << c.sep << " " << c.allow_empty << " " << c.maxsplit;
		EXPECT_EQ(u8v(String(c.text).split(String(c.sep), c.allow_empty, c.maxsplit)), c.expected);
	}
}

TEST(StringSearch, Rsplit) {
	struct Case {
		const char *text;
		const char *sep;
		bool allow_empty;
		int maxsplit;
		Strings expected;
	};
	const std::vector<Case> cases = {
		{ "a,b,c", ",", true, 1, { "a,b", "c" } },
		{ "a,b,c", ",", true, 0, { "a", "b", "c" } },
		{ "a,,b", ",", true, 0, { "a", "", "b" } },
		{ "a,,b", ",", false, 0, { "a", "b" } },
		{ ",a,", ",", true, 0, { "", "a", "" } },
		{ ",a,", ",", false, 0, { "a" } },
		{ "abc", "", true, 0, { "a", "b", "c" } },
		{ "abc", "", true, 1, { "ab", "c" } },
		{ "", "", true, 0, { "" } },
		{ "", ",", true, 0, { "" } },
		{ "", ",", false, 0, {} },
		{ "a::b::c", "::", true, 1, { "a::b", "c" } },
		{ "abc", ",", false, 0, { "abc" } },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8v(String(c.text).rsplit(c.sep, c.allow_empty, c.maxsplit)), c.expected)
				<< c.text << " / " << c.sep << " " << c.allow_empty << " " << c.maxsplit;
	}
}

// Random texts over a small alphabet: split with empty parts kept joins back to the
// text, and rsplit agrees with split when nothing limits the count.
TEST(StringSearch, SplitJoinRoundTrip) {
	uint32_t r = 12345;
	auto next = [&r]() {
		r = r * 1103515245u + 12345u;
		return (r >> 16) & 0x7fff;
	};
	const char32_t alphabet[] = { 'a', 'b', ',', ';' };
	const char *seps[] = { ",", ";", ",;", "a" };
	for (int round = 0; round < 300; round++) {
		String text;
		const int len = int(next() % 12);
		for (int i = 0; i < len; i++) {
			text += alphabet[next() % 4];
		}
		for (const char *sep : seps) {
			const Vector<String> parts = text.split(sep, true);
			if (!text.is_empty()) {
				EXPECT_EQ(u8(String(sep).join(parts)), u8(text)) << u8(text) << " / " << sep;
			}
			EXPECT_EQ(u8v(text.rsplit(sep, true)), u8v(parts)) << u8(text) << " / " << sep;
			EXPECT_EQ(u8v(text.rsplit(sep, false)), u8v(text.split(sep, false))) << u8(text) << " / " << sep;
			EXPECT_EQ(int64_t(text.get_slice_count(sep)), text.is_empty() ? 0 : parts.size());
		}
	}
}

TEST(StringSearch, SplitSpaces) {
	EXPECT_EQ(u8v(String(" a  b\tc ").split_spaces(0)), (Strings{ "a", "b", "c" }));
	EXPECT_EQ(u8v(String(" a  b\tc ").split_spaces(1)), (Strings{ "a", "b\tc " }));
	EXPECT_EQ(u8v(String("   ").split_spaces()), Strings{});
	EXPECT_EQ(u8v(String().split_spaces()), Strings{});
	EXPECT_EQ(u8v(String("one").split_spaces(3)), Strings{ "one" });
}

TEST(StringSearch, Join) {
	EXPECT_EQ(u8(String(", ").join({ "a", "b", "c" })), "a, b, c");
	EXPECT_EQ(u8(String(", ").join({})), "");
	EXPECT_EQ(u8(String().join({ "a", "", "b" })), "ab");
	EXPECT_EQ(u8(String("-").join({ "", "" })), "-");
	const String only = "only";
	EXPECT_EQ(String("-").join({ only }).ptr(), only.ptr());
}

TEST(StringSearch, Count) {
	EXPECT_EQ(String("aaaa").count("aa"), 2);
	EXPECT_EQ(String("abcabc").count("bc", 0, 0), 2);
	EXPECT_EQ(String("abcabc").count("bc", 2), 1);
	EXPECT_EQ(String("abcabc").count("bc", 0, 3), 1);
	EXPECT_EQ(String("abcabc").count("bc", 0, 2), 0);
	EXPECT_EQ(String("abcabc").count("bc", 3, 3), 0);
	EXPECT_EQ(String("abcabc").count("bc", -1), 0);
	EXPECT_EQ(String("abcabc").count("bc", 0, -1), 0);
	EXPECT_EQ(String("abc").count(""), 0);
	EXPECT_EQ(String("ab").count("abc"), 0);
	EXPECT_EQ(String("abcabc").count("bc", 0, 99), 2);
}

TEST(StringSearch, Subsequence) {
	EXPECT_TRUE(String("ace").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("aec").is_subsequence_of("abcde"));
	EXPECT_TRUE(String().is_subsequence_of(""));
	EXPECT_TRUE(String().is_subsequence_of("x"));
	EXPECT_FALSE(String("abc").is_subsequence_of("ab"));
	EXPECT_FALSE(String("a").is_subsequence_of(""));
}

TEST(StringSearch, Match) {
	struct Case {
		const char *text;
		const char *pattern;
		bool expected;
	};
	const Case cases[] = {
		{ "a.txt", "*.txt", true },
		{ "abc", "a?c", true },
		{ "a.c", "a?c", false },
		{ "", "*", false },
		{ "a", "", false },
		{ "abc", "*", true },
		{ "abc", "a*", true },
		{ "abc", "*c", true },
		{ "abc", "*b", false },
		{ "abc", "a*b*c", true },
		{ "abc", "a**c", true },
		{ "abc", "abc*", true },
		{ "abc", "abcd", false },
		{ "abcd", "abc", false },
		{ "a.b.c", "*.c", true },
		{ "aXbXc", "a*X*c", true },
		{ "Abc", "abc", false },
		{ "mississippi", "m*iss*ppi", true },
		{ "mississippi", "m*iss*pi*x", false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).match(c.pattern), c.expected) << c.text << " ~ " << c.pattern;
	}
	// Many stars over a long text finish quickly.
	String text;
	for (int i = 0; i < 2000; i++) {
		text += U'a';
	}
	EXPECT_FALSE(text.match("*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(StringSearch, CaseInsensitive) {
	EXPECT_EQ(String("xaBy").findn("AB"), 1);
	EXPECT_EQ(String("xaBy").findn(String("AB")), 1);
	EXPECT_EQ(String("abab").findn("AB", -1), 2); // only the last fitting start
	EXPECT_EQ(String("abax").findn("AB", -1), -1);
	EXPECT_EQ(String("abc").findn(""), -1);
	EXPECT_EQ(String("abc").findn(static_cast<const char *>(nullptr)), -1);
	EXPECT_EQ(String(U"\u00c9COLE").findn(U"\u00e9cole"), 0);
	EXPECT_EQ(String("abab").rfindn("ab", 10), -1); // no clamping
	EXPECT_EQ(String("abab").rfindn("AB", -1), 2);
	EXPECT_EQ(String("abab").rfindn("AB", 1), 0);
	EXPECT_EQ(String("abab").rfindn(""), -1);

	EXPECT_EQ(String("AaaA").countn("aa"), 2);
	EXPECT_EQ(String("xAbxaB").countn("ab", 0, 0), 2);
	EXPECT_EQ(String("xAbxaB").countn("ab", 3), 1);
	EXPECT_EQ(String("x").countn(""), 0);

	EXPECT_TRUE(String("ACE").is_subsequence_ofn("abcde"));
	EXPECT_FALSE(String("ACE").is_subsequence_of("abcde"));
	EXPECT_FALSE(String("AEC").is_subsequence_ofn("abcde"));
	EXPECT_TRUE(String().is_subsequence_ofn(""));

	EXPECT_TRUE(String("axb").matchn("A*B"));
	EXPECT_FALSE(String("axb").match("A*B"));
	EXPECT_TRUE(String("FILE.TXT").matchn("*.txt"));
	EXPECT_FALSE(String("a.c").matchn("A?C"));
	EXPECT_FALSE(String().matchn("*"));
}

TEST(StringSearch, SplitNumbers) {
	EXPECT_EQ(String("1.5,,2e1").split_floats(",", true), (Vector<double>{ 1.5, 0.0, 20.0 }));
	EXPECT_EQ(String("1.5,,2e1").split_floats(",", false), (Vector<double>{ 1.5, 20.0 }));
	EXPECT_EQ(String("1.5").split_floats(""), (Vector<double>{ 1.5 }));
	EXPECT_TRUE(String().split_floats(",").is_empty());
	EXPECT_EQ(String("1,2x,-3, 4").split_floats(","), (Vector<double>{ 1.0, 2.0, -3.0, 4.0 }));

	EXPECT_EQ(String("1,,-2,3").split_ints(",", true), (Vector<int32_t>{ 1, 0, -2, 3 }));
	EXPECT_EQ(String("1,,-2,3").split_ints(",", false), (Vector<int32_t>{ 1, -2, 3 }));
	EXPECT_EQ(String("12;34").split_ints(";"), (Vector<int32_t>{ 12, 34 }));
	EXPECT_TRUE(String().split_ints(",").is_empty());

	const Vector<String> seps = { ",", ";", "", ";;" };
	EXPECT_EQ(String("1,2;3;;4").split_floats_mk(seps, true), (Vector<float>{ 1.0f, 2.0f, 3.0f, 0.0f, 4.0f }));
	EXPECT_EQ(String("1,2;3;;4").split_floats_mk(seps, false), (Vector<float>{ 1.0f, 2.0f, 3.0f, 4.0f }));
	const Vector<String> seps_long_first = { ";;", ";" };
	EXPECT_EQ(String("1;;2;3").split_floats_mk(seps_long_first), (Vector<float>{ 1.0f, 2.0f, 3.0f }));
	EXPECT_EQ(String("0.1").split_floats_mk(seps), (Vector<float>{ 0.1f }));
	EXPECT_TRUE(String().split_floats_mk(seps).is_empty());
}

TEST(StringSearch, ParseUrl) {
	String scheme, host, path, fragment;
	int port = -1;
	EXPECT_EQ(String("HTTPS://user:pw@Example.COM:8080/a/b#frag").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(u8(scheme), "https://");
	EXPECT_EQ(u8(host), "example.com");
	EXPECT_EQ(port, 8080);
	EXPECT_EQ(u8(path), "/a/b");
	EXPECT_EQ(u8(fragment), "frag");

	EXPECT_EQ(String("[::1]:80").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(u8(scheme), "");
	EXPECT_EQ(u8(host), "::1");
	EXPECT_EQ(port, 80);
	EXPECT_EQ(u8(path), "");

	EXPECT_EQ(String("host").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(u8(host), "host");
	EXPECT_EQ(port, 0);

	EXPECT_EQ(String("a:b:c").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("h:0").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(port, 0);
	EXPECT_EQ(String("h:65536").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(port, 65536);
	EXPECT_EQ(String("h:65535").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(String("h:8x").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("[::1").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(String("http:///path").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(u8(scheme), "http://");
	EXPECT_EQ(u8(path), "/path");
	EXPECT_EQ(String("").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	// A "scheme" with other characters is not one.
	EXPECT_EQ(String("a_b://h").parse_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER);
	EXPECT_EQ(u8(scheme), "");
	EXPECT_EQ(String("://h").parse_url(scheme, host, port, path, fragment), OK);
	EXPECT_EQ(u8(scheme), "://");
	EXPECT_EQ(u8(host), "h");
}

TEST(StringSearch, BigramsAndSimilarity) {
	EXPECT_EQ(u8v(String("abcd").bigrams()), (Strings{ "ab", "bc", "cd" }));
	EXPECT_EQ(u8v(String("a").bigrams()), Strings{});
	EXPECT_EQ(String("abc").similarity("abc"), 1.0f);
	EXPECT_EQ(String("a").similarity("a"), 1.0f);
	EXPECT_EQ(String().similarity(""), 1.0f);
	EXPECT_EQ(String("a").similarity("b"), 0.0f);
	EXPECT_EQ(String("abcd").similarity("abce"), 2.0f * 2.0f / 6.0f);
	// A bigram of the other text may count again.
	EXPECT_EQ(String("aaa").similarity("aab"), 2.0f * 2.0f / 4.0f);
}

TEST(StringSearch, Hashes) {
	EXPECT_EQ(String().hash64(), 5381u);
	EXPECT_EQ(String("a").hash64(), 5381u * 33u + 97u);
	String big;
	big += char32_t(0x10ffff);
	big += char32_t(0x10ffff);
	EXPECT_EQ(big.hash64(), (uint64_t(5381) * 33 + 0x10ffff) * 33 + 0x10ffff);
	String longer;
	for (int i = 0; i < 20; i++) {
		longer += U'z';
	}
	uint64_t h = 5381;
	for (int i = 0; i < 20; i++) {
		h = h * 33 + 'z';
	}
	EXPECT_EQ(longer.hash64(), h); // wraps in 64 bits
	EXPECT_EQ(String::hash("a"), 177670u);
}

TEST(StringSearch, UnicodeAt) {
	const String s = "abc";
	EXPECT_EQ(s.unicode_at(0), U'a');
	EXPECT_EQ(s.unicode_at(2), U'c');
	ReportCapture capture;
	EXPECT_EQ(s.unicode_at(3), 0u);
	EXPECT_EQ(s.unicode_at(-1), 0u);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].function, "unicode_at");
	EXPECT_EQ(capture.reports[0].error, "Index p_idx = 3 is out of bounds (length() = 3).");
	EXPECT_EQ(capture.reports[1].error, "Index p_idx = -1 is out of bounds (length() = 3).");
}

TEST(StringSearch, ValidHexNumber) {
	struct Case {
		const char *text;
		bool prefix;
		bool expected;
	};
	const Case cases[] = {
		{ "0x1F", true, true },
		{ "-0xff", true, true },
		{ "0X1F", true, false },
		{ "0x", true, false },
		{ "+0x", true, false },
		{ "1F", true, false },
		{ "F", true, false },
		{ "FF", false, true },
		{ "+F", false, true },
		{ "G", false, false },
		{ "F", false, true },
		{ "-", false, false },
		{ "", false, false },
		{ "", true, false },
		{ "0x1F", false, false },
		{ "abcdef0123456789ABCDEF", false, true },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(String(c.text).is_valid_hex_number(c.prefix), c.expected) << c.text << " " << c.prefix;
	}
}

TEST(StringSearch, ValidFloat) {
	const char *valid[] = { "1e", "1e+", ".5", "+.5", "1.", "1", "-1.5e-3", "1E5", "0.0" };
	const char *invalid[] = { ".", "e5", "1.2.3", "1e5e", "+", "", "1e+-5", "1e5.0", "1a", "--1", "1e5+" };
	for (const char *t : valid) {
		EXPECT_TRUE(String(t).is_valid_float()) << t;
	}
	for (const char *t : invalid) {
		EXPECT_FALSE(String(t).is_valid_float()) << t;
	}
}

} // namespace
