// String search, slices, splitting, matching and the read-only predicates.

#include "core/string/ustring.h"

#include "core/reporting/error_macros.h"
#include "core/string/char_utils.h"
#include "core/templates/vector.h"

#include <climits>
#include <cstring>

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

// Whether the p_len bytes of p_what (Latin-1) stand at p_at.
bool _matches_latin1(const char32_t *p_at, const uint8_t *p_what, int64_t p_len) {
	for (int64_t j = 0; j < p_len; j++) {
		if (p_at[j] != p_what[j]) {
			return false;
		}
	}
	return true;
}

// The start of a one-character search (a negative start counts from the end); -1 when none.
int64_t _char_search_start(int64_t p_from, int64_t p_len) {
	if (p_from < 0) {
		p_from += p_len;
	}
	return (p_from < 0 || p_len == 0 || p_from >= p_len) ? -1 : p_from;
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

// The first match of p_what (p_m units) at or after p_from, both sides mapped by p_map.
template <typename C>
int _find_mapped(const String &p_this, const C *p_what, int64_t p_m, int p_from, char32_t (*p_map)(char32_t)) {
	const int64_t len = p_this.length();
	const int64_t from = _search_start(p_from, len, p_m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = p_this.get_data();
	for (int64_t i = from; i <= len - p_m; i++) {
		int64_t j = 0;
		while (j < p_m && p_map(src[i + j]) == p_map(char32_t(p_what[j]))) {
			j++;
		}
		if (j == p_m) {
			return int(i);
		}
	}
	return -1;
}

template <typename C>
int _rfind_mapped(const String &p_this, const C *p_what, int64_t p_m, int p_from, char32_t (*p_map)(char32_t)) {
	const int64_t len = p_this.length();
	const int64_t from = _search_start(p_from, len, p_m);
	if (from < 0) {
		return -1;
	}
	const char32_t *src = p_this.get_data();
	for (int64_t i = from; i >= 0; i--) {
		int64_t j = 0;
		while (j < p_m && p_map(src[i + j]) == p_map(char32_t(p_what[j]))) {
			j++;
		}
		if (j == p_m) {
			return int(i);
		}
	}
	return -1;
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
	// Candidates by the first code point, then the rest at once.
	const char32_t first = what[0];
	const size_t rest_bytes = size_t(m - 1) * sizeof(char32_t);
	for (int64_t i = from; i <= len - m; i++) {
		if (src[i] == first && memcmp(src + i + 1, what + 1, rest_bytes) == 0) {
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
		if (_matches_latin1(src + i, what, m)) {
			return int(i);
		}
	}
	return -1;
}

int String::_find_char(char32_t p_char, int p_from) const {
	const int64_t len = length();
	const int64_t from = _char_search_start(p_from, len);
	if (from < 0) {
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
	const char32_t first = what[0];
	const size_t rest_bytes = size_t(m - 1) * sizeof(char32_t);
	for (int64_t i = from; i >= 0; i--) {
		if (src[i] == first && memcmp(src + i + 1, what + 1, rest_bytes) == 0) {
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
		if (_matches_latin1(src + i, what, m)) {
			return int(i);
		}
	}
	return -1;
}

int String::_rfind_char(char32_t p_char, int p_from) const {
	const int64_t len = length();
	const int64_t from = _char_search_start(p_from, len);
	if (from < 0) {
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

namespace {

// Splits at p_splitter without a limit on parts; p_convert gets each part kept.
template <typename Convert>
void _split_each(const String &p_this, const String &p_splitter, bool p_allow_empty, Convert p_convert) {
	if (p_this.is_empty()) {
		return;
	}
	const int len = int(p_this.length());
	const int step = int(p_splitter.length());
	int from = 0;
	while (true) {
		int end = p_this.find(p_splitter, from);
		if (end < 0) {
			end = len;
		}
		if (p_allow_empty || end > from) {
			p_convert(from, end);
		}
		if (end == len) {
			break;
		}
		from = end + step;
	}
}

} // namespace

Vector<double> String::split_floats(const String &p_splitter, bool p_allow_empty) const {
	Vector<double> ret;
	_split_each(*this, p_splitter, p_allow_empty, [&](int p_from, int p_end) {
		// The part alone, so that the number stops at its end.
		ret.push_back(built_in_strtod(substr(p_from, p_end - p_from).get_data()));
	});
	return ret;
}

Vector<int32_t> String::split_ints(const String &p_splitter, bool p_allow_empty) const {
	Vector<int32_t> ret;
	_split_each(*this, p_splitter, p_allow_empty, [&](int p_from, int p_end) {
		ret.push_back(int32_t(to_int(get_data() + p_from, p_end - p_from, false)));
	});
	return ret;
}

Vector<float> String::split_floats_mk(const Vector<String> &p_splitters, bool p_allow_empty) const {
	Vector<float> ret;
	if (is_empty()) {
		return ret;
	}
	const int64_t len = length();
	const char32_t *src = get_data();
	int64_t from = 0;
	while (true) {
		int64_t end = len;
		int64_t step = 0;
		for (int64_t i = from; i < len && step == 0; i++) {
			for (const String &sep : p_splitters) {
				const int64_t m = sep.length();
				if (m == 0 || m > len - i) {
					continue;
				}
				const char32_t *w = sep.get_data();
				int64_t j = 0;
				while (j < m && src[i + j] == w[j]) {
					j++;
				}
				if (j == m) {
					end = i;
					step = m;
					break;
				}
			}
		}
		if (p_allow_empty || end > from) {
			ret.push_back(float(built_in_strtod(substr(int(from), int(end - from)).get_data())));
		}
		if (end == len) {
			break;
		}
		from = end + step;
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

Error String::parse_url(String &r_scheme, String &r_host, int &r_port, String &r_path, String &r_fragment) const {
	r_scheme = String();
	r_host = String();
	r_port = 0;
	r_path = String();
	r_fragment = String();

	String base = *this;
	int pos = base.find("://");
	if (pos != -1) {
		bool scheme_valid = true;
		for (int i = 0; i < pos && scheme_valid; i++) {
			const char32_t c = base[i];
			scheme_valid = is_ascii_alphanumeric_char(c) || c == '+' || c == '-' || c == '.';
		}
		if (scheme_valid) {
			r_scheme = base.substr(0, pos + 3).to_lower();
			base = base.substr(pos + 3);
		}
	}
	pos = string_find_char(base, '#');
	if (pos != -1) {
		r_fragment = base.substr(pos + 1);
		base = base.substr(0, pos);
	}
	pos = string_find_char(base, '/');
	if (pos != -1) {
		r_path = base.substr(pos);
		base = base.substr(0, pos);
	}
	pos = string_find_char(base, '@');
	if (pos != -1) {
		base = base.substr(pos + 1); // user information is dropped
	}
	if (base.begins_with("[")) {
		pos = string_rfind_char(base, ']');
		if (pos == -1) {
			return ERR_INVALID_PARAMETER;
		}
		r_host = base.substr(1, pos - 1);
		base = base.substr(pos + 1);
	} else {
		if (base.get_slice_count(":") > 2) {
			return ERR_INVALID_PARAMETER;
		}
		pos = string_find_char(base, ':');
		if (pos == -1) {
			r_host = base;
			base = String();
		} else {
			r_host = base.substr(0, pos);
			base = base.substr(pos);
		}
	}
	if (r_host.is_empty()) {
		return ERR_INVALID_PARAMETER;
	}
	r_host = r_host.to_lower();
	if (base.begins_with(":")) {
		base = base.substr(1);
		if (!base.is_valid_int()) {
			return ERR_INVALID_PARAMETER;
		}
		const int64_t port = base.to_int();
		r_port = port < INT_MIN ? INT_MIN : (port > INT_MAX ? INT_MAX : int(port));
		if (port < 1 || port > 65535) {
			return ERR_INVALID_PARAMETER;
		}
	}
	return OK;
}

/* Counting, matching and similarity */

namespace {

template <typename FindFunc>
int _count_common(const String &p_this, const String &p_what, int p_from, int p_to, FindFunc p_find) {
	const int64_t len = p_this.length();
	const int64_t m = p_what.length();
	if (m == 0 || m > len || p_from < 0 || p_to < 0) {
		return 0;
	}
	if (p_to == 0) {
		p_to = int(len);
	} else if (p_from >= p_to) {
		return 0;
	}
	const String range = (p_from == 0 && p_to >= len) ? p_this : p_this.substr(p_from, p_to - p_from);
	int hits = 0;
	int pos = 0;
	while ((pos = p_find(range, pos)) >= 0) {
		hits++;
		pos += int(m);
	}
	return hits;
}

} // namespace

int String::count(const String &p_what, int p_from, int p_to) const {
	return _count_common(*this, p_what, p_from, p_to,
			[&p_what](const String &p_range, int p_pos) { return p_range.find(p_what, p_pos); });
}

int String::countn(const String &p_what, int p_from, int p_to) const {
	return _count_common(*this, p_what, p_from, p_to,
			[&p_what](const String &p_range, int p_pos) { return p_range.findn(p_what, p_pos); });
}

int String::findn(const String &p_str, int p_from) const {
	return _find_mapped(*this, p_str.get_data(), p_str.length(), p_from, char_to_lower);
}

int String::findn(const char *p_str, int p_from) const {
	if (!p_str) {
		return -1;
	}
	return _find_mapped(*this, reinterpret_cast<const uint8_t *>(p_str), _cstr_length(p_str), p_from, char_to_lower);
}

int String::rfindn(const String &p_str, int p_from) const {
	return _rfind_mapped(*this, p_str.get_data(), p_str.length(), p_from, char_to_lower);
}

namespace {

bool _is_subsequence_common(const String &p_this, const String &p_string, char32_t (*p_map)(char32_t)) {
	const int64_t len = p_this.length();
	if (len == 0) {
		return true;
	}
	const int64_t other_len = p_string.length();
	if (len > other_len) {
		return false;
	}
	const char32_t *src = p_this.get_data();
	const char32_t *other = p_string.get_data();
	int64_t next = 0;
	for (int64_t i = 0; i < other_len; i++) {
		if (p_map(other[i]) == p_map(src[next])) {
			next++;
			if (next == len) {
				return true;
			}
		}
	}
	return false;
}

char32_t _same(char32_t p_char) {
	return p_char;
}

// Walks text and pattern together; on a mismatch the run of the last "*" grows by one
// code point. Gives the same answer as trying every run length recursively, without
// the exponential cost of patterns with many stars.
bool _match_common(const String &p_this, const String &p_wildcard, char32_t (*p_map)(char32_t)) {
	const int64_t n = p_this.length();
	const int64_t m = p_wildcard.length();
	if (n == 0 || m == 0) {
		return false;
	}
	const char32_t *t = p_this.get_data();
	const char32_t *p = p_wildcard.get_data();
	int64_t i = 0;
	int64_t j = 0;
	int64_t star = -1;
	int64_t mark = 0;
	while (i < n) {
		if (j < m && p[j] == '*') {
			star = j++;
			mark = i;
		} else if (j < m && (p[j] == '?' ? t[i] != '.' : p_map(p[j]) == p_map(t[i]))) {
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

} // namespace

bool String::is_subsequence_of(const String &p_string) const {
	return _is_subsequence_common(*this, p_string, _same);
}

bool String::is_subsequence_ofn(const String &p_string) const {
	return _is_subsequence_common(*this, p_string, char_to_lower);
}

bool String::match(const String &p_wildcard) const {
	return _match_common(*this, p_wildcard, _same);
}

bool String::matchn(const String &p_wildcard) const {
	return _match_common(*this, p_wildcard, char_to_upper);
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
		return !p_with_prefix && is_hex_digit(src[0]);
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
		if (!is_hex_digit(src[i])) {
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
		if (is_digit(c)) {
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
