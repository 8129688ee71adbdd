#include "core/string/print_string.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

class PrintVariantsTest : public ObjectModelTest {};

TEST_F(PrintVariantsTest, ValuesJoinedBySingleBlanks) {
	const Variant values[] = { 1, "a", true };
	EXPECT_EQ(utf8(stringify_variants(values, 3)), "1 a true");
	EXPECT_EQ(utf8(stringify_variants(values, 1)), "1");
	EXPECT_EQ(utf8(stringify_variants(nullptr, 0)), "");
	const Variant nested[] = { Array({ 1, "x" }), Vector2(1, 2), Variant() };
	EXPECT_EQ(utf8(stringify_variants(nested, 3)), "[1, \"x\"] (1.0, 2.0) <null>");
}

TEST_F(PrintVariantsTest, PrintLineOfSeveralValues) {
	ReportCapture capture;
	print_line(1, "a", true);
	print_line("hp:", 2.5);
	print_line_rich("[b]x[/b]", 3);
	ASSERT_EQ(capture.lines.size(), 3u);
	EXPECT_EQ(capture.lines[0], "1 a true");
	EXPECT_EQ(capture.lines[1], "hp: 2.5");
	EXPECT_EQ(capture.lines[2], "[b]x[/b] 3");
}

} // namespace
