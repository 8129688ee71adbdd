#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/variant_internal.h"

#include <gtest/gtest.h>

namespace {

using VariantValueTest = ObjectModelTest;

TEST_F(VariantValueTest, DefaultIsNilAndTypeNamesRoundTrip) {
	const Variant v;
	EXPECT_EQ(v.get_type(), Variant::TYPE_NIL);
	EXPECT_TRUE(Variant::get_type_name(Variant::TYPE_MAX).is_empty());
	EXPECT_EQ(Variant::get_type_by_name("int"), Variant::TYPE_INT);
	EXPECT_EQ(Variant::get_type_by_name("Int"), Variant::TYPE_MAX);
	for (int i = 0; i < Variant::TYPE_MAX; i++) {
		const Variant::Type t = Variant::Type(i);
		EXPECT_EQ(Variant::get_type_by_name(Variant::get_type_name(t)), t) << i;
	}
	EXPECT_EQ(utf8(Variant::get_type_name(Variant::TYPE_PACKED_VECTOR4_ARRAY)), "PackedVector4Array");
}

TEST_F(VariantValueTest, ConstructorsPickTheirType) {
	struct Case {
		Variant value;
		Variant::Type type;
	};
	const Case cases[] = {
		{ Variant(true), Variant::TYPE_BOOL },
		{ Variant(int8_t(-3)), Variant::TYPE_INT },
		{ Variant(uint32_t(7)), Variant::TYPE_INT },
		{ Variant(ObjectID(uint64_t(99))), Variant::TYPE_INT },
		{ Variant(1.5f), Variant::TYPE_FLOAT },
		{ Variant("text"), Variant::TYPE_STRING },
		{ Variant(StringName("n")), Variant::TYPE_STRING_NAME },
		{ Variant(NodePath("a/b")), Variant::TYPE_NODE_PATH },
		{ Variant(Transform2D()), Variant::TYPE_TRANSFORM2D },
		{ Variant(Projection()), Variant::TYPE_PROJECTION },
		{ Variant(Array()), Variant::TYPE_ARRAY },
		{ Variant(Dictionary()), Variant::TYPE_DICTIONARY },
		{ Variant(Callable()), Variant::TYPE_CALLABLE },
		{ Variant(PackedInt32Array()), Variant::TYPE_PACKED_INT32_ARRAY },
		{ Variant(Vector<StringName>()), Variant::TYPE_PACKED_STRING_ARRAY },
		{ Variant(Vector<Variant>()), Variant::TYPE_ARRAY },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.value.get_type(), c.type) << utf8(Variant::get_type_name(c.type));
	}
	EXPECT_EQ(int64_t(Variant(int8_t(-3))), -3);
	EXPECT_EQ(uint64_t(Variant(UINT64_MAX)), UINT64_MAX);
}

TEST_F(VariantValueTest, PackedArraysShareOneHolder) {
	PackedInt32Array ints;
	ints.push_back(1);
	Variant a(ints);
	Variant b(a);
	Variant::PackedArrayRefBase *holder = VariantInternalAccess::get_packed_ref(a);
	EXPECT_EQ(VariantInternalAccess::get_packed_ref(b), holder);
	EXPECT_EQ(holder->refcount.load(), 2u);
	b.clear();
	EXPECT_EQ(holder->refcount.load(), 1u);
	EXPECT_EQ(PackedInt32Array(a)[0], 1);
}

TEST_F(VariantValueTest, ZeroKeepsTheType) {
	Variant t(Transform2D(2, 0, 0, 2, 5, 5));
	t.zero();
	EXPECT_EQ(t.get_type(), Variant::TYPE_TRANSFORM2D);
	EXPECT_EQ(Transform2D(t), Transform2D());

	Variant c(Color(1, 1, 1, 0));
	c.zero();
	EXPECT_EQ(Color(c), Color(0, 0, 0, 1));

	Array shared;
	shared.push_back(1);
	Variant arr(shared);
	arr.zero();
	EXPECT_EQ(arr.get_type(), Variant::TYPE_ARRAY);
	EXPECT_TRUE(Array(arr).is_empty());
	EXPECT_EQ(shared.size(), 1);
}

TEST_F(VariantValueTest, SelfAssignmentChangesNothing) {
	Variant v(String("keep"));
	Variant &ref = v;
	v = ref;
	EXPECT_EQ(utf8(String(v)), "keep");
}

TEST_F(VariantValueTest, RefCountedObjectsLiveWhileHeld) {
	bool destroyed = false;
	Counted *counted = memnew(Counted(&destroyed));
	object_initialize_instance(counted);
	{
		Variant v(counted);
		EXPECT_TRUE(v.is_ref_counted());
		Variant copy = v;
		v.clear();
		EXPECT_FALSE(destroyed);
	}
	EXPECT_TRUE(destroyed);
}

TEST_F(VariantValueTest, FreedObjectsReadAsNone) {
	ProbeBase *object = memnew(ProbeBase);
	object_initialize_instance(object);
	Variant v(object);
	bool freed = false;
	EXPECT_EQ(v.get_validated_object_with_check(freed), object);
	EXPECT_FALSE(freed);
	object_memdelete(object);
	EXPECT_EQ(v.get_type(), Variant::TYPE_OBJECT);
	EXPECT_EQ(v.get_validated_object_with_check(freed), nullptr);
	EXPECT_TRUE(freed);

	Variant null_object(static_cast<const Object *>(nullptr));
	EXPECT_EQ(null_object.get_validated_object_with_check(freed), nullptr);
	EXPECT_FALSE(freed);
	event_log().clear();
}

} // namespace

namespace {

TEST_F(VariantValueTest, AssigningAnElementOfTheHeldContainer) {
	Array inner;
	inner.push_back(String("kept"));
	Variant v(inner);
	inner = Array();
	v = Array(v)[0];
	EXPECT_EQ(v.get_type(), Variant::TYPE_STRING);
	EXPECT_EQ(utf8(String(v)), "kept");
}

TEST_F(VariantValueTest, SameTypeAssignmentReusesThePooledBlock) {
	Variant a(Transform3D(Basis(), Vector3(1, 2, 3)));
	// A copy between values of one pooled type overwrites the block in place.
	const Variant b(Transform3D(Basis(), Vector3(7, 8, 9)));
	const Transform3D *moved = &VariantInternalAccess::get_transform3d(a);
	a = b;
	EXPECT_EQ(&VariantInternalAccess::get_transform3d(a), moved);
	EXPECT_EQ(Transform3D(a).origin, Vector3(7, 8, 9));
}

} // namespace
