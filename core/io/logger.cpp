#include "core/io/logger.h"

#include "core/os/memory.h"
#include "core/string/print_string.h"

#include <cstdio>

bool Logger::flush_stdout_on_print = true;

bool Logger::should_log(bool p_err) {
	return p_err ? print_error_enabled.load(std::memory_order_relaxed) : print_line_enabled.load(std::memory_order_relaxed);
}

void Logger::set_flush_stdout_on_print(bool value) {
	flush_stdout_on_print = value;
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	(void)p_editor_notify;
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	const char *details = (p_rationale && p_rationale[0]) ? p_rationale : p_code;
	logf_error("%s: %s\n", error_type_heading(p_type), details ? details : "");
	logf_error("   at: %s (%s:%i)\n", p_function ? p_function : "", p_file ? p_file : "", p_line);
}

void Logger::logf_error(const char *p_format, ...) {
	if (!should_log(true)) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	logv(p_format, argp, true);
	va_end(argp);
}

void StdLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	if (p_err) {
		vfprintf(stderr, p_format, p_list);
	} else {
		vprintf(p_format, p_list);
		if (flush_stdout_on_print) {
			fflush(stdout);
		}
	}
}

CompositeLogger::CompositeLogger(const Vector<Logger *> &p_loggers) :
		loggers(p_loggers) {
}

void CompositeLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err)) {
		return;
	}
	for (int64_t i = 0; i < loggers.size(); ++i) {
		va_list list_copy;
		va_copy(list_copy, p_list);
		loggers[i]->logv(p_format, list_copy, p_err);
		va_end(list_copy);
	}
}

void CompositeLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	for (int64_t i = 0; i < loggers.size(); ++i) {
		loggers[i]->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
	}
}

void CompositeLogger::add_logger(Logger *p_logger) {
	loggers.push_back(p_logger);
}

CompositeLogger::~CompositeLogger() {
	for (int64_t i = 0; i < loggers.size(); ++i) {
		memdelete(loggers[i]);
	}
}
