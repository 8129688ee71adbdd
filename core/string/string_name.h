#pragma once

// Interned name: each distinct text in use exists once in a global table and a
// StringName is a pointer to that entry, so comparing and hashing names costs no text
// work. The table lives between setup() and cleanup().

#include "core/string/ustring.h"

#include <atomic>
#include <cstdint>

class StringName {
public:
	// The hash of the empty name (and of the empty text).
	static constexpr uint32_t EMPTY_HASH = 5381;

	struct _Data {
		std::atomic<uint32_t> refcount;
		std::atomic<uint32_t> static_count;
		String name;
		uint32_t hash;
		_Data *prev;
		_Data *next;
	};

private:
	_Data *_data = nullptr;

	void _intern(const String &p_name, const char *p_cstr, bool p_static);

public:
	static void setup();
	static void cleanup();

	bool operator==(const StringName &p_name) const { return _data == p_name._data; }
	bool operator!=(const StringName &p_name) const { return _data != p_name._data; }
	bool operator==(const String &p_name) const;
	bool operator!=(const String &p_name) const { return !(*this == p_name); }
	bool operator==(const char *p_name) const;
	bool operator!=(const char *p_name) const { return !(*this == p_name); }

	bool is_empty() const { return _data == nullptr; }
	uint32_t hash() const { return _data ? _data->hash : EMPTY_HASH; }
	// The entry's address: equal for equal names, null for the empty name.
	const void *data_unique_pointer() const { return _data; }

	// Live references to this entry (0 for the empty name), and how many were static.
	uint32_t get_reference_count() const { return _data ? _data->refcount.load() : 0; }
	uint32_t get_static_count() const { return _data ? _data->static_count.load() : 0; }

	operator String() const { return _data ? _data->name : String(); }

	// Drops the held reference; the value becomes null.
	void unref();

	StringName &operator=(const StringName &p_name);
	StringName(const StringName &p_name);
	StringName(const char *p_name, bool p_static = false);
	StringName(const String &p_name, bool p_static = false);
	StringName() {}
	~StringName() {
		// Null values hold nothing, so dropping them needs no table.
		if (_data) {
			unref();
		}
	}
};

bool operator==(const String &p_name, const StringName &p_string_name);
bool operator!=(const String &p_name, const StringName &p_string_name);
bool operator==(const char *p_name, const StringName &p_string_name);
bool operator!=(const char *p_name, const StringName &p_string_name);
