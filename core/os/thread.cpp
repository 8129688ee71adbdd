#include "core/os/thread.h"

#include "core/object/script_language.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"

#include <atomic>
#include <system_error>

namespace {

// The first id handed out by counting is 2: MAIN_ID is never counted.
std::atomic<uint64_t> id_counter{ 1 };

uint64_t next_id() {
	return id_counter.fetch_add(1) + 1;
}

// A flag changed only by atomic exchange, so two threads racing for it cannot both win.
class SafeFlag {
	std::atomic<bool> flag{ false };

public:
	// True when this call set it.
	bool set_if_clear() { return !flag.exchange(true); }
	// True when this call cleared it.
	bool clear_if_set() { return flag.exchange(false); }
	bool is_set() const { return flag.load(); }
};

SafeFlag is_main_thread_assigned;

// Created on the first read on each thread, which takes a new id from the counter.
thread_local Thread::ID caller_id = next_id();

} // namespace

Thread::PlatformFunctions Thread::platform_functions;

void Thread::_set_platform_functions(const PlatformFunctions &p_functions) {
	platform_functions = p_functions;
}

void Thread::callback(ID p_caller_id, const Settings &p_settings, Callback p_callback, void *p_userdata) {
	caller_id = p_caller_id;
	if (platform_functions.set_priority) {
		platform_functions.set_priority(p_settings.priority);
	}
	if (platform_functions.init) {
		platform_functions.init();
	}
	ScriptRegistry::thread_enter();
	if (platform_functions.wrapper) {
		platform_functions.wrapper(p_callback, p_userdata);
	} else {
		p_callback(p_userdata);
	}
	ScriptRegistry::thread_exit();
	if (platform_functions.term) {
		platform_functions.term();
	}
}

Thread::ID Thread::start(Callback p_callback, void *p_user, const Settings &p_settings) {
	ERR_FAIL_COND_V_MSG(id != UNASSIGNED_ID, UNASSIGNED_ID,
			"A Thread object has been re-started without wait_to_finish() having been called on it.");
	// Stored before the thread runs: its callback may read the object.
	id = next_id();
	try {
		thread = std::thread(&Thread::callback, id, p_settings, p_callback, p_user);
	} catch (const std::system_error &) {
		// The object stays idle: no id without a running thread behind it.
		id = UNASSIGNED_ID;
		ERR_FAIL_V_MSG(UNASSIGNED_ID, "Could not create a native thread.");
	}
	return id;
}

void Thread::wait_to_finish() {
	ERR_FAIL_COND_MSG(id == UNASSIGNED_ID, "Attempt of waiting to finish on a thread that was never started.");
	ERR_FAIL_COND_MSG(id == get_caller_id(), "Threads can't wait to finish on themselves, another thread must wait.");
	thread.join();
	thread = std::thread();
	id = UNASSIGNED_ID;
}

Thread::ID Thread::get_caller_id() {
	return caller_id;
}

void Thread::make_main_thread() {
	if (caller_id == MAIN_ID) {
		return;
	}
	CRASH_COND_MSG(!is_main_thread_assigned.set_if_clear(), "A second thread attempted to become the main thread.");
	caller_id = MAIN_ID;
}

void Thread::release_main_thread() {
	CRASH_COND_MSG(caller_id != MAIN_ID, "Trying to release main thread from a thread that isn't main.");
	CRASH_COND(!is_main_thread_assigned.clear_if_set());
	caller_id = next_id();
}

Error Thread::set_name(const String &p_name) {
	if (platform_functions.set_name) {
		return platform_functions.set_name(p_name);
	}
	return ERR_UNAVAILABLE;
}

Thread::~Thread() {
	if (id != UNASSIGNED_ID) {
		thread.detach();
	}
}
