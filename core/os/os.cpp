#include "core/os/os.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/logger.h"
#include "core/math/rect2.h"
#include "core/math/vector2.h"
#include "core/os/memory.h"
#include "core/os/midi_driver.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unistd.h>

OS *OS::singleton = nullptr;
uint64_t OS::target_ticks = 0;

OS *OS::get_singleton() {
	return singleton;
}

void OS::set_command_line(const char *p_execpath, const Vector<String> &p_args, const Vector<String> &p_user_args) {
	_execpath.clear();
	if (p_execpath) {
		(void)string_parse_utf8(_execpath, p_execpath); // bad bytes are replaced and reported
	}
	_cmdline = p_args;
	_user_args = p_user_args;
}

Vector<String> OS::get_connected_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		return MIDIDriver::get_singleton()->get_connected_inputs();
	}
	Vector<String> list;
	ERR_FAIL_V_MSG(list, "MIDI input isn't supported on " + get_name() + ".");
}

void OS::open_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		// The driver reports its own failures.
		(void)MIDIDriver::get_singleton()->open();
	} else {
		ERR_FAIL_MSG("MIDI input isn't supported on " + get_name() + ".");
	}
}

void OS::close_midi_inputs() {
	if (MIDIDriver::get_singleton()) {
		MIDIDriver::get_singleton()->close();
	} else {
		ERR_FAIL_MSG("MIDI input isn't supported on " + get_name() + ".");
	}
}

void OS::alert(const String &p_alert, const String &p_title) {
	fprintf(stderr, "%s: %s\n", string_to_utf8(p_title).get_data(), string_to_utf8(p_alert).get_data());
}

Error OS::open_dynamic_library(const String &p_path, void *&r_library_handle) {
	(void)p_path;
	(void)r_library_handle;
	return ERR_UNAVAILABLE;
}

Error OS::close_dynamic_library(void *p_library_handle) {
	(void)p_library_handle;
	return ERR_UNAVAILABLE;
}

Error OS::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&r_symbol_handle,
		bool p_optional) {
	(void)p_library_handle;
	(void)p_name;
	(void)r_symbol_handle;
	(void)p_optional;
	return ERR_UNAVAILABLE;
}

void OS::set_low_processor_usage_mode(bool p_enabled) {
	_low_processor_usage_mode = p_enabled;
}

bool OS::is_in_low_processor_usage_mode() const {
	return _low_processor_usage_mode;
}

void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) {
	_low_processor_usage_mode_sleep_usec = p_usec;
}

int OS::get_low_processor_usage_mode_sleep_usec() const {
	return _low_processor_usage_mode_sleep_usec;
}

String OS::get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const {
	(void)p_font_name;
	(void)p_weight;
	(void)p_stretch;
	(void)p_italic;
	return String();
}

Vector<String> OS::get_system_font_path_for_text(const String &p_font_name, const String &p_text,
		const String &p_locale, const String &p_script, int p_weight, int p_stretch, bool p_italic) const {
	(void)p_font_name;
	(void)p_text;
	(void)p_locale;
	(void)p_script;
	(void)p_weight;
	(void)p_stretch;
	(void)p_italic;
	return Vector<String>();
}

String OS::get_executable_path() const {
	return _execpath;
}

Dictionary OS::execute_with_pipe(const String &p_path, const Vector<String> &p_arguments, bool p_blocking) {
	(void)p_path;
	(void)p_arguments;
	(void)p_blocking;
	return Dictionary();
}

Error OS::create_instance(const Vector<String> &p_arguments, ProcessID *r_child_id) {
	return create_process(get_executable_path(), p_arguments, r_child_id, false);
}

Error OS::open_with_program(const String &p_program_path, const Vector<String> &p_paths) {
	return create_process(p_program_path, p_paths, nullptr, false);
}

Error OS::shell_open(const String &p_uri) {
	(void)p_uri;
	return ERR_UNAVAILABLE;
}

Error OS::set_cwd(const String &p_cwd) {
	(void)p_cwd;
	return ERR_CANT_OPEN;
}

String OS::get_cwd() const {
	return ".";
}

String OS::get_os_identifier() const {
	return get_name().to_lower();
}

String OS::get_model_name() const {
	return "GenericDevice";
}

String OS::multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const {
	(void)p_encoding;
	(void)p_array;
	return String();
}

Vector<uint8_t> OS::string_to_multibyte(const String &p_encoding, const String &p_string) const {
	(void)p_encoding;
	(void)p_string;
	return Vector<uint8_t>();
}

String OS::get_locale() const {
	return "en";
}

String OS::get_locale_language() const {
	return get_locale().left(3).remove_char('_');
}

String OS::get_engine_folder_name() const {
	return "quarn";
}

String OS::get_data_dir() const {
	return ".";
}

String OS::get_config_dir() const {
	return ".";
}

String OS::get_cache_dir() const {
	return ".";
}

String OS::get_temp_dir() const {
	return ".";
}

String OS::get_bundle_resource_dir() const {
	return ".";
}

String OS::get_user_data_path(const String &p_user_dir) const {
	(void)p_user_dir;
	return ".";
}

String OS::_user_data_dir_relative_name(const String &p_app_name, bool p_use_custom_dir,
		const String &p_custom_dir_name, const String &p_engine_folder) {
	const String appname = make_safe_dir_name(p_app_name);
	if (!appname.is_empty()) {
		if (p_use_custom_dir) {
			String custom_dir = make_safe_dir_name(p_custom_dir_name, true);
			if (custom_dir.is_empty()) {
				custom_dir = appname;
			}
			return custom_dir;
		}
		return p_engine_folder + "/app_userdata/" + appname;
	}
	return p_engine_folder + "/app_userdata/[unnamed project]";
}

// A setting with its overrides applied; the fallback while no store exists.
Variant OS::_project_setting(const char *p_name, const Variant &p_fallback) {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->_get_with_override(p_name) : p_fallback;
}

String OS::get_user_data_dir() const {
	const String app_name = _project_setting("application/config/name", String());
	const bool use_custom = _project_setting("application/config/use_custom_user_dir", false);
	const String custom_name = use_custom ? String(_project_setting("application/config/custom_user_dir_name", String()))
										  : String();
	return get_user_data_path(_user_data_dir_relative_name(app_name, use_custom, custom_name, get_engine_folder_name()));
}

void OS::ensure_user_data_dir() {
	const String dd = get_user_data_dir();
	if (DirAccess::can_enter(dd)) {
		return;
	}
	Ref<DirAccess> da = DirAccess::make_for_kind(DirAccess::ACCESS_FILESYSTEM);
	const Error err = da.is_valid() ? da->make_dir_recursive(dd) : ERR_CANT_CREATE;
	ERR_FAIL_COND_MSG(err != OK, "Error attempting to create data dir: " + dd + ".");
}

void OS::remove_lock_file() {
	// A missing lock file is the usual case and no error.
	(void)DirAccess::remove_absolute(get_user_data_dir().path_join(".recovery_mode_lock"));
}

Rect2 OS::calculate_boot_screen_rect(const Vector2 &p_window_size, const Vector2 &p_imgrect_size) const {
	Rect2 screenrect;
	if (p_window_size.x > p_window_size.y) {
		// Scale the image to the window height.
		screenrect.size.x = p_imgrect_size.x * p_window_size.y / p_imgrect_size.y;
		screenrect.size.y = p_window_size.y;
		screenrect.position.x = (p_window_size.x - screenrect.size.x) * 0.5f;
	} else {
		// Scale the image to the window width.
		screenrect.size.x = p_window_size.x;
		screenrect.size.y = p_imgrect_size.y * p_window_size.x / p_imgrect_size.x;
		screenrect.position.y = (p_window_size.y - screenrect.size.y) * 0.5f;
	}
	return screenrect;
}

Error OS::shell_show_in_file_manager(String p_path, bool p_open_folder) {
	(void)p_open_folder;
	if (p_path.begins_with("file://")) {
		p_path = p_path.substr(7);
	}
	if (!DirAccess::dir_exists_absolute(p_path)) {
		p_path = p_path.get_base_dir();
	}
	return shell_open("file://" + p_path);
}

Dictionary OS::get_memory_info() const {
	Dictionary meminfo;
	meminfo["physical"] = -1;
	meminfo["free"] = -1;
	meminfo["available"] = -1;
	meminfo["stack"] = -1;
	return meminfo;
}

String OS::get_resource_dir() const {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->get_project_root_path() : String();
}

String OS::get_system_dir(int p_dir, bool p_shared_storage) const {
	(void)p_dir;
	(void)p_shared_storage;
	return ".";
}

Error OS::move_to_trash(const String &p_path) {
	(void)p_path;
	return FAILED;
}

int OS::get_processor_count() const {
	static std::once_flag once;
	static int count = 1;
	std::call_once(once, []() {
		const long n = sysconf(_SC_NPROCESSORS_ONLN);
		count = n > 0 ? int(n) : 1;
	});
	return count;
}

String OS::get_platform_string(int p_kind) const {
	switch (p_kind) {
		case 0:
			return "Open in File Manager";
		case 1:
			return "Show in File Manager";
	}
	ERR_FAIL_V_MSG(String(), "Couldn't find a string for platform string: " + String::itos(p_kind) + ".");
}

bool OS::has_feature(const String &p_feature) {
	if (p_feature == get_os_identifier()) {
		return true;
	}
	if (p_feature == "movie") {
		return _writing_movie;
	}
	// This build is always an exported, threaded 64-bit x86 release.
	static const char *const always[] = { "template", "template_release", "release", "single", "64", "x86_64", "x86",
		"threads" };
	for (const char *tag : always) {
		if (p_feature == tag) {
			return true;
		}
	}
	if (p_feature == "nothreads") {
		return false;
	}
	if (_check_internal_feature_support(p_feature)) {
		return true;
	}
	if (_server_feature_callback && _server_feature_callback(p_feature)) {
		return true;
	}
	// The project's custom features come last.
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings && settings->is_custom_feature(p_feature);
}

String OS::make_safe_dir_name(const String &p_name, bool p_allow_paths) {
	Vector<String> invalid_chars;
	for (const char *c : { ":", "*", "?", "\"", "<", ">", "|" }) {
		invalid_chars.push_back(c);
	}
	String safe_dir_name;
	if (p_allow_paths) {
		invalid_chars.push_back("..");
		safe_dir_name = p_name.replace("\\", "/");
		safe_dir_name = safe_dir_name.replace("//", "/");
		safe_dir_name = safe_dir_name.strip_edges();
	} else {
		invalid_chars.push_back("/");
		invalid_chars.push_back("\\");
		safe_dir_name = p_name.strip_edges();
		// Names made only of periods would otherwise point at the folder or its parent.
		if (safe_dir_name == ".") {
			safe_dir_name = "dot";
		} else if (safe_dir_name == "..") {
			safe_dir_name = "twodots";
		}
	}
	for (const String &piece : invalid_chars) {
		safe_dir_name = safe_dir_name.replace(piece, "-");
	}
	return safe_dir_name.rstrip(".");
}

uint64_t OS::_dynamic_frame_delay_usec(bool p_can_draw) const {
	uint64_t dynamic_delay = 0;
	if (is_in_low_processor_usage_mode() || !p_can_draw) {
		const int sleep = get_low_processor_usage_mode_sleep_usec();
		dynamic_delay = sleep > 0 ? uint64_t(sleep) : 0;
	}
	const Engine *engine = Engine::get_singleton();
	const int max_fps = engine ? engine->get_max_fps() : 0;
	if (max_fps > 0) {
		const uint64_t cap_delay = 1000000 / uint64_t(max_fps);
		if (cap_delay > dynamic_delay) {
			dynamic_delay = cap_delay;
		}
	}
	return dynamic_delay;
}

uint64_t OS::get_frame_delay(bool p_can_draw) const {
	const Engine *engine = Engine::get_singleton();
	const uint64_t frame_delay = engine ? uint64_t(engine->get_frame_delay()) * 1000 : 0;
	return frame_delay + _dynamic_frame_delay_usec(p_can_draw);
}

void OS::add_frame_delay(bool p_can_draw, bool p_wake_for_events) {
	(void)p_wake_for_events;
	const Engine *engine = Engine::get_singleton();
	const uint32_t frame_delay = engine ? engine->get_frame_delay() : 0;
	if (frame_delay) {
		delay_usec(frame_delay * 1000);
	}

	const uint64_t dynamic_delay = _dynamic_frame_delay_usec(p_can_draw);
	if (dynamic_delay == 0) {
		return;
	}
	target_ticks += dynamic_delay;
	uint64_t current_ticks = get_ticks_usec();
	if (current_ticks < target_ticks) {
		delay_usec(uint32_t(target_ticks - current_ticks));
	}
	current_ticks = get_ticks_usec();
	// A late frame is not followed by a burst of short ones, an early one sleeps at most
	// one period.
	const uint64_t lower = current_ticks > dynamic_delay ? current_ticks - dynamic_delay : 0;
	if (target_ticks < lower) {
		target_ticks = lower;
	}
	if (target_ticks > current_ticks + dynamic_delay) {
		target_ticks = current_ticks + dynamic_delay;
	}
}

void OS::_logv(bool p_err, const char *p_format, va_list p_list) {
	if (!(p_err ? _stderr_enabled : _stdout_enabled) || !_logger) {
		return;
	}
	_logger->logv(p_format, p_list, p_err);
}

void OS::print(const char *p_format, ...) {
	va_list argp;
	va_start(argp, p_format);
	_logv(false, p_format, argp);
	va_end(argp);
}

void OS::print_rich(const char *p_format, ...) {
	// The rich conversion happened before the call.
	va_list argp;
	va_start(argp, p_format);
	_logv(false, p_format, argp);
	va_end(argp);
}

void OS::printerr(const char *p_format, ...) {
	va_list argp;
	va_start(argp, p_format);
	_logv(true, p_format, argp);
	va_end(argp);
}

void OS::print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
		const char *p_rationale, bool p_editor_notify, ErrorType p_type,
		const Vector<const ScriptBacktrace *> &p_script_backtraces) {
	if (!_stderr_enabled || !_logger) {
		return;
	}
	_logger->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type, p_script_backtraces);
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

void OS::set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments) {
	_restart_on_exit = p_restart;
	_restart_commandline = p_restart_arguments;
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
