#pragma once

// Pool of fixed-size blocks carved from pages of the engine allocator. Blocks are raw
// storage: the pool neither constructs nor destroys values. Pages go back only at
// destruction, and only when every block has been released.

#include "core/os/memory.h"
#include "core/reporting/error_macros.h"

#include <atomic>
#include <cstdint>
#include <typeinfo>

// On unless turned off: enables the reports of objects still held at exit.
extern std::atomic<bool> leak_reporting_enabled;

// Makes the exit report naming the block type.
void paged_allocator_report_leak(const char *p_type_name);

template <typename T, bool thread_safe = false>
class PagedAllocator {
	T **page_pool = nullptr;
	T ***free_slots = nullptr;
	uint32_t page_total = 0;
	uint32_t free_total = 0;
	uint32_t page_bits = 12;
	uint32_t slot_mask = 4095;
	uint32_t blocks_per_page = 4096;
	std::atomic<uint8_t> spin{ 0 };

	void _lock() {
		if constexpr (thread_safe) {
			uint8_t expected = 0;
			while (!spin.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
				while (spin.load(std::memory_order_relaxed) != 0) {
					__builtin_ia32_pause();
				}
				expected = 0;
			}
		}
	}
	void _unlock() {
		if constexpr (thread_safe) {
			spin.store(0, std::memory_order_release);
		}
	}

public:
	// A free block (uninitialised), adding a page when none is free.
	T *allocate() {
		_lock();
		if (free_total == 0) {
			const uint32_t page = page_total;
			T **new_pool = static_cast<T **>(Memory::realloc_static(page_pool, sizeof(T *) * (page + 1)));
			T ***new_slots = static_cast<T ***>(Memory::realloc_static(free_slots, sizeof(T **) * (page + 1)));
			if (new_pool) {
				page_pool = new_pool;
			}
			if (new_slots) {
				free_slots = new_slots;
			}
			T *blocks = new_pool && new_slots ? static_cast<T *>(Memory::alloc_static(sizeof(T) * blocks_per_page)) : nullptr;
			T **slots = blocks ? static_cast<T **>(Memory::alloc_static(sizeof(T *) * blocks_per_page)) : nullptr;
			if (slots == nullptr) {
				// The allocator has reported; nothing changes.
				if (blocks) {
					Memory::free_static(blocks);
				}
				_unlock();
				return nullptr;
			}
			page_pool[page] = blocks;
			free_slots[page] = slots;
			page_total = page + 1;
			// The stack is empty, so the new blocks land in free-list page 0.
			for (uint32_t i = 0; i < blocks_per_page; i++) {
				free_slots[0][i] = &blocks[i];
			}
			free_total = blocks_per_page;
		}
		free_total--;
		T *block = free_slots[free_total >> page_bits][free_total & slot_mask];
		_unlock();
		return block;
	}

	// Unchecked: the block must come from this pool and be released once.
	void release(T *p_block) {
		_lock();
		free_slots[free_total >> page_bits][free_total & slot_mask] = p_block;
		free_total++;
		_unlock();
	}

	// Blocks per page, raised to a power of two; refused once pages exist.
	void configure(uint32_t p_page_size) {
		_lock();
		if (page_pool != nullptr) {
			_unlock();
			ERR_FAIL_COND(page_pool != nullptr);
		}
		if (p_page_size == 0) {
			_unlock();
			ERR_FAIL_COND(p_page_size == 0);
		}
		uint32_t size = 1;
		page_bits = 0;
		while (size < p_page_size && page_bits < 31) {
			size <<= 1;
			page_bits++;
		}
		blocks_per_page = size;
		slot_mask = size - 1;
		_unlock();
	}

	uint32_t get_used_count() const { return page_total * blocks_per_page - free_total; }

	explicit PagedAllocator(uint32_t p_page_size = 4096) {
		configure(p_page_size);
	}

	~PagedAllocator() {
		_lock();
		if (free_total < page_total * blocks_per_page) {
			_unlock();
			if (leak_reporting_enabled.load(std::memory_order_relaxed)) {
				paged_allocator_report_leak(typeid(T).name());
			}
			return; // Blocks are still in use: the pages stay.
		}
		for (uint32_t i = 0; i < page_total; i++) {
			Memory::free_static(page_pool[i]);
			Memory::free_static(free_slots[i]);
		}
		if (page_pool) {
			Memory::free_static(page_pool);
			Memory::free_static(free_slots);
		}
		page_pool = nullptr;
		free_slots = nullptr;
		page_total = 0;
		free_total = 0;
		_unlock();
	}

	PagedAllocator(const PagedAllocator &) = delete;
	PagedAllocator &operator=(const PagedAllocator &) = delete;
};
