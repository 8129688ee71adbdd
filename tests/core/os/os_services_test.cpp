#include "core/config/engine.h"
#include "core/os/os.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_utf8(const char *p_text) {
	String out;
	string_parse_utf8(out, p_text);
	return out;
}

bool server_feature(const String &p_feature) {
	return p_feature == "dedicated_server";
}

TEST(OSServices, FeatureTags) {
	TestOS os;
	os.name = "Linux";
	for (const char *tag : { "linux", "template", "template_release", "release", "single", "64", "x86_64", "x86",
				 "threads", "test_internal" }) {
		EXPECT_TRUE(os.has_feature(tag)) << tag;
	}
	for (const char *tag : { "movie", "nothreads", "Linux", "windows", "editor", "debug", "dedicated_server", "" }) {
		EXPECT_FALSE(os.has_feature(tag)) << tag;
	}
	os.set_writing_movie(true);
	EXPECT_TRUE(os.has_feature("movie"));
	os.set_server_feature_callback(server_feature);
	EXPECT_TRUE(os.has_feature("dedicated_server"));
	EXPECT_FALSE(os.has_feature("nothreads"));
}

TEST(OSServices, SafeFolderNames) {
	const struct {
		const char *name;
		bool allow_paths;
		const char *safe;
	} cases[] = {
		{ "My: Game?", false, "My- Game-" },
		{ "...", false, "" },
		{ ".", false, "dot" },
		{ "..", false, "twodots" },
		{ "  .. ", false, "twodots" },
		{ "a/b\\c", false, "a-b-c" },
		{ "a*b\"c<d>e|f", false, "a-b-c-d-e-f" },
		{ "name...", false, "name" },
		{ " \tspaced\n", false, "spaced" },
		{ "x/../y", false, "x-..-y" },
		{ "a\\b//c", true, "a/b/c" },
		{ "a/../b", true, "a/-/b" },
		{ "../..", true, "-/-" },
		{ "saves/slot:1.", true, "saves/slot-1" },
		{ "a\\\\b", true, "a/b" },
		{ "", false, "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(OS::make_safe_dir_name(c.name, c.allow_paths)), c.safe) << c.name;
	}
	// Characters beyond ASCII stay.
	EXPECT_EQ(utf8(OS::make_safe_dir_name(from_utf8("Caf\xC3\xA9?"))), "Caf\xC3\xA9-");
}

TEST(OSServices, UserDataFolderNames) {
	const struct {
		const char *app_name;
		bool use_custom;
		const char *custom;
		const char *relative;
	} cases[] = {
		{ "My: Game?", false, "", "quarn/app_userdata/My- Game-" },
		{ "...", false, "", "quarn/app_userdata/[unnamed project]" },
		{ "", true, "custom", "quarn/app_userdata/[unnamed project]" },
		{ "Game", true, "a\\b//c", "a/b/c" },
		{ "Game", true, "studio/../game", "studio/-/game" },
		{ "Game", true, "", "Game" },
		{ "Game", true, "   ", "Game" },
		{ "Game", false, "ignored", "quarn/app_userdata/Game" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(utf8(TestOS::user_dir_name(c.app_name, c.use_custom, c.custom)), c.relative) << c.app_name;
	}
	// Without project settings the folder is the unnamed project's, placed by the platform.
	TestOS os;
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/[unnamed project]");
}

TEST(OSServices, MidiInputsAreUnsupported) {
	TestOS os;
	ReportCapture capture;
	testing::internal::CaptureStderr();
	EXPECT_EQ(os.get_connected_midi_inputs().size(), 0);
	os.open_midi_inputs();
	os.close_midi_inputs();
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 3u);
	const char *functions[] = { "get_connected_midi_inputs", "open_midi_inputs", "close_midi_inputs" };
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(capture.reports[i].message, "MIDI input isn't supported on TestPlatform.");
		EXPECT_EQ(capture.reports[i].function, functions[i]);
	}
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: list");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed.");
}

class FramePacing : public testing::Test {
protected:
	Engine engine;
	TestOS os;
};

TEST_F(FramePacing, DelayQuery) {
	EXPECT_EQ(os.get_frame_delay(true), 0u);
	EXPECT_EQ(os.get_frame_delay(false), 10000u); // a frame that cannot draw sleeps as in low-processor mode

	engine.set_max_fps(60);
	EXPECT_EQ(os.dynamic_frame_delay(true), 16666u);
	EXPECT_EQ(os.get_frame_delay(true), 16666u);
	os.set_low_processor_usage_mode(true);
	EXPECT_EQ(os.get_frame_delay(true), 16666u); // the larger of the two
	engine.set_max_fps(200);
	EXPECT_EQ(os.get_frame_delay(true), 10000u);
	os.set_low_processor_usage_mode_sleep_usec(2000);
	EXPECT_EQ(os.get_frame_delay(true), 5000u);

	engine.set_max_fps(0);
	os.set_low_processor_usage_mode(false);
	engine.set_frame_delay(5);
	EXPECT_EQ(os.get_frame_delay(true), 5000u);
}

TEST_F(FramePacing, FixedDelayOnly) {
	engine.set_frame_delay(5);
	os.add_frame_delay(true, false);
	ASSERT_EQ(os.delays.size(), 1);
	EXPECT_EQ(os.delays[0], 5000u);
}

TEST_F(FramePacing, TargetIsClampedAroundNow) {
	engine.set_max_fps(60);
	const uint64_t start = 1000000000000ull;
	os.ticks_usec = start;
	os.add_frame_delay(true, false); // the target catches up: no sleep
	os.add_frame_delay(true, false); // target = now: no sleep
	os.ticks_usec += 5000; // a short frame sleeps the rest of the period
	os.add_frame_delay(true, false);
	EXPECT_EQ(os.ticks_usec, start + 16666);
	os.ticks_usec += 100000; // a late frame
	os.add_frame_delay(true, false); // no sleep, the target is pulled up to one period behind
	os.add_frame_delay(true, false); // the late frame earns one frame without sleep, not a burst
	os.add_frame_delay(true, false);
	ASSERT_EQ(os.delays.size(), 2);
	EXPECT_EQ(os.delays[0], 11666u);
	EXPECT_EQ(os.delays[1], 16666u);
	EXPECT_EQ(os.ticks_usec, start + 16666 + 100000 + 16666);
}

} // namespace
