#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "math/vec.h"

namespace hv {

// 16.16 fixed point: 65536 is 1.0. Angles: the low 20 bits count, 2^20 a turn.
inline constexpr int64_t kFixedOne = 65536;
inline constexpr int64_t kAngleTurn = int64_t{1} << 20;
inline constexpr int64_t kAngleMask = kAngleTurn - 1;

// Two's-complement arithmetic that wraps instead of overflowing: content values
// may be anything, and signed overflow must never be undefined behaviour.
constexpr int64_t wrap_add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t wrap_sub(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t wrap_mul(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
constexpr int64_t wrap_neg(int64_t a) { return static_cast<int64_t>(0 - static_cast<uint64_t>(a)); }
// Magnitude as unsigned, exact also for INT64_MIN.
constexpr uint64_t abs_u64(int64_t a) {
    return a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
}

inline Vec vec_add(Vec a, Vec b) { return {wrap_add(a.x, b.x), wrap_add(a.y, b.y)}; }
inline Vec vec_sub(Vec a, Vec b) { return {wrap_sub(a.x, b.x), wrap_sub(a.y, b.y)}; }

// Floor quotient; b == 0 is a broken invariant (fatal).
int64_t floor_div(int64_t a, int64_t b);
// Floor quotient plus one when twice the floor remainder is at least b.
int64_t round_div(int64_t a, int64_t b);
int64_t rescale_clamped(int64_t v, int64_t old_max, int64_t new_max, int64_t cap);

// floor(a*b / 65536); a is split into high and low halves (exact for |b| < 2^47).
inline int64_t fixed_mul(int64_t a, int64_t b) {
    return wrap_add(wrap_mul(a >> 16, b), wrap_mul(a & 0xFFFF, b) >> 16);
}
int64_t fixed_div(int64_t a, int64_t b);
// floor((u.x*v.x + u.y*v.y) / 65536), u split, the low products summed before the shift.
inline int64_t fixed_dot(Vec u, Vec v) {
    const int64_t high = wrap_add(wrap_mul(u.x >> 16, v.x), wrap_mul(u.y >> 16, v.y));
    const int64_t low = wrap_add(wrap_mul(u.x & 0xFFFF, v.x), wrap_mul(u.y & 0xFFFF, v.y));
    return wrap_add(high, low >> 16);
}
// floor((u.x*v.y - u.y*v.x) / 65536), u split.
inline int64_t fixed_cross(Vec u, Vec v) {
    const int64_t high = wrap_sub(wrap_mul(u.x >> 16, v.y), wrap_mul(u.y >> 16, v.x));
    const int64_t low = wrap_sub(wrap_mul(u.x & 0xFFFF, v.y), wrap_mul(u.y & 0xFFFF, v.x));
    return wrap_add(high, low >> 16);
}

int64_t top_bit(int64_t a);
int64_t isqrt(int64_t a);
int64_t vec_length(int64_t x, int64_t y);
inline int64_t vec_length(Vec v) { return vec_length(v.x, v.y); }
Vec vec_normalized(Vec v);
Vec vec_direction(Vec v);
int64_t leg_length(int64_t a, int64_t b);
int64_t segment_fraction(Vec p, Vec q);
Vec limit_turn(Vec facing, Vec desired, Vec max_turn);

inline int64_t angle_wrap(int64_t a) { return a & kAngleMask; }
// Low 20 bits of a - b, sign-extended from bit 19: in [-2^19, 2^19).
inline int64_t angle_delta(int64_t a, int64_t b) {
    return ((wrap_sub(a, b) & kAngleMask) ^ 0x80000) - 0x80000;
}

// Cosine/sine table: fine entry k is the angle k, coarse entry k the angle k*step;
// (cos, sin) pairs scaled by 2^24.
struct TrigTable {
    int64_t step = 0;
    std::vector<std::pair<int64_t, int64_t>> coarse;
    std::vector<std::pair<int64_t, int64_t>> fine;

    [[nodiscard]] bool is_valid() const;
};

// The built-in table (step 1024), built from constant data on first use.
const TrigTable& trig_table();
// 16.16 unit vector (cos, sin) of the angle; the table must be valid (fatal otherwise).
Vec unit_vector_at(const TrigTable& table, int64_t angle);
// The i-th of count points spread evenly on a circle around centre.
Vec ring_point(Vec centre, int64_t base_angle, int64_t count, int64_t radius, int64_t i);
// The direction of v in [0, 2^20), measured from +x toward +y, through the
// 4097-entry arctangent table with linear steps between entries; 0 for (0, 0).
int64_t vec_angle(Vec v);

// Dot and cross products with each term floored on its own, unlike fixed_dot
// and fixed_cross, which sum before the shift.
inline int64_t fixed_dot_terms(Vec a, Vec b) { return wrap_add(fixed_mul(a.x, b.x), fixed_mul(a.y, b.y)); }
inline int64_t fixed_cross_terms(Vec a, Vec b) { return wrap_sub(fixed_mul(a.x, b.y), fixed_mul(a.y, b.x)); }

} // namespace hv
