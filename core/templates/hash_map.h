#pragma once

// Insertion-ordered hash map: open addressing with linear probing and Robin Hood
// displacement over prime capacities. Each entry is its own allocation, chained in
// insertion order, so pointers to values survive growth. Locks nothing.

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/templates/hash_probe.h"
#include "core/templates/hashfuncs.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <utility>

template <typename K, typename V>
struct KeyValue {
	const K key;
	V value;

	KeyValue(const K &p_key, const V &p_value) :
			key(p_key), value(p_value) {}
	KeyValue(const KeyValue &p_other) = default;
	void operator=(const KeyValue &p_kv) = delete;
	void operator=(KeyValue &&p_kv) = delete;
};

template <typename TKey, typename TValue>
struct HashMapElement {
	HashMapElement *next = nullptr;
	HashMapElement *prev = nullptr;
	KeyValue<TKey, TValue> data;

	HashMapElement(const TKey &p_key, const TValue &p_value) :
			data(p_key, p_value) {}
};

template <typename TKey, typename TValue, typename Hasher = HashMapHasherDefault,
		typename Comparator = HashMapComparatorDefault<TKey>>
class HashMap {
public:
	static constexpr uint32_t MIN_CAPACITY_INDEX = 2; // 23 slots.
	static constexpr float MAX_OCCUPANCY = 0.75;
	static constexpr uint32_t EMPTY_HASH = hash_probe::EMPTY_HASH;

	typedef HashMapElement<TKey, TValue> Element;

private:
	Element **elements = nullptr;
	uint32_t *hashes = nullptr;
	Element *head_element = nullptr;
	Element *tail_element = nullptr;

	uint32_t capacity_index = 0;
	uint32_t num_elements = 0;

	static uint32_t _hash(const TKey &p_key) { return hash_probe::adjust_hash(Hasher::hash(p_key)); }

	bool _lookup_pos(const TKey &p_key, uint32_t &r_pos) const {
		if (elements == nullptr || num_elements == 0) {
			return false;
		}
		uint32_t distance = 0;
		return _lookup_pos_with_hash(p_key, _hash(p_key), r_pos, distance);
	}

	bool _lookup_pos_with_hash(const TKey &p_key, uint32_t p_hash, uint32_t &r_pos, uint32_t &r_distance) const {
		return hash_probe::find(
				hashes, capacity_index, p_hash,
				[&](uint32_t p_pos) { return Comparator::compare(elements[p_pos]->data.key, p_key); },
				r_pos, r_distance);
	}

	// Places from slot p_pos at probe distance p_distance, where a failed lookup stopped.
	void _place(uint32_t p_hash, Element *p_value, uint32_t p_pos, uint32_t p_distance) {
		Element *value = p_value;
		const uint32_t pos = hash_probe::place(hashes, capacity_index, p_hash, p_pos, p_distance,
				[&](uint32_t p_slot) { std::swap(value, elements[p_slot]); });
		elements[pos] = value;
		num_elements++;
	}

	void _insert_with_hash(uint32_t p_hash, Element *p_value) {
		_place(p_hash, p_value, hash_probe::home_slot(p_hash, capacity_index), 0);
	}

	void _allocate_storage() {
		const uint32_t capacity = hash_table_size_primes[capacity_index];
		hashes = static_cast<uint32_t *>(Memory::alloc_static_zeroed(sizeof(uint32_t) * capacity));
		elements = static_cast<Element **>(Memory::alloc_static(sizeof(Element *) * capacity));
	}

	void _resize_and_rehash(uint32_t p_new_capacity_index) {
		const uint32_t old_capacity = hash_table_size_primes[capacity_index];
		capacity_index = p_new_capacity_index > MIN_CAPACITY_INDEX ? p_new_capacity_index : MIN_CAPACITY_INDEX;

		uint32_t *old_hashes = hashes;
		Element **old_elements = elements;
		num_elements = 0;
		_allocate_storage();

		if (old_capacity == 0 || old_hashes == nullptr) {
			return;
		}
		// Stored hashes are placed again; no key is hashed twice.
		for (uint32_t i = 0; i < old_capacity; i++) {
			if (old_hashes[i] == EMPTY_HASH) {
				continue;
			}
			_insert_with_hash(old_hashes[i], old_elements[i]);
		}
		Memory::free_static(old_elements);
		Memory::free_static(old_hashes);
	}

	Element *_insert(const TKey &p_key, const TValue &p_value, bool p_front_insert = false) {
		if (elements == nullptr) {
			_allocate_storage();
		}

		uint32_t pos = 0;
		uint32_t distance = 0;
		const uint32_t hash = _hash(p_key);
		if (_lookup_pos_with_hash(p_key, hash, pos, distance)) {
			elements[pos]->data.value = p_value;
			return elements[pos];
		}

		bool grown = false;
		if (float(num_elements + 1) > MAX_OCCUPANCY * float(hash_table_size_primes[capacity_index])) {
			const uint32_t _capacity_idx = capacity_index;
			ERR_FAIL_COND_V_MSG(_capacity_idx + 1 == HASH_TABLE_SIZE_MAX, nullptr,
					"Hash table maximum capacity reached, aborting insertion.");
			_resize_and_rehash(capacity_index + 1);
			grown = true;
		}

		Element *elem = memnew(Element(p_key, p_value));
		if (elem == nullptr) {
			return nullptr; // The allocator has reported.
		}

		if (tail_element == nullptr) {
			head_element = elem;
			tail_element = elem;
		} else if (p_front_insert) {
			head_element->prev = elem;
			elem->next = head_element;
			head_element = elem;
		} else {
			tail_element->next = elem;
			elem->prev = tail_element;
			tail_element = elem;
		}

		if (grown) {
			_insert_with_hash(hash, elem);
		} else {
			_place(hash, elem, pos, distance); // goes on where the failed lookup stopped
		}
		return elem;
	}

	// Backward shift from the erased slot; the vacated slot's pointer is never read
	// again, so followers move rather than swap.
	void _shift_back(uint32_t p_pos) {
		hash_probe::shift_back(hashes, capacity_index, p_pos,
				[&](uint32_t p_from, uint32_t p_to) { elements[p_to] = elements[p_from]; });
	}

	void _unlink_and_free(Element *p_elem) {
		if (head_element == p_elem) {
			head_element = p_elem->next;
		}
		if (tail_element == p_elem) {
			tail_element = p_elem->prev;
		}
		if (p_elem->prev) {
			p_elem->prev->next = p_elem->next;
		}
		if (p_elem->next) {
			p_elem->next->prev = p_elem->prev;
		}
		memdelete(p_elem);
	}

	void _free_storage() {
		if (elements != nullptr) {
			Memory::free_static(elements);
			Memory::free_static(hashes);
			elements = nullptr;
			hashes = nullptr;
		}
	}

	// Takes over the other map's storage and elements and leaves it new-born.
	void _take(HashMap &p_other) {
		elements = p_other.elements;
		hashes = p_other.hashes;
		head_element = p_other.head_element;
		tail_element = p_other.tail_element;
		capacity_index = p_other.capacity_index;
		num_elements = p_other.num_elements;
		p_other.elements = nullptr;
		p_other.hashes = nullptr;
		p_other.head_element = nullptr;
		p_other.tail_element = nullptr;
		p_other.capacity_index = MIN_CAPACITY_INDEX;
		p_other.num_elements = 0;
	}

public:
	uint32_t get_capacity() const { return hash_table_size_primes[capacity_index]; }
	uint32_t size() const { return num_elements; }
	bool is_empty() const { return num_elements == 0; }

	// Keeps the storage and the capacity.
	void clear() {
		if (elements == nullptr || num_elements == 0) {
			return;
		}
		Element *current = tail_element;
		while (current != nullptr) {
			Element *prev = current->prev;
			memdelete(current);
			current = prev;
		}
		memset(hashes, 0, sizeof(uint32_t) * hash_table_size_primes[capacity_index]);
		tail_element = nullptr;
		head_element = nullptr;
		num_elements = 0;
	}

	// Fatal when the key is absent.
	TValue &get(const TKey &p_key) {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return elements[pos]->data.value;
	}

	const TValue &get(const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND_MSG(!exists, "HashMap key not found.");
		return elements[pos]->data.value;
	}

	const TValue *getptr(const TKey &p_key) const {
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return &elements[pos]->data.value;
		}
		return nullptr;
	}

	TValue *getptr(const TKey &p_key) {
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return &elements[pos]->data.value;
		}
		return nullptr;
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
		Element *elem = elements[pos];
		if constexpr (std::is_trivially_destructible_v<Element>) {
			// No code runs on release, so the element goes first: its release overlaps
			// the data-dependent shift loop instead of waiting for it.
			_unlink_and_free(elem);
			_shift_back(pos);
		} else {
			// Destructors may look at this map: it is whole again before they run.
			_shift_back(pos);
			_unlink_and_free(elem);
		}
		num_elements--;
		return true;
	}

	// Raises the capacity to hold p_new_capacity entries; never shrinks. Without
	// storage only the index moves: the arrays come with the first insertion.
	void reserve(uint32_t p_new_capacity) {
		uint32_t new_idx = capacity_index;
		while (hash_table_size_primes[new_idx] < p_new_capacity) {
			ERR_FAIL_COND(new_idx + 1 == (uint32_t)HASH_TABLE_SIZE_MAX);
			new_idx++;
		}
		if (new_idx == capacity_index) {
			if (p_new_capacity < num_elements && is_print_verbose_enabled()) {
				WARN_PRINT("reserve() called with a capacity smaller than the current size. This is likely a mistake.");
			}
			return;
		}
		if (elements == nullptr) {
			capacity_index = new_idx;
			return;
		}
		_resize_and_rehash(new_idx);
	}

	/* Iteration: insertion order. */

	struct ConstIterator {
		const KeyValue<TKey, TValue> &operator*() const { return E->data; }
		const KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		ConstIterator &operator++() {
			if (E) {
				E = E->next;
			}
			return *this;
		}
		ConstIterator &operator--() {
			if (E) {
				E = E->prev;
			}
			return *this;
		}
		bool operator==(const ConstIterator &b) const { return E == b.E; }
		bool operator!=(const ConstIterator &b) const { return E != b.E; }
		explicit operator bool() const { return E != nullptr; }

		ConstIterator() {}
		explicit ConstIterator(const Element *p_E) :
				E(p_E) {}

	private:
		const Element *E = nullptr;
	};

	struct Iterator {
		KeyValue<TKey, TValue> &operator*() const { return E->data; }
		KeyValue<TKey, TValue> *operator->() const { return &E->data; }
		Iterator &operator++() {
			if (E) {
				E = E->next;
			}
			return *this;
		}
		Iterator &operator--() {
			if (E) {
				E = E->prev;
			}
			return *this;
		}
		bool operator==(const Iterator &b) const { return E == b.E; }
		bool operator!=(const Iterator &b) const { return E != b.E; }
		explicit operator bool() const { return E != nullptr; }
		operator ConstIterator() const { return ConstIterator(E); }

		Iterator() {}
		explicit Iterator(Element *p_E) :
				E(p_E) {}

	private:
		Element *E = nullptr;
	};

	Iterator begin() { return Iterator(head_element); }
	Iterator end() { return Iterator(nullptr); }
	Iterator last() { return Iterator(tail_element); }
	ConstIterator begin() const { return ConstIterator(head_element); }
	ConstIterator end() const { return ConstIterator(nullptr); }
	ConstIterator last() const { return ConstIterator(tail_element); }

	Iterator find(const TKey &p_key) {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos) ? Iterator(elements[pos]) : end();
	}
	ConstIterator find(const TKey &p_key) const {
		uint32_t pos = 0;
		return _lookup_pos(p_key, pos) ? ConstIterator(elements[pos]) : end();
	}

	/* Indexing. */

	// Fatal when the key is absent.
	const TValue &operator[](const TKey &p_key) const {
		uint32_t pos = 0;
		const bool exists = _lookup_pos(p_key, pos);
		CRASH_COND(!exists);
		return elements[pos]->data.value;
	}

	// Adds a default value for a new key.
	TValue &operator[](const TKey &p_key) {
		uint32_t pos = 0;
		if (_lookup_pos(p_key, pos)) {
			return elements[pos]->data.value;
		}
		Element *elem = _insert(p_key, TValue());
		if (elem == nullptr) {
			// The refused insertion has been reported; hand out a per-thread scratch value
			// that is not stored, rather than a dangling reference.
			static thread_local TValue scratch;
			scratch = TValue();
			return scratch;
		}
		return elem->data.value;
	}

	/* Insertion. */

	// Overwrites an existing key's value in place; a new key goes to the tail, or to the
	// head with p_front_insert. end() when the table cannot grow.
	Iterator insert(const TKey &p_key, const TValue &p_value, bool p_front_insert = false) {
		return Iterator(_insert(p_key, p_value, p_front_insert));
	}

	/* Constructors. */

	HashMap(const HashMap &p_other) {
		capacity_index = MIN_CAPACITY_INDEX;
		reserve(hash_table_size_primes[p_other.capacity_index]);
		for (const Element *E = p_other.head_element; E; E = E->next) {
			insert(E->data.key, E->data.value);
		}
	}

	HashMap(HashMap &&p_other) noexcept { _take(p_other); }

	HashMap &operator=(const HashMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		if (num_elements != 0) {
			clear();
		}
		reserve(hash_table_size_primes[p_other.capacity_index]);
		for (const Element *E = p_other.head_element; E; E = E->next) {
			insert(E->data.key, E->data.value);
		}
		return *this;
	}

	HashMap &operator=(HashMap &&p_other) noexcept {
		if (this == &p_other) {
			return *this;
		}
		clear();
		_free_storage();
		_take(p_other);
		return *this;
	}

	// Starts at index 0 so that a small count gives 5 or 13 slots.
	explicit HashMap(uint32_t p_initial_capacity) {
		capacity_index = 0;
		reserve(p_initial_capacity);
	}

	HashMap() {
		capacity_index = MIN_CAPACITY_INDEX;
	}

	HashMap(std::initializer_list<KeyValue<TKey, TValue>> p_init) {
		capacity_index = MIN_CAPACITY_INDEX;
		reserve(uint32_t(p_init.size()));
		for (const KeyValue<TKey, TValue> &E : p_init) {
			insert(E.key, E.value);
		}
	}

	~HashMap() {
		clear();
		_free_storage();
	}
};
