#pragma once

// The engine side of debugging: process-wide registries of profilers, message
// captures and debugger transports, and the one active debugger (local console or
// remote tool) with its script debug state.

#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

class RemoteDebuggerPeer;
class ScriptDebugState;

class EngineDebugger {
public:
	typedef void (*ProfilingToggle)(void *p_user, bool p_enable, const Array &p_opts);
	typedef void (*ProfilingTick)(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
			double p_physics_frame_time);
	typedef void (*ProfilingAdd)(void *p_user, const Array &p_arr);
	typedef Error (*CaptureFunc)(void *p_user, const String &p_msg, const Array &p_args, bool &r_captured);
	typedef Ref<RemoteDebuggerPeer> (*CreatePeerFunc)(const String &p_uri);
	typedef void (*FocusFunc)();

	struct Profiler {
		friend class EngineDebugger;

		void *data = nullptr;
		ProfilingToggle toggle = nullptr;
		ProfilingAdd add = nullptr;
		ProfilingTick tick = nullptr;

		Profiler() {}
		Profiler(void *p_data, ProfilingToggle p_toggle, ProfilingAdd p_add, ProfilingTick p_tick) :
				data(p_data), toggle(p_toggle), add(p_add), tick(p_tick) {}

	private:
		bool active = false;
	};

	struct Capture {
		void *data = nullptr;
		CaptureFunc capture = nullptr;

		Capture() {}
		Capture(void *p_data, CaptureFunc p_capture) :
				data(p_data), capture(p_capture) {}
	};

	// Makers of the two debugger kinds, installed by the local and remote debuggers
	// (they live with the console and the transport code). Null: that kind cannot be
	// created and initialize leaves the engine without a debugger.
	typedef EngineDebugger *(*LocalDebuggerFactory)();
	typedef EngineDebugger *(*RemoteDebuggerFactory)(const Ref<RemoteDebuggerPeer> &p_peer);
	static LocalDebuggerFactory local_debugger_factory;
	static RemoteDebuggerFactory remote_debugger_factory;
	// The "tcp://" transport that initialize registers (RemoteDebuggerPeerTCP::create).
	static CreatePeerFunc tcp_peer_factory;

private:
	double frame_time = 0.0;
	double process_time = 0.0;
	double physics_time = 0.0;
	double physics_frame_time = 0.0;

	static EngineDebugger *singleton;
	static ScriptDebugState *script_debugger;
	static FocusFunc focus_func;

	static HashMap<StringName, Profiler> &_profilers();
	static HashMap<StringName, Capture> &_captures();
	static HashMap<String, CreatePeerFunc> &_protocols();

public:
	static EngineDebugger *get_singleton() { return singleton; }
	static bool is_active() { return singleton != nullptr && script_debugger != nullptr; }
	static ScriptDebugState *get_script_debugger() { return script_debugger; }
	static FocusFunc get_focus_func() { return focus_func; }

	static void initialize(const String &p_uri, bool p_skip_breakpoints, bool p_ignore_error_breaks,
			const Vector<String> &p_breakpoints, FocusFunc p_focus_func);
	// Switches the active profilers off, destroys the debugger and empties the registries.
	static void deinitialize();

	static void register_profiler(const StringName &p_name, const Profiler &p_profiler);
	static void unregister_profiler(const StringName &p_name);
	static bool is_profiling(const StringName &p_name);
	static bool has_profiler(const StringName &p_name);
	static void profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts = Array());
	static void profiler_add_frame_data(const StringName &p_name, const Array &p_data);

	static void register_message_capture(const StringName &p_name, Capture p_func);
	static void unregister_message_capture(const StringName &p_name);
	static bool has_capture(const StringName &p_name);
	static Error capture_parse(const StringName &p_name, const String &p_msg, const Array &p_args, bool &r_captured);

	static void register_uri_handler(const String &p_protocol, CreatePeerFunc p_func);

	// Routes a message received by a debugger: "name" goes to the capture "core",
	// "capture:rest" to the capture named before the first ':'. False when no capture
	// of that name exists (the message is dropped).
	static bool route_message(const String &p_name, const Array &p_data, bool &r_captured);

	// Once per main-loop frame, on the active debugger.
	void iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
			double p_physics_frame_time);

	double get_frame_time() const { return frame_time; }
	double get_process_time() const { return process_time; }
	double get_physics_time() const { return physics_time; }
	double get_physics_frame_time() const { return physics_frame_time; }

	virtual void poll_events(bool p_is_idle) { (void)p_is_idle; }
	virtual void send_message(const String &p_msg, const Array &p_data) = 0;
	virtual void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
			const String &p_descr, bool p_editor_notify, ErrorType p_type) = 0;
	virtual void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) = 0;

	EngineDebugger() {}
	virtual ~EngineDebugger();
	EngineDebugger(const EngineDebugger &) = delete;
	EngineDebugger &operator=(const EngineDebugger &) = delete;
};
