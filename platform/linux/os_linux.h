#pragma once

#include "core/os/mutex.h"
#include "core/os/os.h"

#include <ctime>
#include <unordered_map>

// The OS layer of this build: POSIX processes, environment and clocks, XDG folders.
class OS_Linux : public OS {
	timespec _start_time = {};
	MainLoop *_main_loop = nullptr;

	// Exit codes of child processes already reaped by a query.
	mutable Mutex _process_mutex;
	mutable std::unordered_map<ProcessID, int> _process_exit_codes;

	String _xdg_folder(const char *p_var, const char *p_home_relative) const;

public:
	// Names the calling native thread; Linux keeps at most 15 bytes of a name.
	static Error set_thread_name(const String &p_name);

	void initialize() override;
	void initialize_joypads() override {}
	void attach_main_loop(MainLoop *p_main_loop) override;
	void delete_main_loop() override;
	void finalize() override;
	void finalize_core() override {}

	bool _check_internal_feature_support(const String &p_feature) override;
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }

	String read_string_from_stdin(int64_t p_buffer_size = 1024) override;
	Vector<uint8_t> read_buffer_from_stdin(int64_t p_buffer_size = 1024) override;
	StdHandleType get_stdin_type() const override;
	StdHandleType get_stdout_type() const override;
	StdHandleType get_stderr_type() const override;

	Error get_entropy(uint8_t *r_buffer, int p_bytes) override;

	Error execute(const String &p_path, const Vector<String> &p_arguments, String *r_pipe = nullptr,
			int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr,
			bool p_open_console = false) override;
	Error create_process(const String &p_path, const Vector<String> &p_arguments, ProcessID *r_child_id = nullptr,
			bool p_open_console = false) override;
	Error kill(const ProcessID &p_pid) override;
	int get_process_id() const override;
	bool is_process_running(const ProcessID &p_pid) const override;
	int get_process_exit_code(const ProcessID &p_pid) const override;

	bool has_environment(const String &p_var) const override;
	String get_environment(const String &p_var) const override;
	void set_environment(const String &p_var, const String &p_value) const override;
	void unset_environment(const String &p_var) const override;

	String get_name() const override;
	String get_distribution_name() const override;
	String get_version() const override;

	MainLoop *get_main_loop() const override { return _main_loop; }

	DateTime get_datetime(bool p_utc = false) const override;
	TimeZoneInfo get_time_zone_info() const override;
	double get_unix_time() const override;

	void delay_usec(uint32_t p_usec) const override;
	uint64_t get_ticks_usec() const override;

	String get_data_dir() const override;
	String get_config_dir() const override;
	String get_cache_dir() const override;
	String get_temp_dir() const override;
	String get_user_data_path(const String &p_user_dir) const override;
	String expand_home_path(const String &p_path) const override;
	// Ctrl+C (SIGINT) breaks into the local debugger at the next script line while a
	// debugger runs; without one it ends the process as usual.
	void initialize_debugging() override;

	OS_Linux();
	~OS_Linux() override;
};
