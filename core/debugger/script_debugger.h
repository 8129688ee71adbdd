#pragma once

// What script languages consult while they run under a debugger: the breakpoints, the
// skip flags, and per thread the stepping state, the breaking language and the stack
// of the error being reported.

#include "core/reporting/error_macros.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class ScriptLanguage;

struct StackFrameInfo {
	String file;
	String function;
	int line = 0;
};

class ScriptDebugState {
	bool skip_breakpoints = false;
	bool ignore_error_breaks = false;
	HashMap<int, HashSet<StringName>> breakpoints;

	// The stepping state, the breaking language and the error stack are per thread (kept
	// in script_debugger.cpp).

public:
	void set_lines_left(int p_left);
	int get_lines_left() const;
	void set_depth(int p_depth);
	int get_depth() const;

	void set_skip_breakpoints(bool p_skip) { skip_breakpoints = p_skip; }
	bool is_skipping_breakpoints() const { return skip_breakpoints; }
	void set_ignore_error_breaks(bool p_ignore) { ignore_error_breaks = p_ignore; }
	bool is_ignoring_error_breaks() const { return ignore_error_breaks; }

	void insert_breakpoint(int p_line, const StringName &p_source);
	void remove_breakpoint(int p_line, const StringName &p_source);
	bool is_breakpoint(int p_line, const StringName &p_source) const;
	void clear_breakpoints() { breakpoints.clear(); }
	const HashMap<int, HashSet<StringName>> &get_breakpoints() const { return breakpoints; }

	// Stops in the active debugger with p_lang as the calling thread's breaking language.
	void debug_in_language(ScriptLanguage *p_lang, bool p_can_continue = true, bool p_is_error_breakpoint = false);
	ScriptLanguage *get_break_language() const;

	// Hands a script error with its stack to the active debugger.
	void report_script_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
			const String &p_descr, bool p_editor_notify, ErrorType p_type, const Vector<StackFrameInfo> &p_stack_info);
	Vector<StackFrameInfo> get_error_stack() const;

	String breakpoint_find_source(const String &p_source) const { return p_source; }
};
