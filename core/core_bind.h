#pragma once

// Script-facing service objects of the core: each forwards its script calls to the
// engine object it stands for.

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/os/keyboard.h"
#include "core/templates/hash_map.h"
#include "core/variant/variant.h"

namespace CoreBind {

// The "OS" service: processes, environment, system information, folders, delays and
// feature tags of the platform OS object.
class OS : public Object {
	QNCLASS(OS, Object);

	static OS *singleton;
	HashMap<String, bool> feature_cache;

protected:
	static void _bind_methods();
	static void _bind_compatibility_methods();
	Dictionary _execute_with_pipe_compat(const String &p_path, const Vector<String> &p_arguments);

public:
	enum RenderingDriver {
		RENDERING_DRIVER_VULKAN,
		RENDERING_DRIVER_OPENGL3,
		RENDERING_DRIVER_D3D12,
		RENDERING_DRIVER_METAL,
	};

	enum SystemDir {
		SYSTEM_DIR_DESKTOP,
		SYSTEM_DIR_DCIM,
		SYSTEM_DIR_DOCUMENTS,
		SYSTEM_DIR_DOWNLOADS,
		SYSTEM_DIR_MOVIES,
		SYSTEM_DIR_MUSIC,
		SYSTEM_DIR_PICTURES,
		SYSTEM_DIR_RINGTONES,
	};

	enum StdHandleType {
		STD_HANDLE_INVALID,
		STD_HANDLE_CONSOLE,
		STD_HANDLE_FILE,
		STD_HANDLE_PIPE,
		STD_HANDLE_UNKNOWN,
	};

	static OS *get_singleton() { return singleton; }

	int execute(const String &p_path, const Vector<String> &p_arguments, Array p_output = Array(),
			bool p_read_stderr = false, bool p_open_console = false);
	Dictionary execute_with_pipe(const String &p_path, const Vector<String> &p_arguments, bool p_blocking = true);
	int create_process(const String &p_path, const Vector<String> &p_arguments, bool p_open_console = false);
	int create_instance(const Vector<String> &p_arguments);
	Error open_with_program(const String &p_program_path, const Vector<String> &p_paths);
	Error kill(int p_pid);
	bool is_process_running(int p_pid) const;
	int get_process_exit_code(int p_pid) const;
	int get_process_id() const;

	StdHandleType get_stdin_type() const;
	StdHandleType get_stdout_type() const;
	StdHandleType get_stderr_type() const;

	bool has_environment(const String &p_var) const;
	String get_environment(const String &p_var) const;
	void set_environment(const String &p_var, const String &p_value) const;
	void unset_environment(const String &p_var) const;
	Vector<String> get_cmdline_args();
	Vector<String> get_cmdline_user_args();
	String get_executable_path() const;
	void set_restart_on_exit(bool p_restart, const Vector<String> &p_restart_arguments = Vector<String>());
	bool is_restart_on_exit_set() const;
	Vector<String> get_restart_on_exit_arguments() const;

	String get_name() const;
	String get_distribution_name() const;
	String get_version() const;
	String get_version_alias() const;
	String get_model_name() const;
	int get_processor_count() const;
	String get_processor_name() const;
	String get_unique_id() const;
	Vector<String> get_video_adapter_driver_info() const;
	String get_locale() const;
	String get_locale_language() const;
	uint64_t get_static_memory_usage() const { return 0; }
	uint64_t get_static_memory_peak_usage() const { return 0; }
	Dictionary get_memory_info() const;
	bool is_debug_build() const { return false; }
	bool is_stdout_verbose() const;
	bool is_userfs_persistent() const { return true; }
	bool is_sandboxed() const { return false; }
	bool has_feature(const String &p_feature) const;
	Vector<uint8_t> get_entropy(int p_bytes);
	String get_system_ca_certificates();

	Vector<String> get_system_fonts() const;
	String get_system_font_path(const String &p_font_name, int p_weight = 400, int p_stretch = 100,
			bool p_italic = false) const;
	Vector<String> get_system_font_path_for_text(const String &p_font_name, const String &p_text,
			const String &p_locale = String(), const String &p_script = String(), int p_weight = 400,
			int p_stretch = 100, bool p_italic = false) const;
	String get_user_data_dir() const;
	String get_config_dir() const;
	String get_data_dir() const;
	String get_cache_dir() const;
	String get_temp_dir() const;
	String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const;
	Error move_to_trash(const String &p_path) const;
	Error shell_open(const String &p_uri);
	Error shell_show_in_file_manager(const String &p_path, bool p_open_folder = true);
	void set_use_file_access_save_and_swap(bool p_enable);

	void delay_usec(int p_usec) const;
	void delay_msec(int p_msec) const;
	void set_low_processor_usage_mode(bool p_enabled);
	bool is_in_low_processor_usage_mode() const;
	void set_low_processor_usage_mode_sleep_usec(int p_usec);
	int get_low_processor_usage_mode_sleep_usec() const;
	void set_delta_smoothing(bool p_enabled);
	bool is_delta_smoothing_enabled() const;
	Error set_thread_name(const String &p_name);
	uint64_t get_thread_caller_id() const;
	uint64_t get_main_thread_id() const;

	String get_keycode_string(Key p_code) const;
	bool is_keycode_unicode(char32_t p_unicode) const;
	Key find_keycode_from_string(const String &p_code) const;
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	void alert(const String &p_alert, const String &p_title = "Alert!");
	void crash(const String &p_message);
	bool request_permission(const String &) { return true; }
	bool request_permissions() { return true; }
	Vector<String> get_granted_permissions() const { return Vector<String>(); }
	void revoke_granted_permissions() {}

	OS();
	~OS() override;
};

} // namespace CoreBind

VARIANT_ENUM_CAST(CoreBind::OS::RenderingDriver)
VARIANT_ENUM_CAST(CoreBind::OS::SystemDir)
VARIANT_ENUM_CAST(CoreBind::OS::StdHandleType)
VARIANT_ENUM_CAST(Key)
