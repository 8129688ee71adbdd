#include "core/object/script_language.h"

#include "core/object/object_fixture.h"
#include "core/object/script_backtrace.h"
#include "core/os/thread.h"
#include "core/io/logger.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

class ProbeLanguage : public ScriptLanguage {
	QNCLASS(ProbeLanguage, ScriptLanguage);

public:
	String name, type, extension;
	int inits = 0;
	int finishes = 0;
	std::atomic<int> enters{ 0 };
	std::atomic<int> exits{ 0 };

	ProbeLanguage(const String &p_name = "", const String &p_type = "", const String &p_extension = "") :
			name(p_name), type(p_type), extension(p_extension) {}
	String get_name() const override { return name; }
	void init() override { inits++; }
	String get_type() const override { return type; }
	String get_extension() const override { return extension; }
	void finish() override { finishes++; }
	void thread_enter() override { enters++; }
	void thread_exit() override { exits++; }
};

// Unregisters whatever a test registered and leaves the registry not ready.
struct RegistryGuard {
	std::vector<std::unique_ptr<ProbeLanguage>> owned;
	ProbeLanguage *make(const char *p_name, const char *p_type, const char *p_ext) {
		owned.push_back(std::make_unique<ProbeLanguage>(p_name, p_type, p_ext));
		return owned.back().get();
	}
	~RegistryGuard() {
		if (ScriptRegistry::are_languages_ready()) {
			ScriptRegistry::finish_languages();
		}
		for (auto &l : owned) {
			(void)ScriptRegistry::unregister_language(l.get()); // cleanup: a language a test removed already is refused
		}
	}
};

} // namespace

TEST(ScriptRegistry, NullLanguageIsRefused) {
	ReportCapture capture;
	EXPECT_EQ(ScriptRegistry::register_language(nullptr), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"p_language\" is null.");
	EXPECT_EQ(capture.reports[0].file, "core/object/script_language.cpp");
}

TEST(ScriptRegistry, SeventeenthLanguageIsRefused) {
	RegistryGuard guard;
	for (int i = 0; i < 16; i++) {
		const std::string n = std::to_string(i);
		ASSERT_EQ(ScriptRegistry::register_language(
						  guard.make(("n" + n).c_str(), ("t" + n).c_str(), ("e" + n).c_str())),
				OK);
	}
	ReportCapture capture;
	EXPECT_EQ(ScriptRegistry::register_language(guard.make("n16", "t16", "e16")), ERR_UNAVAILABLE);
	EXPECT_EQ(ScriptRegistry::get_language_count(), 16);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"_language_count >= MAX_LANGUAGES\" is true. Returning: ERR_UNAVAILABLE");
	EXPECT_EQ(capture.reports[0].message, "Script languages limit has been reach, cannot register more.");
}

TEST(ScriptRegistry, DuplicatesAreCheckedExtensionFirst) {
	RegistryGuard guard;
	ASSERT_EQ(ScriptRegistry::register_language(guard.make("QNScript", "QNScript", "qn")), OK);
	struct Case {
		const char *name, *type, *ext;
		const char *error;
		const char *message;
	} cases[] = {
		{ "QNScript", "Other", "qn",
				"Condition \"other_language->get_extension() == p_language->get_extension()\" is true. Returning: "
				"ERR_ALREADY_EXISTS",
				"A script language with extension 'qn' is already registered." },
		{ "QNScript", "Other", "x",
				"Condition \"other_language->get_name() == p_language->get_name()\" is true. Returning: "
				"ERR_ALREADY_EXISTS",
				"A script language with name 'QNScript' is already registered." },
		{ "Other", "QNScript", "x",
				"Condition \"other_language->get_type() == p_language->get_type()\" is true. Returning: "
				"ERR_ALREADY_EXISTS",
				"A script language with type 'QNScript' is already registered." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(ScriptRegistry::register_language(guard.make(c.name, c.type, c.ext)), ERR_ALREADY_EXISTS);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
	}
	EXPECT_EQ(ScriptRegistry::get_language_count(), 1);
}

TEST(ScriptRegistry, UnregisterMovesTheLastIntoTheGap) {
	RegistryGuard guard;
	ProbeLanguage *a = guard.make("a", "a", "a");
	ProbeLanguage *b = guard.make("b", "b", "b");
	ProbeLanguage *c = guard.make("c", "c", "c");
	EXPECT_EQ(ScriptRegistry::register_language(a), OK);
	EXPECT_EQ(ScriptRegistry::register_language(b), OK);
	EXPECT_EQ(ScriptRegistry::register_language(c), OK);
	EXPECT_EQ(ScriptRegistry::unregister_language(a), OK);
	EXPECT_EQ(ScriptRegistry::get_language(0), c);
	EXPECT_EQ(ScriptRegistry::get_language(1), b);
	EXPECT_EQ(ScriptRegistry::unregister_language(a), ERR_DOES_NOT_EXIST);
	EXPECT_EQ(a->finishes, 0);

	ReportCapture capture;
	EXPECT_EQ(ScriptRegistry::get_language(2), nullptr);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Index p_idx = 2 is out of bounds (_language_count = 2).");
}

TEST(ScriptRegistry, InitFinishAndLateRegistration) {
	RegistryGuard guard;
	ProbeLanguage *a = guard.make("a", "a", "a");
	EXPECT_EQ(ScriptRegistry::register_language(a), OK);
	EXPECT_EQ(a->inits, 0);
	ScriptRegistry::init_languages();
	EXPECT_EQ(a->inits, 1);
	EXPECT_TRUE(ScriptRegistry::are_languages_ready());
	ProbeLanguage *b = guard.make("b", "b", "b");
	EXPECT_EQ(ScriptRegistry::register_language(b), OK);
	EXPECT_EQ(b->inits, 1);
	ScriptRegistry::finish_languages();
	EXPECT_FALSE(ScriptRegistry::are_languages_ready());
	EXPECT_EQ(a->finishes, 1);
	EXPECT_EQ(b->finishes, 1);
	EXPECT_EQ(ScriptRegistry::get_language_count(), 2);
}

namespace {
void run_scripts_twice(void *) {
	ScriptRegistry::thread_enter();
	ScriptRegistry::thread_enter();
}
void do_nothing(void *) {}
} // namespace

TEST(ScriptRegistry, StartedThreadsEnterAndExitOnceWhileReady) {
	RegistryGuard guard;
	ProbeLanguage *a = guard.make("a", "a", "a");
	EXPECT_EQ(ScriptRegistry::register_language(a), OK);

	// Not ready: nothing is called.
	Thread t0;
	t0.start(do_nothing, nullptr);
	t0.wait_to_finish();
	EXPECT_EQ(a->enters.load(), 0);

	ScriptRegistry::init_languages();
	Thread t1;
	t1.start(run_scripts_twice, nullptr);
	t1.wait_to_finish();
	EXPECT_EQ(a->enters.load(), 1);
	EXPECT_EQ(a->exits.load(), 1);
}

namespace {

class StackProbe : public ScriptLanguage {
	QNCLASS(StackProbe, ScriptLanguage);

public:
	Vector<StackInfo> frames;
	int global_queries = 0;
	String get_name() const override { return "Probe"; }
	void init() override {}
	String get_type() const override { return "Probe"; }
	String get_extension() const override { return "prb"; }
	void finish() override {}
	Vector<StackInfo> debug_get_current_stack_info() override { return frames; }
	void debug_get_globals(Vector<String> *r_names, Vector<Variant> *r_values, int, int) override {
		global_queries++;
		r_names->push_back("g");
		r_values->push_back(Variant(int64_t(1)));
	}
};

using ScriptBacktraceTest = ObjectModelTest;

TEST_F(ScriptBacktraceTest, FormatAndGetters) {
	StackProbe lang;
	lang.frames.push_back({ "res://main.prb", "_ready", 12 });
	lang.frames.push_back({ "", "helper", 0 });
	Ref<ScriptBacktrace> bt(memnew(ScriptBacktrace(&lang, false)));
	EXPECT_EQ(utf8(bt->get_language_name()), "Probe");
	EXPECT_EQ(bt->get_frame_count(), 2);
	EXPECT_EQ(lang.global_queries, 0);
	EXPECT_EQ(bt->get_global_variable_count(), 0);
	EXPECT_EQ(utf8(bt->format()),
			"Probe backtrace (most recent call first):\n    [0] _ready (res://main.prb:12)\n    [1] helper");
	EXPECT_EQ(utf8(bt->format(2, 0)),
			"  Probe backtrace (most recent call first):\n  [0] _ready (res://main.prb:12)\n  [1] helper");

	ReportCapture capture;
	EXPECT_EQ(bt->get_frame_line(2), -1);
	EXPECT_EQ(utf8(bt->get_frame_function(-1)), "");
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Index p_index = 2 is out of bounds ((int)stack_frames.size() = 2).");
	EXPECT_EQ(capture.reports[0].file, "core/object/script_backtrace.cpp");

	Ref<ScriptBacktrace> with_vars(memnew(ScriptBacktrace(&lang, true)));
	EXPECT_EQ(lang.global_queries, 1);
	EXPECT_EQ(with_vars->get_global_variable_count(), 1);

	lang.frames.clear();
	Ref<ScriptBacktrace> empty(memnew(ScriptBacktrace(&lang, false)));
	EXPECT_TRUE(empty->is_empty());
	EXPECT_EQ(utf8(empty->format(3, 4)), "");
}

TEST_F(ScriptBacktraceTest, CaptureOnePerLanguageOnlyWhileReady) {
	StackProbe lang;
	lang.frames.push_back({ "res://main.prb", "_ready", 12 });
	ASSERT_EQ(ScriptRegistry::register_language(&lang), OK);
	EXPECT_TRUE(ScriptRegistry::capture_script_backtraces().is_empty());
	ScriptRegistry::init_languages();
	{
		const Vector<Ref<ScriptBacktrace>> traces = ScriptRegistry::capture_script_backtraces();
		ASSERT_EQ(traces.size(), 1);
		EXPECT_EQ(traces[0]->get_frame_count(), 1);
	}
	ScriptRegistry::finish_languages();
	EXPECT_EQ(ScriptRegistry::unregister_language(&lang), OK);
}

} // namespace

namespace {

class CollectLogger : public Logger {
public:
	std::string *out;
	explicit CollectLogger(std::string *p_out) :
			out(p_out) {}
	void logv(const char *p_format, va_list p_list, bool p_err) override {
		char buf[512];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		*out += p_err ? "E|" : "O|";
		*out += buf;
	}
};

// An error report carries every ready language's backtrace to the loggers.
TEST_F(ScriptBacktraceTest, ErrorReportsCarryTheBacktraces) {
	StackProbe lang;
	lang.frames.push_back({ "res://main.prb", "_ready", 12 });
	ASSERT_EQ(ScriptRegistry::register_language(&lang), OK);
	ScriptRegistry::init_languages();
	std::string logged;
	{
		TestOS os;
		os.set_stderr_enabled(true);
		os.add_logger(memnew(CollectLogger(&logged)));
		ReportCapture capture;
		testing::internal::CaptureStderr();
		error_report("fn", "src.cpp", 4, "cond");
		testing::internal::GetCapturedStderr();
	}
	EXPECT_EQ(logged, "E|ERROR: cond\nE|   at: fn (src.cpp:4)\nE|   Probe backtrace (most recent call first):\n"
					  "       [0] _ready (res://main.prb:12)\n");
	ScriptRegistry::finish_languages();
	EXPECT_EQ(ScriptRegistry::unregister_language(&lang), OK);
}

} // namespace
