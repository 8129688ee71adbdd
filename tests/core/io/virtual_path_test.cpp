#include "core/io/virtual_path.h"

#include <gtest/gtest.h>

namespace {

struct GlobalizeCase {
	const char *path;
	const char *root;
	bool ok;
	const char *host;
};

TEST(VirtualPath, GlobalizeReplacesTheSchemeOnceAndStaysUnderTheRoot) {
	const GlobalizeCase cases[] = {
		{ "res://a.txt", "/game", true, "/game/a.txt" },
		{ "res://a.txt", "/game/", true, "/game/a.txt" },
		{ "res://", "/game", true, "/game/" },
		{ "res://dir/./b//c.txt", "/game", true, "/game/dir/b/c.txt" },
		{ "res://a/../b.png", "/game", true, "/game/b.png" },
		{ "res://a/b/../../c", "/game", true, "/game/c" },
		// Only the leading scheme is replaced, never a later copy of it.
		{ "res://x/res://y", "/game", true, "/game/x/res:/y" },
		// An absolute-looking rest still lands inside the root.
		{ "res:///etc/passwd", "/game", true, "/game/etc/passwd" },
		{ "res://a.txt", "/", true, "/a.txt" },
		{ "res://dir/a.txt", "", true, "dir/a.txt" },
		{ "res://", "", true, "" },
		// Climbing out of the root is refused, whatever the root.
		{ "res://../x", "/game", false, "" },
		{ "res://a/../../x", "/game", false, "" },
		{ "res://./../x", "/game", false, "" },
		{ "res://..", "/game", false, "" },
		{ "res://../x", "", false, "" },
		// Other paths pass through untouched.
		{ "/tmp/../x", "/game", true, "/tmp/../x" },
		{ "user://a", "/game", true, "user://a" },
		{ "RES://a", "/game", true, "RES://a" },
	};
	for (const GlobalizeCase &c : cases) {
		String host = "stale";
		EXPECT_EQ(virtual_path_globalize(c.path, "res://", c.root, host), c.ok) << c.path;
		EXPECT_EQ(host, String(c.host)) << c.path << " root " << c.root;
	}
}

TEST(VirtualPath, GlobalizeUserPathsUnderTheUserFolder) {
	String host;
	EXPECT_TRUE(virtual_path_globalize("user://save.dat", "user://", "/home/u/.local/share/q", host));
	EXPECT_EQ(host, String("/home/u/.local/share/q/save.dat"));
	EXPECT_FALSE(virtual_path_globalize("user://a/../../x", "user://", "/home/u/.local/share/q", host));
	EXPECT_TRUE(host.is_empty());
}

struct LocalizeCase {
	const char *host;
	const char *root;
	bool ok;
	const char *local;
};

TEST(VirtualPath, LocalizeOnlyPathsInsideTheRoot) {
	const LocalizeCase cases[] = {
		{ "/game/assets/ship.png", "/game", true, "res://assets/ship.png" },
		{ "/game/assets/ship.png", "/game/", true, "res://assets/ship.png" },
		{ "/game", "/game", true, "res://" },
		{ "/game/", "/game", true, "res://" },
		{ "/game//a/./b/../c", "/game", true, "res://a/c" },
		{ "/game_data/x.txt", "/game", false, "" },
		{ "/game/../etc/passwd", "/game", false, "" },
		{ "/other/a", "/game", false, "" },
		{ "/game/a", "", false, "" },
	};
	for (const LocalizeCase &c : cases) {
		String local;
		EXPECT_EQ(virtual_path_localize(c.host, "res://", c.root, local), c.ok) << c.host;
		EXPECT_EQ(local, String(c.local)) << c.host;
	}
}

TEST(VirtualPath, RoundTripThroughBothDirections) {
	for (const char *path : { "res://a.txt", "res://d/e/f.bin", "res://" }) {
		String host;
		String back;
		ASSERT_TRUE(virtual_path_globalize(path, "res://", "/srv/game", host));
		ASSERT_TRUE(virtual_path_localize(host, "res://", "/srv/game", back));
		EXPECT_EQ(back, String(path));
	}
}

} // namespace
