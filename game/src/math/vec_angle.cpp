#include "math/vec_angle.h"

#include <array>
#include <cmath>

#include "math/fixed.h"

namespace hv {

namespace {

constexpr int kSteps = 4096;
using AtanTable = std::array<int64_t, kSteps + 1>;

// Entry i is atan(i / 4096) in 2^20 units a turn, rounded to nearest. The
// tests pin the whole table, so a libm that rounded one entry differently
// would be caught.
AtanTable build_atan_table() {
    AtanTable table{};
    const double scale = static_cast<double>(kAngleTurn) / (2.0 * 3.14159265358979323846);
    for (int i = 0; i <= kSteps; ++i) {
        table[static_cast<std::size_t>(i)] =
            static_cast<int64_t>(std::floor(std::atan(static_cast<double>(i) / kSteps) * scale + 0.5));
    }
    return table;
}

const AtanTable& atan_table() {
    static const AtanTable table = build_atan_table();
    return table;
}

} // namespace

int64_t vec_angle(Vec v) {
    if (v.x == 0 && v.y == 0) return 0;
    const AtanTable& a = atan_table();
    const uint64_t ax = abs_u64(v.x);
    const uint64_t ay = abs_u64(v.y);
    const uint64_t lo = ax < ay ? ax : ay;
    const uint64_t hi = ax < ay ? ay : ax;
    // Exact on 128 bits: the components may use all 64.
    const unsigned __int128 num = static_cast<unsigned __int128>(lo) * kSteps;
    const auto j = static_cast<std::size_t>(num / hi >= kSteps ? kSteps - 1 : num / hi);
    const unsigned __int128 rest = num - static_cast<unsigned __int128>(hi) * j;
    // Interpolate, rounding halves up: rest < 2 * hi and the step is at most 41,
    // so the product fits 128 bits.
    const int64_t step = a[j + 1] - a[j];
    const unsigned __int128 scaled = rest * static_cast<unsigned __int128>(step);
    const unsigned __int128 twice = scaled * 2;
    auto frac = static_cast<int64_t>(scaled / hi);
    if (twice - static_cast<unsigned __int128>(frac) * hi * 2 >= hi) ++frac;
    int64_t angle = a[j] + frac;
    if (ay > ax) angle = kAngleTurn / 4 - angle;
    if (v.x < 0) angle = kAngleTurn / 2 - angle;
    if (v.y < 0) angle = -angle;
    return angle_wrap(angle);
}

} // namespace hv
