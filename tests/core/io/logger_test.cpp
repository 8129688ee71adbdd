#include "core/io/logger.h"

#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "modules/regex/register_types.h"

#include "core/object/object.h"
#include "core/object/qntype.h"
#include "core/object/script_backtrace.h"
#include "core/object/script_language.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const std::string E = "\033";

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_utf8(const std::string &p_str) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_str.c_str(), int64_t(p_str.size())), OK);
	return s;
}

// Records every line it is given, "E|" or "O|" before each.
class CaptureLogger : public Logger {
	std::string *out;
	int *deleted;

public:
	explicit CaptureLogger(std::string *p_out, int *p_deleted = nullptr) :
			out(p_out), deleted(p_deleted) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		if (!should_log(p_err)) {
			return;
		}
		char buf[2048];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		*out += p_err ? "E|" : "O|";
		*out += buf;
	}
	~CaptureLogger() override {
		if (deleted) {
			(*deleted)++;
		}
	}
};

void logf(Logger *p_logger, bool p_err, const char *p_format, ...) __attribute__((format(printf, 3, 4)));
void logf(Logger *p_logger, bool p_err, const char *p_format, ...) {
	va_list list;
	va_start(list, p_format);
	p_logger->logv(p_format, list, p_err);
	va_end(list);
}

// A language whose stack is a fixed list of frames.
class FramesLanguage : public ScriptLanguage {
	QNCLASS(FramesLanguage, ScriptLanguage);

public:
	Vector<StackInfo> frames;
	String get_name() const override { return "Lang"; }
	void init() override {}
	String get_type() const override { return "Lang"; }
	String get_extension() const override { return "lng"; }
	void finish() override {}
	Vector<StackInfo> debug_get_current_stack_info() override { return frames; }
};

// Names and type records for the tests that make objects.
struct ObjectScope {
	ObjectScope() {
		StringName::setup();
		Thread::make_main_thread();
	}
	~ObjectScope() {
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
	}
};

Ref<ScriptBacktrace> backtrace_of(const std::vector<ScriptLanguage::StackInfo> &p_frames) {
	FramesLanguage lang;
	for (const ScriptLanguage::StackInfo &f : p_frames) {
		lang.frames.push_back(f);
	}
	return Ref<ScriptBacktrace>(memnew(ScriptBacktrace(&lang, false)));
}

// The error lines a logger's base report produces, by type and message.
TEST(Logger, ErrorReportTexts) {
	struct Case {
		int type;
		const char *message;
		std::string expected;
	};
	const std::vector<Case> cases = {
		{ 0, "", "E|ERROR: Condition \"x\" is true.\nE|   at: f (core/a.cpp:12)\n" },
		{ 0, nullptr, "E|ERROR: Condition \"x\" is true.\nE|   at: f (core/a.cpp:12)\n" },
		{ 1, "m", "E|WARNING: m\nE|   at: f (core/a.cpp:12)\n" },
		{ 2, "bad call", "E|SCRIPT ERROR: bad call\nE|   at: f (core/a.cpp:12)\n" },
		{ 3, "", "E|SHADER ERROR: Condition \"x\" is true.\nE|   at: f (core/a.cpp:12)\n" },
		{ 7, "m", "E|UNKNOWN ERROR: m\nE|   at: f (core/a.cpp:12)\n" },
	};
	for (const Case &c : cases) {
		std::string out;
		CaptureLogger logger(&out);
		logger.log_error("f", "core/a.cpp", 12, "Condition \"x\" is true.", c.message, false, ErrorType(c.type));
		EXPECT_EQ(out, c.expected) << c.type;
	}
}

TEST(Logger, BacktracesWithFramesFollowTheLocationLine) {
	ObjectScope scope;
	std::string out;
	CaptureLogger logger(&out);
	const Ref<ScriptBacktrace> empty = backtrace_of({});
	const Ref<ScriptBacktrace> full = backtrace_of({ { "res://a.lng", "f", 3 }, { "", "g", 0 } });
	Vector<const ScriptBacktrace *> traces;
	traces.push_back(empty.ptr());
	traces.push_back(full.ptr());
	logger.log_error("f", "a.cpp", 1, "c", "", false, ERROR_TYPE_SCRIPT, traces);
	EXPECT_EQ(out, "E|SCRIPT ERROR: c\nE|   at: f (a.cpp:1)\nE|   Lang backtrace (most recent call first):\n"
				   "       [0] f (res://a.lng:3)\n       [1] g\n");
}

TEST(Logger, StdLoggerWritesReportsToStandardError) {
	StdLogger logger;
	CaptureStdout();
	CaptureStderr();
	logger.log_error("load", "core/io/x.cpp", 40, "c", "m", false, ERROR_TYPE_WARNING);
	logf(&logger, false, "%s=%d\n", "n", 5);
	logf(&logger, true, "err %s\n", "line");
	EXPECT_EQ(GetCapturedStdout(), "n=5\n");
	EXPECT_EQ(GetCapturedStderr(), "WARNING: m\n   at: load (core/io/x.cpp:40)\nerr line\n");
}

class ColorTerminalLogger : public TerminalLogger {
protected:
	bool _use_colors() const override { return true; }
};

TEST(Logger, TerminalReportsHaveColoursOnlyOnATerminal) {
	struct Case {
		int type;
		const char *message;
		std::string colored;
	};
	const std::string at_plain = "   at: f (a.cpp:3)\n";
	const std::vector<Case> cases = {
		{ 0, "", E + "[91mERROR:" + E + "[31m code\n" + E + "[90m   at: f (a.cpp:3)\n" + E + "[0m" },
		{ 0, "why", E + "[91mERROR:" + E + "[31m why\n" + E + "[90m   at: (a.cpp:3)\n" + E + "[0m" },
		{ 1, "m", E + "[93mWARNING:" + E + "[33m m\n" + E + "[90m     at: (a.cpp:3)\n" + E + "[0m" },
		{ 2, "", E + "[95mSCRIPT ERROR:" + E + "[35m code\n" + E + "[90m          at: f (a.cpp:3)\n" + E + "[0m" },
		{ 3, "s", E + "[96mSHADER ERROR:" + E + "[36m s\n" + E + "[90m          at: (a.cpp:3)\n" + E + "[0m" },
		{ 7, "", E + "[91mUNKNOWN ERROR:" + E + "[31m code\n" + E + "[90m           at: f (a.cpp:3)\n" + E + "[0m" },
	};
	for (const Case &c : cases) {
		ColorTerminalLogger colored;
		TerminalLogger plain; // standard error is captured here, not a terminal
		CaptureStderr();
		colored.log_error("f", "a.cpp", 3, "code", c.message, false, ErrorType(c.type));
		EXPECT_EQ(GetCapturedStderr(), c.colored) << c.type;
		CaptureStderr();
		plain.log_error("f", "a.cpp", 3, "code", c.message, false, ErrorType(c.type));
		const std::string details = c.message[0] ? c.message : "code";
		EXPECT_EQ(GetCapturedStderr(), std::string(error_type_heading(ErrorType(c.type))) + ": " + details + "\n" + at_plain)
				<< c.type;
	}
}

TEST(Logger, TerminalBacktracesAreIndentedUnderTheHeading) {
	ObjectScope scope;
	ColorTerminalLogger logger;
	const Ref<ScriptBacktrace> trace = backtrace_of({ { "res://a.lng", "f", 3 } });
	Vector<const ScriptBacktrace *> traces;
	traces.push_back(trace.ptr());
	CaptureStderr();
	logger.log_error("f", "a.cpp", 3, "code", "", false, ERROR_TYPE_WARNING, traces);
	EXPECT_EQ(GetCapturedStderr(), E + "[93mWARNING:" + E + "[33m code\n" + E + "[90m     at: f (a.cpp:3)\n" +
					"     Lang backtrace (most recent call first):\n         [0] f (res://a.lng:3)\n" + E + "[0m");
}

TEST(Logger, DisabledErrorsReachNoLogger) {
	std::string out;
	int deleted = 0;
	{
		Vector<Logger *> members;
		members.push_back(memnew(CaptureLogger(&out, &deleted)));
		CompositeLogger composite(members);
		print_error_enabled = false;
		composite.log_error("f", "a.cpp", 1, "c", "m", false, ERROR_TYPE_ERROR);
		logf(&composite, true, "e\n");
		composite.logf_error("e2\n");
		logf(&composite, false, "line\n");
		print_error_enabled = true;
		print_line_enabled = false;
		logf(&composite, false, "hidden\n");
		logf(&composite, true, "shown\n");
		print_line_enabled = true;
		EXPECT_EQ(out, "O|line\nE|shown\n");
	}
	EXPECT_EQ(deleted, 1);
}

TEST(Logger, CompositeGivesEveryMemberTheWholeLine) {
	std::string a, b;
	int deleted = 0;
	{
		Vector<Logger *> members;
		members.push_back(memnew(CaptureLogger(&a, &deleted)));
		CompositeLogger composite(members);
		composite.add_logger(memnew(CaptureLogger(&b, &deleted)));
		EXPECT_EQ(composite.get_logger_count(), 2);
		logf(&composite, false, "%s %d %s\n", "x", 42, "y");
		composite.log_error("f", "a.cpp", 9, "c", "", false, ERROR_TYPE_WARNING);
	}
	EXPECT_EQ(a, "O|x 42 y\nE|WARNING: c\nE|   at: f (a.cpp:9)\n");
	EXPECT_EQ(b, a);
	EXPECT_EQ(deleted, 2);
}

// print_raw has no enabled switch: it reaches the standard output also while ordinary
// lines are switched off.
TEST(Logger, PrintRawIgnoresTheLineSwitch) {
	std::string out;
	TestOS os;
	os.add_logger(memnew(CaptureLogger(&out)));
	const bool was_ready = reporting_ready.exchange(true);
	print_line_enabled = false;
	CaptureStdout();
	print_line(String("line"));
	print_raw(String("raw"));
	print_line_rich(String("[b]rich"));
	const std::string stdout_text = GetCapturedStdout();
	print_line_enabled = true;
	CaptureStdout();
	print_raw(String("again"));
	const std::string stdout_after = GetCapturedStdout();
	reporting_ready = was_ready;
	EXPECT_EQ(stdout_text, "raw");
	EXPECT_EQ(stdout_after, "again");
	EXPECT_EQ(out, "O|rawO|again");

	// Only for that one call: a plain line afterwards on the same thread is still off.
	print_line_enabled = false;
	std::string direct;
	CaptureLogger logger(&direct);
	logf(&logger, false, "hidden\n");
	print_line_enabled = true;
	EXPECT_EQ(direct, "");
}

TEST(Logger, BackupNames) {
	const std::vector<std::tuple<const char *, const char *, const char *>> cases = {
		{ "user://logs/quarn.log", "2025-03-07T14:05:09", "user://logs/quarn2025-03-07T14.05.09.log" },
		{ "user://logs/quarn", "2025-03-07T14:05:09", "user://logs/quarn2025-03-07T14.05.09" },
		{ "user://a.b/log.txt", "2000-01-02T03:04:05", "user://a.b/log2000-01-02T03.04.05.txt" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(RotatedFileLogger::backup_name(String(std::get<0>(c)), String(std::get<1>(c)))),
				std::get<2>(c));
	}
}

// An OS object whose user folder is a fresh folder, and whose clock moves one second on
// at every reading, so that each rotation gets its own backup name.
class FolderOS : public TestOS {
public:
	String user_dir;
	mutable int clock_second = 0;
	String get_user_data_dir() const override { return user_dir; }
	DateTime get_datetime(bool) const override {
		DateTime dt;
		dt.year = 2025;
		dt.month = MONTH_MARCH;
		dt.day = 7;
		dt.hour = 14;
		dt.minute = 5;
		dt.second = uint8_t(clock_second++);
		return dt;
	}
};

class RotatedFileLoggerTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;
	std::string logs;
	FolderOS os;

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_logger_");
		ASSERT_FALSE(root.empty());
		logs = root + "/logs";
		os.user_dir = from_utf8(root);
		FileAccessUnix::make_default_for_disk();
		DirAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
		Logger::set_flush_stdout_on_print(true);
		// The file's text loses its escapes through the regex module's stripper.
		initialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	}

	void TearDown() override {
		uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
		Logger::set_flush_stdout_on_print(true);
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		EXPECT_TRUE(temp.remove());
	}

	static std::string read(const std::string &p_path) {
		std::ifstream in(p_path, std::ios::binary);
		std::stringstream ss;
		ss << in.rdbuf();
		return ss.str();
	}
	static void write(const std::string &p_path, const std::string &p_text) {
		std::ofstream out(p_path, std::ios::binary);
		out << p_text;
	}
	// Every entry of the logs folder with its contents ("<dir>" for folders).
	std::map<std::string, std::string> listing() const {
		std::map<std::string, std::string> out;
		for (const auto &entry : std::filesystem::directory_iterator(logs)) {
			const std::string name = entry.path().filename().string();
			out[name] = entry.is_directory() ? "<dir>" : read(entry.path().string());
		}
		return out;
	}
	// One process run: the file logger is created, logs one line and goes away.
	void run(const char *p_path, int p_max, const std::string &p_line) {
		RotatedFileLogger logger(String(p_path), p_max);
		ASSERT_TRUE(logger.is_open());
		logf(&logger, false, "%s", p_line.c_str());
	}
};

TEST_F(RotatedFileLoggerTest, FirstRunMakesTheFolderAndTheLog) {
	run("user://logs/sub/quarn.log", 5, "hello\n");
	EXPECT_EQ(read(logs + "/sub/quarn.log"), "hello\n");
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(logs + "/sub"), {}), 1);
	EXPECT_EQ(os.clock_second, 0); // no backup, no date read
}

TEST_F(RotatedFileLoggerTest, RotationKeepsTheNewestBackups) {
	// max + 2 runs: backups of runs 2 and 3 stay beside the log of run 4.
	for (int i = 0; i < 5; i++) {
		run("user://logs/quarn.log", 3, "run " + std::to_string(i) + "\n");
	}
	const std::map<std::string, std::string> expected = {
		{ "quarn.log", "run 4\n" },
		{ "quarn2025-03-07T14.05.02.log", "run 2\n" },
		{ "quarn2025-03-07T14.05.03.log", "run 3\n" },
	};
	EXPECT_EQ(listing(), expected);
}

TEST_F(RotatedFileLoggerTest, SevenOldBackupsAndAMaximumOfFive) {
	std::filesystem::create_directories(logs + "/quarn2025-01-01T00.00.09.log");
	write(logs + "/quarn.log", "current\n");
	for (int i = 0; i < 7; i++) {
		write(logs + "/quarn2024-12-0" + std::to_string(i + 1) + "T00.00.00.log", "old\n");
	}
	write(logs + "/quarn.txt", "other extension\n");
	write(logs + "/other2024-01-01T00.00.00.log", "other name\n");
	os.clock_second = 9;
	run("user://logs/quarn.log", 5, "new\n");
	const std::map<std::string, std::string> expected = {
		{ "quarn.log", "new\n" },
		{ "quarn2024-12-05T00.00.00.log", "old\n" },
		{ "quarn2024-12-06T00.00.00.log", "old\n" },
		{ "quarn2024-12-07T00.00.00.log", "old\n" },
		{ "quarn2025-03-07T14.05.09.log", "current\n" },
		{ "quarn2025-01-01T00.00.09.log", "<dir>" },
		{ "quarn.txt", "other extension\n" },
		{ "other2024-01-01T00.00.00.log", "other name\n" },
	};
	EXPECT_EQ(listing(), expected);
}

TEST_F(RotatedFileLoggerTest, MaximumBelowTwoKeepsNoBackups) {
	for (int max : { -3, 0, 1 }) {
		write(logs + "/quarn.log", "previous\n");
		{
			RotatedFileLogger logger(String("user://logs/quarn.log"), max);
			EXPECT_EQ(logger.get_max_files(), 1);
			EXPECT_EQ(read(logs + "/quarn.log"), ""); // truncated at start
		}
		EXPECT_EQ(listing().size(), 1u) << max;
	}
	EXPECT_EQ(os.clock_second, 0);
}

TEST_F(RotatedFileLoggerTest, BasePathWithoutExtension) {
	std::filesystem::create_directories(logs);
	write(logs + "/quarn.log", "has an extension\n");
	write(logs + "/quarnish", "no extension, same start\n");
	for (int i = 0; i < 4; i++) {
		run("user://logs/quarn", 3, "run " + std::to_string(i) + "\n");
	}
	// "quarnish" is a candidate too but sorts after the stamps, so the oldest backups go
	// first; the file with an extension is never a candidate.
	const std::map<std::string, std::string> expected = {
		{ "quarn", "run 3\n" },
		{ "quarn.log", "has an extension\n" },
		{ "quarn2025-03-07T14.05.02", "run 2\n" },
		{ "quarnish", "no extension, same start\n" },
	};
	EXPECT_EQ(listing(), expected);
}

TEST_F(RotatedFileLoggerTest, FlushAfterErrorsAndWhileFlushOnPrintIsSet) {
	RotatedFileLogger logger(String("user://logs/quarn.log"), 2);
	EXPECT_EQ(ObjectDB::get_object_count(), 0); // the open file is not listed as a live object
	const std::string path = logs + "/quarn.log";
	logf(&logger, false, "one %d\n", 1);
	EXPECT_EQ(read(path), "one 1\n");
	Logger::set_flush_stdout_on_print(false);
	logf(&logger, false, "two\n");
	EXPECT_EQ(read(path), "one 1\n"); // buffered
	logf(&logger, true, "err\n");
	EXPECT_EQ(read(path), "one 1\ntwo\nerr\n");
	logger.log_error("f", "a.cpp", 5, "c", "m", false, ERROR_TYPE_SHADER);
	EXPECT_EQ(read(path), "one 1\ntwo\nerr\nSHADER ERROR: m\n   at: f (a.cpp:5)\n");
}

TEST_F(RotatedFileLoggerTest, FileGetsTextWithoutEscapesAndLongLinesWhole) {
	const std::string path = logs + "/quarn.log";
	{
		RotatedFileLogger logger(String("user://logs/quarn.log"), 2);
		logf(&logger, false, "%s\n", (E + "[1mbold" + E + "[22m" + E + "[0m").c_str());
		for (size_t len : { 510u, 511u, 512u, 2000u }) {
			logf(&logger, false, "%s\n", std::string(len, 'x').c_str());
		}
		logf(&logger, false, "%s\n", "\xc3\xa9t\xc3\xa9");
		print_line_enabled = false;
		logf(&logger, false, "hidden\n");
		print_line_enabled = true;
	}
	std::string expected = "bold\n";
	for (size_t len : { 510u, 511u, 512u, 2000u }) {
		expected += std::string(len, 'x') + "\n";
	}
	expected += "\xc3\xa9t\xc3\xa9\n";
	EXPECT_EQ(read(path), expected);
}

TEST_F(RotatedFileLoggerTest, TerminalEscapesStayOnTheTerminal) {
	os.add_logger(memnew(RotatedFileLogger(String("user://logs/quarn.log"), 2)));
	const bool was_ready = reporting_ready.exchange(true);
	CaptureStdout();
	print_line_rich(String("[b]x[/b]"));
	const std::string terminal = GetCapturedStdout();
	reporting_ready = was_ready;
	EXPECT_EQ(terminal, E + "[1mx" + E + "[22m" + E + "[0m\n");
	EXPECT_EQ(read(logs + "/quarn.log"), "x\n");
}

TEST_F(RotatedFileLoggerTest, UnopenableLogIsReportedOnceAndStaysSilent) {
	write(root + "/logs", "a file where the folder should be\n");
	ReportCapture capture;
	CaptureStderr();
	RotatedFileLogger logger(String("user://logs/quarn.log"), 5);
	logf(&logger, true, "dropped\n");
	GetCapturedStderr();
	EXPECT_FALSE(logger.is_open());
	ASSERT_EQ(capture.reports.size(), 1u);
	const CapturedReport &r = capture.reports[0];
	EXPECT_EQ(r.function, "rotate_file");
	EXPECT_EQ(r.file, "core/io/logger.cpp");
	EXPECT_EQ(r.error, "Condition \"file.is_null()\" is true.");
	EXPECT_EQ(r.message, "Failed to open log file for writing: user://logs/quarn.log");
	EXPECT_EQ(r.type, ERROR_TYPE_ERROR);
}

TEST_F(RotatedFileLoggerTest, ConcurrentLinesArriveWhole) {
	const int threads = 8;
	const int lines = 400;
	{
		Vector<Logger *> members;
		members.push_back(memnew(RotatedFileLogger(String("user://logs/quarn.log"), 2)));
		CompositeLogger composite(members);
		std::vector<std::thread> workers;
		for (int t = 0; t < threads; t++) {
			workers.emplace_back([&composite, t]() {
				const std::string pad(size_t(100 + t * 90), char('a' + t)); // some beyond 512 bytes
				for (int i = 0; i < lines; i++) {
					logf(&composite, i % 5 == 0, "t%d %d %s%s\n", t, i, pad.c_str(), i % 7 == 0 ? (E + "[1m").c_str() : "");
				}
			});
		}
		for (std::thread &w : workers) {
			w.join();
		}
	}
	std::istringstream in(read(logs + "/quarn.log"));
	std::vector<int> next(threads, 0);
	std::string line;
	int count = 0;
	while (std::getline(in, line)) {
		int t = -1, i = -1;
		ASSERT_EQ(sscanf(line.c_str(), "t%d %d", &t, &i), 2) << line;
		ASSERT_GE(t, 0);
		ASSERT_LT(t, threads);
		EXPECT_EQ(i, next[size_t(t)]); // each thread's lines in its own order
		next[size_t(t)] = i + 1;
		const std::string expected = "t" + std::to_string(t) + " " + std::to_string(i) + " " +
				std::string(size_t(100 + t * 90), char('a' + t));
		EXPECT_EQ(line, expected);
		count++;
	}
	EXPECT_EQ(count, threads * lines);
}

} // namespace

TEST_F(RotatedFileLoggerTest, StripEscapes) {
	RotatedFileLogger logger(String("user://logs/quarn.log"), 2);
	const std::vector<std::pair<std::string, std::string>> cases = {
		{ E + "[1mbold" + E + "[22m" + E + "[0m\n", "bold\n" },
		{ E + "[38;5;218;48;5;218mp", "p" },
		{ "a" + E + "[mb", "ab" },
		{ E + "[;;;Zx", "x" },
		{ "no escapes", "no escapes" },
		{ E + "[", E + "[" },
		{ E + "[12", E + "[12" },
		{ E + "[12;", E + "[12;" },
		{ E + "x", E + "x" },
		{ E + "[1-m", E + "[1-m" },
		{ E + "[1\xc3\xa9", E + "[1\xc3\xa9" },
		{ E + E + "[0m" + E, E + E },
		{ "\xc3\xa9" + E + "[31m\xc3\xa8", "\xc3\xa9\xc3\xa8" },
		{ "", "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(logger.strip_escapes(from_utf8(c.first))), c.second) << c.first;
	}
}

TEST_F(RotatedFileLoggerTest, WithoutTheRegexModuleTextIsWrittenAsIs) {
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	RotatedFileLogger logger(String("user://logs/quarn.log"), 2);
	EXPECT_EQ(utf8(logger.strip_escapes(from_utf8(E + "[1mbold"))), E + "[1mbold");
}
