#pragma once

// The script languages the engine knows: each registers itself with ScriptRegistry,
// which starts and stops them together and introduces every engine thread to them.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/reporting/error_list.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class ScriptBacktrace;
class Variant;

// Base of every script language. Only the operations the registry drives are here.
class ScriptLanguage : public Object {
	QNCLASS(ScriptLanguage, Object);

public:
	virtual String get_name() const = 0;
	virtual void init() = 0;
	virtual String get_type() const = 0;
	virtual String get_extension() const = 0;
	virtual void finish() = 0;

	// Called on the thread itself, with the registry's lock held: must not wait for a
	// thread that needs that lock.
	virtual void thread_enter() {}
	virtual void thread_exit() {}

	// What a debugger asks of the language that stopped, for the calling thread's stack;
	// level 0 is the innermost frame. A language without a debugger answers with nothing.
	virtual String debug_get_error() const { return String(); }
	virtual int debug_get_stack_level_count() const { return 0; }
	virtual int debug_get_stack_level_line(int p_level) const {
		(void)p_level;
		return -1;
	}
	virtual String debug_get_stack_level_function(int p_level) const {
		(void)p_level;
		return String();
	}
	virtual String debug_get_stack_level_source(int p_level) const {
		(void)p_level;
		return String();
	}
	struct StackInfo {
		String file;
		String func;
		int line = 0;
	};
	// The calling thread's script stack, innermost first; empty when none runs.
	virtual Vector<StackInfo> debug_get_current_stack_info() { return Vector<StackInfo>(); }
	// Names and values of equal length; -1: no limit on sub-items or depth.
	virtual void debug_get_stack_level_locals(int p_level, Vector<String> *r_names, Vector<Variant> *r_values,
			int p_max_subitems = -1, int p_max_depth = -1);
	virtual void debug_get_stack_level_members(int p_level, Vector<String> *r_names, Vector<Variant> *r_values,
			int p_max_subitems = -1, int p_max_depth = -1);
	virtual void debug_get_globals(Vector<String> *r_names, Vector<Variant> *r_values, int p_max_subitems = -1,
			int p_max_depth = -1);
	virtual String debug_parse_stack_level_expression(int p_level, const String &p_expression,
			int p_max_subitems = -1, int p_max_depth = -1);

	// Script timing: one record per function, times in microseconds.
	struct ProfilingInfo {
		StringName signature;
		uint64_t call_count = 0;
		uint64_t total_time = 0;
		uint64_t self_time = 0;
	};
	virtual void profiling_start() {}
	virtual void profiling_stop() {}
	// Fill at most p_info_max records; return how many were written.
	virtual int profiling_get_accumulated_data(ProfilingInfo *p_info_arr, int p_info_max);
	virtual int profiling_get_frame_data(ProfilingInfo *p_info_arr, int p_info_max);

	ScriptLanguage() {}
	virtual ~ScriptLanguage() {}
};

// Static registry of the script languages (at most MAX_LANGUAGES).
class ScriptRegistry {
public:
	static constexpr int MAX_LANGUAGES = 16;

	static Error register_language(ScriptLanguage *p_language);
	// The last language takes the freed slot. The language is not finished.
	static Error unregister_language(const ScriptLanguage *p_language);
	static int get_language_count();
	static ScriptLanguage *get_language(int p_idx);

	// init of every registered language, outside the lock, then ready.
	static void init_languages();
	// finish of every registered language, outside the lock, then not ready. The
	// languages stay registered.
	static void finish_languages();
	static bool are_languages_ready();

	// One backtrace per registered language while they are ready; empty otherwise and
	// once the process is exiting.
	static Vector<Ref<ScriptBacktrace>> capture_script_backtraces(bool p_include_variables = false);

	// Once per thread while the languages are ready; nothing otherwise.
	static void thread_enter();
	static void thread_exit();
};
