#include "core/string/print_string.h"

#include "core/io/logger.h"
#include "core/os/os.h"
#include "core/support/test_os.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

class CaptureLogger : public Logger {
	std::string *out;

public:
	explicit CaptureLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buf[1024];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		*out += p_err ? "E|" : "O|";
		*out += buf;
	}
};



struct HandlerCall {
	std::string text;
	bool error;
	bool rich;
};

struct RichHandler {
	PrintHandlerEntry entry;
	std::vector<HandlerCall> calls;

	static void _on_print(void *p_self, const String &p_text, bool p_error, bool p_rich) {
		static_cast<RichHandler *>(p_self)->calls.push_back({ string_to_utf8(p_text).get_data(), p_error, p_rich });
	}
	RichHandler() {
		entry.printfunc = _on_print;
		entry.userdata = this;
		add_print_handler(&entry);
	}
	~RichHandler() { remove_print_handler(&entry); }
};

const std::string E = "\033";

std::string rich(const char *p_text) {
	std::string logged;
	TestOS os;
	os.add_logger(memnew(CaptureLogger(&logged)));
	const bool was_ready = reporting_ready.exchange(true);
	CaptureStdout();
	print_line_rich(String(p_text));
	GetCapturedStdout();
	reporting_ready = was_ready;
	return logged;
}

TEST(PrintRich, TagConversionTable) {
	const std::vector<std::pair<const char *, std::string>> cases = {
		{ "[b]x[/b]", E + "[1mx" + E + "[22m" },
		{ "[foo]bar", "[foo]bar" },
		{ "a[b", "a[b" },
		{ "a]b", "a]b" },
		{ "", "" },
		{ "[i]i[/i][u]u[/u][s]s[/s]", E + "[3mi" + E + "[23m" + E + "[4mu" + E + "[24m" + E + "[9ms" + E + "[29m" },
		{ "[code]c[/code]", E + "[2mc" + E + "[22m" },
		{ "[indent]x[/indent]", "    x" },
		{ "[url]link[/url]", "link" },
		{ "[center]c[/center][right]r[/right]", "\n\t\t\tc\n\t\t\t\t\t\tr" },
		{ "[color=red]r[/color]", E + "[91mr" + E + "[39m" },
		{ "[color=lime]", E + "[92m" },
		{ "[bgcolor=gray]g[/bgcolor]", E + "[100mg" + E + "[49m" },
		{ "[fgcolor=pink]p[/fgcolor]", E + "[38;5;218;48;5;218mp" + E + "[39;49m" },
		{ "[bgcolor=orange]", E + "[48;5;208m" },
		{ "[color=#ff0000]", E + "[38;2;255;0;0m" },
		{ "[color=#f00]", E + "[38;2;255;0;0m" },
		{ "[color=80ff0080]", E + "[38;2;128;255;0m" },
		{ "[fgcolor=#0000ff]", E + "[38;2;0;0;255;48;2;0;0;255m" },
		{ "[color=not a colour]x", E + "[38;2;0;0;0mx" },
		{ "[color=Red]", E + "[38;2;255;0;0m" },
		{ "[color=light gray]", E + "[38;2;211;211;211m" },
		{ "[bgcolor=rebecca purple]", E + "[48;2;102;51;153m" },
		{ "[fgcolor=WEB_GREEN]", E + "[38;2;0;128;0;48;2;0;128;0m" },
		{ "[[b]]", "[" + E + "[1m]" },
		{ "[B]x", "[B]x" },
		{ "x[/b", "x[/b" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(rich(c.first), "O|" + c.second + E + "[0m\n") << c.first;
	}
}

TEST(PrintRich, HandlersGetTheTextAsGiven) {
	std::string logged;
	TestOS os;
	os.add_logger(memnew(CaptureLogger(&logged)));
	ReportCapture capture;
	RichHandler handler;
	CaptureStdout();
	print_line_rich(String("[b]bold[/b]"));
	print_line(String("plain"));
	print_line_enabled = false;
	print_line_rich(String("[b]hidden[/b]"));
	print_line_enabled = true;
	print_raw(String("raw"));
	GetCapturedStdout();
	ASSERT_EQ(handler.calls.size(), 2u);
	EXPECT_EQ(handler.calls[0].text, "[b]bold[/b]");
	EXPECT_FALSE(handler.calls[0].error);
	EXPECT_TRUE(handler.calls[0].rich);
	EXPECT_EQ(handler.calls[1].text, "plain");
	EXPECT_FALSE(handler.calls[1].rich);
	EXPECT_EQ(logged, "O|" + E + "[1mbold" + E + "[22m" + E + "[0m\nO|plain\nO|raw");
}

TEST(PrintRich, BeforeReadinessTheConvertedTextGoesToStandardOutput) {
	ASSERT_FALSE(reporting_ready.load());
	CaptureStdout();
	CaptureStderr();
	print_line_rich(String("[u]x"));
	print_error_line(String("err"));
	print_line_enabled = false;
	print_raw(String("raw")); // no enabled check
	print_line(String("hidden"));
	print_line_enabled = true;
	EXPECT_EQ(GetCapturedStdout(), E + "[4mx" + E + "[0m\nerr\nraw\n");
	EXPECT_EQ(GetCapturedStderr(), "");
}

struct Reprinter {
	PrintHandlerEntry entry;
	static void _on_print(void *, const String &p_text, bool, bool) {
		if (p_text == "outer") {
			print_line(String("inner line"));
			print_raw(String("inner raw"));
		}
	}
	Reprinter() {
		entry.printfunc = _on_print;
		add_print_handler(&entry);
	}
	~Reprinter() { remove_print_handler(&entry); }
};

TEST(PrintRich, PrintFromAHandlerGoesOnlyToTheFallback) {
	std::string logged;
	TestOS os;
	os.add_logger(memnew(CaptureLogger(&logged)));
	ReportCapture capture;
	Reprinter reprinter;
	CaptureStdout();
	CaptureStderr();
	print_line(String("outer"));
	const std::string out = GetCapturedStdout();
	const std::string err = GetCapturedStderr();
	const std::string reentry = "While attempting to print an error, another error was printed:\n";
	EXPECT_EQ(reentry.size(), 63u);
	EXPECT_EQ(out, "outer\n" + reentry + "inner line\n");
	EXPECT_EQ(err, reentry + "inner raw\n");
	EXPECT_EQ(logged, "O|outer\n");
	EXPECT_EQ(capture.lines, (std::vector<std::string>{ "outer" }));
}

} // namespace
