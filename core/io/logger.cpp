#include "core/io/logger.h"

#include "core/object/script_backtrace.h"

#include "core/io/dir_access.h"
#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unistd.h>

bool Logger::flush_stdout_on_print = true;
thread_local bool Logger::raw_output = false;

bool Logger::should_log(bool p_err) {
	if (p_err) {
		return print_error_enabled.load(std::memory_order_relaxed);
	}
	return raw_output || print_line_enabled.load(std::memory_order_relaxed);
}

void Logger::set_flush_stdout_on_print(bool value) {
	flush_stdout_on_print = value;
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type,
		const Vector<const ScriptBacktrace *> &p_script_backtraces) {
	(void)p_editor_notify;
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	const char *details = (p_rationale && p_rationale[0]) ? p_rationale : p_code;
	logf_error("%s: %s\n", error_type_heading(p_type), details ? details : "");
	logf_error("   at: %s (%s:%i)\n", p_function ? p_function : "", p_file ? p_file : "", p_line);
	for (const ScriptBacktrace *backtrace : p_script_backtraces) {
		if (backtrace && backtrace->get_frame_count() > 0) {
			logf_error("%s\n", string_to_utf8(backtrace->format(3, 4)).get_data());
		}
	}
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

// The escapes travel inside the standard error text, so that stream decides.
bool TerminalLogger::_use_colors() const {
	return isatty(STDERR_FILENO) == 1;
}

void TerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type,
		const Vector<const ScriptBacktrace *> &p_script_backtraces) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	if (!_use_colors()) {
		StdLogger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type,
				p_script_backtraces);
		return;
	}

	// Bright heading, the details in the normal tone of the same colour, the location in
	// grey with "at:" under the heading's colon.
	const char *bright = "\033[91m";
	const char *normal = "\033[31m";
	int indent = 11;
	switch (p_type) {
		case ERROR_TYPE_ERROR:
			indent = 3;
			break;
		case ERROR_TYPE_WARNING:
			bright = "\033[93m";
			normal = "\033[33m";
			indent = 5;
			break;
		case ERROR_TYPE_SCRIPT:
			bright = "\033[95m";
			normal = "\033[35m";
			indent = 10;
			break;
		case ERROR_TYPE_SHADER:
			bright = "\033[96m";
			normal = "\033[36m";
			indent = 10;
			break;
	}

	const bool has_rationale = p_rationale && p_rationale[0];
	logf_error("%s%s:", bright, error_type_heading(p_type));
	logf_error("%s %s\n", normal, has_rationale ? p_rationale : (p_code ? p_code : ""));
	if (has_rationale) {
		logf_error("\033[90m%*sat: (%s:%i)\n", indent, "", p_file ? p_file : "", p_line);
	} else {
		logf_error("\033[90m%*sat: %s (%s:%i)\n", indent, "", p_function ? p_function : "", p_file ? p_file : "",
				p_line);
	}
	for (const ScriptBacktrace *backtrace : p_script_backtraces) {
		if (backtrace && backtrace->get_frame_count() > 0) {
			logf_error("%s\n", string_to_utf8(backtrace->format(indent, 4)).get_data());
		}
	}
	logf_error("\033[0m");
}

namespace {
std::atomic<LogEscapeStripper> log_escape_stripper{ nullptr };
} // namespace

void set_log_escape_stripper(LogEscapeStripper p_stripper) {
	log_escape_stripper.store(p_stripper, std::memory_order_release);
}

LogEscapeStripper get_log_escape_stripper() {
	return log_escape_stripper.load(std::memory_order_acquire);
}

String RotatedFileLogger::strip_escapes(const String &p_text) const {
	const LogEscapeStripper stripper = get_log_escape_stripper();
	return stripper ? stripper(p_text) : p_text;
}

String RotatedFileLogger::backup_name(const String &p_base_path, const String &p_datetime) {
	String name = p_base_path.get_basename() + p_datetime.replace(":", ".");
	const String extension = p_base_path.get_extension();
	if (!extension.is_empty()) {
		name += "." + extension;
	}
	return name;
}

// The local date and time as YYYY-MM-DDTHH:MM:SS.
static String _local_datetime_string() {
	OS::DateTime dt;
	if (OS::get_singleton()) {
		dt = OS::get_singleton()->get_datetime(false);
	}
	char buf[64];
	snprintf(buf, sizeof(buf), "%04lld-%02d-%02dT%02d:%02d:%02d", (long long)dt.year, int(dt.month), int(dt.day),
			int(dt.hour), int(dt.minute), int(dt.second));
	return String(buf);
}

// True for the text form of a backup stamp, "YYYY-MM-DDTHH.MM.SS".
static bool _is_backup_stamp(const String &p_text) {
	static const char *form = "dddd-dd-ddTdd.dd.dd";
	if (p_text.length() != int64_t(strlen(form))) {
		return false;
	}
	for (int64_t i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (form[i] == 'd' ? (c < '0' || c > '9') : c != char32_t(form[i])) {
			return false;
		}
	}
	return true;
}

void RotatedFileLogger::clear_old_backups() {
	const String basename = base_path.get_file().get_basename();
	const String extension = base_path.get_extension();
	const String base_file = base_path.get_file();

	Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
	if (da.is_null()) {
		return;
	}
	if (da->list_dir_begin() != OK) {
		return;
	}
	// String order is code-point order, which is oldest first for the timestamp form.
	std::set<String> backups;
	for (String f = da->get_next(); !f.is_empty(); f = da->get_next()) {
		if (da->current_is_dir() || !f.begins_with(basename) || f == base_file) {
			continue;
		}
		// Without an extension the stamp's dots give the backups one ("09"), so they
		// are recognised by the stamp itself; otherwise they would pile up forever.
		const bool same_kind = extension.is_empty()
				? (f.get_extension().is_empty() || _is_backup_stamp(f.substr(int(basename.length()))))
				: f.get_extension() == extension;
		if (same_kind) {
			backups.insert(f);
		}
	}
	da->list_dir_end();

	if (int64_t(backups.size()) >= int64_t(max_files)) {
		int64_t to_delete = int64_t(backups.size()) - max_files + 1;
		for (auto it = backups.begin(); it != backups.end() && to_delete > 0; ++it, --to_delete) {
			(void)da->remove(*it); // a backup that cannot go stays; logging goes on
		}
	}
}

void RotatedFileLogger::rotate_file() {
	file.unref();

	if (!FileAccess::exists(base_path)) {
		Ref<DirAccess> da = DirAccess::make_for_kind(DirAccess::ACCESS_USERDATA);
		if (da.is_valid()) {
			(void)da->make_dir_recursive(base_path.get_base_dir()); // opening the log below reports a missing folder
		}
	} else if (max_files > 1) {
		const String backup = backup_name(base_path, _local_datetime_string());
		Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
		if (da.is_valid()) {
			(void)da->copy(base_path, backup, -1); // a failed backup must not stop logging
		}
		clear_old_backups();
	}

	file = FileAccess::open(base_path, FileAccess::WRITE);
	ERR_FAIL_COND_MSG(file.is_null(), "Failed to open log file for writing: " + base_path);
	// A long-lived object: not to be listed among the live objects at exit.
	ObjectDB::remove_instance(file.ptr());
}

RotatedFileLogger::RotatedFileLogger(const String &p_base_path, int p_max_files) :
		base_path(p_base_path),
		max_files(p_max_files < 2 ? 1 : p_max_files) {
	rotate_file();
}

void RotatedFileLogger::logv(const char *p_format, va_list p_list, bool p_err) {
	if (!should_log(p_err) || file.is_null()) {
		return;
	}
	const int static_buf_size = 512;
	char static_buf[static_buf_size];
	char *buf = static_buf;
	va_list list_copy;
	va_copy(list_copy, p_list);
	int len = vsnprintf(buf, static_buf_size, p_format, p_list);
	if (len >= static_buf_size) {
		buf = static_cast<char *>(Memory::alloc_static(size_t(len) + 1));
		vsnprintf(buf, size_t(len) + 1, p_format, list_copy);
	}
	va_end(list_copy);

	if (len > 0) {
		String text;
		(void)string_parse_utf8(text, buf, len); // bad bytes are replaced and reported
		file->store_string(strip_escapes(text));
	}
	if (buf != static_buf) {
		Memory::free_static(buf);
	}

	if (p_err || flush_stdout_on_print) {
		file->flush();
	}
}

RotatedFileLogger::~RotatedFileLogger() {
	file.unref();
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
		const char *p_rationale, bool p_editor_notify, ErrorType p_type,
		const Vector<const ScriptBacktrace *> &p_script_backtraces) {
	if (!print_error_enabled.load(std::memory_order_relaxed)) {
		return;
	}
	for (int64_t i = 0; i < loggers.size(); ++i) {
		loggers[i]->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type,
				p_script_backtraces);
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
