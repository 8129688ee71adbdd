#pragma once

// A read-only snapshot of one script language's call stack, taken when it is made:
// the frames (function, file, line) and, when asked for, the variables.

#include "core/object/ref_counted.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class ScriptLanguage;

class ScriptBacktrace : public RefCounted {
	QNCLASS(ScriptBacktrace, RefCounted);

	struct BacktraceVariable {
		String name;
		Variant value;
	};

	struct BacktraceFrame {
		Vector<BacktraceVariable> local_variables;
		Vector<BacktraceVariable> member_variables;
		String function;
		String file;
		int line = 0;
	};

	Vector<BacktraceFrame> stack_frames;
	Vector<BacktraceVariable> global_variables;
	String language_name;

	static void _store_variables(const Vector<String> &p_names, const Vector<Variant> &p_values,
			Vector<BacktraceVariable> &r_variables);

public:
	String get_language_name() const { return language_name; }
	bool is_empty() const { return stack_frames.is_empty(); }
	int get_frame_count() const { return int(stack_frames.size()); }
	String get_frame_function(int p_index) const;
	String get_frame_file(int p_index) const;
	int get_frame_line(int p_index) const;
	int get_global_variable_count() const { return int(global_variables.size()); }
	int get_local_variable_count(int p_frame_index) const;
	int get_member_variable_count(int p_frame_index) const;

	// The language name and " backtrace (most recent call first):", then one line per
	// frame; empty when there are no frames.
	String format(int p_base_indent = 0, int p_frame_indent = 4) const;

	ScriptBacktrace() {}
	ScriptBacktrace(ScriptLanguage *p_language, bool p_capture_variables);
};
