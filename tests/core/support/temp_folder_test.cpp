#include "core/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

bool exists(const std::string &p_path) {
	struct stat st;
	return lstat(p_path.c_str(), &st) == 0;
}

void touch(const std::string &p_path) {
	const int fd = open(p_path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0600);
	ASSERT_GE(fd, 0) << p_path;
	close(fd);
}

TEST(TempFolder, RemovesLockedFoldersButNotWhatLinksPointTo) {
	TempFolder outside("qn_tempfolder_outside_");
	ASSERT_FALSE(outside.path().empty());
	touch(outside.path() + "/kept");
	std::string root;
	{
		TempFolder temp("qn_tempfolder_");
		root = temp.path();
		ASSERT_FALSE(root.empty());
		ASSERT_EQ(mkdir((root + "/a").c_str(), 0700), 0);
		ASSERT_EQ(mkdir((root + "/a/b").c_str(), 0700), 0);
		touch(root + "/a/b/f");
		touch(root + "/a/g");
		ASSERT_EQ(symlink(outside.path().c_str(), (root + "/link").c_str()), 0);
		// Unreadable and unenterable folders, one inside the other.
		ASSERT_EQ(chmod((root + "/a/b").c_str(), 0), 0);
		ASSERT_EQ(chmod((root + "/a").c_str(), 0), 0);
	}
	EXPECT_FALSE(exists(root));
	EXPECT_TRUE(exists(outside.path() + "/kept"));
}

TEST(TempFolder, CreateReplacesTheFolderHeldBefore) {
	TempFolder temp;
	EXPECT_TRUE(temp.path().empty());
	EXPECT_TRUE(temp.remove());
	const std::string first = temp.create("qn_tempfolder_");
	ASSERT_FALSE(first.empty());
	const std::string second = temp.create("qn_tempfolder_");
	ASSERT_FALSE(second.empty());
	EXPECT_NE(first, second);
	EXPECT_FALSE(exists(first));
	EXPECT_TRUE(exists(second));
	EXPECT_TRUE(temp.remove());
	EXPECT_FALSE(exists(second));
	EXPECT_TRUE(temp.path().empty());
}

} // namespace
