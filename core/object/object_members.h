#pragma once

// Shared by the files that implement Object's members (properties, calls, signals,
// script interface): their report helpers and the signal table's records.

#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"

namespace object_members {

inline constexpr const char *SOURCE = "core/object/object";

inline void report(const char *p_function, const char *p_error, const String &p_message) {
	qn_report_msg(p_function, SOURCE, 0, p_error, p_message);
}

inline String q(const String &p_text) {
	return "'" + p_text + "'";
}

// Takes the signal locks of up to two objects, the lower address first.
class SignalLockGuard {
	Mutex *first = nullptr;
	Mutex *second = nullptr;

public:
	SignalLockGuard(Mutex *p_a, Mutex *p_b) {
		if (p_a == p_b) {
			p_b = nullptr;
		}
		if (p_a && p_b && p_b < p_a) {
			std::swap(p_a, p_b);
		}
		first = p_a ? p_a : p_b;
		second = p_a ? p_b : nullptr;
		if (first) {
			first->lock();
		}
		if (second) {
			second->lock();
		}
	}
	~SignalLockGuard() {
		if (second) {
			second->unlock();
		}
		if (first) {
			first->unlock();
		}
	}
	SignalLockGuard(const SignalLockGuard &) = delete;
	SignalLockGuard &operator=(const SignalLockGuard &) = delete;
};

struct CallableKeyHasher {
	static uint32_t hash(const Callable &p_callable) { return p_callable.hash(); }
};
struct CallableKeyComparator {
	static bool compare(const Callable &p_a, const Callable &p_b) { return p_a == p_b; }
};

struct Slot {
	int32_t reference_count = 0;
	Object::Connection conn;
	// Key of the target's copy in its incoming list; 0 when the target was gone.
	uint64_t incoming_entry = 0;
};

typedef HashMap<Callable, Slot, CallableKeyHasher, CallableKeyComparator> SlotMap;

} // namespace object_members

struct Object::SignalData {
	MethodInfo user;
	object_members::SlotMap slot_map;
	bool removable = false;
};
