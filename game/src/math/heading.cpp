#include "math/heading.h"

#include <cmath>

#include "math/fixed.h"

namespace hv {

const ArctangentTable& arctangent_table() {
    static const ArctangentTable table = [] {
        ArctangentTable t{};
        // An eighth of a turn spans the table; long double keeps every entry
        // far from a rounding tie.
        const long double units_per_radian = static_cast<long double>(kAngleTurn) / (2.0L * 3.14159265358979323846264338327950288L);
        for (std::size_t i = 0; i < t.size(); ++i) {
            const long double angle = std::atan(static_cast<long double>(i) / 4096.0L) * units_per_radian;
            t[i] = static_cast<int64_t>(std::llround(angle));
        }
        return t;
    }();
    return table;
}

int64_t heading_wrap(int64_t a) { return angle_wrap(a); }

int64_t heading_of(Vec v) {
    if (v.x == 0 && v.y == 0) return 0;
    const ArctangentTable& table = arctangent_table();
    // Wide arithmetic: |x| of a 64-bit component times 4096 needs more than 64 bits.
    const __int128 ax = v.x < 0 ? -static_cast<__int128>(v.x) : static_cast<__int128>(v.x);
    const __int128 ay = v.y < 0 ? -static_cast<__int128>(v.y) : static_cast<__int128>(v.y);
    const __int128 lo = ax < ay ? ax : ay;
    const __int128 hi = ax < ay ? ay : ax;
    __int128 q = lo * 4096 / hi;  // both non-negative: the floor
    if (q > 4095) q = 4095;
    const auto k = static_cast<std::size_t>(q);
    const __int128 num = static_cast<__int128>(table[k + 1] - table[k]) * (lo * 4096 - hi * q);
    // Nearest with halves upward; num and hi are non-negative.
    const __int128 frac = (2 * num + hi) / (2 * hi);
    int64_t a = table[k] + static_cast<int64_t>(frac);
    if (ax < ay) a = 262144 - a;
    if (v.x < 0) a = 524288 - a;
    if (v.y < 0) a = -a;
    return heading_wrap(a);
}

Vec heading_vector(int64_t heading) { return unit_vector_at(trig_table(), angle_wrap(heading)); }

} // namespace hv
