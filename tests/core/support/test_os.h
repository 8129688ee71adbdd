#pragma once

// An OS object for tests of the core: the platform operations answer fixed values and
// the clock is set by hand.

#include "core/os/os.h"

class TestOS : public OS {
public:
	String name = "TestPlatform";
	uint64_t ticks_usec = 0;
	// Each delay advances the clock by the time slept.
	mutable Vector<uint32_t> delays;
	String user_data_root = "/data";

	void initialize() override {}
	void initialize_joypads() override {}
	void attach_main_loop(MainLoop *) override {}
	void delete_main_loop() override {}
	void finalize() override {}
	void finalize_core() override {}
	bool _check_internal_feature_support(const String &p_feature) override { return p_feature == "test_internal"; }
	Vector<String> get_video_adapter_driver_info() const override { return Vector<String>(); }
	String read_string_from_stdin(int64_t) override { return String(); }
	Vector<uint8_t> read_buffer_from_stdin(int64_t) override { return Vector<uint8_t>(); }
	Error get_entropy(uint8_t *, int) override { return FAILED; }
	Error execute(const String &, const Vector<String> &, String *, int *, bool, Mutex *, bool) override {
		return FAILED;
	}
	Error create_process(const String &, const Vector<String> &, ProcessID *, bool) override { return FAILED; }
	Error kill(const ProcessID &) override { return FAILED; }
	bool is_process_running(const ProcessID &) const override { return false; }
	int get_process_exit_code(const ProcessID &) const override { return -1; }
	bool has_environment(const String &) const override { return false; }
	String get_environment(const String &) const override { return String(); }
	void set_environment(const String &, const String &) const override {}
	void unset_environment(const String &) const override {}
	String get_name() const override { return name; }
	String get_distribution_name() const override { return String(); }
	String get_version() const override { return "1.0"; }
	MainLoop *get_main_loop() const override { return nullptr; }
	DateTime get_datetime(bool) const override { return DateTime(); }
	TimeZoneInfo get_time_zone_info() const override { return TimeZoneInfo(); }
	void delay_usec(uint32_t p_usec) const override {
		delays.push_back(p_usec);
		const_cast<TestOS *>(this)->ticks_usec += p_usec;
	}
	uint64_t get_ticks_usec() const override { return ticks_usec; }
	String get_user_data_path(const String &p_user_dir) const override { return user_data_root + "/" + p_user_dir; }

	// Exposes the relative user folder computation to the tests.
	static String user_dir_name(const String &p_app_name, bool p_use_custom, const String &p_custom) {
		return _user_data_dir_relative_name(p_app_name, p_use_custom, p_custom, "quarn");
	}
	uint64_t dynamic_frame_delay(bool p_can_draw) const { return _dynamic_frame_delay_usec(p_can_draw); }
};
