#include "core/debugger/local_debugger.h"

#include "core/debugger/script_debugger.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Standard input fed line by line; the end of the list is the end of the input.
class ConsoleOS : public TestOS {
public:
	std::deque<std::string> input;
	String read_string_from_stdin(int64_t) override {
		if (input.empty()) {
			return String();
		}
		String line;
		EXPECT_EQ(string_parse_utf8(line, (input.front() + "\n").c_str(), -1), OK);
		input.pop_front();
		return line;
	}
};

// A stopped script three frames deep.
class StackLanguage : public ScriptLanguage {
	QNCLASS(StackLanguage, ScriptLanguage);

public:
	String get_name() const override { return "Stack"; }
	void init() override {}
	String get_type() const override { return "Stack"; }
	String get_extension() const override { return "stk"; }
	void finish() override {}
	String debug_get_error() const override { return "Breakpoint"; }
	int debug_get_stack_level_count() const override { return 3; }
	int debug_get_stack_level_line(int p_level) const override { return 10 + p_level; }
	String debug_get_stack_level_function(int p_level) const override {
		return p_level < 2 ? String("inner") : String("outer");
	}
	String debug_get_stack_level_source(int p_level) const override {
		(void)p_level;
		return "res://main.stk";
	}
	void debug_get_stack_level_locals(int, Vector<String> *r_names, Vector<Variant> *r_values, int, int) override {
		r_names->push_back("a");
		r_values->push_back(Variant(int64_t(7)));
		r_names->push_back("s");
		r_values->push_back(Variant(String("x\ny")));
	}
	String debug_parse_stack_level_expression(int p_level, const String &p_expression, int, int) override {
		return "eval(" + String::itos(p_level) + "," + p_expression + ")";
	}
};

class LocalDebuggerTest : public ObjectModelTest {
protected:
	ConsoleOS os;
	StackLanguage *lang = nullptr;

	void SetUp() override {
		ObjectModelTest::SetUp();
		lang = memnew(StackLanguage);
		EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	}
	void TearDown() override {
		EngineDebugger::deinitialize();
		memdelete(lang);
		ObjectModelTest::TearDown();
	}

	// The console lines printed during one break, without the prompts.
	std::vector<std::string> run(std::vector<std::string> p_input, bool p_error_break = false) {
		os.input.assign(p_input.begin(), p_input.end());
		ReportCapture capture;
		EngineDebugger::get_script_debugger()->debug_in_language(lang, true, p_error_break);
		return capture.lines;
	}
};

TEST_F(LocalDebuggerTest, LocalUriMakesTheConsoleDebuggerWithItsProfiler) {
	ASSERT_TRUE(EngineDebugger::is_active());
	EXPECT_NE(dynamic_cast<LocalDebugger *>(EngineDebugger::get_singleton()), nullptr);
	EXPECT_TRUE(EngineDebugger::has_profiler("scripts"));
}

TEST_F(LocalDebuggerTest, BreakBannerFramesAndContinue) {
	const std::vector<std::string> out = run({ "bt", "fr 5", "fr 2", "fr", "c" });
	const std::vector<std::string> expected = {
		"\nDebugger Break, Reason: 'Breakpoint'",
		"*Frame 0 - res://main.stk:10 in function 'inner'",
		"Enter \"help\" for assistance.",
		"*Frame 0 - res://main.stk:10 in function 'inner'",
		" Frame 1 - res://main.stk:11 in function 'inner'",
		" Frame 2 - res://main.stk:12 in function 'outer'",
		"Error: Invalid frame.",
		"*Frame 2 - res://main.stk:12 in function 'outer'",
		"*Frame 2 - res://main.stk:12 in function 'outer'",
	};
	EXPECT_EQ(out, expected);
}

TEST_F(LocalDebuggerTest, PrintSetAndLocals) {
	const std::vector<std::string> out =
			run({ "p", "pizza", "print a + 1", "set nope=1", "set prefix", "set variable_prefix=\\t", "lv", "c" });
	const std::vector<std::string> expected = {
		"\nDebugger Break, Reason: 'Breakpoint'",
		"*Frame 0 - res://main.stk:10 in function 'inner'",
		"Enter \"help\" for assistance.",
		"Usage: print <expression>",
		"Usage: print <expression>",
		"eval(0,a + 1)",
		"Error: Unknown option nope",
		"Error: Invalid set format. Use: set key=value",
		"a:",
		"\t7",
		"s:",
		"\tx",
		"\ty",
	};
	EXPECT_EQ(out, expected);
}

TEST_F(LocalDebuggerTest, BreakpointCommands) {
	const std::vector<std::string> out =
			run({ "br", "br nocolon", "br res://a.stk:10", "br res://b.stk:10", "br", "delete res://a.stk:10", "c" });
	const std::vector<std::string> expected = {
		"\nDebugger Break, Reason: 'Breakpoint'",
		"*Frame 0 - res://main.stk:10 in function 'inner'",
		"Enter \"help\" for assistance.",
		"No Breakpoints.",
		"Error: Invalid breakpoint format. Expected [source:line]",
		"Added breakpoint at res://a.stk:10",
		"Added breakpoint at res://b.stk:10",
		"Breakpoint(s): 1",
		"\tres://a.stk:10",
		"Removed breakpoint at res://a.stk:10",
	};
	EXPECT_EQ(out, expected);
	EXPECT_TRUE(EngineDebugger::get_script_debugger()->is_breakpoint(10, "res://b.stk"));
}

TEST_F(LocalDebuggerTest, SteppingCommandsSetTheStepState) {
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	const std::pair<const char *, int> cases[] = { { "s", -1 }, { "next", 0 }, { "o", 1 } };
	for (const auto &c : cases) {
		run({ c.first });
		EXPECT_EQ(state->get_depth(), c.second) << c.first;
		EXPECT_EQ(state->get_lines_left(), 1) << c.first;
	}
	// "finish" walks to the first frame of another function.
	run({ "fin" });
	EXPECT_EQ(state->get_depth(), 0);
	// The next break in the same function returns at once without a prompt.
	EXPECT_TRUE(run({}).empty());
}

TEST_F(LocalDebuggerTest, EndOfInputQuitsAndUnknownCommandsAreAnswered) {
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	state->insert_breakpoint(3, "res://x.stk");
	const std::vector<std::string> out = run({ "what", "" });
	ASSERT_GE(out.size(), 5u);
	EXPECT_EQ(out[3], "Error: Invalid command, enter \"help\" for assistance.");
	// The empty line before the end reprints the banner.
	EXPECT_EQ(out[4], "\nDebugger Break, Reason: 'Breakpoint'");
	EXPECT_TRUE(state->get_breakpoints().is_empty());
	EXPECT_EQ(state->get_depth(), -1);
	EXPECT_EQ(state->get_lines_left(), -1);
}

TEST_F(LocalDebuggerTest, IgnoredErrorBreaksDoNotPrompt) {
	EngineDebugger::get_script_debugger()->set_ignore_error_breaks(true);
	EXPECT_TRUE(run({ "c" }, true).empty());
	EXPECT_EQ(os.input.size(), 1u);
}

} // namespace
