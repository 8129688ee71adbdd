#include "core/reporting/error_macros.h"

#include "core/object/script_backtrace.h"
#include "core/object/script_language.h"
#include "core/os/mutex.h"
#include "core/os/os.h"
#include "core/string/ustring.h"

#include <cinttypes>
#include <cstdio>

std::atomic<bool> reporting_ready{ false };

static ErrorHandlerEntry *error_handler_list = nullptr;
static thread_local bool in_error_report = false;

const char *error_type_heading(ErrorType p_type) {
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			return "ERROR";
		case ERROR_TYPE_WARNING:
			return "WARNING";
		case ERROR_TYPE_SCRIPT:
			return "SCRIPT ERROR";
		case ERROR_TYPE_SHADER:
			return "SHADER ERROR";
	}
	return "UNKNOWN ERROR";
}

void add_error_handler(ErrorHandlerEntry *p_handler) {
	// A second registration moves the entry to the head instead of linking it twice.
	remove_error_handler(p_handler);
	global_lock();
	p_handler->next = error_handler_list;
	error_handler_list = p_handler;
	global_unlock();
}

void remove_error_handler(const ErrorHandlerEntry *p_handler) {
	global_lock();
	ErrorHandlerEntry *prev = nullptr;
	for (ErrorHandlerEntry *l = error_handler_list; l; l = l->next) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				error_handler_list = l->next;
			}
			break;
		}
		prev = l;
	}
	global_unlock();
}

void error_print_fallback(const char *p_function, const char *p_file, int p_line, const char *p_details,
		ErrorType p_type, bool p_reentrance) {
	if (p_reentrance) {
		fputs("While attempting to print an error, another error was printed:\n", stderr);
	}
	fprintf(stderr, "%s: %s\n", error_type_heading(p_type), p_details ? p_details : "");
	if (p_function && p_file) {
		fprintf(stderr, "   at: %s (%s:%i)\n", p_function, p_file, p_line);
	}
}

void error_report(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify,
		ErrorType p_type) {
	error_report_with_message(p_function, p_file, p_line, p_error, "", p_editor_notify, p_type);
}

void error_report_with_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const char *p_message, bool p_editor_notify, ErrorType p_type) {
	const char *details = (p_message && p_message[0]) ? p_message : p_error;

	if (!reporting_ready.load(std::memory_order_acquire)) {
		error_print_fallback(p_function, p_file, p_line, details, p_type, false);
		return;
	}
	if (in_error_report) {
		// Raised by a logger or a handler of the report in progress.
		error_print_fallback(p_function, p_file, p_line, details, p_type, true);
		return;
	}
	in_error_report = true;

	OS *os = OS::get_singleton();
	if (os) {
		// Released right after the loggers, before the handlers run.
		const Vector<Ref<ScriptBacktrace>> backtraces = ScriptRegistry::capture_script_backtraces(false);
		Vector<const ScriptBacktrace *> traces;
		for (const Ref<ScriptBacktrace> &backtrace : backtraces) {
			traces.push_back(backtrace.ptr());
		}
		os->print_error(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type, traces);
	} else {
		error_print_fallback(p_function, p_file, p_line, details, p_type, false);
	}

	global_lock();
	for (ErrorHandlerEntry *l = error_handler_list; l; l = l->next) {
		l->errfunc(l->userdata, p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	}
	global_unlock();

	in_error_report = false;
}

void error_report_string(const char *p_function, const char *p_file, int p_line, const String &p_error,
		bool p_editor_notify, ErrorType p_type) {
	error_report_with_message(p_function, p_file, p_line, string_to_utf8(p_error).get_data(), "", p_editor_notify,
			p_type);
}

void error_report_with_string_message(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const String &p_message, bool p_editor_notify, ErrorType p_type) {
	error_report_with_message(p_function, p_file, p_line, p_error, string_to_utf8(p_message).get_data(),
			p_editor_notify, p_type);
}

void error_report_string_with_string_message(const char *p_function, const char *p_file, int p_line,
		const String &p_error, const String &p_message, bool p_editor_notify, ErrorType p_type) {
	error_report_with_message(p_function, p_file, p_line, string_to_utf8(p_error).get_data(),
			string_to_utf8(p_message).get_data(), p_editor_notify, p_type);
}

void index_error_report(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
		const char *p_index_str, const char *p_size_str, const char *p_message, bool p_editor_notify, bool p_fatal) {
	// Expression texts come from the call site's source and stay short; a longer one is
	// cut rather than overflowing.
	char text[1024];
	snprintf(text, sizeof(text), "%sIndex %s = %" PRId64 " is out of bounds (%s = %" PRId64 ").",
			p_fatal ? "FATAL: " : "", p_index_str ? p_index_str : "", p_index, p_size_str ? p_size_str : "", p_size);
	error_report_with_message(p_function, p_file, p_line, text, p_message, p_editor_notify, ERROR_TYPE_ERROR);
}

void index_error_report_string_message(const char *p_function, const char *p_file, int p_line, int64_t p_index,
		int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message,
		bool p_editor_notify, bool p_fatal) {
	index_error_report(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str,
			string_to_utf8(p_message).get_data(), p_editor_notify, p_fatal);
}

void flush_stdout() {
	fflush(stdout);
}

void qn_report_msg(const char *p_function, const char *p_file, int p_line, const char *p_error,
		const String &p_message, bool p_editor_notify, ErrorType p_type) {
	error_report_with_string_message(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
}

void qn_report_text(const char *p_function, const char *p_file, int p_line, const String &p_error,
		ErrorType p_type) {
	error_report_string(p_function, p_file, p_line, p_error, false, p_type);
}

void qn_index_report_msg(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size,
		const char *p_index_str, const char *p_size_str, const String &p_message, bool p_fatal) {
	index_error_report_string_message(p_function, p_file, p_line, p_index, p_size, p_index_str, p_size_str,
			p_message, false, p_fatal);
}
