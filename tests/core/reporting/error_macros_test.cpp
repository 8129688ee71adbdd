#include "core/reporting/error_macros.h"

#include "core/io/logger.h"
#include "core/os/os.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

std::string fallback_text(const char *p_function, const char *p_file, int p_line, const char *p_details,
		ErrorType p_type, bool p_reentrance) {
	CaptureStderr();
	error_print_fallback(p_function, p_file, p_line, p_details, p_type, p_reentrance);
	return GetCapturedStderr();
}

TEST(ErrorReport, FallbackPrinter) {
	EXPECT_EQ(fallback_text("f", "core/x.cpp", 12, "boom", ERROR_TYPE_ERROR, false),
			"ERROR: boom\n   at: f (core/x.cpp:12)\n");
	EXPECT_EQ(fallback_text("f", "a", 1, "w", ERROR_TYPE_WARNING, false), "WARNING: w\n   at: f (a:1)\n");
	EXPECT_EQ(fallback_text("f", "a", 1, "s", ERROR_TYPE_SCRIPT, false), "SCRIPT ERROR: s\n   at: f (a:1)\n");
	EXPECT_EQ(fallback_text("f", "a", 1, "s", ERROR_TYPE_SHADER, false), "SHADER ERROR: s\n   at: f (a:1)\n");
	EXPECT_EQ(fallback_text("f", "a", 1, "u", ErrorType(7), false), "UNKNOWN ERROR: u\n   at: f (a:1)\n");
	EXPECT_EQ(fallback_text("f", nullptr, 1, "no file", ERROR_TYPE_ERROR, false), "ERROR: no file\n");
	EXPECT_EQ(fallback_text(nullptr, "a", 1, "no function", ERROR_TYPE_ERROR, false), "ERROR: no function\n");
	const std::string reentry = fallback_text("f", "a", 3, "again", ERROR_TYPE_ERROR, true);
	EXPECT_EQ(reentry, "While attempting to print an error, another error was printed:\nERROR: again\n   at: f (a:3)\n");
	EXPECT_EQ(reentry.find('E'), 63u); // the re-entry line is 63 bytes
}

TEST(ErrorReport, BeforeReadinessOnlyTheFallbackPrints) {
	ASSERT_FALSE(reporting_ready.load());
	int calls = 0;
	ErrorHandlerEntry entry;
	entry.userdata = &calls;
	entry.errfunc = [](void *p_calls, const char *, const char *, int, const char *, const char *, bool, ErrorType) {
		(*static_cast<int *>(p_calls))++;
	};
	add_error_handler(&entry);
	CaptureStderr();
	error_report_with_message("fn", "file.cpp", 9, "the condition", "the message");
	error_report("fn", "file.cpp", 10, "only text", false, ERROR_TYPE_WARNING);
	const std::string out = GetCapturedStderr();
	remove_error_handler(&entry);
	EXPECT_EQ(calls, 0);
	EXPECT_EQ(out, "ERROR: the message\n   at: fn (file.cpp:9)\nWARNING: only text\n   at: fn (file.cpp:10)\n");
}

struct Recorder {
	std::vector<std::string> calls;
};

void record_a(void *p_rec, const char *, const char *, int, const char *p_error, const char *, bool, ErrorType) {
	static_cast<Recorder *>(p_rec)->calls.push_back(std::string("a:") + p_error);
}
void record_b(void *p_rec, const char *, const char *, int, const char *p_error, const char *, bool, ErrorType) {
	static_cast<Recorder *>(p_rec)->calls.push_back(std::string("b:") + p_error);
}

TEST(ErrorReport, HandlersRunNewestFirst) {
	ReportCapture capture; // readiness on, and one handler of its own
	Recorder rec;
	ErrorHandlerEntry a{ record_a, &rec, nullptr };
	ErrorHandlerEntry b{ record_b, &rec, nullptr };
	add_error_handler(&a);
	add_error_handler(&b);
	CaptureStderr();
	error_report("f", "x", 1, "one");
	add_error_handler(&a); // listed again: moves to the head, once
	error_report("f", "x", 2, "two");
	remove_error_handler(&b);
	ErrorHandlerEntry unlisted{ record_b, &rec, nullptr };
	remove_error_handler(&unlisted); // ignored
	error_report("f", "x", 3, "three");
	remove_error_handler(&a);
	error_report("f", "x", 4, "four");
	GetCapturedStderr();
	EXPECT_EQ(rec.calls, (std::vector<std::string>{ "b:one", "a:one", "a:two", "b:two", "a:three" }));
	EXPECT_EQ(capture.reports.size(), 4u);
}

struct Reentrant {
	int calls = 0;
};

void reporting_handler(void *p_state, const char *, const char *, int, const char *, const char *, bool, ErrorType) {
	static_cast<Reentrant *>(p_state)->calls++;
	ERR_PRINT("raised inside a handler");
}

TEST(ErrorReport, ReportFromAHandlerGoesOnlyToTheFallback) {
	ReportCapture capture;
	Reentrant state;
	ErrorHandlerEntry entry{ reporting_handler, &state, nullptr };
	add_error_handler(&entry);
	CaptureStderr();
	error_report("outer", "x.cpp", 5, "outer report");
	const std::string out = GetCapturedStderr();
	remove_error_handler(&entry);
	EXPECT_EQ(state.calls, 1);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "outer report");
	EXPECT_NE(out.find("While attempting to print an error, another error was printed:\n"
					   "ERROR: raised inside a handler\n   at: reporting_handler (tests/core/reporting/error_macros_test.cpp:"),
			std::string::npos)
			<< out;
}

TEST(ErrorReport, IndexText) {
	ReportCapture capture;
	CaptureStderr();
	index_error_report("get", "f", 1, 7, 3, "p_index", "size()", "", false, false);
	index_error_report("get", "f", 1, 7, 3, "p_index", "size()", "", false, true);
	index_error_report_string_message("get", "f", 1, -2, 0, "i", "n", String("why"), false, false);
	GetCapturedStderr();
	EXPECT_EQ(capture.errors(), (std::vector<std::string>{
										"Index p_index = 7 is out of bounds (size() = 3).",
										"FATAL: Index p_index = 7 is out of bounds (size() = 3).",
										"Index i = -2 is out of bounds (n = 0).",
								}));
	EXPECT_EQ(capture.reports[2].message, "why");
	EXPECT_EQ(capture.reports[2].type, ERROR_TYPE_ERROR);
}

// Call sites of every non-fatal form.
void fail_cond(int p_count) {
	ERR_FAIL_COND(p_count < 0);
}
String fail_cond_v(int p_count) {
	ERR_FAIL_COND_V(p_count < 0, "");
	return "ok";
}
Error fail_cond_v_msg(bool file_is_null) {
	ERR_FAIL_COND_V_MSG(file_is_null, ERR_CANT_OPEN, String("Cannot open file '") + "a.txt" + "'.");
	return OK;
}
void fail_cond_msg() {
	ERR_FAIL_COND_MSG(1 + 1 == 2, "plain message");
}
int loops(int p_mode) {
	int seen = 0;
	for (int i = 0; i < 3; i++) {
		if (p_mode == 0) {
			ERR_CONTINUE(i == 1);
		} else if (p_mode == 1) {
			ERR_BREAK(i == 1);
		} else if (p_mode == 2) {
			ERR_CONTINUE_MSG(i == 1, "skipped");
		} else {
			ERR_BREAK_MSG(i == 1, "left");
		}
		seen++;
	}
	return seen;
}
void fail_null(const int *l) {
	ERR_FAIL_NULL(l);
}
int fail_null_v(const int *p_ptr) {
	ERR_FAIL_NULL_V_MSG(p_ptr, -1, "need a value");
	return *p_ptr;
}
void fail() {
	ERR_FAIL();
}
Error fail_v() {
	ERR_FAIL_V(ERR_CANT_RESOLVE);
}
Error fail_v_msg() {
	ERR_FAIL_V_MSG(ERR_CANT_RESOLVE, "no way");
}
int fail_index(int p_index, int p_size) {
	ERR_FAIL_INDEX_V(p_index, p_size, -1);
	return p_index;
}
void fail_index_msg(int64_t p_index) {
	ERR_FAIL_INDEX_MSG(p_index, 2, String("bad index"));
}
void prints() {
	ERR_PRINT("an error line");
	WARN_PRINT(String("a warning line"));
	for (int i = 0; i < 3; i++) {
		WARN_PRINT_ONCE("once");
	}
}

TEST(ErrorReport, CallSiteTexts) {
	ReportCapture capture;
	CaptureStderr();
	fail_cond(-1);
	fail_cond(1);
	EXPECT_TRUE(fail_cond_v(-5) == "");
	EXPECT_EQ(fail_cond_v_msg(true), ERR_CANT_OPEN);
	fail_cond_msg();
	EXPECT_EQ(loops(0), 2);
	EXPECT_EQ(loops(1), 1);
	EXPECT_EQ(loops(2), 2);
	EXPECT_EQ(loops(3), 1);
	fail_null(nullptr);
	EXPECT_EQ(fail_null_v(nullptr), -1);
	fail();
	EXPECT_EQ(fail_v(), ERR_CANT_RESOLVE);
	EXPECT_EQ(fail_v_msg(), ERR_CANT_RESOLVE);
	EXPECT_EQ(fail_index(7, 3), -1);
	EXPECT_EQ(fail_index(-1, 3), -1);
	EXPECT_EQ(fail_index(2, 3), 2);
	fail_index_msg(2);
	prints();
	GetCapturedStderr();

	struct Expected {
		const char *function;
		const char *error;
		const char *message;
		ErrorType type;
	};
	const Expected expected[] = {
		{ "fail_cond", "Condition \"p_count < 0\" is true.", "", ERROR_TYPE_ERROR },
		{ "fail_cond_v", "Condition \"p_count < 0\" is true. Returning: \"\"", "", ERROR_TYPE_ERROR },
		{ "fail_cond_v_msg", "Condition \"file_is_null\" is true. Returning: ERR_CANT_OPEN", "Cannot open file 'a.txt'.", ERROR_TYPE_ERROR },
		{ "fail_cond_msg", "Condition \"1 + 1 == 2\" is true.", "plain message", ERROR_TYPE_ERROR },
		{ "loops", "Condition \"i == 1\" is true. Continuing.", "", ERROR_TYPE_ERROR },
		{ "loops", "Condition \"i == 1\" is true. Breaking.", "", ERROR_TYPE_ERROR },
		{ "loops", "Condition \"i == 1\" is true. Continuing.", "skipped", ERROR_TYPE_ERROR },
		{ "loops", "Condition \"i == 1\" is true. Breaking.", "left", ERROR_TYPE_ERROR },
		{ "fail_null", "Parameter \"l\" is null.", "", ERROR_TYPE_ERROR },
		{ "fail_null_v", "Parameter \"p_ptr\" is null.", "need a value", ERROR_TYPE_ERROR },
		{ "fail", "Method/function failed.", "", ERROR_TYPE_ERROR },
		{ "fail_v", "Method/function failed. Returning: ERR_CANT_RESOLVE", "", ERROR_TYPE_ERROR },
		{ "fail_v_msg", "Method/function failed. Returning: ERR_CANT_RESOLVE", "no way", ERROR_TYPE_ERROR },
		{ "fail_index", "Index p_index = 7 is out of bounds (p_size = 3).", "", ERROR_TYPE_ERROR },
		{ "fail_index", "Index p_index = -1 is out of bounds (p_size = 3).", "", ERROR_TYPE_ERROR },
		{ "fail_index_msg", "Index p_index = 2 is out of bounds (2 = 2).", "bad index", ERROR_TYPE_ERROR },
		{ "prints", "an error line", "", ERROR_TYPE_ERROR },
		{ "prints", "a warning line", "", ERROR_TYPE_WARNING },
		{ "prints", "once", "", ERROR_TYPE_WARNING },
	};
	ASSERT_EQ(capture.reports.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(capture.reports[i].function, expected[i].function) << i;
		EXPECT_EQ(capture.reports[i].error, expected[i].error) << i;
		EXPECT_EQ(capture.reports[i].message, expected[i].message) << i;
		EXPECT_EQ(capture.reports[i].type, expected[i].type) << i;
		EXPECT_EQ(capture.reports[i].file, "tests/core/reporting/error_macros_test.cpp") << i;
	}
}

void crash_cond(int p_value) {
	CRASH_COND(p_value > 1);
}
void crash_now() {
	CRASH_NOW_MSG("unreachable state");
}
void crash_index(int64_t p_index) {
	CRASH_BAD_INDEX(p_index, 3);
}

TEST(ErrorReportDeathTest, FatalFormsStopTheProcess) {
	EXPECT_DEATH(crash_cond(2), "FATAL: Condition \"p_value > 1\" is true\\.\n   at: crash_cond");
	EXPECT_DEATH(crash_now(), "ERROR: unreachable state\n   at: crash_now");
	EXPECT_DEATH(crash_index(3), "FATAL: Index p_index = 3 is out of bounds \\(3 = 3\\)\\.");
	crash_cond(1); // a true invariant passes
	crash_index(2);
}

// Collects what the logger chain receives.
class CaptureLogger : public Logger {
public:
	std::string *out;
	explicit CaptureLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buf[512];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		*out += p_err ? "E|" : "O|";
		*out += buf;
	}
};

TEST(ErrorReport, WithAnOSTheLoggerReceivesTheReport) {
	std::string logged;
	{
		TestOS os;
		ASSERT_EQ(OS::get_singleton(), &os);
		ASSERT_EQ(os.get_logger()->get_logger_count(), 1);
		os.add_logger(memnew(CaptureLogger(&logged)));
		ReportCapture capture;
		CaptureStderr();
		error_report_with_message("fn", "src.cpp", 4, "cond text", "a message", false, ERROR_TYPE_WARNING);
		error_report("fn", "src.cpp", 5, "cond only");
		os.set_stderr_enabled(false);
		error_report("fn", "src.cpp", 6, "logger skipped");
		os.set_stderr_enabled(true);
		print_error_enabled = false;
		error_report("fn", "src.cpp", 7, "loggers silenced");
		print_error_enabled = true;
		const std::string err = GetCapturedStderr();
		// The standard logger wrote the same lines to standard error.
		EXPECT_EQ(err, "WARNING: a message\n   at: fn (src.cpp:4)\nERROR: cond only\n   at: fn (src.cpp:5)\n");
		EXPECT_EQ(capture.reports.size(), 4u); // handlers still run
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
	EXPECT_EQ(logged, "E|WARNING: a message\nE|   at: fn (src.cpp:4)\nE|ERROR: cond only\nE|   at: fn (src.cpp:5)\n");
}

TEST(Print, LinesReachLoggerAndHandlers) {
	std::string logged;
	TestOS os;
	os.add_logger(memnew(CaptureLogger(&logged)));
	ReportCapture capture;
	testing::internal::CaptureStdout();
	CaptureStderr();
	print_line(String("hello"));
	print_error_line(String("bad"));
	print_raw(String("raw"));
	print_line_enabled = false;
	print_line(String("hidden"));
	print_line_enabled = true;
	os.set_stdout_enabled(false);
	print_line(String("handlers only"));
	os.set_stdout_enabled(true);
	testing::internal::GetCapturedStdout();
	GetCapturedStderr();
	EXPECT_EQ(logged, "O|hello\nE|bad\nO|raw");
	EXPECT_EQ(capture.lines, (std::vector<std::string>{ "hello", "handlers only" }));
	EXPECT_EQ(capture.error_lines, (std::vector<std::string>{ "bad" }));
}

TEST(Print, BeforeReadinessErrorLinesGoToStandardOutput) {
	ASSERT_FALSE(reporting_ready.load());
	testing::internal::CaptureStdout();
	CaptureStderr();
	print_error_line(String(U"caf\u00e9"));
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = GetCapturedStderr();
	EXPECT_EQ(out, "caf\xc3\xa9\n");
	EXPECT_EQ(err, "");
}

TEST(Print, RemovingAnUnlistedHandlerReports) {
	ReportCapture capture;
	PrintHandlerEntry unlisted;
	CaptureStderr();
	remove_print_handler(&unlisted);
	GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"l\" is null.");
	EXPECT_EQ(capture.reports[0].function, "remove_print_handler");
}

} // namespace
