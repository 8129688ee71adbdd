#include "core/io/marshalls.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/object/object_fixture.h"
#include "core/support/report_capture.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

class MarshallsTest : public ObjectModelTest {};

Bytes encode(const Variant &p_value, Error &r_err, bool p_full_objects = false) {
	int size = 0;
	r_err = encode_variant(p_value, nullptr, size, p_full_objects);
	if (r_err != OK) {
		return Bytes();
	}
	Bytes out(size_t(size) + 8, 0xEE);
	int written = 0;
	r_err = encode_variant(p_value, out.data(), written, p_full_objects);
	EXPECT_EQ(written, size);
	// Nothing is written beyond the counted bytes.
	for (size_t i = size_t(size); i < out.size(); i++) {
		EXPECT_EQ(out[i], 0xEE);
	}
	out.resize(size_t(size));
	return out;
}

Bytes encode(const Variant &p_value) {
	Error err;
	Bytes out = encode(p_value, err);
	EXPECT_EQ(err, OK);
	return out;
}

Error decode(const Bytes &p_bytes, Variant &r_value, int *r_len = nullptr, bool p_allow_objects = false) {
	return decode_variant(r_value, p_bytes.data(), int(p_bytes.size()), r_len, p_allow_objects);
}

Bytes cat(std::initializer_list<Bytes> p_parts) {
	Bytes out;
	for (const Bytes &part : p_parts) {
		out.insert(out.end(), part.begin(), part.end());
	}
	return out;
}

Bytes u32(uint32_t p_value) {
	return Bytes{ uint8_t(p_value), uint8_t(p_value >> 8), uint8_t(p_value >> 16), uint8_t(p_value >> 24) };
}

Bytes u64(uint64_t p_value) {
	return cat({ u32(uint32_t(p_value)), u32(uint32_t(p_value >> 32)) });
}

Bytes f64(double p_value) {
	uint64_t bits;
	memcpy(&bits, &p_value, 8);
	return u64(bits);
}

TEST_F(MarshallsTest, EncodedLayoutsAreExact) {
	struct Case {
		Variant value;
		Bytes bytes;
	};
	NodePath relative = NodePath("a/b:c");
	PackedByteArray five;
	for (uint8_t b : { 1, 2, 3, 4, 5 }) {
		five.push_back(b);
	}
	PackedStringArray one_a;
	one_a.push_back("a");
	Array typed_ints;
	typed_ints.set_typed(Variant::TYPE_INT, StringName(), Variant());
	typed_ints.push_back(7);
	Dictionary typed_dict;
	typed_dict.set_typed(Variant::TYPE_STRING, StringName(), Variant(), Variant::TYPE_INT, StringName(), Variant());
	const std::vector<Case> cases = {
		{ Variant(), u32(0) },
		{ true, cat({ u32(1), u32(1) }) },
		{ 5, cat({ u32(2), u32(5) }) },
		{ int64_t(2147483647), cat({ u32(2), u32(0x7fffffff) }) },
		{ int64_t(2147483648LL), cat({ u32(0x10002), u64(0x80000000ULL) }) },
		{ int64_t(-2147483648LL), cat({ u32(2), u32(0x80000000) }) },
		{ int64_t(-2147483649LL), cat({ u32(0x10002), u64(uint64_t(-2147483649LL)) }) },
		{ 0.5, cat({ u32(3), u32(0x3f000000) }) },
		{ 0.1, cat({ u32(0x10003), f64(0.1) }) },
		{ std::numeric_limits<double>::infinity(), cat({ u32(3), u32(0x7f800000) }) },
		{ -0.0, cat({ u32(3), u32(0x80000000) }) },
		{ "abc", Bytes{ 4, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0 } },
		{ "", cat({ u32(4), u32(0) }) },
		{ StringName("abcd"), Bytes{ 21, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 'c', 'd' } },
		{ Vector2(1, 2), cat({ u32(5), u32(0x3f800000), u32(0x40000000) }) },
		{ Vector2i(-1, 2), cat({ u32(6), u32(0xffffffff), u32(2) }) },
		{ RID::from_uint64(0x0102030405060708ULL), cat({ u32(23), u64(0x0102030405060708ULL) }) },
		{ Callable(), u32(25) },
		{ Array(), cat({ u32(28), u32(0) }) },
		{ typed_ints, cat({ u32(0x1001c), u32(2), u32(1), u32(2), u32(7) }) },
		{ typed_dict, cat({ u32(0x5001b), u32(4), u32(2), u32(0) }) },
		{ one_a, Bytes{ 0x22, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 0, 0 } },
		{ five, Bytes{ 0x1d, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0 } },
		{ relative, cat({ u32(22), u32(0x80000002), u32(1), u32(0), u32(1), Bytes{ 'a', 0, 0, 0 }, u32(1),
								Bytes{ 'b', 0, 0, 0 }, u32(1), Bytes{ 'c', 0, 0, 0 } }) },
		{ NodePath(), cat({ u32(22), u32(0x80000000), u32(0), u32(0) }) },
	};
	for (size_t i = 0; i < cases.size(); i++) {
		EXPECT_EQ(encode(cases[i].value), cases[i].bytes) << "case " << i;
	}
	Error err;
	Bytes nan = encode(std::numeric_limits<double>::quiet_NaN(), err);
	ASSERT_EQ(nan.size(), 12u);
	EXPECT_EQ(Bytes(nan.begin(), nan.begin() + 4), u32(0x10003));
	EXPECT_EQ(relative.get_name_count(), 2);
}

TEST_F(MarshallsTest, EveryTypeRoundTripsWithTheSizePassCount) {
	Transform2D t2;
	t2.columns[2] = Vector2(3, 4);
	Basis basis;
	basis.rows[1] = Vector3(0, 2, 0.5f);
	Transform3D t3;
	t3.origin = Vector3(1, 2, 3);
	Projection proj;
	proj.columns[3] = Vector4(1, 2, 3, 4);
	AABB box;
	box.size = Vector3(1, 1, 2);
	Plane plane;
	plane.normal = Vector3(0, 1, 0);
	plane.d = 4;
	Quaternion quat;
	quat.x = 0.5f;
	Array nested({ 1, "two", Array({ 3.5 }) });
	Dictionary dict;
	dict["k"] = nested;
	dict[7] = Vector3i(1, 2, 3);
	PackedInt32Array i32;
	i32.push_back(-3);
	PackedInt64Array i64;
	i64.push_back(int64_t(1) << 40);
	PackedFloat32Array f32;
	f32.push_back(1.25f);
	PackedFloat64Array d64;
	d64.push_back(0.1);
	PackedStringArray strings;
	strings.push_back("");
	strings.push_back("héllo");
	PackedVector2Array v2;
	v2.push_back(Vector2(1, 2));
	PackedVector3Array v3;
	v3.push_back(Vector3(1, 2, 3));
	PackedColorArray colors;
	colors.push_back(Color(0.5f, 0.25f, 1, 1));
	PackedVector4Array v4;
	v4.push_back(Vector4(1, 2, 3, 4));
	const std::vector<Variant> values = {
		Variant(), false, -7, int64_t(1) << 50, 2.5, 1e300, "text", Vector2(1.5f, -2), Vector2i(3, 4),
		Rect2(Vector2(1, 2), Vector2(3, 4)), Rect2i(Vector2i(1, 2), Vector2i(3, 4)), Vector3(1, 2, 3), Vector3i(-1, 0, 1),
		t2, Vector4(1, 2, 3, 4), Vector4i(1, 2, 3, 4), plane, quat, box, basis, t3, proj, Color(1, 0.5f, 0, 1),
		StringName("name"), NodePath("/root/a:b"), RID::from_uint64(99), Callable(),
		Signal(ObjectID(uint64_t(12345)), StringName("changed")), dict, nested, PackedByteArray(), i32, i64, f32, d64,
		strings, v2, v3, colors, v4
	};
	for (const Variant &value : values) {
		const Bytes bytes = encode(value);
		EXPECT_EQ(bytes.size() % 4, 0u) << utf8(value.stringify());
		Variant back;
		int used = 0;
		ASSERT_EQ(decode(bytes, back, &used), OK) << utf8(value.stringify());
		EXPECT_EQ(used, int(bytes.size())) << utf8(value.stringify());
		EXPECT_EQ(back.get_type(), value.get_type());
		EXPECT_EQ(utf8(back.stringify()), utf8(value.stringify()));
	}
}

TEST_F(MarshallsTest, DecodesTheDocumentedRecords) {
	Variant v;
	int used = 0;
	ASSERT_EQ(decode(Bytes{ 2, 0, 0, 0, 5, 0, 0, 0 }, v, &used), OK);
	EXPECT_EQ(int64_t(v), 5);
	EXPECT_EQ(used, 8);
	ASSERT_EQ(decode(cat({ Bytes{ 2, 0, 1, 0 }, u64(uint64_t(1) << 40) }), v, &used), OK);
	EXPECT_EQ(int64_t(v), int64_t(1) << 40);
	EXPECT_EQ(used, 12);
	ASSERT_EQ(decode(Bytes{ 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff }, v), OK);
	EXPECT_EQ(int64_t(v), -1);
	// Reserved bits are ignored, and the wide flag on a String.
	ASSERT_EQ(decode(cat({ u32(0xfff1ff04), u32(1), Bytes{ 'x', 0, 0, 0 } }), v), OK);
	EXPECT_EQ(utf8(String(v)), "x");
	// Bytes after the record are not looked at.
	ASSERT_EQ(decode(cat({ u32(1), u32(9), u32(0xffffffff) }), v, &used), OK);
	EXPECT_TRUE(bool(v));
	EXPECT_EQ(used, 8);

	// Text ends at a zero byte; a byte-order mark is dropped.
	ASSERT_EQ(decode(cat({ u32(4), u32(3), Bytes{ 'a', 0, 'b', 0 } }), v), OK);
	EXPECT_EQ(utf8(String(v)), "a");
	ASSERT_EQ(decode(cat({ u32(4), u32(4), Bytes{ 0xef, 0xbb, 0xbf, 'z' } }), v), OK);
	EXPECT_EQ(utf8(String(v)), "z");

	// A wide Vector2 reads doubles rounded to floats.
	ASSERT_EQ(decode(cat({ u32(0x10005), f64(0.1), f64(2.0) }), v, &used), OK);
	EXPECT_EQ(Vector2(v), Vector2(0.1f, 2.0f));
	EXPECT_EQ(used, 20);

	// Array counts ignore bit 31.
	ASSERT_EQ(decode(cat({ u32(28), u32(0x80000002), u32(2), u32(1), u32(2), u32(2) }), v), OK);
	EXPECT_EQ(Array(v).size(), 2);
	// A repeated key keeps its second value.
	ASSERT_EQ(decode(cat({ u32(27), u32(2), u32(2), u32(1), u32(2), u32(10), u32(2), u32(1), u32(2), u32(20) }), v), OK);
	EXPECT_EQ(Dictionary(v).size(), 1);
	EXPECT_EQ(int64_t(Dictionary(v)[1]), 20);
	// A Callable record is its header alone.
	ASSERT_EQ(decode(u32(25), v, &used), OK);
	EXPECT_EQ(v.get_type(), Variant::TYPE_CALLABLE);
	EXPECT_TRUE(Callable(v).is_null());
	EXPECT_EQ(used, 4);
	// A byte array without its padding at the very end still reads; the count includes it.
	ASSERT_EQ(decode(Bytes{ 29, 0, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5 }, v, &used), OK);
	EXPECT_EQ(PackedByteArray(v).size(), 5);
	EXPECT_EQ(used, 16);
	// Flag bit 1 of a NodePath reads one more subname than counted.
	ASSERT_EQ(decode(cat({ u32(22), u32(0x80000001), u32(0), u32(3), u32(1), Bytes{ 'n', 0, 0, 0 }, u32(1),
						   Bytes{ 's', 0, 0, 0 } }),
					  v),
			OK);
	const NodePath np = v;
	EXPECT_TRUE(np.is_absolute());
	EXPECT_EQ(np.get_name_count(), 1);
	EXPECT_EQ(np.get_subname_count(), 1);
	// A script element type read without objects loads nothing.
	ASSERT_EQ(decode(cat({ u32(0x3001c), u32(10), Bytes{ 'r', 'e', 's', ':', '/', '/', 'a', '.', 'g', 'd', 0, 0 }, u32(0) }),
					  v),
			OK);
	EXPECT_EQ(Array(v).get_typed_builtin(), uint32_t(Variant::TYPE_OBJECT));
	EXPECT_EQ(utf8(String(Array(v).get_typed_class_name())), "EncodedObjectAsID");
}

struct Refusal {
	Bytes bytes;
	Error code;
	const char *condition; // empty: no report of its own expected first
};

TEST_F(MarshallsTest, EveryRefusal) {
	const std::vector<Refusal> refusals = {
		{ Bytes{ 2, 0, 0 }, ERR_INVALID_DATA, "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ u32(39), ERR_INVALID_DATA,
				"Condition \"(header & 0xFF) >= Variant::VARIANT_MAX\" is true. Returning: ERR_INVALID_DATA" },
		{ u32(255), ERR_INVALID_DATA,
				"Condition \"(header & 0xFF) >= Variant::VARIANT_MAX\" is true. Returning: ERR_INVALID_DATA" },
		{ Bytes{ 1, 0, 0, 0, 1 }, ERR_INVALID_DATA, "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(0x10002), u32(1) }), ERR_INVALID_DATA, "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ Bytes{ 3, 0, 0, 0, 1, 2, 3 }, ERR_INVALID_DATA,
				"Condition \"(size_t)len < sizeof(float)\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(0x10003), u32(1) }), ERR_INVALID_DATA,
				"Condition \"(size_t)len < sizeof(double)\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(5), u32(1) }), ERR_INVALID_DATA,
				"Condition \"(size_t)len < sizeof(float) * 2\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(0x10011), u32(1) }), ERR_INVALID_DATA,
				"Condition \"(size_t)len < sizeof(double) * 9\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(13), u32(1) }), ERR_INVALID_DATA, "Condition \"len < 4 * 4\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(10), u32(1) }), ERR_INVALID_DATA, "Condition \"len < 4 * 3\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(23), u32(1) }), ERR_INVALID_DATA, "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(4), u32(5), Bytes{ 'a', 'b', 'c', 'd', 'e' } }), ERR_FILE_EOF,
				"Condition \"strlen < 0 || strlen + pad > len\" is true. Returning: ERR_FILE_EOF" },
		{ cat({ u32(4), u32(0xffffffff) }), ERR_FILE_EOF,
				"Condition \"((int32_t)(pad)) < 0 || ((int32_t)(strlen)) < 0 || ((int32_t)(strlen)) > 2147483647 - "
				"((int32_t)(pad))\" is true. Returning: ERR_FILE_EOF" },
		{ cat({ u32(4), u32(1), Bytes{ 0x80, 0, 0, 0 } }), ERR_INVALID_DATA,
				"Condition \"str.append_utf8((const char *)buf, strlen) != OK\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(22), u32(1), u32(0), u32(0) }), ERR_INVALID_DATA,
				"Method/function failed. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(22), u32(0x80000000), u32(0) }), ERR_INVALID_DATA,
				"Condition \"len < 12\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(24), u32(3), Bytes{ 'O', 'b', 'j', 0 } }), ERR_UNAUTHORIZED,
				"Condition \"!p_allow_objects\" is true. Returning: ERR_UNAUTHORIZED" },
		{ cat({ u32(0x10018), u32(1) }), ERR_INVALID_DATA, "Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(29), u32(6), u32(0) }), ERR_INVALID_DATA,
				"Condition \"count < 0 || count > len\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(30), u32(0x20000000) }), ERR_INVALID_DATA,
				"Condition \"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / "
				"((int32_t)(4))\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(30), u32(0xffffffff) }), ERR_INVALID_DATA,
				"Condition \"((int32_t)(count)) < 0 || ((int32_t)(4)) <= 0 || ((int32_t)(count)) > 2147483647 / "
				"((int32_t)(4))\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(31), u32(2), u64(1) }), ERR_INVALID_DATA,
				"Condition \"count < 0 || count * 8 > len\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(37), u32(1), u32(0) }), ERR_INVALID_DATA,
				"Condition \"count < 0 || count * 4 * 4 > len\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(0x10024), u32(1), u64(0) }), ERR_INVALID_DATA,
				"Condition \"count < 0 || count * sizeof(double) * 3 > (size_t)len\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(35), u32(0x10000000) }), ERR_INVALID_DATA,
				"Condition \"((int32_t)(count)) < 0 || ((int32_t)(sizeof(float) * 2)) <= 0 || ((int32_t)(count)) > "
				"2147483647 / ((int32_t)(sizeof(float) * 2))\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(0x1001c), u32(39), u32(0) }), ERR_INVALID_DATA, "" },
		{ cat({ u32(28), u32(2), u32(2), u32(1) }), ERR_INVALID_DATA,
				"Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(27), u32(1), u32(4) }), ERR_INVALID_DATA, "Condition \"len < 4\" is true. Returning: ERR_INVALID_DATA" },
		{ cat({ u32(34), u32(1), u32(5), u32(0) }), ERR_FILE_EOF,
				"Condition \"strlen < 0 || strlen + pad > len\" is true. Returning: ERR_FILE_EOF" },
		{ cat({ u32(26), u32(1), Bytes{ 's', 0, 0, 0 }, u32(1) }), ERR_INVALID_DATA,
				"Condition \"len < 8\" is true. Returning: ERR_INVALID_DATA" },
	};
	for (size_t i = 0; i < refusals.size(); i++) {
		ReportCapture capture;
		Variant v = "unchanged";
		EXPECT_EQ(decode(refusals[i].bytes, v), refusals[i].code) << "case " << i;
		EXPECT_EQ(utf8(String(v)), "unchanged") << "case " << i;
		ASSERT_FALSE(capture.reports.empty()) << "case " << i;
		if (refusals[i].condition[0]) {
			EXPECT_EQ(capture.reports[0].error, refusals[i].condition) << "case " << i;
		}
		EXPECT_EQ(capture.reports[0].file.find("marshalls") != std::string::npos, true) << "case " << i;
	}

	// A failing element is reported by the container too.
	ReportCapture capture;
	Variant v;
	EXPECT_EQ(decode(cat({ u32(28), u32(1), u32(2) }), v), ERR_INVALID_DATA);
	ASSERT_EQ(capture.reports.size(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports[1].message, "Error when trying to decode Variant.");
	EXPECT_EQ(capture.reports[1].function, "decode_variant");
}

Bytes nested_arrays(int p_levels) {
	Bytes out;
	for (int i = 0; i < p_levels; i++) {
		const Bytes level = cat({ u32(28), u32(1) });
		out.insert(out.end(), level.begin(), level.end());
	}
	const Bytes nil = u32(0);
	out.insert(out.end(), nil.begin(), nil.end());
	return out;
}

TEST_F(MarshallsTest, NestingLimit) {
	Variant v;
	ReportCapture capture;
	EXPECT_EQ(decode(nested_arrays(1024), v), OK);
	EXPECT_TRUE(capture.reports.empty());
	EXPECT_EQ(decode(nested_arrays(1025), v), ERR_OUT_OF_MEMORY);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].error,
			"Condition \"p_depth > Variant::MAX_RECURSION_DEPTH\" is true. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(capture.reports[0].message, "Variant is too deep. Bailing.");

	capture.clear();
	Array self;
	self.push_back(self);
	int size = 0;
	EXPECT_EQ(encode_variant(self, nullptr, size), ERR_OUT_OF_MEMORY);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].message, "Potential infinite recursion detected. Bailing.");
	EXPECT_EQ(capture.reports.back().error, "Condition \"err\" is true. Returning: err");
	self.clear(); // breaks the cycle
}

TEST_F(MarshallsTest, ObjectsAsIdsAndClassesThatCannotBeCreated) {
	Object *obj = memnew(ProbeBase);
	const ObjectID id = obj->get_instance_id();
	const Bytes as_id = encode(Variant(obj));
	EXPECT_EQ(as_id, cat({ Bytes{ 0x18, 0, 1, 0 }, u64(uint64_t(id)) }));

	// Read back as an id holder, whatever allow objects says.
	Variant v;
	ASSERT_EQ(decode(as_id, v), OK);
	EncodedObjectAsID *holder = Object::cast_to<EncodedObjectAsID>(v.get_validated_object());
	ASSERT_NE(holder, nullptr);
	EXPECT_EQ(holder->get_object_id(), id);
	v = Variant();
	ASSERT_EQ(decode(cat({ u32(0x10018), u64(0) }), v), OK);
	EXPECT_EQ(v.get_type(), Variant::TYPE_OBJECT);
	EXPECT_EQ(v.get_validated_object(), nullptr);

	// Whole objects need a class the class database can create; the database reports
	// the unknown name first.
	ReportCapture capture;
	Error err;
	encode(Variant(obj), err, true);
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().error,
			"Condition \"!ClassDB::can_instantiate(obj->get_class())\" is true. Returning: ERR_INVALID_PARAMETER");
	capture.clear();
	int used = 0;
	EXPECT_EQ(decode(cat({ u32(24), u32(3), Bytes{ 'O', 'b', 'j', 0 }, u32(0) }), v, &used, true), ERR_INVALID_DATA);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().error, "Condition \"!ClassDB::can_instantiate(str)\" is true. Returning: ERR_INVALID_DATA");
	// An empty class name is a null object, with objects allowed.
	ASSERT_EQ(decode(cat({ u32(24), u32(0) }), v, &used, true), OK);
	EXPECT_EQ(v.get_type(), Variant::TYPE_OBJECT);
	EXPECT_EQ(used, 8);

	// A freed object is written as Nil and reads back as Nil.
	const Variant stale = Variant(obj);
	object_memdelete(obj);
	EXPECT_EQ(encode(stale), u32(0));
	EXPECT_EQ(encode(Variant(static_cast<const Object *>(nullptr))), u32(0));
	v = Variant();
}

// A class database stand-in: "Probe" objects, properties set into a log.
std::vector<std::string> &property_log() {
	static std::vector<std::string> log;
	return log;
}

// Stored properties "size" (3) and "script" (none); "shown" is not stored.
void install_probe_hooks() {
	variant_object_bridge.can_instantiate = [](const StringName &p_class) { return p_class == StringName("ProbeBase"); };
	variant_object_bridge.instantiate = [](const StringName &) -> Object * { return memnew(ProbeBase); };
	variant_object_bridge.get_property_list = [](const Object *, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) {
		r_names.push_back("size");
		r_usage.push_back(6);
		r_names.push_back("shown");
		r_usage.push_back(4);
		r_names.push_back("script");
		r_usage.push_back(2);
	};
	variant_object_bridge.get_property = [](const Object *, const StringName &p_name, bool *) -> Variant {
		return p_name == StringName("size") ? Variant(3) : Variant();
	};
	variant_object_bridge.set_property = [](Object *, const StringName &p_name, const Variant &p_value, bool *) {
		property_log().push_back(utf8(String(p_name)) + "=" + utf8(p_value.stringify()));
	};
	property_log().clear();
}

TEST_F(MarshallsTest, WholeObjectsThroughTheClassDatabaseHooks) {
	VariantObjectBridge saved = variant_object_bridge;
	install_probe_hooks();

	Object *obj = memnew(ProbeBase);
	Error err;
	const Bytes bytes = encode(Variant(obj), err, true);
	ASSERT_EQ(err, OK);
	EXPECT_EQ(bytes, cat({ u32(24), u32(9), Bytes{ 'P', 'r', 'o', 'b', 'e', 'B', 'a', 's', 'e', 0, 0, 0 }, u32(2), u32(4),
							   Bytes{ 's', 'i', 'z', 'e' }, u32(2), u32(3), u32(6),
							   Bytes{ 's', 'c', 'r', 'i', 'p', 't', 0, 0 }, u32(0) }));
	Variant v;
	int used = 0;
	ASSERT_EQ(decode(bytes, v, &used, true), OK);
	EXPECT_EQ(used, int(bytes.size()));
	EXPECT_EQ(property_log(), (std::vector<std::string>{ "size=3", "script=<null>" }));
	EXPECT_NE(v.get_validated_object(), nullptr);
	object_memdelete(v.get_validated_object());
	v = Variant();

	// A negative property count means no properties; unknown names are simply set.
	property_log().clear();
	ASSERT_EQ(decode(cat({ u32(24), u32(9), Bytes{ 'P', 'r', 'o', 'b', 'e', 'B', 'a', 's', 'e', 0, 0, 0 }, u32(0xffffffff) }),
					  v, &used, true),
			OK);
	EXPECT_TRUE(property_log().empty());
	object_memdelete(v.get_validated_object());
	v = Variant();

	// A "script" property must be a path of an existing script.
	ReportCapture capture;
	EXPECT_EQ(decode(cat({ u32(24), u32(9), Bytes{ 'P', 'r', 'o', 'b', 'e', 'B', 'a', 's', 'e', 0, 0, 0 }, u32(1), u32(6),
							   Bytes{ 's', 'c', 'r', 'i', 'p', 't', 0, 0 }, u32(2), u32(1) }),
					  v, &used, true),
			ERR_INVALID_DATA);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].message, "Invalid value for \"script\" property, expected script path as String.");
	capture.clear();
	EXPECT_EQ(decode(cat({ u32(24), u32(9), Bytes{ 'P', 'r', 'o', 'b', 'e', 'B', 'a', 's', 'e', 0, 0, 0 }, u32(1), u32(6),
							   Bytes{ 's', 'c', 'r', 'i', 'p', 't', 0, 0 }, u32(4), u32(4), Bytes{ 'a', '.', 'g', 'd' } }),
					  v, &used, true),
			ERR_INVALID_DATA);
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports[0].message, "Invalid script path \"a.gd\".");
	EXPECT_EQ(ObjectDB::get_object_count(), 1); // only obj: the refused one was freed

	object_memdelete(obj);
	variant_object_bridge = saved;
}

// A hook the object layer did not install is reported by name, once per use; the codec
// then goes on as though the hook had nothing to give.
TEST_F(MarshallsTest, AMissingBridgeHookIsReportedThenTheFallbackTaken) {
	const VariantObjectBridge saved = variant_object_bridge;
	const Bytes probe = cat({ u32(24), u32(9), Bytes{ 'P', 'r', 'o', 'b', 'e', 'B', 'a', 's', 'e', 0, 0, 0 } });
	const Bytes size_3 = cat({ u32(4), Bytes{ 's', 'i', 'z', 'e' }, u32(2), u32(3) });
	const Bytes no_script = cat({ u32(6), Bytes{ 's', 'c', 'r', 'i', 'p', 't', 0, 0 }, u32(0) });
	struct Case {
		const char *hook;
		void (*clear)(VariantObjectBridge &);
		bool encoding; // else decoding
		Bytes bytes; // what is written, or what is read
		Error expected;
	};
	const Case cases[] = {
		{ "get_property_list", [](VariantObjectBridge &b) { b.get_property_list = nullptr; }, true, cat({ probe, u32(0) }),
				OK },
		{ "get_script", [](VariantObjectBridge &b) { b.get_script = nullptr; }, true,
				cat({ probe, u32(2), size_3, no_script }), OK },
		{ "set_property", [](VariantObjectBridge &b) { b.set_property = nullptr; }, false, cat({ probe, u32(1), size_3 }),
				OK },
		{ "script_exists", [](VariantObjectBridge &b) { b.script_exists = nullptr; }, false,
				cat({ probe, u32(1), u32(6), Bytes{ 's', 'c', 'r', 'i', 'p', 't', 0, 0 }, u32(4), u32(10),
						Bytes{ 'r', 'e', 's', ':', '/', '/', 'a', '.', 'g', 'd', 0, 0 } }),
				ERR_INVALID_DATA },
	};
	const int objects_before = ObjectDB::get_object_count();
	for (const Case &c : cases) {
		SCOPED_TRACE(c.hook);
		variant_object_bridge = saved;
		install_probe_hooks();
		c.clear(variant_object_bridge);
		ReportCapture capture;
		if (c.encoding) {
			Object *obj = memnew(ProbeBase);
			Bytes out(256, 0xEE);
			int len = 0;
			EXPECT_EQ(encode_variant(Variant(obj), out.data(), len, true), c.expected);
			out.resize(size_t(len));
			EXPECT_EQ(out, c.bytes);
			object_memdelete(obj);
		} else {
			Variant v;
			int used = 0;
			EXPECT_EQ(decode(c.bytes, v, &used, true), c.expected);
			if (c.expected == OK) {
				EXPECT_EQ(used, int(c.bytes.size()));
				ASSERT_NE(v.get_validated_object(), nullptr);
				object_memdelete(v.get_validated_object());
			}
			EXPECT_TRUE(property_log().empty());
		}
		EXPECT_EQ(ObjectDB::get_object_count(), objects_before);
		ASSERT_FALSE(capture.reports.empty());
		EXPECT_EQ(capture.reports[0].error, "Parameter \"variant_object_bridge." + std::string(c.hook) + "\" is null.");
		EXPECT_EQ(capture.reports[0].message,
				"The object layer installed no '" + std::string(c.hook) + "' hook in the value bridge.");
		EXPECT_EQ(c.expected == OK ? 1u : 2u, capture.reports.size());
	}
	variant_object_bridge = saved;
}

TEST_F(MarshallsTest, HugeCountsFailAtTheFirstMissingElement) {
	// Counts near 2^31 with nothing behind them: refused at the first element that is
	// not there, without allocating or looping for the count.
	const std::vector<Bytes> records = {
		cat({ u32(28), u32(0x7fffffff) }), // Array
		cat({ u32(27), u32(0x7fffffff) }), // Dictionary
		cat({ u32(34), u32(0x7fffffff) }), // PackedStringArray
		cat({ u32(22), u32(0xffffffff), u32(0xffffffff), u32(2) }), // NodePath
		cat({ u32(24), u32(1), Bytes{ 'X', 0, 0, 0 }, u32(0x7fffffff) }), // object, refused before its count
		cat({ u32(29), u32(0x7fffffff), u32(0) }), // PackedByteArray
		cat({ u32(32), u32(0x1fffffff), u32(0) }), // PackedFloat32Array
	};
	for (size_t i = 0; i < records.size(); i++) {
		ReportCapture capture;
		Variant v = "unchanged";
		EXPECT_NE(decode(records[i], v, nullptr, true), OK) << "case " << i;
		EXPECT_EQ(utf8(String(v)), "unchanged") << "case " << i;
		EXPECT_FALSE(capture.reports.empty()) << "case " << i;
	}
}

// Bounded writes.

TEST_F(MarshallsTest, BoundedWritesNeverPassTheBuffer) {
	Array nested({ 1, "two", Array({ 3.5, Vector3(1, 2, 3) }) });
	Dictionary dict;
	dict["k"] = nested;
	PackedStringArray strings;
	strings.push_back("héllo");
	PackedByteArray five;
	for (uint8_t b : { 1, 2, 3, 4, 5 }) {
		five.push_back(b);
	}
	NodePath np("/root/a:b");
	const std::vector<Variant> values = { "abcdef", int64_t(1) << 40, Transform3D(), nested, dict, strings, five, np };
	for (const Variant &value : values) {
		SCOPED_TRACE(utf8(value.stringify()));
		const Bytes whole = encode(value);
		const int size = int(whole.size());
		for (int room = 0; room <= size; room++) {
			Bytes out(size_t(size) + 8, 0xEE);
			int written = -1;
			ReportCapture capture;
			const Error err = encode_variant_to_buffer(value, out.data(), room, written);
			EXPECT_EQ(written, size) << room;
			if (room < size) {
				EXPECT_EQ(err, ERR_OUT_OF_MEMORY) << room;
				ASSERT_EQ(capture.reports.size(), 1u) << room;
				EXPECT_EQ(capture.reports[0].error,
						"Condition \"r_len > p_buffer_size\" is true. Returning: ERR_OUT_OF_MEMORY");
			} else {
				EXPECT_EQ(err, OK);
				EXPECT_EQ(Bytes(out.begin(), out.begin() + size), whole);
				EXPECT_TRUE(capture.reports.empty());
			}
			for (size_t i = size_t(room); i < out.size(); i++) {
				ASSERT_EQ(out[i], 0xEE) << "room " << room << " byte " << i;
			}
		}
	}

	ReportCapture capture;
	int written = 0;
	EXPECT_EQ(encode_variant_to_buffer(Variant(1), nullptr, 8, written), ERR_INVALID_PARAMETER);
	EXPECT_EQ(written, 0);
}

TEST_F(MarshallsTest, AValueThatGrowsAfterTheSizePassIsRefusedNotOverrun) {
	VariantObjectBridge saved = variant_object_bridge;
	variant_object_bridge.can_instantiate = [](const StringName &p_class) { return p_class == StringName("ProbeBase"); };
	variant_object_bridge.get_property_list = [](const Object *, Vector<StringName> &r_names, Vector<uint32_t> &r_usage) {
		r_names.push_back("label");
		r_usage.push_back(6);
	};
	// Longer on every read, as a getter that reports a growing log would be.
	static int reads = 0;
	reads = 0;
	variant_object_bridge.get_property = [](const Object *, const StringName &, bool *) -> Variant {
		reads++;
		return String(std::string(size_t(reads) * 5, 'x').c_str());
	};

	Object *obj = memnew(ProbeBase);
	int size = 0;
	ASSERT_EQ(encode_variant(Variant(obj), nullptr, size, true), OK);
	Bytes out(size_t(size) + 16, 0xEE);
	int written = 0;
	ReportCapture capture;
	EXPECT_EQ(encode_variant_to_buffer(Variant(obj), out.data(), size, written, true), ERR_OUT_OF_MEMORY);
	EXPECT_GT(written, size);
	for (size_t i = size_t(size); i < out.size(); i++) {
		ASSERT_EQ(out[i], 0xEE) << i;
	}
	ASSERT_FALSE(capture.reports.empty());
	EXPECT_EQ(capture.reports.back().function, "encode_variant");

	object_memdelete(obj);
	variant_object_bridge = saved;
}

} // namespace
