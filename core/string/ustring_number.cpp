// String: number parsing and formatting. Locale-free: "." is the decimal point and
// digits are ASCII, whatever the process locale says.

#include "core/string/ustring.h"

#include "core/reporting/error_macros.h"
#include "core/string/char_utils.h"
#include "core/string/grisu_cached_powers.h"
#include "core/templates/vector.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t INT64_MAX_MAGNITUDE = 9223372036854775807ULL;

// Applies the sign to a magnitude of at most 2^63 without signed overflow.
// Whether one more digit of base 2^p_shift leaves the 64-bit range; the most
// negative value has one more step of magnitude than the most positive.
bool _radix_overflows(uint64_t p_magnitude, uint64_t p_digit, int p_shift, bool p_negative) {
	const uint64_t edge = (uint64_t{1} << 63) >> p_shift;
	if (p_negative && p_magnitude == edge) {
		return p_digit != 0;
	}
	return p_magnitude > edge - 1;
}

int64_t _signed_from_magnitude(uint64_t p_magnitude, bool p_negative) {
	return p_negative ? int64_t(0 - p_magnitude) : int64_t(p_magnitude);
}

String _cannot_represent(const String &p_text, bool p_positive) {
	return "Cannot represent " + p_text + " as a 64-bit signed integer, since the value is " +
			(p_positive ? "too large." : "too small.");
}

// The member to_int reports under this name.
int64_t _to_int(const String &p_str) {
	const char32_t *str = p_str.get_data();
	const int64_t len = p_str.length();
	uint64_t magnitude = 0;
	bool positive = true;
	// Only the part before the first "." counts.
	for (int64_t i = 0; i < len && str[i] != '.'; i++) {
		const char32_t c = str[i];
		if (is_digit(c)) {
			const uint64_t limit = positive ? INT64_MAX_MAGNITUDE : INT64_MAX_MAGNITUDE + 1;
			const uint64_t digit = c - '0';
			const bool overflow = magnitude > (limit - digit) / 10;
			ERR_FAIL_COND_V_MSG(overflow, positive ? 9223372036854775807LL : (-9223372036854775807LL - 1),
					_cannot_represent(p_str, positive));
			magnitude = magnitude * 10 + digit;
		} else if (c == '-' && magnitude == 0) {
			positive = !positive;
		}
	}
	return _signed_from_magnitude(magnitude, !positive);
}

String _hex_digit_error(char32_t p_char, const String &p_str) {
	char code[16];
	snprintf(code, sizeof(code), "%04X", unsigned(p_char));
	return String("Invalid hexadecimal notation character \"") + p_char + "\" (U+" + code + ") in string \"" + p_str +
			"\".";
}

} // namespace

int64_t String::to_int() const {
	if (is_empty()) {
		return 0;
	}
	return _to_int(*this);
}

int64_t String::to_int(const char32_t *p_str, int64_t p_len, bool p_clamp) {
	if (p_len == 0 || !p_str || p_str[0] == 0) {
		return 0;
	}
	const char32_t *str = p_str;
	const char32_t *end = p_len < 0 ? nullptr : p_str + p_len;
	uint64_t magnitude = 0;
	int sign = 1;
	bool started = false;
	while (str != end && *str) {
		const char32_t c = *str;
		if (is_digit(c)) {
			started = true;
			const uint64_t limit = sign == 1 ? INT64_MAX_MAGNITUDE : INT64_MAX_MAGNITUDE + 1;
			const uint64_t digit = c - '0';
			if (magnitude > (limit - digit) / 10) {
				if (p_clamp) {
					return sign == 1 ? INT64_MAX : INT64_MIN;
				}
				// The whole text read, not just the digits so far.
				int64_t text_len = 0;
				while ((p_len < 0 || text_len < p_len) && p_str[text_len]) {
					text_len++;
				}
				ERR_FAIL_V_MSG(sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1),
						_cannot_represent(String(p_str, text_len), sign == 1));
			}
			magnitude = magnitude * 10 + digit;
		} else if (started) {
			break;
		} else if (c == '-') {
			sign = -1;
			started = true;
		} else if (c == '+') {
			sign = 1;
			started = true;
		}
		str++;
	}
	return _signed_from_magnitude(magnitude, sign == -1);
}

int64_t String::hex_to_int() const {
	const int64_t len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = s[0] == '-' ? -1 : 1;
	if (sign < 0) {
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
		s += 2;
	}
	uint64_t magnitude = 0;
	for (; *s; s++) {
		char32_t c = *s;
		if (is_ascii_upper_case(c)) {
			c += 'a' - 'A';
		}
		uint64_t digit;
		if (is_digit(c)) {
			digit = c - '0';
		} else if (c >= 'a' && c <= 'f') {
			digit = c - 'a' + 10;
		} else {
			ERR_FAIL_V_MSG(0, _hex_digit_error(*s, *this));
		}
		const bool overflow = _radix_overflows(magnitude, digit, 4, sign < 0);
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1),
				_cannot_represent(*this, sign == 1));
		magnitude = magnitude * 16 + digit;
	}
	return _signed_from_magnitude(magnitude, sign < 0);
}

int64_t String::bin_to_int() const {
	const int64_t len = length();
	if (len == 0) {
		return 0;
	}
	const char32_t *s = get_data();
	int64_t sign = s[0] == '-' ? -1 : 1;
	if (sign < 0) {
		s++;
	}
	if (len > 2 && s[0] == '0' && (s[1] == 'b' || s[1] == 'B')) {
		s += 2;
	}
	uint64_t magnitude = 0;
	for (; *s; s++) {
		if (!is_binary_digit(*s)) {
			return 0;
		}
		const uint64_t digit = *s - '0';
		const bool overflow = _radix_overflows(magnitude, digit, 1, sign < 0);
		ERR_FAIL_COND_V_MSG(overflow, sign == 1 ? 9223372036854775807LL : (-9223372036854775807LL - 1),
				_cannot_represent(*this, sign == 1));
		magnitude = magnitude * 2 + digit;
	}
	return _signed_from_magnitude(magnitude, sign < 0);
}

bool String::is_valid_int() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int64_t from = 0;
	if (s[0] == '+' || s[0] == '-') {
		from = 1;
	}
	if (from == len) {
		return false;
	}
	for (int64_t i = from; i < len; i++) {
		if (!is_digit(s[i])) {
			return false;
		}
	}
	return true;
}

bool String::is_numeric() const {
	const int64_t len = length();
	if (len == 0) {
		return false;
	}
	const char32_t *s = get_data();
	int64_t from = s[0] == '-' ? 1 : 0;
	bool point = false;
	for (int64_t i = from; i < len; i++) {
		if (s[i] == '.') {
			if (point) {
				return false;
			}
			point = true;
		} else if (!is_digit(s[i])) {
			return false;
		}
	}
	return true;
}

double String::built_in_strtod(const char32_t *p_str, const char32_t **r_end) {
	static const double powers_of_10[] = { 10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256 };
	static constexpr int MAX_EXPONENT = 511;

	const char32_t *p = p_str;
	while (*p == ' ' || *p == '\t' || *p == '\n') {
		p++;
	}
	bool negative = false;
	if (*p == '-') {
		negative = true;
		p++;
	} else if (*p == '+') {
		p++;
	}

	// Mantissa: digits with at most one point. mant_size counts the point until
	// the scan ends.
	int64_t point_at = -1;
	int64_t mant_size = 0;
	for (;; mant_size++) {
		const char32_t c = p[mant_size];
		if (!is_digit(c)) {
			if (c != '.' || point_at >= 0) {
				break;
			}
			point_at = mant_size;
		}
	}
	const char32_t *after_mantissa = p + mant_size;
	if (point_at < 0) {
		point_at = mant_size;
	} else {
		mant_size--;
	}
	int64_t frac_exp;
	if (mant_size > 18) {
		frac_exp = point_at - 18;
		mant_size = 18;
	} else {
		frac_exp = point_at - mant_size;
	}
	if (mant_size == 0) {
		if (r_end) {
			*r_end = p_str;
		}
		return negative ? -0.0 : 0.0;
	}

	// Up to 18 digits in two 9-digit halves, each exact in an int.
	int frac1 = 0;
	for (; mant_size > 9; mant_size--) {
		char32_t c = *p++;
		if (c == '.') {
			c = *p++;
		}
		frac1 = 10 * frac1 + int(c - '0');
	}
	int frac2 = 0;
	for (; mant_size > 0; mant_size--) {
		char32_t c = *p++;
		if (c == '.') {
			c = *p++;
		}
		frac2 = 10 * frac2 + int(c - '0');
	}
	double fraction = (1.0e9 * frac1) + frac2;

	// Exponent. Without a digit after "e" (and its sign) the text ends at the "e".
	p = after_mantissa;
	int64_t exp = 0;
	if (*p == 'e' || *p == 'E') {
		const char32_t *q = p + 1;
		bool exp_negative = false;
		if (*q == '-') {
			exp_negative = true;
			q++;
		} else if (*q == '+') {
			q++;
		}
		if (is_digit(*q)) {
			while (is_digit(*q)) {
				// Anything this large is clamped below; stop growing it.
				if (exp < 100000) {
					exp = exp * 10 + int64_t(*q - '0');
				}
				q++;
			}
			p = q;
			if (exp_negative) {
				exp = -exp;
			}
		}
	}
	exp += frac_exp;

	const bool exp_negative = exp < 0;
	int64_t exp_magnitude = exp_negative ? -exp : exp;
	if (exp_magnitude > MAX_EXPONENT) {
		WARN_PRINT("Exponent too high");
		exp_magnitude = MAX_EXPONENT;
	}
	// Above 10^308 the power itself is infinite, which would turn every tiny value
	// into 0; those divide in two steps instead.
	int64_t split = 0;
	if (exp_negative && exp_magnitude > 308) {
		split = 300;
		exp_magnitude -= split;
	}
	double dbl_exp = 1.0;
	for (const double *d = powers_of_10; exp_magnitude != 0; exp_magnitude >>= 1, d++) {
		if (exp_magnitude & 1) {
			dbl_exp *= *d;
		}
	}
	if (exp_negative) {
		fraction /= dbl_exp;
		if (split) {
			fraction /= 1.0e300;
		}
	} else {
		fraction *= dbl_exp;
	}

	if (r_end) {
		*r_end = p;
	}
	return negative ? -fraction : fraction;
}

double String::to_float(const char32_t *p_str, const char32_t **r_end) {
	return built_in_strtod(p_str, r_end);
}

double String::to_float() const {
	if (is_empty()) {
		return 0.0;
	}
	return built_in_strtod(get_data());
}

namespace {

// Digits of the magnitude in a base from 2 to 36, last digit first into the end of
// p_buf; returns the number written.
int _magnitude_digits(uint64_t p_magnitude, int p_base, bool p_capitalize_hex, char *p_buf_end) {
	const char letter = p_capitalize_hex ? 'A' : 'a';
	int count = 0;
	do {
		const int digit = int(p_magnitude % uint64_t(p_base));
		*--p_buf_end = char(digit < 10 ? '0' + digit : letter + digit - 10);
		p_magnitude /= uint64_t(p_base);
		count++;
	} while (p_magnitude != 0);
	return count;
}

String _from_ascii(const char *p_chars, int64_t p_len) {
	String s;
	string_append_latin1(s, p_chars, p_len);
	return s;
}

} // namespace

String String::num_int64(int64_t p_num, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "",
			"Cannot convert to base " + itos(base) + ", since the value is " +
					(base < 2 ? "less than 2." : "greater than 36."));
	char buf[72];
	char *end = buf + sizeof(buf);
	const bool negative = p_num < 0;
	// Two's complement magnitude: exact for the most negative value too.
	const uint64_t magnitude = negative ? 0 - uint64_t(p_num) : uint64_t(p_num);
	int count = _magnitude_digits(magnitude, base, p_capitalize_hex, end);
	if (negative) {
		end[-count - 1] = '-';
		count++;
	}
	return _from_ascii(end - count, count);
}

String String::num_uint64(uint64_t p_num, int p_base, bool p_capitalize_hex) {
	const int base = p_base;
	ERR_FAIL_COND_V_MSG(base < 2 || base > 36, "",
			"Cannot convert to base " + itos(base) + ", since the value is " +
					(base < 2 ? "less than 2." : "greater than 36."));
	char buf[72];
	char *end = buf + sizeof(buf);
	const int count = _magnitude_digits(p_num, base, p_capitalize_hex, end);
	return _from_ascii(end - count, count);
}

String String::itos(int64_t p_val) {
	return num_int64(p_val, 10, false);
}

String String::num(double p_num, int p_decimals) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return p_num < 0 ? "-inf" : "inf";
	}
	int precision;
	if (p_decimals >= 0) {
		precision = p_decimals > 32 ? 32 : p_decimals;
	} else {
		const double magnitude = std::fabs(p_num);
		if (magnitude > 10) {
			const int digits = int(std::floor(std::log10(magnitude)));
			// Beyond 10^15 no precision is asked for and the conversion's default applies.
			precision = digits >= 15 ? 6 : 14 - digits;
		} else {
			precision = 14;
		}
	}

	// Fixed notation as printf's "%.*f" gives it, without the locale. At most 309
	// integer digits, a sign, a point and 32 decimals.
	char buf[400];
	const std::to_chars_result res = std::to_chars(buf, buf + sizeof(buf), p_num, std::chars_format::fixed, precision);
	int64_t len = res.ec == std::errc() ? int64_t(res.ptr - buf) : 0;
	if (len > 324) {
		len = 324;
	}
	if (len >= 2 && memchr(buf, '.', size_t(len))) {
		while (len > 1 && buf[len - 1] == '0') {
			len--;
		}
		if (buf[len - 1] == '.') {
			buf[len++] = '0';
		}
	}
	return _from_ascii(buf, len);
}

namespace {

template <typename T>
String _num_real(T p_num, bool p_trailing, int p_digits) {
	if (std::isnan(p_num) || std::isinf(p_num)) {
		return String::num(double(p_num), 0);
	}
	if (p_num == std::trunc(p_num)) {
		// 64-bit integers stop at 2^63; bigger integral values print through num.
		const String whole = std::fabs(double(p_num)) < 9223372036854775808.0 ?
				String::num_int64(int64_t(p_num)) :
				String::num(double(p_num), 0);
		return p_trailing ? whole + ".0" : whole;
	}
	const double magnitude = std::fabs(double(p_num));
	int decimals = p_digits;
	if (magnitude > 10) {
		decimals -= int(std::floor(std::log10(magnitude)));
	}
	return String::num(double(p_num), decimals);
}

} // namespace

String String::num_real(double p_num, bool p_trailing) {
	return _num_real(p_num, p_trailing, 14);
}

String String::num_real(float p_num, bool p_trailing) {
	return _num_real(p_num, p_trailing, 6);
}

/* Shortest digits: Grisu2 (Loitsch, "Printing floating-point numbers quickly and
 * accurately with integers"). The digits always read back to the same value; they
 * are the shortest such string in nearly every case. */

namespace {

struct DiyFp {
	uint64_t f = 0;
	int e = 0;

	DiyFp() {}
	DiyFp(uint64_t p_f, int p_e) :
			f(p_f), e(p_e) {}

	DiyFp operator-(const DiyFp &p_other) const { return DiyFp(f - p_other.f, e); }

	// The upper 64 bits of the 128-bit product, rounded.
	DiyFp operator*(const DiyFp &p_other) const {
		const unsigned __int128 p = (unsigned __int128)f * p_other.f;
		uint64_t h = uint64_t(p >> 64);
		const uint64_t l = uint64_t(p);
		h += l >> 63;
		return DiyFp(h, e + p_other.e + 64);
	}

	DiyFp normalized() const {
		DiyFp res = *this;
		while ((res.f & (uint64_t(1) << 63)) == 0) {
			res.f <<= 1;
			res.e--;
		}
		return res;
	}

	DiyFp normalized_to(int p_e) const { return DiyFp(f << (e - p_e), p_e); }
};

struct Boundaries {
	DiyFp w;
	DiyFp minus;
	DiyFp plus;
};

// The value and the midpoints to its neighbours, in the precision of T.
template <typename T>
Boundaries _compute_boundaries(T p_value) {
	constexpr int precision = std::numeric_limits<T>::digits; // with the hidden bit
	constexpr int bias = std::numeric_limits<T>::max_exponent - 1 + (precision - 1);
	constexpr int min_exp = 1 - bias;
	constexpr uint64_t hidden_bit = uint64_t(1) << (precision - 1);

	uint64_t bits;
	if constexpr (sizeof(T) == 8) {
		memcpy(&bits, &p_value, 8);
	} else {
		uint32_t b32;
		memcpy(&b32, &p_value, 4);
		bits = b32;
	}
	const uint64_t biased_e = bits >> (precision - 1);
	const uint64_t fraction = bits & (hidden_bit - 1);

	const DiyFp v = biased_e == 0 ? DiyFp(fraction, min_exp) : DiyFp(fraction + hidden_bit, int(biased_e) - bias);
	// At a power of two the lower neighbour is half as far away.
	const bool lower_closer = fraction == 0 && biased_e > 1;
	const DiyFp m_plus(2 * v.f + 1, v.e - 1);
	const DiyFp m_minus = lower_closer ? DiyFp(4 * v.f - 1, v.e - 2) : DiyFp(2 * v.f - 1, v.e - 1);

	Boundaries b;
	b.plus = m_plus.normalized();
	b.minus = m_minus.normalized_to(b.plus.e);
	b.w = v.normalized();
	return b;
}

constexpr int GRISU_ALPHA = -60;
constexpr int GRISU_GAMMA = -32;
// Digit generation keeps the integral part of the scaled value in 32 bits.
static_assert(GRISU_GAMMA <= -32);

const GrisuCachedPower &_cached_power_for(int p_e) {
	// k = ceil((alpha - e - 1) * log10(2)), in integers.
	const int f = GRISU_ALPHA - p_e - 1;
	const int k = (f * 78913) / (1 << 18) + (f > 0 ? 1 : 0);
	const int index = (-GRISU_CACHED_POWERS_MIN_DEC_EXP + k + (GRISU_CACHED_POWERS_DEC_STEP - 1)) /
			GRISU_CACHED_POWERS_DEC_STEP;
	return grisu_cached_powers[index];
}

int _find_largest_pow10(uint32_t p_n, uint32_t &r_pow10) {
	static const uint32_t pows[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
	int digits = 10;
	while (digits > 1 && p_n < pows[digits - 1]) {
		digits--;
	}
	r_pow10 = pows[digits - 1];
	return digits;
}

// Moves the last digit towards the value while it stays inside the interval.
void _grisu2_round(char *p_buf, int p_len, uint64_t p_dist, uint64_t p_delta, uint64_t p_rest, uint64_t p_ten_k) {
	while (p_rest < p_dist && p_delta - p_rest >= p_ten_k &&
			(p_rest + p_ten_k < p_dist || p_dist - p_rest > p_rest + p_ten_k - p_dist)) {
		p_buf[p_len - 1]--;
		p_rest += p_ten_k;
	}
}

// Digits of a value between m_minus and m_plus (exclusive), as close to w as the
// digit count allows.
void _grisu2_digit_gen(char *p_buf, int &r_len, int &r_decimal_exponent, const DiyFp &p_minus, const DiyFp &p_w,
		const DiyFp &p_plus) {
	uint64_t delta = (p_plus - p_minus).f;
	uint64_t dist = (p_plus - p_w).f;

	const int shift = -p_plus.e;
	const uint64_t one_f = uint64_t(1) << shift;
	uint32_t p1 = uint32_t(p_plus.f >> shift);
	uint64_t p2 = p_plus.f & (one_f - 1);

	uint32_t pow10;
	int n = _find_largest_pow10(p1, pow10);
	while (n > 0) {
		const uint32_t d = p1 / pow10;
		p1 %= pow10;
		p_buf[r_len++] = char('0' + d);
		n--;
		const uint64_t rest = (uint64_t(p1) << shift) + p2;
		if (rest <= delta) {
			r_decimal_exponent += n;
			_grisu2_round(p_buf, r_len, dist, delta, rest, uint64_t(pow10) << shift);
			return;
		}
		pow10 /= 10;
	}
	int m = 0;
	for (;;) {
		p2 *= 10;
		const uint64_t d = p2 >> shift;
		p2 &= one_f - 1;
		p_buf[r_len++] = char('0' + d);
		m++;
		delta *= 10;
		dist *= 10;
		if (p2 <= delta) {
			break;
		}
	}
	r_decimal_exponent -= m;
	_grisu2_round(p_buf, r_len, dist, delta, p2, one_f);
}

// Shortest digits of a positive finite value: value = digits * 10^exponent.
template <typename T>
void _grisu2(T p_value, char *p_buf, int &r_len, int &r_decimal_exponent) {
	const Boundaries b = _compute_boundaries(p_value);
	const GrisuCachedPower &cached = _cached_power_for(b.plus.e);
	const DiyFp c_minus_k(cached.f, cached.e);

	const DiyFp w = b.w * c_minus_k;
	const DiyFp w_minus = b.minus * c_minus_k;
	const DiyFp w_plus = b.plus * c_minus_k;
	// The products may be off by one unit; keep to the safe inside of the interval.
	const DiyFp m_minus(w_minus.f + 1, w_minus.e);
	const DiyFp m_plus(w_plus.f - 1, w_plus.e);

	r_len = 0;
	r_decimal_exponent = -cached.k;
	_grisu2_digit_gen(p_buf, r_len, r_decimal_exponent, m_minus, w, m_plus);
}

template <typename T>
String _num_scientific(T p_num) {
	if (std::isnan(p_num)) {
		return "nan";
	}
	if (std::isinf(p_num)) {
		return p_num < 0 ? "-inf" : "inf";
	}
	char out[64];
	int len = 0;
	if (std::signbit(p_num)) {
		out[len++] = '-';
		p_num = -p_num;
	}
	if (p_num == 0) {
		out[len++] = '0';
		String s;
		(void)string_append_ascii(s, out, len); // the digits are ASCII
		return s;
	}

	char digits[32];
	int n = 0;
	int k = 0;
	_grisu2(p_num, digits, n, k);
	const int p = n + k;

	if (k >= 0 && p <= 15) {
		memcpy(out + len, digits, size_t(n));
		len += n;
		memset(out + len, '0', size_t(k));
		len += k;
	} else if (p > 0 && p <= 15) {
		memcpy(out + len, digits, size_t(p));
		len += p;
		out[len++] = '.';
		memcpy(out + len, digits + p, size_t(n - p));
		len += n - p;
	} else if (p > -4 && p <= 0) {
		out[len++] = '0';
		out[len++] = '.';
		memset(out + len, '0', size_t(-p));
		len += -p;
		memcpy(out + len, digits, size_t(n));
		len += n;
	} else {
		out[len++] = digits[0];
		if (n > 1) {
			out[len++] = '.';
			memcpy(out + len, digits + 1, size_t(n - 1));
			len += n - 1;
		}
		out[len++] = 'e';
		out[len++] = p <= 0 ? '-' : '+';
		const int e = p <= 0 ? 1 - p : p - 1;
		if (e > 99) {
			out[len++] = char('0' + e / 100);
		}
		out[len++] = char('0' + (e / 10) % 10);
		out[len++] = char('0' + e % 10);
	}
	String s;
	(void)string_append_ascii(s, out, len); // the digits are ASCII
	return s;
}

} // namespace

String String::num_scientific(double p_num) {
	return _num_scientific(p_num);
}

String String::num_scientific(float p_num) {
	return _num_scientific(p_num);
}

String String::hex_encode_buffer(const uint8_t *p_buffer, int p_len) {
	static const char hex[] = "0123456789abcdef";
	if (!p_buffer || p_len <= 0) {
		return String();
	}
	String s;
	if (s.resize(int64_t(p_len) * 2 + 1) != OK) {
		return String();
	}
	char32_t *w = s.ptrw();
	for (int i = 0; i < p_len; i++) {
		w[i * 2] = char32_t(hex[p_buffer[i] >> 4]);
		w[i * 2 + 1] = char32_t(hex[p_buffer[i] & 0xf]);
	}
	w[int64_t(p_len) * 2] = 0;
	return s;
}

Vector<uint8_t> String::hex_decode() const {
	if (is_empty()) {
		return Vector<uint8_t>();
	}
	ERR_FAIL_COND_V_MSG(length() % 2 != 0, Vector<uint8_t>(), "Hexadecimal string of uneven length.");

	Vector<uint8_t> out;
	ERR_FAIL_COND_V(out.resize(length() / 2) != OK, Vector<uint8_t>());
	uint8_t *w = out.ptrw();
	const char32_t *s = get_data();
	for (int64_t i = 0; i < length(); i += 2) {
		uint8_t byte = 0;
		for (int64_t j = i; j < i + 2; j++) {
			const char32_t c = s[j];
			uint8_t nibble;
			if (is_digit(c)) {
				nibble = uint8_t(c - '0');
			} else if (c >= 'a' && c <= 'f') {
				nibble = uint8_t(c - 'a' + 10);
			} else if (c >= 'A' && c <= 'F') {
				nibble = uint8_t(c - 'A' + 10);
			} else {
				ERR_FAIL_V_MSG(Vector<uint8_t>(),
						String("Invalid hexadecimal character \"") + c + "\" at index " + itos(j) + ".");
			}
			byte = uint8_t(byte * 16 + nibble);
		}
		w[i / 2] = byte;
	}
	return out;
}
