// Conversions of a Variant to typed values, the can-convert tables, the zero test,
// construction by type and duplication.

#include "core/object/object.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant_internal.h"

#include <cmath>

typedef VariantInternalAccess VIA;

// Can-convert tables.

namespace {
bool is_packed_type(Variant::Type p_type) {
	return p_type >= Variant::TYPE_PACKED_BYTE_ARRAY && p_type <= Variant::TYPE_PACKED_VECTOR4_ARRAY;
}

// Sources that convert to p_to in both tables; p_strict drops the looser String rows.
bool table_allows(Variant::Type p_from, Variant::Type p_to, bool p_strict) {
	typedef Variant V;
	switch (p_to) {
		case V::TYPE_BOOL:
			return p_from == V::TYPE_INT || p_from == V::TYPE_FLOAT || (!p_strict && p_from == V::TYPE_STRING);
		case V::TYPE_INT:
			return p_from == V::TYPE_BOOL || p_from == V::TYPE_FLOAT || (!p_strict && p_from == V::TYPE_STRING);
		case V::TYPE_FLOAT:
			return p_from == V::TYPE_BOOL || p_from == V::TYPE_INT || (!p_strict && p_from == V::TYPE_STRING);
		case V::TYPE_STRING:
			if (p_strict) {
				return p_from == V::TYPE_NODE_PATH || p_from == V::TYPE_STRING_NAME;
			}
			return p_from != V::TYPE_OBJECT;
		case V::TYPE_VECTOR2:
			return p_from == V::TYPE_VECTOR2I;
		case V::TYPE_VECTOR2I:
			return p_from == V::TYPE_VECTOR2;
		case V::TYPE_RECT2:
			return p_from == V::TYPE_RECT2I;
		case V::TYPE_RECT2I:
			return p_from == V::TYPE_RECT2;
		case V::TYPE_VECTOR3:
			return p_from == V::TYPE_VECTOR3I;
		case V::TYPE_VECTOR3I:
			return p_from == V::TYPE_VECTOR3;
		case V::TYPE_TRANSFORM2D:
			return p_from == V::TYPE_TRANSFORM3D;
		case V::TYPE_VECTOR4:
			return p_from == V::TYPE_VECTOR4I;
		case V::TYPE_VECTOR4I:
			return p_from == V::TYPE_VECTOR4;
		case V::TYPE_QUATERNION:
			return p_from == V::TYPE_BASIS;
		case V::TYPE_BASIS:
			return p_from == V::TYPE_QUATERNION;
		case V::TYPE_TRANSFORM3D:
			return p_from == V::TYPE_TRANSFORM2D || p_from == V::TYPE_QUATERNION || p_from == V::TYPE_BASIS ||
					p_from == V::TYPE_PROJECTION;
		case V::TYPE_PROJECTION:
			return p_from == V::TYPE_TRANSFORM3D;
		case V::TYPE_COLOR:
			return p_from == V::TYPE_STRING || p_from == V::TYPE_INT;
		case V::TYPE_STRING_NAME:
		case V::TYPE_NODE_PATH:
			return p_from == V::TYPE_STRING;
		case V::TYPE_RID:
			return p_from == V::TYPE_OBJECT;
		case V::TYPE_ARRAY:
			return is_packed_type(p_from);
		default:
			if (is_packed_type(p_to)) {
				return p_from == V::TYPE_ARRAY;
			}
			return false;
	}
}

bool can_convert_common(Variant::Type p_from, Variant::Type p_to, bool p_strict) {
	if (p_from == p_to || p_to == Variant::TYPE_NIL) {
		return true;
	}
	if (p_from == Variant::TYPE_NIL) {
		return p_to == Variant::TYPE_OBJECT;
	}
	if (p_to <= Variant::TYPE_NIL || p_to >= Variant::TYPE_MAX || p_from < 0 || p_from >= Variant::TYPE_MAX) {
		return false;
	}
	return table_allows(p_from, p_to, p_strict);
}
} // namespace

bool Variant::can_convert(Type p_from, Type p_to) {
	return can_convert_common(p_from, p_to, false);
}

bool Variant::can_convert_strict(Type p_from, Type p_to) {
	return can_convert_common(p_from, p_to, true);
}

bool variant_can_convert(Variant::Type p_from, Variant::Type p_to) {
	return Variant::can_convert(p_from, p_to);
}

bool variant_can_convert_strict(Variant::Type p_from, Variant::Type p_to) {
	return Variant::can_convert_strict(p_from, p_to);
}

// Zero test.

namespace {
template <typename T>
int64_t packed_size(const Variant &p_v) {
	return VIA::get_packed<T>(p_v).size();
}
} // namespace

bool Variant::is_zero() const {
	switch (type) {
		case TYPE_NIL:
			return true;
		case TYPE_BOOL:
			return !_data._bool;
		case TYPE_INT:
			return _data._int == 0;
		case TYPE_FLOAT:
			return _data._float == 0.0;
		case TYPE_STRING:
			return _payload<String>()->is_empty();
		case TYPE_VECTOR2:
			return *_payload<Vector2>() == Vector2();
		case TYPE_VECTOR2I:
			return *_payload<Vector2i>() == Vector2i();
		case TYPE_RECT2:
			return *_payload<Rect2>() == Rect2();
		case TYPE_RECT2I:
			return *_payload<Rect2i>() == Rect2i();
		case TYPE_VECTOR3:
			return *_payload<Vector3>() == Vector3();
		case TYPE_VECTOR3I:
			return *_payload<Vector3i>() == Vector3i();
		case TYPE_VECTOR4:
			return *_payload<Vector4>() == Vector4();
		case TYPE_VECTOR4I:
			return *_payload<Vector4i>() == Vector4i();
		case TYPE_PLANE:
			return *_payload<Plane>() == Plane();
		case TYPE_AABB:
			return *_data._aabb == AABB();
		case TYPE_QUATERNION:
			return *_payload<Quaternion>() == Quaternion();
		case TYPE_COLOR:
			return *_payload<Color>() == Color(0, 0, 0, 1);
		case TYPE_TRANSFORM2D:
			return *_data._transform2d == Transform2D();
		case TYPE_BASIS:
			return *_data._basis == Basis();
		case TYPE_PROJECTION:
			return *_data._projection == Projection();
		case TYPE_TRANSFORM3D:
			return *_data._transform3d == Transform3D();
		case TYPE_STRING_NAME:
			return _payload<StringName>()->is_empty();
		case TYPE_NODE_PATH:
			return _payload<NodePath>()->is_empty();
		case TYPE_RID:
			return _payload<RID>()->get_id() == 0;
		case TYPE_OBJECT:
			return get_validated_object() == nullptr;
		case TYPE_CALLABLE:
			return _payload<Callable>()->is_null();
		case TYPE_SIGNAL:
			return _payload<Signal>()->is_null();
		case TYPE_DICTIONARY:
			return _payload<Dictionary>()->is_empty();
		case TYPE_ARRAY:
			return _payload<Array>()->is_empty();
		case TYPE_PACKED_BYTE_ARRAY:
			return packed_size<uint8_t>(*this) == 0;
		case TYPE_PACKED_INT32_ARRAY:
			return packed_size<int32_t>(*this) == 0;
		case TYPE_PACKED_INT64_ARRAY:
			return packed_size<int64_t>(*this) == 0;
		case TYPE_PACKED_FLOAT32_ARRAY:
			return packed_size<float>(*this) == 0;
		case TYPE_PACKED_FLOAT64_ARRAY:
			return packed_size<double>(*this) == 0;
		case TYPE_PACKED_STRING_ARRAY:
			return packed_size<String>(*this) == 0;
		case TYPE_PACKED_VECTOR2_ARRAY:
			return packed_size<Vector2>(*this) == 0;
		case TYPE_PACKED_VECTOR3_ARRAY:
			return packed_size<Vector3>(*this) == 0;
		case TYPE_PACKED_COLOR_ARRAY:
			return packed_size<Color>(*this) == 0;
		case TYPE_PACKED_VECTOR4_ARRAY:
			return packed_size<Vector4>(*this) == 0;
		default:
			return false;
	}
}

bool Variant::is_one() const {
	switch (type) {
		case TYPE_BOOL:
			return _data._bool;
		case TYPE_INT:
			return _data._int == 1;
		case TYPE_FLOAT:
			return _data._float == 1.0;
		default:
			return false;
	}
}

// Scalars.

Variant::operator bool() const {
	return !is_zero();
}

namespace {
// Truncation toward zero into a 32-bit integer; values out of range saturate (the
// conversion of such values is left open, and this avoids undefined behaviour).
int32_t trunc_i32(double p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 2147483647.0) {
		return INT32_MAX;
	}
	if (p_value <= -2147483648.0) {
		return INT32_MIN;
	}
	return int32_t(p_value);
}

int64_t trunc_i64(double p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 9223372036854775807.0) {
		return INT64_MAX;
	}
	if (p_value <= -9223372036854775808.0) {
		return INT64_MIN;
	}
	return int64_t(p_value);
}

uint64_t trunc_u64(double p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 9223372036854775808.0) {
		// From 2^63 up the unsigned target keeps the value without wrapping.
		if (p_value >= 18446744073709551615.0) {
			return UINT64_MAX;
		}
		return uint64_t(p_value);
	}
	return uint64_t(trunc_i64(p_value));
}
} // namespace

Variant::operator int64_t() const {
	switch (type) {
		case TYPE_BOOL:
			return _data._bool ? 1 : 0;
		case TYPE_INT:
			return _data._int;
		case TYPE_FLOAT:
			return trunc_i64(_data._float);
		case TYPE_STRING:
			return _payload<String>()->to_int();
		default:
			return 0;
	}
}

Variant::operator uint64_t() const {
	switch (type) {
		case TYPE_BOOL:
			return _data._bool ? 1 : 0;
		case TYPE_INT:
			return uint64_t(_data._int);
		case TYPE_FLOAT:
			return trunc_u64(_data._float);
		case TYPE_STRING:
			return uint64_t(_payload<String>()->to_int());
		default:
			return 0;
	}
}

Variant::operator long long() const {
	return (long long)operator int64_t();
}

Variant::operator unsigned long long() const {
	return (unsigned long long)operator uint64_t();
}

Variant::operator int32_t() const {
	if (type == TYPE_FLOAT) {
		return trunc_i32(_data._float);
	}
	return int32_t(uint32_t(uint64_t(operator int64_t())));
}

Variant::operator uint32_t() const {
	if (type == TYPE_FLOAT) {
		return uint32_t(uint64_t(trunc_i64(_data._float)));
	}
	return uint32_t(uint64_t(operator int64_t()));
}

Variant::operator int16_t() const {
	if (type == TYPE_FLOAT) {
		return int16_t(uint16_t(uint32_t(trunc_i32(_data._float))));
	}
	return int16_t(uint16_t(uint64_t(operator int64_t())));
}

Variant::operator uint16_t() const {
	if (type == TYPE_FLOAT) {
		return uint16_t(uint32_t(trunc_i32(_data._float)));
	}
	return uint16_t(uint64_t(operator int64_t()));
}

Variant::operator int8_t() const {
	if (type == TYPE_FLOAT) {
		return int8_t(uint8_t(uint32_t(trunc_i32(_data._float))));
	}
	return int8_t(uint8_t(uint64_t(operator int64_t())));
}

Variant::operator uint8_t() const {
	if (type == TYPE_FLOAT) {
		return uint8_t(uint32_t(trunc_i32(_data._float)));
	}
	return uint8_t(uint64_t(operator int64_t()));
}

Variant::operator double() const {
	switch (type) {
		case TYPE_BOOL:
			return _data._bool ? 1.0 : 0.0;
		case TYPE_INT:
			return double(_data._int);
		case TYPE_FLOAT:
			return _data._float;
		case TYPE_STRING:
			return _payload<String>()->to_float();
		default:
			return 0.0;
	}
}

Variant::operator float() const {
	return float(operator double());
}

Variant::operator ObjectID() const {
	if (type == TYPE_INT) {
		return ObjectID(uint64_t(_data._int));
	}
	if (type == TYPE_OBJECT) {
		return _get_obj().id;
	}
	return ObjectID();
}

// Text and names.

Variant::operator String() const {
	return stringify(0);
}

Variant::operator StringName() const {
	if (type == TYPE_STRING_NAME) {
		return *_payload<StringName>();
	}
	if (type == TYPE_STRING) {
		return StringName(*_payload<String>());
	}
	return StringName();
}

Variant::operator NodePath() const {
	if (type == TYPE_NODE_PATH) {
		return *_payload<NodePath>();
	}
	if (type == TYPE_STRING) {
		return NodePath(*_payload<String>());
	}
	return NodePath();
}

Variant::operator RID() const {
	if (type == TYPE_RID) {
		return *_payload<RID>();
	}
	if (type == TYPE_OBJECT) {
		Object *object = get_validated_object();
		if (object) {
			ERR_FAIL_NULL_BRIDGE_V(callp, RID());
			Variant ret;
			Callable::CallError ce;
			variant_object_bridge.callp(object, StringName("get_rid"), nullptr, 0, ret, ce);
			if (ce.error == Callable::CallError::CALL_OK && ret.type == TYPE_RID) {
				return *ret._payload<RID>();
			}
		}
	}
	return RID();
}

// Vectors.

namespace {
int32_t trunc_f(float p_value) {
	return trunc_i32(double(p_value));
}
} // namespace

Variant::operator Vector2() const {
	switch (type) {
		case TYPE_VECTOR2:
			return *_payload<Vector2>();
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return Vector2(float(v.x), float(v.y));
		}
		case TYPE_VECTOR3: {
			const Vector3 &v = *_payload<Vector3>();
			return Vector2(v.x, v.y);
		}
		case TYPE_VECTOR3I: {
			const Vector3i &v = *_payload<Vector3i>();
			return Vector2(float(v.x), float(v.y));
		}
		case TYPE_VECTOR4: {
			const Vector4 &v = *_payload<Vector4>();
			return Vector2(v.x, v.y);
		}
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			return Vector2(float(v.x), float(v.y));
		}
		default:
			return Vector2();
	}
}

Variant::operator Vector2i() const {
	switch (type) {
		case TYPE_VECTOR2I:
			return *_payload<Vector2i>();
		case TYPE_VECTOR2: {
			const Vector2 &v = *_payload<Vector2>();
			return Vector2i(trunc_f(v.x), trunc_f(v.y));
		}
		case TYPE_VECTOR3: {
			const Vector3 &v = *_payload<Vector3>();
			return Vector2i(trunc_f(v.x), trunc_f(v.y));
		}
		case TYPE_VECTOR4: {
			const Vector4 &v = *_payload<Vector4>();
			return Vector2i(trunc_f(v.x), trunc_f(v.y));
		}
		case TYPE_VECTOR3I: {
			// Through a 32-bit float, as the two-component float vector does.
			const Vector3i &v = *_payload<Vector3i>();
			return Vector2i(trunc_f(float(v.x)), trunc_f(float(v.y)));
		}
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			return Vector2i(trunc_f(float(v.x)), trunc_f(float(v.y)));
		}
		default:
			return Vector2i();
	}
}

Variant::operator Vector3() const {
	switch (type) {
		case TYPE_VECTOR3:
			return *_payload<Vector3>();
		case TYPE_VECTOR2: {
			const Vector2 &v = *_payload<Vector2>();
			return Vector3(v.x, v.y, 0.0f);
		}
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return Vector3(float(v.x), float(v.y), 0.0f);
		}
		case TYPE_VECTOR3I: {
			const Vector3i &v = *_payload<Vector3i>();
			return Vector3(float(v.x), float(v.y), float(v.z));
		}
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			return Vector3(float(v.x), float(v.y), float(v.z));
		}
		case TYPE_VECTOR4: {
			const Vector4 &v = *_payload<Vector4>();
			return Vector3(v.x, v.y, v.z);
		}
		default:
			return Vector3();
	}
}

Variant::operator Vector3i() const {
	switch (type) {
		case TYPE_VECTOR3I:
			return *_payload<Vector3i>();
		case TYPE_VECTOR2: {
			const Vector2 &v = *_payload<Vector2>();
			return Vector3i(trunc_f(v.x), trunc_f(v.y), 0);
		}
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return Vector3i(v.x, v.y, 0);
		}
		case TYPE_VECTOR3: {
			const Vector3 &v = *_payload<Vector3>();
			return Vector3i(trunc_f(v.x), trunc_f(v.y), trunc_f(v.z));
		}
		case TYPE_VECTOR4: {
			const Vector4 &v = *_payload<Vector4>();
			return Vector3i(trunc_f(v.x), trunc_f(v.y), trunc_f(v.z));
		}
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			return Vector3i(v.x, v.y, v.z);
		}
		default:
			return Vector3i();
	}
}

Variant::operator Vector4() const {
	switch (type) {
		case TYPE_VECTOR4:
			return *_payload<Vector4>();
		case TYPE_VECTOR2: {
			const Vector2 &v = *_payload<Vector2>();
			return Vector4(v.x, v.y, 0.0f, 0.0f);
		}
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return Vector4(float(v.x), float(v.y), 0.0f, 0.0f);
		}
		case TYPE_VECTOR3: {
			const Vector3 &v = *_payload<Vector3>();
			return Vector4(v.x, v.y, v.z, 0.0f);
		}
		case TYPE_VECTOR3I: {
			const Vector3i &v = *_payload<Vector3i>();
			return Vector4(float(v.x), float(v.y), float(v.z), 0.0f);
		}
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			return Vector4(float(v.x), float(v.y), float(v.z), float(v.w));
		}
		default:
			return Vector4();
	}
}

Variant::operator Vector4i() const {
	switch (type) {
		case TYPE_VECTOR4I:
			return *_payload<Vector4i>();
		case TYPE_VECTOR2: {
			const Vector2 &v = *_payload<Vector2>();
			return Vector4i(trunc_f(v.x), trunc_f(v.y), 0, 0);
		}
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return Vector4i(v.x, v.y, 0, 0);
		}
		case TYPE_VECTOR3: {
			const Vector3 &v = *_payload<Vector3>();
			return Vector4i(trunc_f(v.x), trunc_f(v.y), trunc_f(v.z), 0);
		}
		case TYPE_VECTOR3I: {
			const Vector3i &v = *_payload<Vector3i>();
			return Vector4i(v.x, v.y, v.z, 0);
		}
		case TYPE_VECTOR4: {
			const Vector4 &v = *_payload<Vector4>();
			return Vector4i(trunc_f(v.x), trunc_f(v.y), trunc_f(v.z), trunc_f(v.w));
		}
		default:
			return Vector4i();
	}
}

Variant::operator Rect2() const {
	if (type == TYPE_RECT2) {
		return *_payload<Rect2>();
	}
	if (type == TYPE_RECT2I) {
		const Rect2i &r = *_payload<Rect2i>();
		return Rect2(Vector2(float(r.position.x), float(r.position.y)), Vector2(float(r.size.x), float(r.size.y)));
	}
	return Rect2();
}

Variant::operator Rect2i() const {
	if (type == TYPE_RECT2I) {
		return *_payload<Rect2i>();
	}
	if (type == TYPE_RECT2) {
		const Rect2 &r = *_payload<Rect2>();
		return Rect2i(Vector2i(trunc_f(r.position.x), trunc_f(r.position.y)),
				Vector2i(trunc_f(r.size.x), trunc_f(r.size.y)));
	}
	return Rect2i();
}

Variant::operator Plane() const {
	return type == TYPE_PLANE ? *_payload<Plane>() : Plane();
}

Variant::operator AABB() const {
	return type == TYPE_AABB ? *_data._aabb : AABB();
}

// Transforms.

namespace {
Transform3D embed_transform2d(const Transform2D &p_t) {
	Transform3D t;
	t.basis.set_column(0, Vector3(p_t.columns[0].x, p_t.columns[0].y, 0.0f));
	t.basis.set_column(1, Vector3(p_t.columns[1].x, p_t.columns[1].y, 0.0f));
	t.basis.set_column(2, Vector3(0.0f, 0.0f, 1.0f));
	t.origin = Vector3(p_t.columns[2].x, p_t.columns[2].y, 0.0f);
	return t;
}
} // namespace

Variant::operator Transform2D() const {
	if (type == TYPE_TRANSFORM2D) {
		return *_data._transform2d;
	}
	if (type == TYPE_TRANSFORM3D) {
		const Transform3D &t = *_data._transform3d;
		Transform2D m;
		m.columns[0] = Vector2(t.basis.rows[0].x, t.basis.rows[1].x);
		m.columns[1] = Vector2(t.basis.rows[0].y, t.basis.rows[1].y);
		m.columns[2] = Vector2(t.origin.x, t.origin.y);
		return m;
	}
	return Transform2D();
}

Variant::operator Quaternion() const {
	switch (type) {
		case TYPE_QUATERNION:
			return *_payload<Quaternion>();
		case TYPE_BASIS:
			return basis_get_quaternion(*_data._basis);
		case TYPE_TRANSFORM3D:
			return basis_get_quaternion(_data._transform3d->basis);
		default:
			return Quaternion();
	}
}

Variant::operator Basis() const {
	switch (type) {
		case TYPE_BASIS:
			return *_data._basis;
		case TYPE_QUATERNION:
			return basis_from_quaternion(*_payload<Quaternion>());
		case TYPE_TRANSFORM3D:
			return _data._transform3d->basis;
		default:
			return Basis();
	}
}

Variant::operator Transform3D() const {
	switch (type) {
		case TYPE_TRANSFORM3D:
			return *_data._transform3d;
		case TYPE_TRANSFORM2D:
			return embed_transform2d(*_data._transform2d);
		case TYPE_QUATERNION:
			return Transform3D(basis_from_quaternion(*_payload<Quaternion>()), Vector3());
		case TYPE_BASIS:
			return Transform3D(*_data._basis, Vector3());
		case TYPE_PROJECTION:
			return transform3d_from_projection(*_data._projection);
		default:
			return Transform3D();
	}
}

Variant::operator Projection() const {
	switch (type) {
		case TYPE_PROJECTION:
			return *_data._projection;
		case TYPE_TRANSFORM3D:
			return projection_from_transform3d(*_data._transform3d);
		case TYPE_BASIS:
			return projection_from_transform3d(Transform3D(*_data._basis, Vector3()));
		case TYPE_QUATERNION:
			return projection_from_transform3d(Transform3D(basis_from_quaternion(*_payload<Quaternion>()), Vector3()));
		case TYPE_TRANSFORM2D:
			return projection_from_transform3d(embed_transform2d(*_data._transform2d));
		default:
			return Projection();
	}
}

// Colour.

Variant::operator Color() const {
	switch (type) {
		case TYPE_COLOR:
			return *_payload<Color>();
		case TYPE_INT: {
			const uint32_t v = uint32_t(uint64_t(_data._int));
			return Color(float((v >> 24) & 255) / 255.0f, float((v >> 16) & 255) / 255.0f,
					float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f);
		}
		case TYPE_STRING: {
			const String &text = *_payload<String>();
			if (Color::html_is_valid(text)) {
				return Color::html(text);
			}
			return Color::named(text);
		}
		default:
			return Color(0, 0, 0, 1);
	}
}

// References and containers.

Variant::operator Object *() const {
	return get_object();
}

Variant::operator Callable() const {
	return type == TYPE_CALLABLE ? *_payload<Callable>() : Callable();
}

Variant::operator Signal() const {
	return type == TYPE_SIGNAL ? *_payload<Signal>() : Signal();
}

Variant::operator Dictionary() const {
	return type == TYPE_DICTIONARY ? *_payload<Dictionary>() : Dictionary();
}

namespace {
// A packed element as the Variant it reads as in conversions and text.
template <typename T>
Variant packed_element(const T &p_value) {
	if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
		return Variant(int64_t(p_value));
	} else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
		return Variant(double(p_value));
	} else {
		return Variant(p_value);
	}
}

template <typename T>
Array packed_to_array(const Vector<T> &p_from) {
	Array array;
	ERR_FAIL_COND_V(array.resize(int(p_from.size())) != OK, Array());
	for (int64_t i = 0; i < p_from.size(); i++) {
		array[int(i)] = packed_element(p_from[i]);
	}
	return array;
}

// One member per target element type.
template <typename T>
T convert_element(const Variant &p_value) {
	if constexpr (std::is_same_v<T, String>) {
		return p_value.stringify(0);
	} else if constexpr (std::is_same_v<T, uint8_t>) {
		return uint8_t(p_value);
	} else if constexpr (std::is_same_v<T, int32_t>) {
		return int32_t(p_value);
	} else if constexpr (std::is_same_v<T, int64_t>) {
		return int64_t(p_value);
	} else if constexpr (std::is_same_v<T, float>) {
		return float(p_value);
	} else if constexpr (std::is_same_v<T, double>) {
		return double(p_value);
	} else {
		return p_value.operator T();
	}
}

template <typename TFrom, typename TTo>
void convert_packed_elements(const Vector<TFrom> &p_from, Vector<TTo> &r_to) {
	if (r_to.resize(p_from.size()) != OK) {
		return;
	}
	for (int64_t i = 0; i < p_from.size(); i++) {
		r_to.set(i, convert_element<TTo>(packed_element(p_from[i])));
	}
}

template <typename T>
Vector<T> convert_packed_array(const Variant &p_value) {
	Vector<T> result;
	switch (p_value.get_type()) {
		case Variant::TYPE_ARRAY: {
			const Array array = VIA::get_array(p_value);
			if (result.resize(array.size()) != OK) {
				return result;
			}
			for (int i = 0; i < array.size(); i++) {
				const Variant element = array[i];
				result.set(i, convert_element<T>(element));
			}
		} break;
		case Variant::TYPE_PACKED_BYTE_ARRAY:
			convert_packed_elements(VIA::get_packed<uint8_t>(p_value), result);
			break;
		case Variant::TYPE_PACKED_INT32_ARRAY:
			convert_packed_elements(VIA::get_packed<int32_t>(p_value), result);
			break;
		case Variant::TYPE_PACKED_INT64_ARRAY:
			convert_packed_elements(VIA::get_packed<int64_t>(p_value), result);
			break;
		case Variant::TYPE_PACKED_FLOAT32_ARRAY:
			convert_packed_elements(VIA::get_packed<float>(p_value), result);
			break;
		case Variant::TYPE_PACKED_FLOAT64_ARRAY:
			convert_packed_elements(VIA::get_packed<double>(p_value), result);
			break;
		case Variant::TYPE_PACKED_STRING_ARRAY:
			convert_packed_elements(VIA::get_packed<String>(p_value), result);
			break;
		case Variant::TYPE_PACKED_VECTOR2_ARRAY:
			convert_packed_elements(VIA::get_packed<Vector2>(p_value), result);
			break;
		case Variant::TYPE_PACKED_VECTOR3_ARRAY:
			convert_packed_elements(VIA::get_packed<Vector3>(p_value), result);
			break;
		case Variant::TYPE_PACKED_COLOR_ARRAY:
			convert_packed_elements(VIA::get_packed<Color>(p_value), result);
			break;
		case Variant::TYPE_PACKED_VECTOR4_ARRAY:
			convert_packed_elements(VIA::get_packed<Vector4>(p_value), result);
			break;
		default:
			break;
	}
	return result;
}
} // namespace

Variant::operator Array() const {
	switch (type) {
		case TYPE_ARRAY:
			return *_payload<Array>();
		case TYPE_PACKED_BYTE_ARRAY:
			return packed_to_array(VIA::get_packed<uint8_t>(*this));
		case TYPE_PACKED_INT32_ARRAY:
			return packed_to_array(VIA::get_packed<int32_t>(*this));
		case TYPE_PACKED_INT64_ARRAY:
			return packed_to_array(VIA::get_packed<int64_t>(*this));
		case TYPE_PACKED_FLOAT32_ARRAY:
			return packed_to_array(VIA::get_packed<float>(*this));
		case TYPE_PACKED_FLOAT64_ARRAY:
			return packed_to_array(VIA::get_packed<double>(*this));
		case TYPE_PACKED_STRING_ARRAY:
			return packed_to_array(VIA::get_packed<String>(*this));
		case TYPE_PACKED_VECTOR2_ARRAY:
			return packed_to_array(VIA::get_packed<Vector2>(*this));
		case TYPE_PACKED_VECTOR3_ARRAY:
			return packed_to_array(VIA::get_packed<Vector3>(*this));
		case TYPE_PACKED_COLOR_ARRAY:
			return packed_to_array(VIA::get_packed<Color>(*this));
		case TYPE_PACKED_VECTOR4_ARRAY:
			return packed_to_array(VIA::get_packed<Vector4>(*this));
		default:
			return Array();
	}
}

#define QN_VARIANT_PACKED_CONVERSION(m_type, m_elem, m_enum) \
	Variant::operator m_type() const {                       \
		if (type == m_enum) {                                \
			return VIA::get_packed<m_elem>(*this);           \
		}                                                    \
		return convert_packed_array<m_elem>(*this);          \
	}
QN_VARIANT_PACKED_CONVERSION(PackedByteArray, uint8_t, TYPE_PACKED_BYTE_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedInt32Array, int32_t, TYPE_PACKED_INT32_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedInt64Array, int64_t, TYPE_PACKED_INT64_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedFloat32Array, float, TYPE_PACKED_FLOAT32_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedFloat64Array, double, TYPE_PACKED_FLOAT64_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedStringArray, String, TYPE_PACKED_STRING_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedVector2Array, Vector2, TYPE_PACKED_VECTOR2_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedVector3Array, Vector3, TYPE_PACKED_VECTOR3_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedColorArray, Color, TYPE_PACKED_COLOR_ARRAY)
QN_VARIANT_PACKED_CONVERSION(PackedVector4Array, Vector4, TYPE_PACKED_VECTOR4_ARRAY)
#undef QN_VARIANT_PACKED_CONVERSION

Variant::operator Vector<RID>() const {
	const Array array = operator Array();
	Vector<RID> result;
	if (result.resize(array.size()) == OK) {
		for (int i = 0; i < array.size(); i++) {
			result.set(i, RID(array[i]));
		}
	}
	return result;
}

Variant::operator Vector<Plane>() const {
	const Array array = operator Array();
	Vector<Plane> result;
	if (result.resize(array.size()) == OK) {
		for (int i = 0; i < array.size(); i++) {
			const Variant &element = array[i];
			result.set(i, element.get_type() == TYPE_PLANE ? *element._payload<Plane>() : Plane());
		}
	}
	return result;
}

Variant::operator Vector<Variant>() const {
	const Array array = operator Array();
	Vector<Variant> result;
	if (result.resize(array.size()) == OK) {
		for (int i = 0; i < array.size(); i++) {
			result.set(i, array[i]);
		}
	}
	return result;
}

Variant::operator Vector<StringName>() const {
	const PackedStringArray strings = operator PackedStringArray();
	Vector<StringName> result;
	if (result.resize(strings.size()) == OK) {
		for (int64_t i = 0; i < strings.size(); i++) {
			result.set(i, StringName(strings[i]));
		}
	}
	return result;
}

// Construction by type.

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount,
		Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	r_base = Variant();
	if (p_type < 0 || p_type >= TYPE_MAX) {
		r_error.error = Callable::CallError::CALL_ERROR_NO_METHOD;
		return;
	}
	if (p_argcount == 0) {
		switch (p_type) {
			case TYPE_NIL:
				break;
			case TYPE_BOOL:
				r_base = Variant(false);
				break;
			case TYPE_INT:
				r_base = Variant(int64_t(0));
				break;
			case TYPE_FLOAT:
				r_base = Variant(0.0);
				break;
			case TYPE_STRING:
				r_base = Variant(String());
				break;
			case TYPE_VECTOR2:
				r_base = Variant(Vector2());
				break;
			case TYPE_VECTOR2I:
				r_base = Variant(Vector2i());
				break;
			case TYPE_RECT2:
				r_base = Variant(Rect2());
				break;
			case TYPE_RECT2I:
				r_base = Variant(Rect2i());
				break;
			case TYPE_VECTOR3:
				r_base = Variant(Vector3());
				break;
			case TYPE_VECTOR3I:
				r_base = Variant(Vector3i());
				break;
			case TYPE_TRANSFORM2D:
				r_base = Variant(Transform2D());
				break;
			case TYPE_VECTOR4:
				r_base = Variant(Vector4());
				break;
			case TYPE_VECTOR4I:
				r_base = Variant(Vector4i());
				break;
			case TYPE_PLANE:
				r_base = Variant(Plane());
				break;
			case TYPE_QUATERNION:
				r_base = Variant(Quaternion());
				break;
			case TYPE_AABB:
				r_base = Variant(AABB());
				break;
			case TYPE_BASIS:
				r_base = Variant(Basis());
				break;
			case TYPE_TRANSFORM3D:
				r_base = Variant(Transform3D());
				break;
			case TYPE_PROJECTION:
				r_base = Variant(Projection());
				break;
			case TYPE_COLOR:
				r_base = Variant(Color(0, 0, 0, 1));
				break;
			case TYPE_STRING_NAME:
				r_base = Variant(StringName());
				break;
			case TYPE_NODE_PATH:
				r_base = Variant(NodePath());
				break;
			case TYPE_RID:
				r_base = Variant(RID());
				break;
			case TYPE_OBJECT:
				r_base = Variant(static_cast<const Object *>(nullptr));
				break;
			case TYPE_CALLABLE:
				r_base = Variant(Callable());
				break;
			case TYPE_SIGNAL:
				r_base = Variant(Signal());
				break;
			case TYPE_DICTIONARY:
				r_base = Variant(Dictionary());
				break;
			case TYPE_ARRAY:
				r_base = Variant(Array());
				break;
			case TYPE_PACKED_BYTE_ARRAY:
				r_base = Variant(PackedByteArray());
				break;
			case TYPE_PACKED_INT32_ARRAY:
				r_base = Variant(PackedInt32Array());
				break;
			case TYPE_PACKED_INT64_ARRAY:
				r_base = Variant(PackedInt64Array());
				break;
			case TYPE_PACKED_FLOAT32_ARRAY:
				r_base = Variant(PackedFloat32Array());
				break;
			case TYPE_PACKED_FLOAT64_ARRAY:
				r_base = Variant(PackedFloat64Array());
				break;
			case TYPE_PACKED_STRING_ARRAY:
				r_base = Variant(PackedStringArray());
				break;
			case TYPE_PACKED_VECTOR2_ARRAY:
				r_base = Variant(PackedVector2Array());
				break;
			case TYPE_PACKED_VECTOR3_ARRAY:
				r_base = Variant(PackedVector3Array());
				break;
			case TYPE_PACKED_COLOR_ARRAY:
				r_base = Variant(PackedColorArray());
				break;
			case TYPE_PACKED_VECTOR4_ARRAY:
				r_base = Variant(PackedVector4Array());
				break;
			default:
				break;
		}
		return;
	}
	if (p_argcount == 1) {
		// The one-argument conversion constructors: the strict table's sources.
		const Variant &from = *p_args[0];
		if (!can_convert_strict(from.type, p_type) || p_type == TYPE_NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_BAD_ARGUMENT;
			r_error.arg_index = 0;
			r_error.expected_count = p_type;
			return;
		}
		switch (p_type) {
			case TYPE_BOOL:
				r_base = Variant(bool(from));
				break;
			case TYPE_INT:
				r_base = Variant(int64_t(from));
				break;
			case TYPE_FLOAT:
				r_base = Variant(double(from));
				break;
			case TYPE_STRING:
				r_base = Variant(String(from));
				break;
			case TYPE_VECTOR2:
				r_base = Variant(Vector2(from));
				break;
			case TYPE_VECTOR2I:
				r_base = Variant(Vector2i(from));
				break;
			case TYPE_RECT2:
				r_base = Variant(Rect2(from));
				break;
			case TYPE_RECT2I:
				r_base = Variant(Rect2i(from));
				break;
			case TYPE_VECTOR3:
				r_base = Variant(Vector3(from));
				break;
			case TYPE_VECTOR3I:
				r_base = Variant(Vector3i(from));
				break;
			case TYPE_TRANSFORM2D:
				r_base = Variant(from.operator Transform2D());
				break;
			case TYPE_VECTOR4:
				r_base = Variant(Vector4(from));
				break;
			case TYPE_VECTOR4I:
				r_base = Variant(Vector4i(from));
				break;
			case TYPE_PLANE:
				r_base = Variant(from.operator Plane());
				break;
			case TYPE_QUATERNION:
				r_base = Variant(from.operator Quaternion());
				break;
			case TYPE_AABB:
				r_base = Variant(from.operator AABB());
				break;
			case TYPE_BASIS:
				r_base = Variant(from.operator Basis());
				break;
			case TYPE_TRANSFORM3D:
				r_base = Variant(from.operator Transform3D());
				break;
			case TYPE_PROJECTION:
				r_base = Variant(from.operator Projection());
				break;
			case TYPE_COLOR:
				r_base = Variant(from.operator Color());
				break;
			case TYPE_STRING_NAME:
				r_base = Variant(from.operator StringName());
				break;
			case TYPE_NODE_PATH:
				r_base = Variant(from.operator NodePath());
				break;
			case TYPE_RID:
				r_base = Variant(from.operator RID());
				break;
			case TYPE_OBJECT:
				r_base = from.type == TYPE_OBJECT ? from : Variant(static_cast<const Object *>(nullptr));
				break;
			case TYPE_CALLABLE:
				r_base = Variant(from.operator Callable());
				break;
			case TYPE_SIGNAL:
				r_base = Variant(from.operator Signal());
				break;
			case TYPE_DICTIONARY:
				r_base = Variant(from.operator Dictionary());
				break;
			case TYPE_ARRAY:
				r_base = Variant(from.operator Array());
				break;
			case TYPE_PACKED_BYTE_ARRAY:
				r_base = Variant(from.operator PackedByteArray());
				break;
			case TYPE_PACKED_INT32_ARRAY:
				r_base = Variant(from.operator PackedInt32Array());
				break;
			case TYPE_PACKED_INT64_ARRAY:
				r_base = Variant(from.operator PackedInt64Array());
				break;
			case TYPE_PACKED_FLOAT32_ARRAY:
				r_base = Variant(from.operator PackedFloat32Array());
				break;
			case TYPE_PACKED_FLOAT64_ARRAY:
				r_base = Variant(from.operator PackedFloat64Array());
				break;
			case TYPE_PACKED_STRING_ARRAY:
				r_base = Variant(from.operator PackedStringArray());
				break;
			case TYPE_PACKED_VECTOR2_ARRAY:
				r_base = Variant(from.operator PackedVector2Array());
				break;
			case TYPE_PACKED_VECTOR3_ARRAY:
				r_base = Variant(from.operator PackedVector3Array());
				break;
			case TYPE_PACKED_COLOR_ARRAY:
				r_base = Variant(from.operator PackedColorArray());
				break;
			case TYPE_PACKED_VECTOR4_ARRAY:
				r_base = Variant(from.operator PackedVector4Array());
				break;
			default:
				break;
		}
		return;
	}
	r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGS;
	r_error.expected_count = 1;
}

// Duplication.

Variant Variant::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0, 0);
}

Variant Variant::recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const {
	switch (type) {
		case TYPE_OBJECT: {
			if (p_deep_subresources_mode != 0 || p_recursion_count == 0) {
				Object *object = get_validated_object();
				if (object && object->has_ancestry(Object::AncestralClass::RESOURCE)) {
					ERR_FAIL_NULL_BRIDGE_V(duplicate_resource, *this);
					return variant_object_bridge.duplicate_resource(*this, p_deep, p_deep_subresources_mode, p_recursion_count);
				}
			}
			return *this;
		}
		case TYPE_DICTIONARY:
			return _payload<Dictionary>()->recursive_duplicate(p_deep, p_deep_subresources_mode, p_recursion_count);
		case TYPE_ARRAY:
			return _payload<Array>()->recursive_duplicate(p_deep, p_deep_subresources_mode, p_recursion_count);
		case TYPE_PACKED_BYTE_ARRAY:
			return PackedByteArray(VIA::get_packed<uint8_t>(*this));
		case TYPE_PACKED_INT32_ARRAY:
			return PackedInt32Array(VIA::get_packed<int32_t>(*this));
		case TYPE_PACKED_INT64_ARRAY:
			return PackedInt64Array(VIA::get_packed<int64_t>(*this));
		case TYPE_PACKED_FLOAT32_ARRAY:
			return PackedFloat32Array(VIA::get_packed<float>(*this));
		case TYPE_PACKED_FLOAT64_ARRAY:
			return PackedFloat64Array(VIA::get_packed<double>(*this));
		case TYPE_PACKED_STRING_ARRAY:
			return PackedStringArray(VIA::get_packed<String>(*this));
		case TYPE_PACKED_VECTOR2_ARRAY:
			return PackedVector2Array(VIA::get_packed<Vector2>(*this));
		case TYPE_PACKED_VECTOR3_ARRAY:
			return PackedVector3Array(VIA::get_packed<Vector3>(*this));
		case TYPE_PACKED_COLOR_ARRAY:
			return PackedColorArray(VIA::get_packed<Color>(*this));
		case TYPE_PACKED_VECTOR4_ARRAY:
			return PackedVector4Array(VIA::get_packed<Vector4>(*this));
		default:
			return *this;
	}
}
