#include "core/debugger/engine_debugger.h"

#include "core/debugger/remote_debugger_peer.h"
#include "core/debugger/script_debugger.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct ProfilerLog {
	std::vector<std::string> calls;
	std::vector<double> ticks;
};

void log_toggle(void *p_user, bool p_enable, const Array &p_opts) {
	static_cast<ProfilerLog *>(p_user)->calls.push_back(std::string(p_enable ? "on" : "off") + ":" +
			std::to_string(p_opts.size()));
}

void log_add(void *p_user, const Array &p_data) {
	static_cast<ProfilerLog *>(p_user)->calls.push_back("add:" + std::to_string(p_data.size()));
}

void log_tick(void *p_user, double p_frame, double p_process, double p_physics, double p_physics_frame) {
	ProfilerLog *log = static_cast<ProfilerLog *>(p_user);
	log->calls.push_back("tick");
	log->ticks = { p_frame, p_process, p_physics, p_physics_frame };
}

struct CaptureLog {
	std::vector<std::string> messages;
	bool capture = true;
	Error result = OK;
};

Error log_capture(void *p_user, const String &p_msg, const Array &p_args, bool &r_captured) {
	CaptureLog *log = static_cast<CaptureLog *>(p_user);
	log->messages.push_back(utf8(p_msg) + "/" + std::to_string(p_args.size()));
	r_captured = log->capture;
	return log->result;
}

// The active debugger of these tests: records what the front asks of it.
std::vector<std::string> &debugger_log() {
	static std::vector<std::string> log;
	return log;
}

class RecordingDebugger : public EngineDebugger {
public:
	void poll_events(bool p_is_idle) override { debugger_log().push_back(p_is_idle ? "poll:idle" : "poll:final"); }
	void send_message(const String &p_msg, const Array &p_data) override {
		debugger_log().push_back("send:" + utf8(p_msg) + ":" + std::to_string(p_data.size()));
	}
	void report_error(const String &p_func, const String &p_file, int p_line, const String &p_err, const String &,
			bool, ErrorType) override {
		std::string entry = "error:" + utf8(p_func) + "@" + utf8(p_file) + ":" + std::to_string(p_line) + ":" + utf8(p_err);
		for (const StackFrameInfo &frame : EngineDebugger::get_script_debugger()->get_error_stack()) {
			entry += "|" + utf8(frame.function);
		}
		debugger_log().push_back(entry);
	}
	void debug(bool p_can_continue, bool p_is_error_breakpoint) override {
		ScriptLanguage *lang = EngineDebugger::get_script_debugger()->get_break_language();
		debugger_log().push_back(std::string("debug:") + (p_can_continue ? "1" : "0") + (p_is_error_breakpoint ? "1" : "0") +
				(lang ? ":lang" : ":nolang"));
	}
	~RecordingDebugger() override { debugger_log().push_back("destroyed"); }
};

EngineDebugger *make_local() {
	debugger_log().push_back("local");
	return memnew(RecordingDebugger);
}

EngineDebugger *make_remote(const Ref<RemoteDebuggerPeer> &p_peer) {
	debugger_log().push_back(p_peer.is_valid() ? "remote" : "remote:null");
	return memnew(RecordingDebugger);
}

class IdlePeer : public RemoteDebuggerPeer {
	QNCLASS(IdlePeer, RemoteDebuggerPeer);

public:
	bool is_peer_connected() override { return true; }
	int get_max_message_size() const override { return 1024; }
	bool has_message() override { return false; }
	Error put_message(const Array &) override { return OK; }
	Array get_message() override { return Array(); }
	void close() override {}
	void poll() override {}
};

Ref<RemoteDebuggerPeer> connect_peer(const String &p_uri) {
	debugger_log().push_back("connect:" + utf8(p_uri));
	Ref<IdlePeer> peer;
	peer.instantiate();
	return peer;
}

Ref<RemoteDebuggerPeer> refuse_peer(const String &) {
	return Ref<RemoteDebuggerPeer>();
}

class EngineDebuggerTest : public ObjectModelTest {
	EngineDebugger::LocalDebuggerFactory saved_local = nullptr;
	EngineDebugger::RemoteDebuggerFactory saved_remote = nullptr;

protected:
	void SetUp() override {
		ObjectModelTest::SetUp();
		debugger_log().clear();
		saved_local = EngineDebugger::local_debugger_factory;
		saved_remote = EngineDebugger::remote_debugger_factory;
		EngineDebugger::local_debugger_factory = make_local;
		EngineDebugger::remote_debugger_factory = make_remote;
	}
	void TearDown() override {
		EngineDebugger::deinitialize();
		EngineDebugger::local_debugger_factory = saved_local;
		EngineDebugger::remote_debugger_factory = saved_remote;
		ObjectModelTest::TearDown();
	}
};

TEST_F(EngineDebuggerTest, ProfilerRegistrationAndToggles) {
	ReportCapture capture;
	ProfilerLog log;
	EngineDebugger::register_profiler("p", EngineDebugger::Profiler(&log, log_toggle, log_add, log_tick));
	EXPECT_TRUE(EngineDebugger::has_profiler("p"));
	EXPECT_FALSE(EngineDebugger::is_profiling("p"));
	EXPECT_FALSE(EngineDebugger::is_profiling("unknown"));

	ProfilerLog other;
	EngineDebugger::register_profiler("p", EngineDebugger::Profiler(&other, log_toggle, nullptr, nullptr));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"profilers.has(p_name)\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Profiler already registered: 'p'.");

	EngineDebugger::profiler_enable("p", true, Array{ 1, 2 });
	EXPECT_TRUE(EngineDebugger::is_profiling("p"));
	EngineDebugger::profiler_add_frame_data("p", Array{ 7, 8, 9 });
	EngineDebugger::unregister_profiler("p");
	EXPECT_FALSE(EngineDebugger::has_profiler("p"));
	// The replacement record was refused, and unregistering the active one toggles it off once.
	EXPECT_TRUE(other.calls.empty());
	EXPECT_EQ(log.calls, (std::vector<std::string>{ "on:2", "add:3", "off:0" }));

	capture.clear();
	EngineDebugger::unregister_profiler("p");
	EngineDebugger::profiler_enable("p", true);
	EngineDebugger::profiler_add_frame_data("p", Array());
	ASSERT_EQ(capture.reports.size(), 3u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!profilers.has(p_name)\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Profiler not registered: 'p'.");
	EXPECT_EQ(capture.reports[1].message, "Can't change profiler state, no profiler: 'p'.");
	EXPECT_EQ(capture.reports[2].message, "Can't add frame data, no profiler: 'p'.");
}

TEST_F(EngineDebuggerTest, InactiveProfilerWithoutHooksUnregistersQuietly) {
	ReportCapture capture;
	ProfilerLog log;
	EngineDebugger::register_profiler("q", EngineDebugger::Profiler(&log, log_toggle, nullptr, nullptr));
	EngineDebugger::unregister_profiler("q");
	EngineDebugger::register_profiler("bare", EngineDebugger::Profiler());
	EngineDebugger::profiler_enable("bare", true);
	EXPECT_TRUE(EngineDebugger::is_profiling("bare"));
	EngineDebugger::profiler_add_frame_data("bare", Array{ 1 });
	EngineDebugger::unregister_profiler("bare");
	EXPECT_TRUE(log.calls.empty());
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(EngineDebuggerTest, MessageCaptures) {
	ReportCapture capture;
	CaptureLog log;
	EngineDebugger::register_message_capture("core", EngineDebugger::Capture(&log, log_capture));
	EngineDebugger::register_message_capture("core", EngineDebugger::Capture(&log, log_capture));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"captures.has(p_name)\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Capture already registered: 'core'.");
	EXPECT_TRUE(EngineDebugger::has_capture("core"));

	bool captured = false;
	log.result = ERR_BUSY;
	EXPECT_EQ(EngineDebugger::capture_parse("core", "reload", Array{ 1 }, captured), ERR_BUSY);
	EXPECT_TRUE(captured);
	log.capture = false;
	log.result = OK;
	captured = true;
	EXPECT_EQ(EngineDebugger::capture_parse("core", "x", Array(), captured), OK);
	EXPECT_FALSE(captured);
	EXPECT_EQ(log.messages, (std::vector<std::string>{ "reload/1", "x/0" }));

	capture.clear();
	captured = true;
	EXPECT_EQ(EngineDebugger::capture_parse("missing", "m", Array(), captured), ERR_UNCONFIGURED);
	EXPECT_FALSE(captured);
	EngineDebugger::unregister_message_capture("core");
	EngineDebugger::unregister_message_capture("core");
	EXPECT_FALSE(EngineDebugger::has_capture("core"));
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!captures.has(p_name)\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(capture.reports[0].message, "Capture not registered: 'missing'.");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!captures.has(p_name)\" is true.");
	EXPECT_EQ(capture.reports[1].message, "Capture not registered: 'core'.");
}

TEST_F(EngineDebuggerTest, MessageRoutingByCapturePrefix) {
	CaptureLog core;
	CaptureLog scene;
	EngineDebugger::register_message_capture("core", EngineDebugger::Capture(&core, log_capture));
	EngineDebugger::register_message_capture("scene", EngineDebugger::Capture(&scene, log_capture));
	bool captured = false;
	EXPECT_TRUE(EngineDebugger::route_message("break", Array(), captured));
	EXPECT_TRUE(EngineDebugger::route_message("scene:reload:all", Array{ 1 }, captured));
	EXPECT_FALSE(EngineDebugger::route_message("nobody:msg", Array(), captured));
	EXPECT_FALSE(captured);
	EXPECT_EQ(core.messages, (std::vector<std::string>{ "break/0" }));
	EXPECT_EQ(scene.messages, (std::vector<std::string>{ "reload:all/1" }));
}

TEST_F(EngineDebuggerTest, EmptyUriRegistersTcpHandlerOnly) {
	ReportCapture capture;
	EngineDebugger::initialize("", false, false, Vector<String>(), nullptr);
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_singleton(), nullptr);
	EngineDebugger::register_uri_handler("tcp://", connect_peer);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"protocols.has(p_protocol)\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Protocol handler already registered: 'tcp://'.");
}

void focus() {}

TEST_F(EngineDebuggerTest, LocalDebuggerWithBreakpoints) {
	ReportCapture capture;
	Vector<String> breakpoints;
	breakpoints.push_back("res://a:b.gd:12");
	breakpoints.push_back("nocolon");
	breakpoints.push_back("res://c.gd:7");
	EngineDebugger::initialize("local://", true, true, breakpoints, focus);
	ASSERT_TRUE(EngineDebugger::is_active());
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	EXPECT_TRUE(state->is_skipping_breakpoints());
	EXPECT_TRUE(state->is_ignoring_error_breaks());
	EXPECT_TRUE(state->is_breakpoint(12, "res://a:b.gd"));
	EXPECT_TRUE(state->is_breakpoint(7, "res://c.gd"));
	EXPECT_FALSE(state->is_breakpoint(12, "res://a"));
	EXPECT_EQ(state->get_breakpoints().size(), 2u);
	EXPECT_EQ(EngineDebugger::get_focus_func(), &focus);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"sp == -1\" is true. Continuing.");
	EXPECT_EQ(capture.reports[0].message, "Invalid breakpoint: 'nocolon', expected file:line format.");
	EXPECT_EQ(debugger_log(), (std::vector<std::string>{ "local" }));
}

TEST_F(EngineDebuggerTest, RemoteDebuggerThroughRegisteredScheme) {
	EngineDebugger::register_uri_handler("test://", connect_peer);
	EngineDebugger::initialize("test://host:6007", false, false, Vector<String>(), nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	EXPECT_FALSE(EngineDebugger::get_script_debugger()->is_skipping_breakpoints());
	// Without an OS object the process id is unknown (-1); the message still has one element.
	EXPECT_EQ(debugger_log(), (std::vector<std::string>{ "connect:test://host:6007", "remote", "send:set_pid:1" }));
}

TEST_F(EngineDebuggerTest, UriFailuresLeaveNoDebugger) {
	ReportCapture capture;
	EngineDebugger::register_uri_handler("refuse://", refuse_peer);
	EngineDebugger::initialize("refuse://x", false, false, Vector<String>(), nullptr);
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_TRUE(capture.reports.empty());
	EngineDebugger::deinitialize();

	EngineDebugger::initialize("nowhere://x", false, false, Vector<String>(), nullptr);
	EXPECT_FALSE(EngineDebugger::is_active());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"create_fn\" is null.");
	EXPECT_EQ(capture.reports[0].message, "Invalid protocol: nowhere://.");
	EngineDebugger::deinitialize();

	capture.clear();
	EngineDebugger::initialize("localhost", false, false, Vector<String>(), nullptr);
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_TRUE(debugger_log().empty());
}

TEST_F(EngineDebuggerTest, FrameStepTicksActiveProfilersInOrder) {
	ProfilerLog first;
	ProfilerLog idle;
	ProfilerLog second;
	EngineDebugger::register_profiler("first", EngineDebugger::Profiler(&first, nullptr, nullptr, log_tick));
	EngineDebugger::register_profiler("idle", EngineDebugger::Profiler(&idle, nullptr, nullptr, log_tick));
	EngineDebugger::register_profiler("second", EngineDebugger::Profiler(&second, log_toggle, nullptr, log_tick));
	EngineDebugger::profiler_enable("first", true);
	EngineDebugger::profiler_enable("second", true);
	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	ASSERT_NE(EngineDebugger::get_singleton(), nullptr);

	EngineDebugger::get_singleton()->iteration(16667, 2000000, 500, 1.0 / 60.0);
	EXPECT_EQ(first.ticks, (std::vector<double>{ 16667.0 / 1000000.0, 2.0, 0.0005, 1.0 / 60.0 }));
	EXPECT_EQ(second.ticks, first.ticks);
	EXPECT_TRUE(idle.calls.empty());
	EXPECT_DOUBLE_EQ(EngineDebugger::get_singleton()->get_frame_time(), 0.016667);

	EngineDebugger::deinitialize();
	EXPECT_EQ(debugger_log(), (std::vector<std::string>{ "local", "poll:idle", "poll:final", "destroyed" }));
	EXPECT_EQ(second.calls, (std::vector<std::string>{ "on:0", "tick", "off:0" }));
	EXPECT_FALSE(EngineDebugger::is_active());
	EXPECT_EQ(EngineDebugger::get_script_debugger(), nullptr);
	EXPECT_FALSE(EngineDebugger::has_profiler("first"));
}

TEST_F(EngineDebuggerTest, TeardownWithoutDebuggerEmptiesRegistries) {
	ProfilerLog log;
	CaptureLog captures;
	EngineDebugger::register_profiler("p", EngineDebugger::Profiler(&log, log_toggle, nullptr, nullptr));
	EngineDebugger::profiler_enable("p", true);
	EngineDebugger::register_message_capture("c", EngineDebugger::Capture(&captures, log_capture));
	EngineDebugger::deinitialize();
	EXPECT_FALSE(EngineDebugger::has_profiler("p"));
	EXPECT_FALSE(EngineDebugger::has_capture("c"));
	// No debugger: active profilers are dropped without a toggle.
	EXPECT_EQ(log.calls, (std::vector<std::string>{ "on:0" }));
}

TEST_F(EngineDebuggerTest, BreakpointTable) {
	ScriptDebugState state;
	state.insert_breakpoint(10, "res://a.gd");
	state.insert_breakpoint(10, "res://b.gd");
	state.insert_breakpoint(10, "res://b.gd");
	state.insert_breakpoint(-3, "res://a.gd");
	EXPECT_TRUE(state.is_breakpoint(10, "res://a.gd"));
	EXPECT_TRUE(state.is_breakpoint(10, "res://b.gd"));
	EXPECT_TRUE(state.is_breakpoint(-3, "res://a.gd"));
	EXPECT_FALSE(state.is_breakpoint(11, "res://a.gd"));
	EXPECT_FALSE(state.is_breakpoint(-3, "res://b.gd"));

	state.remove_breakpoint(99, "res://a.gd"); // no such line
	state.remove_breakpoint(10, "res://c.gd"); // no such source
	state.remove_breakpoint(10, "res://a.gd");
	EXPECT_FALSE(state.is_breakpoint(10, "res://a.gd"));
	ASSERT_NE(state.get_breakpoints().getptr(10), nullptr);
	state.remove_breakpoint(10, "res://b.gd");
	EXPECT_EQ(state.get_breakpoints().getptr(10), nullptr);
	EXPECT_FALSE(state.is_breakpoint(10, "res://b.gd"));

	state.clear_breakpoints();
	EXPECT_EQ(state.get_breakpoints().size(), 0u);
	EXPECT_FALSE(state.is_breakpoint(-3, "res://a.gd"));
	EXPECT_EQ(utf8(state.breakpoint_find_source("res://x.gd")), "res://x.gd");
}

TEST_F(EngineDebuggerTest, SteppingStateIsPerThread) {
	ScriptDebugState state;
	EXPECT_EQ(state.get_lines_left(), -1);
	EXPECT_EQ(state.get_depth(), -1);
	state.set_lines_left(4);
	state.set_depth(2);
	int other_lines = 0;
	int other_depth = 0;
	std::thread worker([&]() {
		other_lines = state.get_lines_left();
		other_depth = state.get_depth();
		state.set_lines_left(9);
	});
	worker.join();
	EXPECT_EQ(other_lines, -1);
	EXPECT_EQ(other_depth, -1);
	EXPECT_EQ(state.get_lines_left(), 4);
	EXPECT_EQ(state.get_depth(), 2);
	state.set_lines_left(-1);
	state.set_depth(-1);
}

TEST_F(EngineDebuggerTest, DebugAndErrorReportsReachTheActiveDebugger) {
	EngineDebugger::initialize("local://", false, false, Vector<String>(), nullptr);
	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	ASSERT_NE(state, nullptr);
	ScriptLanguage *lang = reinterpret_cast<ScriptLanguage *>(&debugger_log());
	state->debug_in_language(lang, false, true);
	EXPECT_EQ(state->get_break_language(), nullptr);

	Vector<StackFrameInfo> stack;
	stack.push_back({ "res://a.gd", "inner", 3 });
	stack.push_back({ "res://a.gd", "outer", 9 });
	state->report_script_error("inner", "res://a.gd", 3, "boom", "", false, ERROR_TYPE_SCRIPT, stack);
	EXPECT_EQ(state->get_error_stack().size(), 0);
	EXPECT_EQ(debugger_log(),
			(std::vector<std::string>{ "local", "debug:01:lang", "error:inner@res://a.gd:3:boom|inner|outer" }));
}

} // namespace
