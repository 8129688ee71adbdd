#pragma once

#include <cstdint>

namespace hv {

// The simulation's only source of chance (Mulberry32). A plain value: copying
// it copies the generator. The exact arithmetic and the number of steps each
// draw takes are part of the replay contract.
struct Random {
    uint32_t seed = 0;  // what the source was made from; no draw touches it
    uint32_t word = 0;  // running generator state

    static constexpr uint32_t kIncrement = 0x6D2B79F5u;

    Random() = default;
    explicit Random(uint32_t s) : seed(s), word(s) {}

    // One generator step.
    static uint32_t next_u32(Random& r);
    // Two steps: (low 21 bits of the first) * 2^32 + the second, in [0, 2^53).
    static uint64_t next_u53(Random& r);
    // Uniform in [lo, hi]. A span below 2 returns lo without drawing; spans of
    // 2^53 or more take one unreduced draw; otherwise rejection removes the
    // modulo bias, each attempt costing two steps.
    static int64_t range(Random& r, int64_t lo, int64_t hi);

    friend bool operator==(const Random&, const Random&) = default;
};

} // namespace hv
