#pragma once

// Copy-on-write storage behind String, the byte strings, Vector and the packed arrays.
// A value is one pointer to the first element of a shared block; the block's header
// (reference count, capacity, size) sits right before the elements. Element types must
// be relocatable by copying their bytes.

#include "core/os/memory.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class Vector;
class String;
class CharString;
class Char16String;

template <typename T>
class CowData {
	friend class Vector<T>;
	friend class String;
	friend class CharString;
	friend class Char16String;

public:
	typedef int64_t Size;
	typedef uint64_t USize;

private:
	struct Header {
		std::atomic<USize> refcount;
		Size capacity;
		Size size;
		USize _pad; // keeps the elements 16-byte aligned
	};
	static_assert(sizeof(Header) == 32, "the block header is four 64-bit words");
	static_assert(sizeof(std::atomic<USize>) == sizeof(USize), "the reference count is a plain 64-bit word");

	static constexpr size_t HEADER_SIZE = sizeof(Header);

	T *_ptr = nullptr;

	Header *_header() const {
		return reinterpret_cast<Header *>(reinterpret_cast<uint8_t *>(_ptr) - HEADER_SIZE);
	}
	static T *_data_of(void *p_block) {
		return reinterpret_cast<T *>(static_cast<uint8_t *>(p_block) + HEADER_SIZE);
	}

	Size _get_capacity() const { return _ptr ? _header()->capacity : 0; }
	USize _get_refcount() const { return _ptr ? _header()->refcount.load(std::memory_order_acquire) : 0; }

	static Size _half_up(Size p_n) { return p_n / 2 + (p_n & 1); } // ceil(n / 2) without overflow

	// Capacity for holding p_size elements when the block must grow from p_capacity.
	static Size _grow_capacity(Size p_capacity, Size p_size) {
		if (p_capacity >= p_size) {
			return p_capacity;
		}
		Size c = p_capacity + _half_up(p_capacity);
		if (c < p_size) {
			c = p_size;
		}
		return c < 2 ? 2 : c;
	}
	// Capacity after shrinking to p_size: released only below a quarter of use.
	static Size _shrink_capacity(Size p_capacity, Size p_size) {
		const Size quarter_up = p_capacity / 4 + ((p_capacity % 4) != 0); // size < capacity / 4 exactly
		if (p_size < quarter_up) {
			Size c = p_size + _half_up(p_size);
			return c < 1 ? 1 : c;
		}
		return p_capacity;
	}

	// Byte size of a block of p_capacity elements, or false when it does not fit.
	static bool _block_bytes(Size p_capacity, size_t &r_bytes) {
		if (p_capacity < 0 || USize(p_capacity) > (SIZE_MAX - HEADER_SIZE) / sizeof(T)) {
			return false;
		}
		r_bytes = HEADER_SIZE + size_t(p_capacity) * sizeof(T);
		return true;
	}

	// Points this value (which must hold no block) at a new block with room for
	// p_capacity elements, reference count 1, size 0.
	Error _alloc_exact(Size p_capacity) {
		size_t bytes = 0;
		void *mem_new = _block_bytes(p_capacity, bytes) ? Memory::alloc_static(bytes, false) : nullptr;
		ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
		Header *h = new (mem_new) Header;
		h->refcount.store(1, std::memory_order_relaxed);
		h->capacity = p_capacity;
		h->size = 0;
		h->_pad = 0;
		_ptr = _data_of(mem_new);
		return OK;
	}

	// Resizes this value's unique block in place; the elements move by bytes.
	Error _realloc_exact(Size p_capacity) {
		size_t bytes = 0;
		void *mem_new = _block_bytes(p_capacity, bytes) ? Memory::realloc_static(_header(), bytes, false) : nullptr;
		ERR_FAIL_NULL_V(mem_new, ERR_OUT_OF_MEMORY);
		_ptr = _data_of(mem_new);
		_header()->capacity = p_capacity;
		return OK;
	}

	static void _copy_elements(T *p_dst, const T *p_src, Size p_count) {
		if (p_count <= 0) {
			return;
		}
		if constexpr (std::is_trivially_copyable_v<T>) {
			memcpy(static_cast<void *>(p_dst), static_cast<const void *>(p_src), size_t(p_count) * sizeof(T));
		} else {
			for (Size i = 0; i < p_count; i++) {
				new (&p_dst[i]) T(p_src[i]);
			}
		}
	}
	static void _construct_elements(T *p_dst, Size p_count) {
		if constexpr (!std::is_trivially_constructible_v<T>) {
			for (Size i = 0; i < p_count; i++) {
				new (&p_dst[i]) T;
			}
		} else {
			(void)p_dst;
			(void)p_count;
		}
	}
	static void _destroy_elements(T *p_data, Size p_count) {
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (Size i = 0; i < p_count; i++) {
				p_data[i].~T();
			}
		} else {
			(void)p_data;
			(void)p_count;
		}
	}

	// Drops this value's reference; the last holder destroys the block.
	void _unref() {
		if (!_ptr) {
			return;
		}
		Header *h = _header();
		if (h->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
			_destroy_elements(_ptr, h->size);
			h->~Header();
			Memory::free_static(h, false);
		}
		_ptr = nullptr;
	}

	// Takes a reference on p_from's block. A block whose count already reached 0 is
	// being destroyed by another thread: this value then stays empty.
	void _ref(const CowData &p_from) {
		if (_ptr == p_from._ptr) {
			return;
		}
		_unref();
		if (!p_from._ptr) {
			return;
		}
		std::atomic<USize> &rc = p_from._header()->refcount;
		USize count = rc.load(std::memory_order_acquire);
		while (count != 0) {
			if (rc.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
				_ptr = p_from._ptr;
				return;
			}
		}
	}

	// Replaces the shared block by a new one of p_capacity elements holding the first
	// p_keep elements, a gap of p_gap unconstructed elements, then the last p_tail
	// elements of the old block. The caller fills the gap.
	Error _copy_with_gap(Size p_capacity, Size p_keep, Size p_gap, Size p_tail) {
		CowData old;
		old._ptr = _ptr; // takes over this value's reference, dropped on return
		_ptr = nullptr;
		if (_alloc_exact(p_capacity) != OK) {
			_ptr = old._ptr;
			old._ptr = nullptr;
			return ERR_OUT_OF_MEMORY;
		}
		const Size old_size = old.size();
		_copy_elements(_ptr, old._ptr, p_keep);
		_copy_elements(_ptr + p_keep + p_gap, old._ptr + old_size - p_tail, p_tail);
		_set_size(p_keep + p_gap + p_tail);
		return OK;
	}

	void _set_size(Size p_size) { _header()->size = p_size; }

	// Write pointer when the block is already unique and has room for p_size
	// elements, so the caller can grow in place and set the size itself; null when
	// growing needs resize (no block, shared, or full). One load of the count, no
	// atomic read-modify-write.
	T *_ptrw_with_room(Size p_size) const {
		if (_ptr) {
			const Header *h = _header();
			if (h->capacity >= p_size && h->refcount.load(std::memory_order_acquire) == 1) {
				return _ptr;
			}
		}
		return nullptr;
	}

public:
	Size size() const { return _ptr ? _header()->size : 0; }
	bool is_empty() const { return size() == 0; }
	// Elements the block has room for; 0 without a block.
	Size capacity() const { return _get_capacity(); }

	const T *ptr() const { return _ptr; }
	T *ptrw() {
		CRASH_COND(_copy_on_write());
		return _ptr;
	}

	// Makes the block unique to this value.
	Error _copy_on_write() {
		if (!_ptr || _get_refcount() == 1) {
			return OK;
		}
		return _copy_with_gap(_get_capacity(), size(), 0, 0);
	}

	const T &get(Size p_index) const {
		CRASH_BAD_INDEX(p_index, size());
		return _ptr[p_index];
	}

	void set(Size p_index, const T &p_elem) {
		ERR_FAIL_INDEX(p_index, size());
		T value(p_elem); // p_elem may live in this block
		CRASH_COND(_copy_on_write());
		_ptr[p_index] = std::move(value);
	}

	Error resize(Size p_size);
	Error insert(Size p_pos, T p_val);
	void remove_at(Size p_index);
	Error push_back(T p_val);

	void clear() { _unref(); }

	// Index of the first element equal to p_val at or after p_from, or -1.
	Size find(const T &p_val, Size p_from = 0) const {
		const Size s = size();
		if (p_from < 0) {
			return -1;
		}
		for (Size i = p_from; i < s; i++) {
			if (_ptr[i] == p_val) {
				return i;
			}
		}
		return -1;
	}

	CowData() {}
	CowData(std::initializer_list<T> p_init);
	CowData(const CowData &p_from) { _ref(p_from); }
	CowData(CowData &&p_from) noexcept {
		_ptr = p_from._ptr;
		p_from._ptr = nullptr;
	}
	CowData &operator=(const CowData &p_from) {
		_ref(p_from);
		return *this;
	}
	CowData &operator=(CowData &&p_from) noexcept {
		if (this != &p_from) {
			_unref();
			_ptr = p_from._ptr;
			p_from._ptr = nullptr;
		}
		return *this;
	}
	~CowData() { _unref(); }
};

template <typename T>
Error CowData<T>::resize(Size p_size) {
	ERR_FAIL_COND_V(p_size < 0, ERR_INVALID_PARAMETER);
	const Size cur_size = size();
	if (p_size == cur_size) {
		return OK;
	}

	if (p_size > cur_size) {
		const Size new_capacity = _grow_capacity(_get_capacity(), p_size);
		if (!_ptr) {
			if (_alloc_exact(new_capacity) != OK) {
				return ERR_OUT_OF_MEMORY;
			}
		} else if (_get_refcount() == 1) {
			if (_get_capacity() < p_size) {
				Error err = _realloc_exact(new_capacity);
				if (err != OK) {
					return err;
				}
			}
		} else {
			Error err = _copy_with_gap(new_capacity, cur_size, 0, 0);
			if (err != OK) {
				return err;
			}
		}
		_construct_elements(_ptr + cur_size, p_size - cur_size);
		_set_size(p_size);
		return OK;
	}

	// Shrinking.
	if (p_size == 0) {
		_unref();
		return OK;
	}
	const Size capacity = _get_capacity();
	const Size new_capacity = _shrink_capacity(capacity, p_size);
	if (_get_refcount() != 1) {
		return _copy_with_gap(new_capacity, p_size, 0, 0);
	}
	_destroy_elements(_ptr + p_size, cur_size - p_size);
	_set_size(p_size);
	if (new_capacity != capacity) {
		Error err = _realloc_exact(new_capacity);
		CRASH_COND(err);
	}
	return OK;
}

template <typename T>
Error CowData<T>::insert(Size p_pos, T p_val) {
	const Size new_size = size() + 1;
	ERR_FAIL_INDEX_V(p_pos, new_size, ERR_INVALID_PARAMETER);

	if (!_ptr) {
		if (_alloc_exact(2) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
	} else if (_get_refcount() == 1) {
		const Size capacity = _get_capacity();
		if (capacity < new_size) {
			Error err = _realloc_exact(_grow_capacity(capacity, capacity + 1));
			if (err != OK) {
				return err;
			}
		}
		memmove(static_cast<void *>(_ptr + p_pos + 1), static_cast<const void *>(_ptr + p_pos),
				size_t(new_size - 1 - p_pos) * sizeof(T));
	} else {
		Error err = _copy_with_gap(_grow_capacity(_get_capacity(), new_size), p_pos, 1, new_size - 1 - p_pos);
		if (err != OK) {
			return err;
		}
	}
	new (&_ptr[p_pos]) T(std::move(p_val));
	_set_size(new_size);
	return OK;
}

template <typename T>
void CowData<T>::remove_at(Size p_index) {
	const Size prev_size = size();
	ERR_FAIL_INDEX(p_index, prev_size);

	if (prev_size == 1) {
		_unref();
		return;
	}
	const Size new_size = prev_size - 1;
	const Size capacity = _get_capacity();
	const Size new_capacity = _shrink_capacity(capacity, new_size);
	if (_get_refcount() == 1) {
		_ptr[p_index].~T();
		memmove(static_cast<void *>(_ptr + p_index), static_cast<const void *>(_ptr + p_index + 1),
				size_t(new_size - p_index) * sizeof(T));
		_set_size(new_size);
		if (new_capacity != capacity) {
			Error err = _realloc_exact(new_capacity);
			CRASH_COND(err);
		}
		return;
	}
	ERR_FAIL_COND(_copy_with_gap(new_capacity, p_index, 0, new_size - p_index) != OK);
}

template <typename T>
Error CowData<T>::push_back(T p_val) {
	const Size cur_size = size();
	if (!_ptr) {
		if (_alloc_exact(2) != OK) {
			return ERR_OUT_OF_MEMORY;
		}
	} else if (_get_refcount() == 1) {
		const Size capacity = _get_capacity();
		if (capacity == cur_size) {
			Error err = _realloc_exact(_grow_capacity(capacity, capacity + 1));
			if (err != OK) {
				return err;
			}
		}
	} else {
		Error err = _copy_with_gap(_grow_capacity(_get_capacity(), cur_size + 1), cur_size, 1, 0);
		if (err != OK) {
			return err;
		}
	}
	new (&_ptr[cur_size]) T(std::move(p_val));
	_set_size(cur_size + 1);
	return OK;
}

template <typename T>
CowData<T>::CowData(std::initializer_list<T> p_init) {
	const Size count = Size(p_init.size());
	if (count == 0) {
		return;
	}
	CRASH_COND(_alloc_exact(p_init.size()));
	_copy_elements(_ptr, p_init.begin(), count);
	_set_size(count);
}
