#pragma once

#include <cstdint>

// 10^k ~= f * 2^e, f normalised (top bit set).
struct GrisuCachedPower {
	uint64_t f;
	int e;
	int k;
};

constexpr int GRISU_CACHED_POWERS_MIN_DEC_EXP = -300;
constexpr int GRISU_CACHED_POWERS_DEC_STEP = 8;
constexpr int GRISU_CACHED_POWERS_SIZE = 79;

extern const GrisuCachedPower grisu_cached_powers[GRISU_CACHED_POWERS_SIZE];
