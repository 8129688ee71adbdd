#pragma once

// The engine debugger that serves a remote front end over a RemoteDebuggerPeer. Every
// message is [name, engine thread id, data Array]; received messages are routed by
// name to the message captures.

#include "core/debugger/engine_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"

#include <deque>
#include <map>
#include <set>
#include <utility>

class RemoteDebugger : public EngineDebugger {
	Ref<RemoteDebuggerPeer> peer;
	int n_messages_dropped = 0;
	bool reload_all_scripts = false;
	Array script_paths_to_reload;
	Mutex mutex;
	// Received (command, data) pairs by the engine thread that is to receive them. The
	// main thread's list always exists; another thread's only while it is in the break loop.
	std::map<Thread::ID, std::deque<std::pair<String, Array>>> messages;
	std::set<Thread::ID> debugging_threads;

	Error _put_message(const String &p_message, const Array &p_data);
	void _poll_messages();
	bool _has_messages();
	Array _get_message();

	static Error _core_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);
	static Error _profiler_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);

public:
	void poll_events(bool p_is_idle) override;
	void send_message(const String &p_message, const Array &p_args) override;
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
			const String &p_descr, bool p_editor_notify, ErrorType p_type) override;
	void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) override;

	int get_messages_dropped() const { return n_messages_dropped; }
	bool is_reload_all_scripts_requested() const { return reload_all_scripts; }
	Array get_script_paths_to_reload() const { return script_paths_to_reload; }

	// Registers the captures "core" and "profiler".
	explicit RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer);
	~RemoteDebugger();
};
