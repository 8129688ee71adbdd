#include "core/string/node_path.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

namespace {

using NodePathTest = ObjectModelTest;

TEST_F(NodePathTest, ParsingAndTextForm) {
	struct Case {
		const char *text;
		const char *form;
		int names;
		int subnames;
		bool absolute;
	};
	const Case cases[] = {
		{ "/root/Main:position:x", "/root/Main:position:x", 2, 2, true },
		{ "/", "/", 0, 0, true },
		{ "a//b/", "a/b", 2, 0, false },
		{ "//a//b/", "/a/b", 2, 0, true },
		{ "a:", "a", 1, 0, false },
		{ "a:b:", "a:b", 1, 1, false },
		{ "a:b/c", "a:b/c", 1, 1, false },
		{ ":a", ":a", 0, 1, false },
	};
	for (const Case &c : cases) {
		const NodePath path(c.text);
		EXPECT_EQ(utf8(String(path)), c.form) << c.text;
		EXPECT_EQ(path.get_name_count(), c.names) << c.text;
		EXPECT_EQ(path.get_subname_count(), c.subnames) << c.text;
		EXPECT_EQ(path.is_absolute(), c.absolute) << c.text;
		EXPECT_FALSE(path.is_empty()) << c.text;
	}
}

TEST_F(NodePathTest, EmptyAndInvalidPaths) {
	const NodePath empty("");
	EXPECT_TRUE(empty.is_empty());
	EXPECT_EQ(empty.hash(), 0u);
	EXPECT_TRUE(String(empty).is_empty());
	ReportCapture capture;
	EXPECT_TRUE(NodePath(":").is_empty());
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_TRUE(NodePath("a::b").is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Invalid NodePath 'a::b'.");
	capture.clear();
	EXPECT_TRUE(NodePath("a").get_name(1).is_empty());
	EXPECT_TRUE(NodePath("a").get_name(-1).is_empty());
	EXPECT_EQ(capture.reports.size(), 2u);
}

TEST_F(NodePathTest, EqualityAndHash) {
	const NodePath a("/a/b:c");
	const NodePath b("/a/b:c");
	EXPECT_EQ(a, b);
	EXPECT_EQ(a.hash(), b.hash());
	const NodePath abs("/a");
	const NodePath rel("a");
	EXPECT_NE(abs, rel);
	EXPECT_EQ(abs.hash(), ~rel.hash());

	NodePath copy = a;
	EXPECT_EQ(copy.get_data(), a.get_data());
	EXPECT_EQ(a.get_reference_count(), 2u);
}

} // namespace

namespace {

TEST_F(NodePathTest, SlicesAndPropertyPaths) {
	const NodePath path("/a/b:c:d");
	EXPECT_EQ(utf8(String(path.slice(0, 2))), "/a/b");
	EXPECT_EQ(utf8(String(path.slice(1, 3))), "b:c");
	EXPECT_EQ(utf8(String(path.slice(2, 4))), ":c:d");
	EXPECT_EQ(utf8(String(path.slice(-1, 4))), ":d");
	ReportCapture capture;
	EXPECT_TRUE(path.slice(3, 1).is_empty());
	EXPECT_EQ(capture.reports.size(), 2u);

	const NodePath property = NodePath("/a/b:c").get_as_property_path();
	EXPECT_EQ(utf8(String(property)), ":a/b:c");
	EXPECT_FALSE(property.is_absolute());
}

TEST_F(NodePathTest, Simplify) {
	struct Case {
		const char *text;
		const char *simplified;
	};
	const Case cases[] = {
		{ "a/./b/../c", "a/c" },
		{ "a/..", "." },
		{ "../a", "../a" },
		{ "a/../..", ".." },
		{ ".", "." },
	};
	for (const Case &c : cases) {
		const NodePath source(c.text);
		EXPECT_EQ(utf8(String(node_path_simplified(source))), c.simplified) << c.text;
		EXPECT_EQ(utf8(String(source)), c.text);
	}
	NodePath dotted("a/b");
	node_path_prepend_dot(dotted);
	EXPECT_EQ(utf8(String(dotted)), "./a/b");
	node_path_prepend_dot(dotted);
	EXPECT_EQ(utf8(String(dotted)), "./a/b");
}

} // namespace
