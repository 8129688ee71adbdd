#include "core/string/string_name.h"

#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/vector.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr uint32_t STRING_TABLE_BITS = 16;
constexpr uint32_t STRING_TABLE_LEN = 1 << STRING_TABLE_BITS;
constexpr uint32_t STRING_TABLE_MASK = STRING_TABLE_LEN - 1;

// Constant-initialised: names may be made by static constructors in any order.
StringName::_Data *table[STRING_TABLE_LEN] = {};
std::mutex table_mutex;
// Read without the lock by every constructor; reads as a plain flag at the call sites.
struct ConfiguredFlag {
	std::atomic<bool> value{ false };
	operator bool() const { return value.load(std::memory_order_acquire); }
	void store(bool p_value) { value.store(p_value, std::memory_order_release); }
} configured;

// Touched only under table_mutex.
PagedAllocator<StringName::_Data> &entry_pool() {
	static PagedAllocator<StringName::_Data> pool(4096);
	return pool;
}
// Created when the program starts, so that it outlives every static name.
[[maybe_unused]] const bool pool_created = (entry_pool(), true);

} // namespace

void StringName::setup() {
	ERR_FAIL_COND(configured);
	std::lock_guard<std::mutex> lock(table_mutex);
	for (uint32_t i = 0; i < STRING_TABLE_LEN; i++) {
		table[i] = nullptr;
	}
	configured.store(true);
}

void StringName::cleanup() {
	// The lines are printed once the lock is released, so that a print handler may
	// make names without deadlocking.
	Vector<String> lines;
	const bool verbose = OS::get_singleton() && OS::get_singleton()->is_stdout_verbose();
	{
		std::lock_guard<std::mutex> lock(table_mutex);
		int lost_strings = 0;
		for (uint32_t i = 0; i < STRING_TABLE_LEN; i++) {
			while (table[i]) {
				_Data *d = table[i];
				const uint32_t static_count = d->static_count.load();
				const uint32_t total = d->refcount.load();
				if (static_count != total) {
					lost_strings++;
					if (verbose) {
						char counts[64];
						snprintf(counts, sizeof(counts), " (static: %d, total: %d)", int(static_count), int(total));
						String line = "Orphan StringName: " + d->name;
						line += counts;
						lines.push_back(line);
					}
				}
				table[i] = d->next;
				d->~_Data();
				entry_pool().release(d);
			}
		}
		if (lost_strings && verbose) {
			char text[96];
			snprintf(text, sizeof(text), "StringName: %d unclaimed string names at exit.", lost_strings);
			lines.push_back(String(text));
		}
		configured.store(false);
	}
	for (int64_t i = 0; i < lines.size(); i++) {
		print_line(lines[i]);
	}
}

void StringName::unref() {
	ERR_FAIL_COND(!configured);

	if (_data && _data->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		// Only this caller reached zero: lookups skip the entry from now on, so its text
		// stays readable for the report until it is unlinked.
		if (leak_reporting_enabled.load(std::memory_order_relaxed) && _data->static_count.load() != 0) {
			ERR_PRINT("BUG: Unreferenced static string to 0: " + _data->name);
		}
		std::lock_guard<std::mutex> lock(table_mutex);
		if (_data->prev) {
			_data->prev->next = _data->next;
		} else {
			const uint32_t idx = _data->hash & STRING_TABLE_MASK;
			table[idx] = _data->next;
		}
		if (_data->next) {
			_data->next->prev = _data->prev;
		}
		_data->~_Data();
		entry_pool().release(_data);
	}
	_data = nullptr;
}

bool StringName::operator==(const String &p_name) const {
	if (_data) {
		return _data->name == p_name;
	}
	return p_name.is_empty();
}

bool StringName::operator==(const char *p_name) const {
	if (_data) {
		return _data->name == p_name;
	}
	return p_name == nullptr || p_name[0] == 0;
}

bool operator==(const String &p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const String &p_name, const StringName &p_string_name) {
	return p_string_name != p_name;
}

bool operator==(const char *p_name, const StringName &p_string_name) {
	return p_string_name == p_name;
}

bool operator!=(const char *p_name, const StringName &p_string_name) {
	return p_string_name != p_name;
}

StringName &StringName::operator=(const StringName &p_name) {
	if (this == &p_name) {
		return *this;
	}
	unref();
	// An entry held by p_name has a count of at least one, so the increment is safe.
	if (p_name._data && configured) {
		p_name._data->refcount.fetch_add(1, std::memory_order_relaxed);
		_data = p_name._data;
	}
	return *this;
}

StringName::StringName(const StringName &p_name) {
	ERR_FAIL_COND(!configured);
	if (p_name._data) {
		p_name._data->refcount.fetch_add(1, std::memory_order_relaxed);
		_data = p_name._data;
	}
}

// Exactly one of p_name and p_cstr carries the text.
void StringName::_intern(const String &p_name, const char *p_cstr, bool p_static) {
	const uint32_t hash = p_cstr ? String::hash(p_cstr) : p_name.hash();
	const uint32_t idx = hash & STRING_TABLE_MASK;

	std::lock_guard<std::mutex> lock(table_mutex);
	for (_Data *d = table[idx]; d; d = d->next) {
		if (d->hash != hash || !(p_cstr ? d->name == p_cstr : d->name == p_name)) {
			continue;
		}
		// A count of zero means another thread is removing the entry: make a fresh one.
		uint32_t count = d->refcount.load(std::memory_order_relaxed);
		while (count != 0 && !d->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
		}
		if (count == 0) {
			break;
		}
		if (p_static) {
			d->static_count.fetch_add(1, std::memory_order_relaxed);
		}
		_data = d;
		return;
	}

	_Data *d = entry_pool().allocate();
	if (d == nullptr) {
		return; // The allocator has reported; the name stays empty.
	}
	memnew_placement(d, _Data{});
	if (p_cstr) {
		string_append_latin1(d->name, p_cstr, -1);
	} else {
		d->name = p_name;
	}
	d->refcount.store(1, std::memory_order_relaxed);
	d->static_count.store(p_static ? 1 : 0, std::memory_order_relaxed);
	d->hash = hash;
	d->prev = nullptr;
	d->next = table[idx];
	if (table[idx]) {
		table[idx]->prev = d;
	}
	table[idx] = d;
	_data = d;
}

StringName::StringName(const char *p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (!p_name || p_name[0] == 0) {
		return;
	}
	_intern(String(), p_name, p_static);
}

StringName::StringName(const String &p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (p_name.is_empty()) {
		return;
	}
	_intern(p_name, nullptr, p_static);
}
