#pragma once

// The engine debugger that serves a remote front end over a RemoteDebuggerPeer. Every
// message is [name, engine thread id, data Array]; received messages are routed by
// name to the message captures.

#include "core/debugger/engine_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"

#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <utility>

class RemoteDebugger : public EngineDebugger {
public:
	enum MessageType {
		MESSAGE_TYPE_LOG,
		MESSAGE_TYPE_ERROR,
		MESSAGE_TYPE_LOG_RICH,
	};

private:
	struct OutputString {
		String message;
		MessageType type = MESSAGE_TYPE_LOG;
	};

	struct StackFrame {
		String file;
		String func;
		int line = 0;
	};

	struct ErrorRecord {
		int hr = 0;
		int min = 0;
		int sec = 0;
		int msec = 0;
		String source_file;
		String source_func;
		int source_line = 0;
		String error;
		String error_descr;
		bool warning = false;
		std::deque<StackFrame> callstack;

		Array serialize() const;
	};

	Ref<RemoteDebuggerPeer> peer;
	std::deque<OutputString> output_strings;
	std::deque<ErrorRecord> errors;
	int n_messages_dropped = 0;
	int max_errors_per_second = 0;
	int max_chars_per_second = 0;
	int max_warnings_per_second = 0;
	int n_errors_dropped = 0;
	int n_warnings_dropped = 0;
	std::atomic<int> char_count{ 0 }; // read without the lock by the print hook
	int err_count = 0;
	int warn_count = 0;
	int last_reset = 0;
	std::atomic<bool> flushing{ false };
	std::atomic<Thread::ID> flush_thread{ 0 };
	PrintHandlerEntry phl;
	ErrorHandlerEntry eh;
	bool reload_all_scripts = false;
	Array script_paths_to_reload;
	Mutex mutex;
	// Received (command, data) pairs by the engine thread that is to receive them. The
	// main thread's list always exists; another thread's only while it is in the break loop.
	std::map<Thread::ID, std::deque<std::pair<String, Array>>> messages;
	std::set<Thread::ID> debugging_threads;

	static void _print_handler(void *p_this, const String &p_string, bool p_error, bool p_rich);
	static void _err_handler(void *p_this, const char *p_func, const char *p_file, int p_line, const char *p_err,
			const char *p_descr, bool p_editor_notify, ErrorType p_type);
	ErrorRecord _create_overflow_error(const String &p_what, const String &p_descr);
	Error _put_message(const String &p_message, const Array &p_data);
	void _poll_messages();
	bool _has_messages();
	Array _get_message();

	static Error _core_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);
	static Error _profiler_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);

public:
	// Sends the captured output and errors and starts a new one-second window.
	void flush_output();

	void poll_events(bool p_is_idle) override;
	void send_message(const String &p_message, const Array &p_args) override;
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
			const String &p_descr, bool p_editor_notify, ErrorType p_type) override;
	void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) override;

	int get_messages_dropped() const { return n_messages_dropped; }
	bool is_reload_all_scripts_requested() const { return reload_all_scripts; }
	Array get_script_paths_to_reload() const { return script_paths_to_reload; }

	// Registers the captures "core" and "profiler" and hooks into the print and error
	// reports.
	explicit RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer);
	~RemoteDebugger();
};
