// String search, slices, splitting, matching and the read-only predicates.

#include "core/string/ustring.h"

#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

namespace {

String _span(const char32_t *p_src, int64_t p_count) {
	String s;
	string_append_utf32_unchecked(s, p_src, p_count);
	return s;
}

int64_t _cstr_length(const char *p_cstr) {
	int64_t n = 0;
	while (p_cstr[n]) {
		n++;
	}
	return n;
}

// Adjusts a negative start the way find and rfind do; -1 when no start is possible.
int64_t _search_start(int64_t p_from, int64_t p_len, int64_t p_what_len) {
	if (p_from < 0) {
		p_from = p_from + (p_len - p_what_len) + 1;
	}
	if (p_from < 0 || p_what_len == 0 || p_from > p_len - p_what_len) {
		return -1;
	}
	return p_from;
}

bool _is_digit(char32_t c) {
	return c >= '0' && c <= '9';
}

bool _is_hex_digit(char32_t c) {
	return _is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

String String::substr(int p_from, int p_chars) const {
	const int64_t len = length();
	int64_t chars = p_chars;
	if (chars == -1) {
		chars = len - p_from;
	}
	if (len == 0 || p_from < 0 || p_from >= len || chars <= 0) {
		return String();
	}
	if (chars > len - p_from) {
		chars = len - p_from;
	}
	if (p_from == 0 && chars == len) {
		return *this;
	}
	return _span(get_data() + p_from, chars);
}

int String::find(const String &p_str, int p_from) const {
	const int64_t len = length();
	const int64_t m = p_str.length();
	const int64_t from = _search_start(p_from, len, m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = get_data();
	const char32_t *what = p_str.get_data();
	if (m == 1) {
		return _find_char(what[0], int(from));
	}
	for (int64_t i = from; i <= len - m; i++) {
		int64_t j = 0;
		while (j < m && src[i + j] == what[j]) {
			j++;
		}
		if (j == m) {
			return int(i);
		}
	}
	return -1;
}

int String::find(const char *p_str, int p_from) const {
	if (!p_str) {
		return -1;
	}
	const int64_t len = length();
	const int64_t m = _cstr_length(p_str);
	const int64_t from = _search_start(p_from, len, m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = get_data();
	const uint8_t *what = reinterpret_cast<const uint8_t *>(p_str);
	if (m == 1) {
		return _find_char(what[0], int(from));
	}
	for (int64_t i = from; i <= len - m; i++) {
		int64_t j = 0;
		while (j < m && src[i + j] == what[j]) {
			j++;
		}
		if (j == m) {
			return int(i);
		}
	}
	return -1;
}

int String::_find_char(char32_t p_char, int p_from) const {
	const int64_t len = length();
	int64_t from = p_from;
	if (from < 0) {
		from += len;
	}
	if (from < 0 || len == 0 || from >= len) {
		return -1;
	}
	const char32_t *src = get_data();
	for (int64_t i = from; i < len; i++) {
		if (src[i] == p_char) {
			return int(i);
		}
	}
	return -1;
}

int String::rfind(const String &p_str, int p_from) const {
	const int64_t len = length();
	const int64_t m = p_str.length();
	const int64_t from = _search_start(p_from, len, m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = get_data();
	const char32_t *what = p_str.get_data();
	for (int64_t i = from; i >= 0; i--) {
		int64_t j = 0;
		while (j < m && src[i + j] == what[j]) {
			j++;
		}
		if (j == m) {
			return int(i);
		}
	}
	return -1;
}

int String::rfind(const char *p_str, int p_from) const {
	if (!p_str) {
		return -1;
	}
	const int64_t len = length();
	const int64_t m = _cstr_length(p_str);
	const int64_t from = _search_start(p_from, len, m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = get_data();
	const uint8_t *what = reinterpret_cast<const uint8_t *>(p_str);
	for (int64_t i = from; i >= 0; i--) {
		int64_t j = 0;
		while (j < m && src[i + j] == what[j]) {
			j++;
		}
		if (j == m) {
			return int(i);
		}
	}
	return -1;
}

int String::_rfind_char(char32_t p_char, int p_from) const {
	const int64_t len = length();
	int64_t from = p_from;
	if (from < 0) {
		from += len;
	}
	if (from < 0 || len == 0 || from >= len) {
		return -1;
	}
	const char32_t *src = get_data();
	for (int64_t i = from; i >= 0; i--) {
		if (src[i] == p_char) {
			return int(i);
		}
	}
	return -1;
}

bool String::begins_with(const String &p_prefix) const {
	const int64_t m = p_prefix.length();
	if (m > length()) {
		return false;
	}
	const char32_t *src = get_data();
	const char32_t *what = p_prefix.get_data();
	for (int64_t i = 0; i < m; i++) {
		if (src[i] != what[i]) {
			return false;
		}
	}
	return true;
}

bool String::begins_with(const char *p_prefix) const {
	if (!p_prefix) {
		return false;
	}
	const int64_t len = length();
	const uint8_t *what = reinterpret_cast<const uint8_t *>(p_prefix);
	if (len == 0) {
		return what[0] == 0;
	}
	const char32_t *src = get_data();
	int64_t i = 0;
	for (; what[i] != 0; i++) {
		if (i >= len || src[i] != what[i]) {
			return false;
		}
	}
	return true;
}

bool String::ends_with(const String &p_suffix) const {
	const int64_t len = length();
	const int64_t m = p_suffix.length();
	if (m > len) {
		return false;
	}
	const char32_t *src = get_data() + (len - m);
	const char32_t *what = p_suffix.get_data();
	for (int64_t i = 0; i < m; i++) {
		if (src[i] != what[i]) {
			return false;
		}
	}
	return true;
}

bool String::ends_with(const char *p_suffix) const {
	if (!p_suffix) {
		return false;
	}
	const int64_t len = length();
	const int64_t m = _cstr_length(p_suffix);
	if (m > len) {
		return false;
	}
	const char32_t *src = get_data() + (len - m);
	const uint8_t *what = reinterpret_cast<const uint8_t *>(p_suffix);
	for (int64_t i = 0; i < m; i++) {
		if (src[i] != what[i]) {
			return false;
		}
	}
	return true;
}

/* Slices */

int String::get_slice_count(const String &p_splitter) const {
	if (is_empty() || p_splitter.is_empty()) {
		return 0;
	}
	const int step = int(p_splitter.length());
	int slices = 1;
	int pos = 0;
	while ((pos = find(p_splitter, pos)) >= 0) {
		slices++;
		pos += step;
	}
	return slices;
}

int String::get_slice_count(const char *p_splitter) const {
	return get_slice_count(String(p_splitter));
}

String String::get_slice(const String &p_splitter, int p_slice) const {
	if (is_empty() || p_splitter.is_empty() || p_slice < 0) {
		return String();
	}
	if (find(p_splitter) == -1) {
		return *this;
	}
	const int len = int(length());
	const int step = int(p_splitter.length());
	int prev = 0;
	for (int i = 0;; i++) {
		int pos = find(p_splitter, prev);
		if (pos == -1) {
			pos = len;
		}
		if (i == p_slice) {
			return substr(prev, pos - prev);
		}
		if (pos == len) {
			return String();
		}
		prev = pos + step;
	}
}

String String::get_slice(const char *p_splitter, int p_slice) const {
	return get_slice(String(p_splitter), p_slice);
}

String String::get_slicec(char32_t p_splitter, int p_slice) const {
	if (is_empty() || p_slice < 0) {
		return String();
	}
	const char32_t *src = get_data();
	const int64_t len = length();
	int64_t prev = 0;
	int count = 0;
	for (int64_t i = 0; i <= len; i++) {
		if (i == len || src[i] == p_splitter) {
			if (count == p_slice) {
				return i == prev ? String() : substr(int(prev), int(i - prev));
			}
			count++;
			prev = i + 1;
		}
	}
	return String();
}

/* Splitting */

Vector<String> String::split(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> ret;
	if (is_empty()) {
		if (p_allow_empty) {
			ret.push_back(String());
		}
		return ret;
	}
	const int len = int(length());
	const int step = int(p_splitter.length());
	int from = 0;
	while (true) {
		int end;
		if (step == 0) {
			end = from + 1;
		} else {
			end = find(p_splitter, from);
			if (end < 0) {
				end = len;
			}
		}
		if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
			ret.push_back(substr(from, len - from));
			break;
		}
		if (p_allow_empty || end > from) {
			ret.push_back(substr(from, end - from));
		}
		if (end == len) {
			break;
		}
		from = end + step;
	}
	return ret;
}

Vector<String> String::split(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return split(String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::rsplit(const String &p_splitter, bool p_allow_empty, int p_maxsplit) const {
	Vector<String> ret;
	const int step = int(p_splitter.length());
	int end = int(length());
	while (end >= step) {
		if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
			break;
		}
		int occurrence;
		if (step > 0) {
			occurrence = rfind(p_splitter, end - step);
		} else {
			occurrence = end <= 1 ? -1 : end - 1;
		}
		if (occurrence < 0) {
			ret.push_back(substr(0, end));
			ret.reverse();
			return ret;
		}
		const int piece = occurrence + step;
		if (p_allow_empty || end > piece) {
			ret.push_back(substr(piece, end - piece));
		}
		end = occurrence;
	}
	if (p_allow_empty || end > 0) {
		ret.push_back(substr(0, end));
	}
	ret.reverse();
	return ret;
}

Vector<String> String::rsplit(const char *p_splitter, bool p_allow_empty, int p_maxsplit) const {
	return rsplit(String(p_splitter), p_allow_empty, p_maxsplit);
}

Vector<String> String::split_spaces(int p_maxsplit) const {
	Vector<String> ret;
	const char32_t *src = get_data();
	const int64_t len = length();
	int64_t i = 0;
	while (i < len) {
		while (i < len && src[i] <= 32) {
			i++;
		}
		if (i == len) {
			break;
		}
		if (p_maxsplit > 0 && ret.size() == p_maxsplit) {
			ret.push_back(_span(src + i, len - i));
			break;
		}
		const int64_t start = i;
		while (i < len && src[i] > 32) {
			i++;
		}
		ret.push_back(_span(src + start, i - start));
	}
	return ret;
}

String String::join(const Vector<String> &p_parts) const {
	const int64_t count = p_parts.size();
	if (count == 0) {
		return String();
	}
	if (count == 1) {
		return p_parts[0];
	}
	const int64_t sep_len = length();
	int64_t total = (count - 1) * sep_len;
	for (const String &part : p_parts) {
		total += part.length();
	}
	String ret;
	if (total == 0 || ret.resize(total + 1) != OK) {
		return ret;
	}
	char32_t *w = ret.ptrw();
	const char32_t *sep = get_data();
	for (int64_t i = 0; i < count; i++) {
		if (i > 0) {
			for (int64_t k = 0; k < sep_len; k++) {
				*w++ = sep[k];
			}
		}
		const String &part = p_parts[i];
		const char32_t *r = part.get_data();
		const int64_t n = part.length();
		for (int64_t k = 0; k < n; k++) {
			*w++ = r[k];
		}
	}
	*w = 0;
	return ret;
}

/* Counting, matching and similarity */

int String::count(const String &p_what, int p_from, int p_to) const {
	const int64_t len = length();
	const int64_t m = p_what.length();
	if (m == 0 || m > len || p_from < 0 || p_to < 0) {
		return 0;
	}
	if (p_to == 0) {
		p_to = int(len);
	} else if (p_from >= p_to) {
		return 0;
	}
	const String range = (p_from == 0 && p_to >= len) ? *this : substr(p_from, p_to - p_from);
	int hits = 0;
	int pos = 0;
	while ((pos = range.find(p_what, pos)) >= 0) {
		hits++;
		pos += int(m);
	}
	return hits;
}

bool String::is_subsequence_of(const String &p_string) const {
	const int64_t len = length();
	if (len == 0) {
		return true;
	}
	const int64_t other_len = p_string.length();
	if (len > other_len) {
		return false;
	}
	const char32_t *src = get_data();
	const char32_t *other = p_string.get_data();
	int64_t next = 0;
	for (int64_t i = 0; i < other_len; i++) {
		if (other[i] == src[next]) {
			next++;
			if (next == len) {
				return true;
			}
		}
	}
	return false;
}

// Walks text and pattern together; on a mismatch the run of the last "*" grows by one
// code point. Gives the same answer as trying every run length recursively, without
// the exponential cost of patterns with many stars.
bool String::match(const String &p_wildcard) const {
	const int64_t n = length();
	const int64_t m = p_wildcard.length();
	if (n == 0 || m == 0) {
		return false;
	}
	const char32_t *t = get_data();
	const char32_t *p = p_wildcard.get_data();
	int64_t i = 0;
	int64_t j = 0;
	int64_t star = -1;
	int64_t mark = 0;
	while (i < n) {
		if (j < m && p[j] == '*') {
			star = j++;
			mark = i;
		} else if (j < m && (p[j] == '?' ? t[i] != '.' : p[j] == t[i])) {
			i++;
			j++;
		} else if (star >= 0) {
			j = star + 1;
			i = ++mark;
		} else {
			return false;
		}
	}
	while (j < m && p[j] == '*') {
		j++;
	}
	return j == m;
}

Vector<String> String::bigrams() const {
	Vector<String> ret;
	const int64_t len = length();
	if (len < 2) {
		return ret;
	}
	if (ret.resize(len - 1) != OK) {
		return Vector<String>();
	}
	const char32_t *src = get_data();
	for (int64_t i = 0; i < len - 1; i++) {
		ret.write(i) = _span(src + i, 2);
	}
	return ret;
}

float String::similarity(const String &p_string) const {
	if (*this == p_string) {
		return 1.0f;
	}
	const int64_t len = length();
	const int64_t other_len = p_string.length();
	if (len < 2 || other_len < 2) {
		return 0.0f;
	}
	const char32_t *a = get_data();
	const char32_t *b = p_string.get_data();
	int64_t hits = 0;
	for (int64_t i = 0; i < len - 1; i++) {
		for (int64_t k = 0; k < other_len - 1; k++) {
			if (a[i] == b[k] && a[i + 1] == b[k + 1]) {
				hits++;
				break;
			}
		}
	}
	return (2.0f * float(hits)) / float(len + other_len - 2);
}

uint64_t String::hash64() const {
	uint64_t h = 5381;
	for (const char32_t *c = get_data(); *c; c++) {
		h = h * 33 + uint64_t(*c);
	}
	return h;
}

char32_t String::unicode_at(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, length(), 0);
	return get_data()[p_idx];
}

bool String::is_valid_hex_number(bool p_with_prefix) const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *src = get_data();
	if (len == 1) {
		return !p_with_prefix && _is_hex_digit(src[0]);
	}
	int64_t from = 0;
	if (src[0] == '+' || src[0] == '-') {
		from++;
	}
	if (p_with_prefix) {
		if (len < 3 || src[from] != '0' || src[from + 1] != 'x') {
			return false;
		}
		from += 2;
	}
	if (from == len) {
		return false;
	}
	for (int64_t i = from; i < len; i++) {
		if (!_is_hex_digit(src[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_valid_float() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *src = get_data();
	int64_t from = 0;
	if (src[0] == '+' || src[0] == '-') {
		from++;
	}
	if (from == len) {
		return false;
	}
	bool exponent_found = false;
	bool period_found = false;
	bool sign_found = false;
	bool exponent_values_found = false;
	bool numbers_found = false;
	for (int64_t i = from; i < len; i++) {
		const char32_t c = src[i];
		if (_is_digit(c)) {
			if (exponent_found) {
				exponent_values_found = true;
			} else {
				numbers_found = true;
			}
		} else if (numbers_found && !exponent_found && (c == 'e' || c == 'E')) {
			exponent_found = true;
		} else if (!period_found && !exponent_found && c == '.') {
			period_found = true;
		} else if ((c == '-' || c == '+') && exponent_found && !exponent_values_found && !sign_found) {
			sign_found = true;
		} else {
			return false;
		}
	}
	return numbers_found;
}
