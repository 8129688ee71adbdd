#include "core/os/memory.h"

#include "core/reporting/error_macros.h"

#include <cstdlib>

void *operator new(size_t p_size, MemoryTag) noexcept {
	return Memory::alloc_static(p_size, false);
}

void *operator new(size_t p_size, void *(*p_allocfunc)(size_t p_size)) noexcept {
	return p_allocfunc(p_size);
}

void operator delete(void *p_mem, MemoryTag) {
	Memory::free_static(p_mem, false);
}

void operator delete(void *, void *(*)(size_t)) {
	// The allocator owns the memory; there is nothing to give back here.
}

static inline bool _padded_size_overflows(size_t p_bytes) {
	return p_bytes > SIZE_MAX - Memory::DATA_OFFSET;
}

void *Memory::alloc_static(size_t p_bytes, bool p_pad_align) {
	// A request the header would make wrap around is a failed allocation, not a tiny one.
	void *mem = (p_pad_align && _padded_size_overflows(p_bytes)) ? nullptr
																  : malloc(p_bytes + (p_pad_align ? DATA_OFFSET : 0));
	ERR_FAIL_NULL_V(mem, nullptr);
	if (p_pad_align) {
		uint8_t *s8 = static_cast<uint8_t *>(mem);
		*reinterpret_cast<uint64_t *>(s8 + SIZE_OFFSET) = p_bytes;
		return s8 + DATA_OFFSET;
	}
	return mem;
}

void *Memory::alloc_static_zeroed(size_t p_bytes, bool p_pad_align) {
	void *mem = (p_pad_align && _padded_size_overflows(p_bytes)) ? nullptr
																  : calloc(1, p_bytes + (p_pad_align ? DATA_OFFSET : 0));
	ERR_FAIL_NULL_V(mem, nullptr);
	if (p_pad_align) {
		uint8_t *s8 = static_cast<uint8_t *>(mem);
		*reinterpret_cast<uint64_t *>(s8 + SIZE_OFFSET) = p_bytes;
		return s8 + DATA_OFFSET;
	}
	return mem;
}

void *Memory::realloc_static(void *p_memory, size_t p_bytes, bool p_pad_align) {
	if (p_memory == nullptr) {
		return alloc_static(p_bytes, p_pad_align);
	}

	if (!p_pad_align) {
		void *mem = realloc(p_memory, p_bytes);
		ERR_FAIL_COND_V(mem == nullptr && p_bytes > 0, nullptr);
		return mem;
	}

	uint8_t *block = static_cast<uint8_t *>(p_memory) - DATA_OFFSET;
	if (p_bytes == 0) {
		free(block);
		return nullptr;
	}
	void *mem = _padded_size_overflows(p_bytes) ? nullptr : realloc(block, p_bytes + DATA_OFFSET);
	ERR_FAIL_NULL_V(mem, nullptr);
	uint8_t *s8 = static_cast<uint8_t *>(mem);
	*reinterpret_cast<uint64_t *>(s8 + SIZE_OFFSET) = p_bytes;
	return s8 + DATA_OFFSET;
}

void Memory::free_static(void *p_ptr, bool p_pad_align) {
	ERR_FAIL_NULL(p_ptr);
	if (p_pad_align) {
		free(static_cast<uint8_t *>(p_ptr) - DATA_OFFSET);
	} else {
		free(p_ptr);
	}
}

void memnew_arr_report_null() {
	// Reported under the name of the array operation, as its callers know it.
	error_report("memnew_arr_template", __FILE__, __LINE__, "Parameter \"mem\" is null.");
}
