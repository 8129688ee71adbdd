#pragma once

// Hash set: the hash map's Robin Hood table over slots, with the keys kept densely in
// one array. Erasing moves the last key into the hole. Locks nothing.

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/templates/hash_probe.h"
#include "core/templates/hashfuncs.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

template <typename TKey, typename Hasher = HashMapHasherDefault, typename Comparator = HashMapComparatorDefault<TKey>>
class HashSet {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // 23 slots.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = hash_probe::EMPTY_HASH;

private:
	TKey *keys = nullptr;
	uint32_t *hash_to_key = nullptr;
	uint32_t *key_to_hash = nullptr;
	uint32_t *hashes = nullptr;

	uint32_t capacity_index = 0;
	uint32_t num_elements = 0;

	static uint32_t _hash(const TKey &p_key) { return hash_probe::adjust_hash(Hasher::hash(p_key)); }

	bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		if (keys == nullptr || num_elements == 0) {
			return false;
		}
		uint32_t distance = 0;
		return _lookup_pos_with_hash(p_key, _hash(p_key), r_pos, distance);
	}

	bool _lookup_pos_with_hash(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos, uint32_t &r_distance) const {
		return hash_probe::find(
				hashes, capacity_index, p_hash,
				[&](uint32_t p_pos) { return Comparator::compare(keys[hash_to_key[p_pos]], p_key); },
				r_pos, r_distance);
	}

	// Places hash and key position from slot p_pos at probe distance p_distance;
	// key_to_hash follows every entry that lands in a slot.
	void _place(uint32_t p_hash, uint32_t p_index, uint32_t p_pos, uint32_t p_distance) {
		uint32_t index = p_index;
		const uint32_t pos = hash_probe::place(hashes, capacity_index, p_hash, p_pos, p_distance,
				[&](uint32_t p_slot) {
					key_to_hash[index] = p_slot;
					std::swap(index, hash_to_key[p_slot]);
				});
		hash_to_key[pos] = index;
		key_to_hash[index] = pos;
		num_elements++;
	}

	void _insert_with_hash(uint32_t p_hash, uint32_t p_index) {
		_place(p_hash, p_index, hash_probe::home_slot(p_hash, capacity_index), 0);
	}

	void _allocate_storage() {
		const uint32_t capacity = hash_table_size_primes[capacity_index];
		keys = static_cast<TKey *>(Memory::alloc_static(sizeof(TKey) * capacity));
		hash_to_key = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		key_to_hash = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		hashes = static_cast<uint32_t *>(Memory::alloc_static_zeroed(sizeof(uint32_t) * capacity));
	}

	// Moves the live keys into a block of the new capacity.
	TKey *_grow_keys(uint32_t p_new_capacity) {
		if constexpr (std::is_trivially_copyable_v<TKey>) {
			return static_cast<TKey *>(Memory::realloc_static(keys, sizeof(TKey) * p_new_capacity));
		} else {
			TKey *new_keys = static_cast<TKey *>(Memory::alloc_static(sizeof(TKey) * p_new_capacity));
			for (uint32_t i = 0; i < num_elements; i++) {
				memnew_placement(&new_keys[i], TKey(std::move(keys[i])));
				keys[i].~TKey();
			}
			Memory::free_static(keys);
			return new_keys;
		}
	}

	void _resize_and_rehash(uint32_t p_new_capacity_index) {
		const uint32_t new_index = p_new_capacity_index > MIN_CAPACITY_INDEX ? p_new_capacity_index : MIN_CAPACITY_INDEX;
		const uint32_t capacity = hash_table_size_primes[new_index];

		uint32_t *old_hashes = hashes;
		uint32_t *old_key_to_hash = key_to_hash;

		keys = _grow_keys(capacity);
		hash_to_key = static_cast<uint32_t *>(Memory::realloc_static(hash_to_key, sizeof(uint32_t) * capacity));
		key_to_hash = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
		hashes = static_cast<uint32_t *>(Memory::alloc_static_zeroed(sizeof(uint32_t) * capacity));
		capacity_index = new_index;

		const uint32_t count = num_elements;
		num_elements = 0;
		// Key order, with the stored hashes.
		for (uint32_t i = 0; i < count; i++) {
			_insert_with_hash(old_hashes[old_key_to_hash[i]], i);
		}

		Memory::free_static(old_hashes);
		Memory::free_static(old_key_to_hash);
	}

	int32_t _insert(const TKey &p_key) {
		if (keys == nullptr) {
			_allocate_storage();
		}

		uint32_t pos = 0;
		uint32_t distance = 0;
		const uint32_t hash = _hash(p_key);
		if (_lookup_pos_with_hash(p_key, hash, pos, distance)) {
			return int32_t(hash_to_key[pos]);
		}

		bool grown = false;
		if (float(num_elements + 1) > MAX_OCCUPANCY * float(hash_table_size_primes[capacity_index])) {
			const uint32_t _capacity_idx = capacity_index;
			ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, -1,
					"Hash table maximum capacity reached, aborting insertion.");
			_resize_and_rehash(capacity_index + 1);
			grown = true;
		}

		const uint32_t index = num_elements;
		memnew_placement(&keys[index], TKey(p_key));
		if (grown) {
			_insert_with_hash(hash, index);
		} else {
			_place(hash, index, pos, distance); // goes on where the failed lookup stopped
		}
		return int32_t(index);
	}

	void _free_storage() {
		if (keys != nullptr) {
			Memory::free_static(keys);
			Memory::free_static(key_to_hash);
			Memory::free_static(hash_to_key);
			Memory::free_static(hashes);
			keys = nullptr;
			key_to_hash = nullptr;
			hash_to_key = nullptr;
			hashes = nullptr;
		}
	}

	void _copy_from(const HashSet &p_other) {
		capacity_index = p_other.capacity_index;
		num_elements = p_other.num_elements;
		if (p_other.keys == nullptr) {
			return;
		}
		_allocate_storage();
		const uint32_t capacity = hash_table_size_primes[capacity_index];
		for (uint32_t i = 0; i < num_elements; i++) {
			memnew_placement(&keys[i], TKey(p_other.keys[i]));
		}
		memcpy(hash_to_key, p_other.hash_to_key, sizeof(uint32_t) * capacity);
		memcpy(key_to_hash, p_other.key_to_hash, sizeof(uint32_t) * capacity);
		memcpy(hashes, p_other.hashes, sizeof(uint32_t) * capacity);
	}

	// Takes over the other table's storage and leaves it new-born.
	void _take(HashSet &p_other) {
		keys = p_other.keys;
		hash_to_key = p_other.hash_to_key;
		key_to_hash = p_other.key_to_hash;
		hashes = p_other.hashes;
		capacity_index = p_other.capacity_index;
		num_elements = p_other.num_elements;
		p_other.keys = nullptr;
		p_other.hash_to_key = nullptr;
		p_other.key_to_hash = nullptr;
		p_other.hashes = nullptr;
		p_other.capacity_index = MIN_CAPACITY_INDEX;
		p_other.num_elements = 0;
	}

public:
	uint32_t get_capacity() const { return hash_table_size_primes[capacity_index]; }
	uint32_t size() const { return num_elements; }
	bool is_empty() const { return num_elements == 0; }

	// Keeps the storage and the capacity.
	void clear() {
		if (keys == nullptr || num_elements == 0) {
			return;
		}
		memset(hashes, 0, sizeof(uint32_t) * hash_table_size_primes[capacity_index]);
		if constexpr (!std::is_trivially_destructible_v<TKey>) {
			for (uint32_t i = 0; i < num_elements; i++) {
				keys[i].~TKey();
			}
		}
		num_elements = 0;
	}

	bool has(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos);
	}

	bool erase(const TKey &p_key) {
		uint32_t pos = 0;
		if (!_lookup_pos(p_key, pos)) {
			return false;
		}

		const uint32_t key_pos = hash_to_key[pos];
		hash_probe::shift_back(hashes, capacity_index, pos, [&](uint32_t p_a, uint32_t p_b) {
			std::swap(key_to_hash[hash_to_key[p_a]], key_to_hash[hash_to_key[p_b]]);
			std::swap(hash_to_key[p_a], hash_to_key[p_b]);
		});
		keys[key_pos].~TKey();
		num_elements--;

		if (key_pos < num_elements) {
			// The last key fills the hole.
			memnew_placement(&keys[key_pos], TKey(std::move(keys[num_elements])));
			keys[num_elements].~TKey();
			key_to_hash[key_pos] = key_to_hash[num_elements];
			hash_to_key[key_to_hash[num_elements]] = key_pos;
		}
		return true;
	}

	// Raises the capacity to hold p_new_capacity keys; never shrinks.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_capacity_idx = capacity_index;
		while (hash_table_size_primes[new_capacity_idx] < p_new_capacity) {
			ERR_FAIL_COND(new_capacity_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_capacity_idx++;
		}
		if (new_capacity_idx == capacity_index) {
			if (p_new_capacity < num_elements && is_print_verbose_enabled()) {
				WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		if (keys == nullptr) {
			capacity_index = new_capacity_idx;
			return;
		}
		_resize_and_rehash(new_capacity_idx);
	}

	// Position of the key in the dense array (also for a key already present), or -1
	// when the table cannot grow.
	int32_t insert(const TKey &p_key) { return _insert(p_key); }

	// Iteration over the dense key array.
	const TKey *begin() const { return keys; }
	const TKey *end() const { return keys + num_elements; }
	// The key at a position 0 to size() - 1.
	const TKey &get_key(uint32_t p_index) const {
		CRASH_BAD_UNSIGNED_INDEX(p_index, num_elements);
		return keys[p_index];
	}

	HashSet(const HashSet &p_other) { _copy_from(p_other); }

	HashSet(HashSet &&p_other) noexcept { _take(p_other); }

	HashSet &operator=(const HashSet &p_other) {
		if (this == &p_other) {
			return *this;
		}
		clear();
		_free_storage();
		_copy_from(p_other);
		return *this;
	}

	HashSet &operator=(HashSet &&p_other) noexcept {
		if (this == &p_other) {
			return *this;
		}
		clear();
		_free_storage();
		_take(p_other);
		return *this;
	}

	explicit HashSet(uint32_t p_initial_capacity) {
		capacity_index = 0;
		reserve(p_initial_capacity);
	}

	HashSet() {
		capacity_index = MIN_CAPACITY_INDEX;
	}

	HashSet(std::initializer_list<TKey> p_init) {
		capacity_index = MIN_CAPACITY_INDEX;
		reserve(uint32_t(p_init.size()));
		for (const TKey &E : p_init) {
			insert(E);
		}
	}

	~HashSet() {
		clear();
		_free_storage();
	}
};
