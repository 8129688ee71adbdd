#pragma once

// Dictionary: Variant keys to Variant values in insertion order, behind one shared,
// reference-counted record. A String key and a StringName key of the same text are one
// key. Keys and values may be typed; the dictionary may be made read-only for good.

#include "core/variant/container_type.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

class Array;
class Variant;
class StringName;
struct DictionaryShared;
template <typename T>
class Vector;

class Dictionary {
	mutable DictionaryShared *_p = nullptr;

	void _ref(const Dictionary &p_from) const;
	void _unref() const;

public:
	int size() const;
	bool is_empty() const;
	void clear();
	void reserve(int p_new_capacity);

	// Keys in order.
	Vector<Variant> get_key_list() const;
	Variant get_key_at_index(int p_index) const;
	Variant get_value_at_index(int p_index) const;

	// Element access.
	const Variant &operator[](const Variant &p_key) const;
	// Adds the key (with the value type's default) when absent; scratch value when refused
	// or read-only.
	Variant &operator[](const Variant &p_key);
	const Variant *getptr(const Variant &p_key) const;
	Variant *getptr(const Variant &p_key);
	Variant get_valid(const Variant &p_key) const;
	Variant get(const Variant &p_key, const Variant &p_default) const;
	Variant get_or_add(const Variant &p_key, const Variant &p_default);
	bool set(const Variant &p_key, const Variant &p_value);

	bool has(const Variant &p_key) const;
	bool has_all(const Array &p_keys) const;
	Variant find_key(const Variant &p_value) const;
	bool erase(const Variant &p_key);

	// The key after p_key in order; the first key for null; null at the end.
	const Variant *next(const Variant *p_key = nullptr) const;
	Array keys() const;
	Array values() const;

	void sort();
	void merge(const Dictionary &p_dictionary, bool p_overwrite = false);
	Dictionary merged(const Dictionary &p_dictionary, bool p_overwrite = false) const;
	// Replaces the entries by the other's, converting where the types need it.
	void assign(const Dictionary &p_dictionary);

	Dictionary duplicate(bool p_deep = false) const;
	Dictionary duplicate_deep(int p_deep_subresources_mode = 1) const;
	Dictionary recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;

	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool recursive_equal(const Dictionary &p_dictionary, int p_recursion_count) const;
	bool operator==(const Dictionary &p_dictionary) const;
	bool operator!=(const Dictionary &p_dictionary) const { return !(*this == p_dictionary); }

	Dictionary &operator=(const Dictionary &p_dictionary);

	// Typed dictionaries.
	void set_typed(const ContainerType &p_key_type, const ContainerType &p_value_type);
	void set_typed(uint32_t p_key_type, const StringName &p_key_class_name, const Variant &p_key_script,
			uint32_t p_value_type, const StringName &p_value_class_name, const Variant &p_value_script);
	bool is_typed() const;
	bool is_typed_key() const;
	bool is_typed_value() const;
	bool is_same_typed(const Dictionary &p_other) const;
	bool is_same_typed_key(const Dictionary &p_other) const;
	bool is_same_typed_value(const Dictionary &p_other) const;
	ContainerType get_key_type() const;
	ContainerType get_value_type() const;
	uint32_t get_typed_key_builtin() const;
	uint32_t get_typed_value_builtin() const;
	StringName get_typed_key_class_name() const;
	StringName get_typed_value_class_name() const;
	Variant get_typed_key_script() const;
	Variant get_typed_value_script() const;

	void make_read_only();
	bool is_read_only() const;

	// The shared record's address: equal for dictionaries that share it.
	const void *id() const;

	Dictionary(const Dictionary &p_base, uint32_t p_key_type, const StringName &p_key_class_name,
			const Variant &p_key_script, uint32_t p_value_type, const StringName &p_value_class_name,
			const Variant &p_value_script);
	Dictionary(const Dictionary &p_from);
	Dictionary(std::initializer_list<std::pair<Variant, Variant>> p_init);
	Dictionary();
	~Dictionary();
};
