#include "core/variant/array.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

namespace {

using ArrayTest = ObjectModelTest;

Array ints(std::initializer_list<int> p_values) {
	Array a;
	for (int v : p_values) {
		a.push_back(v);
	}
	return a;
}

std::string text(const Array &p_array) {
	return utf8(Variant(p_array).stringify());
}

TEST_F(ArrayTest, CopiesShareDuplicatesDoNot) {
	Array a;
	Array b = a;
	b.push_back(1);
	EXPECT_EQ(a.size(), 1);
	EXPECT_TRUE(a.is_same_instance(b));
	Array c = a.duplicate();
	c.push_back(2);
	EXPECT_EQ(a.size(), 1);
	EXPECT_EQ(c.size(), 2);
}

TEST_F(ArrayTest, InsertAndRemoveBounds) {
	Array a = ints({ 1, 2, 3 });
	EXPECT_EQ(a.insert(3, 4), OK);
	EXPECT_EQ(text(a), "[1, 2, 3, 4]");
	EXPECT_EQ(a.insert(-1, 9), OK);
	EXPECT_EQ(text(a), "[1, 2, 3, 9, 4]");
	ReportCapture capture;
	EXPECT_EQ(a.insert(6, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(a.insert(-6, 0), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_NE(capture.reports[0].message.find("The calculated index 6 is out of bounds (the array has 5 elements). "
											  "Leaving the array untouched."),
			std::string::npos);
	capture.clear();
	a.remove_at(-1);
	EXPECT_EQ(text(a), "[1, 2, 3, 9]");
	EXPECT_EQ(int64_t(a.pop_at(-4)), 1);
	EXPECT_EQ(a.pop_at(3).get_type(), Variant::TYPE_NIL);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_NE(capture.reports[0].message.find("Leaving the array untouched and returning `null`."), std::string::npos);
	EXPECT_EQ(text(a), "[2, 3, 9]");
}

TEST_F(ArrayTest, FindRules) {
	const Array a = ints({ 1, 2, 3, 4, 5 });
	EXPECT_EQ(a.find(1, -1), -1);
	EXPECT_EQ(a.rfind(5, -100), 4);
	EXPECT_EQ(a.rfind(5, 10), 4);
	EXPECT_EQ(a.rfind(1), 0);
	EXPECT_EQ(a.count(3), 1);

	Array names;
	names.push_back(StringName("n"));
	EXPECT_TRUE(names.has(String("n")));
	EXPECT_EQ(names.count(String("n")), 1);
	names.erase(String("n"));
	EXPECT_EQ(names.size(), 1);
	names.erase(StringName("n"));
	EXPECT_EQ(names.size(), 0);
}

TEST_F(ArrayTest, TypedArraysConvertAndRefuse) {
	Array floats;
	floats.set_typed(Variant::TYPE_FLOAT, StringName(), Variant());
	floats.push_back(1);
	EXPECT_EQ(floats[0].get_type(), Variant::TYPE_FLOAT);
	EXPECT_EQ(floats.find(1), 0);
	ReportCapture capture;
	floats.push_back(String("x"));
	EXPECT_EQ(floats.size(), 1);
	ASSERT_GE(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Attempted to push_back a variable of type 'String' into a TypedArray of type 'float'.");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: false");

	Array colors;
	colors.set_typed(Variant::TYPE_COLOR, StringName(), Variant());
	EXPECT_EQ(colors.resize(3), OK);
	EXPECT_EQ(Color(colors[2]), Color(0, 0, 0, 1));
	Array objects;
	objects.set_typed(Variant::TYPE_OBJECT, StringName(), Variant());
	EXPECT_EQ(objects.resize(3), OK);
	EXPECT_EQ(objects[1].get_type(), Variant::TYPE_NIL);
}

TEST_F(ArrayTest, SetTypedChecksInOrder) {
	ReportCapture capture;
	Array shared;
	Array other = shared;
	shared.set_typed(Variant::TYPE_INT, StringName(), Variant());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"_p->refcount.get() > 1\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Type can only be set when array has no more than one user.");
	capture.clear();
	Array single;
	single.set_typed(Variant::TYPE_INT, StringName(), Variant());
	single.set_typed(Variant::TYPE_INT, StringName(), Variant());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"_p->typed.type != Variant::NIL\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Type can only be set once.");
}

TEST_F(ArrayTest, ReadOnlyArrays) {
	Array a = ints({ 1, 2 });
	a.make_read_only();
	ReportCapture capture;
	a.push_back(3);
	EXPECT_EQ(a.size(), 2);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Array is in read-only state.");
	EXPECT_EQ(capture.reports[0].function, "push_back");
	a[0] = 100;
	EXPECT_EQ(int64_t(a[0]), 1);
	a.assign(ints({ 7 }));
	EXPECT_EQ(text(a), "[7]");
	EXPECT_EQ(a.resize(5), ERR_LOCKED);
	EXPECT_TRUE(Array::create_read_only().is_read_only());
}

TEST_F(ArrayTest, EmptyArrayReads) {
	Array a;
	ReportCapture capture;
	EXPECT_EQ(a.front().get_type(), Variant::TYPE_NIL);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Can't take value from empty array.");
	capture.clear();
	EXPECT_EQ(a.pop_front().get_type(), Variant::TYPE_NIL);
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(ArrayTest, Ordering) {
	EXPECT_TRUE(ints({ 1, 2 }) < ints({ 1, 2, 0 }));
	EXPECT_FALSE(ints({ 2 }) < ints({ 1, 5 }));
	Array with_string;
	with_string.push_back(String("s"));
	EXPECT_TRUE(ints({ 1 }) < with_string);
	EXPECT_TRUE(ints({ 1 }) <= ints({ 1 }));
}

TEST_F(ArrayTest, AssignConverts) {
	Array typed;
	typed.set_typed(Variant::TYPE_INT, StringName(), Variant());
	Array source;
	source.push_back(1.5);
	typed.assign(source);
	ASSERT_EQ(typed.size(), 1);
	EXPECT_EQ(typed[0].get_type(), Variant::TYPE_INT);

	ReportCapture capture;
	Array bad;
	bad.push_back(String("x"));
	typed.assign(bad);
	EXPECT_EQ(int64_t(typed[0]), 1);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Unable to convert array index 0 from \"String\" to \"int\".");
}

TEST_F(ArrayTest, SortSearchSlice) {
	Array a = ints({ 5, 3, 9, 1, 7, 2, 8, 6, 4, 0, 19, 11, 15, 13, 17, 12, 18, 14, 16, 10 });
	a.sort();
	for (int i = 0; i < 20; i++) {
		EXPECT_EQ(int64_t(a[i]), i);
	}
	const Array b = ints({ 1, 2, 2, 3 });
	EXPECT_EQ(b.bsearch(2, true), 1);
	EXPECT_EQ(b.bsearch(2, false), 3);
	EXPECT_EQ(Array().bsearch(2), 0);

	Array abc;
	abc.push_back("a");
	abc.push_back("b");
	abc.push_back("c");
	EXPECT_EQ(text(abc.slice(1)), "[\"b\", \"c\"]");
	EXPECT_EQ(text(abc.slice(-1, -4, -1)), "[\"c\", \"b\", \"a\"]");
	EXPECT_EQ(text(abc.slice(0, 3, 2)), "[\"a\", \"c\"]");
	ReportCapture capture;
	EXPECT_TRUE(abc.slice(2, 0).is_empty());
	EXPECT_TRUE(abc.slice(0, 3, 0).is_empty());
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].message, "Slice step is positive, but bounds are decreasing.");
	EXPECT_EQ(capture.reports[1].message, "Slice step cannot be zero.");
}

TEST_F(ArrayTest, MinMaxAndMixedSort) {
	const Array a = ints({ 3, 1, 1 });
	EXPECT_EQ(int64_t(a.min()), 1);
	EXPECT_EQ(int64_t(a.max()), 3);
	Array mixed = ints({ 1 });
	mixed.push_back(String("s"));
	EXPECT_EQ(mixed.min().get_type(), Variant::TYPE_NIL);
	mixed.push_back(3);
	ReportCapture capture;
	mixed.sort();
	EXPECT_EQ(mixed.size(), 3);
	EXPECT_TRUE(capture.reports.empty());
}

TEST_F(ArrayTest, RecursiveHashAndEquality) {
	Array self;
	self.push_back(self);
	ReportCapture capture;
	self.hash();
	EXPECT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().message, "Max recursion reached");
	capture.clear();
	Array other;
	other.push_back(other);
	EXPECT_TRUE(self == other);
	EXPECT_FALSE(capture.reports.empty());
	capture.clear();
	EXPECT_TRUE(self == self);
	EXPECT_TRUE(capture.reports.empty());
	// Break the cycles so the records can go.
	self.clear();
	other.clear();
}

TEST_F(ArrayTest, DeepDuplication) {
	Array inner = ints({ 1 });
	Array outer;
	outer.push_back(inner);
	Array shallow = outer.duplicate(false);
	Array(shallow[0]).push_back(2);
	EXPECT_EQ(inner.size(), 2);
	Array deep = outer.duplicate(true);
	Array(deep[0]).push_back(3);
	EXPECT_EQ(inner.size(), 2);
}

} // namespace

namespace {

TEST_F(ArrayTest, TypedObjectArraysCheckTheClass) {
	Array probes;
	probes.set_typed(Variant::TYPE_OBJECT, StringName("ProbeBase"), Variant());
	ProbeDerived *derived = memnew(ProbeDerived);
	object_initialize_instance(derived);
	probes.push_back(derived);
	probes.push_back(Variant());
	EXPECT_EQ(probes.size(), 2);

	Counted *counted = memnew(Counted);
	object_initialize_instance(counted);
	const Variant held(counted);
	ReportCapture capture;
	probes.push_back(held);
	EXPECT_EQ(probes.size(), 2);
	ASSERT_GE(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message,
			"Attempted to push_back an object of type 'Counted' into a TypedArray, which does not inherit from 'ProbeBase'.");
	capture.clear();
	probes.push_back(1);
	ASSERT_GE(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Attempted to push_back a variable of type 'int' into a TypedArray of type 'Object'.");

	ReportCapture class_capture;
	Array wrong;
	wrong.set_typed(Variant::TYPE_INT, StringName("ProbeBase"), Variant());
	EXPECT_FALSE(wrong.is_typed());
	ASSERT_EQ(class_capture.reports.size(), 1u);
	EXPECT_EQ(class_capture.reports[0].message, "Class names can only be set for type OBJECT");

	probes.clear();
	object_memdelete(derived);
	event_log().clear();
}

} // namespace
