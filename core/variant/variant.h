#pragma once

// Variant: the engine's dynamic value. A 32-bit type number and a 16-byte payload;
// values of up to 16 bytes are held inline, the five large math types in pooled
// blocks, packed arrays in a shared holder, objects by id (and by reference for
// RefCounted objects).

#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/object/object_id.h"
#include "core/reporting/error_list.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/rid.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"

#include <atomic>
#include <cstdint>

class Object;
struct Transform2D;
struct AABB;
struct Basis;
struct Transform3D;
struct Projection;

// A triangle of three vertices (the element of the triangle-list constructor).
struct Face3 {
	Vector3 vertex[3];
};

typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
typedef Vector<String> PackedStringArray;
typedef Vector<Vector2> PackedVector2Array;
typedef Vector<Vector3> PackedVector3Array;
typedef Vector<Color> PackedColorArray;
typedef Vector<Vector4> PackedVector4Array;

class Variant {
public:
	enum Type : int32_t {
		TYPE_NIL = 0,
		TYPE_BOOL = 1,
		TYPE_INT = 2,
		TYPE_FLOAT = 3,
		TYPE_STRING = 4,
		TYPE_VECTOR2 = 5,
		TYPE_VECTOR2I = 6,
		TYPE_RECT2 = 7,
		TYPE_RECT2I = 8,
		TYPE_VECTOR3 = 9,
		TYPE_VECTOR3I = 10,
		TYPE_TRANSFORM2D = 11,
		TYPE_VECTOR4 = 12,
		TYPE_VECTOR4I = 13,
		TYPE_PLANE = 14,
		TYPE_QUATERNION = 15,
		TYPE_AABB = 16,
		TYPE_BASIS = 17,
		TYPE_TRANSFORM3D = 18,
		TYPE_PROJECTION = 19,
		TYPE_COLOR = 20,
		TYPE_STRING_NAME = 21,
		TYPE_NODE_PATH = 22,
		TYPE_RID = 23,
		TYPE_OBJECT = 24,
		TYPE_CALLABLE = 25,
		TYPE_SIGNAL = 26,
		TYPE_DICTIONARY = 27,
		TYPE_ARRAY = 28,
		TYPE_PACKED_BYTE_ARRAY = 29,
		TYPE_PACKED_INT32_ARRAY = 30,
		TYPE_PACKED_INT64_ARRAY = 31,
		TYPE_PACKED_FLOAT32_ARRAY = 32,
		TYPE_PACKED_FLOAT64_ARRAY = 33,
		TYPE_PACKED_STRING_ARRAY = 34,
		TYPE_PACKED_VECTOR2_ARRAY = 35,
		TYPE_PACKED_VECTOR3_ARRAY = 36,
		TYPE_PACKED_COLOR_ARRAY = 37,
		TYPE_PACKED_VECTOR4_ARRAY = 38,
		TYPE_MAX = 39, // also "no type"
	};
	// The count as reports name it.
	static constexpr int VARIANT_MAX = TYPE_MAX;

	enum Operator : int32_t {
		OP_EQUAL = 0,
		OP_NOT_EQUAL = 1,
		OP_LESS = 2,
		OP_LESS_EQUAL = 3,
		OP_GREATER = 4,
		OP_GREATER_EQUAL = 5,
		OP_ADD = 6,
		OP_SUBTRACT = 7,
		OP_MULTIPLY = 8,
		OP_DIVIDE = 9,
		OP_NEGATE = 10,
		OP_POSITIVE = 11,
		OP_MODULE = 12,
		OP_POWER = 13,
		OP_SHIFT_LEFT = 14,
		OP_SHIFT_RIGHT = 15,
		OP_BIT_AND = 16,
		OP_BIT_OR = 17,
		OP_BIT_XOR = 18,
		OP_BIT_NEGATE = 19,
		OP_AND = 20,
		OP_OR = 21,
		OP_XOR = 22,
		OP_NOT = 23,
		OP_IN = 24,
		OP_MAX = 25,
	};

	// Nesting limit of the recursive container operations.
	static constexpr int MAX_RECURSION_DEPTH = 100;

	// Shared holder of one packed array; Variants that copy each other share it.
	struct PackedArrayRefBase {
		std::atomic<uint32_t> refcount{ 1 };
		virtual ~PackedArrayRefBase() {}
		// Takes a reference unless the count already reached zero (or would wrap).
		bool reference();
		// True when the caller must delete the holder.
		bool unreference() { return refcount.fetch_sub(1, std::memory_order_acq_rel) == 1; }
	};
	template <typename T>
	struct PackedArrayRef : public PackedArrayRefBase {
		Vector<T> array;
		PackedArrayRef() {}
		explicit PackedArrayRef(const Vector<T> &p_from) :
				array(p_from) {}
	};

	// Payload of TYPE_OBJECT.
	struct ObjData {
		ObjectID id;
		Object *obj = nullptr;
	};

private:
	Type type = TYPE_NIL;

	union {
		bool _bool;
		int64_t _int;
		double _float;
		Transform2D *_transform2d;
		AABB *_aabb;
		Basis *_basis;
		Transform3D *_transform3d;
		Projection *_projection;
		PackedArrayRefBase *packed_array;
		void *_ptr;
		alignas(8) uint8_t _mem[16];
	} _data;

	static_assert(sizeof(ObjData) == 16, "the object slot fills the payload");

	template <typename T>
	T *_payload() { return reinterpret_cast<T *>(_data._mem); }
	template <typename T>
	const T *_payload() const { return reinterpret_cast<const T *>(_data._mem); }

	ObjData &_get_obj() { return *_payload<ObjData>(); }
	const ObjData &_get_obj() const { return *_payload<ObjData>(); }

	void _zero_payload() {
		for (uint8_t &b : _data._mem) {
			b = 0;
		}
	}
	void _clear_internal();
	void _copy_from(const Variant &p_variant);
public:
	// The types whose payload owns something (String, the pooled math types, names,
	// paths, objects, callables, signals, containers and packed arrays).
	static constexpr uint64_t CLEAR_TYPES = (uint64_t(1) << TYPE_STRING) | (uint64_t(1) << TYPE_TRANSFORM2D) |
			(uint64_t(1) << TYPE_AABB) | (uint64_t(1) << TYPE_BASIS) | (uint64_t(1) << TYPE_TRANSFORM3D) |
			(uint64_t(1) << TYPE_PROJECTION) | (uint64_t(1) << TYPE_STRING_NAME) | (uint64_t(1) << TYPE_NODE_PATH) |
			(uint64_t(1) << TYPE_OBJECT) | (uint64_t(1) << TYPE_CALLABLE) | (uint64_t(1) << TYPE_SIGNAL) |
			(uint64_t(1) << TYPE_DICTIONARY) | (uint64_t(1) << TYPE_ARRAY) |
			(((uint64_t(1) << (TYPE_PACKED_VECTOR4_ARRAY + 1)) - 1) & ~((uint64_t(1) << TYPE_PACKED_BYTE_ARRAY) - 1));
	static constexpr bool _type_needs_clear(Type p_type) {
		return uint32_t(p_type) < 64 && ((CLEAR_TYPES >> uint32_t(p_type)) & 1) != 0;
	}

private:
	void _object_data_set(Object *p_object);
	void _object_ref_assign(const ObjData &p_other);
	void _object_ref_release();
	template <typename T>
	void _init_packed(const Vector<T> &p_array);

	friend struct VariantInternalAccess;

public:
	// Type names and the type table.
	static String get_type_name(Type p_type);
	static Type get_type_by_name(const String &p_name);
	static bool is_type_shared(Type p_type);

	Type get_type() const { return type; }
	bool is_shared() const { return is_type_shared(type); }
	bool is_ref_counted() const;
	bool is_null() const { return type == TYPE_NIL; }
	bool is_zero() const;
	bool is_one() const;
	// Text form (recursion count 0 at the outermost value).
	String stringify(int p_recursion_count = 0) const;

	// The object slot.
	Object *get_validated_object() const;
	Object *get_validated_object_with_check(bool &r_previously_freed) const;
	// The stored pointer without any check; null for other types.
	Object *get_object() const { return type == TYPE_OBJECT ? _get_obj().obj : nullptr; }
	// The slot's id, even of a freed object; null id for other types.
	ObjectID get_object_instance_id() const { return type == TYPE_OBJECT ? _get_obj().id : ObjectID(); }

	// Replaces the value by its type's zero, keeping the type.
	void zero();
	// Releases the payload and becomes Nil.
	void clear();

	// Hash and comparisons.
	uint32_t hash() const;
	uint32_t recursive_hash(int p_recursion_count) const;
	bool hash_compare(const Variant &p_variant, int p_recursion_count = 0, bool p_semantic_comparison = true) const;
	bool identity_compare(const Variant &p_variant) const;

	// The exact comparison of hashed keys (hash_compare): types must match, NaN equals NaN.
	bool operator==(const Variant &p_variant) const;
	bool operator!=(const Variant &p_variant) const { return !(*this == p_variant); }
	// The sorting order: type number first, then "<" of the operator table.
	bool operator<(const Variant &p_variant) const;

	// Operator table evaluation; r_valid false (and r_ret Nil) for pairs without an evaluator.
	static void evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	static Variant evaluate(Operator p_op, const Variant &p_a, const Variant &p_b);
	static String get_operator_name(Operator p_op);

	// Conversions tables.
	static bool can_convert(Type p_from, Type p_to);
	static bool can_convert_strict(Type p_from, Type p_to);

	// Builds a value of p_type from the arguments; no arguments give the type's default.
	static void construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount,
			Callable::CallError &r_error);
	// Duplicate of containers (deep or not); other values are copied.
	Variant duplicate(bool p_deep = false) const;
	Variant recursive_duplicate(bool p_deep, int p_deep_subresources_mode, int p_recursion_count) const;

	// Conversions to typed values (never fail: other sources give the target's default).
	operator bool() const;
	operator int8_t() const;
	operator uint8_t() const;
	operator int16_t() const;
	operator uint16_t() const;
	operator int32_t() const;
	operator uint32_t() const;
	operator int64_t() const;
	operator uint64_t() const;
	operator long long() const;
	operator unsigned long long() const;
	operator float() const;
	operator double() const;
	operator ObjectID() const;
	operator String() const;
	operator StringName() const;
	operator NodePath() const;
	operator RID() const;
	operator Vector2() const;
	operator Vector2i() const;
	operator Rect2() const;
	operator Rect2i() const;
	operator Vector3() const;
	operator Vector3i() const;
	operator Vector4() const;
	operator Vector4i() const;
	operator Transform2D() const;
	operator Plane() const;
	operator Quaternion() const;
	operator AABB() const;
	operator Basis() const;
	operator Transform3D() const;
	operator Projection() const;
	operator Color() const;
	operator Object *() const;
	operator Callable() const;
	operator Signal() const;
	operator Dictionary() const;
	operator Array() const;
	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;
	operator PackedVector2Array() const;
	operator PackedVector3Array() const;
	operator PackedColorArray() const;
	operator PackedVector4Array() const;
	operator Vector<RID>() const;
	operator Vector<Plane>() const;
	operator Vector<Variant>() const;
	operator Vector<StringName>() const;

	// Assignment and construction.
	Variant &operator=(const Variant &p_variant);
	Variant &operator=(Variant &&p_variant) noexcept;

	Variant() { _zero_payload(); }
	Variant(const Variant &p_variant) {
		if (!_type_needs_clear(p_variant.type)) {
			// Inline payloads copy as bytes.
			type = p_variant.type;
			_data = p_variant._data;
			return;
		}
		_zero_payload();
		_copy_from(p_variant);
	}
	Variant(Variant &&p_variant) noexcept;
	Variant(bool p_bool);
	Variant(int8_t p_int);
	Variant(uint8_t p_int);
	Variant(int16_t p_int);
	Variant(uint16_t p_int);
	Variant(int32_t p_int);
	Variant(uint32_t p_int);
	Variant(int64_t p_int);
	Variant(uint64_t p_int);
	Variant(long long p_int);
	Variant(unsigned long long p_int);
	Variant(const ObjectID &p_id); // TYPE_INT holding the id's bits
	Variant(float p_float);
	Variant(double p_float);
	Variant(const String &p_string);
	Variant(const char *p_string); // Latin-1
	Variant(const char32_t *p_string);
	Variant(const StringName &p_name);
	Variant(const NodePath &p_path);
	Variant(const RID &p_rid);
	Variant(const Vector2 &p_vector);
	Variant(const Vector2i &p_vector);
	Variant(const Rect2 &p_rect);
	Variant(const Rect2i &p_rect);
	Variant(const Vector3 &p_vector);
	Variant(const Vector3i &p_vector);
	Variant(const Vector4 &p_vector);
	Variant(const Vector4i &p_vector);
	Variant(const Transform2D &p_transform);
	Variant(const Plane &p_plane);
	Variant(const Quaternion &p_quaternion);
	Variant(const AABB &p_aabb);
	Variant(const Basis &p_basis);
	Variant(const Transform3D &p_transform);
	Variant(const Projection &p_projection);
	Variant(const Color &p_color);
	Variant(const Object *p_object);
	template <typename T>
	Variant(const Ref<T> &p_ref) :
			Variant(static_cast<const Object *>(p_ref.ptr())) {}
	Variant(const Callable &p_callable);
	Variant(const Signal &p_signal);
	Variant(const Dictionary &p_dictionary);
	Variant(const Array &p_array);
	Variant(const PackedByteArray &p_array);
	Variant(const PackedInt32Array &p_array);
	Variant(const PackedInt64Array &p_array);
	Variant(const PackedFloat32Array &p_array);
	Variant(const PackedFloat64Array &p_array);
	Variant(const PackedStringArray &p_array);
	Variant(const PackedVector2Array &p_array);
	Variant(const PackedVector3Array &p_array);
	Variant(const PackedColorArray &p_array);
	Variant(const PackedVector4Array &p_array);
	Variant(const Vector<Plane> &p_array); // an Array of Planes
	Variant(const Vector<Face3> &p_faces); // three vertices per triangle
	Variant(const Vector<Variant> &p_array); // an Array
	Variant(const Vector<StringName> &p_array); // a PackedStringArray
	Variant(const Vector<RID> &p_array); // an Array of RIDs
	~Variant() {
		if (_type_needs_clear(type)) {
			_clear_internal();
		}
	}
};

// Names of the value layer used across the engine.
String variant_type_name_of(Variant::Type p_type);
Variant::Type variant_type_from_name(const String &p_name);
bool variant_is_type_shared(Variant::Type p_type);
bool variant_can_convert(Variant::Type p_from, Variant::Type p_to);
bool variant_can_convert_strict(Variant::Type p_from, Variant::Type p_to);

// Hashes and hash-based comparisons of values (containers and objects included).
uint32_t variant_hash(const Variant &p_variant);
uint32_t variant_recursive_hash(const Variant &p_variant, int p_recursion_count);
bool variant_hash_compare(const Variant &p_a, const Variant &p_b);
bool variant_compute_hash_compare(const Variant &p_a, const Variant &p_b, int p_recursion_count,
		bool p_semantic_comparison);
bool variant_identity_compare(const Variant &p_a, const Variant &p_b);
bool variant_less(const Variant &p_a, const Variant &p_b);
bool string_like_variant_equal(const Variant &p_a, const Variant &p_b);
bool string_like_variant_less(const Variant &p_a, const Variant &p_b);
// Text of a container element: strings quoted and escaped, names with "&", paths with "^".
String variant_stringify_nested(const Variant &p_variant, int p_recursion_count);
// Message for a failed call.
String variant_get_call_error_text(const Object *p_base, const StringName &p_method, const Variant **p_argptrs,
		int p_argcount, const Callable::CallError &p_error);
String variant_get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount,
		const Callable::CallError &p_error);

// Hasher and comparators for hash tables keyed by Variant.
struct VariantHasher {
	static uint32_t hash(const Variant &p_variant) { return p_variant.hash(); }
};
// Exact comparison: 1 and 1.0 are different keys, NaN keys are found again.
struct VariantComparator {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs) { return p_lhs.hash_compare(p_rhs); }
};
// A String and a StringName of the same text are one key.
struct StringLikeVariantComparator {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs) { return string_like_variant_equal(p_lhs, p_rhs); }
};

// Start-up and shut-down of the Variant tables.
void variant_register_types();
void variant_unregister_types();

template <typename... VarArgs>
Variant Callable::call(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	Variant ret;
	CallError ce;
	callp(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), ret, ce);
	return ret;
}

template <typename... VarArgs>
Error Callable::call_deferred(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return call_deferred_args(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}

template <typename... VarArgs>
Callable Callable::bind(VarArgs... p_args) const {
	Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (uint32_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return bind_args(sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
}
