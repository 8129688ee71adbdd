#include "platform/linux/os_linux.h"

#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvGuard {
	std::string name;
	bool had = false;
	std::string old;

public:
	EnvGuard(const char *p_name, const char *p_value) :
			name(p_name) {
		const char *v = getenv(p_name);
		had = v != nullptr;
		if (had) {
			old = v;
		}
		if (p_value) {
			setenv(p_name, p_value, 1);
		} else {
			unsetenv(p_name);
		}
	}
	~EnvGuard() {
		if (had) {
			setenv(name.c_str(), old.c_str(), 1);
		} else {
			unsetenv(name.c_str());
		}
	}
};

class OSLinuxTest : public testing::Test {
protected:
	OS_Linux os;
	void SetUp() override { os.initialize(); }
	void TearDown() override {
		os.finalize();
		Thread::_set_platform_functions(Thread::PlatformFunctions());
	}
};

TEST_F(OSLinuxTest, InitializeInstallsTheDiskFileAccess) {
	const char *tmp = getenv("TMPDIR");
	const String path = String(tmp && tmp[0] ? tmp : "/tmp") + "/qn_os_linux_file_" + String::num_int64(getpid()) + ".txt";
	Error err = FAILED;
	Ref<FileAccess> f = FileAccess::open(path, FileAccess::WRITE, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(f.is_valid());
	f->store_string("hello");
	f.unref();
	EXPECT_EQ(FileAccess::get_file_as_string(path), "hello");
	unlink(string_to_utf8(path).get_data());
}

TEST_F(OSLinuxTest, InitializeInstallsTheDiskDirectoryAccess) {
	const char *tmp = getenv("TMPDIR");
	const String dir = String(tmp && tmp[0] ? tmp : "/tmp");
	Error err = FAILED;
	Ref<DirAccess> da = DirAccess::open(dir, &err);
	ASSERT_EQ(err, OK);
	ASSERT_TRUE(da.is_valid());
	EXPECT_TRUE(da->dir_exists(dir));
	for (int kind = 0; kind < DirAccess::ACCESS_MAX; kind++) {
		EXPECT_NE(DirAccess::get_create_func(DirAccess::AccessType(kind)), nullptr) << kind;
	}
}

TEST_F(OSLinuxTest, NameAndFeatureTags) {
	EXPECT_EQ(os.get_name(), "Linux");
	EXPECT_EQ(os.get_os_identifier(), "linux");
	EXPECT_TRUE(os.has_feature("linux"));
	EXPECT_TRUE(os.has_feature("pc"));
	EXPECT_FALSE(os.has_feature("windows"));
	EXPECT_FALSE(os.has_feature("Linux"));
	EXPECT_FALSE(os.get_version().is_empty());
	EXPECT_EQ(os.get_process_id(), int(getpid()));
}

struct NameProbe {
	String requested;
	Error result = FAILED;
	char name[32] = {};
};

void name_self(void *p_user) {
	NameProbe *probe = static_cast<NameProbe *>(p_user);
	probe->result = Thread::set_name(probe->requested);
	pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
}

TEST_F(OSLinuxTest, ThreadNamesAreCutToFifteenBytes) {
	const struct {
		const char *requested;
		const char *expected;
	} cases[] = {
		{ "worker", "worker" },
		{ "exactly-15-char", "exactly-15-char" },
		{ "a-very-long-thread-name", "a-very-long-thr" },
		// A two-byte character across the limit is left out whole.
		{ "abcdefghijklmn\xC3\xA9z", "abcdefghijklmn" },
	};
	for (const auto &c : cases) {
		NameProbe probe;
		EXPECT_EQ(string_parse_utf8(probe.requested, c.requested), OK);
		Thread t;
		t.start(name_self, &probe);
		t.wait_to_finish();
		EXPECT_EQ(probe.result, OK) << c.requested;
		EXPECT_STREQ(probe.name, c.expected);
	}
}

TEST_F(OSLinuxTest, UserDataFolderFollowsXdg) {
	{
		EnvGuard xdg("XDG_DATA_HOME", "/srv/data");
		EXPECT_EQ(os.get_data_dir(), "/srv/data");
		EXPECT_EQ(os.get_user_data_dir(), "/srv/data/quarn/app_userdata/[unnamed project]");
	}
	{
		EnvGuard xdg("XDG_DATA_HOME", nullptr);
		EnvGuard home("HOME", "/home/pilot");
		EXPECT_EQ(os.get_data_dir(), "/home/pilot/.local/share");
		EXPECT_EQ(os.get_config_dir(), "/home/pilot/.config");
		EXPECT_EQ(os.get_cache_dir(), "/home/pilot/.cache");
		EXPECT_EQ(os.get_user_data_path("x"), "/home/pilot/.local/share/x");
		EXPECT_EQ(os.expand_home_path("~/saves"), "/home/pilot/saves");
		EXPECT_EQ(os.expand_home_path("/abs/~/x"), "/abs/~/x");
	}
	{
		// A relative XDG value does not count.
		EnvGuard xdg("XDG_DATA_HOME", "relative/dir");
		EnvGuard home("HOME", "/h");
		EXPECT_EQ(os.get_data_dir(), "/h/.local/share");
	}
}

TEST_F(OSLinuxTest, TemporaryFolder) {
	{
		EnvGuard tmp("TMPDIR", "/var/tmp/me");
		EXPECT_EQ(os.get_temp_dir(), "/var/tmp/me");
	}
	{
		EnvGuard tmp("TMPDIR", nullptr);
		EXPECT_EQ(os.get_temp_dir(), "/tmp");
	}
}

TEST_F(OSLinuxTest, Environment) {
	EnvGuard guard("QN_OS_TEST_VAR", nullptr);
	EXPECT_FALSE(os.has_environment("QN_OS_TEST_VAR"));
	EXPECT_TRUE(os.get_environment("QN_OS_TEST_VAR").is_empty());
	String value;
	EXPECT_EQ(string_parse_utf8(value, "v\xC3\xA9"), OK);
	os.set_environment("QN_OS_TEST_VAR", value);
	EXPECT_TRUE(os.has_environment("QN_OS_TEST_VAR"));
	EXPECT_EQ(os.get_environment("QN_OS_TEST_VAR"), value);
	os.unset_environment("QN_OS_TEST_VAR");
	EXPECT_FALSE(os.has_environment("QN_OS_TEST_VAR"));
}

TEST_F(OSLinuxTest, TicksAndDelay) {
	const uint64_t t0 = os.get_ticks_usec();
	os.delay_usec(20000);
	const uint64_t t1 = os.get_ticks_usec();
	EXPECT_GE(t1 - t0, 20000u);
	EXPECT_LT(t1 - t0, 2000000u);
	// Milliseconds are the microsecond clock divided down; read between two samples.
	const uint64_t before = os.get_ticks_usec() / 1000;
	const uint64_t msec = os.get_ticks_msec();
	const uint64_t after = os.get_ticks_usec() / 1000;
	EXPECT_GE(msec, before);
	EXPECT_LE(msec, after);
}

TEST_F(OSLinuxTest, WallClockAndDate) {
	const double now = os.get_unix_time();
	EXPECT_NEAR(now, double(time(nullptr)), 2.0);
	const OS::DateTime utc = os.get_datetime(true);
	EXPECT_GE(utc.year, 2024);
	EXPECT_GE(utc.month, MONTH_JANUARY);
	EXPECT_LE(utc.month, MONTH_DECEMBER);
	EXPECT_GE(utc.day, 1);
	EXPECT_LE(utc.day, 31);
	EXPECT_LE(utc.weekday, WEEKDAY_SATURDAY);
	EXPECT_LE(utc.second, 59);
	{
		EnvGuard tz("TZ", "UTC0");
		tzset();
		const OS::TimeZoneInfo info = os.get_time_zone_info();
		EXPECT_EQ(info.bias, 0);
	}
	tzset();
}

TEST_F(OSLinuxTest, Entropy) {
	uint8_t a[64] = {};
	uint8_t b[64] = {};
	ASSERT_EQ(os.get_entropy(a, 64), OK);
	ASSERT_EQ(os.get_entropy(b, 64), OK);
	EXPECT_NE(memcmp(a, b, 64), 0);
}

TEST_F(OSLinuxTest, ExecuteReadsTheOutputWithoutAShell) {
	Vector<String> args;
	args.push_back("one two");
	args.push_back("$HOME;");
	String out;
	int code = -5;
	ASSERT_EQ(os.execute("echo", args, &out, &code), OK);
	EXPECT_EQ(out, "one two $HOME;\n");
	EXPECT_EQ(code, 0);

	Vector<String> fail_args;
	fail_args.push_back("-c");
	fail_args.push_back("exit 3");
	ASSERT_EQ(os.execute("sh", fail_args, nullptr, &code), OK);
	EXPECT_EQ(code, 3);
	EXPECT_EQ(os.execute("/nonexistent/program", Vector<String>(), nullptr, &code), ERR_CANT_FORK);
}

TEST_F(OSLinuxTest, ChildProcesses) {
	Vector<String> args;
	args.push_back("-c");
	args.push_back("exit 7");
	OS::ProcessID pid = 0;
	ASSERT_EQ(os.create_process("sh", args, &pid), OK);
	ASSERT_GT(pid, 0);
	for (int i = 0; i < 500 && os.is_process_running(pid); i++) {
		os.delay_usec(10000);
	}
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), 7);

	Vector<String> sleep_args;
	sleep_args.push_back("30");
	ASSERT_EQ(os.create_process("sleep", sleep_args, &pid), OK);
	EXPECT_TRUE(os.is_process_running(pid));
	EXPECT_EQ(os.get_process_exit_code(pid), -1);
	EXPECT_EQ(os.kill(pid), OK);
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.kill(0), FAILED);
}

} // namespace

namespace {

TEST_F(OSLinuxTest, CtrlCBreaksIntoTheLocalDebugger) {
	StringName::setup();
	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	state->set_depth(3);
	state->set_lines_left(0);
	raise(SIGINT);
	EXPECT_EQ(state->get_depth(), -1);
	EXPECT_EQ(state->get_lines_left(), 1);
	EngineDebugger::deinitialize();
	StringName::cleanup();
}

TEST(OSLinuxDeathTest, CtrlCWithoutADebuggerEndsTheProcess) {
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_EXIT(
			{
				OS_Linux os;
				os.initialize_debugging();
				raise(SIGINT);
			},
			testing::KilledBySignal(SIGINT), "");
}

} // namespace
