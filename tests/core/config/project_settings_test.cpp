#include "core/config/project_settings.h"

#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

class UserDirOS : public TestOS {
public:
	String user_dir;
	String get_user_data_dir() const override { return user_dir; }
};

TEST(ProjectSettings, SingletonLivesWithTheObject) {
	EXPECT_EQ(ProjectSettings::get_singleton(), nullptr);
	{
		ProjectSettings settings;
		EXPECT_EQ(ProjectSettings::get_singleton(), &settings);
		EXPECT_TRUE(settings.get_project_root_path().is_empty());
	}
	EXPECT_EQ(ProjectSettings::get_singleton(), nullptr);
}

TEST(ProjectSettings, RootIsStoredWithForwardSlashesAndNoTrailingSlash) {
	ProjectSettings settings;
	settings.set_project_root_path("C:\\game\\");
	EXPECT_EQ(settings.get_project_root_path(), String("C:/game"));
	settings.set_project_data_dir_name(".quarn");
	EXPECT_EQ(settings.get_data_dir_path(), String("res://.quarn"));
}

TEST(ProjectSettings, GlobalizePath) {
	UserDirOS os;
	os.user_dir = "/home/u/data";
	ProjectSettings settings;
	EXPECT_EQ(settings.globalize_path("res://icon.png"), String("icon.png"));
	EXPECT_EQ(settings.globalize_path("user://save.dat"), String("/home/u/data/save.dat"));

	settings.set_project_root_path("/srv/game");
	EXPECT_EQ(settings.globalize_path("res://icon.png"), String("/srv/game/icon.png"));
	EXPECT_EQ(settings.globalize_path("res://a/res://b"), String("/srv/game/a/res:/b"));
	EXPECT_EQ(settings.globalize_path("res://../etc/passwd"), String());
	EXPECT_EQ(settings.globalize_path("user://../../x"), String());
	EXPECT_EQ(settings.globalize_path("uid://abc"), String());
	EXPECT_EQ(settings.globalize_path("/abs/x"), String("/abs/x"));
	EXPECT_EQ(settings.globalize_path("rel/x"), String("rel/x"));

	// Without a user folder the prefix is simply dropped.
	os.user_dir = String();
	EXPECT_EQ(settings.globalize_path("user://save.dat"), String("save.dat"));
}

TEST(ProjectSettings, LocalizePath) {
	ProjectSettings settings;
	// With no project every path only comes back simplified.
	EXPECT_EQ(settings.localize_path("/srv/game/a/../b"), String("/srv/game/b"));
	EXPECT_EQ(settings.localize_path("icons/play.png"), String("icons/play.png"));

	settings.set_project_root_path("/srv/game");
	struct Case {
		const char *in;
		const char *out;
	};
	const Case cases[] = {
		{ "/srv/game/assets/ship.png", "res://assets/ship.png" },
		{ "/srv/game", "res://" },
		{ "/srv/game_data/x.txt", "/srv/game_data/x.txt" },
		{ "/srv/game/../other/x", "/srv/other/x" },
		{ "res://a/../b.png", "res://b.png" },
		{ "user://save.dat", "user://save.dat" },
		{ "icons/play.png", "res://icons/play.png" },
		{ "play.png", "res://play.png" },
		{ "../outside.png", "../outside.png" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(settings.localize_path(c.in), String(c.out)) << c.in;
	}
}

TEST(ProjectSettings, WritesReadsAndOverrides) {
	StringName::setup();
	TestOS os; // has the feature "test_internal"
	ProjectSettings settings;
	const uint32_t v0 = settings.get_version();
	settings.set_setting("a/b", 1);
	EXPECT_EQ(settings.get_version(), v0 + 1);
	settings.set_setting("a/b", 1); // the same value: no change
	EXPECT_EQ(settings.get_version(), v0 + 1);
	settings.set_setting("a/b", 1.0); // another type is a change
	EXPECT_EQ(settings.get_version(), v0 + 2);
	settings.set_setting("a/b", 1);

	settings.set_setting("a/b.test_internal", 2);
	settings.set_setting("a/b.windows", 3);
	EXPECT_EQ(int(settings.get_setting_with_override("a/b")), 2);
	EXPECT_EQ(int(settings.get_setting("a/b")), 1);
	settings.set_setting("a/b.test_internal", Variant()); // a removed override key is skipped
	EXPECT_EQ(int(settings.get_setting_with_override("a/b")), 1);

	EXPECT_TRUE(settings.has_setting("application/config/name"));
	EXPECT_EQ(int(settings.get_setting("missing", 7)), 7);

	settings.set_setting("a/b", Variant());
	EXPECT_FALSE(settings.has_setting("a/b"));
	ReportCapture capture;
	testing::internal::CaptureStderr();
	EXPECT_EQ(settings.get_setting_with_override("a/b").get_type(), Variant::TYPE_NIL);
	testing::internal::GetCapturedStderr();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Property not found: 'a/b'.");
	StringName::cleanup();
}

TEST(ProjectSettings, CustomFeaturesAreSplitAtCommas) {
	ProjectSettings settings;
	settings.set_setting("_custom_features", "mobile, demo");
	EXPECT_TRUE(settings.is_custom_feature("mobile"));
	EXPECT_TRUE(settings.is_custom_feature(" demo"));
	EXPECT_FALSE(settings.is_custom_feature("demo"));
	EXPECT_FALSE(settings.has_setting("_custom_features"));
}

} // namespace
