#include "core/string/ustring.h"

#include "core/crypto/crypto_core.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_u8(const std::string &p_text) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_text.data(), int64_t(p_text.size())), OK);
	return s;
}

std::vector<uint8_t> bytes(const Vector<uint8_t> &p_vec) {
	return std::vector<uint8_t>(p_vec.begin(), p_vec.end());
}

std::string hex(const Vector<uint8_t> &p_vec) {
	static const char digits[] = "0123456789abcdef";
	std::string out;
	for (uint8_t b : p_vec) {
		out += digits[b >> 4];
		out += digits[b & 15];
	}
	return out;
}

struct EscapeCase {
	std::string plain;
	std::string escaped;
};

TEST(StringEscape, CEscapeBothWays) {
	const std::vector<EscapeCase> cases = {
		{ "a\tb\"", "a\\tb\\\"" },
		{ "\a\b\f\n\r\t\v", "\\a\\b\\f\\n\\r\\t\\v" },
		{ "back\\slash", "back\\\\slash" },
		{ "it's", "it\\'s" },
		{ "plain", "plain" },
		{ "", "" },
	};
	for (const EscapeCase &c : cases) {
		EXPECT_EQ(u8(from_u8(c.plain).c_escape()), c.escaped) << c.plain;
		EXPECT_EQ(u8(from_u8(c.escaped).c_unescape()), c.plain) << c.escaped;
	}
	EXPECT_EQ(u8(String("\\n").c_unescape()), "\n");
	// The escaped backslash is replaced last, so its "n" is decoded first.
	EXPECT_EQ(u8(String("\\\\n").c_unescape()), "\\\n");
	const String plain = "nothing";
	EXPECT_EQ(plain.c_escape().ptr(), plain.ptr());
}

TEST(StringEscape, CEscapeMultiline) {
	EXPECT_EQ(u8(String("a\\b\"c\n'").c_escape_multiline()), "a\\\\b\\\"c\n'");
}

TEST(StringEscape, JsonEscape) {
	EXPECT_EQ(u8(String("it's").json_escape()), "it's");
	EXPECT_EQ(u8(from_u8("a\"b\\c\b\f\n\r\t").json_escape()), "a\\\"b\\\\c\\b\\f\\n\\r\\t");
	// Control codes without a short JSON escape are written as \u00XX, 11 included.
	EXPECT_EQ(u8(from_u8("\v").json_escape()), "\\u000b");
	EXPECT_EQ(u8(from_u8("\x01\x1f\a").json_escape()), "\\u0001\\u001f\\u0007");
	EXPECT_EQ(u8(String(U"\u00e9\u2028").json_escape()), "\xc3\xa9\xe2\x80\xa8");
}

TEST(StringEscape, XmlBothWays) {
	EXPECT_EQ(u8(String("a<b>&'\"").xml_escape()), "a&lt;b&gt;&amp;'\"");
	EXPECT_EQ(u8(String("a<b>&'\"").xml_escape(true)), "a&lt;b&gt;&amp;&apos;&quot;");
	EXPECT_EQ(u8(String("a&lt;b&gt;&amp;&apos;&quot;").xml_unescape()), "a<b>&'\"");

	const std::vector<EscapeCase> unescape = {
		{ "AB<", "&#65;&#x42;&lt;" },
		{ "&#0;", "&#0;" },
		{ "&#x123456789;", "&#x123456789;" },
		{ "\xf4\x8f\xbf\xbf", "&#x10FFFF;" },
		{ "&am", "&am" },
		{ "&amp", "&amp" },
		{ "&#65", "&#65" },
		{ "&#X41;", "&#X41;" },
		{ "&#x;", "&#x;" },
		{ "&#6a;", "&#6a;" },
		{ "&#4294967296;", "&#4294967296;" },
		{ "&<", "&&lt;" },
		{ "&", "&" },
		{ "", "" },
		{ "&apos", "&apos" },
	};
	for (const EscapeCase &c : unescape) {
		EXPECT_EQ(u8(String(c.escaped.c_str()).xml_unescape()), c.plain) << c.escaped;
	}
	EXPECT_EQ(String("&#4294967295;").xml_unescape()[0], char32_t(4294967295u));
}

TEST(StringEscape, UriBothWays) {
	EXPECT_EQ(u8(String("a/b c").uri_encode()), "a%2Fb%20c");
	EXPECT_EQ(u8(String(U"\u00e9").uri_encode()), "%C3%A9");
	EXPECT_EQ(u8(String("AZaz09-._~").uri_encode()), "AZaz09-._~");
	EXPECT_EQ(u8(String("%C3%A9").uri_decode()), "\xc3\xa9");

	const std::vector<EscapeCase> decode = {
		{ "a b c", "a+b%20c" },
		{ "2f", "%2f" },
		{ "%zz", "%zz" },
		{ "100%", "100%" },
		{ "1%2", "1%2" },
		{ "a/b c", "a%2Fb%20c" },
		// Bad escapes stay as written instead of becoming NUL bytes that end the text.
		{ "%GG tail", "%GG+tail" },
		{ "%1G tail", "%1G%20tail" },
		{ "%ZZ!", "%ZZ!" },
		{ "%00 tail", "%00%20tail" },
	};
	for (const EscapeCase &c : decode) {
		EXPECT_EQ(u8(String(c.escaped.c_str()).uri_decode()), c.plain) << c.escaped;
	}
	EXPECT_EQ(u8(String("a+b%20c").uri_file_decode()), "a+b c");
	// Bytes that are not UTF-8 are replaced and reported.
	ReportCapture capture;
	EXPECT_EQ(u8(String("%FF").uri_decode()), "\xef\xbf\xbd");
	EXPECT_EQ(capture.error_lines.size(), 1u);
}

TEST(StringEscape, UriRoundTrip) {
	const String texts[] = { "a b+c%d", U"\u00e9\u4e2d\U0001F600", "~-._", "100%", "%00", "" };
	for (const String &t : texts) {
		EXPECT_EQ(u8(t.uri_encode().uri_decode()), u8(t));
		EXPECT_EQ(u8(t.uri_encode().uri_file_decode()), u8(t));
	}
}

TEST(StringEscape, NodeNamesAndIdentifiers) {
	EXPECT_EQ(u8(String("a.b:c").validate_node_name()), "a_b_c");
	EXPECT_EQ(u8(String("x@y/z\"w%v").validate_node_name()), "x_y_z_w_v");
	const String ok = "fine_name";
	EXPECT_EQ(ok.validate_node_name().ptr(), ok.ptr());

	EXPECT_TRUE(String("_a1").is_valid_ascii_identifier());
	EXPECT_TRUE(String("_a1").is_valid_identifier());
	EXPECT_FALSE(String("1a").is_valid_ascii_identifier());
	EXPECT_FALSE(String().is_valid_ascii_identifier());
	EXPECT_FALSE(String("a-b").is_valid_ascii_identifier());
	EXPECT_FALSE(String(U"\u00e9").is_valid_ascii_identifier());

	EXPECT_TRUE(String(U"\u00e9t\u00e9").is_valid_unicode_identifier());
	EXPECT_TRUE(String(U"_\u0663").is_valid_unicode_identifier()); // Arabic-Indic digit continues
	EXPECT_FALSE(String(U"\u0663").is_valid_unicode_identifier());
	EXPECT_TRUE(String(U"\u4e2d\u6587").is_valid_unicode_identifier());
	EXPECT_FALSE(String("a b").is_valid_unicode_identifier());
	EXPECT_FALSE(String().is_valid_unicode_identifier());
	EXPECT_EQ(u8(String("1a").validate_unicode_identifier()), "_1a");
	EXPECT_EQ(u8(String("a-b").validate_unicode_identifier()), "a_b");
	EXPECT_EQ(u8(String().validate_unicode_identifier()), "_");
	EXPECT_EQ(u8(String("-").validate_unicode_identifier()), "__");

	// U+00B7 continues an identifier but does not start one.
	EXPECT_TRUE(String(U"a\u00b7").is_valid_unicode_identifier());
	EXPECT_FALSE(String(U"\u00b7a").is_valid_unicode_identifier());
	EXPECT_EQ(u8(String(U"\u00b7a").validate_unicode_identifier()), "_\xc2\xb7" "a");
}

TEST(StringEscape, FileNames) {
	EXPECT_EQ(u8(String("a?b").validate_filename()), "a_b");
	EXPECT_EQ(u8(String(" a:b/c\\d?e*f\"g|h%i<j>k\t").validate_filename()), "a_b_c_d_e_f_g_h_i_j_k");
	EXPECT_EQ(u8(String("fine.txt").validate_filename()), "fine.txt");
	EXPECT_TRUE(String("fine.txt").is_valid_filename());
	EXPECT_FALSE(String(" lead").is_valid_filename());
	EXPECT_FALSE(String("trail ").is_valid_filename());
	EXPECT_FALSE(String().is_valid_filename());
	EXPECT_FALSE(String("a|b").is_valid_filename());
	EXPECT_FALSE(String("50%").is_valid_filename());
	EXPECT_TRUE(String(U"\u00e9t\u00e9 1").is_valid_filename());
}

TEST(StringEscape, HtmlColor) {
	EXPECT_TRUE(String("#abc").is_valid_html_color());
	EXPECT_TRUE(String("ff00ff80").is_valid_html_color());
	EXPECT_FALSE(String("abcde").is_valid_html_color());
	EXPECT_FALSE(String().is_valid_html_color());
	EXPECT_FALSE(String("#ggg").is_valid_html_color());
}

TEST(StringEscape, Digests) {
	EXPECT_EQ(u8(String("abc").md5_text()), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(u8(String().md5_text()), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(u8(String("abc").sha1_text()), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(u8(String("abc").sha256_text()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	EXPECT_EQ(u8(String("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq").sha256_text()),
			"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
	EXPECT_EQ(hex(String().md5_buffer()), "d41d8cd98f00b204e9800998ecf8427e");
	EXPECT_EQ(hex(String("abc").md5_buffer()), "900150983cd24fb0d6963f7d28e17f72");
	EXPECT_EQ(hex(String("abc").sha1_buffer()), "a9993e364706816aba3e25717850c26c9cd0d89d");
	EXPECT_EQ(hex(String("abc").sha256_buffer()),
			"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
	EXPECT_EQ(hex(String().sha256_buffer()),
			"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	// The UTF-8 bytes are digested.
	EXPECT_EQ(String(U"\u00e9").md5_buffer(), from_u8("\xc3\xa9").md5_buffer());
	unsigned char raw[16];
	const uint8_t e_acute[] = { 0xc3, 0xa9 };
	ASSERT_EQ(CryptoCore::md5(e_acute, 2, raw), OK);
	EXPECT_EQ(bytes(String(U"\u00e9").md5_buffer()), std::vector<uint8_t>(raw, raw + 16));
	EXPECT_EQ(CryptoCore::sha1(e_acute, -1, raw), FAILED);
}

TEST(StringEscape, ByteBuffers) {
	const String s = U"A\u00e9\U0001F600";
	EXPECT_EQ(bytes(s.to_utf8_buffer()), (std::vector<uint8_t>{ 0x41, 0xc3, 0xa9, 0xf0, 0x9f, 0x98, 0x80 }));
	EXPECT_EQ(bytes(s.to_utf16_buffer()), (std::vector<uint8_t>{ 0x41, 0, 0xe9, 0, 0x3d, 0xd8, 0x00, 0xde }));
	EXPECT_EQ(bytes(s.to_wchar_buffer()), bytes(s.to_utf16_buffer()));
	EXPECT_EQ(bytes(s.to_utf32_buffer()),
			(std::vector<uint8_t>{ 0x41, 0, 0, 0, 0xe9, 0, 0, 0, 0x00, 0xf6, 0x01, 0 }));
	EXPECT_EQ(bytes(String("Az").to_ascii_buffer()), (std::vector<uint8_t>{ 'A', 'z' }));
	{
		ReportCapture capture;
		EXPECT_EQ(bytes(s.to_ascii_buffer()), (std::vector<uint8_t>{ 'A', ' ', ' ' }));
		EXPECT_EQ(capture.error_lines.size(), 2u);
	}
	for (const Vector<uint8_t> &empty : { String().to_utf8_buffer(), String().to_utf16_buffer(),
				 String().to_utf32_buffer(), String().to_ascii_buffer(), String().to_wchar_buffer() }) {
		EXPECT_TRUE(empty.is_empty());
	}
}

// Answers with the code page's name followed by the text's UTF-8 bytes.
class CodePageOS : public TestOS {
public:
	Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const override {
		return (p_encoding + ":" + p_string).to_utf8_buffer();
	}
};

TEST(StringEscape, MultibyteBuffer) {
	{
		ReportCapture capture;
		EXPECT_TRUE(String("abc").to_multibyte_char_buffer("CP1252").is_empty()); // no OS object yet
		EXPECT_EQ(capture.reports.size(), 1u);
	}
	CodePageOS os;
	EXPECT_EQ(bytes(String("ab").to_multibyte_char_buffer("CP1252")), bytes(String("CP1252:ab").to_utf8_buffer()));
	EXPECT_TRUE(String().to_multibyte_char_buffer("CP1252").is_empty());
}

} // namespace
