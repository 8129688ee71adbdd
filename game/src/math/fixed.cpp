#include "math/fixed.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/fatal.h"
#include "math/atan_table_data.h"
#include "math/trig_table_data.h"

namespace hv {

int64_t floor_div(int64_t a, int64_t b) {
    if (b == 0) fatal("fixed: division by zero");
    // INT64_MIN / -1 traps; the wrapped negation is the two's-complement answer.
    if (b == -1) return wrap_neg(a);
    const int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) return q - 1;
    return q;
}

int64_t round_div(int64_t a, int64_t b) {
    const int64_t q = floor_div(a, b);
    const int64_t r = wrap_sub(a, wrap_mul(b, q));
    // Twice the remainder in 128 bits so that it cannot overflow for large divisors.
    if (static_cast<__int128>(r) * 2 >= b) return wrap_add(q, 1);
    return q;
}

int64_t rescale_clamped(int64_t v, int64_t old_max, int64_t new_max, int64_t cap) {
    if (v <= 0 || old_max <= 0) return v;
    const int64_t q = round_div(wrap_mul(v, new_max), old_max);
    if (q > 0) return q < cap ? q : cap;
    return 1;
}

int64_t fixed_div(int64_t a, int64_t b) {
    const int64_t q1 = floor_div(a, b);
    const int64_t r = wrap_sub(a, wrap_mul(b, q1));
    return wrap_add(q1 << 16, floor_div(r << 16, b));
}

int64_t top_bit(int64_t a) {
    if (a <= 1) return 0;
    uint64_t v = static_cast<uint64_t>(a);
    int64_t n = 0;
    if (v > 0xFFFFFFFFu) { v >>= 32; n += 32; }
    if (v > 0xFFFFu) { v >>= 16; n += 16; }
    if (v > 0xFFu) { v >>= 8; n += 8; }
    if (v > 0xFu) { v >>= 4; n += 4; }
    if (v > 0x3u) { v >>= 2; n += 2; }
    if (v >= 2) n += 1;
    return n;
}

int64_t isqrt(int64_t a) {
    if (a <= 0) return 0;
    const int64_t s = (top_bit(a) + 2) >> 1;
    const int64_t x0 = int64_t{1} << s;
    int64_t y = (x0 + (a >> s)) >> 1;
    if (y >= x0) return x0;
    int64_t x;
    do {
        x = y;
        y = (x + a / x) >> 1;
    } while (y < x);
    return x;
}

namespace {

// floor(sqrt(v)) for a 128-bit value: only for lengths far outside the
// simulation's range, where the 64-bit sum of squares would wrap.
uint64_t isqrt_u128(unsigned __int128 v) {
    uint64_t lo = 0;
    uint64_t hi = uint64_t{1} << 32;  // v < 2^127 here, so the root is below 2^64
    while (static_cast<unsigned __int128>(hi) * hi <= v) hi <<= 1;
    while (hi - lo > 1) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if (static_cast<unsigned __int128>(mid) * mid <= v) lo = mid; else hi = mid;
    }
    return lo;
}

} // namespace

int64_t vec_length(int64_t x, int64_t y) {
    const uint64_t ax = abs_u64(x), ay = abs_u64(y);
    if (ax <= 0x3FFFFFF && ay <= 0x3FFFFFF) return isqrt(x * x + y * y);
    const int64_t x8 = x / 256, y8 = y / 256;
    const __int128 s8 = static_cast<__int128>(x8) * x8 + static_cast<__int128>(y8) * y8;
    if (s8 < (static_cast<__int128>(1) << 53)) return isqrt(static_cast<int64_t>(s8)) << 8;
    const int64_t x16 = x / 65536, y16 = y / 65536;
    const unsigned __int128 s16 =
        static_cast<unsigned __int128>(static_cast<__int128>(x16) * x16) +
        static_cast<unsigned __int128>(static_cast<__int128>(y16) * y16);
    if (s16 <= static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()))
        return isqrt(static_cast<int64_t>(s16)) << 16;
    // The exact root; a length that does not fit 16.16 in 64 bits saturates.
    const uint64_t root = isqrt_u128(s16);
    if (root > (static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) >> 16))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(root << 16);
}

Vec vec_normalized(Vec v) {
    uint64_t m = abs_u64(v.x) > abs_u64(v.y) ? abs_u64(v.x) : abs_u64(v.y);
    if (m == 0) return {0, 0};
    int64_t x = v.x, y = v.y;
    if (m <= 0xFFFFFF) {
        const int64_t shift = 24 - top_bit(static_cast<int64_t>(m));
        x <<= shift;
        y <<= shift;
        m <<= shift;
    }
    while (m > 0x3FFFFFF) {
        x /= 2;
        y /= 2;
        m >>= 1;
    }
    const int64_t n = isqrt(x * x + y * y);
    return {round_div(x << 16, n), round_div(y << 16, n)};
}

Vec vec_direction(Vec v) {
    const Vec n = vec_normalized(v);
    if (n.x == 0 && n.y == 0) return {kFixedOne, 0};
    return n;
}

int64_t leg_length(int64_t a, int64_t b) {
    uint64_t aa = abs_u64(a);
    if (abs_u64(b) >= aa) return 0;
    int64_t d = 1;
    if (aa >= 94906266) {
        uint64_t h;
        do {
            d *= 2;
            h = aa;
            aa >>= 1;
        } while (h > 0x7FFFFFF);
    }
    const int64_t a2 = a / d, b2 = b / d;
    const int64_t e = (a2 - b2) * (a2 + b2);
    if (e <= 0) return 0;
    return wrap_mul(d, isqrt(e));
}

int64_t segment_fraction(Vec p, Vec q) {
    const int64_t qq = fixed_dot(q, q);
    if (qq <= 0) return 0;
    const int64_t pq = fixed_dot(p, q);
    if (pq <= 0) return 0;
    if (pq >= qq) return kFixedOne;
    // floor(pq * 65536 / qq) on 128 bits: pq << 16 leaves 64 bits once the
    // segment is longer than about 46000 units. Both are positive here.
    return static_cast<int64_t>((static_cast<__int128>(pq) << 16) / qq);
}

Vec limit_turn(Vec facing, Vec desired, Vec max_turn) {
    const int64_t dot = fixed_dot(facing, desired);
    const int64_t cr = fixed_cross(facing, desired);
    const int64_t c = max_turn.x, s = max_turn.y;
    if (dot > 0 && s >= 0 && abs_u64(cr) <= static_cast<uint64_t>(s)) return desired;
    const int64_t s2 = cr >= 0 ? s : wrap_neg(s);
    const Vec r{wrap_sub(fixed_mul(facing.x, c), fixed_mul(facing.y, s2)),
                wrap_add(fixed_mul(facing.x, s2), fixed_mul(facing.y, c))};
    return vec_direction(r);
}

bool TrigTable::is_valid() const {
    if (step < 1 || step > kAngleTurn) return false;
    if (kAngleTurn % step != 0) return false;
    return fine.size() == static_cast<uint64_t>(step) &&
           coarse.size() == static_cast<uint64_t>(kAngleTurn / step);
}

const TrigTable& trig_table() {
    static const TrigTable table = [] {
        TrigTable t;
        t.step = 1024;
        t.coarse.reserve(1024);
        t.fine.reserve(1024);
        for (const auto& e : kTrigCoarse) t.coarse.emplace_back(e[0], e[1]);
        for (const auto& e : kTrigFine) t.fine.emplace_back(e[0], e[1]);
        return t;
    }();
    return table;
}

Vec unit_vector_at(const TrigTable& table, int64_t angle) {
    const int64_t a = angle & kAngleMask;
    const int64_t n = table.step;
    if (n <= 0 || static_cast<uint64_t>(a / n) >= table.coarse.size() ||
        static_cast<uint64_t>(a % n) >= table.fine.size())
        fatal("fixed: trig table does not cover the angle");
    const auto [cc, cs] = table.coarse[static_cast<std::size_t>(a / n)];
    const auto [fc, fs] = table.fine[static_cast<std::size_t>(a % n)];
    const int64_t scale = int64_t{1} << 32;
    return {round_div(wrap_sub(wrap_mul(cc, fc), wrap_mul(cs, fs)), scale),
            round_div(wrap_add(wrap_mul(cs, fc), wrap_mul(cc, fs)), scale)};
}

Vec ring_point(Vec centre, int64_t base_angle, int64_t count, int64_t radius, int64_t i) {
    const int64_t angle = angle_wrap(wrap_add(base_angle, round_div(wrap_mul(i, kAngleTurn), count < 2 ? 1 : count)));
    const Vec u = unit_vector_at(trig_table(), angle);
    return {wrap_add(centre.x, fixed_mul(u.x, radius)), wrap_add(centre.y, fixed_mul(u.y, radius))};
}

int64_t vec_angle(Vec v) {
    if (v.x == 0 && v.y == 0) return 0;
    // 128-bit steps: the table index and the step between entries stay exact
    // for every 64-bit component.
    using u128 = unsigned __int128;
    const uint64_t ax = abs_u64(v.x);
    const uint64_t ay = abs_u64(v.y);
    const u128 lo = ax < ay ? ax : ay;
    const u128 hi = ax < ay ? ay : ax;
    const u128 num = lo * 4096;
    const u128 j = num / hi < 4095 ? num / hi : 4095;
    const auto at = static_cast<std::size_t>(j);
    const u128 gap = static_cast<u128>(kAtanTable[at + 1] - kAtanTable[at]);
    const u128 part = gap * (num - hi * j);
    int64_t a = kAtanTable[at] + static_cast<int64_t>((2 * part + hi) / (2 * hi));
    if (ay > ax) a = 262144 - a;
    if (v.x < 0) a = 524288 - a;
    if (v.y < 0) a = -a;
    return angle_wrap(a);
}

} // namespace hv
