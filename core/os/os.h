#pragma once

#include "core/reporting/error_macros.h"

class Logger;
class CompositeLogger;

// The engine's gateway to the operating system. Exactly one instance exists, made by
// the program main as the platform's subclass; every print and report ends in its
// logger.
class OS {
	static OS *singleton;

	bool _verbose_stdout = false;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	CompositeLogger *_logger = nullptr;

protected:
	// Takes ownership; the previous composite is deleted with its members.
	void _set_logger(CompositeLogger *p_logger);

public:
	static OS *get_singleton();

	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_rich(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR);

	// Ownership passes to the OS.
	void add_logger(Logger *p_logger);
	CompositeLogger *get_logger() const { return _logger; }

	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_verbose_stdout(bool p_enabled) { _verbose_stdout = p_enabled; }
	bool is_stdout_enabled() const { return _stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }

	OS();
	virtual ~OS();
	OS(const OS &) = delete;
	OS &operator=(const OS &) = delete;
};
