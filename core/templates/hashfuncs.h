#pragma once

// Hash functions, the default hasher and comparator of the hash tables, and the prime
// capacity table with its fast-modulo multipliers.

#include <cstdint>
#include <type_traits>

class CharString;

// MurmurHash3's 32-bit finaliser: zero only for zero.
static inline uint32_t hash_fmix32(uint32_t p_hash) {
	p_hash ^= p_hash >> 16;
	p_hash *= 0x85ebca6b;
	p_hash ^= p_hash >> 13;
	p_hash *= 0xc2b2ae35;
	p_hash ^= p_hash >> 16;
	return p_hash;
}

// Thomas Wang's 64-bit to 32-bit shift hash.
static inline uint32_t hash_one_uint64(uint64_t p_int) {
	uint64_t v = p_int;
	v = (~v) + (v << 18);
	v = v ^ (v >> 31);
	v = v * 21;
	v = v ^ (v >> 11);
	v = v + (v << 6);
	v = v ^ (v >> 22);
	return uint32_t(v);
}

// djb2, exclusive-or form, over the bytes up to the terminating NUL.
static inline uint32_t hash_djb2(const char *p_cstr) {
	const unsigned char *chr = reinterpret_cast<const unsigned char *>(p_cstr);
	uint32_t hash = 5381;
	uint32_t c;
	while ((c = *chr++)) {
		hash = (hash * 33) ^ c;
	}
	return hash;
}

struct HashMapHasherDefault {
	// Integers of up to 32 bits go through fmix32, wider ones (and pointers) through the
	// 64-bit hash; any other key type supplies its own hash(): String, StringName and
	// the like.
	template <typename T>
	static uint32_t hash(const T &p_value) {
		if constexpr (std::is_enum_v<T>) {
			return hash(static_cast<std::underlying_type_t<T>>(p_value));
		} else if constexpr (std::is_integral_v<T>) {
			if constexpr (sizeof(T) <= 4) {
				return hash_fmix32(uint32_t(p_value));
			} else {
				return hash_one_uint64(uint64_t(p_value));
			}
		} else if constexpr (std::is_pointer_v<T>) {
			return hash_one_uint64(uint64_t(reinterpret_cast<uintptr_t>(p_value)));
		} else {
			return p_value.hash();
		}
	}
	// Byte strings use the exclusive-or djb2, unlike CharString::hash().
	static uint32_t hash(const CharString &p_cstr);
};

template <typename T>
struct HashMapComparatorDefault {
	static bool compare(const T &p_lhs, const T &p_rhs) { return p_lhs == p_rhs; }
};

// Capacities are primes from this table; index 2 (23) is the smallest a table grows to.
constexpr uint32_t HASH_TABLE_SIZE_MAX = 29;

inline constexpr uint32_t hash_table_size_primes[HASH_TABLE_SIZE_MAX] = {
	5,
	13,
	23,
	47,
	97,
	193,
	389,
	769,
	1543,
	3079,
	6151,
	12289,
	24593,
	49157,
	98317,
	196613,
	393241,
	786433,
	1572869,
	3145739,
	6291469,
	12582917,
	25165843,
	50331653,
	100663319,
	201326611,
	402653189,
	805306457,
	1610612741,
};

namespace hash_table_detail {
constexpr uint64_t fastmod_multiplier(uint32_t p_prime) {
	return UINT64_MAX / p_prime + 1;
}
} // namespace hash_table_detail

// floor((2^64 - 1) / p) + 1 for each prime.
inline constexpr uint64_t hash_table_size_primes_inv[HASH_TABLE_SIZE_MAX] = {
#define QN_FASTMOD_INV(m_idx) hash_table_detail::fastmod_multiplier(hash_table_size_primes[m_idx])
	QN_FASTMOD_INV(0), QN_FASTMOD_INV(1), QN_FASTMOD_INV(2), QN_FASTMOD_INV(3), QN_FASTMOD_INV(4),
	QN_FASTMOD_INV(5), QN_FASTMOD_INV(6), QN_FASTMOD_INV(7), QN_FASTMOD_INV(8), QN_FASTMOD_INV(9),
	QN_FASTMOD_INV(10), QN_FASTMOD_INV(11), QN_FASTMOD_INV(12), QN_FASTMOD_INV(13), QN_FASTMOD_INV(14),
	QN_FASTMOD_INV(15), QN_FASTMOD_INV(16), QN_FASTMOD_INV(17), QN_FASTMOD_INV(18), QN_FASTMOD_INV(19),
	QN_FASTMOD_INV(20), QN_FASTMOD_INV(21), QN_FASTMOD_INV(22), QN_FASTMOD_INV(23), QN_FASTMOD_INV(24),
	QN_FASTMOD_INV(25), QN_FASTMOD_INV(26), QN_FASTMOD_INV(27), QN_FASTMOD_INV(28),
#undef QN_FASTMOD_INV
};

// p_n mod p_d for any 32-bit p_n, without a division (Lemire's fastmod).
static inline uint32_t fastmod(uint32_t p_n, uint64_t p_c, uint32_t p_d) {
	const uint64_t lowbits = p_c * p_n;
	return uint32_t((static_cast<unsigned __int128>(lowbits) * p_d) >> 64);
}
