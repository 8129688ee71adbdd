#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/math/rect2.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/os/midi_driver.h"
#include "core/os/os.h"
#include "core/support/report_capture.h"
#include "core/support/temp_folder.h"
#include "core/support/test_os.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

String from_utf8(const char *p_text) {
	String out;
	EXPECT_EQ(string_parse_utf8(out, p_text), OK);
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

namespace {
class ListMIDIDriver : public MIDIDriver {
public:
	std::vector<std::string> calls;
	Error open() override {
		calls.push_back("open");
		connected_input_names.push_back("Keys");
		connected_input_names.push_back("Pads");
		return OK;
	}
	void close() override {
		calls.push_back("close");
		connected_input_names.clear();
	}
};
} // namespace

TEST(OSServices, MidiInputsGoThroughTheDriver) {
	TestOS os;
	ReportCapture capture;
	{
		ListMIDIDriver driver;
		EXPECT_EQ(MIDIDriver::get_singleton(), &driver);
		os.open_midi_inputs();
		const Vector<String> inputs = os.get_connected_midi_inputs();
		ASSERT_EQ(inputs.size(), 2);
		EXPECT_EQ(utf8(inputs[1]), "Pads");
		os.close_midi_inputs();
		EXPECT_EQ(os.get_connected_midi_inputs().size(), 0);
		EXPECT_EQ(driver.calls, (std::vector<std::string>{ "open", "close" }));
	}
	EXPECT_EQ(MIDIDriver::get_singleton(), nullptr);
	EXPECT_TRUE(capture.reports.empty());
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

TEST(OSServices, ProjectCustomFeaturesComeLast) {
	TestOS os;
	ProjectSettings settings;
	settings.set_setting("_custom_features", "mobile, demo,movie,nothreads");
	EXPECT_TRUE(os.has_feature("mobile"));
	EXPECT_TRUE(os.has_feature(" demo")); // kept as written, leading blank included
	EXPECT_FALSE(os.has_feature("demo"));
	// The built-in answers win over the project's list.
	EXPECT_FALSE(os.has_feature("movie"));
	EXPECT_FALSE(os.has_feature("nothreads"));
	EXPECT_FALSE(os.has_feature("_custom_features"));
}

TEST(OSServices, UserDataFolderFromProjectSettings) {
	TestOS os;
	ProjectSettings settings;
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/[unnamed project]");
	settings.set_setting("application/config/name", "My: Game?");
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/My- Game-");
	settings.set_setting("application/config/custom_user_dir_name", "a\\b//c");
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/My- Game-"); // custom folder not enabled
	settings.set_setting("application/config/use_custom_user_dir", true);
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/a/b/c");
	settings.set_setting("application/config/custom_user_dir_name", "studio/../game");
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/studio/-/game");
	settings.set_setting("application/config/name", "...");
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/[unnamed project]");
	// An override for a tag the system has wins over the plain key.
	settings.set_setting("application/config/use_custom_user_dir", false);
	settings.set_setting("application/config/name", "Plain");
	settings.set_setting("application/config/name.test_internal", "Tagged");
	settings.set_setting("application/config/name.editor", "Editor");
	EXPECT_EQ(utf8(os.get_user_data_dir()), "/data/quarn/app_userdata/Tagged");
}

TEST(OSServices, ResourceFolderIsTheProjectRoot) {
	TestOS os;
	EXPECT_TRUE(os.get_resource_dir().is_empty());
	ProjectSettings settings;
	settings.set_project_root_path("/srv/game/");
	EXPECT_EQ(utf8(os.get_resource_dir()), "/srv/game");
}

TEST(OSServices, BootSplashRect) {
	TestOS os;
	EXPECT_EQ(os.calculate_boot_screen_rect(Vector2(1280, 720), Vector2(1000, 500)), Rect2(-80, 0, 1440, 720));
	EXPECT_EQ(os.calculate_boot_screen_rect(Vector2(720, 1280), Vector2(1000, 500)), Rect2(0, 460, 720, 360));
	// A square window counts as tall.
	EXPECT_EQ(os.calculate_boot_screen_rect(Vector2(100, 100), Vector2(50, 100)), Rect2(0, -50, 100, 200));
}

TEST(OSServices, MemoryInfoIsUnknown) {
	TestOS os;
	const Dictionary info = os.get_memory_info();
	ASSERT_EQ(info.size(), 4);
	const char *keys[] = { "physical", "free", "available", "stack" };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(utf8(String(info.get_key_at_index(i))), keys[i]);
		EXPECT_EQ(int64_t(info.get_value_at_index(i)), -1);
	}
}

TEST(OSServices, PipesAreUnavailableInTheBase) {
	TestOS os;
	Vector<String> args;
	args.push_back("-c");
	EXPECT_TRUE(os.execute_with_pipe("/bin/sh", args).is_empty());
}

class ShellOS : public TestOS {
public:
	Vector<String> opened;
	Error shell_open(const String &p_uri) override {
		opened.push_back(p_uri);
		return OK;
	}
};

class UserFolderTest : public testing::Test {
protected:
	TempFolder temp;
	std::string root;
	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		DirAccessUnix::make_default_for_disk();
		FileAccessUnix::make_default_for_disk();
		root = temp.create("qn_os_user_");
		ASSERT_FALSE(root.empty());
	}
	void TearDown() override {
		EXPECT_TRUE(temp.remove());
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
	}
};

TEST_F(UserFolderTest, ShowInFileManagerOpensTheFolder) {
	ShellOS os;
	const String folder = String(root.c_str());
	ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
	EXPECT_EQ(os.shell_show_in_file_manager(folder + "/sub"), OK);
	EXPECT_EQ(os.shell_show_in_file_manager("file://" + folder + "/sub/file.txt", false), OK);
	EXPECT_EQ(os.shell_show_in_file_manager(folder + "/missing.txt"), OK);
	ASSERT_EQ(os.opened.size(), 3);
	EXPECT_EQ(os.opened[0], "file://" + folder + "/sub");
	EXPECT_EQ(os.opened[1], "file://" + folder + "/sub");
	EXPECT_EQ(os.opened[2], "file://" + folder);
}

TEST_F(UserFolderTest, EnsureUserDataDirCreatesTheWholePath) {
	TestOS os;
	os.user_data_root = String(root.c_str());
	ProjectSettings settings;
	settings.set_setting("application/config/name", "Game");
	ReportCapture capture;
	os.ensure_user_data_dir();
	EXPECT_TRUE(DirAccess::dir_exists_absolute(os.get_user_data_dir()));
	os.ensure_user_data_dir(); // already there
	EXPECT_TRUE(capture.reports.empty());

	// The recovery-mode lock goes; a missing one is no error.
	const std::string lock = root + "/quarn/app_userdata/Game/.recovery_mode_lock";
	FILE *f = fopen(lock.c_str(), "w");
	ASSERT_NE(f, nullptr);
	fclose(f);
	os.remove_lock_file();
	EXPECT_NE(access(lock.c_str(), F_OK), 0);
	os.remove_lock_file();
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(UserFolderTest, EnsureUserDataDirReportsAFailure) {
	TestOS os;
	// A plain file stands where the folder should go.
	const std::string blocker = root + "/quarn";
	FILE *f = fopen(blocker.c_str(), "w");
	ASSERT_NE(f, nullptr);
	fclose(f);
	os.user_data_root = String(root.c_str());
	ReportCapture capture;
	testing::internal::CaptureStderr();
	os.ensure_user_data_dir();
	testing::internal::GetCapturedStderr();
	// The folder maker's own report comes first.
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].message,
			"Error attempting to create data dir: " + root + "/quarn/app_userdata/[unnamed project].");
	EXPECT_EQ(capture.reports[1].error, "Condition \"err != OK\" is true.");
	EXPECT_EQ(capture.reports[1].function, "ensure_user_data_dir");
}

} // namespace
