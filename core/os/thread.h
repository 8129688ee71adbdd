#pragma once

#include "core/reporting/error_list.h"

#include <cstdint>
#include <thread>

class String;

// The engine's own thread and the keeper of engine thread ids. Every thread that
// touches the engine has a 64-bit id: started threads get theirs at start, others on
// their first query, and the main thread holds MAIN_ID.
class Thread {
public:
	typedef void (*Callback)(void *p_userdata);
	typedef uint64_t ID;

	static constexpr ID UNASSIGNED_ID = 0;
	static constexpr ID MAIN_ID = 1;

	enum Priority {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
	};

	struct Settings {
		Priority priority = PRIORITY_NORMAL;
	};

	// Installed by the platform at start-up, before other threads exist; each may be null.
	struct PlatformFunctions {
		Error (*set_name)(const String &p_name) = nullptr;
		void (*set_priority)(Priority p_priority) = nullptr;
		void (*init)() = nullptr;
		// Must call the callback with the user data.
		void (*wrapper)(Callback p_callback, void *p_userdata) = nullptr;
		void (*term)() = nullptr;
	};

private:
	static PlatformFunctions platform_functions;

	ID id = UNASSIGNED_ID;
	std::thread thread;

	static void callback(ID p_caller_id, const Settings &p_settings, Callback p_callback, void *p_userdata);

public:
	static void _set_platform_functions(const PlatformFunctions &p_functions);

	ID get_id() const { return id; }
	bool is_started() const { return id != UNASSIGNED_ID; }

	// Returns the new id, or UNASSIGNED_ID when the object is already started or no
	// native thread could be made.
	ID start(Callback p_callback, void *p_user, const Settings &p_settings);
	ID start(Callback p_callback, void *p_user) { return start(p_callback, p_user, Settings()); }
	// Joins; the object can then be started again.
	void wait_to_finish();

	static ID get_caller_id();
	static ID get_main_id() { return MAIN_ID; }
	static bool is_main_thread() { return get_caller_id() == MAIN_ID; }

	static void make_main_thread();
	static void release_main_thread();

	// Names the calling native thread; ERR_UNAVAILABLE without a platform name setter.
	static Error set_name(const String &p_name);

	Thread() {}
	// A thread still started is detached and runs on by itself.
	~Thread();
	Thread(const Thread &) = delete;
	Thread &operator=(const Thread &) = delete;
};
