// String: case mapping, comparisons, word styles, edge stripping and character
// replacement.

#include "core/string/ustring.h"

#include "core/reporting/error_macros.h"
#include "core/string/char_utils.h"

namespace {

// A copy of p_len code points from p_src, or the empty string.
String _copy_of(const char32_t *p_src, int64_t p_len) {
	String s;
	string_append_utf32_unchecked(s, p_src, p_len);
	return s;
}

template <char32_t (*MAP)(char32_t)>
String _map_chars(const String &p_str) {
	if (p_str.is_empty()) {
		return p_str;
	}
	const int64_t len = p_str.length();
	String res;
	if (res.resize(len + 1) != OK) {
		return p_str;
	}
	const char32_t *src = p_str.get_data();
	char32_t *dst = res.ptrw();
	for (int64_t i = 0; i < len; i++) {
		dst[i] = MAP(src[i]);
	}
	dst[len] = 0;
	return res;
}

char32_t _same(char32_t p_char) {
	return p_char;
}

template <char32_t (*MAP)(char32_t)>
int _plain_cmp(const String &p_this, const String &p_that) {
	if (p_this.is_empty()) {
		return p_that.is_empty() ? 0 : -1;
	}
	if (p_that.is_empty()) {
		return 1;
	}
	const char32_t *a = p_this.get_data();
	const char32_t *b = p_that.get_data();
	while (*a && *b) {
		const char32_t ca = MAP(*a);
		const char32_t cb = MAP(*b);
		if (ca < cb) {
			return -1;
		}
		if (ca > cb) {
			return 1;
		}
		a++;
		b++;
	}
	if (*a) {
		return 1;
	}
	return *b ? -1 : 0;
}

// Both texts end with a zero; an empty String is just its terminator.
template <char32_t (*MAP)(char32_t)>
int _natural_cmp(const char32_t *p_this, const char32_t *p_that) {
	// More leading dots order first.
	while (*p_this == '.') {
		if (*p_that != '.') {
			return -1;
		}
		p_that++;
		if (!*p_that) {
			return 1;
		}
		p_this++;
		if (!*p_this) {
			return -1;
		}
	}
	if (*p_that == '.') {
		return 1;
	}

	while (*p_this) {
		if (!*p_that) {
			return 1;
		}
		if (!is_digit(*p_this)) {
			if (is_digit(*p_that)) {
				return 1;
			}
			const char32_t a = MAP(*p_this);
			const char32_t b = MAP(*p_that);
			if (a < b) {
				return -1;
			}
			if (a > b) {
				return 1;
			}
			p_this++;
			p_that++;
		} else {
			if (!is_digit(*p_that)) {
				return -1;
			}
			// Numbers: leading zeros do not count, then the longer run is larger.
			while (*p_this == '0') {
				p_this++;
			}
			while (*p_that == '0') {
				p_that++;
			}
			int64_t this_len = 0;
			while (is_digit(p_this[this_len])) {
				this_len++;
			}
			int64_t that_len = 0;
			while (is_digit(p_that[that_len])) {
				that_len++;
			}
			if (this_len < that_len) {
				return -1;
			}
			if (this_len > that_len) {
				return 1;
			}
			for (int64_t i = 0; i < this_len; i++) {
				if (p_this[i] < p_that[i]) {
					return -1;
				}
				if (p_this[i] > p_that[i]) {
					return 1;
				}
			}
			p_this += this_len;
			p_that += that_len;
		}
	}
	return *p_that ? -1 : 0;
}

template <char32_t (*MAP)(char32_t)>
int _file_cmp(const char32_t *p_this, const char32_t *p_that) {
	// "_" names come after "." names and before the rest.
	while (*p_this == '_') {
		if (*p_that != '_') {
			if (!*p_that) {
				return _natural_cmp<MAP>(p_this, p_that);
			}
			return *p_that == '.' ? 1 : -1;
		}
		p_this++;
		p_that++;
	}
	if (*p_this && *p_that == '_') {
		return *p_this == '.' ? -1 : 1;
	}
	return _natural_cmp<MAP>(p_this, p_that);
}

bool _is_word_separator(char32_t p_char) {
	return p_char == '-' || p_char == '_' || p_char == 0x2010 || p_char == 0x2011 || is_unicode_whitespace(p_char);
}

// Calls p_piece for each non-empty space-separated word of p_text.
template <typename F>
void _for_each_word(const String &p_text, F p_piece) {
	const char32_t *s = p_text.get_data();
	const int64_t len = p_text.length();
	int64_t start = 0;
	for (int64_t i = 0; i <= len; i++) {
		if (i == len || s[i] == ' ') {
			if (i > start) {
				p_piece(s + start, i - start);
			}
			start = i + 1;
		}
	}
}

// Words with their first code point mapped by FIRST (by LEAD for the very first
// word), joined by p_separator (0: no separator).
template <char32_t (*LEAD)(char32_t), char32_t (*FIRST)(char32_t)>
String _join_words(const String &p_text, char32_t p_separator) {
	String res;
	bool first = true;
	_for_each_word(p_text, [&](const char32_t *p_word, int64_t p_len) {
		if (!first && p_separator) {
			res += p_separator;
		}
		const char32_t head = first ? LEAD(p_word[0]) : FIRST(p_word[0]);
		string_append_utf32_unchecked(res, &head, 1);
		string_append_utf32_unchecked(res, p_word + 1, p_len - 1);
		first = false;
	});
	return res;
}

} // namespace

String String::to_upper() const {
	return _map_chars<char_to_upper>(*this);
}

String String::to_lower() const {
	return _map_chars<char_to_lower>(*this);
}

int String::casecmp_to(const String &p_str) const {
	return _plain_cmp<_same>(*this, p_str);
}

int String::nocasecmp_to(const String &p_str) const {
	return _plain_cmp<char_to_upper>(*this, p_str);
}

int String::naturalcasecmp_to(const String &p_str) const {
	return _natural_cmp<_same>(get_data(), p_str.get_data());
}

int String::naturalnocasecmp_to(const String &p_str) const {
	return _natural_cmp<char_to_upper>(get_data(), p_str.get_data());
}

int String::filecasecmp_to(const String &p_str) const {
	return _file_cmp<_same>(get_data(), p_str.get_data());
}

int String::filenocasecmp_to(const String &p_str) const {
	return _file_cmp<char_to_upper>(get_data(), p_str.get_data());
}

String String::_separate_compound_words() const {
	if (is_empty()) {
		return *this;
	}
	const char32_t *s = get_data();
	const int64_t len = length();
	String res;
	int64_t start = 0;
	for (int64_t i = 1; i < len; i++) {
		const char32_t prev = s[i - 1];
		const char32_t cur = s[i];
		const char32_t next = i + 1 < len ? s[i + 1] : 0;
		const bool prev_letter = is_unicode_upper_case(prev) || is_unicode_lower_case(prev);
		const bool next_lower = next && is_unicode_lower_case(next);
		const bool cond_a = prev_letter && is_digit(cur);
		const bool cond_b = is_unicode_lower_case(prev) && is_unicode_upper_case(cur);
		const bool cond_c = next_lower &&
				((is_digit(prev) && is_unicode_lower_case(cur)) ||
						((is_unicode_upper_case(prev) || is_digit(prev)) && is_unicode_upper_case(cur)));
		if (cond_a || cond_b || cond_c) {
			string_append_utf32_unchecked(res, s + start, i - start);
			res += U' ';
			start = i;
		}
	}
	string_append_utf32_unchecked(res, s + start, len - start);

	char32_t *w = res.ptrw();
	const int64_t res_len = res.length();
	for (int64_t i = 0; i < res_len; i++) {
		if (_is_word_separator(w[i])) {
			w[i] = ' ';
		}
	}
	return res.to_lower();
}

String String::capitalize() const {
	return _join_words<char_to_upper, char_to_upper>(_separate_compound_words().strip_edges(), ' ');
}

String String::to_camel_case() const {
	return _join_words<char_to_lower, char_to_upper>(_separate_compound_words().strip_edges(), 0);
}

String String::to_pascal_case() const {
	return _join_words<char_to_upper, char_to_upper>(_separate_compound_words().strip_edges(), 0);
}

String String::to_snake_case() const {
	return _separate_compound_words().replace_char(' ', '_');
}

String String::to_kebab_case() const {
	return _separate_compound_words().replace_char(' ', '-');
}

String String::strip_edges(bool p_left, bool p_right) const {
	const int64_t len = length();
	const char32_t *s = get_data();
	int64_t begin = 0;
	int64_t end = len;
	if (p_left) {
		while (begin < len && s[begin] <= 32) {
			begin++;
		}
	}
	if (p_right) {
		while (end > begin && s[end - 1] <= 32) {
			end--;
		}
	}
	if (begin == 0 && end == len) {
		return *this;
	}
	return _copy_of(s + begin, end - begin);
}

String String::replace_char(char32_t p_key, char32_t p_with) const {
	ERR_FAIL_COND_V_MSG(p_with == 0, *this, "`with` must not be the NUL character.");
	if (p_key == 0 || is_empty()) {
		return *this;
	}
	const int64_t len = length();
	const char32_t *s = get_data();
	int64_t first = 0;
	while (first < len && s[first] != p_key) {
		first++;
	}
	if (first == len) {
		return *this;
	}
	String res;
	if (res.resize(len + 1) != OK) {
		return *this;
	}
	char32_t *w = res.ptrw();
	for (int64_t i = 0; i < first; i++) {
		w[i] = s[i];
	}
	for (int64_t i = first; i < len; i++) {
		w[i] = s[i] == p_key ? p_with : s[i];
	}
	w[len] = 0;
	return res;
}
