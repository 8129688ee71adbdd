#include "value/ratio.h"

#include <array>

#include "base/fatal.h"
#include "value/decimal.h"

namespace hv {

namespace {

constexpr u128 kOne = 1;
constexpr i128 kI128Max = static_cast<i128>(~u128{0} >> 1);
constexpr i128 kI128Min = -kI128Max - 1;
constexpr u128 kI128MinMag = kOne << 127;
constexpr i128 kTwoTo126 = static_cast<i128>(kOne << 126);
constexpr u128 kTwoTo79 = kOne << 79;
constexpr int kSqrtFractionBits = 24;

[[noreturn]] void overflow() { fatal("exact ratio overflow"); }
[[noreturn]] void divides_by_zero() { fatal("exact ratio divides by zero"); }
[[noreturn]] void exceeds_64_bits() { fatal("exact ratio exceeds 64 bits"); }

constexpr std::array<i128, 39> make_powers_of_ten() {
    std::array<i128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<i128, 39> kPow10 = make_powers_of_ten();
constexpr i128 kTenTo18 = kPow10[18];

[[nodiscard]] bool fits64(i128 v) { return v >= INT64_MIN && v <= INT64_MAX; }
[[nodiscard]] bool fits64(u128 v) { return (v >> 64) == 0; }

int64_t to_int64(i128 v) {
    if (!fits64(v)) exceeds_64_bits();
    return static_cast<int64_t>(v);
}

// |v| as unsigned, so the most negative value has a magnitude too.
u128 magnitude(i128 v) { return v < 0 ? u128{0} - static_cast<u128>(v) : static_cast<u128>(v); }

// Signed value of a magnitude the caller knows to be representable.
i128 with_sign(bool negative, u128 m) {
    return static_cast<i128>(negative ? u128{0} - m : m);
}

u128 udiv(u128 a, u128 b) {
    if (fits64(a) && fits64(b)) return static_cast<uint64_t>(a) / static_cast<uint64_t>(b);
    return a / b;
}

// Truncating quotient and remainder for d > 0 (a denominator), so the
// 64-bit path never meets INT64_MIN / -1.
struct QuotRem {
    i128 q;
    i128 r;
};
QuotRem divmod(i128 n, i128 d) {
    if (fits64(n) && fits64(d)) {
        const int64_t n64 = static_cast<int64_t>(n);
        const int64_t d64 = static_cast<int64_t>(d);
        return {n64 / d64, n64 % d64};
    }
    return {n / d, n % d};
}

i128 floor_div(i128 n, i128 d) {
    const QuotRem qr = divmod(n, d);
    return qr.r != 0 && n < 0 ? qr.q - 1 : qr.q;
}

// Exact division of v by a positive common factor g.
i128 div_exact(i128 v, u128 g) { return with_sign(v < 0, udiv(magnitude(v), g)); }

i128 mul_checked(i128 a, i128 b) {
    if (fits64(a) && fits64(b)) return a * b;  // at most 2^126 in magnitude
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

i128 add_checked(i128 a, i128 b) {
    i128 r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

int ctz128(u128 v) {
    const uint64_t lo = static_cast<uint64_t>(v);
    return lo != 0 ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<uint64_t>(v >> 64));
}

// Binary gcd of an odd a and any b > 0.
uint64_t gcd_odd64(uint64_t a, uint64_t b) {
    while (b != 0) {
        b >>= __builtin_ctzll(b);
        if (a > b) {
            const uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    }
    return a;
}

// Binary (shift and subtract) gcd; gcd(0, d) = d.
u128 gcd(u128 a, u128 b) {
    if (a == 0) return b;
    if (b == 0) return a;
    const int shift = ctz128(a | b);
    a >>= ctz128(a);
    while (b != 0) {
        if (fits64(a) && fits64(b)) {
            return static_cast<u128>(gcd_odd64(static_cast<uint64_t>(a), static_cast<uint64_t>(b))) << shift;
        }
        b >>= ctz128(b);
        if (a > b) {
            const u128 t = a;
            a = b;
            b = t;
        }
        b -= a;
    }
    return a << shift;
}

int decimal_digits(u128 v) {
    int d = 1;
    while (v >= 10) {
        v = udiv(v, 10);
        ++d;
    }
    return d;
}

// floor(n / d * 2^48) for n > 0, d > 0, with n / d below 2^79.
u128 scaled_by_2_48(u128 n, u128 d) {
    if (n < kTwoTo79) return udiv(n << 48, d);
    const u128 q = udiv(n, d);
    if (q >= kTwoTo79) overflow();
    u128 r = n - q * d;
    if (d < (kOne << 80)) return (q << 48) | udiv(r << 48, d);
    // Long division of the remainder; r < d < 2^127, so 2r never wraps.
    u128 s = q;
    for (int bit = 0; bit < 48; ++bit) {
        r <<= 1;
        s <<= 1;
        if (r >= d) {
            r -= d;
            s |= 1;
        }
    }
    return s;
}

// floor(sqrt(s)) by the bit-pair method.
u128 isqrt(u128 s) {
    // s can reach 2^127 - 1, so the search starts at the top power of four.
    u128 p = kOne << 126;
    while (p > s) p >>= 2;
    u128 root = 0;
    while (p != 0) {
        if (s >= root + p) {
            s -= root + p;
            root = (root >> 1) + p;
        } else {
            root >>= 1;
        }
        p >>= 2;
    }
    return root;
}

} // namespace

Ratio ratio_normalize(i128 num, i128 den) {
    if (den == 0) divides_by_zero();
    // Reduced on magnitudes before the sign moves to the numerator, so a member
    // of -2^127 is fine whenever the reduced ratio is representable.
    const bool negative = (num < 0) != (den < 0);
    u128 n = magnitude(num);
    u128 d = magnitude(den);
    const u128 g = gcd(n, d);
    if (g > 1) {
        n = udiv(n, g);
        d = udiv(d, g);
    }
    if (n == 0) return Ratio{0, 1};
    if (d > static_cast<u128>(kI128Max)) overflow();
    if (n > (negative ? kI128MinMag : static_cast<u128>(kI128Max))) overflow();
    return Ratio{with_sign(negative, n), static_cast<i128>(d)};
}

Ratio Ratio::from_integer(int64_t n) { return Ratio{n, 1}; }

Ratio Ratio::negate(const Ratio& a) {
    if (a.num == kI128Min) overflow();
    return Ratio{-a.num, a.den};
}

Ratio Ratio::add(const Ratio& a, const Ratio& b) {
    if (a.den == b.den) return ratio_normalize(add_checked(a.num, b.num), a.den);
    const u128 g = gcd(magnitude(a.den), magnitude(b.den));
    const i128 b_scale = div_exact(b.den, g);
    const i128 a_scale = div_exact(a.den, g);
    const i128 s = mul_checked(a.num, b_scale);
    const i128 t = mul_checked(b.num, a_scale);
    const i128 den = mul_checked(a.den, b_scale);
    return ratio_normalize(add_checked(s, t), den);
}

Ratio Ratio::subtract(const Ratio& a, const Ratio& b) { return add(a, negate(b)); }

Ratio Ratio::multiply(const Ratio& a, const Ratio& b) {
    i128 an = a.num, ad = a.den, bn = b.num, bd = b.den;
    // Cross reduction keeps the products small.
    const u128 g1 = gcd(magnitude(an), magnitude(bd));
    if (g1 > 1) {
        an = div_exact(an, g1);
        bd = div_exact(bd, g1);
    }
    const u128 g2 = gcd(magnitude(bn), magnitude(ad));
    if (g2 > 1) {
        bn = div_exact(bn, g2);
        ad = div_exact(ad, g2);
    }
    return ratio_normalize(mul_checked(an, bn), mul_checked(ad, bd));
}

Ratio Ratio::divide(const Ratio& a, const Ratio& b) {
    if (b.num == 0) divides_by_zero();
    if (b.num == kI128Min) {
        // The reciprocal's denominator 2^127 does not fit: take the common power
        // of two out of a's numerator first. Without one the result cannot fit.
        const u128 g = gcd(magnitude(a.num), kI128MinMag);
        if (g == 1) overflow();
        const Ratio scaled_a{div_exact(a.num, g), a.den};
        const Ratio reciprocal{-b.den, static_cast<i128>(kI128MinMag / g)};
        return multiply(scaled_a, reciprocal);
    }
    const Ratio reciprocal = b.num < 0 ? Ratio{-b.den, -b.num} : Ratio{b.den, b.num};
    return multiply(a, reciprocal);
}

int Ratio::compare(const Ratio& a, const Ratio& b) {
    const i128 p1 = mul_checked(a.num, b.den);
    const i128 p2 = mul_checked(b.num, a.den);
    return p1 > p2 ? 1 : (p1 < p2 ? -1 : 0);
}

int64_t Ratio::truncate(const Ratio& a) { return to_int64(divmod(a.num, a.den).q); }

int64_t Ratio::floor(const Ratio& a) { return to_int64(floor_div(a.num, a.den)); }

int64_t Ratio::ceil(const Ratio& a) {
    // -floor(-a), formed in 128 bits so neither negation can wrap.
    const QuotRem qr = divmod(a.num, a.den);
    return to_int64(qr.r != 0 && a.num > 0 ? qr.q + 1 : qr.q);
}

int64_t Ratio::round(const Ratio& a) {
    if (a.num < -kTwoTo126 || a.num > kTwoTo126 - 1 || a.den >= kTwoTo126) overflow();
    const i128 top = add_checked(2 * a.num, a.den);
    return to_int64(floor_div(top, 2 * a.den));
}

Ratio Ratio::sqrt(const Ratio& a) {
    if (a.num <= 0) return Ratio{0, 1};
    const u128 s = scaled_by_2_48(static_cast<u128>(a.num), static_cast<u128>(a.den));
    return ratio_normalize(static_cast<i128>(isqrt(s)), i128{1} << kSqrtFractionBits);
}

bool NativeValue::to_ratio(Ratio& out) const {
    if (kind == ValueKind::INTEGER) {
        out = Ratio::from_integer(num);
        return true;
    }
    if (kind != ValueKind::FLOAT) return false;
    if (exponent < -36 || exponent > 36) return false;
    if (exponent < 0) {
        out = ratio_normalize(num, kPow10[-exponent]);
        return true;
    }
    constexpr i128 kLimit = static_cast<i128>(INT64_MAX) * 1000000000;
    i128 v = num;
    for (int32_t i = 0; i < exponent; ++i) {
        if (v > kLimit || v < -kLimit) return false;
        v *= 10;
    }
    out = Ratio{v, 1};
    return true;
}

void native_from_ratio(NativeValue& out, const Ratio& a) {
    const i128 n = a.num;
    const i128 d = a.den;
    if (d == 1) {
        out = NativeValue::integer(to_int64(n));
        return;
    }
    // d = 2^i * 5^k * r: the expansion terminates when r = 1.
    u128 r = magnitude(d);
    const int i = ctz128(r);
    r >>= i;
    int k = 0;
    while (r % 5 == 0) {
        r = udiv(r, 5);
        ++k;
    }
    if (r == 1) {
        const int j = i > k ? i : k;
        if (j > 38) overflow();
        const i128 m = divmod(mul_checked(n, kPow10[j]), d).q;
        if (magnitude(m) <= static_cast<u128>(kTenTo18 - 1)) {
            out = make_number(static_cast<int64_t>(m), -j);
            return;
        }
    }

    // Eighteen decimal places below 1, eighteen significant digits above.
    const u128 whole = udiv(magnitude(n), magnitude(d));
    i128 scaled_num = n;
    i128 scaled_den = d;
    int32_t exponent;
    if (whole == 0) {
        scaled_num = mul_checked(n, kTenTo18);
        exponent = -18;
    } else {
        const int digits = decimal_digits(whole);
        if (digits <= 18) {
            scaled_num = mul_checked(n, kPow10[18 - digits]);
            exponent = -(18 - digits);
        } else {
            scaled_den = mul_checked(d, kPow10[digits - 18]);
            exponent = digits - 18;
        }
    }
    if (scaled_num < -kTwoTo126 || scaled_num > kTwoTo126 || scaled_den > kTwoTo126) overflow();
    const i128 top = add_checked(mul_checked(2, scaled_num), scaled_den);
    const i128 q = floor_div(top, mul_checked(2, scaled_den));
    out = make_number(to_int64(q), exponent);
}

} // namespace hv
