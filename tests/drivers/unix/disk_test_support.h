#pragma once

// What the disk driver tests share: an OS object whose temporary and user folders
// are set by the test, UTF-8 conversions, and a fixture that gives each test a fresh
// folder under $TMPDIR holding the project folder behind "res://", the user folder
// behind "user://" and a temporary folder, with the disk file access installed.

#include "drivers/unix/file_access_unix.h"

#include "core/config/project_settings.h"
#include "core/object/qntype.h"
#include "core/os/thread.h"
#include "core/string/string_name.h"
#include "core/support/temp_folder.h"
#include "core/support/test_os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

using Bytes = std::vector<uint8_t>;

class FolderOS : public TestOS {
public:
	String temp_dir;
	String user_dir;
	String get_temp_dir() const override { return temp_dir; }
	String get_user_data_dir() const override { return user_dir; }
};

inline std::string utf8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

inline String from_utf8(const std::string &p_str) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_str.c_str(), int64_t(p_str.size())), OK);
	return s;
}

class DiskProjectTest : public ::testing::Test {
protected:
	TempFolder temp;
	std::string root;
	FolderOS os;
	ProjectSettings *settings = nullptr;

	// Folders made under the root besides project, user and tmp.
	virtual std::vector<const char *> extra_folders() const { return {}; }

	void SetUp() override {
		StringName::setup();
		Thread::make_main_thread();
		root = temp.create("qn_disk_");
		ASSERT_FALSE(root.empty());
		std::vector<const char *> folders = { "project", "user", "tmp" };
		for (const char *dir : extra_folders()) {
			folders.push_back(dir);
		}
		for (const char *dir : folders) {
			ASSERT_EQ(mkdir((root + "/" + dir).c_str(), 0700), 0);
		}
		os.temp_dir = from_utf8(root + "/tmp");
		os.user_dir = from_utf8(root + "/user");
		settings = new ProjectSettings();
		settings->set_project_root_path(from_utf8(root + "/project"));
		FileAccessUnix::make_default_for_disk();
		FileAccess::set_save_and_swap_enabled(false);
	}

	void TearDown() override {
		EXPECT_EQ(ObjectDB::get_object_count(), 0);
		QNType::autorelease_pool_cleanup();
		Thread::release_main_thread();
		StringName::cleanup();
		delete settings;
		FileAccess::set_save_and_swap_enabled(false);
		// Tests may leave read-only folders behind: the removal unlocks them.
		EXPECT_TRUE(temp.remove());
	}

	String path(const std::string &p_name) const { return from_utf8(root + "/" + p_name); }

	void write_bytes(const std::string &p_name, const Bytes &p_bytes) const {
		std::ofstream out(root + "/" + p_name, std::ios::binary);
		out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
	}
	Bytes read_bytes(const std::string &p_name) const {
		std::ifstream in(root + "/" + p_name, std::ios::binary);
		return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	bool exists_on_disk(const std::string &p_name) const {
		struct stat st;
		return lstat((root + "/" + p_name).c_str(), &st) == 0;
	}
};
