#include "core/debugger/remote_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

RemoteDebugger::RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer) {
	peer = p_peer;
	register_message_capture("core", Capture(this, _core_capture));
	register_message_capture("profiler", Capture(this, _profiler_capture));
	messages[Thread::MAIN_ID];
}

RemoteDebugger::~RemoteDebugger() {
	// The captures stay registered: the debugger front empties its registries itself.
}

Error RemoteDebugger::_put_message(const String &p_message, const Array &p_data) {
	Array msg;
	msg.push_back(p_message);
	msg.push_back(int64_t(Thread::get_caller_id()));
	msg.push_back(p_data);
	const Error err = peer->put_message(msg);
	if (err != OK) {
		n_messages_dropped++;
	}
	return err;
}

void RemoteDebugger::send_message(const String &p_message, const Array &p_args) {
	MutexLock lock(mutex);
	if (peer->is_peer_connected()) {
		_put_message(p_message, p_args);
	}
}

void RemoteDebugger::report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
		const String &p_descr, bool p_editor_notify, ErrorType p_type) {
	// Error forwarding to the front end comes with the output capture; until then the
	// report stays with the engine's own loggers.
	(void)p_func;
	(void)p_file;
	(void)p_line;
	(void)p_err;
	(void)p_descr;
	(void)p_editor_notify;
	(void)p_type;
}

void RemoteDebugger::debug(bool p_can_continue, bool p_is_error_breakpoint) {
	// No break loop yet: a break request lets the game carry on.
	(void)p_can_continue;
	(void)p_is_error_breakpoint;
}

void RemoteDebugger::_poll_messages() {
	MutexLock lock(mutex);
	peer->poll();
	while (peer->has_message()) {
		const Array arr = peer->get_message();
		ERR_CONTINUE(arr.size() != 3);
		ERR_CONTINUE(arr[0].get_type() != Variant::TYPE_STRING);
		ERR_CONTINUE(arr[1].get_type() != Variant::TYPE_INT);
		ERR_CONTINUE(arr[2].get_type() != Variant::TYPE_ARRAY);
		const Thread::ID thread = Thread::ID(int64_t(arr[1]));
		auto found = messages.find(thread);
		if (found == messages.end()) {
			continue; // that thread is not listening
		}
		found->second.push_back({ String(arr[0]), Array(arr[2]) });
	}
}

bool RemoteDebugger::_has_messages() {
	MutexLock lock(mutex);
	auto found = messages.find(Thread::get_caller_id());
	return found != messages.end() && !found->second.empty();
}

Array RemoteDebugger::_get_message() {
	MutexLock lock(mutex);
	auto found = messages.find(Thread::get_caller_id());
	ERR_FAIL_COND_V(found == messages.end(), Array());
	std::deque<std::pair<String, Array>> &message_list = found->second;
	ERR_FAIL_COND_V(message_list.empty(), Array());
	Array msg;
	msg.push_back(message_list.front().first);
	msg.push_back(message_list.front().second);
	message_list.pop_front();
	return msg;
}

void RemoteDebugger::poll_events(bool p_is_idle) {
	(void)p_is_idle;
	{
		MutexLock lock(mutex);
		if (debugging_threads.count(Thread::get_caller_id())) {
			return; // that thread's break loop reads its own messages
		}
	}
	_poll_messages();
	while (_has_messages()) {
		const Array arr = _get_message();
		ERR_CONTINUE(arr.size() != 2);
		ERR_CONTINUE(arr[0].get_type() != Variant::TYPE_STRING);
		ERR_CONTINUE(arr[1].get_type() != Variant::TYPE_ARRAY);
		// Captures run without the debugger's lock; whether one took the message is not used.
		bool captured = false;
		route_message(String(arr[0]), Array(arr[1]), captured);
	}
}

Error RemoteDebugger::_core_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	RemoteDebugger *self = static_cast<RemoteDebugger *>(p_user);
	ScriptDebugState *script_debugger = get_script_debugger();
	r_captured = true;
	if (p_cmd == "reload_scripts") {
		MutexLock lock(self->mutex);
		self->script_paths_to_reload = p_data;
	} else if (p_cmd == "reload_all_scripts") {
		MutexLock lock(self->mutex);
		self->reload_all_scripts = true;
	} else if (p_cmd == "breakpoint") {
		ERR_FAIL_COND_V(p_data.size() < 3, ERR_INVALID_DATA);
		const bool set = bool(p_data[2]);
		const int line = int(int64_t(p_data[1]));
		const StringName source = StringName(String(p_data[0]));
		if (script_debugger) {
			if (set) {
				script_debugger->insert_breakpoint(line, source);
			} else {
				script_debugger->remove_breakpoint(line, source);
			}
		}
	} else if (p_cmd == "set_skip_breakpoints") {
		ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
		if (script_debugger) {
			script_debugger->set_skip_breakpoints(bool(p_data[0]));
		}
	} else if (p_cmd == "set_ignore_error_breaks") {
		ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
		if (script_debugger) {
			script_debugger->set_ignore_error_breaks(bool(p_data[0]));
		}
	} else if (p_cmd == "break") {
		if (get_singleton()) {
			get_singleton()->debug(true, false);
		}
	} else {
		r_captured = false;
	}
	return OK;
}

Error RemoteDebugger::_profiler_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	(void)p_user;
	r_captured = false;
	ERR_FAIL_COND_V(p_data.is_empty(), ERR_INVALID_DATA);
	ERR_FAIL_COND_V(p_data[0].get_type() != Variant::TYPE_BOOL, ERR_INVALID_DATA);
	ERR_FAIL_COND_V(!has_profiler(p_cmd), ERR_UNAVAILABLE);
	Array opts;
	if (p_data.size() > 1) {
		ERR_FAIL_COND_V(p_data[1].get_type() != Variant::TYPE_ARRAY, ERR_INVALID_DATA);
		opts = p_data[1];
	}
	r_captured = true;
	profiler_enable(p_cmd, bool(p_data[0]), opts);
	return OK;
}
