#pragma once

// The console debugger: when a script stops it prints where, and reads commands from
// standard input until one resumes execution. Its "scripts" profiler prints script
// timing reports to standard output.

#include "core/debugger/engine_debugger.h"
#include "core/object/script_language.h"
#include "core/templates/hash_map.h"

class LocalDebugger : public EngineDebugger {
public:
	struct ScriptsProfiler {
		double frame_time = 0.0;
		uint64_t idle_accum = 0;
		Vector<ScriptLanguage::ProfilingInfo> pinfo;

		void toggle(bool p_enable, const Array &p_opts);
		void tick(double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time);
		void _print_frame_data(bool p_accumulated);
	};

private:
	ScriptsProfiler *scripts_profiler = nullptr;
	String target_function;
	HashMap<String, String> options;

	void print_variables(const Vector<String> &p_names, const Vector<Variant> &p_values, const String &p_prefix);
	// "source:line" from the second word of p_line; an empty source after a report.
	static void _parse_breakpoint(const String &p_line, String &r_source, int &r_line);

public:
	void send_message(const String &p_message, const Array &p_args) override;
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
			const String &p_descr, bool p_editor_notify, ErrorType p_type) override;
	void debug(bool p_can_continue = true, bool p_is_error_breakpoint = false) override;

	// Registers the profiler "scripts".
	LocalDebugger();
	~LocalDebugger();
};
