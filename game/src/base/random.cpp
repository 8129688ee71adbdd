#include "base/random.h"

namespace hv {

uint32_t Random::next_u32(Random& r) {
    r.word += kIncrement;
    uint32_t t = r.word;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    return t ^ (t >> 14);
}

uint64_t Random::next_u53(Random& r) {
    const uint64_t high = next_u32(r) & 0x1FFFFFu;
    const uint64_t low = next_u32(r);
    return (high << 32) | low;
}

int64_t Random::range(Random& r, int64_t lo, int64_t hi) {
    constexpr uint64_t kTwo53 = uint64_t{1} << 53;
    // Span in wrap-around arithmetic, read as signed: a wrapped or empty span
    // (including the full 64-bit range) lands below 2.
    const int64_t n = static_cast<int64_t>(static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1u);
    if (n < 2) return lo;
    const uint64_t span = static_cast<uint64_t>(n);
    uint64_t d;
    if (span >= kTwo53) {
        d = next_u53(r);
    } else {
        const uint64_t limit = kTwo53 - kTwo53 % span;
        do {
            d = next_u53(r);
        } while (d >= limit);
        // Same result as the 64-bit remainder; cheaper when both fit 32 bits.
        d = (d <= 0xFFFFFFFFu && span <= 0xFFFFFFFFu) ? static_cast<uint32_t>(d) % static_cast<uint32_t>(span)
                                                      : d % span;
    }
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + d);
}

} // namespace hv
