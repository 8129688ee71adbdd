#pragma once

// String: copy-on-write text of Unicode code points, one per 32-bit unit, always
// ending with a NUL that counts in the block size (size = length + 1). CharString and
// Char16String hold bytes and 16-bit units the same way.

#include "core/templates/cowdata.h"

template <typename T>
class Vector;
class Variant;

// NUL-terminated bytes (UTF-8, ASCII or Latin-1).
class CharString {
	CowData<char> _cowdata;
	static const char _null;

public:
	typedef int64_t Size;

	Size size() const { return _cowdata.size(); }
	Size length() const { return size() ? size() - 1 : 0; }
	bool is_empty() const { return length() == 0; }
	const char *ptr() const { return _cowdata.ptr(); }
	char *ptrw() { return _cowdata.ptrw(); }
	// Never null: the empty value gives "".
	const char *get_data() const { return size() ? ptr() : &_null; }
	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	char get(Size p_index) const { return _cowdata.get(p_index); }
	void set(Size p_index, char p_elem) { _cowdata.set(p_index, p_elem); }
	const char &operator[](Size p_index) const;

	bool operator==(const CharString &p_other) const;
	bool operator!=(const CharString &p_other) const { return !(*this == p_other); }
	bool operator<(const CharString &p_other) const;
	CharString &operator+=(char p_char);
	uint32_t hash() const;

	CharString() {}
	CharString(const char *p_cstr);
	CharString(const char *p_cstr, Size p_len);
	CharString(const CharString &p_from) = default;
	CharString(CharString &&p_from) noexcept = default;
	CharString &operator=(const CharString &p_from) = default;
	CharString &operator=(CharString &&p_from) noexcept = default;
	CharString &operator=(const char *p_cstr);
};

// NUL-terminated 16-bit units (UTF-16 in the machine's byte order).
class Char16String {
	CowData<char16_t> _cowdata;
	static const char16_t _null;

public:
	typedef int64_t Size;

	Size size() const { return _cowdata.size(); }
	Size length() const { return size() ? size() - 1 : 0; }
	bool is_empty() const { return length() == 0; }
	const char16_t *ptr() const { return _cowdata.ptr(); }
	char16_t *ptrw() { return _cowdata.ptrw(); }
	const char16_t *get_data() const { return size() ? ptr() : &_null; }
	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	char16_t get(Size p_index) const { return _cowdata.get(p_index); }
	void set(Size p_index, char16_t p_elem) { _cowdata.set(p_index, p_elem); }
	const char16_t &operator[](Size p_index) const;

	bool operator==(const Char16String &p_other) const;
	bool operator!=(const Char16String &p_other) const { return !(*this == p_other); }

	Char16String() {}
	Char16String(const char16_t *p_cstr);
	Char16String(const char16_t *p_cstr, Size p_len);
	Char16String(const Char16String &p_from) = default;
	Char16String(Char16String &&p_from) noexcept = default;
	Char16String &operator=(const Char16String &p_from) = default;
	Char16String &operator=(Char16String &&p_from) noexcept = default;
};

class String {
	CowData<char32_t> _cowdata;
	static const char32_t _null;

	static inline void _copy_code_points(char32_t *p_dst, const char32_t *p_src, int64_t p_count);
	inline char32_t *_append_in_place(int64_t p_count);

public:
	typedef int64_t Size;

	// Block size: length + 1, or 0 for the empty value.
	Size size() const { return _cowdata.size(); }
	Size length() const { return size() ? size() - 1 : 0; }
	bool is_empty() const { return size() <= 1; }
	const char32_t *ptr() const { return _cowdata.ptr(); }
	char32_t *ptrw() { return _cowdata.ptrw(); }
	// Never null: callers can always walk to the terminator.
	const char32_t *get_data() const { return size() ? ptr() : &_null; }
	// p_size counts the terminator; the caller writes it.
	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	void clear() { _cowdata.clear(); }

	// Index == size() gives a NUL; any index beyond is fatal.
	const char32_t &operator[](Size p_index) const {
		if (p_index == size()) {
			return _null;
		}
		return _cowdata.get(p_index);
	}
	char32_t get(Size p_index) const { return operator[](p_index); }
	// Stores any 32-bit value; nothing re-validates it.
	void set(Size p_index, char32_t p_char) { _cowdata.set(p_index, p_char); }

	uint32_t hash() const;
	static uint32_t hash(const char32_t *p_cstr);
	static uint32_t hash(const char *p_cstr);

	// Inline: hashed containers compare keys on every probe that matches the hash.
	bool operator==(const String &p_other) const {
		const char32_t *a = ptr();
		const char32_t *b = p_other.ptr();
		if (a == b) {
			return true; // one shared block, or both empty
		}
		const Size len = length();
		if (len != p_other.length()) {
			return false;
		}
		return len == 0 || memcmp(a, b, size_t(len) * sizeof(char32_t)) == 0;
	}
	bool operator!=(const String &p_other) const { return !(*this == p_other); }
	bool operator==(const char *p_cstr) const;
	bool operator!=(const char *p_cstr) const { return !(*this == p_cstr); }
	bool operator==(const char32_t *p_cstr) const;
	bool operator!=(const char32_t *p_cstr) const { return !(*this == p_cstr); }
	bool operator<(const String &p_other) const;
	bool operator<=(const String &p_other) const { return !(p_other < *this); }
	bool operator>(const String &p_other) const { return p_other < *this; }
	bool operator>=(const String &p_other) const { return !(*this < p_other); }
	bool operator<(const char32_t *p_cstr) const;

	String operator+(const String &p_other) const;
	String operator+(const char *p_cstr) const;
	String operator+(const char32_t *p_cstr) const;
	String operator+(char32_t p_char) const;

	// Inline for the common case: a block of our own with room left.
	inline String &operator+=(const String &p_other);
	inline String &operator+=(const char *p_cstr); // Latin-1
	String &operator+=(const char32_t *p_cstr);
	inline String &operator+=(char32_t p_char);
	String &operator+=(const char16_t *p_cstr); // UTF-16
	String &operator+=(const wchar_t *p_cstr); // wchar_t is 32-bit here: UTF-32

	String() {}
	String(const char *p_cstr); // Latin-1
	String(const char *p_cstr, Size p_len); // Latin-1
	String(const char32_t *p_cstr);
	String(const char32_t *p_cstr, Size p_len);
	String(const wchar_t *p_cstr);
	String(const String &p_from) = default;
	String(String &&p_from) noexcept = default;
	String &operator=(const String &p_from) = default;
	String &operator=(String &&p_from) noexcept = default;
	String &operator=(const char *p_cstr);
	String &operator=(const char32_t *p_cstr);

	// Numbers: parsing and formatting.
	// Parsing is locale-free and never stops the process: bad input is reported and
	// gives the stated fallback.
	int64_t to_int() const;
	// Reads up to p_len code points (-1: up to the first zero). With p_clamp an
	// overflow gives the bound of the sign silently.
	static int64_t to_int(const char32_t *p_str, int64_t p_len = -1, bool p_clamp = false);
	int64_t hex_to_int() const;
	int64_t bin_to_int() const;
	bool is_valid_int() const;
	bool is_numeric() const;
	double to_float() const;
	static double to_float(const char32_t *p_str, const char32_t **r_end = nullptr);
	static double built_in_strtod(const char32_t *p_str, const char32_t **r_end = nullptr);

	static String num(double p_num, int p_decimals = -1);
	static String num_int64(int64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String num_uint64(uint64_t p_num, int p_base = 10, bool p_capitalize_hex = false);
	static String itos(int64_t p_val);
	// Integral values print without decimals ("3", or "3.0" with p_trailing).
	static String num_real(double p_num, bool p_trailing = true);
	static String num_real(float p_num, bool p_trailing = true);
	// Shortest text that reads back to the same value.
	static String num_scientific(double p_num);
	static String num_scientific(float p_num);
	static String hex_encode_buffer(const uint8_t *p_buffer, int p_len);
	Vector<uint8_t> hex_decode() const;

	// Case, comparison and character classes.
	String to_upper() const;
	String to_lower() const;
	// Three-way: -1 when this orders first, 1 when p_str does, 0 when equal.
	int casecmp_to(const String &p_str) const;
	int nocasecmp_to(const String &p_str) const;
	// Digit runs compare as numbers; names with leading dots order first.
	int naturalcasecmp_to(const String &p_str) const;
	int naturalnocasecmp_to(const String &p_str) const;
	// File listing order: "." names, then "_" names, then the rest, each naturally.
	int filecasecmp_to(const String &p_str) const;
	int filenocasecmp_to(const String &p_str) const;
	String capitalize() const;
	String to_camel_case() const;
	String to_pascal_case() const;
	String to_snake_case() const;
	String to_kebab_case() const;
	// Removes code points up to 32 (not the other Unicode spaces).
	String strip_edges(bool p_left = true, bool p_right = true) const;
	String replace_char(char32_t p_key, char32_t p_with) const;
	// Lower-case words separated by single spaces ("XMLParser" -> "xml parser").
	String _separate_compound_words() const;

	// Search, slices and splitting.
	// Positions and counts are code-point indexes; -1 means "not found".
	String substr(int p_from, int p_chars = -1) const;
	int find(const String &p_str, int p_from = 0) const;
	int find(const char *p_str, int p_from = 0) const;
	int rfind(const String &p_str, int p_from = -1) const;
	int rfind(const char *p_str, int p_from = -1) const;
	int _find_char(char32_t p_char, int p_from) const;
	int _rfind_char(char32_t p_char, int p_from) const;
	friend int string_find_char(const String &p_str, char32_t p_char, int p_from = 0) {
		return p_str._find_char(p_char, p_from);
	}
	friend int string_rfind_char(const String &p_str, char32_t p_char, int p_from = -1) {
		return p_str._rfind_char(p_char, p_from);
	}
	bool begins_with(const String &p_prefix) const;
	bool begins_with(const char *p_prefix) const;
	bool ends_with(const String &p_suffix) const;
	bool ends_with(const char *p_suffix) const;
	int get_slice_count(const String &p_splitter) const;
	int get_slice_count(const char *p_splitter) const;
	String get_slice(const String &p_splitter, int p_slice) const;
	String get_slice(const char *p_splitter, int p_slice) const;
	String get_slicec(char32_t p_splitter, int p_slice) const;
	Vector<String> split(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const String &p_splitter = "", bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> rsplit(const char *p_splitter, bool p_allow_empty = true, int p_maxsplit = 0) const;
	Vector<String> split_spaces(int p_maxsplit = 0) const;
	Vector<double> split_floats(const String &p_splitter, bool p_allow_empty = true) const;
	// A part ends at the earliest separator; at one position the first listed wins.
	Vector<float> split_floats_mk(const Vector<String> &p_splitters, bool p_allow_empty = true) const;
	Vector<int32_t> split_ints(const String &p_splitter, bool p_allow_empty = true) const;
	// The joined parts, this string between each two.
	String join(const Vector<String> &p_parts) const;
	// Outputs are cleared first and filled as far as parsing got.
	Error parse_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const;

	// Case-insensitive forms compare lower-case mappings (matchn: upper-case).
	int findn(const String &p_str, int p_from = 0) const;
	int findn(const char *p_str, int p_from = 0) const;
	int rfindn(const String &p_str, int p_from = -1) const;
	int count(const String &p_what, int p_from = 0, int p_to = 0) const;
	int countn(const String &p_what, int p_from = 0, int p_to = 0) const;
	bool is_subsequence_of(const String &p_string) const;
	bool is_subsequence_ofn(const String &p_string) const;
	// "*" matches any run, "?" any one code point but ".".
	bool match(const String &p_wildcard) const;
	bool matchn(const String &p_wildcard) const;
	Vector<String> bigrams() const;
	float similarity(const String &p_string) const;
	uint64_t hash64() const;
	// Reports a bad index and gives 0.
	char32_t unicode_at(int p_idx) const;
	bool is_valid_hex_number(bool p_with_prefix) const;
	bool is_valid_float() const;

	// Replacement, editing, escapes and validation.
	// Results that equal the input share its block.
	String replace(const String &p_key, const String &p_with) const;
	String replacen(const String &p_key, const String &p_with) const;
	friend String string_replace_cstr(const String &p_str, const char *p_key, const char *p_with);
	friend String string_replace_first(const String &p_str, const String &p_key, const String &p_with);
	friend String string_replace_first_cstr(const String &p_str, const char *p_key, const char *p_with);
	String replace_chars(const String &p_keys, char32_t p_with) const;
	String remove_char(char32_t p_what) const;
	String remove_chars(const String &p_chars) const;
	String remove_chars(const char *p_chars) const;
	String repeat(int p_count) const;
	String reverse() const;
	String insert(int p_at_pos, const String &p_string) const;
	String erase(int p_pos, int p_chars = 1) const;
	String left(int p_len) const;
	String right(int p_len) const;
	String trim_prefix(const String &p_prefix) const;
	String trim_prefix(const char *p_prefix) const;
	String trim_suffix(const String &p_suffix) const;
	String trim_suffix(const char *p_suffix) const;
	String lstrip(const String &p_chars) const;
	String rstrip(const String &p_chars) const;
	String strip_escapes() const;
	String indent(const String &p_prefix) const;
	String dedent() const;
	bool is_quoted() const;
	String unquote() const;
	String quote(const String &p_quotechar = "\"") const;
	String quote_name_if_needed() const;
	String c_escape() const;
	String c_unescape() const;
	// Only backslash and double quote escaped.
	String c_escape_multiline() const;
	// Valid JSON: control codes without a short escape become \u00XX.
	String json_escape() const;
	String xml_escape(bool p_escape_quotes = false) const;
	String xml_unescape() const;
	// Percent-encoded UTF-8; decoding keeps malformed escapes as they are.
	String uri_encode() const;
	String uri_decode() const;
	String uri_file_decode() const;
	String validate_node_name() const;
	// Edges stripped, then every character a file name may not hold made "_".
	String validate_filename() const;
	bool is_valid_filename() const;
	bool is_valid_ascii_identifier() const;
	bool is_valid_identifier() const { return is_valid_ascii_identifier(); }
	bool is_valid_unicode_identifier() const;
	String validate_unicode_identifier() const;
	bool is_valid_ip_address() const;
	bool is_valid_html_color() const;
	// Digests of the UTF-8 bytes.
	String md5_text() const;
	String sha1_text() const;
	String sha256_text() const;
	Vector<uint8_t> md5_buffer() const;
	Vector<uint8_t> sha1_buffer() const;
	Vector<uint8_t> sha256_buffer() const;
	// The text's bytes without terminator; UTF-16 little-endian.
	Vector<uint8_t> to_ascii_buffer() const;
	Vector<uint8_t> to_utf8_buffer() const;
	Vector<uint8_t> to_utf16_buffer() const;
	Vector<uint8_t> to_utf32_buffer() const;
	Vector<uint8_t> to_wchar_buffer() const;
	// Bytes in a named system code page, as the OS object converts them.
	Vector<uint8_t> to_multibyte_char_buffer(const String &p_encoding = String()) const;

	// Formatting.
	// printf-like formatting of p_count values. On failure the result is the failure
	// text and *r_error stays true; sprintf itself never reports.
	String sprintf(const Variant *p_values, int p_count, bool *r_error = nullptr) const;
	// Replaces placeholders by the values of an Array, a Dictionary or an Object's
	// properties; "_" in the placeholder marks where the key goes.
	String format(const Variant &p_values, const String &p_placeholder = "{_}") const;
	// The pad is repeated whole, so a longer pad may overshoot the minimum.
	String lpad(int p_min_length, const String &p_character = " ") const;
	String rpad(int p_min_length, const String &p_character = " ") const;
	String pad_decimals(int p_digits) const;
	String pad_zeros(int p_digits) const;
	static String humanize_size(uint64_t p_size);
	// Code points of the decimal text, the minus sign included.
	static int num_characters(int64_t p_val);

	// Paths.
	// "res://", "user://", other "scheme://" roots, drive prefixes, network shares;
	// both "/" and backslash separate. The file system is never touched.
	bool is_absolute_path() const;
	bool is_relative_path() const { return !is_absolute_path(); }
	bool is_network_share_path() const;
	friend bool string_is_resource_file(const String &p_path);
	// Resolves "." and ".."; a rooted path never climbs above its root.
	String simplify_path() const;
	String get_base_dir() const;
	String get_file() const;
	String get_extension() const;
	String get_basename() const;
	String path_join(const String &p_file) const;
	String path_to(const String &p_path) const;
	String path_to_file(const String &p_path) const;
};

bool operator==(const char *p_cstr, const String &p_str);
bool operator!=(const char *p_cstr, const String &p_str);
bool operator==(const char32_t *p_cstr, const String &p_str);
bool operator!=(const char32_t *p_cstr, const String &p_str);
String operator+(const char *p_cstr, const String &p_str);
String operator+(const char32_t *p_cstr, const String &p_str);
String operator+(char32_t p_char, const String &p_str);

// Appending. Counts below 0 mean "up to the first zero".
// One code point per byte; a NUL inside the span is reported and stored as U+FFFD.
void string_append_latin1(String &r_str, const char *p_cstr, int64_t p_count);
// Bytes 1-127 only; others are reported and stored as U+FFFD (ERR_INVALID_DATA).
Error string_append_ascii(String &r_str, const char *p_cstr, int64_t p_count);
// Validated: NUL, surrogates and values above U+10FFFF become U+FFFD (ERR_PARSE_ERROR).
Error string_append_utf32(String &r_str, const char32_t *p_cstr, int64_t p_count);
// Copies the code points as given.
void string_append_utf32_unchecked(String &r_str, const char32_t *p_cstr, int64_t p_count);
void string_append_string(String &r_str, const String &p_other);

// Short spans copy as two overlapping fixed-size moves: cheaper than calling memcpy
// for the few code points of a typical append. Both loads happen before the stores.
inline void String::_copy_code_points(char32_t *p_dst, const char32_t *p_src, int64_t p_count) {
	const size_t bytes = size_t(p_count) * sizeof(char32_t);
	uint8_t *d = reinterpret_cast<uint8_t *>(p_dst);
	const uint8_t *s = reinterpret_cast<const uint8_t *>(p_src);
	if (bytes > 32) {
		memcpy(d, s, bytes);
	} else if (bytes >= 16) {
		uint64_t a[2], b[2];
		memcpy(a, s, 16);
		memcpy(b, s + bytes - 16, 16);
		memcpy(d, a, 16);
		memcpy(d + bytes - 16, b, 16);
	} else if (bytes >= 8) {
		uint64_t a, b;
		memcpy(&a, s, 8);
		memcpy(&b, s + bytes - 8, 8);
		memcpy(d, &a, 8);
		memcpy(d + bytes - 8, &b, 8);
	} else {
		memcpy(d, s, 4); // one code point
	}
}

// Write position for p_count (> 0) more code points when this string is not empty
// and its block is its own with room: the size and terminator are already updated.
// Null when the general append must grow, copy or share.
inline char32_t *String::_append_in_place(int64_t p_count) {
	const Size len = size() - 1;
	if (len > 0) {
		if (char32_t *w = _cowdata._ptrw_with_room(len + p_count + 1)) {
			w[len + p_count] = 0;
			_cowdata._set_size(len + p_count + 1);
			return w + len;
		}
	}
	return nullptr;
}

inline String &String::operator+=(const String &p_other) {
	const Size count = p_other.size() - 1;
	if (count > 0) {
		// Also right when p_other is this string: the block does not move here and
		// the copy lands right after its source.
		if (char32_t *w = _append_in_place(count)) {
			_copy_code_points(w, p_other.ptr(), count);
			return *this;
		}
	}
	string_append_string(*this, p_other);
	return *this;
}

inline String &String::operator+=(const char *p_cstr) {
	if (!p_cstr) {
		return *this;
	}
	// Measured up to the first zero, so no NUL to replace; a literal's length is
	// known when this is inlined.
	const Size count = Size(strlen(p_cstr));
	if (count > 0) {
		if (char32_t *w = _append_in_place(count)) {
			for (Size i = 0; i < count; i++) {
				w[i] = uint8_t(p_cstr[i]);
			}
			return *this;
		}
	}
	string_append_latin1(*this, p_cstr, count);
	return *this;
}

inline String &String::operator+=(char32_t p_char) {
	const bool valid = p_char != 0 && p_char <= 0x10ffff && (p_char < 0xd800 || p_char > 0xdfff);
	if (valid) {
		if (char32_t *w = _append_in_place(1)) {
			w[0] = p_char;
			return *this;
		}
	}
	(void)string_append_utf32(*this, &p_char, 1); // grows, or reports and replaces
	return *this;
}

// Conversions. The decoders append to r_str; bad input is replaced, reported and
// signalled by the result, never fatal.
Error string_parse_utf8(String &r_str, const char *p_utf8, int64_t p_len = -1);
CharString string_to_utf8(const String &p_str, Vector<uint8_t> *r_length_map = nullptr);
Error string_parse_utf16(String &r_str, const char16_t *p_utf16, int64_t p_len = -1,
		bool p_default_little_endian = true);
Char16String string_to_utf16(const String &p_str);
CharString string_to_ascii(const String &p_str, bool p_allow_latin1 = false);

// Prints one conversion problem as an error line.
void unicode_error_report(const String &p_message, bool p_replaced);

// The translation of a message in a context; the message itself while no translation
// service is installed.
String translate_message(const String &p_message, const String &p_context = String());
// Installed by the translation service.
extern String (*translate_message_hook)(const String &p_message, const String &p_context);
