#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using VariantTextTest = ObjectModelTest;

std::string text(const Variant &p_value) {
	return utf8(p_value.stringify());
}

TEST_F(VariantTextTest, TextFormsOfValues) {
	struct Case {
		Variant value;
		const char *expected;
	};
	const Case cases[] = {
		{ Variant(), "<null>" },
		{ Variant(true), "true" },
		{ Variant(2), "2" },
		{ Variant(1.0), "1.0" },
		{ Variant(-2.5), "-2.5" },
		{ Variant(Vector2(1, 2)), "(1.0, 2.0)" },
		{ Variant(Vector2(1, 2.5)), "(1.0, 2.5)" },
		{ Variant(Vector2i(3, -4)), "(3, -4)" },
		{ Variant(Vector3i(1, 2, 3)), "(1, 2, 3)" },
		{ Variant(Vector4(1, 2, 3, 4)), "(1.0, 2.0, 3.0, 4.0)" },
		{ Variant(Rect2i(1, 2, 3, 4)), "[P: (1, 2), S: (3, 4)]" },
		{ Variant(Quaternion()), "(0, 0, 0, 1)" },
		{ Variant(Plane(Vector3(0, 1, 0), 5)), "[N: (0.0, 1.0, 0.0), D: 5]" },
		{ Variant(Transform2D()), "[X: (1.0, 0.0), Y: (0.0, 1.0), O: (0.0, 0.0)]" },
		{ Variant(Basis()), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0)]" },
		{ Variant(Transform3D()), "[X: (1.0, 0.0, 0.0), Y: (0.0, 1.0, 0.0), Z: (0.0, 0.0, 1.0), O: (0.0, 0.0, 0.0)]" },
		{ Variant(AABB(Vector3(1, 2, 3), Vector3(4, 5, 6))), "[P: (1.0, 2.0, 3.0), S: (4.0, 5.0, 6.0)]" },
		{ Variant(Color(1, 0.5, 0, 1)), "(1.0, 0.5, 0.0, 1.0)" },
		{ Variant(RID::from_uint64(7)), "RID(7)" },
		{ Variant(StringName("name")), "name" },
		{ Variant(NodePath("/root/Main:position:x")), "/root/Main:position:x" },
		{ Variant(Callable()), "null::null" },
		{ Variant(Signal()), "null::[signal]" },
		{ Variant(static_cast<const Object *>(nullptr)), "<Object#null>" },
		{ Variant(Dictionary()), "{  }" },
		{ Variant(Array()), "[]" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text(c.value), c.expected);
	}
}

TEST_F(VariantTextTest, ContainerElementsAreQuoted) {
	Array array;
	array.push_back(String("a"));
	array.push_back(StringName("n"));
	array.push_back(NodePath("p/q"));
	array.push_back(String("say \"hi\""));
	EXPECT_EQ(text(array), "[\"a\", &\"n\", ^\"p/q\", \"say \\\"hi\\\"\"]");
	EXPECT_EQ(text(String("say \"hi\"")), "say \"hi\"");

	Dictionary dict;
	dict[String("a")] = 1;
	EXPECT_EQ(text(dict), "{ \"a\": 1 }");

	PackedFloat32Array floats;
	floats.push_back(1.0f);
	floats.push_back(0.5f);
	EXPECT_EQ(text(floats), "[1.0, 0.5]");
	PackedStringArray strings;
	strings.push_back("x");
	EXPECT_EQ(text(strings), "[\"x\"]");
}

Array nest(int p_levels) {
	Array inner;
	for (int i = 1; i < p_levels; i++) {
		Array outer;
		outer.push_back(inner);
		inner = outer;
	}
	return inner;
}

TEST_F(VariantTextTest, NestingLimitCutsTheInnermostArray) {
	ReportCapture capture;
	const std::string deep101 = text(nest(101));
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(deep101, std::string(100, '[') + "[]" + std::string(100, ']'));

	const std::string deep102 = text(nest(102));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"recursion_count > 100\" is true. Returning: \"[...]\"");
	EXPECT_EQ(capture.reports[0].message, "Maximum array recursion reached!");
	EXPECT_EQ(deep102, std::string(101, '[') + "[...]" + std::string(101, ']'));
}

TEST_F(VariantTextTest, FreedObjectText) {
	ProbeBase *object = memnew(ProbeBase);
	object_initialize_instance(object);
	const Variant v(object);
	EXPECT_EQ(text(v), "<ProbeBase#" + std::to_string(uint64_t(object->get_instance_id())) + ">");
	object_memdelete(object);
	EXPECT_EQ(text(v), "<Freed Object>");
	event_log().clear();
}

TEST_F(VariantTextTest, HashesAreStable) {
	EXPECT_EQ(Variant().hash(), 0u);
	EXPECT_EQ(Variant(true).hash(), 1u);
	EXPECT_EQ(Variant(1).hash(), 0x15515fbcu);
	EXPECT_EQ(Variant(1.5).hash(), 0xede13005u);
	EXPECT_EQ(Variant(Vector2(1, 2)).hash(), 0xfa0ee0deu);
	EXPECT_EQ(Variant(String("a")).hash(), 177670u);
	EXPECT_EQ(Variant(StringName("a")).hash(), 177670u);
	EXPECT_EQ(Variant(Array{ Variant(1) }).hash(), 0x3c1ae30eu);
	// Empty packed arrays.
	EXPECT_EQ(Variant(PackedByteArray()).hash(), 0x208CCBEEu);
	EXPECT_EQ(Variant(PackedInt64Array()).hash(), 0x208CCBEEu);
	EXPECT_EQ(Variant(PackedFloat32Array()).hash(), 0x3413905Au);
	EXPECT_EQ(Variant(PackedFloat64Array()).hash(), 0x208CCBEEu);
	EXPECT_EQ(Variant(PackedStringArray()).hash(), 0x7F07C65u);
	EXPECT_EQ(Variant(PackedVector3Array()).hash(), 0x7F07C65u);
}

TEST_F(VariantTextTest, FloatKeysCompareExactly) {
	const double nan_a = std::numeric_limits<double>::quiet_NaN();
	const double nan_b = -std::numeric_limits<double>::quiet_NaN();
	EXPECT_EQ(Variant(nan_a).hash(), Variant(nan_b).hash());
	EXPECT_EQ(Variant(0.0).hash(), Variant(-0.0).hash());
	EXPECT_TRUE(Variant(0.0).hash_compare(Variant(-0.0)));
	EXPECT_FALSE(Variant(1).hash_compare(Variant(1.0)));
	EXPECT_TRUE(Variant(nan_a).hash_compare(Variant(nan_b)));
	EXPECT_FALSE(variant_compute_hash_compare(Variant(nan_a), Variant(nan_a), 0, false));
	const float nanf = std::numeric_limits<float>::quiet_NaN();
	EXPECT_TRUE(variant_compute_hash_compare(Variant(Vector2(nanf, 0)), Variant(Vector2(nanf, 0)), 0, false));
}

TEST_F(VariantTextTest, StringLikeComparisons) {
	const Variant s(String("a"));
	const Variant n(StringName("a"));
	EXPECT_TRUE(string_like_variant_equal(s, n));
	EXPECT_FALSE(variant_hash_compare(s, n));
	EXPECT_TRUE(string_like_variant_equal(Variant(String()), Variant(StringName())));
	EXPECT_TRUE(string_like_variant_less(Variant(String("ab")), Variant(StringName("b"))));
	EXPECT_TRUE(string_like_variant_less(Variant(StringName("a")), Variant(String("ab"))));
	EXPECT_FALSE(string_like_variant_less(Variant(String("ab")), Variant(String("ab"))));
}

TEST_F(VariantTextTest, OrderingAndIdentity) {
	EXPECT_TRUE(variant_less(Variant(5), Variant(1.0))); // int orders before float by type number
	EXPECT_TRUE(variant_less(Variant(1), Variant(2)));
	EXPECT_FALSE(variant_less(Variant(Dictionary()), Variant(Dictionary())));

	Array a;
	const Variant va(a);
	const Variant vb(a);
	EXPECT_TRUE(va.identity_compare(vb));
	EXPECT_FALSE(va.identity_compare(Variant(Array())));
	EXPECT_TRUE(Variant(Array()).hash_compare(Variant(Array())));
}

TEST_F(VariantTextTest, EqualityOperatorTable) {
	bool valid = false;
	Variant result;
	Variant::evaluate(Variant::OP_EQUAL, Variant(1), Variant(1.0), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_TRUE(bool(result));
	Variant::evaluate(Variant::OP_EQUAL, Variant(true), Variant(1), result, valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(result.get_type(), Variant::TYPE_NIL);
	Variant::evaluate(Variant::OP_EQUAL, Variant(), Variant(0), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_FALSE(bool(result));
	Variant::evaluate(Variant::OP_NOT_EQUAL, Variant(String("a")), Variant(StringName("a")), result, valid);
	EXPECT_TRUE(valid);
	EXPECT_FALSE(bool(result));
	// [1] == [1.0] is false while 1 == 1.0 is true.
	EXPECT_FALSE(Variant(Array{ Variant(1) }) == Variant(Array{ Variant(1.0) }));
}

TEST_F(VariantTextTest, CallErrorTexts) {
	Callable::CallError ce;
	EXPECT_EQ(utf8(variant_get_call_error_text(nullptr, "m", nullptr, 0, ce)), "Call OK");
	ce.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGS;
	ce.expected_count = 1;
	EXPECT_EQ(utf8(variant_get_call_error_text(nullptr, "jump", nullptr, 2, ce)),
			"'jump': Method expected 1 argument(s), but called with 2");
	ce.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
	ce.arg_index = 0;
	ce.expected_count = Variant::TYPE_INT;
	const Variant arg(String("x"));
	const Variant *args[1] = { &arg };
	EXPECT_EQ(utf8(variant_get_call_error_text(nullptr, "f", args, 1, ce)),
			"'f': Cannot convert argument 1 from String to int");
	EXPECT_EQ(utf8(variant_get_call_error_text(nullptr, "f", nullptr, 1, ce)),
			"'f': Cannot convert argument 1 from [missing argptr, type unknown] to int");
	ce.error = Callable::CallError::CALL_ERROR_NULL_INSTANCE;
	ProbeBase *object = memnew(ProbeBase);
	object_initialize_instance(object);
	EXPECT_EQ(utf8(variant_get_call_error_text(object, "f", nullptr, 0, ce)), "'ProbeBase::f': Instance is null");
	object_memdelete(object);
	event_log().clear();

	const Callable unbound = Callable(ObjectID(), "m").unbind(3);
	const Variant a(1), b(2);
	const Variant *two[2] = { &a, &b };
	EXPECT_EQ(utf8(variant_get_callable_error_text(unbound, two, 2, ce)), "Callable unbinds 3 arguments, but called with 2");
}

} // namespace
