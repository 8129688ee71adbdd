#pragma once

// Records the error reports and error/print lines raised while it lives. Turns the
// reporting path on (as the main set-up does) and restores it afterwards.

#include "core/reporting/error_macros.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <string>
#include <vector>

struct CapturedReport {
	std::string function;
	std::string file;
	int line = 0;
	std::string error;
	std::string message;
	ErrorType type = ERROR_TYPE_ERROR;
};

class ReportCapture {
	ErrorHandlerEntry error_entry;
	PrintHandlerEntry print_entry;
	bool was_ready = false;

	static void _on_error(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error,
			const char *p_message, bool, ErrorType p_type) {
		static_cast<ReportCapture *>(p_self)->reports.push_back(
				{ p_function ? p_function : "", p_file ? p_file : "", p_line, p_error ? p_error : "",
						p_message ? p_message : "", p_type });
	}
	static void _on_print(void *p_self, const String &p_text, bool p_error, bool) {
		std::string line = string_to_utf8(p_text).get_data();
		ReportCapture *self = static_cast<ReportCapture *>(p_self);
		(p_error ? self->error_lines : self->lines).push_back(line);
	}

public:
	std::vector<CapturedReport> reports;
	std::vector<std::string> error_lines; // print_error_line output
	std::vector<std::string> lines; // print_line output

	ReportCapture() {
		was_ready = reporting_ready.exchange(true);
		error_entry.errfunc = _on_error;
		error_entry.userdata = this;
		add_error_handler(&error_entry);
		print_entry.printfunc = _on_print;
		print_entry.userdata = this;
		add_print_handler(&print_entry);
	}
	~ReportCapture() {
		remove_print_handler(&print_entry);
		remove_error_handler(&error_entry);
		reporting_ready.store(was_ready);
	}
	ReportCapture(const ReportCapture &) = delete;
	ReportCapture &operator=(const ReportCapture &) = delete;

	std::vector<std::string> errors() const {
		std::vector<std::string> out;
		for (const CapturedReport &r : reports) {
			out.push_back(r.error);
		}
		return out;
	}
	void clear() {
		reports.clear();
		error_lines.clear();
		lines.clear();
	}
};
