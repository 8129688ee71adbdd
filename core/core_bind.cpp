#include "core/core_bind.h"

#include "core/io/file_access.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/reporting/error_macros.h"

namespace CoreBind {

OS *OS::singleton = nullptr;

namespace {
::OS *platform() {
	return ::OS::get_singleton();
}
} // namespace

#define PLATFORM_OR_RETURN(m_retval) \
	::OS *os = platform();           \
	if (os == nullptr) {             \
		return m_retval;             \
	}

int OS::execute(const String &p_path, const Vector<String> &p_arguments, Array p_output, bool p_read_stderr,
		bool p_open_console) {
	PLATFORM_OR_RETURN(-1)
	String pipe;
	int exitcode = 0;
	const Error err = os->execute(p_path, p_arguments, &pipe, &exitcode, p_read_stderr, nullptr, p_open_console);
	if (!ClassDB::is_default_array(p_output)) {
		p_output.push_back(pipe);
	}
	return err != OK ? -1 : exitcode;
}

Dictionary OS::execute_with_pipe(const String &p_path, const Vector<String> &p_arguments, bool p_blocking) {
	PLATFORM_OR_RETURN(Dictionary())
	return os->execute_with_pipe(p_path, p_arguments, p_blocking);
}

Dictionary OS::_execute_with_pipe_compat(const String &p_path, const Vector<String> &p_arguments) {
	return execute_with_pipe(p_path, p_arguments, true);
}

int OS::create_process(const String &p_path, const Vector<String> &p_arguments, bool p_open_console) {
	PLATFORM_OR_RETURN(-1)
	::OS::ProcessID pid = 0;
	const Error err = os->create_process(p_path, p_arguments, &pid, p_open_console);
	return err != OK ? -1 : int(pid);
}

int OS::create_instance(const Vector<String> &p_arguments) {
	PLATFORM_OR_RETURN(-1)
	::OS::ProcessID pid = 0;
	const Error err = os->create_instance(p_arguments, &pid);
	return err != OK ? -1 : int(pid);
}

Error OS::open_with_program(const String &p_program_path, const Vector<String> &p_paths) {
	PLATFORM_OR_RETURN(ERR_UNAVAILABLE)
	return os->open_with_program(p_program_path, p_paths);
}

Error OS::kill(int p_pid) {
	PLATFORM_OR_RETURN(FAILED)
	return os->kill(::OS::ProcessID(p_pid));
}

bool OS::is_process_running(int p_pid) const {
	PLATFORM_OR_RETURN(false)
	return os->is_process_running(::OS::ProcessID(p_pid));
}

int OS::get_process_exit_code(int p_pid) const {
	PLATFORM_OR_RETURN(-1)
	return os->get_process_exit_code(::OS::ProcessID(p_pid));
}

int OS::get_process_id() const {
	PLATFORM_OR_RETURN(-1)
	return os->get_process_id();
}

OS::StdHandleType OS::get_stdin_type() const {
	PLATFORM_OR_RETURN(STD_HANDLE_UNKNOWN)
	return StdHandleType(os->get_stdin_type());
}

OS::StdHandleType OS::get_stdout_type() const {
	PLATFORM_OR_RETURN(STD_HANDLE_UNKNOWN)
	return StdHandleType(os->get_stdout_type());
}

OS::StdHandleType OS::get_stderr_type() const {
	PLATFORM_OR_RETURN(STD_HANDLE_UNKNOWN)
	return StdHandleType(os->get_stderr_type());
}

bool OS::has_environment(const String &p_var) const {
	PLATFORM_OR_RETURN(false)
	return os->has_environment(p_var);
}

String OS::get_environment(const String &p_var) const {
	PLATFORM_OR_RETURN(String())
	return os->get_environment(p_var);
}

void OS::set_environment(const String &p_var, const String &p_value) const {
	PLATFORM_OR_RETURN()
	os->set_environment(p_var, p_value);
}

void OS::unset_environment(const String &p_var) const {
	PLATFORM_OR_RETURN()
	os->unset_environment(p_var);
}

Vector<String> OS::get_cmdline_args() {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_cmdline_args();
}

Vector<String> OS::get_cmdline_user_args() {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_cmdline_user_args();
}

String OS::get_executable_path() const {
	PLATFORM_OR_RETURN(String())
	return os->get_executable_path();
}

void OS::set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments) {
	PLATFORM_OR_RETURN()
	os->set_restart_on_exit(p_restart, p_restart_arguments);
}

bool OS::is_restart_on_exit_set() const {
	PLATFORM_OR_RETURN(false)
	return os->is_restart_on_exit_set();
}

Vector<String> OS::get_restart_on_exit_arguments() const {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_restart_on_exit_arguments();
}

String OS::get_name() const {
	PLATFORM_OR_RETURN(String())
	return os->get_name();
}

String OS::get_distribution_name() const {
	PLATFORM_OR_RETURN(String())
	return os->get_distribution_name();
}

String OS::get_version() const {
	PLATFORM_OR_RETURN(String())
	return os->get_version();
}

String OS::get_version_alias() const {
	PLATFORM_OR_RETURN(String())
	return os->get_version_alias();
}

String OS::get_model_name() const {
	PLATFORM_OR_RETURN(String())
	return os->get_model_name();
}

int OS::get_processor_count() const {
	PLATFORM_OR_RETURN(1)
	return os->get_processor_count();
}

String OS::get_processor_name() const {
	PLATFORM_OR_RETURN(String())
	return os->get_processor_name();
}

String OS::get_unique_id() const {
	PLATFORM_OR_RETURN(String())
	return os->get_unique_id();
}

Vector<String> OS::get_video_adapter_driver_info() const {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_video_adapter_driver_info();
}

String OS::get_locale() const {
	PLATFORM_OR_RETURN(String())
	return os->get_locale();
}

String OS::get_locale_language() const {
	PLATFORM_OR_RETURN(String())
	return os->get_locale_language();
}

bool OS::is_stdout_verbose() const {
	PLATFORM_OR_RETURN(false)
	return os->is_stdout_verbose();
}

bool OS::has_feature(const String &p_feature) const {
	const bool *cached = feature_cache.getptr(p_feature);
	if (cached) {
		return *cached;
	}
	PLATFORM_OR_RETURN(false)
	const bool answer = os->has_feature(p_feature);
	// The cache is filled lazily from a const query; it never changes an answer.
	const_cast<OS *>(this)->feature_cache[p_feature] = answer;
	return answer;
}

Vector<uint8_t> OS::get_entropy(int p_bytes) {
	Vector<uint8_t> buffer;
	if (buffer.resize(p_bytes) != OK) {
		return Vector<uint8_t>();
	}
	PLATFORM_OR_RETURN(Vector<uint8_t>())
	const Error err = os->get_entropy(buffer.ptrw(), p_bytes);
	ERR_FAIL_COND_V(err != OK, Vector<uint8_t>());
	return buffer;
}

String OS::get_system_ca_certificates() {
	PLATFORM_OR_RETURN(String())
	return os->get_system_ca_certificates();
}

Vector<String> OS::get_system_fonts() const {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_system_fonts();
}

String OS::get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const {
	PLATFORM_OR_RETURN(String())
	return os->get_system_font_path(p_font_name, p_weight, p_stretch, p_italic);
}

Vector<String> OS::get_system_font_path_for_text(const String &p_font_name, const String &p_text,
		const String &p_locale, const String &p_script, int p_weight, int p_stretch, bool p_italic) const {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_system_font_path_for_text(p_font_name, p_text, p_locale, p_script, p_weight, p_stretch, p_italic);
}

String OS::get_user_data_dir() const {
	PLATFORM_OR_RETURN(String())
	return os->get_user_data_dir();
}

String OS::get_config_dir() const {
	PLATFORM_OR_RETURN(String())
	return os->get_config_dir();
}

String OS::get_data_dir() const {
	PLATFORM_OR_RETURN(String())
	return os->get_data_dir();
}

String OS::get_cache_dir() const {
	PLATFORM_OR_RETURN(String())
	return os->get_cache_dir();
}

String OS::get_temp_dir() const {
	PLATFORM_OR_RETURN(String())
	return os->get_temp_dir();
}

String OS::get_system_dir(SystemDir p_dir, bool p_shared_storage) const {
	PLATFORM_OR_RETURN(String())
	return os->get_system_dir(int(p_dir), p_shared_storage);
}

Error OS::move_to_trash(const String &p_path) const {
	PLATFORM_OR_RETURN(FAILED)
	return os->move_to_trash(p_path);
}

Error OS::shell_open(const String &p_uri) {
	if (p_uri.begins_with("res://")) {
		WARN_PRINT("Attempting to open an URL with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to "
				   "convert a Quarn-specific path to a system path before opening it with `OS.shell_open()`.");
	} else if (p_uri.begins_with("user://")) {
		WARN_PRINT("Attempting to open an URL with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to "
				   "convert a Quarn-specific path to a system path before opening it with `OS.shell_open()`.");
	}
	PLATFORM_OR_RETURN(ERR_UNAVAILABLE)
	return os->shell_open(p_uri);
}

Error OS::shell_show_in_file_manager(const String &p_path, bool p_open_folder) {
	if (p_path.begins_with("res://")) {
		WARN_PRINT("Attempting to explore file path with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` "
				   "to convert a Quarn-specific path to a system path before opening it with "
				   "`OS.shell_show_in_file_manager()`.");
	} else if (p_path.begins_with("user://")) {
		WARN_PRINT("Attempting to explore file path with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` "
				   "to convert a Quarn-specific path to a system path before opening it with "
				   "`OS.shell_show_in_file_manager()`.");
	}
	PLATFORM_OR_RETURN(ERR_UNAVAILABLE)
	return os->shell_show_in_file_manager(p_path, p_open_folder);
}

Dictionary OS::get_memory_info() const {
	PLATFORM_OR_RETURN(Dictionary())
	return os->get_memory_info();
}

void OS::set_use_file_access_save_and_swap(bool p_enable) {
	FileAccess::set_save_and_swap_enabled(p_enable);
}

void OS::delay_usec(int p_usec) const {
	ERR_FAIL_COND_MSG(p_usec < 0,
			"Can't sleep for " + String::num_int64(p_usec) +
					" microseconds. The delay provided must be greater than or equal to 0 microseconds.");
	PLATFORM_OR_RETURN()
	os->delay_usec(uint32_t(p_usec));
}

void OS::delay_msec(int p_msec) const {
	ERR_FAIL_COND_MSG(p_msec < 0,
			"Can't sleep for " + String::num_int64(p_msec) +
					" milliseconds. The delay provided must be greater than or equal to 0 milliseconds.");
	PLATFORM_OR_RETURN()
	// Computed in 32 bits, as the platform delay takes a 32-bit count.
	os->delay_usec(uint32_t(p_msec) * 1000u);
}

void OS::set_low_processor_usage_mode(bool p_enabled) {
	PLATFORM_OR_RETURN()
	os->set_low_processor_usage_mode(p_enabled);
}

bool OS::is_in_low_processor_usage_mode() const {
	PLATFORM_OR_RETURN(false)
	return os->is_in_low_processor_usage_mode();
}

void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) {
	PLATFORM_OR_RETURN()
	os->set_low_processor_usage_mode_sleep_usec(p_usec);
}

int OS::get_low_processor_usage_mode_sleep_usec() const {
	PLATFORM_OR_RETURN(0)
	return os->get_low_processor_usage_mode_sleep_usec();
}

void OS::set_delta_smoothing(bool p_enabled) {
	PLATFORM_OR_RETURN()
	os->set_delta_smoothing(p_enabled);
}

bool OS::is_delta_smoothing_enabled() const {
	PLATFORM_OR_RETURN(false)
	return os->is_delta_smoothing_enabled();
}

Error OS::set_thread_name(const String &p_name) {
	return Thread::set_name(p_name);
}

uint64_t OS::get_thread_caller_id() const {
	return Thread::get_caller_id();
}

uint64_t OS::get_main_thread_id() const {
	return Thread::MAIN_ID;
}

String OS::get_keycode_string(Key p_code) const {
	return key_code_to_string(p_code);
}

bool OS::is_keycode_unicode(char32_t p_unicode) const {
	return key_code_has_unicode(Key(p_unicode));
}

Key OS::find_keycode_from_string(const String &p_code) const {
	return key_code_from_string(p_code);
}

Vector<String> OS::get_connected_midi_inputs() {
	PLATFORM_OR_RETURN(Vector<String>())
	return os->get_connected_midi_inputs();
}

void OS::open_midi_inputs() {
	PLATFORM_OR_RETURN()
	os->open_midi_inputs();
}

void OS::close_midi_inputs() {
	PLATFORM_OR_RETURN()
	os->close_midi_inputs();
}

void OS::alert(const String &p_alert, const String &p_title) {
	PLATFORM_OR_RETURN()
	os->alert(p_alert, p_title);
}

void OS::crash(const String &p_message) {
	qn_report_msg("crash", "core/core_bind", __LINE__, "FATAL: Method/function failed.", p_message);
	flush_stdout();
	QN_TRAP();
}

#undef PLATFORM_OR_RETURN

OS::OS() {
	singleton = this;
}

OS::~OS() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

void OS::_bind_compatibility_methods() {
	ClassDB::bind_compatibility_method(D_METHOD("execute_with_pipe", "path", "arguments"),
			&OS::_execute_with_pipe_compat);
}

void OS::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_entropy", "size"), &OS::get_entropy);
	ClassDB::bind_method(D_METHOD("get_system_ca_certificates"), &OS::get_system_ca_certificates);
	ClassDB::bind_method(D_METHOD("get_connected_midi_inputs"), &OS::get_connected_midi_inputs);
	ClassDB::bind_method(D_METHOD("open_midi_inputs"), &OS::open_midi_inputs);
	ClassDB::bind_method(D_METHOD("close_midi_inputs"), &OS::close_midi_inputs);

	ClassDB::bind_method(D_METHOD("alert", "text", "title"), &OS::alert, DEFVAL("Alert!"));
	ClassDB::bind_method(D_METHOD("crash", "message"), &OS::crash);

	ClassDB::bind_method(D_METHOD("set_low_processor_usage_mode", "enable"), &OS::set_low_processor_usage_mode);
	ClassDB::bind_method(D_METHOD("is_in_low_processor_usage_mode"), &OS::is_in_low_processor_usage_mode);
	ClassDB::bind_method(D_METHOD("set_low_processor_usage_mode_sleep_usec", "usec"),
			&OS::set_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method(D_METHOD("get_low_processor_usage_mode_sleep_usec"),
			&OS::get_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method(D_METHOD("set_delta_smoothing", "delta_smoothing_enabled"), &OS::set_delta_smoothing);
	ClassDB::bind_method(D_METHOD("is_delta_smoothing_enabled"), &OS::is_delta_smoothing_enabled);

	ClassDB::bind_method(D_METHOD("get_processor_count"), &OS::get_processor_count);
	ClassDB::bind_method(D_METHOD("get_processor_name"), &OS::get_processor_name);
	ClassDB::bind_method(D_METHOD("get_system_fonts"), &OS::get_system_fonts);
	ClassDB::bind_method(D_METHOD("get_system_font_path", "font_name", "weight", "stretch", "italic"),
			&OS::get_system_font_path, DEFVAL(400), DEFVAL(100), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_system_font_path_for_text", "font_name", "text", "locale", "script", "weight",
								 "stretch", "italic"),
			&OS::get_system_font_path_for_text, DEFVAL(String()), DEFVAL(String()), DEFVAL(400), DEFVAL(100),
			DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_executable_path"), &OS::get_executable_path);

	ClassDB::bind_method(D_METHOD("execute", "path", "arguments", "output", "read_stderr", "open_console"),
			&OS::execute, DEFVAL(ClassDB::default_array), DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("execute_with_pipe", "path", "arguments", "blocking"), &OS::execute_with_pipe,
			DEFVAL(true));
	ClassDB::bind_method(D_METHOD("create_process", "path", "arguments", "open_console"), &OS::create_process,
			DEFVAL(false));
	ClassDB::bind_method(D_METHOD("create_instance", "arguments"), &OS::create_instance);
	ClassDB::bind_method(D_METHOD("open_with_program", "program_path", "paths"), &OS::open_with_program);
	ClassDB::bind_method(D_METHOD("kill", "pid"), &OS::kill);
	ClassDB::bind_method(D_METHOD("shell_open", "uri"), &OS::shell_open);
	ClassDB::bind_method(D_METHOD("shell_show_in_file_manager", "file_or_dir_path", "open_folder"),
			&OS::shell_show_in_file_manager, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_process_running", "pid"), &OS::is_process_running);
	ClassDB::bind_method(D_METHOD("get_process_exit_code", "pid"), &OS::get_process_exit_code);
	ClassDB::bind_method(D_METHOD("get_process_id"), &OS::get_process_id);

	ClassDB::bind_method(D_METHOD("has_environment", "variable"), &OS::has_environment);
	ClassDB::bind_method(D_METHOD("get_environment", "variable"), &OS::get_environment);
	ClassDB::bind_method(D_METHOD("set_environment", "variable", "value"), &OS::set_environment);
	ClassDB::bind_method(D_METHOD("unset_environment", "variable"), &OS::unset_environment);

	ClassDB::bind_method(D_METHOD("get_name"), &OS::get_name);
	ClassDB::bind_method(D_METHOD("get_distribution_name"), &OS::get_distribution_name);
	ClassDB::bind_method(D_METHOD("get_version"), &OS::get_version);
	ClassDB::bind_method(D_METHOD("get_version_alias"), &OS::get_version_alias);
	ClassDB::bind_method(D_METHOD("get_cmdline_args"), &OS::get_cmdline_args);
	ClassDB::bind_method(D_METHOD("get_cmdline_user_args"), &OS::get_cmdline_user_args);

	ClassDB::bind_method(D_METHOD("get_video_adapter_driver_info"), &OS::get_video_adapter_driver_info);

	ClassDB::bind_method(D_METHOD("set_restart_on_exit", "restart", "arguments"), &OS::set_restart_on_exit,
			DEFVAL(Vector<String>()));
	ClassDB::bind_method(D_METHOD("is_restart_on_exit_set"), &OS::is_restart_on_exit_set);
	ClassDB::bind_method(D_METHOD("get_restart_on_exit_arguments"), &OS::get_restart_on_exit_arguments);

	ClassDB::bind_method(D_METHOD("delay_usec", "usec"), &OS::delay_usec);
	ClassDB::bind_method(D_METHOD("delay_msec", "msec"), &OS::delay_msec);
	ClassDB::bind_method(D_METHOD("get_locale"), &OS::get_locale);
	ClassDB::bind_method(D_METHOD("get_locale_language"), &OS::get_locale_language);
	ClassDB::bind_method(D_METHOD("get_model_name"), &OS::get_model_name);

	ClassDB::bind_method(D_METHOD("is_userfs_persistent"), &OS::is_userfs_persistent);
	ClassDB::bind_method(D_METHOD("is_stdout_verbose"), &OS::is_stdout_verbose);

	ClassDB::bind_method(D_METHOD("is_debug_build"), &OS::is_debug_build);

	ClassDB::bind_method(D_METHOD("get_static_memory_usage"), &OS::get_static_memory_usage);
	ClassDB::bind_method(D_METHOD("get_static_memory_peak_usage"), &OS::get_static_memory_peak_usage);
	ClassDB::bind_method(D_METHOD("get_memory_info"), &OS::get_memory_info);

	ClassDB::bind_method(D_METHOD("move_to_trash", "path"), &OS::move_to_trash);
	ClassDB::bind_method(D_METHOD("get_user_data_dir"), &OS::get_user_data_dir);
	ClassDB::bind_method(D_METHOD("get_system_dir", "dir", "shared_storage"), &OS::get_system_dir, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_config_dir"), &OS::get_config_dir);
	ClassDB::bind_method(D_METHOD("get_data_dir"), &OS::get_data_dir);
	ClassDB::bind_method(D_METHOD("get_cache_dir"), &OS::get_cache_dir);
	ClassDB::bind_method(D_METHOD("get_temp_dir"), &OS::get_temp_dir);
	ClassDB::bind_method(D_METHOD("get_unique_id"), &OS::get_unique_id);

	ClassDB::bind_method(D_METHOD("get_keycode_string", "code"), &OS::get_keycode_string);
	ClassDB::bind_method(D_METHOD("is_keycode_unicode", "code"), &OS::is_keycode_unicode);
	ClassDB::bind_method(D_METHOD("find_keycode_from_string", "string"), &OS::find_keycode_from_string);

	ClassDB::bind_method(D_METHOD("set_use_file_access_save_and_swap", "enabled"),
			&OS::set_use_file_access_save_and_swap);

	ClassDB::bind_method(D_METHOD("set_thread_name", "name"), &OS::set_thread_name);
	ClassDB::bind_method(D_METHOD("get_thread_caller_id"), &OS::get_thread_caller_id);
	ClassDB::bind_method(D_METHOD("get_main_thread_id"), &OS::get_main_thread_id);

	ClassDB::bind_method(D_METHOD("has_feature", "tag_name"), &OS::has_feature);
	ClassDB::bind_method(D_METHOD("is_sandboxed"), &OS::is_sandboxed);

	ClassDB::bind_method(D_METHOD("request_permission", "name"), &OS::request_permission);
	ClassDB::bind_method(D_METHOD("request_permissions"), &OS::request_permissions);
	ClassDB::bind_method(D_METHOD("get_granted_permissions"), &OS::get_granted_permissions);
	ClassDB::bind_method(D_METHOD("revoke_granted_permissions"), &OS::revoke_granted_permissions);

	ClassDB::bind_method(D_METHOD("get_stdin_type"), &OS::get_stdin_type);
	ClassDB::bind_method(D_METHOD("get_stdout_type"), &OS::get_stdout_type);
	ClassDB::bind_method(D_METHOD("get_stderr_type"), &OS::get_stderr_type);

	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "low_processor_usage_mode"), "set_low_processor_usage_mode",
			"is_in_low_processor_usage_mode");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_INT, "low_processor_usage_mode_sleep_usec"),
			"set_low_processor_usage_mode_sleep_usec", "get_low_processor_usage_mode_sleep_usec");
	ADD_PROPERTY(PropertyInfo(Variant::TYPE_BOOL, "delta_smoothing"), "set_delta_smoothing",
			"is_delta_smoothing_enabled");

	ClassDB::set_default_property_value(get_class_static(), "low_processor_usage_mode", false);
	ClassDB::set_default_property_value(get_class_static(), "low_processor_usage_mode_sleep_usec", 6900);

	BIND_ENUM_CONSTANT(RENDERING_DRIVER_VULKAN);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_OPENGL3);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_D3D12);
	BIND_ENUM_CONSTANT(RENDERING_DRIVER_METAL);

	BIND_ENUM_CONSTANT(SYSTEM_DIR_DESKTOP);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DCIM);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DOCUMENTS);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_DOWNLOADS);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_MOVIES);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_MUSIC);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_PICTURES);
	BIND_ENUM_CONSTANT(SYSTEM_DIR_RINGTONES);

	BIND_ENUM_CONSTANT(STD_HANDLE_INVALID);
	BIND_ENUM_CONSTANT(STD_HANDLE_CONSOLE);
	BIND_ENUM_CONSTANT(STD_HANDLE_FILE);
	BIND_ENUM_CONSTANT(STD_HANDLE_PIPE);
	BIND_ENUM_CONSTANT(STD_HANDLE_UNKNOWN);
}

} // namespace CoreBind
