#include "drivers/unix/dir_access_unix.h"

#include "disk_test_support.h"

#include "core/config/project_settings.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/report_capture.h"
#include "core/support/test_os.h"
#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> names(const Vector<String> &p_list) {
	std::vector<std::string> out;
	for (const String &s : p_list) {
		out.push_back(utf8(s));
	}
	return out;
}

// The shared disk project folders plus an outside folder that no virtual path may reach.
class DirAccessUnixTest : public DiskProjectTest {
protected:
	std::vector<const char *> extra_folders() const override { return { "outside" }; }

	void SetUp() override {
		DiskProjectTest::SetUp();
		DirAccessUnix::make_default_for_disk();
	}

	void write_text(const std::string &p_name, const std::string &p_text) const {
		write_bytes(p_name, Bytes(p_text.begin(), p_text.end()));
	}
	bool exists(const std::string &p_name) const { return exists_on_disk(p_name); }
	void make(const std::string &p_name) const { ASSERT_EQ(mkdir((root + "/" + p_name).c_str(), 0700), 0); }
	void link(const std::string &p_target, const std::string &p_name) const {
		ASSERT_EQ(symlink(p_target.c_str(), (root + "/" + p_name).c_str()), 0);
	}
	std::vector<std::string> list(const std::string &p_dir) const {
		std::vector<std::string> out;
		DIR *d = opendir((root + "/" + p_dir).c_str());
		if (!d) {
			return out;
		}
		while (dirent *e = readdir(d)) {
			const std::string n = e->d_name;
			if (n != "." && n != "..") {
				out.push_back(n);
			}
		}
		closedir(d);
		std::sort(out.begin(), out.end());
		return out;
	}
	Ref<DirAccess> open(const String &p_path) {
		Error err = FAILED;
		Ref<DirAccess> da = DirAccess::open(p_path, &err);
		EXPECT_EQ(err, OK) << utf8(p_path);
		return da;
	}
};

// Roots and resolution.

TEST_F(DirAccessUnixTest, VirtualHandlesAnswerWithTheirRoot) {
	make("project/sub");
	Ref<DirAccess> res = open("res://");
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(utf8(res->get_current_dir()), "res://");
	EXPECT_EQ(res->change_dir("sub"), OK);
	EXPECT_EQ(utf8(res->get_current_dir()), "res://sub");
	EXPECT_EQ(res->change_dir(".."), OK);
	EXPECT_EQ(utf8(res->get_current_dir()), "res://");
	// A host path inside the root is fine and answers in the virtual form.
	EXPECT_EQ(res->change_dir(path("project/sub")), OK);
	EXPECT_EQ(utf8(res->get_current_dir()), "res://sub");

	Ref<DirAccess> user = open("user://");
	ASSERT_TRUE(user.is_valid());
	EXPECT_EQ(utf8(user->get_current_dir()), "user://");

	Ref<DirAccess> plain = open(path("outside"));
	ASSERT_TRUE(plain.is_valid());
	EXPECT_EQ(utf8(plain->get_current_dir()), root + "/outside");
}

TEST_F(DirAccessUnixTest, VirtualHandlesNeverLeaveTheirRoot) {
	write_text("outside/secret", "s");
	Ref<DirAccess> res = open("res://");
	ASSERT_TRUE(res.is_valid());
	const char *escapes[] = { "..", "../outside", "res://..", "res://../outside", "res://a/../../outside" };
	for (const char *escape : escapes) {
		EXPECT_EQ(res->change_dir(escape), ERR_FILE_BAD_PATH) << escape;
		EXPECT_EQ(utf8(res->get_current_dir()), "res://") << escape;
	}
	// A host path outside the root is refused by change_dir too.
	EXPECT_EQ(res->change_dir(path("outside")), ERR_FILE_BAD_PATH);
	// Relative names cannot climb out either.
	EXPECT_FALSE(res->file_exists("../outside/secret"));
	EXPECT_FALSE(res->dir_exists("res://../outside"));
	EXPECT_EQ(res->make_dir("res://../escaped"), ERR_FILE_BAD_PATH);
	EXPECT_EQ(res->remove("../outside/secret"), ERR_FILE_BAD_PATH);
	EXPECT_EQ(res->rename("res://../outside/secret", "res://taken"), ERR_FILE_BAD_PATH);
	EXPECT_FALSE(exists("escaped"));
	EXPECT_TRUE(exists("outside/secret"));

	Ref<DirAccess> user = open("user://");
	ASSERT_TRUE(user.is_valid());
	EXPECT_EQ(user->change_dir("user://../project"), ERR_FILE_BAD_PATH);
	EXPECT_EQ(user->change_dir(path("project")), ERR_FILE_BAD_PATH);
	EXPECT_EQ(utf8(user->get_current_dir()), "user://");

	Error err = OK;
	EXPECT_TRUE(DirAccess::open("res://../outside", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_BAD_PATH);
	EXPECT_EQ(DirAccess::copy_absolute("res://../outside/secret", path("stolen")), ERR_FILE_BAD_PATH);
	EXPECT_FALSE(exists("stolen"));
}

TEST_F(DirAccessUnixTest, OpenOfAMissingFolderGivesTheChangeDirError) {
	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(DirAccess::open(path("missing"), &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	write_text("file", "x");
	EXPECT_TRUE(DirAccess::open(path("file"), &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_TRUE(DirAccess::can_enter("res://"));
	EXPECT_FALSE(DirAccess::can_enter("res://missing"));
}

// Making and erasing.

TEST_F(DirAccessUnixTest, MakeDirRecursiveMakesTheWholeChain) {
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute("res://a/b/c"), OK);
	EXPECT_TRUE(exists("project/a/b/c"));
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute("res://a/b/c"), OK);
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute("user://x/../y"), OK);
	EXPECT_EQ(list("user"), (std::vector<std::string>{ "y" }));
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute(path("plain/p/q")), OK);
	EXPECT_TRUE(exists("plain/p/q"));

	Ref<DirAccess> res = open("res://a");
	ASSERT_TRUE(res.is_valid());
	EXPECT_EQ(res->make_dir_recursive("rel/deeper"), OK);
	EXPECT_TRUE(exists("project/a/rel/deeper"));
	EXPECT_EQ(res->make_dir("rel"), ERR_ALREADY_EXISTS);
	EXPECT_EQ(DirAccess::make_dir_absolute("res://single"), OK);
	EXPECT_TRUE(DirAccess::dir_exists_absolute("res://single"));
}

TEST_F(DirAccessUnixTest, MakeDirRecursiveReportsTheFolderThatFailed) {
	write_text("project/file", "x");
	ReportCapture capture;
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute("res://file/sub"), ERR_CANT_CREATE);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Could not create directory: 'res://file/sub'.");
	// An escape is refused at the folder that would leave the root.
	capture.clear();
	EXPECT_EQ(DirAccess::make_dir_recursive_absolute("res://../x"), ERR_FILE_BAD_PATH);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Could not create directory: 'res://..'.");
	EXPECT_FALSE(exists("x"));
}

TEST_F(DirAccessUnixTest, EraseContentsRemovesEverythingButNeverFollowsLinks) {
	make("project/victim");
	make("project/victim/a");
	make("project/victim/a/b");
	make("project/victim/.hidden_dir");
	write_text("project/victim/a/b/deep.txt", "d");
	write_text("project/victim/a/f.txt", "f");
	write_text("project/victim/.dot", "h");
	write_text("project/victim/top.txt", "t");
	make("outside/kept");
	write_text("outside/kept/precious.txt", "p");
	write_text("outside/kept_file.txt", "k");
	link(root + "/outside/kept", "project/victim/dirlink");
	link(root + "/outside/kept_file.txt", "project/victim/filelink");
	link(root + "/nothing_there", "project/victim/dangling");

	Ref<DirAccess> da = open("res://victim");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->erase_contents(), OK);
	EXPECT_TRUE(list("project/victim").empty());
	EXPECT_TRUE(exists("project/victim"));
	EXPECT_EQ(utf8(da->get_current_dir()), "res://victim");
	EXPECT_EQ(read_bytes("outside/kept/precious.txt"), (Bytes{ 'p' }));
	EXPECT_EQ(read_bytes("outside/kept_file.txt"), (Bytes{ 'k' }));
}

TEST_F(DirAccessUnixTest, RemoveTakesFilesLinksAndEmptyFoldersOnly) {
	make("project/full");
	write_text("project/full/f", "x");
	make("project/empty");
	link(root + "/project/full", "project/l");
	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->remove("full"), FAILED);
	EXPECT_EQ(da->remove("l"), OK);
	EXPECT_TRUE(exists("project/full/f"));
	EXPECT_EQ(da->remove("empty"), OK);
	EXPECT_EQ(da->remove(""), ERR_INVALID_PARAMETER);
	EXPECT_EQ(DirAccess::remove_absolute("res://full/f"), OK);
	EXPECT_EQ(da->remove("missing"), FAILED);
	EXPECT_EQ(list("project"), (std::vector<std::string>{ "full" }));
}

// Listings.

TEST_F(DirAccessUnixTest, ListingsSortByCodePointAndHideDotEntries) {
	for (const char *file : { "B", "a", "C", ".hidden" }) {
		write_text(std::string("project/") + file, "x");
	}
	make("project/d");
	make("project/.git");
	link(root + "/outside", "project/ld");
	link(root + "/project/a", "project/lf");

	EXPECT_EQ(names(DirAccess::get_files_at("res://")), (std::vector<std::string>{ "B", "C", "a", "lf" }));
	EXPECT_EQ(names(DirAccess::get_directories_at(path("project"))), (std::vector<std::string>{ "d", "ld" }));

	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	da->set_include_hidden(true);
	EXPECT_EQ(names(da->get_files()), (std::vector<std::string>{ ".hidden", "B", "C", "a", "lf" }));
	da->set_include_navigational(true);
	EXPECT_EQ(names(da->get_directories()), (std::vector<std::string>{ ".", "..", ".git", "d", "ld" }));

	// Raw entries carry the hidden flag; "." and ".." are not hidden.
	ASSERT_EQ(da->list_dir_begin(), OK);
	for (String n = da->read_next_entry(); !n.is_empty(); n = da->read_next_entry()) {
		EXPECT_EQ(da->current_entry_is_hidden(), n == ".hidden" || n == ".git") << utf8(n);
	}
	da->list_dir_end();

	ReportCapture capture;
	EXPECT_TRUE(DirAccess::get_files_at(path("missing")).is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Couldn't open directory at path \"" + root + "/missing\".");
}

// Links and queries.

TEST_F(DirAccessUnixTest, LinksAreMadeReadAndRecognised) {
	write_text("project/target.txt", "t");
	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->create_link("target.txt", "rel_link"), OK);
	EXPECT_EQ(da->create_link("res://target.txt", "abs_link"), OK);
	EXPECT_EQ(da->create_link("target.txt", "rel_link"), ERR_ALREADY_EXISTS);
	EXPECT_TRUE(da->is_link("rel_link"));
	EXPECT_FALSE(da->is_link("target.txt"));
	EXPECT_EQ(utf8(da->read_link("rel_link")), "target.txt");
	EXPECT_EQ(utf8(da->read_link("abs_link")), root + "/project/target.txt");
	EXPECT_TRUE(da->file_exists("rel_link"));
	EXPECT_TRUE(da->is_equivalent("rel_link", "res://target.txt"));
	EXPECT_TRUE(da->is_equivalent("./target.txt", "target.txt"));
	EXPECT_FALSE(da->is_equivalent("rel_link", "missing"));
	EXPECT_EQ(da->create_link("target.txt", "res://../outside/l"), ERR_FILE_BAD_PATH);
}

TEST_F(DirAccessUnixTest, LinuxAnswersDrivesSpaceAndCase) {
	Ref<DirAccess> da = open(path("outside"));
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->get_drive_count(), 1);
	EXPECT_EQ(utf8(da->get_drive_name(0)), "/");
	EXPECT_EQ(da->get_current_drive(), 0);
	EXPECT_EQ(DirAccess::get_drive_count_static(), 1);
	EXPECT_EQ(utf8(DirAccess::get_drive_name_static(0)), "/");
	EXPECT_TRUE(DirAccess::get_drive_label_static(0).is_empty());
	EXPECT_GT(da->get_space_left(), 0u);
	EXPECT_TRUE(da->is_case_sensitive(path("outside")));
	EXPECT_FALSE(da->file_exists(path("outside")));
	EXPECT_TRUE(da->dir_exists(path("outside")));
}

// Copying, renaming.

TEST_F(DirAccessUnixTest, CopyPreservesContentsAcrossChunks) {
	for (size_t size : { size_t(0), size_t(1), size_t(65536), size_t(65537), size_t(200000) }) {
		Bytes data(size);
		for (size_t i = 0; i < size; i++) {
			data[i] = uint8_t((i * 131u + size) & 0xFF);
		}
		write_bytes("project/src.bin", data);
		Ref<DirAccess> da = open("res://");
		ASSERT_TRUE(da.is_valid());
		EXPECT_EQ(da->copy("src.bin", "dst.bin"), OK) << size;
		EXPECT_EQ(read_bytes("project/dst.bin"), data) << size;
	}
}

TEST_F(DirAccessUnixTest, CopySetsPermissionsWhenAsked) {
	write_text("outside/src", "abc");
	EXPECT_EQ(DirAccess::copy_absolute(path("outside/src"), "user://copy", 0640), OK);
	struct stat st = {};
	ASSERT_EQ(stat((root + "/user/copy").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);
	EXPECT_EQ(read_bytes("user/copy"), (Bytes{ 'a', 'b', 'c' }));
	EXPECT_EQ(DirAccess::copy_absolute("user://copy", "res://again", 420), OK);
	ASSERT_EQ(stat((root + "/project/again").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DirAccessUnixTest, CopyRefusesTheSameFileUnderAnotherName) {
	write_text("project/f", "keep me");
	link(root + "/project/f", "project/alias");
	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	ReportCapture capture;
	EXPECT_EQ(da->copy("f", "f"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->copy("f", "./f"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->copy("f", "alias"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->copy("res://f", path("project/f")), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.size(), 4u);
	EXPECT_EQ(read_bytes("project/f"), (Bytes{ 'k', 'e', 'e', 'p', ' ', 'm', 'e' }));
}

TEST_F(DirAccessUnixTest, CopyReportsTheFileThatCouldNotBeOpened) {
	ReportCapture capture;
	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->copy("missing", "out"), ERR_FILE_NOT_FOUND);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "copy");
	EXPECT_EQ(capture.reports[0].error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports[0].message, "Failed to open 'missing'.");
	EXPECT_FALSE(exists("project/out"));

	write_text("project/src", "x");
	capture.clear();
	EXPECT_NE(da->copy("src", "no_such_dir/out"), OK);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Failed to open 'no_such_dir/out'.");
}

TEST_F(DirAccessUnixTest, RenameMovesAndMixesPathForms) {
	write_text("project/a", "1");
	Ref<DirAccess> da = open("res://");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(da->rename("a", "b"), OK);
	EXPECT_EQ(list("project"), (std::vector<std::string>{ "b" }));
	EXPECT_EQ(DirAccess::rename_absolute("res://b", path("outside/c")), OK);
	EXPECT_EQ(list("outside"), (std::vector<std::string>{ "c" }));
	EXPECT_EQ(da->rename("missing", "x"), FAILED);
	EXPECT_EQ(da->rename("", "x"), ERR_INVALID_PARAMETER);
}

// Temporary folders.

TEST_F(DirAccessUnixTest, TemporaryFolderIsPrivateAndGoesWithItsHandle) {
	os.ticks_usec = 42;
	Ref<DirAccess> da = DirAccess::create_temp("my tmp");
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(DirAccess::get_open_error(), OK);
	EXPECT_TRUE(da->is_temporary_dir());
	// The test OS's clock stands at the epoch in local time.
	EXPECT_EQ(list("tmp"), (std::vector<std::string>{ "my tmp-1970010100000042" }));
	EXPECT_EQ(utf8(da->get_temporary_path()), root + "/tmp/my tmp-1970010100000042");
	EXPECT_EQ(utf8(da->get_current_dir()), root + "/tmp/my tmp-1970010100000042");
	struct stat st = {};
	ASSERT_EQ(stat((root + "/tmp/my tmp-1970010100000042").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0700u);

	EXPECT_EQ(da->make_dir_recursive("x/y"), OK);
	write_text("tmp/my tmp-1970010100000042/x/y/f", "f");
	write_text("tmp/my tmp-1970010100000042/.h", "h");
	make("outside/linked");
	write_text("outside/linked/keep", "k");
	link(root + "/outside/linked", "tmp/my tmp-1970010100000042/l");
	// Wandering off does not change what goes.
	EXPECT_EQ(da->change_dir("x"), OK);
	da.unref();
	EXPECT_TRUE(list("tmp").empty());
	EXPECT_TRUE(exists("outside/linked/keep"));
}

TEST_F(DirAccessUnixTest, TemporaryFolderNamesTakeACounterWhenTaken) {
	Ref<DirAccess> first = DirAccess::create_temp();
	Ref<DirAccess> second = DirAccess::create_temp();
	// A link planted at the next name is passed over, not followed.
	link(root + "/outside", "tmp/1970010100000002");
	Ref<DirAccess> third = DirAccess::create_temp();
	ASSERT_TRUE(first.is_valid());
	ASSERT_TRUE(second.is_valid());
	ASSERT_TRUE(third.is_valid());
	EXPECT_EQ(list("tmp"), (std::vector<std::string>{ "197001010000000", "1970010100000001", "1970010100000002",
									"1970010100000003" }));
	EXPECT_TRUE(list("outside").empty());
	first.unref();
	second.unref();
	third.unref();
	EXPECT_EQ(list("tmp"), (std::vector<std::string>{ "1970010100000002" }));
}

TEST_F(DirAccessUnixTest, KeptTemporaryFolderStays) {
	Ref<DirAccess> da = DirAccess::create_temp("keep", true);
	ASSERT_TRUE(da.is_valid());
	write_text("tmp/keep-197001010000000/f", "f");
	da.unref();
	EXPECT_EQ(list("tmp/keep-197001010000000"), (std::vector<std::string>{ "f" }));
}

TEST_F(DirAccessUnixTest, TemporaryFolderNeedsATemporaryFolder) {
	os.temp_dir = path("missing");
	EXPECT_TRUE(DirAccess::create_temp("x").is_null());
	EXPECT_EQ(DirAccess::get_open_error(), ERR_INVALID_PARAMETER);

	// A folder that cannot be written: the make fails and is reported.
	os.temp_dir = path("locked");
	make("locked");
	ASSERT_EQ(chmod((root + "/locked").c_str(), 0500), 0);
	if (geteuid() != 0) {
		ReportCapture capture;
		EXPECT_TRUE(DirAccess::create_temp("x").is_null());
		EXPECT_EQ(DirAccess::get_open_error(), ERR_CANT_CREATE);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message.rfind("Error while creating temporary directory", 0), 0u);
	}
}

} // namespace
