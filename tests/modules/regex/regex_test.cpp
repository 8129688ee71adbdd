#include "modules/regex/regex.h"

#include "core/object/object_fixture.h"
#include "core/io/logger.h"
#include "core/object/class_db.h"
#include "core/support/report_capture.h"
#include "core/variant/variant.h"
#include "modules/regex/register_types.h"

#include <gtest/gtest.h>

namespace {

using RegExTest = ObjectModelTest;

String u(const char *p_utf8) {
	String s;
	EXPECT_EQ(string_parse_utf8(s, p_utf8, -1), OK);
	return s;
}

TEST_F(RegExTest, SubReplacesFirstOrEveryMatch) {
	Ref<RegEx> re;
	re.instantiate();
	ASSERT_EQ(re->compile("(\\d+)"), OK);
	EXPECT_TRUE(re->is_valid());
	struct Case {
		const char *subject, *replacement;
		bool all;
		int offset, end;
		const char *expected;
	} cases[] = {
		{ "a1b22c333", "<$1>", false, 0, -1, "a<1>b22c333" },
		{ "a1b22c333", "<$1>", true, 0, -1, "a<1>b<22>c<333>" },
		{ "a1b22c333", "#", true, 2, -1, "a1b#c#" },
		// The end bound: the text after it stays as it was.
		{ "a1b22c333", "#", true, 0, 4, "a#b#2c333" },
		{ "a1b22c333", "#", true, 0, 100, "a#b#c#" },
		{ "no digits", "#", true, 0, -1, "no digits" },
		// Output longer than the subject needs the second, resized attempt.
		{ "1 2 3", "[a long replacement $1]", true, 0, -1,
				"[a long replacement 1] [a long replacement 2] [a long replacement 3]" },
		{ "\xc3\xa9" "7\xf0\x9f\x99\x82", "x", true, 0, -1, "\xc3\xa9x\xf0\x9f\x99\x82" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(utf8(re->sub(u(c.subject), u(c.replacement), c.all, c.offset, c.end)), c.expected)
				<< c.subject << " / " << c.replacement;
	}
}

TEST_F(RegExTest, UnknownGroupReferenceIsReportedThenEmpty) {
	Ref<RegEx> re;
	re.instantiate();
	ASSERT_EQ(re->compile("b"), OK);
	ReportCapture capture;
	EXPECT_EQ(utf8(re->sub("abc", "[$3]", false)), "a[]c");
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].function, "sub");
	EXPECT_EQ(capture.reports[0].error, "PCRE2 Error: unknown substring");
}

TEST_F(RegExTest, FailedCompileReportsOffsetAndText) {
	Ref<RegEx> re;
	re.instantiate();
	ASSERT_EQ(re->compile("a"), OK);
	{
		ReportCapture capture;
		EXPECT_EQ(re->compile("ab(c"), FAILED);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].function, "compile");
		EXPECT_EQ(capture.reports[0].error, "4: missing closing parenthesis");
	}
	// Invalid now, though it was valid before; the pattern text stays.
	EXPECT_FALSE(re->is_valid());
	EXPECT_EQ(utf8(re->get_pattern()), "ab(c");
	{
		ReportCapture capture;
		EXPECT_EQ(re->compile("(", false), FAILED);
		EXPECT_TRUE(capture.reports.empty());
	}
}

TEST_F(RegExTest, SubChecksValidityAndOffset) {
	Ref<RegEx> re;
	re.instantiate();
	ReportCapture capture;
	EXPECT_EQ(utf8(re->sub("abc", "x")), "");
	ASSERT_EQ(re->compile("b"), OK);
	EXPECT_EQ(utf8(re->sub("abc", "x", false, -1)), "");
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!is_valid()\" is true. Returning: String()");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_offset < 0\" is true. Returning: String()");
	EXPECT_EQ(capture.reports[1].message, "RegEx sub offset must be >= 0");
	re->clear();
	EXPECT_FALSE(re->is_valid());
	EXPECT_EQ(utf8(re->get_pattern()), "b");
}

// No UTF or case flags unless the pattern asks for them inline.
TEST_F(RegExTest, OnlyInlineOptions) {
	Ref<RegEx> re;
	re.instantiate();
	ASSERT_EQ(re->compile("abc"), OK);
	EXPECT_EQ(utf8(re->sub("ABC abc", "x", true)), "ABC x");
	ASSERT_EQ(re->compile("(?i)abc"), OK);
	EXPECT_EQ(utf8(re->sub("ABC abc", "x", true)), "x x");
}

} // namespace

namespace {

using RegExSearchTest = ObjectModelTest;

TEST_F(RegExSearchTest, SearchSpansNamesAndGroups) {
	Ref<RegEx> re;
	re.instantiate();
	ASSERT_EQ(re->compile("(?<key>\\w+)=(?<value>\\d+)?(x)?"), OK);
	EXPECT_EQ(re->get_group_count(), 3);
	Ref<RegExMatch> m = re->search("  name=42");
	ASSERT_TRUE(m.is_valid());
	EXPECT_EQ(utf8(m->get_subject()), "  name=42");
	EXPECT_EQ(m->get_group_count(), 3);
	EXPECT_EQ(m->get_start(0), 2);
	EXPECT_EQ(m->get_end(0), 9);
	EXPECT_EQ(utf8(m->get_string("key")), "name");
	EXPECT_EQ(utf8(m->get_string(Variant(int64_t(2)))), "42");
	// A group that took no part: -1 and the empty text; an unknown group likewise.
	EXPECT_EQ(m->get_start(Variant(int64_t(3))), -1);
	EXPECT_EQ(utf8(m->get_string(Variant(int64_t(3)))), "");
	EXPECT_EQ(m->get_end("nope"), -1);
	EXPECT_EQ(m->get_start(Variant(int64_t(-1))), -1);
	const Vector<String> strings = m->get_strings();
	ASSERT_EQ(strings.size(), 4);
	EXPECT_EQ(utf8(strings[0]), "name=42");
	EXPECT_EQ(utf8(strings[3]), "");
	EXPECT_EQ(m->get_names().size(), 2);

	// Offsets and the end bound are character indices.
	EXPECT_TRUE(re->search("a=1", 0, 1).is_null()); // the bound cuts the "="
	EXPECT_TRUE(re->search("a=1", 0, 2).is_valid());
	EXPECT_EQ(utf8(re->search("a=1 b=2", 2)->get_string("key")), "b");
	EXPECT_TRUE(re->search("a=1", 5).is_null());
	EXPECT_TRUE(re->search("   ").is_null());

	ReportCapture capture;
	EXPECT_TRUE(re->search("a=1", -1).is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "RegEx search offset must be >= 0");
}

TEST_F(RegExSearchTest, SceneLevelRegistersBothClasses) {
	EXPECT_FALSE(ClassDB::class_exists("RegEx"));
	initialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	initialize_regex_module(QNExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_FALSE(ClassDB::class_exists("RegEx"));
	initialize_regex_module(QNExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_TRUE(ClassDB::class_exists("RegExMatch"));
	EXPECT_TRUE(ClassDB::class_exists("RegEx"));
	EXPECT_TRUE(ClassDB::is_parent_class("RegEx", "RefCounted"));
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_SCENE);
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_SERVERS);
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	ClassDB::cleanup();
}

TEST_F(RegExSearchTest, CoreLevelInstallsTheLogEscapeStripper) {
	ASSERT_EQ(get_log_escape_stripper(), nullptr);
	initialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	const LogEscapeStripper stripper = get_log_escape_stripper();
	ASSERT_NE(stripper, nullptr);
	EXPECT_EQ(stripper(u("\x1b[1mbold\x1b[0m and \x1b[38;5;218mp")), u("bold and p"));
	// Other levels leave it alone; the core level's uninitialisation removes it.
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_EQ(get_log_escape_stripper(), stripper);
	uninitialize_regex_module(QNExtension::INITIALIZATION_LEVEL_CORE);
	EXPECT_EQ(get_log_escape_stripper(), nullptr);
}

} // namespace
