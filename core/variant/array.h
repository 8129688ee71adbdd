#pragma once

// Array: an ordered sequence of Variants behind one shared, reference-counted record.
// Copies share the record; duplicate() makes a new one. An array may be typed (every
// value entering is checked and converted) and may be made read-only for good.

#include "core/reporting/error_list.h"
#include "core/variant/container_type.h"

#include <climits>
#include <cstdint>
#include <initializer_list>

class Variant;
class Callable;
class StringName;
struct ArrayShared;

class Array {
	mutable ArrayShared *_p = nullptr;

	void _ref(const Array &p_from) const;
	void _unref() const;

public:
	// Size and element access. Indices must lie in 0..size-1.
	int size() const;
	bool is_empty() const;
	void clear();
	const Variant &get(int p_idx) const;
	void set(int p_idx, const Variant &p_value);
	const Variant &operator[](int p_idx) const;
	// Writable element; on a read-only array a scratch copy that never reaches the array.
	Variant &operator[](int p_idx);

	// Read-only iteration over the elements.
	const Variant *begin() const;
	const Variant *end() const;

	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool recursive_equal(const Array &p_array, int p_recursion_count) const;
	bool operator==(const Array &p_array) const;
	bool operator!=(const Array &p_array) const { return !(*this == p_array); }
	bool operator<(const Array &p_array) const;
	bool operator<=(const Array &p_array) const { return !(p_array < *this); }
	bool operator>(const Array &p_array) const { return p_array < *this; }
	bool operator>=(const Array &p_array) const { return !(*this < p_array); }

	Array &operator=(const Array &p_array);
	// Replaces the elements by the other's, converting where the element types need it.
	void assign(const Array &p_array);

	void push_back(const Variant &p_value);
	void append(const Variant &p_value) { push_back(p_value); }
	void push_front(const Variant &p_value);
	void append_array(const Array &p_array);
	Error resize(int p_new_size);
	Error reserve(int p_new_size);
	Error insert(int p_pos, const Variant &p_value);
	void remove_at(int p_pos);
	void fill(const Variant &p_value);
	void erase(const Variant &p_value);
	Variant pop_back();
	Variant pop_front();
	Variant pop_at(int p_pos);

	Variant front() const;
	Variant back() const;
	Variant pick_random() const;
	int find(const Variant &p_value, int p_from = 0) const;
	int find_custom(const Callable &p_callable, int p_from = 0) const;
	int rfind(const Variant &p_value, int p_from = -1) const;
	int rfind_custom(const Callable &p_callable, int p_from = -1) const;
	int count(const Variant &p_value) const;
	bool has(const Variant &p_value) const;

	// Algorithms.
	void sort();
	void sort_custom(const Callable &p_callable);
	void shuffle();
	int bsearch(const Variant &p_value, bool p_before = true) const;
	int bsearch_custom(const Variant &p_value, const Callable &p_callable, bool p_before = true) const;
	void reverse();
	Array duplicate(bool p_deep = false) const;
	Array duplicate_deep(int p_deep_subresources_mode = 1) const;
	Array recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;
	Array slice(int p_begin, int p_end = INT_MAX, int p_step = 1, bool p_deep = false) const;
	Array filter(const Callable &p_callable) const;
	Array map(const Callable &p_callable) const;
	Variant reduce(const Callable &p_callable, const Variant &p_accum) const;
	bool any(const Callable &p_callable) const;
	bool all(const Callable &p_callable) const;
	Variant min() const;
	Variant max() const;

	// The shared record's address: equal for arrays that share it.
	const void *id() const;

	// Typed arrays.
	void set_typed(const ContainerType &p_element_type);
	void set_typed(uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	bool is_typed() const;
	bool is_same_typed(const Array &p_other) const;
	bool is_same_instance(const Array &p_other) const { return _p == p_other._p; }
	ContainerType get_element_type() const;
	uint32_t get_typed_builtin() const;
	StringName get_typed_class_name() const;
	Variant get_typed_script() const;

	void make_read_only();
	bool is_read_only() const;
	// A new empty array already in the read-only state.
	static Array create_read_only();

	Array(const Array &p_base, uint32_t p_type, const StringName &p_class_name, const Variant &p_script);
	Array(const Array &p_from);
	Array(std::initializer_list<Variant> p_init);
	Array();
	~Array();
};
