#include "core/os/os.h"

#include "core/io/logger.h"
#include "core/os/memory.h"

#include <cstdarg>

OS *OS::singleton = nullptr;

OS *OS::get_singleton() {
	return singleton;
}

void OS::print(const char *p_format, ...) {
	if (!_stdout_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->logv(p_format, argp, false);
	va_end(argp);
}

void OS::print_rich(const char *p_format, ...) {
	// The rich conversion happened before the call.
	if (!_stdout_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->logv(p_format, argp, false);
	va_end(argp);
}

void OS::printerr(const char *p_format, ...) {
	if (!_stderr_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->logv(p_format, argp, true);
	va_end(argp);
}

void OS::print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type) {
	if (!_stderr_enabled || !_logger) {
		return;
	}
	_logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
}

void OS::add_logger(Logger *p_logger) {
	if (!_logger) {
		Vector<Logger *> loggers;
		loggers.push_back(p_logger);
		_logger = memnew(CompositeLogger(loggers));
	} else {
		_logger->add_logger(p_logger);
	}
}

void OS::_set_logger(CompositeLogger *p_logger) {
	if (_logger) {
		memdelete(_logger);
	}
	_logger = p_logger;
}

OS::OS() {
	singleton = this;
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StdLogger));
	_set_logger(memnew(CompositeLogger(loggers)));
}

OS::~OS() {
	if (_logger) {
		memdelete(_logger);
		_logger = nullptr;
	}
	singleton = nullptr;
}
