#pragma once

// MurmurHash3 (x86, 32-bit) steps used by the Variant hashes.

#include "core/templates/hashfuncs.h"

#include <cstdint>
#include <cstring>

constexpr uint32_t HASH_MURMUR3_SEED = 0x7F07C65;

inline uint32_t hash_rotl32(uint32_t p_x, int p_r) {
	return (p_x << p_r) | (p_x >> (32 - p_r));
}

// Mixes one 32-bit word into p_seed.
inline uint32_t hash_murmur3_one_32(uint32_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_in *= 0xcc9e2d51;
	p_in = hash_rotl32(p_in, 15);
	p_in *= 0x1b873593;
	p_seed ^= p_in;
	p_seed = hash_rotl32(p_seed, 13);
	p_seed = p_seed * 5 + 0xe6546b64;
	return p_seed;
}

// Low half first.
inline uint32_t hash_murmur3_one_64(uint64_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_seed = hash_murmur3_one_32(uint32_t(p_in & 0xFFFFFFFF), p_seed);
	return hash_murmur3_one_32(uint32_t(p_in >> 32), p_seed);
}

// ±0.0 feed 0 and every NaN feeds the one canonical NaN.
inline uint32_t hash_murmur3_one_float(float p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint32_t bits;
	if (p_in == 0.0f) {
		bits = 0;
	} else if (p_in != p_in) {
		bits = 0x7fc00000;
	} else {
		memcpy(&bits, &p_in, 4);
	}
	return hash_murmur3_one_32(bits, p_seed);
}

inline uint32_t hash_murmur3_one_double(double p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	uint64_t bits;
	if (p_in == 0.0) {
		bits = 0;
	} else if (p_in != p_in) {
		bits = 0x7ff8000000000000ULL;
	} else {
		memcpy(&bits, &p_in, 8);
	}
	return hash_murmur3_one_64(bits, p_seed);
}

// Whole-buffer MurmurHash3: blocks, tail, the length mixed in, finished.
inline uint32_t hash_murmur3_buffer(const void *p_key, int64_t p_length, uint32_t p_seed = HASH_MURMUR3_SEED) {
	const uint8_t *data = static_cast<const uint8_t *>(p_key);
	const int64_t nblocks = p_length / 4;
	uint32_t h1 = p_seed;
	for (int64_t i = 0; i < nblocks; i++) {
		uint32_t k1;
		memcpy(&k1, data + i * 4, 4);
		h1 = hash_murmur3_one_32(k1, h1);
	}
	const uint8_t *tail = data + nblocks * 4;
	uint32_t k1 = 0;
	switch (p_length & 3) {
		case 3:
			k1 ^= uint32_t(tail[2]) << 16;
			[[fallthrough]];
		case 2:
			k1 ^= uint32_t(tail[1]) << 8;
			[[fallthrough]];
		case 1:
			k1 ^= tail[0];
			k1 *= 0xcc9e2d51;
			k1 = hash_rotl32(k1, 15);
			k1 *= 0x1b873593;
			h1 ^= k1;
	}
	h1 ^= uint32_t(p_length);
	return hash_fmix32(h1);
}
