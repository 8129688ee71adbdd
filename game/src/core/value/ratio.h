#pragma once

#include <cstdint>

#include "core/value/native_value.h"

namespace hv {

using i128 = __int128;

// Exact rational: den > 0, reduced, zero is 0/1. Unrepresentable results are fatal.
struct Ratio {
    i128 num = 0;
    i128 den = 1;

    static Ratio from_integer(int64_t n);
    static Ratio make(int64_t num, int64_t den);
    static Ratio negate(const Ratio& a);
    static Ratio add(const Ratio& a, const Ratio& b);
    static Ratio subtract(const Ratio& a, const Ratio& b);
    static Ratio multiply(const Ratio& a, const Ratio& b);
    static Ratio divide(const Ratio& a, const Ratio& b);
    static int compare(const Ratio& a, const Ratio& b);
    static int64_t floor(const Ratio& a);
    static int64_t ceil(const Ratio& a);
    static int64_t truncate(const Ratio& a);
    static int64_t round(const Ratio& a);
    static Ratio sqrt(const Ratio& a);

    friend bool operator==(const Ratio& a, const Ratio& b) { return a.num == b.num && a.den == b.den; }
};

Ratio ratio_normalize(i128 num, i128 den);

// The canonical tagged number of a, constructed in place in out.
void native_from_ratio(NativeValue& out, const Ratio& a);

} // namespace hv
