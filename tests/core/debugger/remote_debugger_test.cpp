#include "core/debugger/remote_debugger.h"

#include "core/debugger/remote_debugger_peer.h"
#include "core/config/project_settings.h"
#include "core/debugger/script_debugger.h"
#include "core/io/marshalls.h"
#include "core/object/object_fixture.h"
#include "core/string/print_string.h"
#include "core/support/report_capture.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The front end's side: a listening socket on the loopback address.
class FrontEnd {
	int listener = -1;
	int conn = -1;

public:
	int port = 0;

	FrontEnd() {
		listener = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		addr.sin_port = 0;
		bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
		listen(listener, 1);
		socklen_t len = sizeof(addr);
		getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len);
		port = ntohs(addr.sin_port);
	}
	~FrontEnd() {
		if (conn >= 0) {
			close(conn);
		}
		close(listener);
	}
	bool accept_peer() {
		pollfd pfd = { listener, POLLIN, 0 };
		if (::poll(&pfd, 1, 5000) != 1) {
			return false;
		}
		conn = accept(listener, nullptr, nullptr);
		return conn >= 0;
	}
	void send_bytes(const std::vector<uint8_t> &p_bytes) {
		size_t done = 0;
		while (done < p_bytes.size()) {
			const ssize_t n = ::send(conn, p_bytes.data() + done, p_bytes.size() - done, MSG_NOSIGNAL);
			ASSERT_GT(n, 0);
			done += size_t(n);
		}
	}
	static std::vector<uint8_t> frame(const Variant &p_value) {
		int size = 0;
		EXPECT_EQ(encode_variant(p_value, nullptr, size), OK);
		std::vector<uint8_t> out(size_t(size) + 4);
		encode_uint32(uint32_t(size), out.data());
		EXPECT_EQ(encode_variant(p_value, out.data() + 4, size), OK);
		return out;
	}
	static std::vector<uint8_t> length_only(uint32_t p_len) {
		std::vector<uint8_t> out(4);
		encode_uint32(p_len, out.data());
		return out;
	}
	bool read_exact(uint8_t *p_dst, size_t p_len) {
		size_t done = 0;
		while (done < p_len) {
			pollfd pfd = { conn, POLLIN, 0 };
			if (::poll(&pfd, 1, 5000) != 1) {
				return false;
			}
			const ssize_t n = recv(conn, p_dst + done, p_len - done, 0);
			if (n <= 0) {
				return false;
			}
			done += size_t(n);
		}
		return true;
	}
	// One frame from the game, decoded.
	Array read_frame() {
		uint8_t len[4];
		if (!read_exact(len, 4)) {
			return Array();
		}
		std::vector<uint8_t> payload(decode_uint32(len));
		if (!read_exact(payload.data(), payload.size())) {
			return Array();
		}
		Variant value;
		EXPECT_EQ(decode_variant(value, payload.data(), int(payload.size())), OK);
		return value;
	}
};

template <typename F>
bool eventually(F p_condition) {
	for (int i = 0; i < 500; i++) {
		if (p_condition()) {
			return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return false;
}

Array make_array(std::initializer_list<Variant> p_items) {
	Array a;
	for (const Variant &v : p_items) {
		a.push_back(v);
	}
	return a;
}

using RemoteDebuggerPeerTCPTest = ObjectModelTest;

TEST_F(RemoteDebuggerPeerTCPTest, OtherSchemesAreRefused) {
	ReportCapture capture;
	EXPECT_TRUE(RemoteDebuggerPeerTCP::create("ws://127.0.0.1:6007").is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"!p_uri.begins_with(\"tcp://\")\" is true. Returning: Ref<RemoteDebuggerPeer>()");
}

TEST_F(RemoteDebuggerPeerTCPTest, ClosedPortIsReportedWithHostAndPort) {
	int port;
	{
		FrontEnd closed; // bound and closed again: nothing listens there
		port = closed.port;
	}
	ReportCapture capture;
	EXPECT_TRUE(RemoteDebuggerPeerTCP::create("tcp://127.0.0.1:" + String::itos(port)).is_null());
	ASSERT_FALSE(capture.reports.empty());
	const std::string expected = "Remote Debugger: Unable to connect to host '127.0.0.1:" + std::to_string(port) + "'.";
	const std::string status = "Remote Debugger: Unable to connect. Status: 3.";
	const std::string got = capture.reports[0].message.empty() ? capture.reports[0].error : capture.reports[0].message;
	// Loopback usually refuses at once; a refusal seen only by a later poll ends in the status text.
	EXPECT_TRUE(got == expected || got == status) << got;
}

TEST_F(RemoteDebuggerPeerTCPTest, FramesBothWaysAndBadFramesCloseTheConnection) {
	FrontEnd front;
	Ref<RemoteDebuggerPeer> peer = RemoteDebuggerPeerTCP::create("tcp://127.0.0.1:" + String::itos(front.port));
	ASSERT_TRUE(peer.is_valid());
	ASSERT_TRUE(front.accept_peer());
	EXPECT_TRUE(peer->is_peer_connected());
	EXPECT_EQ(peer->get_max_message_size(), 8388608);

	// Out: one frame per message, in order.
	EXPECT_EQ(peer->put_message(make_array({ "a", 1 })), OK);
	EXPECT_EQ(peer->put_message(make_array({ "b" })), OK);
	EXPECT_EQ(front.read_frame().size(), 2);
	EXPECT_EQ(utf8(String(front.read_frame()[0])), "b");

	// In: two frames in one segment both arrive; a Dictionary is dropped with a report.
	ReportCapture capture;
	std::vector<uint8_t> bytes = FrontEnd::frame(make_array({ "x" }));
	const std::vector<uint8_t> dict = FrontEnd::frame(Dictionary());
	const std::vector<uint8_t> second = FrontEnd::frame(make_array({ "y", 2 }));
	bytes.insert(bytes.end(), dict.begin(), dict.end());
	bytes.insert(bytes.end(), second.begin(), second.end());
	front.send_bytes(bytes);
	ASSERT_TRUE(eventually([&] { return peer->has_message(); }));
	EXPECT_EQ(utf8(String(peer->get_message()[0])), "x");
	ASSERT_TRUE(eventually([&] { return peer->has_message(); }));
	EXPECT_EQ(peer->get_message().size(), 2);
	EXPECT_TRUE(peer->is_peer_connected());

	// A zero length counts as a lost connection.
	front.send_bytes(FrontEnd::length_only(0));
	ASSERT_TRUE(eventually([&] { return !peer->is_peer_connected(); }));
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].message, "Malformed packet received, not an Array.");
	EXPECT_EQ(capture.reports[1].error, "Remote debugger: Connection lost while reading packet payload.");

	capture.reports.clear();
	EXPECT_TRUE(peer->get_message().is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "No remote debugger messages in queue.");
	peer->close();
}

TEST_F(RemoteDebuggerPeerTCPTest, OversizedIncomingFrameIsRefused) {
	FrontEnd front;
	Ref<RemoteDebuggerPeer> peer = RemoteDebuggerPeerTCP::create("tcp://127.0.0.1:" + String::itos(front.port));
	ASSERT_TRUE(peer.is_valid());
	ASSERT_TRUE(front.accept_peer());
	ReportCapture capture;
	front.send_bytes(FrontEnd::length_only(8388613));
	ASSERT_TRUE(eventually([&] { return !peer->is_peer_connected(); }));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Remote debugger: Packet too large (8388613 > 8388612 bytes). Disconnecting.");
}

TEST_F(RemoteDebuggerPeerTCPTest, OutgoingQueueLimit) {
	FrontEnd front; // never accepts: nothing is sent
	Ref<RemoteDebuggerPeer> peer = RemoteDebuggerPeerTCP::create("tcp://127.0.0.1:" + String::itos(front.port));
	ASSERT_TRUE(peer.is_valid());
	// The I/O thread sends until the socket buffers are full (large messages fill them
	// fast); the queue then refuses past its limit of 2048.
	String big;
	for (int i = 0; i < 65536; i++) {
		big += "x";
	}
	int refused = 0;
	for (int i = 0; i < 2048 + 1000; i++) {
		if (peer->put_message(make_array({ big })) == ERR_OUT_OF_MEMORY) {
			refused++;
		}
	}
	EXPECT_GT(refused, 0);
	peer->close();
}

class RemoteDebuggerTest : public ObjectModelTest {
protected:
	void TearDown() override {
		EngineDebugger::deinitialize();
		ObjectModelTest::TearDown();
	}
};

TEST_F(RemoteDebuggerTest, TcpUriConnectsSendsPidAndRoutesCommands) {
	FrontEnd front;
	EngineDebugger::initialize("tcp://127.0.0.1:" + String::itos(front.port), false, false, Vector<String>(),
			nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	ASSERT_TRUE(front.accept_peer());
	EXPECT_TRUE(EngineDebugger::has_capture("core"));
	EXPECT_TRUE(EngineDebugger::has_capture("profiler"));

	const Array pid = front.read_frame();
	ASSERT_EQ(pid.size(), 3);
	EXPECT_EQ(utf8(String(pid[0])), "set_pid");
	EXPECT_EQ(int64_t(pid[1]), int64_t(Thread::get_caller_id()));
	EXPECT_EQ(Array(pid[2]).size(), 1);

	std::vector<uint8_t> bytes = FrontEnd::frame(make_array({ "breakpoint", 1, make_array({ "res://a.qn", 12, true }) }));
	const std::vector<uint8_t> skip = FrontEnd::frame(make_array({ "core:set_skip_breakpoints", 1, make_array({ true }) }));
	// Another thread's message is dropped silently.
	const std::vector<uint8_t> other = FrontEnd::frame(make_array({ "reload_all_scripts", 99, Array() }));
	bytes.insert(bytes.end(), skip.begin(), skip.end());
	bytes.insert(bytes.end(), other.begin(), other.end());
	front.send_bytes(bytes);

	ScriptDebugState *state = EngineDebugger::get_script_debugger();
	ASSERT_TRUE(eventually([&] {
		EngineDebugger::get_singleton()->poll_events(true);
		return state->is_skipping_breakpoints();
	}));
	EXPECT_TRUE(state->is_breakpoint(12, "res://a.qn"));
	RemoteDebugger *remote = static_cast<RemoteDebugger *>(EngineDebugger::get_singleton());
	EXPECT_FALSE(remote->is_reload_all_scripts_requested());

	// Sent messages carry the sending thread's id.
	EngineDebugger::get_singleton()->send_message("scene:hello", make_array({ 5 }));
	const Array hello = front.read_frame();
	ASSERT_EQ(hello.size(), 3);
	EXPECT_EQ(utf8(String(hello[0])), "scene:hello");
}

TEST_F(RemoteDebuggerTest, CoreAndProfilerCaptureChecks) {
	FrontEnd front;
	EngineDebugger::initialize("tcp://127.0.0.1:" + String::itos(front.port), false, false, Vector<String>(),
			nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	ASSERT_TRUE(front.accept_peer());
	ReportCapture capture;
	bool captured = true;
	EXPECT_EQ(EngineDebugger::capture_parse("core", "breakpoint", make_array({ "res://a.qn", 3 }), captured),
			ERR_INVALID_DATA);
	EXPECT_EQ(EngineDebugger::capture_parse("profiler", "nope", make_array({ true }), captured), ERR_UNAVAILABLE);
	EXPECT_FALSE(captured);
	EXPECT_EQ(EngineDebugger::capture_parse("profiler", "nope", make_array({ "x" }), captured), ERR_INVALID_DATA);

	std::vector<std::string> toggles;
	EngineDebugger::register_profiler("p", EngineDebugger::Profiler(
													   &toggles,
													   [](void *p_user, bool p_on, const Array &p_opts) {
														   static_cast<std::vector<std::string> *>(p_user)->push_back(
																   std::string(p_on ? "on:" : "off:") +
																   std::to_string(p_opts.size()));
													   },
													   nullptr, nullptr));
	EXPECT_EQ(EngineDebugger::capture_parse("profiler", "p", make_array({ true, make_array({ 1, 2 }) }), captured), OK);
	EXPECT_TRUE(captured);
	EXPECT_EQ(toggles, (std::vector<std::string>{ "on:2" }));
	EXPECT_EQ(capture.reports.size(), 3u);
	// Switched off while the log still lives.
	EngineDebugger::unregister_profiler("p");
	EXPECT_EQ(toggles, (std::vector<std::string>{ "on:2", "off:0" }));

	EXPECT_EQ(EngineDebugger::capture_parse("core", "reload_scripts", make_array({ "res://s.qn" }), captured), OK);
	EXPECT_TRUE(captured);
	RemoteDebugger *remote = static_cast<RemoteDebugger *>(EngineDebugger::get_singleton());
	EXPECT_EQ(remote->get_script_paths_to_reload().size(), 1);
	EXPECT_EQ(EngineDebugger::capture_parse("core", "unknown", Array(), captured), OK);
	EXPECT_FALSE(captured);
}

} // namespace

namespace {

std::vector<std::string> texts_of(const Variant &p_packed) {
	std::vector<std::string> out;
	const PackedStringArray strings = p_packed;
	for (const String &s : strings) {
		out.push_back(utf8(s));
	}
	return out;
}

std::vector<int> types_of(const Variant &p_packed) {
	const PackedInt32Array types = p_packed;
	return std::vector<int>(types.ptr(), types.ptr() + types.size());
}

TEST_F(RemoteDebuggerTest, PrintsAndErrorsAreFlushedToTheFrontEnd) {
	FrontEnd front;
	EngineDebugger::initialize("tcp://127.0.0.1:" + String::itos(front.port), false, false, Vector<String>(),
			nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	ASSERT_TRUE(front.accept_peer());
	ASSERT_EQ(utf8(String(front.read_frame()[0])), "set_pid");

	ReportCapture capture;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line(String("A"));
	print_error_line(String("B"));
	print_line(String("C"));
	print_line_rich(String("R"));
	print_line(String("D"));
	ERR_PRINT("boom");
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	EngineDebugger::get_singleton()->poll_events(true);

	const Array output = front.read_frame();
	ASSERT_EQ(output.size(), 3);
	EXPECT_EQ(utf8(String(output[0])), "output");
	const Array data = output[2];
	EXPECT_EQ(texts_of(data[0]), (std::vector<std::string>{ "A", "B", "C", "R", "D" }));
	EXPECT_EQ(types_of(data[1]), (std::vector<int>{ 0, 1, 0, 2, 0 }));

	const Array error = front.read_frame();
	ASSERT_EQ(error.size(), 3);
	EXPECT_EQ(utf8(String(error[0])), "error");
	const Array record = error[2];
	ASSERT_EQ(record.size(), 11);
	EXPECT_EQ(utf8(String(record[7])), "boom");
	EXPECT_EQ(utf8(String(record[4])), "tests/core/debugger/remote_debugger_test.cpp");
	EXPECT_FALSE(bool(record[9]));
	EXPECT_EQ(int64_t(record[10]), 0);
}

TEST_F(RemoteDebuggerTest, OutputAndErrorBudgetsPerWindow) {
	ProjectSettings settings;
	settings.set_setting("network/limits/debugger/max_chars_per_second", int64_t(10));
	settings.set_setting("network/limits/debugger/max_errors_per_second", int64_t(2));
	FrontEnd front;
	EngineDebugger::initialize("tcp://127.0.0.1:" + String::itos(front.port), false, false, Vector<String>(),
			nullptr);
	ASSERT_TRUE(EngineDebugger::is_active());
	ASSERT_TRUE(front.accept_peer());
	ASSERT_EQ(utf8(String(front.read_frame()[0])), "set_pid");

	ReportCapture capture;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	print_line(String("0123456789ABCDEF"));
	print_line(String("dropped"));
	for (int i = 0; i < 4; i++) {
		ERR_PRINT("e");
	}
	testing::internal::GetCapturedStdout();
	testing::internal::GetCapturedStderr();
	EngineDebugger::get_singleton()->poll_events(true);

	const Array output = front.read_frame();
	const Array data = output[2];
	EXPECT_EQ(texts_of(data[0]), (std::vector<std::string>{ "0123456789[...]", "[output overflow, print less text!]" }));
	EXPECT_EQ(types_of(data[1]), (std::vector<int>{ 0, 1 }));
	std::vector<std::string> errors;
	for (int i = 0; i < 3; i++) {
		const Array record = Array(front.read_frame()[2]);
		errors.push_back(utf8(String(record[7])) + "/" + utf8(String(record[8])));
	}
	EXPECT_EQ(errors, (std::vector<std::string>{ "e/", "e/",
							  "TOO_MANY_ERRORS/Too many errors! Ignoring errors for up to 1 second." }));
}

} // namespace
