#pragma once

#include <cstdint>

#include "value/native_value.h"

namespace hv {

using i128 = __int128;
using u128 = unsigned __int128;

// Exact rational: den > 0, reduced, zero is 0/1, so equal ratios have equal
// members. Nothing rounds silently: a result that does not fit ends the
// process through hv::fatal ("exact ratio overflow", "exact ratio divides by
// zero", "exact ratio exceeds 64 bits").
struct Ratio {
    i128 num = 0;
    i128 den = 1;

    // n/1, built directly.
    static Ratio from_integer(int64_t n);
    static Ratio negate(const Ratio& a);
    static Ratio add(const Ratio& a, const Ratio& b);
    static Ratio subtract(const Ratio& a, const Ratio& b);
    static Ratio multiply(const Ratio& a, const Ratio& b);
    static Ratio divide(const Ratio& a, const Ratio& b);
    // -1, 0 or +1 as a <, =, > b.
    static int compare(const Ratio& a, const Ratio& b);
    static int64_t floor(const Ratio& a);
    static int64_t ceil(const Ratio& a);
    static int64_t truncate(const Ratio& a);
    // Nearest integer, halves toward plus infinity.
    static int64_t round(const Ratio& a);
    // floor(sqrt(a) * 2^24) / 2^24; 0/1 for a <= 0.
    static Ratio sqrt(const Ratio& a);

    friend bool operator==(const Ratio& a, const Ratio& b) { return a.num == b.num && a.den == b.den; }
};

Ratio ratio_normalize(i128 num, i128 den);

// The canonical tagged number of a (terminating decimals exactly, others
// rounded to 18 digits), constructed in place in out.
void native_from_ratio(NativeValue& out, const Ratio& a);

} // namespace hv
