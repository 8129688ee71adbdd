// String replacement and editing. Every operation returns a new value; a result equal
// to the input shares the input's block.

#include "core/string/ustring.h"

#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <climits>
#include <cstdio>

namespace {

String _span(const char32_t *p_src, int64_t p_count) {
	String s;
	string_append_utf32_unchecked(s, p_src, p_count);
	return s;
}

// A new string of p_len code points with its terminator written; null on failure.
char32_t *_alloc(String &r_str, int64_t p_len) {
	if (p_len <= 0 || r_str.resize(p_len + 1) != OK) {
		return nullptr;
	}
	char32_t *w = r_str.ptrw();
	w[p_len] = 0;
	return w;
}

// A report message with one integer in it.
String _message(const char *p_format, int p_value) __attribute__((format(printf, 1, 0)));
String _message(const char *p_format, int p_value) {
	char buf[160];
	snprintf(buf, sizeof(buf), p_format, p_value);
	return String(buf);
}

bool _in_set(const String &p_set, char32_t p_char) {
	return string_find_char(p_set, p_char) != -1;
}

bool _in_cset(const char *p_set, char32_t p_char) {
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_set); *c; c++) {
		if (*c == p_char) {
			return true;
		}
	}
	return false;
}

// Replaces every non-overlapping occurrence found by p_find (a String::find or findn
// form) with p_with, in one allocation of the final size.
template <typename FindFunc>
String _replace_common(const String &p_this, int64_t key_length, const String &p_with, FindFunc p_find) {
	if (key_length == 0 || p_this.is_empty()) {
		return p_this;
	}
	Vector<int> found;
	int64_t result = p_find(0);
	while (result >= 0) {
		found.push_back(int(result));
		ERR_FAIL_COND_V_MSG((result + key_length) > 2147483647, p_this, "Key length too long");
		result = p_find(int(result + key_length));
	}
	if (found.is_empty()) {
		return p_this;
	}
	const int64_t len = p_this.length();
	const int64_t with_length = p_with.length();
	const int64_t new_length = len + found.size() * (with_length - key_length);
	String out;
	char32_t *w = _alloc(out, new_length);
	if (!w) {
		return String();
	}
	const char32_t *src = p_this.get_data();
	const char32_t *with = p_with.get_data();
	int64_t last = 0;
	for (const int pos : found) {
		for (int64_t i = last; i < pos; i++) {
			*w++ = src[i];
		}
		for (int64_t i = 0; i < with_length; i++) {
			*w++ = with[i];
		}
		last = pos + key_length;
	}
	for (int64_t i = last; i < len; i++) {
		*w++ = src[i];
	}
	return out;
}

String _replace_first(const String &p_this, int p_pos, int64_t p_key_length, const String &p_with) {
	if (p_pos < 0) {
		return p_this;
	}
	return p_this.substr(0, p_pos) + p_with + p_this.substr(int(p_pos + p_key_length));
}

} // namespace

String String::replace(const String &p_key, const String &p_with) const {
	return _replace_common(*this, p_key.length(), p_with, [&](int p_from) { return find(p_key, p_from); });
}

String String::replacen(const String &p_key, const String &p_with) const {
	return _replace_common(*this, p_key.length(), p_with, [&](int p_from) { return findn(p_key, p_from); });
}

String string_replace_cstr(const String &p_str, const char *p_key, const char *p_with) {
	if (!p_key) {
		return p_str;
	}
	const String key(p_key);
	return _replace_common(p_str, key.length(), String(p_with), [&](int p_from) { return p_str.find(p_key, p_from); });
}

String string_replace_first(const String &p_str, const String &p_key, const String &p_with) {
	if (p_key.is_empty()) {
		return p_str;
	}
	return _replace_first(p_str, p_str.find(p_key), p_key.length(), p_with);
}

String string_replace_first_cstr(const String &p_str, const char *p_key, const char *p_with) {
	if (!p_key || !*p_key) {
		return p_str;
	}
	const String key(p_key);
	return _replace_first(p_str, p_str.find(p_key), key.length(), String(p_with));
}

namespace {

String _replace_chars_common(const String &p_this, const String &p_keys, char32_t p_with) {
	ERR_FAIL_COND_V_MSG(p_with == 0, p_this, "`with` must not be the NUL character.");
	if (p_keys.is_empty()) {
		return p_this;
	}
	// A one-character set takes the same path: the result is the same.
	const int64_t len = p_this.length();
	const char32_t *src = p_this.get_data();
	int64_t first = 0;
	while (first < len && !_in_set(p_keys, src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out;
	char32_t *w = _alloc(out, len);
	if (!w) {
		return p_this;
	}
	for (int64_t i = 0; i < first; i++) {
		w[i] = src[i];
	}
	for (int64_t i = first; i < len; i++) {
		w[i] = _in_set(p_keys, src[i]) ? p_with : src[i];
	}
	return out;
}

} // namespace

String String::replace_chars(const String &p_keys, char32_t p_with) const {
	return _replace_chars_common(*this, p_keys, p_with);
}

namespace {

template <typename Match>
String _remove_common(const String &p_this, Match p_match) {
	const int64_t len = p_this.length();
	const char32_t *src = p_this.get_data();
	int64_t first = 0;
	while (first < len && !p_match(src[first])) {
		first++;
	}
	if (first == len) {
		return p_this;
	}
	String out;
	if (out.resize(len + 1) != OK) {
		return p_this;
	}
	char32_t *w = out.ptrw();
	int64_t n = 0;
	for (int64_t i = 0; i < first; i++) {
		w[n++] = src[i];
	}
	for (int64_t i = first + 1; i < len; i++) {
		if (!p_match(src[i])) {
			w[n++] = src[i];
		}
	}
	if (n == 0) {
		return String();
	}
	w[n] = 0;
	ERR_FAIL_COND_V(out.resize(n + 1) != OK, String());
	return out;
}

} // namespace

String String::remove_char(char32_t p_what) const {
	if (p_what == 0) {
		return *this;
	}
	return _remove_common(*this, [p_what](char32_t c) { return c == p_what; });
}

String String::remove_chars(const String &p_chars) const {
	if (p_chars.is_empty()) {
		return *this;
	}
	if (p_chars.length() == 1) {
		return remove_char(p_chars[0]);
	}
	return _remove_common(*this, [&p_chars](char32_t c) { return _in_set(p_chars, c); });
}

String String::remove_chars(const char *p_chars) const {
	if (!p_chars || !*p_chars) {
		return *this;
	}
	if (!p_chars[1]) {
		return remove_char(static_cast<unsigned char>(p_chars[0]));
	}
	return _remove_common(*this, [p_chars](char32_t c) { return _in_cset(p_chars, c); });
}

String String::repeat(int p_count) const {
	ERR_FAIL_COND_V_MSG(p_count < 0, "", "Parameter count should be a positive number.");
	if (p_count == 0 || is_empty()) {
		return String();
	}
	if (p_count == 1) {
		return *this;
	}
	const int64_t len = length();
	// Refused when the result would not fit the 32-bit size range of a String.
	ERR_FAIL_COND_V_MSG(int64_t(p_count) * len > INT_MAX - 1, "", "Repeated text too long.");
	const int64_t total = int64_t(p_count) * len;
	String out;
	char32_t *w = _alloc(out, total);
	if (!w) {
		return String();
	}
	const char32_t *src = get_data();
	for (int64_t i = 0; i < len; i++) {
		w[i] = src[i];
	}
	int64_t filled = len;
	while (filled < total) {
		const int64_t n = filled < total - filled ? filled : total - filled;
		for (int64_t i = 0; i < n; i++) {
			w[filled + i] = w[i];
		}
		filled += n;
	}
	return out;
}

String String::reverse() const {
	const int64_t len = length();
	if (len < 2) {
		return *this;
	}
	String out;
	char32_t *w = _alloc(out, len);
	if (!w) {
		return *this;
	}
	const char32_t *src = get_data();
	for (int64_t i = 0; i < len; i++) {
		w[i] = src[len - 1 - i];
	}
	return out;
}

String String::insert(int p_at_pos, const String &p_string) const {
	if (p_string.is_empty() || p_at_pos < 0) {
		return *this;
	}
	const int len = int(length());
	if (p_at_pos > len) {
		p_at_pos = len;
	}
	return left(p_at_pos) + p_string + substr(p_at_pos);
}

String String::erase(int p_pos, int p_chars) const {
	ERR_FAIL_COND_V_MSG(p_pos < 0, "",
			_message("Invalid starting position for `String.erase()`: %d. Starting position must be positive or zero.",
					p_pos));
	ERR_FAIL_COND_V_MSG(p_chars < 0, "",
			_message("Invalid character count for `String.erase()`: %d. Character count must be positive or zero.",
					p_chars));
	const int64_t end = int64_t(p_pos) + p_chars;
	return left(p_pos) + (end >= length() ? String() : substr(int(end)));
}

String String::left(int p_len) const {
	const int64_t len = length();
	int64_t n = p_len;
	if (n < 0) {
		n += len;
	}
	if (n <= 0) {
		return String();
	}
	if (n >= len) {
		return *this;
	}
	return _span(get_data(), n);
}

String String::right(int p_len) const {
	const int64_t len = length();
	int64_t n = p_len;
	if (n < 0) {
		n += len;
	}
	if (n <= 0) {
		return String();
	}
	if (n >= len) {
		return *this;
	}
	return _span(get_data() + (len - n), n);
}

String String::trim_prefix(const String &p_prefix) const {
	if (begins_with(p_prefix)) {
		return substr(int(p_prefix.length()));
	}
	return *this;
}

String String::trim_prefix(const char *p_prefix) const {
	if (p_prefix && begins_with(p_prefix)) {
		int n = 0;
		while (p_prefix[n]) {
			n++;
		}
		return substr(n);
	}
	return *this;
}

String String::trim_suffix(const String &p_suffix) const {
	if (ends_with(p_suffix)) {
		return left(int(length() - p_suffix.length()));
	}
	return *this;
}

String String::trim_suffix(const char *p_suffix) const {
	if (p_suffix && ends_with(p_suffix)) {
		int n = 0;
		while (p_suffix[n]) {
			n++;
		}
		return left(int(length()) - n);
	}
	return *this;
}

String String::lstrip(const String &p_chars) const {
	const int64_t len = length();
	const char32_t *src = get_data();
	int64_t beg = 0;
	while (beg < len && _in_set(p_chars, src[beg])) {
		beg++;
	}
	if (beg == 0) {
		return *this;
	}
	return substr(int(beg));
}

String String::rstrip(const String &p_chars) const {
	const int64_t len = length();
	const char32_t *src = get_data();
	int64_t end = len;
	while (end > 0 && _in_set(p_chars, src[end - 1])) {
		end--;
	}
	if (end == len) {
		return *this;
	}
	return left(int(end));
}

String String::strip_escapes() const {
	return _remove_common(*this, [](char32_t c) { return c <= 31; });
}

String String::indent(const String &p_prefix) const {
	String out;
	const int64_t len = length();
	const char32_t *src = get_data();
	int64_t line_start = 0;
	for (int64_t i = 0; i < len; i++) {
		if (src[i] != '\n') {
			continue;
		}
		if (i == line_start) {
			out += U'\n';
		} else {
			out += p_prefix;
			string_append_utf32_unchecked(out, src + line_start, i - line_start + 1);
		}
		line_start = i + 1;
	}
	if (line_start < len) {
		out += p_prefix;
		string_append_utf32_unchecked(out, src + line_start, len - line_start);
	}
	return out;
}

String String::dedent() const {
	String out;
	String indent_text;
	bool has_indent = false;
	bool has_text = false;
	const int64_t len = length();
	const char32_t *src = get_data();
	int64_t line_start = 0;
	int64_t indent_stop = -1;

	for (int64_t i = 0; i < len; i++) {
		const char32_t c = src[i];
		if (c == '\n') {
			if (has_text) {
				string_append_utf32_unchecked(out, src + indent_stop, i - indent_stop);
			}
			out += U'\n';
			has_text = false;
			line_start = i + 1;
			indent_stop = -1;
		} else if (!has_text) {
			if (c > 32) {
				has_text = true;
				if (!has_indent) {
					has_indent = true;
					indent_text = _span(src + line_start, i - line_start);
					indent_stop = i;
				}
			}
			// The cut stops where the line leaves the shared indent, or at its first text.
			if (has_indent && indent_stop == -1) {
				const int64_t j = i - line_start;
				if (j >= indent_text.length() || c != indent_text[j]) {
					indent_stop = i;
				}
			}
		}
	}
	if (has_text) {
		string_append_utf32_unchecked(out, src + indent_stop, len - indent_stop);
	}
	return out;
}

bool String::is_quoted() const {
	return (begins_with("\"") && ends_with("\"")) || (begins_with("'") && ends_with("'"));
}

String String::unquote() const {
	if (!is_quoted()) {
		return *this;
	}
	return substr(1, int(length()) - 2);
}

String String::quote(const String &p_quotechar) const {
	return p_quotechar + *this + p_quotechar;
}

String String::quote_name_if_needed() const {
	const int64_t len = length();
	const char32_t *src = get_data();
	bool plain = true;
	for (int64_t i = 0; i < len && plain; i++) {
		const char32_t c = src[i];
		plain = c >= 33 && c <= 126 && c != '"' && c != ';' && c != '=' && c != '[' && c != ']';
	}
	if (plain) {
		return *this;
	}
	return "\"" + c_escape_multiline() + "\"";
}
