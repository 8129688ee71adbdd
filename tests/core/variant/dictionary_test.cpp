#include "core/variant/dictionary.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

using DictionaryTest = ObjectModelTest;

std::string keys_text(const Dictionary &p_dict) {
	return utf8(Variant(p_dict.keys()).stringify());
}

Dictionary typed_int_int() {
	Dictionary d;
	d.set_typed(Variant::TYPE_INT, StringName(), Variant(), Variant::TYPE_INT, StringName(), Variant());
	return d;
}

TEST_F(DictionaryTest, SortByKey) {
	Dictionary d;
	d[3] = "c";
	d[1] = "a";
	d[2] = "b";
	d.sort();
	EXPECT_EQ(keys_text(d), "[1, 2, 3]");
	EXPECT_EQ(utf8(String(d[2])), "b");

	Dictionary mixed;
	mixed[2] = 0;
	mixed[1.0] = 0;
	mixed[1] = 0;
	mixed.sort();
	// 1.0 and 1 are not less than each other: they keep their order.
	EXPECT_EQ(keys_text(mixed), "[1.0, 1, 2]");

	Dictionary unordered;
	unordered[1] = 0;
	unordered[String("s")] = 0;
	unordered[0] = 0;
	unordered.sort();
	// No key is less than the one before it (a String compares with no number).
	EXPECT_EQ(keys_text(unordered), "[1, \"s\", 0]");
}

TEST_F(DictionaryTest, TypedKeysConvertAndRefuse) {
	Dictionary d = typed_int_int();
	EXPECT_TRUE(d.set(1.5, 2));
	EXPECT_TRUE(d.has(1));
	EXPECT_EQ(d.get_key_at_index(0).get_type(), Variant::TYPE_INT);
	ReportCapture capture;
	EXPECT_FALSE(d.set(String("a"), 1));
	EXPECT_EQ(d.size(), 1);
	ASSERT_GE(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].message,
			"Attempted to set a variable of type 'String' into a TypedDictionary.Key of type 'int'.");
	EXPECT_EQ(capture.reports[1].error,
			"Condition \"!_p->typed_key.validate(key, \"set\")\" is true. Returning: false");
}

TEST_F(DictionaryTest, WritableAccessAddsTheDefault) {
	Dictionary d = typed_int_int();
	Variant &value = d[5];
	EXPECT_EQ(value.get_type(), Variant::TYPE_INT);
	EXPECT_EQ(d.size(), 1);

	Dictionary ro = typed_int_int();
	ro.make_read_only();
	Variant &scratch = ro[5];
	EXPECT_EQ(scratch.get_type(), Variant::TYPE_INT);
	EXPECT_EQ(ro.size(), 0);
	EXPECT_EQ(int64_t(ro.get_or_add(7, 3)), 3);
	EXPECT_EQ(ro.size(), 0);
}

TEST_F(DictionaryTest, EraseChecksTheKeyFirst) {
	Dictionary d = typed_int_int();
	d.make_read_only();
	ReportCapture capture;
	EXPECT_FALSE(d.erase(String("x")));
	ASSERT_GE(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports.back().error, "Condition \"!_p->typed_key.validate(key, \"erase\")\" is true. Returning: false");
	capture.clear();
	EXPECT_FALSE(d.erase(1));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Dictionary is in read-only state.");
}

TEST_F(DictionaryTest, StringAndStringNameAreOneKey) {
	Dictionary d;
	EXPECT_TRUE(d.set(String("a"), 1));
	EXPECT_TRUE(d.has(StringName("a")));
	EXPECT_TRUE(d.set(StringName("a"), 2));
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(d.get_key_at_index(0).get_type(), Variant::TYPE_STRING);
	EXPECT_EQ(int64_t(d[String("a")]), 2);
}

TEST_F(DictionaryTest, EmptyEdgeCases) {
	Dictionary d;
	EXPECT_TRUE(d.has_all(Array()));
	EXPECT_EQ(d.next(), nullptr);
	d[1] = 2;
	d[3] = 4;
	const Variant *first = d.next();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(int64_t(*first), 1);
	const Variant *second = d.next(first);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(int64_t(*second), 3);
	EXPECT_EQ(d.next(second), nullptr);
}

TEST_F(DictionaryTest, AssignFailureLeavesTarget) {
	Dictionary target;
	target.set_typed(Variant::TYPE_INT, StringName(), Variant(), Variant::TYPE_NIL, StringName(), Variant());
	target[1] = 1;
	Dictionary source;
	source[String("x")] = 1;
	ReportCapture capture;
	target.assign(source);
	EXPECT_EQ(target.size(), 1);
	EXPECT_TRUE(target.has(1));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Unable to convert key from \"String\" to \"int\".");

	Dictionary ro;
	ro.make_read_only();
	capture.clear();
	ro.assign(source);
	EXPECT_EQ(ro.size(), 1);
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(DictionaryTest, AssignBetweenTypedDictionaries) {
	Dictionary floats;
	floats.set_typed(Variant::TYPE_FLOAT, StringName(), Variant(), Variant::TYPE_NIL, StringName(), Variant());
	floats[1.0] = "x";
	Dictionary strings;
	strings.set_typed(Variant::TYPE_STRING, StringName(), Variant(), Variant::TYPE_NIL, StringName(), Variant());
	ReportCapture capture;
	strings.assign(floats);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Cannot assign contents of \"Dictionary[float, Nil]\" to \"Dictionary[String, Nil].");
	Dictionary ints = typed_int_int();
	Dictionary both;
	both.set_typed(Variant::TYPE_FLOAT, StringName(), Variant(), Variant::TYPE_FLOAT, StringName(), Variant());
	both[2.0] = 3.0;
	ints.assign(both);
	EXPECT_EQ(ints.get_key_at_index(0).get_type(), Variant::TYPE_INT);
	EXPECT_EQ(ints.get_value_at_index(0).get_type(), Variant::TYPE_INT);
}

TEST_F(DictionaryTest, MutualContainmentHitsTheLimit) {
	Dictionary a;
	Dictionary b;
	a[1] = b;
	b[1] = a;
	ReportCapture capture;
	Dictionary c;
	Dictionary e;
	c[1] = e;
	e[1] = c;
	EXPECT_TRUE(a == c);
	EXPECT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().message, "Max recursion reached");
	capture.clear();
	a.hash();
	EXPECT_FALSE(capture.reports.empty());
	a.clear();
	b.clear();
	c.clear();
	e.clear();
}

TEST_F(DictionaryTest, DuplicateOfReadOnlyTypedIsWritable) {
	Dictionary d = typed_int_int();
	d[1] = 2;
	d.make_read_only();
	Dictionary copy = d.duplicate(true);
	EXPECT_FALSE(copy.is_read_only());
	EXPECT_TRUE(copy.is_same_typed(d));
	EXPECT_TRUE(copy.set(3, 4));
	EXPECT_EQ(copy.size(), 2);
}

TEST_F(DictionaryTest, EqualityIgnoresOrderAndMergeKeepsExisting) {
	Dictionary a;
	a[1] = 2;
	a[3] = 4;
	Dictionary b;
	b[3] = 4;
	b[1] = 2;
	EXPECT_TRUE(a == b);
	Dictionary extra;
	extra[1] = 100;
	extra[5] = 6;
	a.merge(extra);
	EXPECT_EQ(int64_t(a[1]), 2);
	EXPECT_EQ(int64_t(a[5]), 6);
	const Dictionary overwritten = b.merged(extra, true);
	EXPECT_EQ(int64_t(overwritten[1]), 100);
	EXPECT_EQ(int64_t(b[1]), 2);
	EXPECT_EQ(utf8(Variant(a.find_key(4)).stringify()), "3");
}

} // namespace
