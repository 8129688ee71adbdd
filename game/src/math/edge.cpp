#include "math/edge.h"

#include "math/fixed.h"

namespace hv {

bool edge_crosses_ray(const Edge& edge, Vec p) {
    const bool below_start = p.y < edge.a.y;
    const bool below_end = p.y < wrap_add(edge.a.y, edge.ab.y);
    if (below_start == below_end) return false;
    const int64_t dy = wrap_sub(p.y, edge.a.y);
    const int64_t dx = wrap_sub(edge.a.x, p.x);
    const int64_t high = wrap_add(wrap_mul(dy, edge.ab.x >> 16), wrap_mul(edge.ab.y >> 16, dx));
    const int64_t low = wrap_add(wrap_mul(dy, edge.ab.x & 0xFFFF), wrap_mul(edge.ab.y & 0xFFFF, dx));
    const int64_t k = wrap_add(high, low >> 16);
    // Going down: p.y below the start (and at or above the end).
    return below_start ? k < 0 : k > 0;
}

int64_t edge_fraction(const Edge& edge, Vec p) {
    const int64_t len = fixed_dot(edge.ab, edge.ab);
    if (len <= 0) return 0;
    const int64_t h = fixed_dot(vec_sub(p, edge.a), edge.ab);
    if (h <= 0) return 0;
    if (h >= len) return kFixedOne;
    // floor(h * 65536 / len) on 128 bits (0 < h < len): the 64-bit split form
    // shifts h past the range on edges longer than about 46000 units.
    return static_cast<int64_t>((static_cast<__int128>(h) << 16) / len);
}

} // namespace hv
