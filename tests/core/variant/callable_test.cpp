#include "core/variant/callable.h"

#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/callable_bind.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Object methods for the tests: "record" stores its arguments; "sum" adds them;
// "three" takes three arguments; "less" compares two numbers.
std::vector<std::vector<int64_t>> &calls() {
	static std::vector<std::vector<int64_t>> log;
	return log;
}

void fake_callp(Object *, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret,
		Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == StringName("record") || p_method == StringName("three")) {
		std::vector<int64_t> args;
		for (int i = 0; i < p_argcount; i++) {
			args.push_back(int64_t(*p_args[i]));
		}
		calls().push_back(args);
		r_ret = Variant();
	} else if (p_method == StringName("sum")) {
		int64_t total = 0;
		for (int i = 0; i < p_argcount; i++) {
			total += int64_t(*p_args[i]);
		}
		r_ret = total;
	} else if (p_method == StringName("less")) {
		r_ret = int64_t(*p_args[0]) < int64_t(*p_args[1]);
	} else if (p_method == StringName("always")) {
		r_ret = true;
	} else if (p_method == StringName("one")) {
		r_ret = 1;
	} else if (p_method == StringName("rpc_id")) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
	} else {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
	}
}

bool fake_has_method(const Object *, const StringName &p_method) {
	return p_method != StringName("missing");
}

int fake_argument_count(const Object *, const StringName &p_method, bool *r_valid) {
	if (r_valid) {
		*r_valid = true;
	}
	return p_method == StringName("three") ? 3 : 0;
}

class CallableTest : public ObjectModelTest {
protected:
	VariantObjectBridge saved;
	ProbeBase *target = nullptr;

	void SetUp() override {
		ObjectModelTest::SetUp();
		saved = variant_object_bridge;
		variant_object_bridge.callp = fake_callp;
		variant_object_bridge.has_method = fake_has_method;
		variant_object_bridge.get_method_argument_count = fake_argument_count;
		calls().clear();
		target = memnew(ProbeBase);
		object_initialize_instance(target);
	}
	void TearDown() override {
		if (target) {
			object_memdelete(target);
		}
		event_log().clear();
		variant_object_bridge = saved;
		ObjectModelTest::TearDown();
	}
};

TEST_F(CallableTest, ConstructionRefusals) {
	ReportCapture capture;
	const Callable empty(target, StringName());
	EXPECT_TRUE(empty.is_null());
	const Callable no_object(static_cast<const Object *>(nullptr), "record");
	EXPECT_TRUE(no_object.is_null());
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[0].message, "Method argument to Callable constructor must be a non-empty string.");
	EXPECT_EQ(capture.reports[1].message, "Object argument to Callable constructor must be non-null.");
	EXPECT_EQ(capture.reports[0].function, "Callable");
}

TEST_F(CallableTest, StandardCallsAndFreedObjects) {
	const Callable c(target, "sum");
	EXPECT_TRUE(c.is_standard());
	EXPECT_TRUE(c.is_valid());
	EXPECT_EQ(int64_t(c.call(1, 2, 3)), 6);
	EXPECT_EQ(utf8(String(c)), "ProbeBase::sum");
	EXPECT_EQ(c, Callable(target->get_instance_id(), "sum"));
	EXPECT_EQ(c.hash(), Callable(target->get_instance_id(), "sum").hash());

	object_memdelete(target);
	target = nullptr;
	Variant ret = 5;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret.get_type(), Variant::TYPE_NIL);
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(utf8(String(c)), "null::sum");
}

TEST_F(CallableTest, DifferentObjectsDiffer) {
	ProbeBase *other = memnew(ProbeBase);
	object_initialize_instance(other);
	EXPECT_NE(Callable(target, "sum"), Callable(other, "sum"));
	EXPECT_NE(Callable(target, "sum").hash(), Callable(other, "sum").hash());
	object_memdelete(other);
}

TEST_F(CallableTest, CreateFromValues) {
	const Callable on_int = Callable::create(Variant(5), "abs");
	EXPECT_TRUE(on_int.is_custom());
	EXPECT_EQ(utf8(String(on_int)), "int::abs");
	const Callable on_nil = Callable::create(Variant(), "m");
	EXPECT_TRUE(on_nil.is_standard());
	EXPECT_EQ(uint64_t(on_nil.get_object_id()), 0u);
}

TEST_F(CallableTest, CustomReferencedOnce) {
	CallableCustomUnbind *custom = memnew(CallableCustomUnbind(Callable(target, "record"), 1));
	const Callable first(custom);
	ReportCapture capture;
	const Callable second(custom);
	EXPECT_TRUE(second.is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Callable custom is already referenced.");
	const Callable copy = first;
	EXPECT_EQ(custom->get_reference_count(), 2u);
}

TEST_F(CallableTest, GetCustomOnStandardReports) {
	const Callable c(target, "record");
	ReportCapture capture;
	EXPECT_EQ(c.get_custom(), nullptr);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Can't get custom on non-CallableCustom \"ProbeBase::record\".");
}

TEST_F(CallableTest, RpcAlwaysLeavesCallOk) {
	const Callable c(target, "m");
	Callable::CallError ce;
	ce.error = Callable::CallError::CALL_ERROR_NO_METHOD;
	(void)c.rpcp(1, nullptr, 0, ce); // only the call state is checked here
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
}

TEST_F(CallableTest, BindAppendsAndUnbindDrops) {
	const Callable record(target, "record");
	record.bind(1, 2).call(0);
	ASSERT_EQ(calls().size(), 1u);
	EXPECT_EQ(calls()[0], (std::vector<int64_t>{ 0, 1, 2 }));

	const Callable dropped = record.unbind(2);
	dropped.call(7, 8, 9);
	ASSERT_EQ(calls().size(), 2u);
	EXPECT_EQ(calls()[1], (std::vector<int64_t>{ 7 }));
	Variant ret;
	Callable::CallError ce;
	const Variant a(1);
	const Variant *args[1] = { &a };
	dropped.callp(args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(ce.expected_count, 2);

	ReportCapture capture;
	const Callable same = record.unbind(0);
	EXPECT_EQ(same, record);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Amount of unbind() arguments must be 1 or greater.");
}

TEST_F(CallableTest, ArgumentCountsThroughWrappers) {
	const Callable three(target, "three");
	EXPECT_EQ(three.get_argument_count(), 3);
	EXPECT_EQ(three.bind(1).get_argument_count(), 2);
	EXPECT_EQ(three.unbind(1).get_argument_count(), 4);

	const Callable bound_then_unbound = three.bind(5).unbind(1);
	EXPECT_EQ(bound_then_unbound.get_bound_arguments_count(), 1);
	EXPECT_EQ(bound_then_unbound.get_unbound_arguments_count(), 1);
	const Callable unbound_then_bound = three.unbind(1).bind(5);
	EXPECT_EQ(unbound_then_bound.get_bound_arguments_count(), 0);
	EXPECT_EQ(unbound_then_bound.get_unbound_arguments_count(), 0);
	EXPECT_TRUE(unbound_then_bound.get_bound_arguments().is_empty());

	EXPECT_EQ(three.bind(1), three.bind(2));
	EXPECT_EQ(*three.bind(1).get_comparison_base(), three);
}

TEST_F(CallableTest, SignalsOnMissingObjects) {
	ReportCapture capture;
	const Signal none(static_cast<const Object *>(nullptr), "changed");
	EXPECT_TRUE(none.is_null());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Object argument to Signal constructor must be non-null.");

	Signal s(target, "changed");
	EXPECT_EQ(utf8(String(s)), "ProbeBase::[signal]changed");
	object_memdelete(target);
	target = nullptr;
	capture.clear();
	EXPECT_EQ(s.emit(nullptr, 0), ERR_INVALID_DATA);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(s.connect(Callable()), ERR_UNCONFIGURED);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Parameter \"obj\" is null.");
	EXPECT_EQ(utf8(String(s)), "null::[signal]changed");
}

TEST_F(CallableTest, ArrayCallableOperations) {
	Array a;
	a.push_back(3);
	a.push_back(1);
	a.push_back(2);
	const Callable sum(target, "sum");
	EXPECT_EQ(int64_t(a.reduce(sum, Variant())), 6);
	EXPECT_EQ(int64_t(a.reduce(sum, 10)), 16);
	EXPECT_EQ(Array().reduce(sum, Variant()).get_type(), Variant::TYPE_NIL);
	a.sort_custom(Callable(target, "less"));
	EXPECT_EQ(utf8(Variant(a).stringify()), "[1, 2, 3]");
	EXPECT_FALSE(Array().any(sum));
	EXPECT_TRUE(Array().all(sum));

	ReportCapture capture;
	EXPECT_EQ(a.find_custom(Callable(target, "one")), -1);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Error on method from 'find_custom': Return type of callable must be boolean.");

	capture.clear();
	Array many;
	for (int i = 0; i < 40; i++) {
		many.push_back(i);
	}
	many.sort_custom(Callable(target, "always"));
	EXPECT_EQ(many.size(), 40);
	EXPECT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].error, "bad comparison function; sorting will be broken");
	int64_t total = 0;
	for (int i = 0; i < 40; i++) {
		total += int64_t(many[i]);
	}
	EXPECT_EQ(total, 40 * 39 / 2);

	capture.clear();
	const Array mapped = a.map(Callable(target, "missing"));
	EXPECT_TRUE(mapped.is_empty());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Error calling method from 'map': 'ProbeBase::missing': Method not found.");
}

} // namespace

namespace {

TEST_F(CallableTest, OrderingAndSignalIdentity) {
	const Callable standard(target, "record");
	const Callable custom = standard.bind(1);
	EXPECT_TRUE(standard < custom);
	EXPECT_FALSE(custom < standard);
	EXPECT_FALSE(custom < custom);
	EXPECT_TRUE(standard.bind(1) < standard.bind(1, 2));
	EXPECT_TRUE(Callable(ObjectID(uint64_t(1)), "m") < Callable(ObjectID(uint64_t(2)), "a"));

	const Signal a(target, "changed");
	const Signal b(target->get_instance_id(), "changed");
	EXPECT_EQ(a, b);
	EXPECT_NE(a, Signal(target, "other"));
	EXPECT_TRUE(Signal(ObjectID(uint64_t(1)), "z") < Signal(ObjectID(uint64_t(2)), "a"));
	EXPECT_EQ(Variant(a).hash(), Variant(b).hash());
}

TEST_F(CallableTest, CallvAndNullCallables) {
	Array args;
	args.push_back(4);
	args.push_back(5);
	EXPECT_EQ(int64_t(Callable(target, "sum").callv(args)), 9);
	Variant ret = 1;
	Callable::CallError ce;
	Callable().callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_NULL_INSTANCE);
	EXPECT_EQ(ret.get_type(), Variant::TYPE_NIL);
	EXPECT_FALSE(Callable().is_valid());
	EXPECT_FALSE(Callable(target, "missing").is_valid());
	EXPECT_EQ(Callable(target, "m").call_deferred(1), ERR_UNCONFIGURED); // no message queue installed
}

} // namespace
