// The comparison operators of the operator table: "==", "!=" and the orderings. Other
// operators are not registered here yet and evaluate as invalid.

#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include <cstring>

typedef VariantInternalAccess VIA;

namespace {
typedef Variant V;

bool packed_bytes_equal(const void *p_a, const void *p_b, size_t p_bytes) {
	return p_bytes == 0 || p_a == p_b || memcmp(p_a, p_b, p_bytes) == 0;
}

template <typename T>
bool packed_equals(const Variant &p_a, const Variant &p_b) {
	const Vector<T> &a = VIA::get_packed<T>(p_a);
	const Vector<T> &b = VIA::get_packed<T>(p_b);
	if (a.size() != b.size()) {
		return false;
	}
	if constexpr (std::is_arithmetic_v<T>) {
		// Bit patterns: a NaN equals the same NaN, -0.0 differs from 0.0.
		return packed_bytes_equal(a.ptr(), b.ptr(), size_t(a.size()) * sizeof(T));
	} else {
		for (int64_t i = 0; i < a.size(); i++) {
			if (!(a[i] == b[i])) {
				return false;
			}
		}
		return true;
	}
}

// Lexicographic ordering of the vector types: the last component decides with the
// operator itself.
template <typename T, int N>
bool vector_order(const T &p_a, const T &p_b, Variant::Operator p_op) {
	const auto comp = [](const T &p_v, int p_i) {
		if constexpr (N == 2) {
			return p_i == 0 ? p_v.x : p_v.y;
		} else if constexpr (N == 3) {
			return p_i == 0 ? p_v.x : (p_i == 1 ? p_v.y : p_v.z);
		} else {
			return p_i == 0 ? p_v.x : (p_i == 1 ? p_v.y : (p_i == 2 ? p_v.z : p_v.w));
		}
	};
	for (int i = 0; i < N - 1; i++) {
		const auto a = comp(p_a, i);
		const auto b = comp(p_b, i);
		if (!(a == b)) {
			return (p_op == Variant::OP_LESS || p_op == Variant::OP_LESS_EQUAL) ? a < b : a > b;
		}
	}
	const auto a = comp(p_a, N - 1);
	const auto b = comp(p_b, N - 1);
	switch (p_op) {
		case Variant::OP_LESS:
			return a < b;
		case Variant::OP_LESS_EQUAL:
			return a <= b;
		case Variant::OP_GREATER:
			return a > b;
		default:
			return a >= b;
	}
}

bool string_less(const String &p_a, const String &p_b) {
	const char32_t *a = p_a.get_data();
	const char32_t *b = p_b.get_data();
	while (true) {
		if (*a == 0 && *b == 0) {
			return false;
		}
		if (*a == 0) {
			return true;
		}
		if (*b == 0) {
			return false;
		}
		if (*a != *b) {
			return uint32_t(*a) < uint32_t(*b);
		}
		a++;
		b++;
	}
}

// Equality of a registered pair; false in r_valid when the pair has no "==".
bool evaluate_equal(const Variant &p_a, const Variant &p_b, bool &r_valid) {
	r_valid = true;
	const V::Type ta = p_a.get_type();
	const V::Type tb = p_b.get_type();
	if (ta == V::TYPE_NIL || tb == V::TYPE_NIL) {
		if (ta == tb) {
			return true;
		}
		const Variant &other = ta == V::TYPE_NIL ? p_b : p_a;
		if (other.get_type() == V::TYPE_OBJECT) {
			return other.get_validated_object() == nullptr;
		}
		return false;
	}
	if (ta != tb) {
		if (ta == V::TYPE_INT && tb == V::TYPE_FLOAT) {
			return double(VIA::get_int(p_a)) == VIA::get_float(p_b);
		}
		if (ta == V::TYPE_FLOAT && tb == V::TYPE_INT) {
			return VIA::get_float(p_a) == double(VIA::get_int(p_b));
		}
		if (ta == V::TYPE_STRING && tb == V::TYPE_STRING_NAME) {
			return VIA::get_string(p_a) == String(VIA::get_string_name(p_b));
		}
		if (ta == V::TYPE_STRING_NAME && tb == V::TYPE_STRING) {
			return String(VIA::get_string_name(p_a)) == VIA::get_string(p_b);
		}
		r_valid = false;
		return false;
	}
	switch (ta) {
		case V::TYPE_BOOL:
			return VIA::get_bool(p_a) == VIA::get_bool(p_b);
		case V::TYPE_INT:
			return VIA::get_int(p_a) == VIA::get_int(p_b);
		case V::TYPE_FLOAT:
			return VIA::get_float(p_a) == VIA::get_float(p_b);
		case V::TYPE_STRING:
			return VIA::get_string(p_a) == VIA::get_string(p_b);
		case V::TYPE_VECTOR2:
			return *VIA::payload<Vector2>(p_a) == *VIA::payload<Vector2>(p_b);
		case V::TYPE_VECTOR2I:
			return *VIA::payload<Vector2i>(p_a) == *VIA::payload<Vector2i>(p_b);
		case V::TYPE_RECT2:
			return *VIA::payload<Rect2>(p_a) == *VIA::payload<Rect2>(p_b);
		case V::TYPE_RECT2I:
			return *VIA::payload<Rect2i>(p_a) == *VIA::payload<Rect2i>(p_b);
		case V::TYPE_VECTOR3:
			return *VIA::payload<Vector3>(p_a) == *VIA::payload<Vector3>(p_b);
		case V::TYPE_VECTOR3I:
			return *VIA::payload<Vector3i>(p_a) == *VIA::payload<Vector3i>(p_b);
		case V::TYPE_TRANSFORM2D:
			return VIA::get_transform2d(p_a) == VIA::get_transform2d(p_b);
		case V::TYPE_VECTOR4:
			return *VIA::payload<Vector4>(p_a) == *VIA::payload<Vector4>(p_b);
		case V::TYPE_VECTOR4I:
			return *VIA::payload<Vector4i>(p_a) == *VIA::payload<Vector4i>(p_b);
		case V::TYPE_PLANE:
			return *VIA::payload<Plane>(p_a) == *VIA::payload<Plane>(p_b);
		case V::TYPE_QUATERNION:
			return *VIA::payload<Quaternion>(p_a) == *VIA::payload<Quaternion>(p_b);
		case V::TYPE_AABB:
			return VIA::get_aabb(p_a) == VIA::get_aabb(p_b);
		case V::TYPE_BASIS:
			return VIA::get_basis(p_a) == VIA::get_basis(p_b);
		case V::TYPE_TRANSFORM3D:
			return VIA::get_transform3d(p_a) == VIA::get_transform3d(p_b);
		case V::TYPE_PROJECTION:
			return VIA::get_projection(p_a) == VIA::get_projection(p_b);
		case V::TYPE_COLOR:
			return *VIA::payload<Color>(p_a) == *VIA::payload<Color>(p_b);
		case V::TYPE_STRING_NAME:
			return VIA::get_string_name(p_a) == VIA::get_string_name(p_b);
		case V::TYPE_NODE_PATH:
			return VIA::get_node_path(p_a) == VIA::get_node_path(p_b);
		case V::TYPE_RID:
			return *VIA::payload<RID>(p_a) == *VIA::payload<RID>(p_b);
		case V::TYPE_OBJECT:
			return p_a.get_validated_object() == p_b.get_validated_object();
		case V::TYPE_CALLABLE:
			return VIA::get_callable(p_a) == VIA::get_callable(p_b);
		case V::TYPE_SIGNAL:
			return VIA::get_signal(p_a) == VIA::get_signal(p_b);
		case V::TYPE_DICTIONARY:
			return VIA::get_dictionary(p_a).recursive_equal(VIA::get_dictionary(p_b), 0);
		case V::TYPE_ARRAY:
			return VIA::get_array(p_a).recursive_equal(VIA::get_array(p_b), 0);
		case V::TYPE_PACKED_BYTE_ARRAY:
			return packed_equals<uint8_t>(p_a, p_b);
		case V::TYPE_PACKED_INT32_ARRAY:
			return packed_equals<int32_t>(p_a, p_b);
		case V::TYPE_PACKED_INT64_ARRAY:
			return packed_equals<int64_t>(p_a, p_b);
		case V::TYPE_PACKED_FLOAT32_ARRAY:
			return packed_equals<float>(p_a, p_b);
		case V::TYPE_PACKED_FLOAT64_ARRAY:
			return packed_equals<double>(p_a, p_b);
		case V::TYPE_PACKED_STRING_ARRAY:
			return packed_equals<String>(p_a, p_b);
		case V::TYPE_PACKED_VECTOR2_ARRAY:
			return packed_equals<Vector2>(p_a, p_b);
		case V::TYPE_PACKED_VECTOR3_ARRAY:
			return packed_equals<Vector3>(p_a, p_b);
		case V::TYPE_PACKED_COLOR_ARRAY:
			return packed_equals<Color>(p_a, p_b);
		case V::TYPE_PACKED_VECTOR4_ARRAY:
			return packed_equals<Vector4>(p_a, p_b);
		default:
			r_valid = false;
			return false;
	}
}

bool evaluate_order(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool &r_valid) {
	r_valid = true;
	const V::Type ta = p_a.get_type();
	const V::Type tb = p_b.get_type();
	const bool less = p_op == V::OP_LESS;
	const bool less_equal = p_op == V::OP_LESS_EQUAL;
	const bool greater = p_op == V::OP_GREATER;
	if ((ta == V::TYPE_INT || ta == V::TYPE_FLOAT) && (tb == V::TYPE_INT || tb == V::TYPE_FLOAT)) {
		if (ta == V::TYPE_INT && tb == V::TYPE_INT) {
			const int64_t a = VIA::get_int(p_a);
			const int64_t b = VIA::get_int(p_b);
			return less ? a < b : (less_equal ? a <= b : (greater ? a > b : a >= b));
		}
		const double a = ta == V::TYPE_INT ? double(VIA::get_int(p_a)) : VIA::get_float(p_a);
		const double b = tb == V::TYPE_INT ? double(VIA::get_int(p_b)) : VIA::get_float(p_b);
		return less ? a < b : (less_equal ? a <= b : (greater ? a > b : a >= b));
	}
	if (ta != tb) {
		r_valid = false;
		return false;
	}
	switch (ta) {
		case V::TYPE_BOOL: {
			if (less_equal || p_op == V::OP_GREATER_EQUAL) {
				r_valid = false;
				return false;
			}
			const bool a = VIA::get_bool(p_a);
			const bool b = VIA::get_bool(p_b);
			return less ? (!a && b) : (a && !b);
		}
		case V::TYPE_STRING: {
			const String &a = VIA::get_string(p_a);
			const String &b = VIA::get_string(p_b);
			return less ? string_less(a, b) : (less_equal ? !string_less(b, a) : (greater ? string_less(b, a) : !string_less(a, b)));
		}
		case V::TYPE_STRING_NAME: {
			const uintptr_t a = uintptr_t(VIA::get_string_name(p_a).data_unique_pointer());
			const uintptr_t b = uintptr_t(VIA::get_string_name(p_b).data_unique_pointer());
			return less ? a < b : (less_equal ? a <= b : (greater ? a > b : a >= b));
		}
		case V::TYPE_VECTOR2:
			return vector_order<Vector2, 2>(*VIA::payload<Vector2>(p_a), *VIA::payload<Vector2>(p_b), p_op);
		case V::TYPE_VECTOR2I:
			return vector_order<Vector2i, 2>(*VIA::payload<Vector2i>(p_a), *VIA::payload<Vector2i>(p_b), p_op);
		case V::TYPE_VECTOR3:
			return vector_order<Vector3, 3>(*VIA::payload<Vector3>(p_a), *VIA::payload<Vector3>(p_b), p_op);
		case V::TYPE_VECTOR3I:
			return vector_order<Vector3i, 3>(*VIA::payload<Vector3i>(p_a), *VIA::payload<Vector3i>(p_b), p_op);
		case V::TYPE_VECTOR4:
			return vector_order<Vector4, 4>(*VIA::payload<Vector4>(p_a), *VIA::payload<Vector4>(p_b), p_op);
		case V::TYPE_VECTOR4I:
			return vector_order<Vector4i, 4>(*VIA::payload<Vector4i>(p_a), *VIA::payload<Vector4i>(p_b), p_op);
		case V::TYPE_RID: {
			const uint64_t a = VIA::payload<RID>(p_a)->get_id();
			const uint64_t b = VIA::payload<RID>(p_b)->get_id();
			return less ? a < b : (less_equal ? a <= b : (greater ? a > b : a >= b));
		}
		case V::TYPE_ARRAY: {
			const Array &a = VIA::get_array(p_a);
			const Array &b = VIA::get_array(p_b);
			return less ? a < b : (less_equal ? a <= b : (greater ? a > b : a >= b));
		}
		default:
			r_valid = false;
			return false;
	}
}

const char *const operator_names[Variant::OP_MAX] = {
	"==",
	"!=",
	"<",
	"<=",
	">",
	">=",
	"+",
	"-",
	"*",
	"/",
	"unary-",
	"unary+",
	"%",
	"**",
	"<<",
	">>",
	"&",
	"|",
	"^",
	"~",
	"and",
	"or",
	"xor",
	"not",
	"in",
};
} // namespace

String Variant::get_operator_name(Operator p_op) {
	ERR_FAIL_INDEX_V(p_op, OP_MAX, String());
	return String(operator_names[p_op]);
}

void Variant::evaluate(Operator p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	const int type_a = p_a.get_type();
	const int type_b = p_b.get_type();
	r_valid = false;
	ERR_FAIL_INDEX(p_op, Variant::OP_MAX);
	ERR_FAIL_INDEX(type_a, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX(type_b, Variant::VARIANT_MAX);
	bool answer = false;
	switch (p_op) {
		case OP_EQUAL:
			answer = evaluate_equal(p_a, p_b, r_valid);
			break;
		case OP_NOT_EQUAL:
			answer = !evaluate_equal(p_a, p_b, r_valid);
			break;
		case OP_LESS:
		case OP_LESS_EQUAL:
		case OP_GREATER:
		case OP_GREATER_EQUAL:
			answer = evaluate_order(p_op, p_a, p_b, r_valid);
			break;
		default:
			r_valid = false;
			break;
	}
	if (r_valid) {
		r_ret = Variant(answer);
	} else {
		r_ret = Variant();
	}
}

Variant Variant::evaluate(Operator p_op, const Variant &p_a, const Variant &p_b) {
	Variant ret;
	bool valid = false;
	evaluate(p_op, p_a, p_b, ret, valid);
	return ret;
}

bool Variant::operator==(const Variant &p_variant) const {
	return hash_compare(p_variant);
}

bool Variant::operator<(const Variant &p_variant) const {
	return variant_less(*this, p_variant);
}
