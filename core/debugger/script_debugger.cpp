#include "core/debugger/script_debugger.h"

#include "core/debugger/engine_debugger.h"

namespace {

thread_local int lines_left = -1;
thread_local int depth = -1;
thread_local ScriptLanguage *break_lang = nullptr;
thread_local Vector<StackFrameInfo> error_stack_info;

} // namespace

void ScriptDebugState::set_lines_left(int p_left) {
	lines_left = p_left;
}

int ScriptDebugState::get_lines_left() const {
	return lines_left;
}

void ScriptDebugState::set_depth(int p_depth) {
	depth = p_depth;
}

int ScriptDebugState::get_depth() const {
	return depth;
}

ScriptLanguage *ScriptDebugState::get_break_language() const {
	return break_lang;
}

Vector<StackFrameInfo> ScriptDebugState::get_error_stack() const {
	return error_stack_info;
}

void ScriptDebugState::insert_breakpoint(int p_line, const StringName &p_source) {
	if (!breakpoints.has(p_line)) {
		breakpoints[p_line] = HashSet<StringName>();
	}
	breakpoints[p_line].insert(p_source);
}

void ScriptDebugState::remove_breakpoint(int p_line, const StringName &p_source) {
	HashSet<StringName> *sources = breakpoints.getptr(p_line);
	if (sources == nullptr) {
		return;
	}
	sources->erase(p_source);
	if (sources->size() == 0) {
		breakpoints.erase(p_line);
	}
}

bool ScriptDebugState::is_breakpoint(int p_line, const StringName &p_source) const {
	const HashSet<StringName> *sources = breakpoints.getptr(p_line);
	return sources != nullptr && sources->has(p_source);
}

void ScriptDebugState::debug_in_language(ScriptLanguage *p_lang, bool p_can_continue, bool p_is_error_breakpoint) {
	ScriptLanguage *previous = break_lang;
	break_lang = p_lang;
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (debugger != nullptr) {
		debugger->debug(p_can_continue, p_is_error_breakpoint);
	}
	break_lang = previous;
}

void ScriptDebugState::report_script_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
		const String &p_descr, bool p_editor_notify, ErrorType p_type, const Vector<StackFrameInfo> &p_stack_info) {
	// The debugger reads the stack through get_error_stack while it reports.
	error_stack_info.append_array(p_stack_info);
	EngineDebugger *debugger = EngineDebugger::get_singleton();
	if (debugger != nullptr) {
		debugger->report_error(p_func, p_file, p_line, p_err, p_descr, p_editor_notify, p_type);
	}
	error_stack_info.clear();
}
