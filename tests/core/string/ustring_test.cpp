#include "core/string/ustring.h"

#include "core/support/report_capture.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string R = "Unicode parsing error, some characters were replaced with \xEF\xBF\xBD (U+FFFD): ";
const std::string P = "Unicode parsing error: ";

std::vector<uint32_t> code_points(const String &p_str) {
	std::vector<uint32_t> out;
	for (int64_t i = 0; i < p_str.length(); i++) {
		out.push_back(p_str[i]);
	}
	return out;
}

// Decodes from a heap buffer of exactly the given bytes, so that a read past the end
// is caught by the sanitizers.
Error decode_utf8(String &r_str, const std::vector<uint8_t> &p_bytes, int64_t p_len) {
	std::unique_ptr<char[]> buf(new char[p_bytes.size() ? p_bytes.size() : 1]);
	if (!p_bytes.empty()) {
		memcpy(buf.get(), p_bytes.data(), p_bytes.size());
	}
	return string_parse_utf8(r_str, buf.get(), p_len);
}

struct Utf8Case {
	std::vector<uint8_t> bytes;
	std::vector<uint32_t> decoded;
	std::vector<std::string> reports;
	Error result;
};

TEST(StringUtf8, DecodingTable) {
	const uint32_t F = 0xfffd;
	const std::vector<Utf8Case> cases = {
		{ { 0x41, 0x62 }, { 0x41, 0x62 }, {}, OK },
		{ { 0xef, 0xbb, 0xbf, 0x41 }, { 0x41 }, {}, OK },
		{ { 0x41, 0xef, 0xbb, 0xbf }, { 0x41, 0xfeff }, {}, OK },
		{ { 0x41, 0x00, 0x42 }, { 0x41 }, {}, OK },
		{ { 0xc3, 0xa9 }, { 0xe9 }, {}, OK },
		{ { 0xe2, 0x82, 0xac }, { 0x20ac }, {}, OK },
		{ { 0xf0, 0x9f, 0x98, 0x80 }, { 0x1f600 }, {}, OK },
		{ { 0xf4, 0x8f, 0xbf, 0xbf }, { 0x10ffff }, {}, OK },
		{ { 0xc0, 0x80 }, { F, F }, { P + "Overlong encoding (c0 80)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xe2, 0x82 }, { F, F }, { R + "Missing e2 82 UTF-8 continuation byte", R + "Invalid UTF-8 leading byte (82)" }, ERR_INVALID_DATA },
		{ { 0xed, 0xa0, 0x80 }, { F, F, F }, { P + "Byte a0 is not a correct continuation byte after ed", R + "Invalid UTF-8 leading byte (a0)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xf4, 0x90, 0x80, 0x80 }, { F, F, F, F }, { P + "Byte 90 is not a correct continuation byte after f4", R + "Invalid UTF-8 leading byte (90)", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xc3 }, { F }, { R + "Missing c3 UTF-8 continuation byte" }, ERR_INVALID_DATA },
		{ { 0xc3, 0x41 }, { F, 0x41 }, { P + "Byte 41 is not a correct continuation byte after c3" }, ERR_INVALID_DATA },
		{ { 0xe0, 0x80, 0x80 }, { F, F, F }, { P + "Byte 80 is not a correct continuation byte after e0", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xe2 }, { F }, { R + "Missing e2 UTF-8 continuation byte" }, ERR_INVALID_DATA },
		{ { 0xe2, 0x82, 0x41 }, { F, 0x41 }, { P + "Byte 41 is not a correct continuation byte after e2 82" }, ERR_INVALID_DATA },
		{ { 0xf0, 0x9f, 0x98 }, { F, F, F }, { R + "Missing f0 9f 98 UTF-8 continuation byte", R + "Invalid UTF-8 leading byte (9f)", R + "Invalid UTF-8 leading byte (98)" }, ERR_INVALID_DATA },
		{ { 0xf0, 0x9f }, { F, F }, { R + "Missing f0 9f UTF-8 continuation byte", R + "Invalid UTF-8 leading byte (9f)" }, ERR_INVALID_DATA },
		{ { 0xf0, 0x9f, 0x41 }, { F, 0x41 }, { P + "Byte 41 is not a correct continuation byte after f0 9f" }, ERR_INVALID_DATA },
		{ { 0xf0, 0x9f, 0x98, 0x41 }, { F, 0x41 }, { P + "Byte 41 is not a correct continuation byte after f0 9f 98" }, ERR_INVALID_DATA },
		{ { 0xf0, 0x80, 0x80, 0x80 }, { F, F, F, F }, { P + "Byte 80 is not a correct continuation byte after f0", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xf5, 0x80, 0x80, 0x80 }, { F, F, F, F }, { R + "Invalid unicode codepoint (1310720)", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)", R + "Invalid UTF-8 leading byte (80)" }, ERR_INVALID_DATA },
		{ { 0xf8, 0x41 }, { F, 0x41 }, { R + "Invalid UTF-8 leading byte (f8)" }, ERR_INVALID_DATA },
		{ { 0xff }, { F }, { R + "Invalid UTF-8 leading byte (ff)" }, ERR_INVALID_DATA },
	};
	for (const Utf8Case &c : cases) {
		ReportCapture capture;
		String s;
		EXPECT_EQ(decode_utf8(s, c.bytes, int64_t(c.bytes.size())), c.result);
		EXPECT_EQ(code_points(s), c.decoded);
		EXPECT_EQ(capture.error_lines, c.reports);
	}
}

TEST(StringUtf8, ZeroByteEndsAMultiByteSequence) {
	// NUL-terminated input: the zero counts as a missing byte and is never passed.
	ReportCapture capture;
	String s;
	EXPECT_EQ(string_parse_utf8(s, "\xe2\x82", -1), ERR_INVALID_DATA);
	EXPECT_EQ(code_points(s), (std::vector<uint32_t>{ 0xfffd, 0xfffd }));
	String t;
	EXPECT_EQ(string_parse_utf8(t, "\xef\xbb", -1), ERR_INVALID_DATA); // a cut byte order mark
	EXPECT_EQ(t.length(), 2);
	String u;
	EXPECT_EQ(string_parse_utf8(u, "\xef", -1), ERR_INVALID_DATA);
	EXPECT_EQ(u.length(), 1);
}

TEST(StringUtf8, EveryTruncationStaysInBounds) {
	ReportCapture capture;
	const std::vector<std::vector<uint8_t>> sequences = {
		{ 0xc3, 0xa9 }, { 0xe2, 0x82, 0xac }, { 0xf0, 0x9f, 0x98, 0x80 }, { 0xef, 0xbb, 0xbf }, { 0xed, 0xa0, 0x80 },
		{ 0xf4, 0x90, 0x80, 0x80 }, { 0xe0, 0x80, 0xaf }, { 0xf0, 0x80, 0x80, 0xaf },
	};
	for (const std::vector<uint8_t> &seq : sequences) {
		for (size_t cut = 0; cut <= seq.size(); cut++) {
			const std::vector<uint8_t> part(seq.begin(), seq.begin() + cut);
			String s;
			(void)decode_utf8(s, part, int64_t(part.size())); // cut sequences are invalid on purpose
			EXPECT_LE(s.length(), int64_t(cut));
			EXPECT_EQ(s[s.size()], 0u);
		}
	}
}

TEST(StringUtf8, DecodeAppendsAndNullIsRefused) {
	String s = "ab";
	EXPECT_EQ(string_parse_utf8(s, "\xc3\xa9", -1), OK);
	EXPECT_TRUE(s == U"ab\u00e9");
	EXPECT_EQ(string_parse_utf8(s, nullptr, 3), ERR_INVALID_DATA);
	EXPECT_EQ(s.length(), 3);
	String e;
	EXPECT_EQ(string_parse_utf8(e, "", -1), OK);
	EXPECT_EQ(e.ptr(), nullptr);
}

TEST(StringUtf8, EncodingTable) {
	struct Case {
		std::vector<uint32_t> cps;
		std::vector<uint8_t> bytes;
		std::vector<std::string> reports;
	};
	const std::vector<Case> cases = {
		{ { 0x41 }, { 0x41 }, {} },
		{ { 0xe9 }, { 0xc3, 0xa9 }, {} },
		{ { 0x20ac }, { 0xe2, 0x82, 0xac }, {} },
		{ { 0xd800 }, { 0xed, 0xa0, 0x80 }, {} },
		{ { 0x1f600 }, { 0xf0, 0x9f, 0x98, 0x80 }, {} },
		{ { 0x200000 }, { 0xf8, 0x88, 0x80, 0x80, 0x80 }, { P + "Invalid unicode codepoint (200000)" } },
		{ { 0x20000000 }, { 0xfc, 0xa0, 0x80, 0x80, 0x80, 0x80 }, { P + "Invalid unicode codepoint (20000000)" } },
		{ { 0xffffffff }, { 0xef, 0xbf, 0xbd }, { R + "Invalid unicode codepoint (ffffffff), cannot represent as UTF-8", R + "Non scalar value (ffffffff)" } },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		String s;
		std::vector<char32_t> cps(c.cps.begin(), c.cps.end());
		string_append_utf32_unchecked(s, cps.data(), int64_t(cps.size()));
		const CharString utf8 = string_to_utf8(s);
		EXPECT_EQ(std::vector<uint8_t>(utf8.get_data(), utf8.get_data() + utf8.length()), c.bytes);
		EXPECT_EQ(capture.error_lines, c.reports);
	}
	EXPECT_EQ(string_to_utf8(String()).ptr(), nullptr);
}

TEST(StringUtf8, LengthMapGivesBytesPerCodePoint) {
	const String s = U"a\u00e9\u20ac\U0001F600";
	Vector<uint8_t> map;
	const CharString utf8 = string_to_utf8(s, &map);
	EXPECT_EQ(utf8.length(), 10);
	ASSERT_EQ(map.size(), 4);
	EXPECT_EQ(std::vector<uint8_t>(map.begin(), map.end()), (std::vector<uint8_t>{ 1, 2, 3, 4 }));
}

TEST(StringUtf8, RoundTripsEveryScalarValueBand) {
	String s;
	for (char32_t c = 1; c < 0x110000; c += (c < 0x800 ? 1 : 37)) {
		if (c >= 0xd800 && c <= 0xdfff) {
			continue;
		}
		s += c;
	}
	s += char32_t(0x10ffff);
	const CharString utf8 = string_to_utf8(s);
	String back;
	EXPECT_EQ(string_parse_utf8(back, utf8.get_data(), utf8.length()), OK);
	EXPECT_TRUE(back == s);
	const Char16String utf16 = string_to_utf16(s);
	String back16;
	EXPECT_EQ(string_parse_utf16(back16, utf16.get_data(), utf16.length()), OK);
	EXPECT_TRUE(back16 == s);
}

struct Utf16Case {
	std::vector<char16_t> units;
	int64_t len; // -2: the unit count
	bool little_endian;
	std::vector<uint32_t> decoded;
	std::vector<std::string> reports;
	Error result;
};

TEST(StringUtf16, DecodingTable) {
	const std::vector<Utf16Case> cases = {
		{ { 0xd83d, 0xde00 }, -2, true, { 0x1f600 }, {}, OK },
		{ { 0xd83d, 0x0041 }, -2, true, { 0xd83d, 0x41 }, { P + "Unpaired lead surrogate (d83d [trail?] 41)" }, ERR_PARSE_ERROR },
		{ { 0xde00 }, -2, true, { 0xde00 }, { P + "Unpaired trail surrogate (0 [lead?] de00)" }, ERR_PARSE_ERROR },
		{ { 0x0041, 0xde00 }, -2, true, { 0x41, 0xde00 }, { P + "Unpaired trail surrogate (41 [lead?] de00)" }, ERR_PARSE_ERROR },
		{ { 0x0041, 0xd83d }, -2, true, { 0x41, 0xd83d }, { P + "Unpaired lead surrogate (d83d [eol])" }, ERR_PARSE_ERROR },
		{ { 0xd83d, 0xd83d, 0xde00 }, -2, true, { 0xd83d, 0x1f600 }, { P + "Unpaired lead surrogate (d83d [trail?] d83d)" }, ERR_PARSE_ERROR },
		{ { 0xfeff, 0x0041 }, -2, true, { 0x41 }, {}, OK },
		{ { 0xfffe, 0x4100, 0x3dd8, 0x00de }, -2, true, { 0x41, 0x1f600 }, {}, OK },
		{ { 0x4100 }, -2, false, { 0x41 }, {}, OK },
		{ { 0xfeff, 0x0041 }, -2, false, { 0x41 }, {}, OK },
		{ { 0xfeff }, -2, true, {}, {}, OK },
		{ { 0x0041, 0x0042, 0x0000 }, -1, true, { 0x41, 0x42 }, {}, OK },
		{ { 0x0041, 0xd83d, 0x0000 }, -1, true, { 0x41, 0xd83d }, { P + "Unpaired lead surrogate (d83d [eol])" }, ERR_PARSE_ERROR },
		{ { 0x0041, 0x0042 }, 0, true, {}, {}, OK },
	};
	for (const Utf16Case &c : cases) {
		ReportCapture capture;
		std::unique_ptr<char16_t[]> buf(new char16_t[c.units.size()]);
		memcpy(buf.get(), c.units.data(), c.units.size() * sizeof(char16_t));
		String s;
		EXPECT_EQ(string_parse_utf16(s, buf.get(), c.len == -2 ? int64_t(c.units.size()) : c.len, c.little_endian),
				c.result);
		EXPECT_EQ(code_points(s), c.decoded);
		EXPECT_EQ(capture.error_lines, c.reports);
	}
	String s;
	EXPECT_EQ(string_parse_utf16(s, nullptr, 2), ERR_INVALID_DATA);
}

TEST(StringUtf16, EncodingTable) {
	struct Case {
		std::vector<uint32_t> cps;
		std::vector<char16_t> units;
		std::vector<std::string> reports;
	};
	const std::vector<Case> cases = {
		{ { 0x41, 0xffff }, { 0x41, 0xffff }, {} },
		{ { 0x1f600 }, { 0xd83d, 0xde00 }, {} },
		{ { 0x10ffff }, { 0xdbff, 0xdfff }, {} },
		{ { 0xd800 }, { 0xd800 }, { P + "Unpaired surrogate (d800)" } },
		{ { 0x110000 }, { 0xfffd }, { R + "Invalid unicode codepoint (110000), cannot represent as UTF-16" } },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		String s;
		std::vector<char32_t> cps(c.cps.begin(), c.cps.end());
		string_append_utf32_unchecked(s, cps.data(), int64_t(cps.size()));
		const Char16String utf16 = string_to_utf16(s);
		EXPECT_EQ(std::vector<char16_t>(utf16.get_data(), utf16.get_data() + utf16.length()), c.units);
		EXPECT_EQ(capture.error_lines, c.reports);
	}
}

TEST(String, WideAppendsDecodeTheirUnits) {
	String s = "a";
	s += u"\xd83d\xde00";
	s += L"b";
	EXPECT_EQ(code_points(s), (std::vector<uint32_t>{ 0x61, 0x1f600, 0x62 }));
}

TEST(String, AsciiAndLatin1Encoding) {
	ReportCapture capture;
	const String e = U"\u00e9";
	EXPECT_STREQ(string_to_ascii(e).get_data(), " ");
	EXPECT_EQ(string_to_ascii(e, true).get_data()[0], '\xe9');
	const String euro = U"\u20ac";
	EXPECT_STREQ(string_to_ascii(euro, true).get_data(), " ");
	EXPECT_STREQ(string_to_ascii(String("plain")).get_data(), "plain");
	EXPECT_EQ(capture.error_lines,
			(std::vector<std::string>{ P + "Invalid unicode codepoint (e9), cannot represent as ASCII/Latin-1",
					P + "Invalid unicode codepoint (20ac), cannot represent as ASCII/Latin-1" }));
}

TEST(String, ValidatedAppendReplacesBadCodePoints) {
	ReportCapture capture;
	struct Case {
		char32_t c;
		std::string report;
	};
	const Case cases[] = {
		{ 0, R + "Unexpected NUL character" },
		{ 0xd800, R + "Unpaired surrogate (d800)" },
		{ 0xdfff, R + "Unpaired surrogate (dfff)" },
		{ 0x110000, R + "Invalid unicode codepoint (110000)" },
	};
	for (const Case &c : cases) {
		capture.clear();
		String s = "x";
		EXPECT_EQ(string_append_utf32(s, &c.c, 1), ERR_PARSE_ERROR);
		EXPECT_EQ(code_points(s), (std::vector<uint32_t>{ 0x78, 0xfffd }));
		EXPECT_EQ(capture.error_lines, std::vector<std::string>{ c.report });
	}
	String ok;
	const char32_t good[] = { 0x41, 0x10ffff };
	EXPECT_EQ(string_append_utf32(ok, good, 2), OK);
	String plus = String("a") + char32_t(0);
	EXPECT_EQ(code_points(plus), (std::vector<uint32_t>{ 0x61, 0xfffd }));
}

TEST(String, AsciiAndLatin1Appends) {
	ReportCapture capture;
	String s;
	EXPECT_EQ(string_append_ascii(s, "a\x80", 2), ERR_INVALID_DATA);
	EXPECT_EQ(string_append_ascii(s, "b\0c", 3), OK);
	EXPECT_EQ(code_points(s), (std::vector<uint32_t>{ 0x61, 0xfffd, 0x62, 0xfffd, 0x63 }));
	String l;
	string_append_latin1(l, "\xe9\0", 2);
	EXPECT_EQ(code_points(l), (std::vector<uint32_t>{ 0xe9, 0xfffd }));
	EXPECT_EQ(capture.error_lines,
			(std::vector<std::string>{ R + "Invalid ASCII codepoint (80)", R + "Unexpected NUL character",
					R + "Unexpected NUL character" }));
	EXPECT_EQ(code_points(String("\xff\x01")), (std::vector<uint32_t>{ 0xff, 0x01 }));
	EXPECT_EQ(String(static_cast<const char *>(nullptr)).ptr(), nullptr);
}

TEST(String, StorageKeepsTheTerminator) {
	const String s = "abc";
	EXPECT_EQ(s.size(), 4);
	EXPECT_EQ(s.length(), 3);
	EXPECT_EQ(s[3], 0u);
	EXPECT_EQ(s[4], 0u); // index == size: a NUL without touching the block
	const String empty;
	EXPECT_EQ(empty[0], 0u);
	EXPECT_EQ(empty.get_data()[0], 0u);
	EXPECT_TRUE(empty.is_empty());
	String one_nul;
	EXPECT_EQ(one_nul.resize(1), OK);
	one_nul.set(0, 0);
	EXPECT_TRUE(one_nul.is_empty());
	EXPECT_EQ(one_nul.length(), 0);
	EXPECT_TRUE(one_nul == String());
}

TEST(StringDeathTest, IndexPastTheTerminatorIsFatal) {
	const String s = "abc";
	EXPECT_DEATH((void)s[5], "FATAL: Index p_index = 5 is out of bounds \\(size\\(\\) = 4\\)\\.");
	EXPECT_DEATH((void)s[-1], "FATAL: Index p_index = -1");
}

TEST(String, CopiesShareTheirBlock) {
	String a = "shared";
	String b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	b += "!";
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_TRUE(a == "shared");
	EXPECT_TRUE(b == "shared!");
	String empty;
	empty += a; // an empty target takes the other block
	EXPECT_EQ(empty.ptr(), a.ptr());
	b.set(0, U'S');
	EXPECT_TRUE(a == "shared");
	String self = "ab";
	self += self;
	EXPECT_TRUE(self == "abab");
}

TEST(String, EqualityAndOrdering) {
	EXPECT_TRUE(String("abc") == "abc");
	EXPECT_TRUE("abc" == String("abc"));
	EXPECT_FALSE(String("abc") == "ab");
	EXPECT_FALSE(String("ab") == "abc");
	EXPECT_TRUE(String("\xe9") == "\xe9"); // bytes compare as Latin-1
	EXPECT_TRUE(String() == "");
	EXPECT_TRUE(String(U"\u00e9t\u00e9") == U"\u00e9t\u00e9");

	struct Case {
		const char *a;
		const char *b;
		bool less;
	};
	const Case cases[] = {
		{ "abc", "abd", true },
		{ "ab", "abc", true },
		{ "", "a", true },
		{ "abc", "abc", false },
		{ "b", "abc", false },
		{ "", "", false },
	};
	for (const Case &c : cases) {
		const String a(c.a);
		const String b(c.b);
		EXPECT_EQ(a < b, c.less) << c.a << " < " << c.b;
		EXPECT_EQ(a >= b, !c.less);
		EXPECT_EQ(b > a, c.less);
		EXPECT_EQ(b <= a, !c.less);
	}
	// Code points compare unsigned.
	String high;
	const char32_t big = 0x80000000;
	string_append_utf32_unchecked(high, &big, 1);
	EXPECT_TRUE(String("z") < high);
	EXPECT_TRUE(String("ab") < U"abc");
	EXPECT_FALSE(String("abc") < U"abc");
	EXPECT_FALSE(String("abd") < U"abc");
}

TEST(String, Hash) {
	EXPECT_EQ(String().hash(), 5381u);
	EXPECT_EQ(String("a").hash(), 177670u);
	EXPECT_EQ(String("ab").hash(), 177670u * 33 + 98);
	EXPECT_EQ(String(U"\U0001F600").hash(), 5381u * 33 + 0x1f600);
	EXPECT_EQ(CharString("a").hash(), 177670u);
}

// Long texts are hashed several code points per step: the value must still be the
// one-at-a-time value, for every length around the step, and a NUL written into the
// text ends the hash as the terminator would.
TEST(String, HashOfLongTextsMatchesTheStepwiseValue) {
	const char32_t text[] = U"node/child_3fa9\U0001F600c1e07/p and more";
	for (int64_t len = 0; len < int64_t(std::size(text)) - 1; len++) {
		String s;
		string_append_utf32_unchecked(s, text, len);
		uint32_t expected = 5381;
		for (int64_t i = 0; i < len; i++) {
			expected = expected * 33 + uint32_t(text[i]);
		}
		EXPECT_EQ(s.hash(), expected) << len;
		EXPECT_EQ(s.hash(), String::hash(s.get_data())) << len;
	}
	String with_nul;
	string_append_utf32_unchecked(with_nul, text, 20);
	with_nul.set(11, 0);
	String prefix;
	string_append_utf32_unchecked(prefix, text, 11);
	EXPECT_EQ(with_nul.hash(), prefix.hash());
}

TEST(String, Concatenation) {
	const String a = "foo";
	EXPECT_TRUE(a + "bar" == "foobar");
	EXPECT_TRUE("bar" + a == "barfoo");
	EXPECT_TRUE(a + U"\u00e9" == U"foo\u00e9");
	EXPECT_TRUE(U'x' + a == "xfoo");
	EXPECT_TRUE(a + a == "foofoo");
	EXPECT_TRUE(a == "foo");
}

TEST(CharString, BytesAndComparison) {
	const CharString a("abc");
	EXPECT_EQ(a.length(), 3);
	EXPECT_EQ(a.size(), 4);
	EXPECT_STREQ(CharString().get_data(), "");
	EXPECT_TRUE(a == CharString("abc", 3));
	EXPECT_TRUE(CharString("abb") < a);
	CharString b = a;
	b += 'd';
	EXPECT_STREQ(b.get_data(), "abcd");
	EXPECT_STREQ(a.get_data(), "abc");
	EXPECT_EQ(a[3], 0);
}

} // namespace
