#include "core/os/os.h"

#include "core/config/engine.h"
#include "core/io/logger.h"
#include "core/os/memory.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <string>

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

class LineLogger : public Logger {
	std::string *out;

public:
	explicit LineLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buf[256];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		*out += p_err ? "E|" : "O|";
		*out += buf;
	}
};

TEST(OS, FreshObjectDefaults) {
	EXPECT_EQ(OS::get_singleton(), nullptr);
	{
		TestOS os;
		EXPECT_EQ(OS::get_singleton(), &os);
		EXPECT_EQ(os.get_low_processor_usage_mode_sleep_usec(), 10000);
		EXPECT_FALSE(os.is_in_low_processor_usage_mode());
		EXPECT_TRUE(os.is_stdout_enabled());
		EXPECT_TRUE(os.is_stderr_enabled());
		EXPECT_FALSE(os.is_stdout_verbose());
		EXPECT_FALSE(os.is_delta_smoothing_enabled());
		EXPECT_FALSE(os.is_restart_on_exit_set());
		EXPECT_EQ(os.get_exit_status(), 0);
		ASSERT_NE(os.get_logger(), nullptr);
		EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
		EXPECT_TRUE(os.get_executable_path().is_empty());
		EXPECT_EQ(os.get_cmdline_args().size(), 0);
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
}

TEST(OS, BaseDefaults) {
	TestOS os;
	void *handle = nullptr;
	EXPECT_EQ(os.open_dynamic_library("lib.so", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.close_dynamic_library(nullptr), ERR_UNAVAILABLE);
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(nullptr, "f", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.shell_open("file:///tmp"), ERR_UNAVAILABLE);
	EXPECT_EQ(os.set_cwd("/tmp"), ERR_CANT_OPEN);
	EXPECT_EQ(os.get_cwd(), ".");
	EXPECT_EQ(os.move_to_trash("/x"), FAILED);
	EXPECT_EQ(os.get_stdin_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(os.get_stdout_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(os.get_stderr_type(), OS::STD_HANDLE_UNKNOWN);
	EXPECT_EQ(os.get_process_id(), -1);
	EXPECT_EQ(os.get_model_name(), "GenericDevice");
	EXPECT_EQ(os.get_locale(), "en");
	EXPECT_EQ(os.get_engine_folder_name(), "quarn");
	for (const String &dir : { os.get_data_dir(), os.get_config_dir(), os.get_cache_dir(), os.get_temp_dir(),
				 os.get_system_dir(0), os.get_bundle_resource_dir() }) {
		EXPECT_EQ(dir, ".");
	}
	EXPECT_EQ(os.get_unix_time(), 0.0);
	EXPECT_TRUE(os.is_userfs_persistent());
	EXPECT_EQ(os.get_version_alias(), "1.0");
	EXPECT_TRUE(os.get_system_ca_certificates().is_empty());
	EXPECT_EQ(os.expand_home_path("~/x"), "~/x");
	EXPECT_GE(os.get_processor_count(), 1);
	EXPECT_EQ(os.get_default_thread_pool_size(), os.get_processor_count());
}

TEST(OS, CommandLineIsStoredAndCopied) {
	TestOS os;
	Vector<String> args;
	args.push_back("--verbose");
	args.push_back("--");
	Vector<String> user;
	user.push_back("level=2");
	os.set_command_line("/opt/h\xC3\xA9/run", args, user); // UTF-8 decoded
	EXPECT_EQ(utf8(os.get_executable_path()), "/opt/h\xC3\xA9/run");
	EXPECT_EQ(os.get_executable_path().length(), 11);
	EXPECT_EQ(os.get_cmdline_args(), args);
	EXPECT_EQ(os.get_cmdline_user_args(), user);
}

TEST(OS, PrintFollowsTheStreamFlags) {
	std::string logged;
	TestOS os;
	os.add_logger(memnew(LineLogger(&logged)));
	CaptureStdout();
	CaptureStderr();
	os.print("a %d\n", 1);
	os.print_rich("b\n");
	os.set_stdout_enabled(false);
	os.print("hidden\n");
	os.printerr("still %s\n", "here");
	os.set_stderr_enabled(false);
	os.printerr("hidden too\n");
	os.print_error("fn", "f.cpp", 3, "cond", "msg");
	EXPECT_EQ(GetCapturedStdout(), "a 1\nb\n");
	EXPECT_EQ(GetCapturedStderr(), "still here\n");
	EXPECT_EQ(logged, "O|a 1\nO|b\nE|still here\n");
}

TEST(OS, AddLoggerWithoutCompositeCreatesOne) {
	class BareOS : public TestOS {
	public:
		BareOS() { _set_logger(nullptr); }
	};
	std::string logged;
	BareOS os;
	ASSERT_EQ(os.get_logger(), nullptr);
	os.print("dropped\n"); // no logger: nothing happens
	os.add_logger(memnew(LineLogger(&logged)));
	ASSERT_NE(os.get_logger(), nullptr);
	EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
	os.print("x\n");
	EXPECT_EQ(logged, "O|x\n");
}

TEST(OS, IdentifierIsTheLowerCaseName) {
	TestOS os;
	os.name = "Windows";
	EXPECT_EQ(os.get_os_identifier(), "windows");
	os.name = "Linux";
	EXPECT_EQ(os.get_os_identifier(), "linux");
	// The String lower-casing, so beyond ASCII too.
	os.name = U"\u00C9CLAIR OS";
	EXPECT_EQ(os.get_os_identifier(), U"\u00E9clair os");
}

TEST(OS, LocaleLanguage) {
	class LocaleOS : public TestOS {
	public:
		String locale;
		String get_locale() const override { return locale; }
	};
	LocaleOS os;
	const struct {
		const char *locale;
		const char *language;
	} cases[] = { { "en_US", "en" }, { "fil_PH", "fil" }, { "de", "de" }, { "", "" }, { "_a_b", "a" } };
	for (const auto &c : cases) {
		os.locale = c.locale;
		EXPECT_EQ(utf8(os.get_locale_language()), c.language) << c.locale;
	}
}

TEST(OS, PlatformStrings) {
	TestOS os;
	ReportCapture capture;
	EXPECT_EQ(os.get_platform_string(0), "Open in File Manager");
	EXPECT_EQ(os.get_platform_string(1), "Show in File Manager");
	EXPECT_TRUE(capture.reports.empty());
	CaptureStderr();
	EXPECT_TRUE(os.get_platform_string(2).is_empty());
	GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Couldn't find a string for platform string: 2.");
	EXPECT_EQ(capture.reports[0].function, "get_platform_string");
}

TEST(OS, AlertWritesTitleAndText) {
	TestOS os;
	CaptureStderr();
	os.alert("X", "T");
	os.alert("text");
	EXPECT_EQ(GetCapturedStderr(), "T: X\nALERT!: text\n");
}

TEST(OS, TicksInMillisecondsTruncate) {
	TestOS os;
	os.ticks_usec = 1999;
	EXPECT_EQ(os.get_ticks_msec(), 1u);
	os.ticks_usec = 2000;
	EXPECT_EQ(os.get_ticks_msec(), 2u);
}

TEST(OS, PlainSettersAndCreateInstance) {
	class SpawnOS : public TestOS {
	public:
		String spawned;
		Vector<String> spawned_args;
		Error create_process(const String &p_path, const Vector<String> &p_arguments, ProcessID *r_child_id,
				bool p_open_console) override {
			spawned = p_path;
			spawned_args = p_arguments;
			EXPECT_FALSE(p_open_console);
			if (r_child_id) {
				*r_child_id = 42;
			}
			return OK;
		}
	};
	SpawnOS os;
	os.set_command_line("/bin/game", Vector<String>(), Vector<String>());
	Vector<String> args;
	args.push_back("-x");
	OS::ProcessID pid = 0;
	EXPECT_EQ(os.create_instance(args, &pid), OK);
	EXPECT_EQ(os.spawned, "/bin/game");
	EXPECT_EQ(os.spawned_args, args);
	EXPECT_EQ(pid, 42);
	EXPECT_EQ(os.open_with_program("/usr/bin/viewer", args), OK);
	EXPECT_EQ(os.spawned, "/usr/bin/viewer");

	os.set_restart_on_exit(true, args);
	EXPECT_TRUE(os.is_restart_on_exit_set());
	EXPECT_EQ(os.get_restart_on_exit_arguments(), args);
	os.set_exit_status(3);
	EXPECT_EQ(os.get_exit_status(), 3);
	os.set_use_benchmark(true);
	os.set_benchmark_file("b.json");
	EXPECT_TRUE(os.is_use_benchmark_set());
	EXPECT_EQ(os.get_benchmark_file(), "b.json");
}

} // namespace
