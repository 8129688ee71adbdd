#include "core/debugger/engine_debugger.h"

#include "core/debugger/local_debugger.h"
#include "core/debugger/remote_debugger.h"
#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/variant/variant.h"

namespace {

EngineDebugger *_create_local_debugger() {
	return memnew(LocalDebugger);
}

EngineDebugger *_create_remote_debugger(const Ref<RemoteDebuggerPeer> &p_peer) {
	return memnew(RemoteDebugger(p_peer));
}

} // namespace

EngineDebugger *EngineDebugger::singleton = nullptr;
ScriptDebugState *EngineDebugger::script_debugger = nullptr;
EngineDebugger::FocusFunc EngineDebugger::focus_func = nullptr;
EngineDebugger::LocalDebuggerFactory EngineDebugger::local_debugger_factory = &_create_local_debugger;
EngineDebugger::RemoteDebuggerFactory EngineDebugger::remote_debugger_factory = &_create_remote_debugger;
EngineDebugger::CreatePeerFunc EngineDebugger::tcp_peer_factory = &RemoteDebuggerPeerTCP::create;

// The registries exist from first use to process exit and outlive any debugger.
HashMap<StringName, EngineDebugger::Profiler> &EngineDebugger::_profilers() {
	static HashMap<StringName, Profiler> profilers;
	return profilers;
}

HashMap<StringName, EngineDebugger::Capture> &EngineDebugger::_captures() {
	static HashMap<StringName, Capture> captures;
	return captures;
}

HashMap<String, EngineDebugger::CreatePeerFunc> &EngineDebugger::_protocols() {
	static HashMap<String, CreatePeerFunc> protocols;
	return protocols;
}

void EngineDebugger::register_profiler(const StringName &p_name, const Profiler &p_profiler) {
	HashMap<StringName, Profiler> &profilers = _profilers();
	ERR_FAIL_COND_MSG(profilers.has(p_name), "Profiler already registered: '" + String(p_name) + "'.");
	profilers.insert(p_name, p_profiler);
}

void EngineDebugger::unregister_profiler(const StringName &p_name) {
	HashMap<StringName, Profiler> &profilers = _profilers();
	ERR_FAIL_COND_MSG(!profilers.has(p_name), "Profiler not registered: '" + String(p_name) + "'.");
	Profiler &profiler = profilers[p_name];
	if (profiler.active && profiler.toggle) {
		profiler.toggle(profiler.data, false, Array());
		profiler.active = false;
	}
	profilers.erase(p_name);
}

bool EngineDebugger::is_profiling(const StringName &p_name) {
	const Profiler *profiler = _profilers().getptr(p_name);
	return profiler != nullptr && profiler->active;
}

bool EngineDebugger::has_profiler(const StringName &p_name) {
	return _profilers().has(p_name);
}

void EngineDebugger::profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts) {
	HashMap<StringName, Profiler> &profilers = _profilers();
	ERR_FAIL_COND_MSG(!profilers.has(p_name), "Can't change profiler state, no profiler: '" + String(p_name) + "'.");
	Profiler &profiler = profilers[p_name];
	if (profiler.toggle) {
		profiler.toggle(profiler.data, p_enabled, p_opts);
	}
	profiler.active = p_enabled;
}

void EngineDebugger::profiler_add_frame_data(const StringName &p_name, const Array &p_data) {
	HashMap<StringName, Profiler> &profilers = _profilers();
	ERR_FAIL_COND_MSG(!profilers.has(p_name), "Can't add frame data, no profiler: '" + String(p_name) + "'.");
	Profiler &profiler = profilers[p_name];
	if (profiler.add) {
		profiler.add(profiler.data, p_data);
	}
}

void EngineDebugger::register_message_capture(const StringName &p_name, Capture p_func) {
	HashMap<StringName, Capture> &captures = _captures();
	ERR_FAIL_COND_MSG(captures.has(p_name), "Capture already registered: '" + String(p_name) + "'.");
	captures.insert(p_name, p_func);
}

void EngineDebugger::unregister_message_capture(const StringName &p_name) {
	HashMap<StringName, Capture> &captures = _captures();
	ERR_FAIL_COND_MSG(!captures.has(p_name), "Capture not registered: '" + String(p_name) + "'.");
	captures.erase(p_name);
}

bool EngineDebugger::has_capture(const StringName &p_name) {
	return _captures().has(p_name);
}

Error EngineDebugger::capture_parse(const StringName &p_name, const String &p_msg, const Array &p_args,
		bool &r_captured) {
	r_captured = false;
	HashMap<StringName, Capture> &captures = _captures();
	ERR_FAIL_COND_V_MSG(!captures.has(p_name), ERR_UNCONFIGURED, "Capture not registered: '" + String(p_name) + "'.");
	// Copied: the capture may register or unregister captures while it runs.
	const Capture capture = captures[p_name];
	if (capture.capture == nullptr) {
		return OK;
	}
	return capture.capture(capture.data, p_msg, p_args, r_captured);
}

bool EngineDebugger::route_message(const String &p_name, const Array &p_data, bool &r_captured) {
	r_captured = false;
	const int colon = p_name.find(":");
	const StringName capture = colon < 0 ? StringName("core") : StringName(p_name.substr(0, colon));
	const String message = colon < 0 ? p_name : p_name.substr(colon + 1);
	if (!has_capture(capture)) {
		return false;
	}
	// The capture reports its own failures; r_captured says whether it took the message.
	(void)capture_parse(capture, message, p_data, r_captured);
	return true;
}

void EngineDebugger::register_uri_handler(const String &p_protocol, CreatePeerFunc p_func) {
	HashMap<String, CreatePeerFunc> &protocols = _protocols();
	ERR_FAIL_COND_MSG(protocols.has(p_protocol), "Protocol handler already registered: '" + p_protocol + "'.");
	protocols.insert(p_protocol, p_func);
}

void EngineDebugger::iteration(uint64_t p_frame_ticks, uint64_t p_process_ticks, uint64_t p_physics_ticks,
		double p_physics_frame_time) {
	frame_time = double(p_frame_ticks) / 1000000.0;
	process_time = double(p_process_ticks) / 1000000.0;
	physics_time = double(p_physics_ticks) / 1000000.0;
	physics_frame_time = p_physics_frame_time;
	for (KeyValue<StringName, Profiler> &entry : _profilers()) {
		const Profiler &profiler = entry.value;
		if (profiler.active && profiler.tick) {
			profiler.tick(profiler.data, frame_time, process_time, physics_time, physics_frame_time);
		}
	}
	poll_events(true);
}

void EngineDebugger::initialize(const String &p_uri, bool p_skip_breakpoints, bool p_ignore_error_breaks,
		const Vector<String> &p_breakpoints, FocusFunc p_focus_func) {
	register_uri_handler("tcp://", tcp_peer_factory);

	if (p_uri.is_empty()) {
		return;
	}
	if (p_uri == "local://") {
		if (local_debugger_factory == nullptr) {
			return;
		}
		singleton = local_debugger_factory();
		if (singleton == nullptr) {
			return;
		}
		script_debugger = memnew(ScriptDebugState);
		// Ctrl+C in the console then breaks into the debugger.
		if (OS::get_singleton()) {
			OS::get_singleton()->initialize_debugging();
		}
	} else if (p_uri.find("://") >= 0) {
		const String proto = p_uri.substr(0, p_uri.find("://") + 3);
		const CreatePeerFunc *found = _protocols().getptr(proto);
		const CreatePeerFunc create_fn = found ? *found : nullptr;
		ERR_FAIL_NULL_MSG(create_fn, "Invalid protocol: " + proto + ".");
		Ref<RemoteDebuggerPeer> peer = create_fn(p_uri);
		if (peer.is_null() || remote_debugger_factory == nullptr) {
			return;
		}
		singleton = remote_debugger_factory(peer);
		if (singleton == nullptr) {
			return;
		}
		script_debugger = memnew(ScriptDebugState);
		Array pid;
		const OS *os = OS::get_singleton();
		pid.push_back(os ? os->get_process_id() : -1);
		singleton->send_message("set_pid", pid);
	}
	if (singleton == nullptr) {
		return;
	}

	script_debugger->set_skip_breakpoints(p_skip_breakpoints);
	script_debugger->set_ignore_error_breaks(p_ignore_error_breaks);
	for (const String &bp : p_breakpoints) {
		const int sp = bp.rfind(":");
		ERR_CONTINUE_MSG(sp == -1, "Invalid breakpoint: '" + bp + "', expected file:line format.");
		script_debugger->insert_breakpoint(int(bp.substr(sp + 1).to_int()), StringName(bp.substr(0, sp)));
	}
	focus_func = p_focus_func;
}

void EngineDebugger::deinitialize() {
	if (singleton != nullptr) {
		// Names first: a toggle may unregister profilers while the walk runs.
		Vector<StringName> active;
		for (const KeyValue<StringName, Profiler> &entry : _profilers()) {
			if (entry.value.active) {
				active.push_back(entry.key);
			}
		}
		for (const StringName &name : active) {
			if (is_profiling(name)) {
				profiler_enable(name, false, Array());
			}
		}
		singleton->poll_events(false);
		memdelete(singleton);
		singleton = nullptr;
	}
	_profilers().clear();
	_captures().clear();
	_protocols().clear();
}

EngineDebugger::~EngineDebugger() {
	if (script_debugger != nullptr) {
		memdelete(script_debugger);
	}
	script_debugger = nullptr;
	singleton = nullptr;
}
