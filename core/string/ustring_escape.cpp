// String escapes (C, JSON, XML, URI), name validation, digests and byte buffers.

#include "core/string/ustring.h"

#include "core/crypto/crypto_core.h"
#include "core/io/ip_address.h"
#include "core/math/color.h"
#include "core/os/os.h"
#include "core/string/char_utils.h"
#include "core/templates/vector.h"

namespace {

const char HEX_UPPER[] = "0123456789ABCDEF";

// In the order the file-name rules list them.
const char INVALID_FILENAME_CHARS[] = ":/\\?*\"|%<>";

bool _is_invalid_filename_char(char32_t p_char) {
	for (const char *c = INVALID_FILENAME_CHARS; *c; c++) {
		if (p_char == char32_t(*c)) {
			return true;
		}
	}
	return false;
}

// Appends one code point without re-validating it.
void _put(String &r_str, char32_t p_char) {
	string_append_utf32_unchecked(r_str, &p_char, 1);
}

// Escapes single code points; p_escape gives the replacement text or null to copy.
// Equivalent to the sequence of whole-text replacements with the backslash first,
// since no replacement produces a code point that a later one would change again.
template <typename EscapeFunc>
String _escape_each(const String &p_this, EscapeFunc p_escape) {
	const int64_t len = p_this.length();
	const char32_t *src = p_this.get_data();
	int64_t first = 0;
	while (first < len && !p_escape(src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out;
	string_append_utf32_unchecked(out, src, first);
	for (int64_t i = first; i < len; i++) {
		const char *rep = p_escape(src[i]);
		if (rep) {
			out += rep;
		} else {
			_put(out, src[i]);
		}
	}
	return out;
}

Vector<uint8_t> _bytes(const uint8_t *p_src, int64_t p_len) {
	Vector<uint8_t> out;
	if (p_len <= 0 || out.resize(p_len) != OK) {
		return out;
	}
	uint8_t *w = out.ptrw();
	for (int64_t i = 0; i < p_len; i++) {
		w[i] = p_src[i];
	}
	return out;
}

String _uri_decode_common(const String &p_this, bool p_plus_is_space) {
	const CharString src = string_to_utf8(p_this);
	const uint8_t *b = reinterpret_cast<const uint8_t *>(src.get_data());
	const int64_t len = src.length();
	CharString res;
	if (res.resize(len + 1) != OK) {
		return p_this;
	}
	char *w = res.ptrw();
	int64_t n = 0;
	auto is_escape_char = [](uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
	auto upper_hex = [](uint8_t c) -> int {
		if (c >= '0' && c <= '9') {
			return c - '0';
		}
		if (c >= 'A' && c <= 'F') {
			return c - 'A' + 10;
		}
		return -1;
	};
	for (int64_t i = 0; i < len; i++) {
		const uint8_t c = b[i];
		if (c == '+' && p_plus_is_space) {
			w[n++] = ' ';
		} else if (c == '%' && i + 2 < len) {
			const uint8_t c1 = b[i + 1];
			const uint8_t c2 = b[i + 2];
			if (!is_escape_char(c1)) {
				w[n++] = '%';
			} else if (!is_escape_char(c2)) {
				// The "%" is dropped; the next bytes are read as they come.
			} else {
				const int h1 = upper_hex(c1);
				const int h2 = upper_hex(c2);
				const int value = (h1 < 0 || h2 < 0) ? 0 : h1 * 16 + h2;
				if (value == 0) {
					// Not a byte escape (or a NUL, which would cut the text): kept as written.
					w[n++] = '%';
				} else {
					w[n++] = char(uint8_t(value));
					i += 2;
				}
			}
		} else {
			w[n++] = char(c);
		}
	}
	w[n] = 0;
	String out;
	(void)string_parse_utf8(out, res.get_data(), n); // bad bytes are replaced and reported
	return out;
}

} // namespace

/* C and JSON */

String String::c_escape() const {
	return _escape_each(*this, [](char32_t c) -> const char * {
		switch (c) {
			case '\\':
				return "\\\\";
			case '\a':
				return "\\a";
			case '\b':
				return "\\b";
			case '\f':
				return "\\f";
			case '\n':
				return "\\n";
			case '\r':
				return "\\r";
			case '\t':
				return "\\t";
			case '\v':
				return "\\v";
			case '\'':
				return "\\'";
			case '"':
				return "\\\"";
			default:
				return nullptr;
		}
	});
}

// Whole-text replacements, one kind after another, the escaped backslash last.
String String::c_unescape() const {
	String s = *this;
	s = s.replace("\\a", "\a");
	s = s.replace("\\b", "\b");
	s = s.replace("\\f", "\f");
	s = s.replace("\\n", "\n");
	s = s.replace("\\r", "\r");
	s = s.replace("\\t", "\t");
	s = s.replace("\\v", "\v");
	s = s.replace("\\'", "'");
	s = s.replace("\\\"", "\"");
	s = s.replace("\\\\", "\\");
	return s;
}

String String::c_escape_multiline() const {
	return _escape_each(*this, [](char32_t c) -> const char * {
		if (c == '\\') {
			return "\\\\";
		}
		if (c == '"') {
			return "\\\"";
		}
		return nullptr;
	});
}

String String::json_escape() const {
	static const char *const controls[32] = {
		"\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
		"\\b", "\\t", "\\n", "\\u000b", "\\f", "\\r", "\\u000e", "\\u000f",
		"\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
		"\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"
	};
	return _escape_each(*this, [](char32_t c) -> const char * {
		if (c < 32) {
			return controls[c];
		}
		if (c == '\\') {
			return "\\\\";
		}
		if (c == '"') {
			return "\\\"";
		}
		return nullptr;
	});
}

/* XML */

String String::xml_escape(bool p_escape_quotes) const {
	return _escape_each(*this, [p_escape_quotes](char32_t c) -> const char * {
		switch (c) {
			case '&':
				return "&amp;";
			case '<':
				return "&lt;";
			case '>':
				return "&gt;";
			case '\'':
				return p_escape_quotes ? "&apos;" : nullptr;
			case '"':
				return p_escape_quotes ? "&quot;" : nullptr;
			default:
				return nullptr;
		}
	});
}

namespace {

// Decodes the entity at p_src[0] == '&' (p_left code points available). Gives the
// number of code points it spans and writes its value, or 0 for no valid entity.
int64_t _xml_entity(const char32_t *p_src, int64_t p_left, char32_t &r_value) {
	if (p_left < 4) {
		return 0;
	}
	auto is = [&](const char *p_text) {
		int64_t k = 0;
		for (; p_text[k]; k++) {
			if (k >= p_left || p_src[k] != char32_t(p_text[k])) {
				return false;
			}
		}
		return true;
	};
	if (is("&lt;")) {
		r_value = '<';
		return 4;
	}
	if (is("&gt;")) {
		r_value = '>';
		return 4;
	}
	if (p_src[1] == '#') {
		uint64_t value = 0;
		int64_t k = 2;
		int digits = 0;
		if (p_src[2] == 'x') {
			k = 3;
			for (; k < p_left && p_src[k] != ';'; k++) {
				const int h = hex_digit_value(p_src[k]);
				if (h < 0 || ++digits > 8) {
					return 0;
				}
				value = value * 16 + uint64_t(h);
			}
		} else {
			for (; k < p_left && p_src[k] != ';'; k++) {
				if (!is_digit(p_src[k])) {
					return 0;
				}
				value = value * 10 + (p_src[k] - '0');
				if (value > 4294967295u) {
					return 0;
				}
			}
		}
		if (k >= p_left || value == 0) {
			return 0;
		}
		r_value = char32_t(value);
		return k + 1;
	}
	if (is("&amp;")) {
		r_value = '&';
		return 5;
	}
	if (p_left >= 6 && is("&apos;")) {
		r_value = '\'';
		return 6;
	}
	if (p_left >= 6 && is("&quot;")) {
		r_value = '"';
		return 6;
	}
	return 0;
}

} // namespace

String String::xml_unescape() const {
	const int64_t len = length();
	const char32_t *src = get_data();
	// First pass: the result length.
	int64_t out_len = 0;
	for (int64_t i = 0; i < len; i++) {
		char32_t value = 0;
		if (src[i] == '&') {
			const int64_t span = _xml_entity(src + i, len - i, value);
			if (span > 0) {
				i += span - 1;
			}
		}
		out_len++;
	}
	String out;
	if (out_len == 0 || out.resize(out_len + 1) != OK) {
		return out;
	}
	char32_t *w = out.ptrw();
	for (int64_t i = 0; i < len; i++) {
		char32_t value = 0;
		const int64_t span = src[i] == '&' ? _xml_entity(src + i, len - i, value) : 0;
		if (span > 0) {
			*w++ = value;
			i += span - 1;
		} else {
			*w++ = src[i];
		}
	}
	*w = 0;
	return out;
}

/* URI */

String String::uri_encode() const {
	const CharString utf8 = string_to_utf8(*this);
	const uint8_t *b = reinterpret_cast<const uint8_t *>(utf8.get_data());
	const int64_t len = utf8.length();
	String out;
	for (int64_t i = 0; i < len; i++) {
		const uint8_t c = b[i];
		if (is_ascii_alphabet_char(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
			_put(out, c);
		} else {
			const char esc[4] = { '%', HEX_UPPER[c >> 4], HEX_UPPER[c & 15], 0 };
			out += esc;
		}
	}
	return out;
}

String String::uri_decode() const {
	return _uri_decode_common(*this, true);
}

String String::uri_file_decode() const {
	return _uri_decode_common(*this, false);
}

/* Names and identifiers */

String String::validate_node_name() const {
	return replace_chars(".:@/\"%", '_');
}

String String::validate_filename() const {
	return strip_edges().replace_chars(String(INVALID_FILENAME_CHARS), '_');
}

bool String::is_valid_filename() const {
	const String stripped = strip_edges();
	if (*this != stripped || stripped.is_empty()) {
		return false;
	}
	const int64_t len = length();
	const char32_t *src = get_data();
	for (int64_t i = 0; i < len; i++) {
		if (_is_invalid_filename_char(src[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_ascii_identifier() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *src = get_data();
	if (is_digit(src[0])) {
		return false;
	}
	for (int64_t i = 0; i < len; i++) {
		if (!(is_ascii_alphabet_char(src[i]) || is_digit(src[i]) || src[i] == '_')) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_unicode_identifier() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *src = get_data();
	if (!is_unicode_identifier_start(src[0])) {
		return false;
	}
	for (int64_t i = 1; i < len; i++) {
		if (!is_unicode_identifier_continue(src[i])) {
			return false;
		}
	}
	return true;
}

String String::validate_unicode_identifier() const {
	if (is_empty()) {
		return "_";
	}
	String out;
	if (!is_unicode_identifier_start(get_data()[0])) {
		out = "_";
	}
	const int64_t len = length();
	const char32_t *src = get_data();
	for (int64_t i = 0; i < len; i++) {
		_put(out, is_unicode_identifier_continue(src[i]) ? src[i] : U'_');
	}
	return out;
}

bool String::is_valid_ip_address() const {
	return IPAddress::is_valid_address_string(*this);
}

bool String::is_valid_html_color() const {
	return Color::html_is_valid(*this);
}

/* Digests */

Vector<uint8_t> String::md5_buffer() const {
	const CharString cs = string_to_utf8(*this);
	unsigned char hash[16];
	if (CryptoCore::md5(reinterpret_cast<const uint8_t *>(cs.get_data()), int(cs.length()), hash) != OK) {
		return Vector<uint8_t>();
	}
	return _bytes(hash, 16);
}

Vector<uint8_t> String::sha1_buffer() const {
	const CharString cs = string_to_utf8(*this);
	unsigned char hash[20];
	if (CryptoCore::sha1(reinterpret_cast<const uint8_t *>(cs.get_data()), int(cs.length()), hash) != OK) {
		return Vector<uint8_t>();
	}
	return _bytes(hash, 20);
}

Vector<uint8_t> String::sha256_buffer() const {
	const CharString cs = string_to_utf8(*this);
	unsigned char hash[32];
	if (CryptoCore::sha256(reinterpret_cast<const uint8_t *>(cs.get_data()), int(cs.length()), hash) != OK) {
		return Vector<uint8_t>();
	}
	return _bytes(hash, 32);
}

String String::md5_text() const {
	const Vector<uint8_t> hash = md5_buffer();
	return hex_encode_buffer(hash.ptr(), int(hash.size()));
}

String String::sha1_text() const {
	const Vector<uint8_t> hash = sha1_buffer();
	return hex_encode_buffer(hash.ptr(), int(hash.size()));
}

String String::sha256_text() const {
	const Vector<uint8_t> hash = sha256_buffer();
	return hex_encode_buffer(hash.ptr(), int(hash.size()));
}

/* Byte buffers */

Vector<uint8_t> String::to_ascii_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const CharString cs = string_to_ascii(*this);
	return _bytes(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length());
}

Vector<uint8_t> String::to_utf8_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const CharString cs = string_to_utf8(*this);
	return _bytes(reinterpret_cast<const uint8_t *>(cs.get_data()), cs.length());
}

Vector<uint8_t> String::to_utf16_buffer() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const Char16String cs = string_to_utf16(*this);
	const int64_t units = cs.length();
	Vector<uint8_t> out;
	if (out.resize(units * 2) != OK) {
		return Vector<uint8_t>();
	}
	uint8_t *w = out.ptrw();
	const char16_t *r = cs.get_data();
	for (int64_t i = 0; i < units; i++) {
		w[i * 2] = uint8_t(r[i] & 0xff);
		w[i * 2 + 1] = uint8_t(r[i] >> 8);
	}
	return out;
}

Vector<uint8_t> String::to_utf32_buffer() const {
	const int64_t len = length();
	Vector<uint8_t> out;
	if (len == 0 || out.resize(len * 4) != OK) {
		return out;
	}
	uint8_t *w = out.ptrw();
	const char32_t *r = get_data();
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = r[i];
		w[i * 4] = uint8_t(c);
		w[i * 4 + 1] = uint8_t(c >> 8);
		w[i * 4 + 2] = uint8_t(c >> 16);
		w[i * 4 + 3] = uint8_t(c >> 24);
	}
	return out;
}

Vector<uint8_t> String::to_wchar_buffer() const {
	return to_utf16_buffer();
}

Vector<uint8_t> String::to_multibyte_char_buffer(const String &p_encoding) const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	const OS *os = OS::get_singleton();
	ERR_FAIL_NULL_V(os, Vector<uint8_t>());
	return os->string_to_multibyte(p_encoding, *this);
}
