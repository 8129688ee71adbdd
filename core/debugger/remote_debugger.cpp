#include "core/debugger/remote_debugger.h"

#include "core/config/project_settings.h"
#include "core/debugger/script_debugger.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/variant/variant.h"

#include <algorithm>

namespace {

uint64_t _ticks_usec() {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

int _limit_setting(const char *p_name, int p_default) {
	const String name = p_name;
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings == nullptr || !settings->has_setting(name)) {
		return p_default;
	}
	return int(int64_t(settings->get_setting_with_override(StringName(name))));
}

} // namespace

Array RemoteDebugger::ErrorRecord::serialize() const {
	Array arr;
	arr.push_back(hr);
	arr.push_back(min);
	arr.push_back(sec);
	arr.push_back(msec);
	arr.push_back(source_file);
	arr.push_back(source_func);
	arr.push_back(source_line);
	arr.push_back(error);
	arr.push_back(error_descr);
	arr.push_back(warning);
	arr.push_back(int64_t(callstack.size() * 3));
	for (const StackFrame &frame : callstack) {
		arr.push_back(frame.file);
		arr.push_back(frame.func);
		arr.push_back(frame.line);
	}
	return arr;
}

RemoteDebugger::RemoteDebugger(const Ref<RemoteDebuggerPeer> &p_peer) {
	peer = p_peer;
	max_chars_per_second = _limit_setting("network/limits/debugger/max_chars_per_second", 32768);
	max_errors_per_second = _limit_setting("network/limits/debugger/max_errors_per_second", 400);
	max_warnings_per_second = _limit_setting("network/limits/debugger/max_warnings_per_second", 400);

	register_message_capture("core", Capture(this, _core_capture));
	register_message_capture("profiler", Capture(this, _profiler_capture));

	phl.printfunc = _print_handler;
	phl.userdata = this;
	add_print_handler(&phl);
	eh.errfunc = _err_handler;
	eh.userdata = this;
	add_error_handler(&eh);

	messages[Thread::MAIN_ID];
}

RemoteDebugger::~RemoteDebugger() {
	remove_print_handler(&phl);
	remove_error_handler(&eh);
	// The captures stay registered: the debugger front empties its registries itself.
}

void RemoteDebugger::_print_handler(void *p_this, const String &p_string, bool p_error, bool p_rich) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_this);
	if (rd->flushing && Thread::get_caller_id() == rd->flush_thread) {
		return; // the flushing thread's own prints
	}
	// The budget is read before the lock.
	const int64_t budget = std::max<int64_t>(int64_t(rd->max_chars_per_second) - rd->char_count, 0);
	const int64_t allowed = std::min<int64_t>(budget, p_string.length());
	if (allowed == 0 && p_string.length() > 0) {
		return;
	}
	String s = allowed < p_string.length() ? p_string.substr(0, int(allowed)) : p_string;

	MutexLock lock(rd->mutex);
	rd->char_count += int(allowed);
	if (!rd->peer->is_peer_connected()) {
		return;
	}
	const MessageType type = p_error ? MESSAGE_TYPE_ERROR : (p_rich ? MESSAGE_TYPE_LOG_RICH : MESSAGE_TYPE_LOG);
	if (rd->char_count < rd->max_chars_per_second) {
		rd->output_strings.push_back({ s, type });
	} else {
		s += "[...]";
		rd->output_strings.push_back({ s, type });
		rd->output_strings.push_back({ "[output overflow, print less text!]", MESSAGE_TYPE_ERROR });
	}
}

void RemoteDebugger::_err_handler(void *p_this, const char *p_func, const char *p_file, int p_line, const char *p_err,
		const char *p_descr, bool p_editor_notify, ErrorType p_type) {
	RemoteDebugger *rd = static_cast<RemoteDebugger *>(p_this);
	if (rd->flushing && Thread::get_caller_id() == rd->flush_thread) {
		return;
	}
	ScriptDebugState *script_debugger = get_script_debugger();
	if (script_debugger == nullptr) {
		return;
	}
	// The stack of the first language that has one.
	Vector<StackFrameInfo> stack;
	for (int i = 0; i < ScriptRegistry::get_language_count() && stack.is_empty(); i++) {
		const Vector<ScriptLanguage::StackInfo> info = ScriptRegistry::get_language(i)->debug_get_current_stack_info();
		for (const ScriptLanguage::StackInfo &frame : info) {
			stack.push_back({ frame.file, frame.func, frame.line });
		}
	}
	String func, file, err, descr;
	(void)string_parse_utf8(func, p_func ? p_func : "", -1); // bad bytes are replaced and reported
	(void)string_parse_utf8(file, p_file ? p_file : "", -1); // bad bytes are replaced and reported
	(void)string_parse_utf8(err, p_err ? p_err : "", -1); // bad bytes are replaced and reported
	(void)string_parse_utf8(descr, p_descr ? p_descr : "", -1); // bad bytes are replaced and reported
	script_debugger->report_script_error(func, file, p_line, err, descr, p_editor_notify, p_type, stack);
}

RemoteDebugger::ErrorRecord RemoteDebugger::_create_overflow_error(const String &p_what, const String &p_descr) {
	ErrorRecord oe;
	oe.error = p_what;
	oe.error_descr = p_descr;
	oe.warning = false;
	oe.source_line = -1;
	const uint64_t time = _ticks_usec();
	oe.hr = int(time / 3600000000ULL);
	oe.min = int((time / 60000000ULL) % 60);
	oe.sec = int((time / 1000000ULL) % 60);
	oe.msec = int((time / 1000ULL) % 1000);
	return oe;
}

void RemoteDebugger::flush_output() {
	MutexLock lock(mutex);
	flush_thread = Thread::get_caller_id();
	flushing = true;
	if (!peer->is_peer_connected()) {
		// flushing stays set: this thread's prints are ignored until a flush completes.
		return;
	}

	if (n_messages_dropped > 0) {
		const ErrorRecord err_msg = _create_overflow_error("TOO_MANY_MESSAGES",
				"Too many messages! " + String::itos(n_messages_dropped) +
						" messages were dropped. Profiling might misbheave, try raising "
						"'network/limits/debugger/max_queued_messages' in project setting.");
		if (_put_message("error", err_msg.serialize()) == OK) {
			n_messages_dropped = 0;
		}
	}

	if (!output_strings.empty()) {
		// Runs of plain lines are joined into one text.
		PackedStringArray strings;
		PackedInt32Array types;
		Vector<String> joined_log_strings;
		for (const OutputString &output : output_strings) {
			if (output.type == MESSAGE_TYPE_LOG) {
				joined_log_strings.push_back(output.message);
				continue;
			}
			if (!joined_log_strings.is_empty()) {
				strings.push_back(String("\n").join(joined_log_strings));
				types.push_back(MESSAGE_TYPE_LOG);
				joined_log_strings.clear();
			}
			strings.push_back(output.message);
			types.push_back(output.type);
		}
		if (!joined_log_strings.is_empty()) {
			strings.push_back(String("\n").join(joined_log_strings));
			types.push_back(MESSAGE_TYPE_LOG);
		}
		Array arr;
		arr.push_back(strings);
		arr.push_back(types);
		(void)_put_message("output", arr); // a refused message is counted as dropped
		output_strings.clear();
	}

	while (!errors.empty()) {
		(void)_put_message("error", errors.front().serialize()); // a refused message is counted as dropped
		errors.pop_front();
	}

	// Start a new window once a second has passed.
	const int ticks = int(_ticks_usec() / 1000);
	if (ticks - last_reset > 1000) {
		last_reset = ticks;
		n_errors_dropped = 0;
		n_warnings_dropped = 0;
		char_count = 0;
		err_count = 0;
		warn_count = 0;
	}
	flushing = false;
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
		(void)_put_message(p_message, p_args); // a refused message is counted as dropped
	}
}

void RemoteDebugger::report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
		const String &p_descr, bool p_editor_notify, ErrorType p_type) {
	(void)p_editor_notify;
	// The record is built before the lock.
	ErrorRecord oe;
	oe.error = p_err;
	oe.error_descr = p_descr;
	oe.source_file = p_file;
	oe.source_line = p_line;
	oe.source_func = p_func;
	oe.warning = p_type == ERROR_TYPE_WARNING;
	const uint64_t time = _ticks_usec();
	oe.hr = int(time / 3600000000ULL);
	oe.min = int((time / 60000000ULL) % 60);
	oe.sec = int((time / 1000000ULL) % 60);
	oe.msec = int((time / 1000ULL) % 1000);
	if (ScriptDebugState *script_debugger = get_script_debugger()) {
		for (const StackFrameInfo &frame : script_debugger->get_error_stack()) {
			oe.callstack.push_back({ frame.file, frame.function, frame.line });
		}
	}
	if (flushing && Thread::get_caller_id() == flush_thread) {
		return;
	}

	MutexLock lock(mutex);
	if (oe.warning) {
		warn_count++;
	} else {
		err_count++;
	}
	if (!peer->is_peer_connected()) {
		return;
	}
	if (oe.warning) {
		if (warn_count > max_warnings_per_second) {
			n_warnings_dropped++;
			if (n_warnings_dropped == 1) {
				errors.push_back(_create_overflow_error("TOO_MANY_WARNINGS",
						"Too many warnings! Ignoring warnings for up to 1 second."));
			}
		} else {
			errors.push_back(oe);
		}
	} else {
		if (err_count > max_errors_per_second) {
			n_errors_dropped++;
			if (n_errors_dropped == 1) {
				errors.push_back(_create_overflow_error("TOO_MANY_ERRORS",
						"Too many errors! Ignoring errors for up to 1 second."));
			}
		} else {
			errors.push_back(oe);
		}
	}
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
	flush_output();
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
