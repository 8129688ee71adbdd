#pragma once

// The Robin Hood slot walk shared by HashMap and HashSet. Both tables keep a
// zero-filled array of 32-bit hashes over a prime capacity; what sits beside each hash
// (an element pointer, a key position) stays the table's own business and reaches the
// walk through small callables, which inline, so each table still gets its own loop.

#include "core/templates/hashfuncs.h"

#include <cstdint>
#include <utility>

namespace hash_probe {

// The stored hash of an empty slot.
inline constexpr uint32_t EMPTY_HASH = 0;

// A key whose hash is the empty marker is stored and looked up as 1.
inline uint32_t adjust_hash(uint32_t p_hash) {
	return p_hash == EMPTY_HASH ? EMPTY_HASH + 1 : p_hash;
}

inline uint32_t home_slot(uint32_t p_hash, uint32_t p_capacity_index) {
	return fastmod(p_hash, hash_table_size_primes_inv[p_capacity_index], hash_table_size_primes[p_capacity_index]);
}

// How far the entry with hash p_hash at slot p_pos sits from its home slot.
inline uint32_t probe_length(uint32_t p_pos, uint32_t p_hash, uint32_t p_capacity, uint64_t p_capacity_inv) {
	const uint32_t original_pos = fastmod(p_hash, p_capacity_inv, p_capacity);
	// Both are below the capacity: one conditional add replaces the modulo.
	return p_pos >= original_pos ? p_pos - original_pos : p_pos + p_capacity - original_pos;
}

// Looks for p_hash; p_holds_key(pos) tells whether the occupant of a slot whose stored
// hash equals p_hash is the key sought. On a miss, r_pos and r_distance tell where
// placing the key would first store or displace an entry: the walk up to there is the
// same, so place() can go on from there.
template <typename HoldsKey>
inline bool find(const uint32_t *p_hashes, uint32_t p_capacity_index, uint32_t p_hash, HoldsKey p_holds_key,
		uint32_t &r_pos, uint32_t &r_distance) {
	const uint32_t capacity = hash_table_size_primes[p_capacity_index];
	const uint64_t capacity_inv = hash_table_size_primes_inv[p_capacity_index];
	uint32_t pos = fastmod(p_hash, capacity_inv, capacity);
	uint32_t distance = 0;

	while (true) {
		const uint32_t stored = p_hashes[pos];
		if (stored == EMPTY_HASH) {
			r_pos = pos;
			r_distance = distance;
			return false;
		}
		// The key itself sits exactly at its own probe length, so testing it first
		// gives the same answer as testing the distance first, and skips the
		// occupant's probe length on a hit.
		if (stored == p_hash && p_holds_key(pos)) {
			r_pos = pos;
			return true;
		}
		// A Robin Hood table never places a key behind a richer occupant.
		if (distance > 0 && distance > probe_length(pos, stored, capacity, capacity_inv)) {
			r_pos = pos;
			r_distance = distance;
			return false;
		}
		pos++;
		if (pos == capacity) {
			pos = 0;
		}
		distance++;
	}
}

// Robin Hood placement of p_hash from slot p_pos at probe distance p_distance. The
// caller carries the entry's payload; p_exchange(pos) swaps it with the payload of
// slot pos whenever the carried hash is swapped with the stored one. Returns the empty
// slot the carried entry lands in, its hash already stored: the payload is the
// caller's to store.
template <typename Exchange>
inline uint32_t place(uint32_t *p_hashes, uint32_t p_capacity_index, uint32_t p_hash, uint32_t p_pos,
		uint32_t p_distance, Exchange p_exchange) {
	const uint32_t capacity = hash_table_size_primes[p_capacity_index];
	const uint64_t capacity_inv = hash_table_size_primes_inv[p_capacity_index];
	uint32_t hash = p_hash;
	uint32_t distance = p_distance;
	uint32_t pos = p_pos;

	while (p_hashes[pos] != EMPTY_HASH) {
		const uint32_t existing_probe_len = probe_length(pos, p_hashes[pos], capacity, capacity_inv);
		if (existing_probe_len < distance) {
			p_exchange(pos);
			std::swap(hash, p_hashes[pos]);
			distance = existing_probe_len;
		}
		pos++;
		if (pos == capacity) {
			pos = 0;
		}
		distance++;
	}
	p_hashes[pos] = hash;
	return pos;
}

// Backward-shift deletion of the entry at slot p_pos: followers are pulled one slot
// closer to their home slot, p_shift(from, to) carrying the payload of slot from into
// slot to along with its hash (a swap or a plain move: the erased payload is the
// caller's to keep). Returns the slot left empty at the end of the run.
template <typename Shift>
inline uint32_t shift_back(uint32_t *p_hashes, uint32_t p_capacity_index, uint32_t p_pos, Shift p_shift) {
	const uint32_t capacity = hash_table_size_primes[p_capacity_index];
	const uint64_t capacity_inv = hash_table_size_primes_inv[p_capacity_index];
	uint32_t pos = p_pos;
	uint32_t next_pos = pos + 1 == capacity ? 0 : pos + 1;
	while (true) {
		const uint32_t next_hash = p_hashes[next_pos];
		// Stops at an empty slot or at an entry in its home slot (probe length 0).
		if (next_hash == EMPTY_HASH || fastmod(next_hash, capacity_inv, capacity) == next_pos) {
			break;
		}
		p_shift(next_pos, pos);
		p_hashes[pos] = next_hash;
		pos = next_pos;
		next_pos = next_pos + 1 == capacity ? 0 : next_pos + 1;
	}
	p_hashes[pos] = EMPTY_HASH;
	return pos;
}

} // namespace hash_probe
