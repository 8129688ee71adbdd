#include "core/string/ustring.h"

#include "core/string/print_string.h"
#include "core/templates/vector.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

const char CharString::_null = 0;
const char16_t Char16String::_null = 0;
const char32_t String::_null = 0;

static constexpr char32_t REPLACEMENT_CHAR = 0xfffd;

namespace {

// Formats a conversion problem and reports it. The texts are short and fixed; 256
// bytes hold the longest with room to spare.
void _unicode_error(bool p_replaced, const char *p_format, ...) __attribute__((format(printf, 2, 3)));
void _unicode_error(bool p_replaced, const char *p_format, ...) {
	char buf[256];
	va_list argp;
	va_start(argp, p_format);
	vsnprintf(buf, sizeof(buf), p_format, argp);
	va_end(argp);
	unicode_error_report(String(buf), p_replaced);
}

template <typename C>
int64_t _cstr_len(const C *p_cstr) {
	int64_t len = 0;
	while (p_cstr[len]) {
		len++;
	}
	return len;
}

int64_t _cstr_len(const char *p_cstr) {
	return int64_t(strlen(p_cstr));
}

} // namespace

void unicode_error_report(const String &p_message, bool p_replaced) {
	String line;
	if (p_replaced) {
		line = String("Unicode parsing error, some characters were replaced with ") + REPLACEMENT_CHAR + " (U+FFFD): ";
	} else {
		line = "Unicode parsing error: ";
	}
	line += p_message;
	print_error_line(line);
}

/* CharString */

const char &CharString::operator[](Size p_index) const {
	if (p_index == size()) {
		return _null;
	}
	return _cowdata.get(p_index);
}

bool CharString::operator==(const CharString &p_other) const {
	const Size len = length();
	return len == p_other.length() && memcmp(get_data(), p_other.get_data(), size_t(len)) == 0;
}

bool CharString::operator<(const CharString &p_other) const {
	const unsigned char *a = reinterpret_cast<const unsigned char *>(get_data());
	const unsigned char *b = reinterpret_cast<const unsigned char *>(p_other.get_data());
	while (*a && *a == *b) {
		a++;
		b++;
	}
	return *a < *b;
}

CharString &CharString::operator+=(char p_char) {
	const Size len = length();
	if (resize(len + 2) != OK) {
		return *this;
	}
	char *w = ptrw();
	w[len] = p_char;
	w[len + 1] = 0;
	return *this;
}

uint32_t CharString::hash() const {
	uint32_t h = 5381;
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(get_data()); *c; c++) {
		h = h * 33 + *c;
	}
	return h;
}

CharString::CharString(const char *p_cstr) {
	if (p_cstr) {
		*this = CharString(p_cstr, _cstr_len(p_cstr));
	}
}

CharString::CharString(const char *p_cstr, Size p_len) {
	if (!p_cstr || p_len <= 0) {
		return;
	}
	if (resize(p_len + 1) != OK) {
		return;
	}
	char *w = ptrw();
	memcpy(w, p_cstr, size_t(p_len));
	w[p_len] = 0;
}

CharString &CharString::operator=(const char *p_cstr) {
	*this = CharString(p_cstr);
	return *this;
}

/* Char16String */

const char16_t &Char16String::operator[](Size p_index) const {
	if (p_index == size()) {
		return _null;
	}
	return _cowdata.get(p_index);
}

bool Char16String::operator==(const Char16String &p_other) const {
	const Size len = length();
	return len == p_other.length() && memcmp(get_data(), p_other.get_data(), size_t(len) * sizeof(char16_t)) == 0;
}

Char16String::Char16String(const char16_t *p_cstr) {
	if (p_cstr) {
		*this = Char16String(p_cstr, _cstr_len(p_cstr));
	}
}

Char16String::Char16String(const char16_t *p_cstr, Size p_len) {
	if (!p_cstr || p_len <= 0) {
		return;
	}
	if (resize(p_len + 1) != OK) {
		return;
	}
	char16_t *w = ptrw();
	memcpy(w, p_cstr, size_t(p_len) * sizeof(char16_t));
	w[p_len] = 0;
}

/* String: construction and appending */

String::String(const char *p_cstr) {
	if (p_cstr) {
		string_append_latin1(*this, p_cstr, _cstr_len(p_cstr));
	}
}

String::String(const char *p_cstr, Size p_len) {
	if (p_cstr) {
		string_append_latin1(*this, p_cstr, p_len < 0 ? _cstr_len(p_cstr) : p_len);
	}
}

String::String(const char32_t *p_cstr) {
	if (p_cstr) {
		(void)string_append_utf32(*this, p_cstr, _cstr_len(p_cstr)); // bad code points are replaced and reported
	}
}

String::String(const char32_t *p_cstr, Size p_len) {
	if (p_cstr) {
		// Bad code points are replaced and reported.
		(void)string_append_utf32(*this, p_cstr, p_len < 0 ? _cstr_len(p_cstr) : p_len);
	}
}

String::String(const wchar_t *p_cstr) {
	*this += p_cstr;
}

String &String::operator=(const char *p_cstr) {
	*this = String(p_cstr);
	return *this;
}

String &String::operator=(const char32_t *p_cstr) {
	*this = String(p_cstr);
	return *this;
}

String &String::operator+=(const char32_t *p_cstr) {
	if (p_cstr) {
		(void)string_append_utf32(*this, p_cstr, _cstr_len(p_cstr)); // bad code points are replaced and reported
	}
	return *this;
}

String &String::operator+=(const char16_t *p_cstr) {
	String decoded;
	(void)string_parse_utf16(decoded, p_cstr, -1); // bad bytes are replaced and reported
	*this += decoded;
	return *this;
}

String &String::operator+=(const wchar_t *p_cstr) {
	static_assert(sizeof(wchar_t) == sizeof(char32_t), "wchar_t holds UTF-32 on this platform");
	if (p_cstr) {
		// Bad code points are replaced and reported.
		(void)string_append_utf32(*this, reinterpret_cast<const char32_t *>(p_cstr), _cstr_len(p_cstr));
	}
	return *this;
}

String String::operator+(const String &p_other) const {
	String res = *this;
	res += p_other;
	return res;
}

String String::operator+(const char *p_cstr) const {
	String res = *this;
	res += p_cstr;
	return res;
}

String String::operator+(const char32_t *p_cstr) const {
	String res = *this;
	res += p_cstr;
	return res;
}

String String::operator+(char32_t p_char) const {
	String res = *this;
	res += p_char;
	return res;
}

String operator+(const char *p_cstr, const String &p_str) {
	String res(p_cstr);
	res += p_str;
	return res;
}

String operator+(const char32_t *p_cstr, const String &p_str) {
	String res(p_cstr);
	res += p_str;
	return res;
}

String operator+(char32_t p_char, const String &p_str) {
	String res;
	res += p_char;
	res += p_str;
	return res;
}

// Makes room for p_count more code points plus the terminator; returns the write
// position, or null when the block cannot grow.
static char32_t *_grow_for_append(String &r_str, int64_t p_count) {
	const int64_t len = r_str.length();
	if (r_str.resize(len + p_count + 1) != OK) {
		return nullptr;
	}
	return r_str.ptrw() + len;
}

// The appends below copy in one plain pass that also notes whether anything needs
// replacing; only then do they go over the span again to report and replace.

void string_append_latin1(String &r_str, const char *p_cstr, int64_t p_count) {
	if (!p_cstr) {
		return;
	}
	if (p_count < 0) {
		p_count = _cstr_len(p_cstr);
	}
	if (p_count == 0) {
		return;
	}
	char32_t *dst = _grow_for_append(r_str, p_count);
	if (!dst) {
		return;
	}
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_cstr);
	bool has_nul = false;
	for (int64_t i = 0; i < p_count; i++) {
		dst[i] = src[i];
		has_nul |= src[i] == 0;
	}
	dst[p_count] = 0;
	if (!has_nul) {
		return;
	}
	for (int64_t i = 0; i < p_count; i++) {
		if (src[i] == 0) {
			_unicode_error(true, "Unexpected NUL character");
			dst[i] = REPLACEMENT_CHAR;
		}
	}
}

Error string_append_ascii(String &r_str, const char *p_cstr, int64_t p_count) {
	if (!p_cstr) {
		return OK;
	}
	if (p_count < 0) {
		p_count = _cstr_len(p_cstr);
	}
	if (p_count == 0) {
		return OK;
	}
	char32_t *dst = _grow_for_append(r_str, p_count);
	if (!dst) {
		return ERR_OUT_OF_MEMORY;
	}
	const uint8_t *src = reinterpret_cast<const uint8_t *>(p_cstr);
	bool has_bad = false;
	for (int64_t i = 0; i < p_count; i++) {
		dst[i] = src[i];
		has_bad |= uint8_t(src[i] - 1) >= 0x7f; // 0 or 128 and above
	}
	dst[p_count] = 0;
	if (!has_bad) {
		return OK;
	}
	Error result = OK;
	for (int64_t i = 0; i < p_count; i++) {
		const uint8_t c = src[i];
		if (c == 0) {
			_unicode_error(true, "Unexpected NUL character");
			dst[i] = REPLACEMENT_CHAR;
		} else if (c >= 0x80) {
			_unicode_error(true, "Invalid ASCII codepoint (%x)", unsigned(c));
			dst[i] = REPLACEMENT_CHAR;
			result = ERR_INVALID_DATA;
		}
	}
	return result;
}

Error string_append_utf32(String &r_str, const char32_t *p_cstr, int64_t p_count) {
	if (!p_cstr) {
		return OK;
	}
	if (p_count < 0) {
		p_count = _cstr_len(p_cstr);
	}
	if (p_count == 0) {
		return OK;
	}
	char32_t *dst = _grow_for_append(r_str, p_count);
	if (!dst) {
		return ERR_OUT_OF_MEMORY;
	}
	bool has_bad = false;
	for (int64_t i = 0; i < p_count; i++) {
		const uint32_t c = p_cstr[i];
		dst[i] = c;
		// Valid: 1 to D7FF, or E000 to 10FFFF.
		has_bad |= !((c - 1u < 0xd7ffu) | (c - 0xe000u < 0x102000u));
	}
	dst[p_count] = 0;
	if (!has_bad) {
		return OK;
	}
	Error result = OK;
	for (int64_t i = 0; i < p_count; i++) {
		const char32_t c = p_cstr[i];
		if (c == 0) {
			_unicode_error(true, "Unexpected NUL character");
			dst[i] = REPLACEMENT_CHAR;
			result = ERR_PARSE_ERROR;
		} else if (c >= 0xd800 && c <= 0xdfff) {
			_unicode_error(true, "Unpaired surrogate (%x)", unsigned(c));
			dst[i] = REPLACEMENT_CHAR;
			result = ERR_PARSE_ERROR;
		} else if (c > 0x10ffff) {
			_unicode_error(true, "Invalid unicode codepoint (%x)", unsigned(c));
			dst[i] = REPLACEMENT_CHAR;
			result = ERR_PARSE_ERROR;
		}
	}
	return result;
}

void string_append_utf32_unchecked(String &r_str, const char32_t *p_cstr, int64_t p_count) {
	if (!p_cstr || p_count <= 0) {
		return;
	}
	char32_t *dst = _grow_for_append(r_str, p_count);
	if (!dst) {
		return;
	}
	memcpy(dst, p_cstr, size_t(p_count) * sizeof(char32_t));
	dst[p_count] = 0;
}

void string_append_string(String &r_str, const String &p_other) {
	if (r_str.is_empty()) {
		r_str = p_other; // shares the block
		return;
	}
	const int64_t count = p_other.length();
	if (count == 0) {
		return;
	}
	const int64_t len = r_str.length();
	char32_t *dst = _grow_for_append(r_str, count);
	if (!dst) {
		return;
	}
	// Growing may have moved the block when p_other is r_str itself; its text is then
	// the start of the grown block. Another value sharing the block keeps the old one.
	const char32_t *src = &p_other == &r_str ? dst - len : p_other.ptr();
	memcpy(dst, src, size_t(count) * sizeof(char32_t));
	dst[count] = 0;
}

/* String: comparison and hash */


bool String::operator==(const char *p_cstr) const {
	const uint8_t *b = reinterpret_cast<const uint8_t *>(p_cstr ? p_cstr : "");
	const Size len = length();
	const char32_t *c = get_data();
	for (Size i = 0; i < len; i++) {
		if (b[i] == 0 || c[i] != b[i]) {
			return false;
		}
	}
	return b[len] == 0;
}

bool String::operator==(const char32_t *p_cstr) const {
	const char32_t *b = p_cstr ? p_cstr : U"";
	const Size len = length();
	const char32_t *c = get_data();
	for (Size i = 0; i < len; i++) {
		if (b[i] == 0 || c[i] != b[i]) {
			return false;
		}
	}
	return b[len] == 0;
}

bool String::operator<(const String &p_other) const {
	const char32_t *a = get_data();
	const char32_t *b = p_other.get_data();
	const Size la = length();
	const Size lb = p_other.length();
	const Size n = la < lb ? la : lb;
	for (Size i = 0; i < n; i++) {
		if (a[i] != b[i]) {
			return a[i] < b[i];
		}
	}
	return la < lb;
}

bool String::operator<(const char32_t *p_cstr) const {
	const char32_t *a = get_data();
	const char32_t *b = p_cstr ? p_cstr : U"";
	const Size la = length();
	Size i = 0;
	for (; i < la && b[i] != 0; i++) {
		if (a[i] != b[i]) {
			return a[i] < b[i];
		}
	}
	// One ran out: the shorter orders first.
	return i == la && b[i] != 0;
}

bool operator==(const char *p_cstr, const String &p_str) {
	return p_str == p_cstr;
}

bool operator!=(const char *p_cstr, const String &p_str) {
	return !(p_str == p_cstr);
}

bool operator==(const char32_t *p_cstr, const String &p_str) {
	return p_str == p_cstr;
}

bool operator!=(const char32_t *p_cstr, const String &p_str) {
	return !(p_str == p_cstr);
}

uint32_t String::hash() const {
	// Eight code points per step: h * 33^8 + c0 * 33^7 + ... + c7 in wrapping arithmetic
	// gives the same value as eight single steps with a far shorter dependency chain.
	// A NUL inside the text ends the hash, as for the NUL-terminated form.
	constexpr uint32_t p1 = 33u, p2 = p1 * p1, p3 = p2 * p1, p4 = p3 * p1;
	constexpr uint32_t p5 = p4 * p1, p6 = p5 * p1, p7 = p6 * p1, p8 = p7 * p1;
	const Size len = length();
	const char32_t *c = ptr();
	uint32_t h = 5381;
	Size i = 0;
	for (; i + 8 <= len; i += 8) {
		const char32_t *s = c + i;
		if (!(s[0] && s[1] && s[2] && s[3] && s[4] && s[5] && s[6] && s[7])) {
			break;
		}
		h = h * p8 + (uint32_t(s[0]) * p7 + uint32_t(s[1]) * p6) + (uint32_t(s[2]) * p5 + uint32_t(s[3]) * p4) +
				(uint32_t(s[4]) * p3 + uint32_t(s[5]) * p2) + (uint32_t(s[6]) * p1 + uint32_t(s[7]));
	}
	for (; i < len && c[i]; i++) {
		h = h * 33 + uint32_t(c[i]);
	}
	return h;
}

uint32_t String::hash(const char32_t *p_cstr) {
	uint32_t h = 5381;
	for (const char32_t *c = p_cstr; *c; c++) {
		h = h * 33 + uint32_t(*c);
	}
	return h;
}

uint32_t String::hash(const char *p_cstr) {
	uint32_t h = 5381;
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_cstr); *c; c++) {
		h = h * 33 + *c;
	}
	return h;
}

/* UTF-8 */

Error string_parse_utf8(String &r_str, const char *p_utf8, int64_t p_len) {
	if (!p_utf8) {
		return ERR_INVALID_DATA;
	}
	const uint8_t *u = reinterpret_cast<const uint8_t *>(p_utf8);

	// Byte order mark. The checks stop at the first byte that differs, so a shorter
	// NUL-terminated input is never read past its end.
	if ((p_len < 0 || p_len >= 3) && u[0] == 0xef && u[1] == 0xbb && u[2] == 0xbf) {
		u += 3;
		if (p_len >= 0) {
			p_len -= 3;
		}
	}
	if (p_len < 0) {
		p_len = _cstr_len(u);
	}
	if (p_len == 0) {
		return OK;
	}

	const int64_t start = r_str.length();
	char32_t *dst = _grow_for_append(r_str, p_len);
	if (!dst) {
		return ERR_OUT_OF_MEMORY;
	}

	Error result = OK;
	int64_t out = 0;
	int64_t p = 0;
	// Byte p + i, or -1 when it is missing (past the end or a zero byte).
	auto byte_at = [&](int64_t i) -> int {
		if (p + i >= p_len) {
			return -1;
		}
		const uint8_t b = u[p + i];
		return b == 0 ? -1 : int(b);
	};
	auto is_cont = [](int b) { return b >= 0x80 && b <= 0xbf; };
	auto bad = [&](int64_t advance) {
		dst[out++] = REPLACEMENT_CHAR;
		result = ERR_INVALID_DATA;
		p += advance;
	};

	while (p < p_len) {
		const unsigned l = u[p];
		if (l == 0) {
			break; // the text ends here; what follows is dropped
		}
		if (l < 0x80) {
			dst[out++] = l;
			p += 1;
		} else if (l >= 0xc0 && l <= 0xdf) {
			const int b2 = byte_at(1);
			if (b2 < 0) {
				_unicode_error(true, "Missing %x UTF-8 continuation byte", l);
				bad(1);
			} else if (!is_cont(b2)) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x", unsigned(b2), l);
				bad(1);
			} else if (l <= 0xc1) {
				_unicode_error(false, "Overlong encoding (%x %x)", l, unsigned(b2));
				bad(1);
			} else {
				dst[out++] = ((l & 0x1f) << 6) | (unsigned(b2) & 0x3f);
				p += 2;
			}
		} else if (l >= 0xe0 && l <= 0xef) {
			const int lo = l == 0xe0 ? 0xa0 : 0x80;
			const int hi = l == 0xed ? 0x9f : 0xbf;
			const int b2 = byte_at(1);
			if (b2 < 0) {
				_unicode_error(true, "Missing %x UTF-8 continuation byte", l);
				bad(1);
				continue;
			}
			if (b2 < lo || b2 > hi) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x", unsigned(b2), l);
				bad(1);
				continue;
			}
			const int b3 = byte_at(2);
			if (b3 < 0) {
				_unicode_error(true, "Missing %x %x UTF-8 continuation byte", l, unsigned(b2));
				bad(1);
				continue;
			}
			if (!is_cont(b3)) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x %x", unsigned(b3), l,
						unsigned(b2));
				bad(2);
				continue;
			}
			const char32_t c = ((l & 0x0f) << 12) | ((unsigned(b2) & 0x3f) << 6) | (unsigned(b3) & 0x3f);
			if (c < 0x800) {
				_unicode_error(false, "Overlong encoding (%x %x %x)", l, unsigned(b2), unsigned(b3));
				bad(1);
				continue;
			}
			dst[out++] = c;
			p += 3;
		} else if (l >= 0xf0 && l <= 0xf7) {
			const int lo = l == 0xf0 ? 0x90 : 0x80;
			const int hi = l == 0xf4 ? 0x8f : 0xbf;
			const int b2 = byte_at(1);
			if (b2 < 0) {
				_unicode_error(true, "Missing %x UTF-8 continuation byte", l);
				bad(1);
				continue;
			}
			if (b2 < lo || b2 > hi) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x", unsigned(b2), l);
				bad(1);
				continue;
			}
			const int b3 = byte_at(2);
			if (b3 < 0) {
				_unicode_error(true, "Missing %x %x UTF-8 continuation byte", l, unsigned(b2));
				bad(1);
				continue;
			}
			if (!is_cont(b3)) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x %x", unsigned(b3), l,
						unsigned(b2));
				bad(2);
				continue;
			}
			const int b4 = byte_at(3);
			if (b4 < 0) {
				_unicode_error(true, "Missing %x %x %x UTF-8 continuation byte", l, unsigned(b2), unsigned(b3));
				bad(1);
				continue;
			}
			if (!is_cont(b4)) {
				_unicode_error(false, "Byte %x is not a correct continuation byte after %x %x %x", unsigned(b4), l,
						unsigned(b2), unsigned(b3));
				bad(3);
				continue;
			}
			const char32_t c = ((l & 0x07) << 18) | ((unsigned(b2) & 0x3f) << 12) | ((unsigned(b3) & 0x3f) << 6) |
					(unsigned(b4) & 0x3f);
			if (c > 0x10ffff) {
				_unicode_error(true, "Invalid unicode codepoint (%u)", unsigned(c));
				bad(1);
				continue;
			}
			if (c < 0x10000) {
				_unicode_error(false, "Overlong encoding (%x %x %x %x)", l, unsigned(b2), unsigned(b3), unsigned(b4));
				bad(1);
				continue;
			}
			dst[out++] = c;
			p += 4;
		} else {
			_unicode_error(true, "Invalid UTF-8 leading byte (%x)", l);
			bad(1);
		}
	}

	// Shrink once to what was stored; dst is not used past this point.
	const int64_t final_len = start + out;
	if (final_len == 0) {
		ERR_FAIL_COND_V(r_str.resize(0) != OK, ERR_OUT_OF_MEMORY);
	} else {
		r_str.ptrw()[final_len] = 0;
		ERR_FAIL_COND_V(r_str.resize(final_len + 1) != OK, ERR_OUT_OF_MEMORY);
	}
	return result;
}

CharString string_to_utf8(const String &p_str, Vector<uint8_t> *r_length_map) {
	const int64_t len = p_str.length();
	if (r_length_map) {
		ERR_FAIL_COND_V(r_length_map->resize(len) != OK, CharString());
	}
	if (len == 0) {
		return CharString();
	}
	const char32_t *d = p_str.get_data();

	int64_t fl = 0;
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = d[i];
		uint8_t n;
		if (c < 0x80) {
			n = 1;
		} else if (c < 0x800) {
			n = 2;
		} else if (c < 0x10000) {
			n = 3;
		} else if (c < 0x200000) {
			n = 4;
		} else if (c < 0x4000000) {
			_unicode_error(false, "Invalid unicode codepoint (%x)", c);
			n = 5;
		} else if (c < 0x80000000) {
			_unicode_error(false, "Invalid unicode codepoint (%x)", c);
			n = 6;
		} else {
			_unicode_error(true, "Invalid unicode codepoint (%x), cannot represent as UTF-8", c);
			n = 3;
		}
		fl += n;
		if (r_length_map) {
			r_length_map->ptrw()[i] = n;
		}
	}

	CharString utf8s;
	if (utf8s.resize(fl + 1) != OK) {
		return CharString();
	}
	uint8_t *cdst = reinterpret_cast<uint8_t *>(utf8s.ptrw());
	auto put_tail = [&](uint32_t c, int count) {
		for (int k = count - 1; k >= 0; k--) {
			*cdst++ = uint8_t(0x80 | ((c >> (6 * k)) & 0x3f));
		}
	};
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = d[i];
		if (c < 0x80) {
			*cdst++ = uint8_t(c);
		} else if (c < 0x800) {
			*cdst++ = uint8_t(0xc0 | (c >> 6));
			put_tail(c, 1);
		} else if (c < 0x10000) {
			*cdst++ = uint8_t(0xe0 | (c >> 12));
			put_tail(c, 2);
		} else if (c < 0x200000) {
			*cdst++ = uint8_t(0xf0 | (c >> 18));
			put_tail(c, 3);
		} else if (c < 0x4000000) {
			*cdst++ = uint8_t(0xf8 | (c >> 24));
			put_tail(c, 4);
		} else if (c < 0x80000000) {
			*cdst++ = uint8_t(0xfc | (c >> 30));
			put_tail(c, 5);
		} else {
			_unicode_error(true, "Non scalar value (%x)", c);
			*cdst++ = 0xef;
			*cdst++ = 0xbf;
			*cdst++ = 0xbd;
		}
	}
	*cdst = 0;
	return utf8s;
}

/* UTF-16 */

Error string_parse_utf16(String &r_str, const char16_t *p_utf16, int64_t p_len, bool p_default_little_endian) {
	if (!p_utf16) {
		return ERR_INVALID_DATA;
	}
	if (p_len < 0) {
		p_len = _cstr_len(p_utf16);
	}
	if (p_len == 0) {
		return OK;
	}

	const char16_t *src = p_utf16;
	bool byteswap = !p_default_little_endian;
	if (src[0] == 0xfeff) {
		byteswap = false;
		src++;
		p_len--;
	} else if (src[0] == 0xfffe) {
		byteswap = true;
		src++;
		p_len--;
	}
	if (p_len == 0) {
		return OK;
	}
	auto unit = [&](int64_t i) -> uint32_t {
		const char16_t c = src[i];
		return byteswap ? uint32_t(char16_t((c >> 8) | (c << 8))) : uint32_t(c);
	};
	auto is_lead = [](uint32_t c) { return c >= 0xd800 && c <= 0xdbff; };
	auto is_trail = [](uint32_t c) { return c >= 0xdc00 && c <= 0xdfff; };

	// First pass: count and report.
	Error result = OK;
	int64_t count = 0;
	for (int64_t i = 0; i < p_len; i++) {
		const uint32_t c = unit(i);
		if (is_lead(c)) {
			if (i + 1 >= p_len) {
				_unicode_error(false, "Unpaired lead surrogate (%x [eol])", c);
				result = ERR_PARSE_ERROR;
			} else if (!is_trail(unit(i + 1))) {
				_unicode_error(false, "Unpaired lead surrogate (%x [trail?] %x)", c, unit(i + 1));
				result = ERR_PARSE_ERROR;
			} else {
				i++; // a pair
			}
		} else if (is_trail(c)) {
			_unicode_error(false, "Unpaired trail surrogate (%x [lead?] %x)", i > 0 ? unit(i - 1) : 0u, c);
			result = ERR_PARSE_ERROR;
		}
		count++;
	}
	if (count == 0) {
		return result;
	}

	// Second pass: store.
	char32_t *dst = _grow_for_append(r_str, count);
	if (!dst) {
		return ERR_OUT_OF_MEMORY;
	}
	int64_t out = 0;
	for (int64_t i = 0; i < p_len; i++) {
		const uint32_t c = unit(i);
		if (is_lead(c) && i + 1 < p_len && is_trail(unit(i + 1))) {
			dst[out++] = ((c - 0xd800) << 10) + (unit(i + 1) - 0xdc00) + 0x10000;
			i++;
		} else {
			dst[out++] = c;
		}
	}
	dst[out] = 0;
	return result;
}

Char16String string_to_utf16(const String &p_str) {
	const int64_t len = p_str.length();
	if (len == 0) {
		return Char16String();
	}
	const char32_t *d = p_str.get_data();

	int64_t fl = 0;
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = d[i];
		if (c <= 0xffff) {
			if (c >= 0xd800 && c <= 0xdfff) {
				_unicode_error(false, "Unpaired surrogate (%x)", c);
			}
			fl += 1;
		} else if (c <= 0x10ffff) {
			fl += 2;
		} else {
			_unicode_error(true, "Invalid unicode codepoint (%x), cannot represent as UTF-16", c);
			fl += 1;
		}
	}

	Char16String utf16s;
	if (utf16s.resize(fl + 1) != OK) {
		return Char16String();
	}
	char16_t *cdst = utf16s.ptrw();
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = d[i];
		if (c <= 0xffff) {
			*cdst++ = char16_t(c);
		} else if (c <= 0x10ffff) {
			*cdst++ = char16_t((c >> 10) + 0xd7c0);
			*cdst++ = char16_t((c & 0x3ff) | 0xdc00);
		} else {
			*cdst++ = char16_t(0xfffd);
		}
	}
	*cdst = 0;
	return utf16s;
}

/* ASCII and Latin-1 */

CharString string_to_ascii(const String &p_str, bool p_allow_latin1) {
	const int64_t len = p_str.length();
	if (len == 0) {
		return CharString();
	}
	CharString cs;
	if (cs.resize(len + 1) != OK) {
		return CharString();
	}
	const char32_t *d = p_str.get_data();
	char *w = cs.ptrw();
	for (int64_t i = 0; i < len; i++) {
		const uint32_t c = d[i];
		if (c < 0x80 || (p_allow_latin1 && c < 0x100)) {
			w[i] = char(uint8_t(c));
		} else {
			_unicode_error(false, "Invalid unicode codepoint (%x), cannot represent as ASCII/Latin-1", c);
			w[i] = 0x20;
		}
	}
	w[len] = 0;
	return cs;
}
