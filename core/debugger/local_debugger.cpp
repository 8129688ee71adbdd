#include "core/debugger/local_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/os/os.h"
#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

#include <algorithm>

namespace {

constexpr int PINFO_RECORDS = 32768;

uint64_t _ticks_usec() {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

// The second space-separated word: the text between the first and the second space.
String _second_word(const String &p_line) {
	return p_line.get_slicec(' ', 1);
}

String _frame_line(const ScriptLanguage *p_lang, int p_level) {
	return "Frame " + String::itos(p_level) + " - " + p_lang->debug_get_stack_level_source(p_level) + ":" +
			String::itos(p_lang->debug_get_stack_level_line(p_level)) + " in function '" +
			p_lang->debug_get_stack_level_function(p_level) + "'";
}

void _toggle(void *p_user, bool p_enable, const Array &p_opts) {
	static_cast<LocalDebugger::ScriptsProfiler *>(p_user)->toggle(p_enable, p_opts);
}

void _tick(void *p_user, double p_frame_time, double p_process_time, double p_physics_time,
		double p_physics_frame_time) {
	static_cast<LocalDebugger::ScriptsProfiler *>(p_user)->tick(p_frame_time, p_process_time, p_physics_time,
			p_physics_frame_time);
}

} // namespace

void LocalDebugger::ScriptsProfiler::toggle(bool p_enable, const Array &p_opts) {
	(void)p_opts;
	if (p_enable) {
		for (int i = 0; i < ScriptRegistry::get_language_count(); i++) {
			ScriptRegistry::get_language(i)->profiling_start();
		}
		print_line("BEGIN PROFILING");
		ERR_FAIL_COND(pinfo.resize(PINFO_RECORDS) != OK);
	} else {
		_print_frame_data(true);
		for (int i = 0; i < ScriptRegistry::get_language_count(); i++) {
			ScriptRegistry::get_language(i)->profiling_stop();
		}
	}
}

void LocalDebugger::ScriptsProfiler::tick(double p_frame_time, double p_process_time, double p_physics_time,
		double p_physics_frame_time) {
	(void)p_process_time;
	(void)p_physics_time;
	(void)p_physics_frame_time;
	frame_time = p_frame_time;
	_print_frame_data(false);
}

void LocalDebugger::ScriptsProfiler::_print_frame_data(bool p_accumulated) {
	const uint64_t diff = _ticks_usec() - idle_accum;
	if (!p_accumulated && diff < 1000000) {
		return; // at most one report a second
	}
	idle_accum = _ticks_usec();

	int ofs = 0;
	ScriptLanguage::ProfilingInfo *info = pinfo.ptrw();
	for (int i = 0; i < ScriptRegistry::get_language_count(); i++) {
		const int room = int(pinfo.size()) - ofs;
		if (room <= 0) {
			break;
		}
		ScriptLanguage *lang = ScriptRegistry::get_language(i);
		ofs += p_accumulated ? lang->profiling_get_accumulated_data(info + ofs, room)
							 : lang->profiling_get_frame_data(info + ofs, room);
	}
	std::stable_sort(info, info + ofs, [](const ScriptLanguage::ProfilingInfo &a, const ScriptLanguage::ProfilingInfo &b) {
		return a.total_time > b.total_time;
	});

	uint64_t script_time_us = 0;
	for (int i = 0; i < ofs; i++) {
		script_time_us += info[i].self_time;
	}
	const double script_time = double(script_time_us) / 1000000.0;
	const double total_time = p_accumulated ? script_time : frame_time;

	if (!p_accumulated) {
		print_line("FRAME: total: " + String::num(total_time) + " script: " + String::num(script_time) + "/" +
				String::itos(int64_t(script_time * 100 / total_time)) + " %");
	} else {
		print_line("ACCUMULATED: total: " + String::num(total_time));
	}
	for (int i = 0; i < ofs; i++) {
		const double tt = double(info[i].total_time) / 1000000.0;
		const double st = double(info[i].self_time) / 1000000.0;
		print_line(String::itos(i) + ":" + String(info[i].signature));
		print_line("\ttotal: " + String::num(tt) + "/" + String::itos(int64_t(tt * 100 / total_time)) + " % \tself: " +
				String::num(st) + "/" + String::itos(int64_t(st * 100 / total_time)) +
				" % tcalls: " + String::itos(int64_t(info[i].call_count)));
	}
}

LocalDebugger::LocalDebugger() {
	options["variable_prefix"] = "";
	scripts_profiler = memnew(ScriptsProfiler);
	scripts_profiler->idle_accum = _ticks_usec();
	register_profiler("scripts", Profiler(scripts_profiler, _toggle, nullptr, _tick));
}

LocalDebugger::~LocalDebugger() {
	unregister_profiler("scripts");
	memdelete(scripts_profiler);
}

void LocalDebugger::send_message(const String &p_message, const Array &p_args) {
	// The console has no front end to talk to.
	(void)p_message;
	(void)p_args;
}

void LocalDebugger::report_error(const String &p_func, const String &p_file, int p_line, const String &p_err,
		const String &p_descr, bool p_editor_notify, ErrorType p_type) {
	error_report_with_message(string_to_utf8(p_func).get_data(), string_to_utf8(p_file).get_data(), p_line,
			string_to_utf8(p_err).get_data(), string_to_utf8(p_descr).get_data(), p_editor_notify, p_type);
}

void LocalDebugger::print_variables(const Vector<String> &p_names, const Vector<Variant> &p_values,
		const String &p_prefix) {
	for (int64_t i = 0; i < p_names.size() && i < p_values.size(); i++) {
		const String value = p_values[i].stringify();
		if (p_prefix.is_empty()) {
			print_line(p_names[i] + ": " + value);
		} else {
			print_line(p_names[i] + ":");
			for (const String &line : value.split("\n")) {
				print_line(p_prefix + line);
			}
		}
	}
}

void LocalDebugger::_parse_breakpoint(const String &p_line, String &r_source, int &r_line) {
	const String bppos = _second_word(p_line);
	const int sp = bppos.rfind(":");
	if (sp == -1) {
		print_line("Error: Invalid breakpoint format. Expected [source:line]");
		r_source = String();
		return;
	}
	r_source = bppos.substr(0, sp).strip_edges();
	r_line = int(bppos.substr(sp + 1).to_int());
}

void LocalDebugger::debug(bool p_can_continue, bool p_is_error_breakpoint) {
	(void)p_can_continue;
	ScriptDebugState *script_debugger = get_script_debugger();
	if (script_debugger == nullptr) {
		return;
	}
	if (p_is_error_breakpoint && script_debugger->is_ignoring_error_breaks()) {
		return;
	}
	ScriptLanguage *script_lang = script_debugger->get_break_language();
	if (script_lang == nullptr) {
		return; // nothing to show without the language that stopped
	}

	if (!target_function.is_empty()) {
		const String current_function = script_lang->debug_get_stack_level_function(0);
		if (current_function != target_function) {
			script_debugger->set_depth(0);
			script_debugger->set_lines_left(1);
			return;
		}
		target_function = "";
	}

	print_line("\nDebugger Break, Reason: '" + script_lang->debug_get_error() + "'");
	print_line("*" + _frame_line(script_lang, 0));
	print_line("Enter \"help\" for assistance.");
	int current_frame = 0;
	const int total_frames = script_lang->debug_get_stack_level_count();
	OS *os = OS::get_singleton();
	while (true) {
		print_raw("debug> ");
		const String raw = os ? os->read_string_from_stdin(1024) : String();
		// fgets gives nothing at all only at the end of the input.
		const bool at_end = raw.is_empty();
		const String line = raw.strip_edges();
		const String variable_prefix = options["variable_prefix"];

		if (line.is_empty() && !at_end) {
			print_line("\nDebugger Break, Reason: '" + script_lang->debug_get_error() + "'");
			print_line("*" + _frame_line(script_lang, current_frame));
			print_line("Enter \"help\" for assistance.");
		} else if (line == "c" || line == "continue") {
			break;
		} else if (line == "bt" || line == "breakpoint") {
			for (int i = 0; i < total_frames; i++) {
				print_line(String(i == current_frame ? "*" : " ") + _frame_line(script_lang, i));
			}
		} else if (line.begins_with("fr")) {
			if (line.find(" ") < 0) {
				print_line("*" + _frame_line(script_lang, current_frame));
			} else {
				const int frame = int(_second_word(line).to_int());
				if (frame < 0 || frame >= total_frames) {
					print_line("Error: Invalid frame.");
				} else {
					current_frame = frame;
					print_line("*" + _frame_line(script_lang, frame));
				}
			}
		} else if (line.begins_with("set")) {
			if (line.find(" ") < 0) {
				for (const KeyValue<String, String> &E : options) {
					print_line("\t" + E.key + "=" + E.value);
				}
			} else {
				const String key_value = _second_word(line);
				const int value_pos = key_value.find("=");
				if (value_pos < 0) {
					print_line("Error: Invalid set format. Use: set key=value");
				} else {
					const String key = key_value.left(value_pos);
					if (!options.has(key)) {
						print_line("Error: Unknown option " + key);
					} else {
						options[key] = key_value.substr(value_pos + 1).replace("\\t", "\t");
					}
				}
			}
		} else if (line == "lv" || line == "locals") {
			Vector<String> names;
			Vector<Variant> values;
			script_lang->debug_get_stack_level_locals(current_frame, &names, &values);
			print_variables(names, values, variable_prefix);
		} else if (line == "gv" || line == "globals") {
			Vector<String> names;
			Vector<Variant> values;
			script_lang->debug_get_globals(&names, &values);
			print_variables(names, values, variable_prefix);
		} else if (line == "mv" || line == "members") {
			Vector<String> names;
			Vector<Variant> values;
			script_lang->debug_get_stack_level_members(current_frame, &names, &values);
			print_variables(names, values, variable_prefix);
		} else if (line.begins_with("p")) {
			if (line.find(" ") < 0) {
				print_line("Usage: print <expression>");
			} else {
				const String expr = line.substr(line.find(" ") + 1);
				print_line(script_lang->debug_parse_stack_level_expression(current_frame, expr));
			}
		} else if (line == "s" || line == "step") {
			script_debugger->set_depth(-1);
			script_debugger->set_lines_left(1);
			break;
		} else if (line == "n" || line == "next") {
			script_debugger->set_depth(0);
			script_debugger->set_lines_left(1);
			break;
		} else if (line == "o" || line == "out") {
			script_debugger->set_depth(1);
			script_debugger->set_lines_left(1);
			break;
		} else if (line == "fin" || line == "finish") {
			const String current_function = script_lang->debug_get_stack_level_function(0);
			bool stepped = false;
			for (int i = 0; i < total_frames; i++) {
				target_function = script_lang->debug_get_stack_level_function(i);
				if (target_function != current_function) {
					script_debugger->set_depth(0);
					script_debugger->set_lines_left(1);
					stepped = true;
					break;
				}
			}
			if (stepped) {
				break;
			}
			print_line("Error: Reached last frame.");
			target_function = "";
		} else if (line.begins_with("br")) {
			if (line.find(" ") < 0) {
				const HashMap<int, HashSet<StringName>> &breakpoints = script_debugger->get_breakpoints();
				if (breakpoints.is_empty()) {
					print_line("No Breakpoints.");
				} else {
					print_line("Breakpoint(s): " + String::itos(int64_t(breakpoints.size())));
					for (const KeyValue<int, HashSet<StringName>> &E : breakpoints) {
						print_line("\t" + String(*E.value.begin()) + ":" + String::itos(E.key));
					}
				}
			} else {
				String source;
				int bp_line = 0;
				_parse_breakpoint(line, source, bp_line);
				if (!source.is_empty()) {
					script_debugger->insert_breakpoint(bp_line, source);
					print_line("Added breakpoint at " + source + ":" + String::itos(bp_line));
				}
			}
		} else if (line == "q" || line == "quit" || (line.is_empty() && at_end)) {
			// Quitting the game goes through the scene tree's quit once the scene tree exists.
			script_debugger->clear_breakpoints();
			script_debugger->set_depth(-1);
			script_debugger->set_lines_left(-1);
			break;
		} else if (line.begins_with("delete")) {
			if (line.find(" ") < 0) {
				script_debugger->clear_breakpoints();
			} else {
				String source;
				int bp_line = 0;
				_parse_breakpoint(line, source, bp_line);
				if (!source.is_empty()) {
					script_debugger->remove_breakpoint(bp_line, source);
					print_line("Removed breakpoint at " + source + ":" + String::itos(bp_line));
				}
			}
		} else if (line == "h" || line == "help") {
			print_line("Built-In Debugger command list:\n");
			print_line("\tc,continue\t\t Continue execution.");
			print_line("\tbt,backtrace\t\t Show stack trace (frames).");
			print_line("\tfr,frame <frame>:\t Change current frame.");
			print_line("\tlv,locals\t\t Show local variables for current frame.");
			print_line("\tmv,members\t\t Show member variables for \"this\" in frame.");
			print_line("\tgv,globals\t\t Show global variables.");
			print_line("\tp,print <expr>\t\t Execute and print variable in expression.");
			print_line("\ts,step\t\t\t Step to next line.");
			print_line("\tn,next\t\t\t Next line.");
			print_line("\tfin,finish\t\t Step out of current frame.");
			print_line("\tbr,break [source:line]\t List all breakpoints or place a breakpoint.");
			print_line("\tdelete [source:line]:\t Delete one/all breakpoints.");
			print_line("\tset [key=value]:\t List all options, or set one.");
			print_line("\tq,quit\t\t\t Quit application.");
		} else {
			print_line("Error: Invalid command, enter \"help\" for assistance.");
		}
	}
}
