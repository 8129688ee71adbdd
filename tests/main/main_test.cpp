#include "main/main.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/io/resource_uid.h"
#include "core/object/message_queue.h"
#include "core/object/worker_thread_pool.h"
#include "core/reporting/error_macros.h"
#include "core/support/report_capture.h"
#include "core/support/temp_folder.h"
#include "platform/linux/os_linux.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string utf8(const String &p_text) {
	return string_to_utf8(p_text).get_data();
}

bool file_exists(const std::string &p_path) {
	struct stat st;
	return stat(p_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A debugger that only exists; the engine debugger fills its script state.
class StubDebugger : public EngineDebugger {
public:
	void send_message(const String &, const Array &) override {}
	void report_error(const String &, const String &, int, const String &, const String &, bool, ErrorType) override {}
	void debug(bool, bool) override {}
};

EngineDebugger *make_stub_debugger() {
	return memnew(StubDebugger);
}

// Each test starts in a fresh folder: the program sits in <tmp>/project (the project
// root) and "user://" lives under <tmp>/data.
class MainTest : public testing::Test {
protected:
	TempFolder temp;
	std::string root;
	std::string project;
	std::string program;
	std::string user_dir;
	OS_Linux *os = nullptr;
	std::string saved_xdg;
	bool had_xdg = false;
	EngineDebugger::LocalDebuggerFactory saved_local_factory = nullptr;

	void SetUp() override {
		root = temp.create("qn_main_");
		ASSERT_FALSE(root.empty());
		project = root + "/project";
		ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
		program = project + "/quarn_runtime";
		const char *xdg = getenv("XDG_DATA_HOME");
		had_xdg = xdg != nullptr;
		saved_xdg = xdg ? xdg : "";
		setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
		os = new OS_Linux;
		saved_local_factory = EngineDebugger::local_debugger_factory;
	}

	void TearDown() override {
		EngineDebugger::local_debugger_factory = saved_local_factory;
		delete os;
		if (had_xdg) {
			setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
		} else {
			unsetenv("XDG_DATA_HOME");
		}
		EXPECT_TRUE(temp.remove());
	}

	Error setup(std::vector<std::string> p_args = {}) {
		std::vector<char *> argv;
		for (std::string &arg : p_args) {
			argv.push_back(arg.data());
		}
		argv.push_back(nullptr);
		return Main::setup(program.c_str(), int(p_args.size()), argv.data());
	}

	// The folder "user://" stands for while the project settings exist.
	std::string user_data_dir() const { return utf8(os->get_user_data_dir()); }

	static void expect_no_singletons() {
		EXPECT_EQ(Engine::get_singleton(), nullptr);
		EXPECT_EQ(ProjectSettings::get_singleton(), nullptr);
		EXPECT_EQ(MessageQueue::get_main_singleton(), nullptr);
		EXPECT_EQ(ResourceUID::get_singleton(), nullptr);
		EXPECT_EQ(WorkerThreadPool::get_singleton(), nullptr);
		EXPECT_EQ(EngineDebugger::get_singleton(), nullptr);
		EXPECT_FALSE(reporting_ready.load());
		EXPECT_FALSE(Main::is_start_success());
	}
};

TEST_F(MainTest, SetupStartCleanupWithTheDefaultSettings) {
	EXPECT_FALSE(reporting_ready.load());
	ASSERT_EQ(setup({ "scene_arg", "--", "user_one" }), OK);

	EXPECT_TRUE(reporting_ready.load());
	EXPECT_TRUE(Main::is_start_success());
	ASSERT_NE(Engine::get_singleton(), nullptr);
	ASSERT_NE(ProjectSettings::get_singleton(), nullptr);
	EXPECT_EQ(utf8(ProjectSettings::get_singleton()->get_project_root_path()), project);
	EXPECT_NE(MessageQueue::get_main_singleton(), nullptr);

	// "threading/worker_pool/max_threads" defaults to -1: one thread per processor.
	ASSERT_NE(WorkerThreadPool::get_singleton(), nullptr);
	EXPECT_EQ(WorkerThreadPool::get_singleton()->get_thread_count(), os->get_processor_count());

	ASSERT_NE(ResourceUID::get_singleton(), nullptr);
	EXPECT_TRUE(ResourceUID::get_singleton()->is_using_reverse_cache());
	EXPECT_EQ(Engine::get_singleton()->get_singleton_object("ResourceUID"), ResourceUID::get_singleton());

	// File logging is on through the ".pc" override; the log goes to user://logs/quarn.log.
	const std::string log_path = user_data_dir() + "/logs/quarn.log";
	EXPECT_TRUE(file_exists(log_path)) << log_path;

	ASSERT_EQ(os->get_cmdline_args().size(), 1);
	EXPECT_EQ(utf8(os->get_cmdline_args()[0]), "scene_arg");
	ASSERT_EQ(os->get_cmdline_user_args().size(), 1);
	EXPECT_EQ(utf8(os->get_cmdline_user_args()[0]), "user_one");

	EXPECT_EQ(Main::start(), 0);
	Main::cleanup();

	expect_no_singletons();
	EXPECT_TRUE(os->get_cmdline_args().is_empty());
	EXPECT_TRUE(os->get_cmdline_user_args().is_empty());
}

TEST_F(MainTest, SettingsOfAStoreMadeBeforeSetupDriveThePoolAndTheLog) {
	struct Case {
		int max_threads;
		bool logging;
		const char *log_path;
		const char *expected_file; // relative to the user data folder, or null
	};
	const Case cases[] = {
		{ 3, false, "user://logs/quarn.log", nullptr },
		{ 2, true, "user://other/game.log", "other/game.log" },
	};
	for (const Case &c : cases) {
		ProjectSettings *settings = memnew(ProjectSettings);
		settings->set_setting("threading/worker_pool/max_threads", c.max_threads);
		settings->set_setting("debug/file_logging/enable_file_logging.pc", c.logging);
		settings->set_setting("debug/file_logging/log_path", c.log_path);
		ASSERT_EQ(setup(), OK);
		EXPECT_EQ(ProjectSettings::get_singleton(), settings);
		EXPECT_EQ(WorkerThreadPool::get_singleton()->get_thread_count(), c.max_threads);
		const std::string user = user_data_dir();
		if (c.expected_file) {
			EXPECT_TRUE(file_exists(user + "/" + c.expected_file));
		} else {
			EXPECT_FALSE(file_exists(user + "/logs/quarn.log"));
		}
		Main::cleanup();
		expect_no_singletons();
	}
}

TEST_F(MainTest, VerboseAndQuietOptionsOverTheProjectSettings) {
	struct Case {
		std::vector<std::string> args;
		bool verbose_setting;
		bool verbose;
		bool printing;
	};
	const Case cases[] = {
		{ {}, false, false, true },
		{ {}, true, true, true },
		{ { "-v" }, false, true, true },
		{ { "--verbose" }, false, true, true },
		{ { "-q" }, false, false, false },
		{ { "--quiet", "--verbose" }, false, true, false },
	};
	for (const Case &c : cases) {
		ProjectSettings *settings = memnew(ProjectSettings);
		settings->set_setting("debug/settings/stdout/verbose_stdout", c.verbose_setting);
		ASSERT_EQ(setup(c.args), OK);
		EXPECT_EQ(os->is_stdout_verbose(), c.verbose);
		EXPECT_EQ(print_line_enabled.load(), c.printing);
		Main::cleanup();
		print_line_enabled.store(true);
		os->set_verbose_stdout(false);
	}
}

TEST_F(MainTest, LogFileOptionWritesEvenWhenTheProjectDisablesLogging) {
	ProjectSettings *settings = memnew(ProjectSettings);
	settings->set_setting("debug/file_logging/enable_file_logging.pc", false);
	const std::string log_path = root + "/cli.log";
	ASSERT_EQ(setup({ "--log-file", log_path }), OK);
	EXPECT_TRUE(file_exists(log_path));
	EXPECT_FALSE(file_exists(user_data_dir() + "/logs/quarn.log"));
	Main::cleanup();
}

TEST_F(MainTest, UidCacheIsLoadedWithTheProjectSettings) {
	const ResourceUID::ID id = 123456789;
	ASSERT_EQ(setup(), OK);
	ResourceUID::get_singleton()->add_id(id, "res://scenes/level.tscn");
	ASSERT_EQ(ResourceUID::get_singleton()->save_to_cache(), OK);
	Main::cleanup();
	expect_no_singletons();

	ASSERT_EQ(setup(), OK);
	ResourceUID *uids = ResourceUID::get_singleton();
	ASSERT_NE(uids, nullptr);
	EXPECT_TRUE(uids->has_id(id));
	EXPECT_EQ(utf8(uids->get_id_path(id)), "res://scenes/level.tscn");
	// The path-to-id table is on before the load, so it knows the cached entry.
	EXPECT_EQ(uids->get_path_id("res://scenes/level.tscn"), id);
	Main::cleanup();
}

TEST_F(MainTest, DebugOptionStartsTheLocalDebuggerWithItsBreakpoints) {
	EngineDebugger::local_debugger_factory = make_stub_debugger;
	ASSERT_EQ(setup({ "-d", "--skip-breakpoints", "-b", "res://a.qs:12,res://b.qs:7" }), OK);
	ASSERT_NE(EngineDebugger::get_singleton(), nullptr);
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	ASSERT_NE(state, nullptr);
	EXPECT_TRUE(state->is_skipping_breakpoints());
	EXPECT_TRUE(state->is_breakpoint(12, StringName("res://a.qs")));
	EXPECT_TRUE(state->is_breakpoint(7, StringName("res://b.qs")));
	EXPECT_TRUE(os->is_stdout_debug_enabled());
	EXPECT_NE(EngineDebugger::get_focus_func(), nullptr);
	Main::cleanup();
	expect_no_singletons();
}

TEST_F(MainTest, DebugOptionWithoutALocalDebuggerLeavesNone) {
	EngineDebugger::local_debugger_factory = nullptr;
	ASSERT_EQ(setup({ "--debug" }), OK);
	EXPECT_EQ(EngineDebugger::get_singleton(), nullptr);
	EXPECT_TRUE(os->is_stdout_debug_enabled());
	Main::cleanup();
}

TEST_F(MainTest, RefusedOptionUndoesTheSetup) {
	const std::vector<std::pair<std::string, std::string>> cases = {
		{ "--breakpoints", "Missing list of breakpoints, aborting.\n" },
		{ "-b", "Missing list of breakpoints, aborting.\n" },
		{ "--log-file", "Missing log file path argument, aborting.\n" },
	};
	for (const auto &c : cases) {
		testing::internal::CaptureStdout();
		const Error err = setup({ c.first });
		const std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ(err, ERR_INVALID_PARAMETER);
		EXPECT_NE(out.find(c.second), std::string::npos) << out;
		EXPECT_EQ(Engine::get_singleton(), nullptr);
		EXPECT_EQ(ProjectSettings::get_singleton(), nullptr);
		EXPECT_EQ(MessageQueue::get_main_singleton(), nullptr);
		EXPECT_EQ(WorkerThreadPool::get_singleton(), nullptr);
		EXPECT_EQ(ResourceUID::get_singleton(), nullptr);
		EXPECT_FALSE(Main::is_start_success());
		reporting_ready.store(false);
	}
}

TEST_F(MainTest, NegativeFrameDelayMeansNone) {
	const int cases[][2] = { { -5, 0 }, { 0, 0 }, { 16, 16 } };
	for (const auto &c : cases) {
		ProjectSettings *settings = memnew(ProjectSettings);
		settings->set_setting("application/run/frame_delay_msec", c[0]);
		ASSERT_EQ(setup(), OK);
		EXPECT_EQ(Engine::get_singleton()->get_frame_delay(), uint32_t(c[1])) << c[0];
		Main::cleanup();
	}
}

TEST_F(MainTest, SecondSetupIsRefusedUntilCleanup) {
	ASSERT_EQ(setup(), OK);
	Engine *engine = Engine::get_singleton();
	{
		ReportCapture capture;
		EXPECT_EQ(setup(), ERR_ALREADY_IN_USE);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Set-up already ran; clean up first.");
	}
	EXPECT_EQ(Engine::get_singleton(), engine);
	Main::cleanup();
	expect_no_singletons();
}

TEST_F(MainTest, StartAndCleanupBeforeASuccessfulSetupOnlyReport) {
	ReportCapture capture;
	EXPECT_EQ(Main::start(), 1);
	Main::cleanup();
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!_start_success\" is true. Returning: 1");
	EXPECT_EQ(capture.reports[0].function, "start");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!_start_success\" is true.");
	EXPECT_EQ(capture.reports[1].function, "cleanup");
}

} // namespace
