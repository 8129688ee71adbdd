#include "core/io/dir_access.h"

#include "core/config/project_settings.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <string>
#include <vector>

namespace {

std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

class FolderOS : public TestOS {
public:
	String user_dir = "/home/u/data";
	String temp_dir = "/tmp";
	String get_user_data_dir() const override { return user_dir; }
	String get_temp_dir() const override { return temp_dir; }
};

struct FakeEntry {
	std::string name;
	bool dir = false;
	bool hidden = false;
};

// What every fake handle made by the creator starts with, and what they did.
struct FakeWorld {
	String start_dir = "/base";
	std::vector<std::string> drives;
	std::vector<FakeEntry> entries;
	std::map<std::string, Error> make_dir_results;
	Error change_dir_result = OK;
	std::vector<std::string> made;
	std::vector<std::string> change_dirs;
};

FakeWorld *world = nullptr;

// A directory handle over a scripted world: it records what the base asks of it.
class FakeDir : public DirAccess {
	size_t next = 0;
	bool cur_dir = false;
	bool cur_hidden = false;
	String cwd;

public:
	FakeDir() :
			cwd(world ? world->start_dir : String("/base")) {}

	String prefix() const { return root_prefix(); }
	String resolved(const String &p_path) const { return resolve_path(p_path); }
	AccessType kind() const { return get_access_type(); }
	void set_cwd(const String &p_dir) { cwd = p_dir; }

	Error list_dir_begin() override {
		next = 0;
		return OK;
	}
	String read_next_entry() override {
		if (next >= world->entries.size()) {
			return String();
		}
		const FakeEntry &e = world->entries[next++];
		cur_dir = e.dir;
		cur_hidden = e.hidden;
		return String(e.name.c_str());
	}
	bool current_is_dir() const override { return cur_dir; }
	bool current_entry_is_hidden() const override { return cur_hidden; }
	void list_dir_end() override {}
	int get_drive_count() override { return int(world->drives.size()); }
	String get_drive_name(int p_drive) override { return String(world->drives[size_t(p_drive)].c_str()); }
	Error change_dir(const String &p_dir) override {
		world->change_dirs.push_back(utf8(p_dir));
		return world->change_dir_result;
	}
	String get_current_dir(bool) const override { return cwd; }
	Error make_dir(const String &p_dir) override {
		world->made.push_back(utf8(p_dir));
		const auto it = world->make_dir_results.find(utf8(p_dir));
		return it == world->make_dir_results.end() ? OK : it->second;
	}
	bool file_exists(const String &) override { return false; }
	bool dir_exists(const String &) override { return false; }
	uint64_t get_space_left() override { return 0; }
	Error rename(const String &, const String &) override { return FAILED; }
	Error remove(const String &) override { return FAILED; }
	bool is_link(const String &) override { return false; }
	String read_link(const String &) override { return String(); }
	Error create_link(const String &, const String &) override { return FAILED; }
	String get_filesystem_type() const override { return String(); }
};

Ref<DirAccess> make_fake() {
	FakeDir *d = memnew(FakeDir);
	object_initialize_instance(d);
	return Ref<DirAccess>(d);
}

FakeDir *fake(const Ref<DirAccess> &p_ref) {
	return static_cast<FakeDir *>(p_ref.ptr());
}

class DirAccessTest : public ::testing::Test {
protected:
	FolderOS os;
	ProjectSettings *settings = nullptr;
	FakeWorld w;
	DirAccess::CreateFunc saved[DirAccess::ACCESS_MAX] = {};

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		settings = new ProjectSettings();
		settings->set_project_root_path("/proj");
		world = &w;
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			saved[i] = DirAccess::get_create_func(DirAccess::AccessType(i));
			DirAccess::set_create_func(DirAccess::AccessType(i), make_fake);
		}
	}

	void TearDown() override {
		for (int i = 0; i < DirAccess::ACCESS_MAX; i++) {
			DirAccess::set_create_func(DirAccess::AccessType(i), saved[i]);
		}
		world = nullptr;
		delete settings;
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
	}

	Ref<DirAccess> handle(DirAccess::AccessType p_kind, const char *p_cwd = "/base") {
		Ref<DirAccess> da = DirAccess::make_for_kind(p_kind);
		fake(da)->set_cwd(p_cwd);
		w.change_dirs.clear();
		return da;
	}
};

struct ResolveCase {
	DirAccess::AccessType kind;
	const char *path;
	const char *host;
};

TEST_F(DirAccessTest, ResolvesEachRootOnceAndRefusesEscapes) {
	const ResolveCase cases[] = {
		{ DirAccess::ACCESS_RESOURCES, "res://a/b", "/proj/a/b" },
		{ DirAccess::ACCESS_RESOURCES, "res://a/./c/../b", "/proj/a/b" },
		{ DirAccess::ACCESS_RESOURCES, "res://a\\b", "/proj/a/b" },
		{ DirAccess::ACCESS_RESOURCES, "res://../etc/passwd", "" },
		{ DirAccess::ACCESS_RESOURCES, "res://a/../../x", "" },
		{ DirAccess::ACCESS_RESOURCES, "/elsewhere", "/elsewhere" },
		{ DirAccess::ACCESS_RESOURCES, "user://a", "user://a" },
		{ DirAccess::ACCESS_USERDATA, "user://save/x", "/home/u/data/save/x" },
		{ DirAccess::ACCESS_USERDATA, "user://../../x", "" },
		{ DirAccess::ACCESS_USERDATA, "res://a", "res://a" },
		{ DirAccess::ACCESS_FILESYSTEM, "res://a", "res://a" },
		{ DirAccess::ACCESS_FILESYSTEM, "/a/../b", "/a/../b" },
	};
	for (const ResolveCase &c : cases) {
		Ref<DirAccess> da = handle(c.kind);
		EXPECT_EQ(utf8(fake(da)->resolved(c.path)), c.host) << c.path;
	}
}

TEST_F(DirAccessTest, ResolveWithoutAResourceFolderDropsTheRoot) {
	settings->set_project_root_path("");
	Ref<DirAccess> da = handle(DirAccess::ACCESS_RESOURCES);
	EXPECT_EQ(utf8(fake(da)->resolved("res://a")), "a");
	EXPECT_EQ(utf8(fake(da)->resolved("res://../a")), "");
	delete settings;
	settings = nullptr;
	// No project settings at all: nothing to resolve against.
	EXPECT_EQ(utf8(fake(da)->resolved("res://a")), "res://a");
}

TEST_F(DirAccessTest, RootPrefixFollowsTheKind) {
	EXPECT_EQ(utf8(fake(handle(DirAccess::ACCESS_RESOURCES))->prefix()), "res://");
	EXPECT_EQ(utf8(fake(handle(DirAccess::ACCESS_USERDATA))->prefix()), "user://");
	EXPECT_EQ(utf8(fake(handle(DirAccess::ACCESS_FILESYSTEM))->prefix()), "");
}

TEST_F(DirAccessTest, FactoryStampsTheKindAndEntersTheRoot) {
	Ref<DirAccess> res = DirAccess::make_for_kind(DirAccess::ACCESS_RESOURCES);
	Ref<DirAccess> user = DirAccess::make_for_path("user://a/b");
	Ref<DirAccess> plain = DirAccess::make_for_path("/x/y");
	EXPECT_EQ(fake(res)->kind(), DirAccess::ACCESS_RESOURCES);
	EXPECT_EQ(fake(user)->kind(), DirAccess::ACCESS_USERDATA);
	EXPECT_EQ(fake(plain)->kind(), DirAccess::ACCESS_FILESYSTEM);
	// A plain handle keeps its starting folder: no change_dir.
	EXPECT_EQ(w.change_dirs, (std::vector<std::string>{ "res://", "user://" }));
}

TEST_F(DirAccessTest, OpenReturnsTheChangeDirErrorWithoutAReport) {
	ReportCapture capture;
	w.change_dir_result = ERR_INVALID_PARAMETER;
	Error err = OK;
	EXPECT_TRUE(DirAccess::open("/missing", &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_FALSE(DirAccess::can_enter("/missing"));
	EXPECT_TRUE(capture.reports.empty());

	w.change_dir_result = OK;
	EXPECT_TRUE(DirAccess::open("/there", &err).is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_TRUE(DirAccess::can_enter("/there"));
}

TEST_F(DirAccessTest, OpenWithoutACreatorReportsAndLeavesTheErrorAlone) {
	DirAccess::set_create_func(DirAccess::ACCESS_FILESYSTEM, nullptr);
	EXPECT_TRUE(DirAccess::make_for_kind(DirAccess::ACCESS_FILESYSTEM).is_null());
	EXPECT_TRUE(DirAccess::make_for_path("/x").is_null());
	ReportCapture capture;
	Error err = ERR_BUG;
	EXPECT_TRUE(DirAccess::open("/x", &err).is_null());
	EXPECT_EQ(err, ERR_BUG);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "open");
	EXPECT_EQ(capture.reports[0].file, "core/io/dir_access.cpp");
	EXPECT_EQ(capture.reports[0].error, "Condition \"da.is_null()\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports[0].message, "Cannot create DirAccess for path '/x'.");
}

struct RecursiveCase {
	const char *cwd;
	const char *path;
	std::vector<std::string> made;
};

TEST_F(DirAccessTest, MakeDirRecursiveMakesEachFolderBelowTheRoot) {
	const RecursiveCase cases[] = {
		{ "/base", "", {} },
		{ "/base", "C:\\a\\b", { "C:/a", "C:/a/b" } },
		{ "/base", "/x/y/", { "/x", "/x/y" } },
		{ "/base", "a/b", { "/base", "/base/a", "/base/a/b" } },
		{ "res://sub", "a", { "res://sub", "res://sub/a" } },
		{ "/base", "res://x/../y", { "res://y" } },
		{ "/base", "user://p//q", { "user://p", "user://p/q" } },
		{ "/base", "//server/share/d", { "//server/share/d" } },
		{ "/base", "\\\\server\\share\\d\\e", { "//server/share/d", "//server/share/d/e" } },
	};
	for (const RecursiveCase &c : cases) {
		Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM, c.cwd);
		w.made.clear();
		EXPECT_EQ(da->make_dir_recursive(c.path), OK) << c.path;
		EXPECT_EQ(w.made, c.made) << c.path;
	}
}

TEST_F(DirAccessTest, MakeDirRecursiveAcceptsExistingFolders) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	w.make_dir_results["/x"] = ERR_ALREADY_EXISTS;
	w.make_dir_results["/x/y"] = ERR_ALREADY_EXISTS;
	EXPECT_EQ(da->make_dir_recursive("/x/y"), OK);
}

TEST_F(DirAccessTest, MakeDirRecursiveRefusesSharesWithoutAShareFolder) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	for (const char *path : { "//server", "//server/share" }) {
		ReportCapture capture;
		w.made.clear();
		EXPECT_EQ(da->make_dir_recursive(path), ERR_INVALID_PARAMETER) << path;
		EXPECT_TRUE(w.made.empty());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "make_dir_recursive");
		EXPECT_EQ(capture.reports[0].error, "Condition \"pos < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	}
	// The two reports come from the two different searches.
	ReportCapture first;
	(void)da->make_dir_recursive("//server"); // refused; the reports are what is checked
	ReportCapture second;
	(void)da->make_dir_recursive("//server/share"); // refused; the reports are what is checked
	ASSERT_EQ(first.reports.size(), 2u);
	ASSERT_EQ(second.reports.size(), 1u);
	EXPECT_NE(first.reports[0].line, second.reports[0].line);
}

TEST_F(DirAccessTest, MakeDirRecursiveWithoutARootIsRefused) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM, "nowhere");
	ReportCapture capture;
	EXPECT_EQ(da->make_dir_recursive("a/b"), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(w.made.empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: ERR_INVALID_PARAMETER");
}

TEST_F(DirAccessTest, MakeDirRecursiveStopsAtTheFirstFailure) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	w.make_dir_results["/x/y"] = ERR_CANT_CREATE;
	ReportCapture capture;
	EXPECT_EQ(da->make_dir_recursive("/x/y/z"), ERR_CANT_CREATE);
	EXPECT_EQ(w.made, (std::vector<std::string>{ "/x", "/x/y" }));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: err");
	EXPECT_EQ(capture.reports[0].message, "Could not create directory: '/x/y'.");
}

TEST_F(DirAccessTest, CurrentDriveIsTheFirstCaseInsensitivePrefix) {
	w.drives = { "C:", "D:" };
	EXPECT_EQ(handle(DirAccess::ACCESS_FILESYSTEM, "d:/games")->get_current_drive(), 1);
	EXPECT_EQ(handle(DirAccess::ACCESS_FILESYSTEM, "C:/x")->get_current_drive(), 0);
	EXPECT_EQ(handle(DirAccess::ACCESS_FILESYSTEM, "/home")->get_current_drive(), 0);
	w.drives.clear();
	EXPECT_EQ(handle(DirAccess::ACCESS_FILESYSTEM, "/home")->get_current_drive(), 0);
}

TEST_F(DirAccessTest, ListingsAreFilteredAndSortedByCodePoint) {
	w.entries = {
		{ ".", true, false },
		{ "..", true, false },
		{ "a", false, false },
		{ "sub", true, false },
		{ "B", false, false },
		{ ".hidden", false, true },
		{ "C", false, false },
		{ "ab", false, false },
		{ ".git", true, true },
		{ "Sub", true, false },
	};
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_EQ(da->get_files(), (Vector<String>{ "B", "C", "a", "ab" }));
	EXPECT_EQ(da->get_directories(), (Vector<String>{ "Sub", "sub" }));

	da->set_include_hidden(true);
	EXPECT_EQ(da->get_files(), (Vector<String>{ ".hidden", "B", "C", "a", "ab" }));
	da->set_include_navigational(true);
	EXPECT_EQ(da->get_directories(), (Vector<String>{ ".", "..", ".git", "Sub", "sub" }));

	da->set_include_hidden(false);
	EXPECT_EQ(da->list_dir_begin(), OK);
	std::vector<std::string> order;
	for (String n = da->get_next(); !n.is_empty(); n = da->get_next()) {
		order.push_back(utf8(n));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ ".", "..", "a", "sub", "B", "C", "ab", "Sub" }));
}

TEST_F(DirAccessTest, ListingAtAMissingPathReportsAndIsEmpty) {
	w.change_dir_result = ERR_INVALID_PARAMETER;
	ReportCapture capture;
	EXPECT_TRUE(DirAccess::get_files_at("/nope").is_empty());
	EXPECT_TRUE(DirAccess::get_directories_at("/nope").is_empty());
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].function, "get_files_at");
	EXPECT_EQ(capture.reports[1].function, "get_directories_at");
	EXPECT_EQ(capture.reports[0].error, "Condition \"da.is_null()\" is true. Returning: PackedStringArray()");
	EXPECT_EQ(capture.reports[0].message, "Couldn't open directory at path \"/nope\".");
}

TEST_F(DirAccessTest, CopyOntoItselfIsRefused) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	ReportCapture capture;
	EXPECT_EQ(da->copy("/a/f", "/a/f"), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "copy");
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"p_from == p_to\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[0].message, "Source and destination path are equal.");
	// A relative spelling of the same path counts as the same.
	EXPECT_EQ(da->copy("f", "/base/f"), ERR_INVALID_PARAMETER);
}

TEST_F(DirAccessTest, CreateTempRefusesBadPrefixes) {
	for (const char *prefix : { "a/b", "c:", " lead", "trail ", "q?", "p|", "x\"y" }) {
		ReportCapture capture;
		w.change_dirs.clear();
		EXPECT_TRUE(DirAccess::create_temp(prefix).is_null()) << prefix;
		EXPECT_EQ(DirAccess::get_open_error(), ERR_FILE_BAD_PATH) << prefix;
		// Refused before anything is opened.
		EXPECT_TRUE(w.change_dirs.empty());
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "create_temp");
		EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Ref<DirAccess>()");
		EXPECT_EQ(capture.reports[0].message,
				"Error while creating temporary directory: \"" + std::string(prefix) + "\" is not a valid prefix.");
	}
}

TEST_F(DirAccessTest, TheLastOpenErrorBelongsToTheCallingThread) {
	ReportCapture capture;
	EXPECT_TRUE(DirAccess::create_temp("bad/prefix").is_null());
	ASSERT_EQ(DirAccess::get_open_error(), ERR_FILE_BAD_PATH);
	Error seen_on_other = ERR_BUG;
	std::thread other([&seen_on_other]() { seen_on_other = DirAccess::get_open_error(); });
	other.join();
	EXPECT_EQ(seen_on_other, OK);
	EXPECT_EQ(DirAccess::get_open_error(), ERR_FILE_BAD_PATH);
}

TEST_F(DirAccessTest, BaseEquivalenceComparesTheStrings) {
	Ref<DirAccess> da = handle(DirAccess::ACCESS_FILESYSTEM);
	EXPECT_TRUE(da->is_equivalent("a/b", "a/b"));
	EXPECT_FALSE(da->is_equivalent("a/b", "a/./b"));
	EXPECT_TRUE(da->is_case_sensitive("x"));
	EXPECT_FALSE(da->is_bundle("x"));
	EXPECT_TRUE(da->get_drive_label(0).is_empty());
	EXPECT_FALSE(da->drive_entries_are_shortcuts());
}

} // namespace
