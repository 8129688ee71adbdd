#include "core/object/bind_probe.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include "core/config/engine.h"
#include "core/variant/murmur_hash.h"

#include <gtest/gtest.h>

namespace {

class ClassDBTest : public ObjectModelTest {
protected:
	void SetUp() override {
		ObjectModelTest::SetUp();
		ClassDB::register_class<BindProbe>();
		ClassDB::register_class<BindChild>();
		ClassDB::register_abstract_class<AbstractProbe>();
		ClassDB::register_internal_class<InternalProbe>();
		ClassDB::register_class<CountedProbe>();
	}

	static BindProbe *make_probe() { return Object::cast_to<BindProbe>(ClassDB::instantiate("BindProbe")); }
};

std::string s(const String &p_text) {
	return utf8(p_text);
}

bool has_message(const ReportCapture &p_capture, const std::string &p_message) {
	for (const CapturedReport &report : p_capture.reports) {
		if (report.message == p_message) {
			return true;
		}
	}
	return false;
}

Variant call(Object *p_object, const char *p_method, std::initializer_list<Variant> p_args,
		Callable::CallError &r_error) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> ptrs;
	for (const Variant &arg : args) {
		ptrs.push_back(&arg);
	}
	return p_object->callp(p_method, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), r_error);
}

} // namespace

TEST_F(ClassDBTest, RegistrationFillsRecordsAndAnswersClassQueries) {
	EXPECT_TRUE(ClassDB::class_exists("BindProbe"));
	EXPECT_TRUE(ClassDB::class_exists("Object"));
	EXPECT_FALSE(ClassDB::class_exists("Nope"));
	EXPECT_EQ(s(ClassDB::get_parent_class("BindChild")), "BindProbe");
	EXPECT_EQ(s(ClassDB::get_parent_class("Object")), "");
	EXPECT_TRUE(ClassDB::is_parent_class("BindChild", "Object"));
	EXPECT_TRUE(ClassDB::is_parent_class("BindChild", "BindChild"));
	EXPECT_FALSE(ClassDB::is_parent_class("BindProbe", "BindChild"));
	EXPECT_EQ(ClassDB::get_api_type("BindProbe"), ClassDB::API_CORE);

	Vector<StringName> chain;
	ASSERT_TRUE(ClassDB::get_inheritance_chain("BindChild", chain));
	ASSERT_EQ(chain.size(), 3);
	EXPECT_EQ(s(chain[0]), "BindChild");
	EXPECT_EQ(s(chain[2]), "Object");

	Vector<StringName> inheriters;
	ClassDB::get_inheriters_from_class("BindProbe", inheriters);
	ASSERT_EQ(inheriters.size(), 1);
	EXPECT_EQ(s(inheriters[0]), "BindChild");

	EXPECT_TRUE(ClassDB::is_class_exposed("BindProbe"));
	EXPECT_FALSE(ClassDB::is_class_exposed("InternalProbe"));
	EXPECT_TRUE(ClassDB::is_abstract("AbstractProbe"));
	EXPECT_FALSE(ClassDB::is_abstract("BindProbe"));
	EXPECT_TRUE(ClassDB::can_instantiate("BindProbe"));
	EXPECT_FALSE(ClassDB::can_instantiate("InternalProbe"));
	EXPECT_FALSE(ClassDB::is_virtual("BindProbe"));

	ReportCapture capture;
	EXPECT_FALSE(ClassDB::is_parent_class("Nope", "Object"));
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(ClassDB::get_api_type("Nope"), ClassDB::API_NONE);
	EXPECT_TRUE(has_message(capture, "Cannot get class 'Nope'."));
}

TEST_F(ClassDBTest, RegisteringANameTwiceKeepsTheFirstRecord) {
	ReportCapture capture;
	ClassDB::_add_class(&BindProbe::get_type_static(), &Object::get_type_static());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Class 'BindProbe' already exists.");
	EXPECT_EQ(capture.reports[0].error, "Condition \"classes.has(name)\" is true.");
	EXPECT_TRUE(ClassDB::can_instantiate("BindProbe"));
}

TEST_F(ClassDBTest, ClassListSortsOnlyTheAppendedNamesByCodePoint) {
	ClassDB::register_class<aLowerProbe>();
	Vector<StringName> names;
	names.push_back("zzz");
	ClassDB::get_class_list(names);
	ASSERT_GE(names.size(), 7);
	EXPECT_EQ(s(names[0]), "zzz");
	for (int64_t i = 2; i < names.size(); i++) {
		EXPECT_LT(s(names[i - 1]), s(names[i]));
	}
	// Upper-case letters sort before lower-case ones.
	EXPECT_EQ(s(names[names.size() - 1]), "aLowerProbe");
}

TEST_F(ClassDBTest, InstantiateByNameAndItsRefusals) {
	Object *object = ClassDB::instantiate("BindChild");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(s(object->get_class()), "BindChild");
	EXPECT_TRUE(object->is_class("BindProbe"));
	EXPECT_NE(Object::cast_to<BindProbe>(object), nullptr);
	object_memdelete(object);

	struct Case {
		const char *name;
		const char *message;
	};
	const Case cases[] = {
		{ "Nope", "Cannot get class 'Nope'." },
		{ "AbstractProbe", "Class 'AbstractProbe' or its base class cannot be instantiated." },
		{ "InternalProbe", "Class 'InternalProbe' isn't exposed." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(ClassDB::instantiate(c.name), nullptr) << c.name;
		ASSERT_EQ(capture.reports.size(), 1u) << c.name;
		EXPECT_EQ(capture.reports[0].message, c.message);
	}

	// A retired name creates its replacement.
	ClassDB::add_compatibility_class("OldProbe", "BindProbe");
	Object *replacement = ClassDB::instantiate("OldProbe");
	ASSERT_NE(replacement, nullptr);
	EXPECT_EQ(s(replacement->get_class()), "BindProbe");
	object_memdelete(replacement);
	EXPECT_EQ(s(ClassDB::resolve_compatibility_class("OldProbe")), "BindProbe");
}

TEST_F(ClassDBTest, InstantiateWithReferenceTakesTheFirstReference) {
	Object *plain = ClassDB::instantiate("CountedProbe");
	ASSERT_NE(plain, nullptr);
	{
		Ref<CountedProbe> holder(Object::cast_to<CountedProbe>(plain));
		EXPECT_EQ(holder->get_reference_count(), 1);
	}
	Object *taken = ClassDB::instantiate_with_reference("CountedProbe");
	ASSERT_NE(taken, nullptr);
	CountedProbe *counted = Object::cast_to<CountedProbe>(taken);
	EXPECT_EQ(counted->get_reference_count(), 1);
	{
		Ref<CountedProbe> holder(counted);
		EXPECT_EQ(holder->get_reference_count(), 2);
	}
	ASSERT_TRUE(counted->unreference());
	object_memdelete(counted);
}

TEST_F(ClassDBTest, CallsConvertArgumentsFillDefaultsAndIgnoreSurplus) {
	BindProbe *probe = make_probe();
	struct Case {
		const char *method;
		std::initializer_list<Variant> args;
		Variant expected;
	};
	const Case cases[] = {
		{ "add", { 3 }, 13 },
		{ "add", { 3, 4 }, 7 },
		{ "add", { 3, 4, 99 }, 7 },
		{ "add", { Array(), 1 }, 1 }, // converted, not checked
		{ "add", { 2.9, 1 }, 3 },
		{ "join3", { "a" }, "a-!" },
		{ "join3", { "a", "b" }, "ab!" },
		{ "join3", { 1, true, "c" }, "1truec" },
		{ "five", { 10, 20 }, 36 },
		{ "twice", { 21 }, 42 },
		{ "sum_all", { 1, 2, 3 }, 6 },
		{ "echo", { Vector2(1, 2) }, Vector2(1, 2) },
		{ "get_mode", {}, int64_t(BindProbe::MODE_B) },
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		const Variant result = call(probe, c.method, c.args, error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << c.method;
		EXPECT_EQ(result, c.expected) << c.method << " -> " << s(result.stringify());
	}
	Callable::CallError error;
	EXPECT_EQ(call(probe, "nothing", {}, error), Variant());
	EXPECT_EQ(probe->nothing_calls, 1);
	object_memdelete(probe);
}

TEST_F(ClassDBTest, FailedCallsReportTheirErrorsAndTexts) {
	BindProbe *probe = make_probe();
	struct Case {
		const char *method;
		std::initializer_list<Variant> args;
		Callable::CallError::Error error;
		const char *text;
	};
	const Case cases[] = {
		{ "add", {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS,
				"'BindProbe::add': Method expected 1 argument(s), but called with 0" },
		{ "five", { 1 }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS,
				"'BindProbe::five': Method expected 2 argument(s), but called with 1" },
		{ "nope", {}, Callable::CallError::CALL_ERROR_NO_METHOD, "'BindProbe::nope': Method not found" },
		{ "sum_all", { 1, "x" }, Callable::CallError::CALL_ERROR_BAD_ARGUMENT,
				"'BindProbe::sum_all': Cannot convert argument 2 from String to int" },
	};
	for (const Case &c : cases) {
		std::vector<Variant> args(c.args);
		std::vector<const Variant *> ptrs;
		for (const Variant &arg : args) {
			ptrs.push_back(&arg);
		}
		Callable::CallError error;
		probe->callp(c.method, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()), error);
		EXPECT_EQ(error.error, c.error) << c.method;
		EXPECT_EQ(s(variant_get_call_error_text(probe, c.method, ptrs.empty() ? nullptr : ptrs.data(), int(ptrs.size()),
						  error)),
				c.text);
	}

	Callable::CallError error;
	probe->call_constp("add", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_NOT_CONST);

	ReportCapture capture;
	Array args;
	EXPECT_EQ(probe->callv("add", args), Variant());
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message,
			"Error calling method from 'callv': 'BindProbe::add': Method expected 1 argument(s), but called with 0.");
	args.push_back(5);
	EXPECT_EQ(probe->callv("add", args), Variant(15));
	object_memdelete(probe);
}

TEST_F(ClassDBTest, ScriptFacingCallChecksItsMethodName) {
	BindProbe *probe = make_probe();
	Callable::CallError error;
	EXPECT_EQ(call(probe, "call", { "add", 1, 2 }, error), Variant(3));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	call(probe, "call", { 5 }, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_BAD_ARGUMENT);
	EXPECT_EQ(error.arg_index, 0);
	EXPECT_EQ(error.expected_count, int(Variant::TYPE_STRING_NAME));
	call(probe, "call", {}, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGS);
	EXPECT_EQ(error.expected_count, 1);
	EXPECT_TRUE(probe->has_method("free"));
	EXPECT_TRUE(probe->has_method("get_class"));
	EXPECT_FALSE(probe->has_method("nope"));
	EXPECT_EQ(call(probe, "get_class", {}, error), Variant("BindProbe"));
	object_memdelete(probe);
}

TEST_F(ClassDBTest, DerivedBindShadowsTheParentsAndListsComeOwnFirst) {
	Object *child = ClassDB::instantiate("BindChild");
	Callable::CallError error;
	EXPECT_EQ(call(child, "add", { 3, 4 }, error), Variant(12));
	EXPECT_EQ(call(child, "sub", { 3 }, error), Variant(-7));
	EXPECT_EQ(ClassDB::get_method_argument_count("BindChild", "five"), 5);
	EXPECT_FALSE(ClassDB::has_method("BindChild", "five", true));
	Vector<MethodInfo> own;
	ClassDB::get_method_list("BindChild", own, true);
	ASSERT_EQ(own.size(), 3);
	EXPECT_EQ(s(own[0].name), "get_extra");
	Vector<MethodInfo> all;
	ClassDB::get_method_list("BindChild", all);
	EXPECT_EQ(s(all[3].name), "set_value");
	object_memdelete(child);
}

TEST_F(ClassDBTest, MethodInfoFromBindCarriesTypesFlagsAndTrailingDefaults) {
	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("BindProbe", "five", &info));
	EXPECT_EQ(info.arguments.size(), 5);
	ASSERT_EQ(info.default_arguments.size(), 3);
	EXPECT_EQ(info.default_arguments[0], Variant(1));
	EXPECT_EQ(info.default_arguments[2], Variant(3));
	EXPECT_EQ(info.return_val.type, Variant::TYPE_INT);
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAGS_DEFAULT));

	ASSERT_TRUE(ClassDB::get_method_info("BindProbe", "join3", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAGS_DEFAULT | METHOD_FLAG_CONST));
	EXPECT_EQ(info.arguments[0].type, Variant::TYPE_STRING);
	EXPECT_EQ(s(info.arguments[0].name), "");

	ASSERT_TRUE(ClassDB::get_method_info("BindProbe", "twice", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAGS_DEFAULT | METHOD_FLAG_STATIC));

	ASSERT_TRUE(ClassDB::get_method_info("BindProbe", "sum_all", &info));
	EXPECT_EQ(info.flags, uint32_t(METHOD_FLAGS_DEFAULT | METHOD_FLAG_VARARG));
	EXPECT_EQ(info.arguments.size(), 2);

	MethodBind *vararg = ClassDB::get_method("BindProbe", "sum_all");
	const PropertyInfo beyond = vararg->compute_argument_info(5);
	EXPECT_EQ(s(beyond.name), "arg_5");
	EXPECT_EQ(beyond.usage, 131078u);

	// Variant parameters, enum results and descriptions out of range.
	MethodBind *echo = ClassDB::get_method("BindProbe", "echo");
	EXPECT_EQ(echo->get_argument_info(0).type, Variant::TYPE_NIL);
	EXPECT_EQ(echo->get_argument_info(0).usage, 131078u);
	MethodBind *mode = ClassDB::get_method("BindProbe", "get_mode");
	EXPECT_EQ(mode->return_info().type, Variant::TYPE_INT);
	EXPECT_EQ(s(mode->return_info().class_name), "BindProbe.Mode");
	EXPECT_EQ(mode->return_info().usage, 65542u);
	ReportCapture capture;
	EXPECT_EQ(echo->get_argument_info(-1).type, Variant::TYPE_NIL);
	EXPECT_EQ(echo->get_argument_info(1).usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(capture.reports.size(), 2u);
}

TEST_F(ClassDBTest, MethodHashesFollowTheSignature) {
	EXPECT_EQ(hash_murmur3_one_32(1), 1446504008u);
	EXPECT_EQ(hash_murmur3_one_32(0), 873697370u);
	EXPECT_EQ(ClassDB::get_method("BindProbe", "get_rid")->compute_hash(), 0xaf8743bcu);

	const uint32_t add_hash = ClassDB::get_method("BindProbe", "add")->compute_hash();
	EXPECT_EQ(add_hash, ClassDB::get_method("BindProbe", "sub")->compute_hash());
	EXPECT_NE(add_hash, ClassDB::get_method("BindChild", "add")->compute_hash()); // no default

	bool exists = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("BindProbe", "add", add_hash, &exists), ClassDB::get_method("BindProbe", "add"));
	exists = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("BindProbe", "add", add_hash + 1, &exists), nullptr);
	EXPECT_TRUE(exists);
	exists = false;
	EXPECT_EQ(ClassDB::get_method_with_compatibility("BindProbe", "nope", add_hash, &exists), nullptr);
	EXPECT_FALSE(exists);
}

TEST_F(ClassDBTest, BindIdsRiseByOneAcrossClasses) {
	MethodBind *first = create_method_bind(&BindProbe::get_value);
	MethodBind *second = create_method_bind(&CountedProbe::get_level);
	EXPECT_EQ(second->get_bind_id(), first->get_bind_id() + 1);
	memdelete(first);
	memdelete(second);
}

TEST_F(ClassDBTest, RefusedBindingsReportAndKeepTheFirst) {
	MethodBind *original = ClassDB::get_method("BindProbe", "add");
	{
		ReportCapture capture;
		EXPECT_EQ(ClassDB::bind_method(D_METHOD("add", "a", "b"), &BindProbe::sub), nullptr);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Method already bound 'BindProbe::add'.");
	}
	{
		ReportCapture capture;
		EXPECT_EQ(ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "sum_all", &BindProbe::sum_all), nullptr);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Method already bound: 'BindProbe::sum_all'.");
	}
	EXPECT_EQ(ClassDB::get_method("BindProbe", "add"), original);
	// Compatibility binds are appended without a duplicate check and found by hash.
	MethodBind *compat = ClassDB::bind_compatibility_method(D_METHOD("add", "a", "b"), &BindProbe::sub);
	ASSERT_NE(compat, nullptr);
	bool is_compat = false;
	// The compatibility bind has no default, so its hash differs from the current one.
	EXPECT_EQ(ClassDB::get_method_with_compatibility("BindProbe", "add", compat->compute_hash(), nullptr, &is_compat),
			compat);
	EXPECT_TRUE(is_compat);
	{
		ReportCapture capture;
		ClassDB::add_virtual_method("Nope", MethodInfo("_x"));
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Request for nonexistent class 'Nope'.");
	}
}

TEST_F(ClassDBTest, PropertiesGoThroughSettersAndGetters) {
	BindProbe *probe = make_probe();
	bool valid = false;
	probe->set("value", 7, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(probe->get_value(), 7);
	EXPECT_EQ(probe->get("value", &valid), Variant(7));
	EXPECT_TRUE(valid);

	// Read-only: handled, not valid.
	valid = true;
	EXPECT_TRUE(ClassDB::set_property(probe, "label", "x", &valid));
	EXPECT_FALSE(valid);
	EXPECT_EQ(probe->get("label"), Variant("start"));
	EXPECT_FALSE(ClassDB::set_property(probe, "missing", 1, &valid));
	probe->set("missing", 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(probe->get("missing", &valid), Variant());
	EXPECT_FALSE(valid);

	// Indexed properties share one setter and getter.
	probe->set("slot_1", 9);
	probe->set("slot_0", 4);
	EXPECT_EQ(probe->get_slot(1), 9);
	EXPECT_EQ(probe->get("slot_0"), Variant(4));

	// Constants, methods, signals and "free" read as values.
	EXPECT_EQ(probe->get("MODE_B"), Variant(5));
	EXPECT_EQ(probe->get("add"), Variant(Callable(probe, "add")));
	EXPECT_EQ(probe->get("changed"), Variant(Signal(probe, "changed")));
	EXPECT_EQ(probe->get("free"), Variant(Callable(probe, "free")));
	EXPECT_EQ(s(ClassDB::get_property_setter("BindChild", "value")), "set_value");
	EXPECT_EQ(s(ClassDB::get_property_getter("BindChild", "value")), "get_value");
	EXPECT_TRUE(ClassDB::has_property("BindChild", "value"));
	EXPECT_FALSE(ClassDB::has_property("BindChild", "value", true));
	object_memdelete(probe);
}

TEST_F(ClassDBTest, PropertyListHasCategoriesRootFirstOrReversed) {
	Object *child = ClassDB::instantiate("BindChild");
	Vector<PropertyInfo> list;
	child->get_property_list(list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		names.push_back(s(info.name));
	}
	const std::vector<std::string> expected = { "BindProbe", "value", "label", "Slots", "slot_0", "slot_1", "BindChild",
		"extra" };
	EXPECT_EQ(names, expected);
	EXPECT_EQ(list[0].usage, uint32_t(PROPERTY_USAGE_CATEGORY));
	EXPECT_EQ(s(list[0].hint_string), "BindProbe");
	EXPECT_EQ(list[3].usage, uint32_t(PROPERTY_USAGE_GROUP));
	EXPECT_EQ(s(list[3].hint_string), "slot_");

	Vector<PropertyInfo> reversed;
	child->get_property_list(reversed, true);
	EXPECT_EQ(s(reversed[0].name), "BindChild");
	EXPECT_EQ(s(reversed[2].name), "BindProbe");
	object_memdelete(child);

	ClassDB::add_property_group("BindChild", "Deep", "deep_", 2);
	ClassDB::add_property("BindChild", PropertyInfo(Variant::TYPE_INT, "extra"), "set_extra", "");
	Vector<PropertyInfo> own;
	ClassDB::get_property_list("BindChild", own, true);
	ASSERT_EQ(own.size(), 3);
	EXPECT_EQ(s(own[1].hint_string), "deep_,2");
	EXPECT_EQ(s(own[2].name), "extra"); // listed twice; the accessor holds the second
	EXPECT_EQ(s(ClassDB::get_property_getter("BindChild", "extra")), "");
}

TEST_F(ClassDBTest, DefaultValuesAreProbedOnceAndStoredValuesWin) {
	ClassDB::set_default_property_value("BindChild", "extra", 100);
	bool valid = false;
	EXPECT_EQ(ClassDB::class_get_property_default_value("BindChild", "value", &valid), Variant(42));
	EXPECT_TRUE(valid);
	EXPECT_EQ(ClassDB::class_get_property_default_value("BindChild", "extra", &valid), Variant(100));
	EXPECT_EQ(ClassDB::class_get_property_default_value("AbstractProbe", "value", &valid), Variant());
	EXPECT_FALSE(valid);
	EXPECT_EQ(ClassDB::class_get_property_default_value("CountedProbe", "level", &valid), Variant(3));
	EXPECT_TRUE(valid);
}

TEST_F(ClassDBTest, ConstantsAndEnumsAreFoundThroughTheChain) {
	bool ok = false;
	EXPECT_EQ(ClassDB::get_integer_constant("BindChild", "MODE_B", &ok), 5);
	EXPECT_TRUE(ok);
	EXPECT_EQ(ClassDB::get_integer_constant("BindChild", "NOPE", &ok), 0);
	EXPECT_FALSE(ok);
	EXPECT_EQ(ClassDB::get_integer_constant("BindProbe", "LIMIT"), 99);
	EXPECT_TRUE(ClassDB::has_integer_constant("BindProbe", "MODE_A", true));
	EXPECT_FALSE(ClassDB::has_integer_constant("BindChild", "MODE_A", true));
	EXPECT_EQ(s(ClassDB::get_integer_constant_enum("BindProbe", "MODE_B")), "Mode");
	EXPECT_EQ(s(ClassDB::get_integer_constant_enum("BindProbe", "LIMIT")), "");
	EXPECT_TRUE(ClassDB::has_enum("BindChild", "Flags"));
	EXPECT_TRUE(ClassDB::is_enum_bitfield("BindProbe", "Flags"));
	EXPECT_FALSE(ClassDB::is_enum_bitfield("BindProbe", "Mode"));
	Vector<StringName> enums;
	ClassDB::get_enum_list("BindProbe", enums, true);
	ASSERT_EQ(enums.size(), 2);
	EXPECT_EQ(s(enums[0]), "Mode");
	Vector<StringName> members;
	ClassDB::get_enum_constants("BindProbe", "Flags", members);
	ASSERT_EQ(members.size(), 2);
	EXPECT_EQ(s(members[1]), "FLAG_Y");
	Vector<String> constants;
	ClassDB::get_integer_constant_list("BindProbe", constants, true);
	EXPECT_EQ(constants.size(), 5);
	// Object's own enum joins every class.
	EXPECT_EQ(s(ClassDB::get_integer_constant_enum("BindChild", "CONNECT_ONE_SHOT")), "ConnectFlags");

	ReportCapture capture;
	ClassDB::bind_integer_constant("Nope", "", "X", 1);
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Cannot get class \"Nope\".");
}

TEST_F(ClassDBTest, SignalsConnectEmitAndDisconnectThroughCallables) {
	BindProbe *emitter = make_probe();
	BindProbe *target = make_probe();
	const Callable slot(target, "on_changed");
	EXPECT_EQ(emitter->emit_signal("changed", 1), ERR_UNAVAILABLE);
	EXPECT_EQ(emitter->connect("changed", slot), OK);
	EXPECT_TRUE(emitter->is_connected("changed", slot));
	EXPECT_TRUE(emitter->has_connections("changed"));
	EXPECT_EQ(emitter->emit_signal("changed", 5), OK);
	EXPECT_EQ(target->received, std::vector<int>{ 5 });
	Vector<Object::Connection> incoming;
	target->get_incoming_connection_list(incoming);
	ASSERT_EQ(incoming.size(), 1);
	EXPECT_EQ(s(incoming[0].signal.get_name()), "changed");
	{
		ReportCapture capture;
		EXPECT_EQ(emitter->connect("changed", slot), ERR_INVALID_PARAMETER);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message,
				"Signal 'changed' is already connected to given callable '" + s(String(slot)) + "' in that object.");
	}
	emitter->disconnect("changed", slot);
	EXPECT_FALSE(emitter->is_connected("changed", slot));
	EXPECT_EQ(emitter->emit_signal("changed", 6), ERR_UNAVAILABLE);
	incoming.clear();
	target->get_incoming_connection_list(incoming);
	EXPECT_EQ(incoming.size(), 0);

	// Through the Signal value.
	Signal changed(emitter, "changed");
	EXPECT_EQ(changed.connect(slot, Object::CONNECT_ONE_SHOT), OK);
	const Variant arg = 8;
	const Variant *args[1] = { &arg };
	EXPECT_EQ(changed.emit(args, 1), OK);
	EXPECT_EQ(changed.emit(args, 1), ERR_UNAVAILABLE);
	EXPECT_EQ(target->received, (std::vector<int>{ 5, 8 }));

	// Reference-counted connections need as many disconnects.
	EXPECT_EQ(emitter->connect("changed", slot, Object::CONNECT_REFERENCE_COUNTED), OK);
	EXPECT_EQ(emitter->connect("changed", slot, Object::CONNECT_REFERENCE_COUNTED), OK);
	emitter->disconnect("changed", slot);
	EXPECT_TRUE(emitter->is_connected("changed", slot));
	emitter->disconnect("changed", slot);
	EXPECT_FALSE(emitter->is_connected("changed", slot));

	object_memdelete(target);
	object_memdelete(emitter);
}

TEST_F(ClassDBTest, SignalFailuresReportTheirTexts) {
	BindProbe *emitter = make_probe();
	BindProbe *target = make_probe();
	{
		ReportCapture capture;
		EXPECT_EQ(emitter->connect("nope", Callable(target, "on_changed")), ERR_INVALID_PARAMETER);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message,
				"In Object of type 'BindProbe': Attempt to connect nonexistent signal 'nope' to callable '" +
						s(String(Callable(target, "on_changed"))) + "'.");
	}
	{
		ReportCapture capture;
		EXPECT_FALSE(emitter->is_connected("nope", Callable(target, "on_changed")));
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Nonexistent signal: 'nope'.");
		capture.clear();
		EXPECT_FALSE(emitter->has_connections("changed"));
		EXPECT_TRUE(capture.reports.empty());
	}
	{
		// The target takes one argument; the signal passes none.
		ASSERT_EQ(emitter->connect("changed", Callable(target, "on_changed")), OK);
		ASSERT_EQ(emitter->connect("changed", Callable(target, "nothing")), OK);
		ReportCapture capture;
		EXPECT_EQ(emitter->emit_signal("changed"), ERR_METHOD_NOT_FOUND);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].error.rfind("Error calling from signal 'changed' to callable: ", 0), 0u);
		EXPECT_EQ(target->nothing_calls, 1); // the targets after it still run
	}
	{
		ReportCapture capture;
		emitter->add_user_signal(MethodInfo("changed"));
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "User signal's name conflicts with a built-in signal of 'BindProbe'.");
	}
	emitter->add_user_signal(MethodInfo("custom"));
	EXPECT_TRUE(emitter->has_user_signal("custom"));
	EXPECT_TRUE(emitter->has_signal("custom"));
	EXPECT_FALSE(emitter->has_user_signal("changed"));
	EXPECT_EQ(emitter->emit_signal("custom"), OK);
	{
		ReportCapture capture;
		emitter->_remove_user_signal("custom");
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Signal is not removable (not added with add_user_signal).");
	}
	// Destroying the target drops its connections from the emitter.
	object_memdelete(target);
	EXPECT_FALSE(emitter->has_connections("changed"));
	object_memdelete(emitter);
}

TEST_F(ClassDBTest, AppendSourceObjectPlacesTheEmitterBeforeUnboundArguments) {
	BindProbe *emitter = make_probe();
	BindProbe *target = make_probe();
	// (3, 4) becomes (3, source, 4); the unbinding drops 4, so on_pair gets (3, source) and
	// the source converts to the integer 0.
	ASSERT_EQ(emitter->connect("paired", Callable(target, "on_pair").unbind(1), Object::CONNECT_APPEND_SOURCE_OBJECT),
			OK);
	EXPECT_EQ(emitter->emit_signal("paired", 3, 4), OK);
	EXPECT_EQ(target->received, std::vector<int>{ 300 });
	object_memdelete(target);
	object_memdelete(emitter);
}

TEST_F(ClassDBTest, SignalTablesOfClasses) {
	Vector<MethodInfo> signals;
	ClassDB::get_signal_list("BindChild", signals);
	ASSERT_EQ(signals.size(), 5);
	EXPECT_EQ(s(signals[0].name), "script_changed");
	EXPECT_EQ(s(signals[4].name), "grown");
	EXPECT_TRUE(ClassDB::has_signal("BindChild", "changed"));
	EXPECT_FALSE(ClassDB::has_signal("BindChild", "changed", true));
	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_signal("BindChild", "paired", &info));
	EXPECT_EQ(info.arguments.size(), 2);
	ReportCapture capture;
	ClassDB::add_signal("BindChild", MethodInfo("changed"));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Class 'BindChild' already has signal 'changed'.");
}

TEST_F(ClassDBTest, CallablesOnObjectsReachTheBinds) {
	BindProbe *probe = make_probe();
	const Callable add(probe, "add");
	EXPECT_EQ(add.call(2, 3), Variant(5));
	EXPECT_EQ(add.get_argument_count(), 2);
	EXPECT_TRUE(add.is_valid());
	EXPECT_FALSE(Callable(probe, "nope").is_valid());
	object_memdelete(probe);
}

TEST_F(ClassDBTest, ReadLocksNestAndWriteUnderReadIsFatal) {
	{
		ClassDB::Lock write(ClassDB::Lock::WRITE);
		ClassDB::Lock read(ClassDB::Lock::READ);
		EXPECT_TRUE(ClassDB::class_exists("BindProbe"));
	}
	EXPECT_DEATH(
			{
				ClassDB::Lock read(ClassDB::Lock::READ);
				ClassDB::Lock write(ClassDB::Lock::WRITE);
			},
			"Lock can't be upgraded from read to write.");
}

// Engine singleton.

TEST_F(ObjectModelTest, EngineSingletonRegistryAndSettings) {
	Engine engine;
	ASSERT_EQ(Engine::get_singleton(), &engine);
	Object *first = memnew(Object);
	Object *second = memnew(Object);
	engine.add_singleton(Engine::SingletonEntry("Probe", first));
	{
		ReportCapture capture;
		engine.add_singleton(Engine::SingletonEntry("Probe", second));
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Can't register singleton 'Probe' because it already exists.");
	}
	EXPECT_EQ(engine.get_singleton_object("Probe"), first);
	Vector<Engine::SingletonEntry> entries;
	engine.list_singletons(entries);
	EXPECT_EQ(entries.size(), 1);
	EXPECT_FALSE(engine.is_singleton_user_created("Probe"));
	engine.remove_singleton("Probe");
	EXPECT_FALSE(engine.has_singleton("Probe"));
	{
		ReportCapture capture;
		EXPECT_EQ(engine.get_singleton_object("Probe"), nullptr);
		ASSERT_EQ(capture.reports.size(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Failed to retrieve non-existent singleton 'Probe'.");
		EXPECT_EQ(capture.reports[0].error, "Condition \"!E\" is true. Returning: nullptr");
	}

	{
		ReportCapture capture;
		engine.set_physics_ticks_per_second(0);
		engine.set_physics_ticks_per_second(-5);
		engine.set_max_physics_steps_per_frame(0);
		ASSERT_EQ(capture.reports.size(), 3u);
		EXPECT_EQ(capture.reports[0].message, "Engine iterations per second must be greater than 0.");
		EXPECT_EQ(capture.reports[2].message, "Maximum number of physics steps per frame must be greater than 0.");
	}
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine.get_max_physics_steps_per_frame(), 8);
	engine.set_time_scale(0.5);
	EXPECT_EQ(engine.get_effective_time_scale(), 0.5);
	EXPECT_EQ(engine.get_effective_physics_ticks_per_second(), 60);
	EXPECT_EQ(engine.get_effective_max_physics_steps_per_frame(), 8);
	engine.set_max_fps(-10);
	EXPECT_EQ(engine.get_max_fps(), 0);
	engine.set_audio_output_latency(0);
	EXPECT_EQ(engine.get_audio_output_latency(), 1);
	engine.set_physics_jitter_fix(-1.0);
	EXPECT_EQ(engine.get_physics_jitter_fix(), 0.0);

	const Dictionary version = engine.get_version_info();
	EXPECT_EQ(version["hex"], Variant(0x040702));
	EXPECT_EQ(version["string"], Variant("4.7.2-stable (custom_build)"));
	EXPECT_EQ(version["hash"], Variant("unknown"));
	EXPECT_EQ(version.keys()[0], Variant("major"));
	EXPECT_EQ(s(engine.get_architecture_name()), "x86_64");
	object_memdelete(first);
	object_memdelete(second);
}

TEST_F(ClassDBTest, ObjectsOwnScriptInterface) {
	Vector<MethodInfo> methods;
	ClassDB::get_method_list("Object", methods, true);
	ASSERT_EQ(methods.size(), 34); // the 49 less those of metadata, scripts, deferred calls, paths and translation
	EXPECT_EQ(s(methods[0].name), "get_class");
	EXPECT_EQ(s(methods[12].name), "emit_signal");
	EXPECT_EQ(s(methods[33].name), "cancel_free");
	const PropertyInfo id = ClassDB::get_method("Object", "get_instance_id")->return_info();
	EXPECT_EQ(id.type, Variant::TYPE_INT);
	EXPECT_EQ(id.hint, PROPERTY_HINT_INT_IS_OBJECTID);
	MethodInfo emit;
	ASSERT_TRUE(ClassDB::get_method_info("Object", "emit_signal", &emit));
	EXPECT_EQ(s(ClassDB::get_method("Object", "emit_signal")->compute_argument_info(1).name), "arg_1");
	EXPECT_TRUE(ClassDB::is_enum_bitfield("Object", "ConnectFlags"));

	// The older is_class takes a String and is found only by its hash.
	const ClassDB::ClassRecord *record = ClassDB::classes.getptr("Object");
	ASSERT_NE(record, nullptr);
	const Vector<MethodBind *> *compat = record->compatibility_methods.getptr("is_class");
	ASSERT_NE(compat, nullptr);
	BindProbe *probe = make_probe();
	const Variant name = String("Object");
	const Variant *args[1] = { &name };
	Callable::CallError error;
	EXPECT_EQ((*compat)[0]->call(probe, args, 1, error), Variant(true));
	EXPECT_EQ(probe->connect("property_list_changed", Callable(probe, "nothing")), OK);
	probe->notify_property_list_changed();
	EXPECT_EQ(probe->nothing_calls, 1);
	object_memdelete(probe);
}
