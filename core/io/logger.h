#pragma once

#include "core/io/file_access.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdarg>

class ScriptBacktrace;

// A log sink: every print and error report ends in the OS object's loggers.
// Loggers hold no lock: lines from several threads arrive concurrently, and each is
// formatted into its own buffer.
class Logger {
	// Set while print_raw hands its text on: raw text has no enabled switch.
	static thread_local bool raw_output;

protected:
	bool should_log(bool p_err);

	static bool flush_stdout_on_print;

public:
	static void set_flush_stdout_on_print(bool value);
	static bool is_flush_stdout_on_print() { return flush_stdout_on_print; }

	// Marks the calling thread's next lines as raw output (see print_raw).
	static void set_raw_output(bool p_raw) { raw_output = p_raw; }

	virtual void logv(const char *p_format, va_list p_list, bool p_err) __attribute__((format(printf, 2, 0))) = 0;
	// Heading line, then the "   at:" line, then each backtrace that has frames.
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR,
			const Vector<const ScriptBacktrace *> &p_script_backtraces = Vector<const ScriptBacktrace *>());

	void logf_error(const char *p_format, ...) __attribute__((format(printf, 2, 3)));

	virtual ~Logger() {}
};

// Normal lines to standard output, error lines to standard error.
class StdLogger : public Logger {
public:
	void logv(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	virtual ~StdLogger() {}
};

// The standard streams of a terminal: error reports get ANSI colours and their location
// line is aligned under the heading. When standard error is not a terminal the reports
// take the plain form of the base logger, so files and pipes never see escapes.
class TerminalLogger : public StdLogger {
protected:
	virtual bool _use_colors() const;

public:
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR,
			const Vector<const ScriptBacktrace *> &p_script_backtraces = Vector<const ScriptBacktrace *>()) override;
	virtual ~TerminalLogger() {}
};

// Removes terminal escape sequences from text bound for a log file. The core has no
// pattern matcher of its own: the regex module installs the stripper while it is
// initialised, so the core does not depend on the modules.
using LogEscapeStripper = String (*)(const String &p_text);
// Null uninstalls. Install before the loggers start writing from other threads.
void set_log_escape_stripper(LogEscapeStripper p_stripper);
LogEscapeStripper get_log_escape_stripper();

// Writes the log file. At construction the previous log is kept as a dated backup and
// the oldest backups are removed so that at most max_files - 1 remain.
class RotatedFileLogger : public Logger {
	String base_path;
	int max_files;
	Ref<FileAccess> file;

	void clear_old_backups();
	void rotate_file();

public:
	explicit RotatedFileLogger(const String &p_base_path, int p_max_files = 10);

	void logv(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));

	bool is_open() const { return file.is_valid(); }
	int get_max_files() const { return max_files; }

	// Removes every terminal escape sequence: ESC "[" digits-and-semicolons one-letter.
	// The work is the installed escape stripper's; without one the text is unchanged.
	String strip_escapes(const String &p_text) const;
	// The backup name of p_base_path for a "YYYY-MM-DDTHH:MM:SS" timestamp.
	static String backup_name(const String &p_base_path, const String &p_datetime);

	virtual ~RotatedFileLogger();
};

// Forwards every line to its members in order; owns them.
class CompositeLogger : public Logger {
	Vector<Logger *> loggers;

public:
	explicit CompositeLogger(const Vector<Logger *> &p_loggers);

	void logv(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR,
			const Vector<const ScriptBacktrace *> &p_script_backtraces = Vector<const ScriptBacktrace *>()) override;

	void add_logger(Logger *p_logger);
	int64_t get_logger_count() const { return loggers.size(); }

	virtual ~CompositeLogger();
};
