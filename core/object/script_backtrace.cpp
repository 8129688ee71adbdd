#include "core/object/script_backtrace.h"

#include "core/object/script_language.h"
#include "core/reporting/error_macros.h"

void ScriptBacktrace::_store_variables(const Vector<String> &p_names, const Vector<Variant> &p_values,
		Vector<BacktraceVariable> &r_variables) {
	// The names decide the count; a shorter value list leaves the rest null.
	for (int64_t i = 0; i < p_names.size(); i++) {
		r_variables.push_back({ p_names[i], i < p_values.size() ? p_values[i] : Variant() });
	}
}

ScriptBacktrace::ScriptBacktrace(ScriptLanguage *p_language, bool p_capture_variables) {
	language_name = p_language->get_name();
	const Vector<ScriptLanguage::StackInfo> stack = p_language->debug_get_current_stack_info();
	if (p_capture_variables) {
		Vector<String> names;
		Vector<Variant> values;
		p_language->debug_get_globals(&names, &values, -1, -1);
		_store_variables(names, values, global_variables);
	}
	for (int64_t i = 0; i < stack.size(); i++) {
		BacktraceFrame frame;
		frame.function = stack[i].func;
		frame.file = stack[i].file;
		frame.line = stack[i].line;
		if (p_capture_variables) {
			Vector<String> names;
			Vector<Variant> values;
			p_language->debug_get_stack_level_locals(int(i), &names, &values, -1, -1);
			_store_variables(names, values, frame.local_variables);
			names.clear();
			values.clear();
			p_language->debug_get_stack_level_members(int(i), &names, &values, -1, -1);
			_store_variables(names, values, frame.member_variables);
		}
		stack_frames.push_back(frame);
	}
}

String ScriptBacktrace::get_frame_function(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].function;
}

String ScriptBacktrace::get_frame_file(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), String());
	return stack_frames[p_index].file;
}

int ScriptBacktrace::get_frame_line(int p_index) const {
	ERR_FAIL_INDEX_V(p_index, (int)stack_frames.size(), -1);
	return stack_frames[p_index].line;
}

int ScriptBacktrace::get_local_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].local_variables.size());
}

int ScriptBacktrace::get_member_variable_count(int p_frame_index) const {
	ERR_FAIL_INDEX_V(p_frame_index, (int)stack_frames.size(), 0);
	return int(stack_frames[p_frame_index].member_variables.size());
}

String ScriptBacktrace::format(int p_base_indent, int p_frame_indent) const {
	if (stack_frames.is_empty()) {
		return String();
	}
	const String base_indent = String(" ").repeat(p_base_indent);
	const String frame_indent = base_indent + String(" ").repeat(p_frame_indent);
	String result = base_indent + language_name + " backtrace (most recent call first):";
	for (int64_t i = 0; i < stack_frames.size(); i++) {
		const BacktraceFrame &frame = stack_frames[i];
		result += "\n" + frame_indent + "[" + String::itos(i) + "] " + frame.function;
		if (!frame.file.is_empty()) {
			result += " (" + frame.file + ":" + String::itos(frame.line) + ")";
		}
	}
	return result;
}
