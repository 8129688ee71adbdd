#pragma once

#include <cstdarg>

#include "core/os/time_enums.h"
#include "core/reporting/error_list.h"
#include "core/reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdint>

class Logger;
class CompositeLogger;
class Dictionary;
class Variant;
struct Rect2;
struct Vector2;
class MainLoop;
class ScriptBacktrace;
class Mutex;

// The engine's gateway to the operating system. Exactly one instance exists, made by
// the program main as the platform's subclass; every print and report ends in its
// logger. The operations without a body here are the platform's to supply.
class OS {
	static OS *singleton;
	static uint64_t target_ticks;

	String _execpath;
	Vector<String> _cmdline;
	Vector<String> _user_args;
	bool _low_processor_usage_mode = false;
	int _low_processor_usage_mode_sleep_usec = 10000;
	bool _delta_smoothing_enabled = false;
	bool _verbose_stdout = false;
	bool _debug_stdout = false;
	int _exit_code = 0;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	bool _writing_movie = false;
	CompositeLogger *_logger = nullptr;
	bool _restart_on_exit = false;
	Vector<String> _restart_commandline;
	bool _benchmarking = false;
	String _benchmark_file;
	bool (*_server_feature_callback)(const String &p_feature) = nullptr;
	bool _in_recovery_mode = false;

protected:
	// Takes ownership; the previous composite is deleted with its members.
	void _set_logger(CompositeLogger *p_logger);
	// One formatted line to the loggers, when that stream is enabled.
	void _logv(bool p_err, const char *p_format, va_list p_list);

	// The relative user folder name the settings ask for (no project settings are read
	// here; the caller passes the three values).
	static String _user_data_dir_relative_name(const String &p_app_name, bool p_use_custom_dir,
			const String &p_custom_dir_name, const String &p_engine_folder);

	static Variant _project_setting(const char *p_name, const Variant &p_fallback);

	// Dynamic part of the frame delay: the low-processor sleep or the frame-rate cap.
	uint64_t _dynamic_frame_delay_usec(bool p_can_draw) const;

public:
	typedef int64_t ProcessID;

	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	struct DateTime {
		int64_t year = 1970;
		Month month = MONTH_JANUARY;
		uint8_t day = 1;
		Weekday weekday = WEEKDAY_THURSDAY;
		uint8_t hour = 0;
		uint8_t minute = 0;
		uint8_t second = 0;
		bool dst = false;
	};

	struct TimeZoneInfo {
		int bias = 0; // minutes east of UTC
		String name;
	};

	static OS *get_singleton();

	// Platform start-up and clean-up.
	virtual void initialize() = 0;
	virtual void initialize_joypads() = 0;
	virtual void attach_main_loop(MainLoop *p_main_loop) = 0;
	virtual void delete_main_loop() = 0;
	virtual void finalize() = 0;
	virtual void finalize_core() = 0;

	virtual void set_command_line(const char *p_execpath, const Vector<String> &p_args, const Vector<String> &p_user_args);

	virtual bool _check_internal_feature_support(const String &p_feature) = 0;
	virtual Vector<String> get_video_adapter_driver_info() const = 0;
	virtual bool get_user_prefers_integrated_gpu() const { return false; }

	virtual String read_string_from_stdin(int64_t p_buffer_size = 1024) = 0;
	virtual Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size = 1024) = 0;
	virtual StdHandleType get_stdin_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stdout_type() const { return STD_HANDLE_UNKNOWN; }
	virtual StdHandleType get_stderr_type() const { return STD_HANDLE_UNKNOWN; }

	virtual Error get_entropy(uint8_t *r_buffer, int p_bytes) = 0;
	virtual String get_system_ca_certificates() { return String(); }
	// This build has no MIDI driver: every call reports that MIDI input is unsupported.
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	// Where a boot splash image of the given size is drawn in the window: scaled to the
	// window's height in a wide window, to its width otherwise, centred.
	virtual Rect2 calculate_boot_screen_rect(const Vector2 &p_window_size, const Vector2 &p_imgrect_size) const;

	virtual void alert(const String &p_alert, const String &p_title = "ALERT!");

	virtual Error open_dynamic_library(const String &p_path, void *&r_library_handle);
	virtual Error close_dynamic_library(void *p_library_handle);
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name,
			void *&r_symbol_handle, bool p_optional = false);

	virtual void set_low_processor_usage_mode(bool p_enabled);
	virtual bool is_in_low_processor_usage_mode() const;
	virtual void set_low_processor_usage_mode_sleep_usec(int p_usec);
	virtual int get_low_processor_usage_mode_sleep_usec() const;

	virtual Vector<String> get_system_fonts() const { return Vector<String>(); }
	virtual String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100,
			bool p_italic = false) const;
	virtual Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text,
			const String &p_locale = String(), const String &p_script = String(), int p_weight = 400,
			int p_stretch = 100, bool p_italic = false) const;
	virtual String get_executable_path() const;

	virtual Error execute(const String &p_path, const Vector<String> &p_arguments, String *r_pipe = nullptr,
			int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr,
			bool p_open_console = false) = 0;
	// "stdio", "stderr" and "pid" of a child on pipes; empty where the platform has none.
	virtual Dictionary execute_with_pipe(const String &p_path, const Vector<String> &p_arguments,
			bool p_blocking = true);
	virtual Error create_process(const String &p_path, const Vector<String> &p_arguments,
			ProcessID *r_child_id = nullptr, bool p_open_console = false) = 0;
	virtual Error create_instance(const Vector<String> &p_arguments, ProcessID *r_child_id = nullptr);
	virtual Error open_with_program(const String &p_program_path, const Vector<String> &p_paths);
	virtual Error kill(const ProcessID &p_pid) = 0;
	virtual int get_process_id() const { return -1; }
	virtual bool is_process_running(const ProcessID &p_pid) const = 0;
	virtual int get_process_exit_code(const ProcessID &p_pid) const = 0;
	virtual void vibrate_handheld(int p_duration_ms = 500, float p_amplitude = -1.0f) {
		(void)p_duration_ms;
		(void)p_amplitude;
	}

	virtual Error shell_open(const String &p_uri);
	// Opens the folder of the path (the path itself when it is a folder).
	virtual Error shell_show_in_file_manager(String p_path, bool p_open_folder = true);
	virtual Error set_cwd(const String &p_cwd);
	virtual String get_cwd() const;

	virtual bool has_environment(const String &p_var) const = 0;
	virtual String get_environment(const String &p_var) const = 0;
	virtual void set_environment(const String &p_var, const String &p_value) const = 0;
	virtual void unset_environment(const String &p_var) const = 0;
	virtual void load_shell_environment() const {}

	virtual String get_name() const = 0;
	virtual String get_os_identifier() const;
	virtual String get_distribution_name() const = 0;
	virtual String get_version() const = 0;
	virtual String get_version_alias() const { return get_version(); }
	virtual Vector<String> get_cmdline_args() const { return _cmdline; }
	virtual Vector<String> get_cmdline_user_args() const { return _user_args; }
	virtual Vector<String> get_cmdline_platform_args() const { return Vector<String>(); }
	virtual String get_model_name() const;

	virtual MainLoop *get_main_loop() const = 0;
	virtual void yield() {}

	virtual DateTime get_datetime(bool p_utc = false) const = 0;
	virtual TimeZoneInfo get_time_zone_info() const = 0;
	virtual double get_unix_time() const { return 0.0; }

	virtual void delay_usec(uint32_t p_usec) const = 0;
	virtual void add_frame_delay(bool p_can_draw, bool p_wake_for_events);
	virtual uint64_t get_frame_delay(bool p_can_draw) const;
	virtual uint64_t get_ticks_usec() const = 0;
	uint64_t get_ticks_msec() const { return get_ticks_usec() / 1000; }

	virtual bool is_userfs_persistent() const { return true; }
	virtual void set_in_recovery_mode(bool p_enabled) { _in_recovery_mode = p_enabled; }
	virtual bool is_in_recovery_mode() const { return _in_recovery_mode; }

	virtual String multibyte_to_string(const String &p_encoding, const Vector<uint8_t> &p_array) const;
	virtual Vector<uint8_t> string_to_multibyte(const String &p_encoding, const String &p_string) const;

	virtual void disable_crash_handler() {}
	virtual bool is_disable_crash_handler() const { return false; }
	virtual void initialize_debugging() {}

	virtual uint64_t get_static_memory_usage() const { return 0; }
	virtual uint64_t get_static_memory_peak_usage() const { return 0; }
	// "physical", "free", "available" and "stack", -1 where unknown.
	virtual Dictionary get_memory_info() const;

	virtual String get_locale() const;
	virtual uint64_t get_embedded_pck_offset() const { return 0; }

	virtual String get_engine_folder_name() const;
	virtual String get_data_dir() const;
	virtual String get_config_dir() const;
	virtual String get_cache_dir() const;
	virtual String get_temp_dir() const;
	virtual String get_bundle_resource_dir() const;
	virtual String get_bundle_icon_path() const { return String(); }
	virtual String get_bundle_icon_name() const { return String(); }
	virtual String get_user_data_path(const String &p_user_dir) const;
	virtual String get_user_data_dir() const;
	virtual String get_resource_dir() const;
	virtual String get_system_dir(int p_dir, bool p_shared_storage = true) const;
	virtual String expand_home_path(const String &p_path) const { return p_path; }
	virtual Error move_to_trash(const String &p_path);

	virtual int get_exit_status() const { return _exit_code; }
	virtual void set_exit_status(int p_code) { _exit_code = p_code; }

	virtual int get_processor_count() const;
	virtual String get_processor_name() const { return String(); }
	virtual int get_default_thread_pool_size() const { return get_processor_count(); }

	virtual String get_unique_id() const { return String(); }
	virtual bool is_sandboxed() const { return false; }
	virtual bool request_permission(const String &p_name) {
		(void)p_name;
		return true;
	}
	virtual bool request_permissions() { return true; }
	virtual Vector<String> get_granted_permissions() const { return Vector<String>(); }
	virtual void revoke_granted_permissions() {}

	virtual void process_and_drop_events() {}
	virtual void benchmark_hook() {}
	virtual void main_loop_end_hook() {}

	virtual int get_preferred_texture_format() const { return 0; }
	virtual void load_platform_extensions() const {}
	virtual String get_platform_string(int p_kind) const;

	virtual ~OS();

	// Non-virtual operations.
	String get_locale_language() const;

	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_rich(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void print_error(const char *p_function, const char *p_file, int p_line, const char *p_code,
			const char *p_rationale, bool p_editor_notify = false, ErrorType p_type = ERROR_TYPE_ERROR,
			const Vector<const ScriptBacktrace *> &p_script_backtraces = Vector<const ScriptBacktrace *>());

	// Ownership passes to the OS.
	void add_logger(Logger *p_logger);
	CompositeLogger *get_logger() const { return _logger; }

	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_verbose_stdout(bool p_enabled) { _verbose_stdout = p_enabled; }
	bool is_stdout_debug_enabled() const { return _debug_stdout; }
	void set_debug_stdout(bool p_enabled) { _debug_stdout = p_enabled; }
	bool is_stdout_enabled() const { return _stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }
	bool is_writing_movie() const { return _writing_movie; }
	void set_writing_movie(bool p_enabled) { _writing_movie = p_enabled; }

	bool is_delta_smoothing_enabled() const { return _delta_smoothing_enabled; }
	void set_delta_smoothing(bool p_enabled) { _delta_smoothing_enabled = p_enabled; }

	void set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments);
	bool is_restart_on_exit_set() const { return _restart_on_exit; }
	Vector<String> get_restart_on_exit_arguments() const { return _restart_commandline; }

	bool is_use_benchmark_set() const { return _benchmarking; }
	void set_use_benchmark(bool p_use_benchmark) { _benchmarking = p_use_benchmark; }
	String get_benchmark_file() const { return _benchmark_file; }
	void set_benchmark_file(const String &p_benchmark_file) { _benchmark_file = p_benchmark_file; }

	void set_server_feature_callback(bool (*p_callback)(const String &p_feature)) {
		_server_feature_callback = p_callback;
	}

	bool has_feature(const String &p_feature);
	static String make_safe_dir_name(const String &p_name, bool p_allow_paths = false);
	// Creates the user data folder when it does not exist yet; a failure is reported.
	void ensure_user_data_dir();
	// Removes the recovery-mode lock file from the user data folder, if there is one.
	void remove_lock_file();

	OS();
	OS(const OS &) = delete;
	OS &operator=(const OS &) = delete;
};
