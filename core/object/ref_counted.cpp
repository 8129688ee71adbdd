#include "core/object/ref_counted.h"

#include <thread>

// The script instance, the extension class and the instance bindings join the
// notifications below once they exist; on the transitions that involve a count of
// one or zero they are told, and on unreference they may veto the death.

RefCounted::RefCounted() :
		Object(true) {
}

bool RefCounted::reference() {
	uint32_t count = refcount.load(std::memory_order_acquire);
	do {
		// A count that reached zero never rises again: the object is on its way out.
		// A full count refuses rather than wrapping around to zero.
		if (count == 0 || count == UINT32_MAX) {
			return false;
		}
	} while (!refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire));
	return true;
}

bool RefCounted::unreference() {
	unreferences_in_flight.fetch_add(1, std::memory_order_acq_rel);
	uint32_t count = refcount.load(std::memory_order_acquire);
	do {
		if (count == 0) {
			// Already dead (or vetoed): stays at zero, nobody is told.
			unreferences_in_flight.fetch_sub(1, std::memory_order_acq_rel);
			return false;
		}
	} while (!refcount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_acquire));
	const uint32_t now = count - 1;
	if (now > 1) {
		unreferences_in_flight.fetch_sub(1, std::memory_order_acq_rel);
		return false;
	}
	const bool die = now == 0;
	unreferences_in_flight.fetch_sub(1, std::memory_order_acq_rel);
	if (!die) {
		return false;
	}
	// Another thread may still be notifying about its own unreference of this object.
	while (unreferences_in_flight.load(std::memory_order_acquire) != 0) {
		std::this_thread::yield();
	}
	return true;
}

bool RefCounted::init_ref() {
	if (!reference()) {
		return false;
	}
	// Only the first holder hands the birth reference back.
	uint32_t expected = 1;
	if (refcount_init.compare_exchange_strong(expected, 0, std::memory_order_acq_rel)) {
		unreference();
	}
	return true;
}
