#pragma once

// Copy-on-write array: copies share the block until one of them writes.

#include "core/templates/cowdata.h"

template <typename T>
class Vector {
	CowData<T> _cowdata;

public:
	typedef typename CowData<T>::Size Size;

	Size size() const { return _cowdata.size(); }
	bool is_empty() const { return _cowdata.is_empty(); }
	Size capacity() const { return _cowdata.capacity(); }
	const T *ptr() const { return _cowdata.ptr(); }
	T *ptrw() { return _cowdata.ptrw(); }

	// Out-of-range reads are fatal; writes through set() only report.
	const T &get(Size p_index) const { return _cowdata.get(p_index); }
	const T &operator[](Size p_index) const { return _cowdata.get(p_index); }
	void set(Size p_index, const T &p_elem) { _cowdata.set(p_index, p_elem); }
	// Writable element: makes the block unique first.
	T &write(Size p_index) {
		CRASH_BAD_INDEX(p_index, size());
		return _cowdata.ptrw()[p_index];
	}

	Error resize(Size p_size) { return _cowdata.resize(p_size); }
	Error insert(Size p_pos, T p_val) { return _cowdata.insert(p_pos, std::move(p_val)); }
	void remove_at(Size p_index) { _cowdata.remove_at(p_index); }
	// Appends; returns true on failure, like the other engine containers.
	bool push_back(T p_elem) { return _cowdata.push_back(std::move(p_elem)) != OK; }
	void append(T p_elem) { push_back(std::move(p_elem)); }
	void append_array(const Vector<T> &p_other);
	void clear() { _cowdata.clear(); }

	Size find(const T &p_val, Size p_from = 0) const { return _cowdata.find(p_val, p_from); }
	bool has(const T &p_val) const { return find(p_val) != -1; }
	// Removes the first element equal to p_val; true when one was removed.
	bool erase(const T &p_val) {
		const Size idx = find(p_val);
		if (idx < 0) {
			return false;
		}
		remove_at(idx);
		return true;
	}
	void fill(const T &p_val) {
		const T value(p_val);
		T *w = ptrw();
		for (Size i = 0; i < size(); i++) {
			w[i] = value;
		}
	}
	// Reverses in place after making the block unique.
	void reverse() {
		const Size n = size();
		if (n < 2) {
			return;
		}
		T *w = ptrw();
		for (Size i = 0; i < n / 2; i++) {
			T tmp = std::move(w[i]);
			w[i] = std::move(w[n - 1 - i]);
			w[n - 1 - i] = std::move(tmp);
		}
	}
	// Elements [p_begin, p_end); negative bounds count from the end.
	Vector<T> slice(Size p_begin, Size p_end = INT64_MAX) const;

	bool operator==(const Vector<T> &p_other) const {
		const Size n = size();
		if (n != p_other.size()) {
			return false;
		}
		const T *a = ptr();
		const T *b = p_other.ptr();
		if (a == b) {
			return true;
		}
		for (Size i = 0; i < n; i++) {
			if (!(a[i] == b[i])) {
				return false;
			}
		}
		return true;
	}
	bool operator!=(const Vector<T> &p_other) const { return !(*this == p_other); }

	// Read-only iteration; never copies the block.
	const T *begin() const { return ptr(); }
	const T *end() const { return ptr() + size(); }

	Vector() {}
	Vector(std::initializer_list<T> p_init) :
			_cowdata(p_init) {}
	Vector(const Vector &p_from) = default;
	Vector(Vector &&p_from) noexcept = default;
	Vector &operator=(const Vector &p_from) = default;
	Vector &operator=(Vector &&p_from) noexcept = default;
	~Vector() = default;
};

template <typename T>
void Vector<T>::append_array(const Vector<T> &p_other) {
	const Size add = p_other.size();
	if (add == 0) {
		return;
	}
	const Vector<T> other(p_other); // keeps the source alive if it is this vector
	const Size old = size();
	if (resize(old + add) != OK) {
		return;
	}
	T *w = ptrw();
	const T *r = other.ptr();
	for (Size i = 0; i < add; i++) {
		w[old + i] = r[i];
	}
}

template <typename T>
Vector<T> Vector<T>::slice(Size p_begin, Size p_end) const {
	Vector<T> result;
	const Size s = size();
	Size begin = p_begin < 0 ? p_begin + s : p_begin;
	Size end = p_end < 0 ? p_end + s : p_end;
	begin = begin < 0 ? 0 : (begin > s ? s : begin);
	end = end < 0 ? 0 : (end > s ? s : end);
	if (end <= begin) {
		return result;
	}
	if (result.resize(end - begin) != OK) {
		return result;
	}
	T *w = result.ptrw();
	const T *r = ptr();
	for (Size i = begin; i < end; i++) {
		w[i - begin] = r[i];
	}
	return result;
}
