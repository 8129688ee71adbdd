#include "core/string/ustring.h"

#include "core/templates/vector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string u8(const String &p_str) {
	return string_to_utf8(p_str).get_data();
}

struct PathCase {
	const char *in;
	const char *out;
};

TEST(StringPath, SimplifyPath) {
	const PathCase cases[] = {
		{ "a/./b/../c", "a/c" },
		{ "/../a", "/a" },
		{ "../a", "../a" },
		{ "a/../../b", "../b" },
		{ "user://../x", "user://x" },
		{ "C:/a/../b", "C:/b" },
		{ "a//b\\c", "a/b/c" },
		{ "//server/x/../y", "//server/y" },
		{ "my-app://a", "my-app:/a" },
		{ "res://a/./b//c/", "res://a/b/c" },
		{ "res://", "res://" },
		{ "/", "/" },
		{ "", "" },
		{ ".", "" },
		{ "a/..", "" },
		{ "../../a/../b", "../../b" },
		{ "\\a\\..\\b", "\\b" },
		{ "C:\\a\\..\\b", "C:\\b" },
		{ "foo1://x/../../y", "foo1://y" },
	};
	for (const PathCase &c : cases) {
		EXPECT_EQ(u8(String(c.in).simplify_path()), c.out) << c.in;
	}
}

// No rooted path climbs above its root, the game pack's included.
TEST(StringPath, SimplifyPathStaysInsideRoots) {
	const PathCase cases[] = {
		{ "res://a/../../b", "res://b" },
		{ "res://../x", "res://x" },
		{ "res://..", "res://" },
		{ "res://a/b/../../../../etc/passwd", "res://etc/passwd" },
		{ "res://..\\..\\x", "res://x" },
		{ "user://a/../../../x", "user://x" },
		{ "/../../etc", "/etc" },
	};
	for (const PathCase &c : cases) {
		EXPECT_EQ(u8(String(c.in).simplify_path()), c.out) << c.in;
	}
}

TEST(StringPath, GetBaseDir) {
	const PathCase cases[] = {
		{ "res://a/b.png", "res://a" },
		{ "res://b.png", "res://" },
		{ "/a", "/" },
		{ "a", "" },
		{ "C:/a/b", "C:/a" },
		{ "//server/share/x", "//server/share/" },
		{ "//server/share/x/y", "//server/share/x" },
		{ "a/b/c.txt", "a/b" },
		{ "a\\b\\c.txt", "a\\b" },
		{ "C:\\a\\b", "C:\\a" },
		{ "/a/b/", "/a/b" },
		{ "", "" },
		{ "user://", "user://" },
	};
	for (const PathCase &c : cases) {
		EXPECT_EQ(u8(String(c.in).get_base_dir()), c.out) << c.in;
	}
}

TEST(StringPath, FileExtensionBasename) {
	struct Case {
		const char *in;
		const char *file;
		const char *extension;
		const char *basename;
	};
	const Case cases[] = {
		{ "archive.tar.gz", "archive.tar.gz", "gz", "archive.tar" },
		{ ".hidden", ".hidden", "hidden", "" },
		{ "dir.d/file", "file", "", "dir.d/file" },
		{ "dir.d\\file", "file", "", "dir.d\\file" },
		{ "res://a/b.png", "b.png", "png", "res://a/b" },
		{ "a/b/", "", "", "a/b/" },
		{ "noext", "noext", "", "noext" },
		{ "a.", "a.", "", "a" },
		{ "", "", "", "" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(u8(String(c.in).get_file()), c.file) << c.in;
		EXPECT_EQ(u8(String(c.in).get_extension()), c.extension) << c.in;
		EXPECT_EQ(u8(String(c.in).get_basename()), c.basename) << c.in;
	}
}

TEST(StringPath, PathJoin) {
	EXPECT_EQ(u8(String("a").path_join("b")), "a/b");
	EXPECT_EQ(u8(String("a/").path_join("b")), "a/b");
	EXPECT_EQ(u8(String("a").path_join("/b")), "a/b");
	EXPECT_EQ(u8(String().path_join("b")), "b");
	EXPECT_EQ(u8(String("res://").path_join("x.png")), "res://x.png");
	EXPECT_EQ(u8(String("a\\").path_join("b")), "a\\/b"); // backslashes are not considered
}

TEST(StringPath, PathTo) {
	EXPECT_EQ(u8(String("/a/b").path_to("/a/c")), "../c/");
	EXPECT_EQ(u8(String("res://a").path_to("res://a/b")), "b/");
	EXPECT_EQ(u8(String("C:/a").path_to("D:/b")), "D:/b");
	EXPECT_EQ(u8(String("/a").path_to("/a")), "./");
	EXPECT_EQ(u8(String("C:/a/b").path_to("C:/a/c/d")), "../c/d/");
	EXPECT_EQ(u8(String("C:\\a\\b").path_to("C:\\a")), "../");
	EXPECT_EQ(u8(String("user://x/y").path_to("user://z")), "../../z/");
	EXPECT_EQ(u8(String("/").path_to("/a")), "a/");
	EXPECT_EQ(u8(String("/a").path_to("/")), "../");
}

TEST(StringPath, PathToFile) {
	EXPECT_EQ(u8(String("/a/b").path_to_file("/a/c/f.txt")), "../c/f.txt");
	EXPECT_EQ(u8(String("res://a").path_to_file("res://a/f.txt")), "./f.txt");
	EXPECT_EQ(u8(String("C:/a").path_to_file("D:/b/f.txt")), "D:/b/f.txt");
	EXPECT_EQ(u8(String("C:/a").path_to_file("C:\\a\\b\\f.txt")), "b/f.txt");
}

TEST(StringPath, Predicates) {
	for (const char *p : { "res://x", "C:\\x", "/x", "\\x", "/", "\\", "user://a", "C:/" }) {
		EXPECT_TRUE(String(p).is_absolute_path()) << p;
		EXPECT_FALSE(String(p).is_relative_path()) << p;
	}
	for (const char *p : { "x/y", "", "a", "C:", "a:b" }) {
		EXPECT_FALSE(String(p).is_absolute_path()) << p;
		EXPECT_TRUE(String(p).is_relative_path()) << p;
	}
	EXPECT_TRUE(String("//server/x").is_network_share_path());
	EXPECT_TRUE(String("\\\\server\\x").is_network_share_path());
	EXPECT_FALSE(String("/server").is_network_share_path());
	EXPECT_FALSE(String("\\/x").is_network_share_path());

	EXPECT_TRUE(string_is_resource_file(String("res://a.tres")));
	EXPECT_FALSE(string_is_resource_file(String("res://a.tscn::1")));
	EXPECT_FALSE(string_is_resource_file(String("user://a")));
	EXPECT_FALSE(string_is_resource_file(String()));
}

} // namespace
