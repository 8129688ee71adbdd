#pragma once

#include <cstdint>

namespace hv {

// Two-dimensional vector of 16.16 fixed-point components (65536 = 1.0).
struct Vec {
    int64_t x = 0;
    int64_t y = 0;

    friend bool operator==(const Vec&, const Vec&) = default;
};

} // namespace hv
