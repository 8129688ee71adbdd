#pragma once

// All engine memory goes through Memory. A padded block carries a 16-byte header in
// front of the caller's pointer: word 0 the requested size, word 1 the element count
// of an array (written by memnew_arr_template only).

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

class Memory {
public:
	static constexpr size_t SIZE_OFFSET = 0; // header word 0, from the block start
	static constexpr size_t ELEMENT_OFFSET = 8; // header word 1
	static constexpr size_t DATA_OFFSET = 16; // caller's pointer

	static void *alloc_static(size_t p_bytes, bool p_pad_align = false);
	static void *alloc_static_zeroed(size_t p_bytes, bool p_pad_align = false);
	static void *realloc_static(void *p_memory, size_t p_bytes, bool p_pad_align = false);
	static void free_static(void *p_ptr, bool p_pad_align = false);

	// This build keeps no statistics.
	static uint64_t get_mem_usage() { return 0; }
	static uint64_t get_mem_max_usage() { return 0; }

	// Header words of a padded block, from the caller's pointer.
	static uint64_t *get_size_ptr(void *p_ptr) {
		return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_ptr) - DATA_OFFSET + SIZE_OFFSET);
	}
	static uint64_t *get_element_count_ptr(void *p_ptr) {
		return reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_ptr) - DATA_OFFSET + ELEMENT_OFFSET);
	}
};

// Tag that selects the engine's placement form of new. memnew spells it MemoryTag{}: clang
// reads "new (MemoryTag()) T" as allocating the function type MemoryTag().
struct MemoryTag {};

// noexcept: a failed allocation makes the new-expression yield null without
// running the constructor.
void *operator new(size_t p_size, MemoryTag p_tag) noexcept;
void *operator new(size_t p_size, void *(*p_allocfunc)(size_t p_size)) noexcept;
// Only called when a constructor throws.
void operator delete(void *p_mem, MemoryTag p_tag);
void operator delete(void *p_mem, void *(*p_allocfunc)(size_t p_size));

#define memnew(m_class) (new (MemoryTag{}) m_class)
#define memnew_allocator(m_class, m_allocator) (new (m_allocator::alloc) m_class)
#define memnew_placement(m_placement, m_class) (new (m_placement) m_class)

template <typename T>
void memdelete(T *p_class) {
	if (p_class == nullptr) {
		Memory::free_static(nullptr, false); // reports the null parameter
		return;
	}
	void *block = p_class;
	if constexpr (std::is_polymorphic_v<T>) {
		// The block starts at the most-derived object, not at a base sub-object.
		block = dynamic_cast<void *>(p_class);
	}
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	Memory::free_static(block, false);
}

template <typename T, typename A>
void memdelete_allocator(T *p_class) {
	if constexpr (!std::is_trivially_destructible_v<T>) {
		p_class->~T();
	}
	A::free(p_class);
}

#define memdelete_notnull(m_v) \
	{                          \
		if (m_v) {             \
			memdelete(m_v);    \
		}                      \
	}

void memnew_arr_report_null();

// An array with its element count in the padded header. Zero elements: null, no
// allocation.
template <typename T>
T *memnew_arr_template(size_t p_elements) {
	if (p_elements == 0) {
		return nullptr;
	}
	// A count whose byte size does not fit is refused like a failed allocation.
	if (p_elements > (SIZE_MAX - Memory::DATA_OFFSET) / sizeof(T)) {
		memnew_arr_report_null();
		return nullptr;
	}
	void *mem = Memory::alloc_static(sizeof(T) * p_elements, true);
	if (mem == nullptr) {
		memnew_arr_report_null();
		return nullptr;
	}
	*Memory::get_element_count_ptr(mem) = p_elements;
	T *elems = static_cast<T *>(mem);
	if constexpr (!std::is_trivially_constructible_v<T>) {
		for (size_t i = 0; i < p_elements; i++) {
			new (&elems[i]) T;
		}
	}
	return elems;
}

#define memnew_arr(m_class, m_count) memnew_arr_template<m_class>(m_count)

// Element count of an array made by memnew_arr_template.
template <typename T>
size_t memarr_len(const T *p_class) {
	return *Memory::get_element_count_ptr(const_cast<T *>(p_class));
}

template <typename T>
void memdelete_arr(T *p_class) {
	if constexpr (!std::is_trivially_destructible_v<T>) {
		const size_t elem_count = memarr_len(p_class);
		for (size_t i = 0; i < elem_count; i++) {
			p_class[i].~T();
		}
	}
	Memory::free_static(p_class, true);
}
