#include "core/variant/variant.h"

#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using VariantConvertTest = ObjectModelTest;
typedef Variant V;

TEST_F(VariantConvertTest, CanConvertTables) {
	struct Case {
		V::Type from;
		V::Type to;
		bool loose;
		bool strict;
	};
	const Case cases[] = {
		{ V::TYPE_STRING, V::TYPE_OBJECT, false, false },
		{ V::TYPE_OBJECT, V::TYPE_STRING, false, false },
		{ V::TYPE_NIL, V::TYPE_OBJECT, true, true },
		{ V::TYPE_NIL, V::TYPE_INT, false, false },
		{ V::TYPE_INT, V::TYPE_STRING, true, false },
		{ V::TYPE_STRING_NAME, V::TYPE_STRING, true, true },
		{ V::TYPE_STRING, V::TYPE_BOOL, true, false },
		{ V::TYPE_FLOAT, V::TYPE_INT, true, true },
		{ V::TYPE_INT, V::TYPE_COLOR, true, true },
		{ V::TYPE_TRANSFORM2D, V::TYPE_TRANSFORM3D, true, true },
		{ V::TYPE_PACKED_BYTE_ARRAY, V::TYPE_ARRAY, true, true },
		{ V::TYPE_ARRAY, V::TYPE_PACKED_VECTOR4_ARRAY, true, true },
		{ V::TYPE_PACKED_BYTE_ARRAY, V::TYPE_PACKED_INT32_ARRAY, false, false },
		{ V::TYPE_DICTIONARY, V::TYPE_NIL, true, true },
		{ V::TYPE_INT, V::TYPE_MAX, false, false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(V::can_convert(c.from, c.to), c.loose) << c.from << " -> " << c.to;
		EXPECT_EQ(V::can_convert_strict(c.from, c.to), c.strict) << c.from << " -> " << c.to;
	}
}

TEST_F(VariantConvertTest, ScalarConversions) {
	EXPECT_EQ(int64_t(Variant(3.9)), 3);
	EXPECT_EQ(int64_t(Variant(-3.9)), -3);
	EXPECT_EQ(int32_t(Variant(-3.9)), -3);
	EXPECT_EQ(uint32_t(Variant(4000000000.0)), 4000000000u);
	EXPECT_EQ(int8_t(Variant(300)), 44);
	EXPECT_EQ(uint16_t(Variant(70000)), 70000 - 65536);
	EXPECT_EQ(uint64_t(Variant(1.8446744073709552e19 / 2)), uint64_t(1) << 63);
	EXPECT_EQ(int64_t(Variant(String("42"))), 42);
	EXPECT_EQ(double(Variant(true)), 1.0);
	EXPECT_EQ(float(Variant(String("0.5"))), 0.5f);
	EXPECT_EQ(int64_t(Variant(Vector2())), 0);
	EXPECT_EQ(uint64_t(ObjectID(Variant(7))), 7u);
}

TEST_F(VariantConvertTest, TruthValues) {
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_FALSE(bool(Variant(0.0)));
	EXPECT_FALSE(bool(Variant(-0.0)));
	EXPECT_TRUE(bool(Variant(nan)));
	EXPECT_FALSE(bool(Variant(Array())));
	EXPECT_FALSE(bool(Variant(Color(0, 0, 0, 1))));
	EXPECT_TRUE(bool(Variant(Color(0, 0, 0, 0))));
	EXPECT_FALSE(bool(Variant(Transform2D())));
	EXPECT_FALSE(bool(Variant(Quaternion())));
	EXPECT_FALSE(bool(Variant(NodePath())));
	EXPECT_TRUE(bool(Variant(NodePath("/"))));
	EXPECT_FALSE(bool(Variant(static_cast<const Object *>(nullptr))));
}

TEST_F(VariantConvertTest, ColoursFromIntsAndText) {
	EXPECT_EQ(Color(Variant(int64_t(0xFF0000FF))), Color(1, 0, 0, 1));
	EXPECT_EQ(Color(Variant(String("#ff0000"))), Color(1, 0, 0, 1));
	ReportCapture capture;
	EXPECT_EQ(Color(Variant(String("no such colour"))), Color(0, 0, 0, 1));
	ASSERT_EQ(capture.reports.size(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Invalid color name: no such colour.");
}

TEST_F(VariantConvertTest, VectorConversions) {
	EXPECT_EQ(Vector2i(Variant(Vector3i(16777217, 1, 1))), Vector2i(16777216, 1));
	EXPECT_EQ(Vector4i(Variant(Vector3i(16777217, 1, 1))), Vector4i(16777217, 1, 1, 0));
	EXPECT_EQ(Vector3(Variant(Vector2(1, 2))), Vector3(1, 2, 0));
	EXPECT_EQ(Vector2i(Variant(Vector2(-1.7f, 2.9f))), Vector2i(-1, 2));
	EXPECT_EQ(Rect2i(Variant(Rect2(1.5f, 2, 3, 4.9f))), Rect2i(1, 2, 3, 4));
	EXPECT_EQ(Vector3(Variant(String("x"))), Vector3());
}

TEST_F(VariantConvertTest, TransformConversions) {
	const Transform2D t2(1, 2, 3, 4, 5, 6);
	const Transform3D t3 = Variant(t2);
	EXPECT_EQ(t3.basis.get_column(0), Vector3(1, 2, 0));
	EXPECT_EQ(t3.basis.get_column(1), Vector3(3, 4, 0));
	EXPECT_EQ(t3.basis.get_column(2), Vector3(0, 0, 1));
	EXPECT_EQ(t3.origin, Vector3(5, 6, 0));
	EXPECT_EQ(Transform2D(Variant(t3)), t2);
	const Projection p = Variant(t3);
	EXPECT_EQ(p.columns[3], Vector4(5, 6, 0, 1));
	EXPECT_EQ(Transform3D(Variant(p)), t3);
	EXPECT_EQ(Basis(Variant(Quaternion())), Basis());
	EXPECT_EQ(Quaternion(Variant(Basis())), Quaternion());
	EXPECT_EQ(Projection(Variant(7)), Projection());
}

TEST_F(VariantConvertTest, PackedArrayConversions) {
	PackedStringArray strings;
	strings.push_back("12");
	strings.push_back("x");
	const PackedInt32Array ints = Variant(strings);
	ASSERT_EQ(ints.size(), 2);
	EXPECT_EQ(ints[0], 12);
	EXPECT_EQ(ints[1], 0);

	PackedInt32Array source;
	source.push_back(1);
	source.push_back(2);
	const PackedStringArray texts = Variant(source);
	ASSERT_EQ(texts.size(), 2);
	EXPECT_EQ(utf8(texts[0]), "1");
	EXPECT_EQ(utf8(texts[1]), "2");

	PackedFloat32Array floats;
	floats.push_back(1.0f);
	const PackedColorArray colors = Variant(floats);
	ASSERT_EQ(colors.size(), 1);
	EXPECT_EQ(colors[0], Color(0, 0, 0, 1));

	const Array array = Variant(source);
	ASSERT_EQ(array.size(), 2);
	EXPECT_EQ(array[0].get_type(), Variant::TYPE_INT);

	// The same packed type shares the buffer.
	const Variant held(source);
	const PackedInt32Array back = held;
	EXPECT_EQ(back.ptr(), PackedInt32Array(held).ptr());
}

TEST_F(VariantConvertTest, FreedObjectGivesEmptyRid) {
	ProbeBase *object = memnew(ProbeBase);
	object_initialize_instance(object);
	const Variant v(object);
	object_memdelete(object);
	EXPECT_TRUE(RID(v).is_null());
	EXPECT_EQ(RID(Variant(RID::from_uint64(5))).get_id(), 5u);
	event_log().clear();
}

TEST_F(VariantConvertTest, ConstructByType) {
	Variant out;
	Callable::CallError ce;
	Variant::construct(Variant::TYPE_PROJECTION, out, nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(Projection(out), Projection());
	const Variant f(1.5);
	const Variant *args[1] = { &f };
	Variant::construct(Variant::TYPE_INT, out, args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(out.get_type(), Variant::TYPE_INT);
	EXPECT_EQ(int64_t(out), 1);
	const Variant s(String("a"));
	args[0] = &s;
	Variant::construct(Variant::TYPE_INT, out, args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_BAD_ARGUMENT);
	EXPECT_EQ(out.get_type(), Variant::TYPE_NIL);
}

} // namespace
