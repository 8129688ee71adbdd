#pragma once

#include "core/reporting/error_macros.h"
#include "core/templates/vector.h"

#include <cstdarg>

// A log sink: every print and error report ends in the OS object's loggers.
class Logger {
protected:
	bool should_log(bool p_err);

	static bool flush_stdout_on_print;

public:
	static void set_flush_stdout_on_print(bool value);

	virtual void logv(const char *p_format, va_list p_list, bool p_err) __attribute__((format(printf, 2, 0))) = 0;
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);

	void logf_error(const char *p_format, ...) __attribute__((format(printf, 2, 3)));

	virtual ~Logger() {}
};

// Normal lines to standard output, error lines to standard error.
class StdLogger : public Logger {
public:
	void logv(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	virtual ~StdLogger() {}
};

// Forwards every line to its members in order; owns them.
class CompositeLogger : public Logger {
	Vector<Logger *> loggers;

public:
	explicit CompositeLogger(const Vector<Logger *> &p_loggers);

	void logv(const char *p_format, va_list p_list, bool p_err) override __attribute__((format(printf, 2, 0)));
	void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify, ErrorType p_type = ERROR_TYPE_ERROR) override;

	void add_logger(Logger *p_logger);
	int64_t get_logger_count() const { return loggers.size(); }

	virtual ~CompositeLogger();
};
