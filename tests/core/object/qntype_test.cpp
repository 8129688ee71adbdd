#include "core/object/qntype.h"

#include "core/object/object_fixture.h"
#include "core/os/memory.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using QNTypeTest = ObjectModelTest;

int64_t constant_of(const HashMap<StringName, int64_t> &p_map, const char *p_name) {
	const HashMap<StringName, int64_t>::ConstIterator it = p_map.find(StringName(p_name));
	return it ? it->value : -999;
}

std::vector<std::string> names(const Vector<StringName> &p_names) {
	std::vector<std::string> out;
	for (const StringName &n : p_names) {
		out.push_back(utf8(String(n)));
	}
	return out;
}

TEST_F(QNTypeTest, RecordsOfNativeClassesChainToObject) {
	const QNType &silent = ProbeSilent::get_type_static();
	EXPECT_EQ(names(silent.get_name_hierarchy()),
			(std::vector<std::string>{ "ProbeSilent", "ProbeDerived", "ProbeBase", "Object" }));
	EXPECT_EQ(silent.get_parent(), &ProbeDerived::get_type_static());
	EXPECT_EQ(Object::get_type_static().get_parent(), nullptr);
	EXPECT_EQ(&ProbeSilent::get_type_static(), &silent); // made once

	// Registration initialises the chain from Object down and seals the parents.
	EXPECT_EQ(silent.get_init_state(), QNType::InitState::UNINITIALIZED);
	ProbeSilent::initialize_class();
	EXPECT_TRUE(silent.is_class_registered());
	EXPECT_EQ(silent.get_init_state(), QNType::InitState::MUTABLE);
	EXPECT_EQ(ProbeDerived::get_type_static().get_init_state(), QNType::InitState::SEALED);
	EXPECT_EQ(Object::get_type_static().get_init_state(), QNType::InitState::SEALED);

	// Emptying the pool deletes the records; the next use makes fresh ones.
	QNType::autorelease_pool_cleanup();
	const QNType &again = ProbeSilent::get_type_static();
	EXPECT_EQ(again.get_init_state(), QNType::InitState::UNINITIALIZED);
	EXPECT_FALSE(again.is_class_registered());
	EXPECT_EQ(again.get_name(), StringName("ProbeSilent"));
}

TEST_F(QNTypeTest, RecordsAreMadeOnceAcrossThreads) {
	std::vector<const QNType *> seen(8, nullptr);
	std::vector<std::thread> threads;
	for (size_t i = 0; i < seen.size(); i++) {
		threads.emplace_back([&seen, i]() {
			ProbeSilent::initialize_class();
			seen[i] = &ProbeSilent::get_type_static();
		});
	}
	for (std::thread &t : threads) {
		t.join();
	}
	for (const QNType *t : seen) {
		EXPECT_EQ(t, seen[0]);
	}
	EXPECT_TRUE(seen[0]->is_class_registered());
}

TEST_F(QNTypeTest, ConstantsAreInheritedAndMayBeRedeclaredByAChild) {
	QNType parent(nullptr, StringName("Parent"));
	parent.initialize();
	parent.bind_integer_constant(StringName(), StringName("LIMIT"), 10);
	parent.bind_integer_constant(StringName("Mode"), StringName("MODE_A"), 0);
	QNType child(&parent, StringName("Child"));
	child.initialize();
	child.bind_integer_constant(StringName(), StringName("LIMIT"), 20);

	EXPECT_EQ(constant_of(child.get_constant_map(), "LIMIT"), 20);
	EXPECT_EQ(constant_of(child.get_constant_map(), "MODE_A"), 0);
	EXPECT_EQ(constant_of(child.get_self_constant_map(), "MODE_A"), -999);
	EXPECT_EQ(constant_of(parent.get_constant_map(), "LIMIT"), 10);
	EXPECT_EQ(constant_of(parent.get_self_constant_map(), "LIMIT"), 10);
	// The child's all map shares the parent's enum record.
	EXPECT_EQ(child.get_integer_constant_enum(StringName("MODE_A"), false),
			parent.get_integer_constant_enum(StringName("MODE_A"), true));
	EXPECT_EQ(child.get_integer_constant_enum(StringName("MODE_A"), true), nullptr);
}

TEST_F(QNTypeTest, RefusalsAreReportedAndChangeNothing) {
	QNType parent(nullptr, StringName("Parent"));
	QNType child(&parent, StringName("Child"));
	ReportCapture capture;

	parent.bind_integer_constant(StringName(), StringName("EARLY"), 1); // not initialised yet
	parent.initialize();
	parent.initialize();
	parent.bind_integer_constant(StringName(), StringName("LIMIT"), 1);
	parent.bind_integer_constant(StringName(), StringName("LIMIT"), 2);
	child.initialize();
	parent.bind_integer_constant(StringName(), StringName("LATE"), 3); // sealed by the child

	ASSERT_EQ(capture.reports.size(), 4u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_EQ(capture.reports[1].error, "Condition \"init_state != InitState::UNINITIALIZED\" is true.");
	EXPECT_EQ(capture.reports[1].function, "initialize");
	EXPECT_EQ(capture.reports[2].error, "Condition \"self_constant_map.has(p_name)\" is true.");
	EXPECT_EQ(capture.reports[2].message, "Class 'Parent' already has constant 'LIMIT'.");
	EXPECT_EQ(capture.reports[3].error, "Condition \"init_state != InitState::MUTABLE\" is true.");
	EXPECT_EQ(constant_of(parent.get_constant_map(), "LIMIT"), 1);
	EXPECT_EQ(constant_of(parent.get_constant_map(), "EARLY"), -999);
	EXPECT_EQ(constant_of(parent.get_constant_map(), "LATE"), -999);
	EXPECT_EQ(parent.get_init_state(), QNType::InitState::SEALED);

	// Binding is for the main thread only.
	capture.clear();
	std::thread([&child]() { child.bind_integer_constant(StringName(), StringName("OFF_THREAD"), 4); }).join();
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!Thread::is_main_thread()\" is true.");
	EXPECT_EQ(constant_of(child.get_constant_map(), "OFF_THREAD"), -999);
}

TEST_F(QNTypeTest, EnumsCollectTheirConstants) {
	QNType type(nullptr, StringName("Holder"));
	type.initialize();
	type.bind_integer_constant(StringName("Side"), StringName("SIDE_LEFT"), 0);
	type.bind_integer_constant(StringName("Side"), StringName("SIDE_RIGHT"), 1);
	type.bind_integer_constant(StringName("Holder.Flags"), StringName("FLAG_A"), 1, true);
	type.bind_integer_constant(StringName("Outer.Inner.Deep"), StringName("DEEP_A"), 5);
	type.bind_integer_constant(StringName("Flags"), StringName("FLAG_B"), 2, false);

	const QNType::EnumInfo *side = type.get_integer_constant_enum(StringName("SIDE_RIGHT"), true);
	ASSERT_NE(side, nullptr);
	EXPECT_EQ(side->name, StringName("Side"));
	EXPECT_EQ(side->values.size(), 2u);
	const QNType::EnumInfo *flags = type.get_integer_constant_enum(StringName("FLAG_A"), false);
	ASSERT_NE(flags, nullptr);
	EXPECT_EQ(flags->name, StringName("Flags")); // the part after the first dot
	EXPECT_EQ(flags, type.get_integer_constant_enum(StringName("FLAG_B"), false));
	EXPECT_FALSE(flags->is_bitfield); // the last binding wins
	const QNType::EnumInfo *deep = type.get_integer_constant_enum(StringName("DEEP_A"), true);
	ASSERT_NE(deep, nullptr);
	EXPECT_EQ(deep->name, StringName("Inner"));
	EXPECT_EQ(type.get_integer_constant_enum(StringName("NOT_THERE"), false), nullptr);
	EXPECT_EQ(constant_of(type.get_constant_map(), "FLAG_B"), 2);
}

TEST_F(QNTypeTest, FirstMatchingEnumInInsertionOrder) {
	QNType type(nullptr, StringName("Holder"));
	type.initialize();
	type.bind_integer_constant(StringName("First"), StringName("ONE"), 1);
	type.bind_integer_constant(StringName("Second"), StringName("TWO"), 2);
	// A child's enum of the same name replaces the parent's in the all map only.
	QNType child(&type, StringName("Child"));
	child.initialize();
	child.bind_integer_constant(StringName("First"), StringName("ONE_AGAIN"), 1);
	const QNType::EnumInfo *own_first = child.get_integer_constant_enum(StringName("ONE_AGAIN"), true);
	ASSERT_NE(own_first, nullptr);
	EXPECT_EQ(child.get_integer_constant_enum(StringName("ONE"), false), nullptr);
	EXPECT_EQ(child.get_integer_constant_enum(StringName("ONE_AGAIN"), false), own_first);
	EXPECT_EQ(child.get_integer_constant_enum(StringName("TWO"), false)->name, StringName("Second"));
	EXPECT_EQ(type.get_integer_constant_enum(StringName("ONE"), false)->name, StringName("First"));
}

} // namespace
