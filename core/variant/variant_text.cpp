// Text form, hashing and comparisons of Variant values, and the failed-call messages.

#include "core/object/object.h"
#include "core/variant/murmur_hash.h"
#include "core/variant/object_bridge.h"
#include "core/variant/variant_internal.h"

typedef VariantInternalAccess VIA;

// Text form.

namespace {
String real_text(float p_value, bool p_trailing = true) {
	return String::num_real(p_value, p_trailing);
}

String vector2_text(const Vector2 &p_v) {
	return "(" + real_text(p_v.x) + ", " + real_text(p_v.y) + ")";
}

String vector3_text(const Vector3 &p_v) {
	return "(" + real_text(p_v.x) + ", " + real_text(p_v.y) + ", " + real_text(p_v.z) + ")";
}

String vector4_text(const Vector4 &p_v) {
	return "(" + real_text(p_v.x) + ", " + real_text(p_v.y) + ", " + real_text(p_v.z) + ", " + real_text(p_v.w) + ")";
}

String vector2i_text(const Vector2i &p_v) {
	return "(" + String::itos(p_v.x) + ", " + String::itos(p_v.y) + ")";
}

String vector3i_text(const Vector3i &p_v) {
	return "(" + String::itos(p_v.x) + ", " + String::itos(p_v.y) + ", " + String::itos(p_v.z) + ")";
}

String vector4i_text(const Vector4i &p_v) {
	return "(" + String::itos(p_v.x) + ", " + String::itos(p_v.y) + ", " + String::itos(p_v.z) + ", " +
			String::itos(p_v.w) + ")";
}

template <typename T>
String packed_text(const Vector<T> &p_array) {
	String text = "[";
	for (int64_t i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
			text += variant_stringify_nested(Variant(int64_t(p_array[i])), 1);
		} else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
			text += variant_stringify_nested(Variant(double(p_array[i])), 1);
		} else {
			text += variant_stringify_nested(Variant(p_array[i]), 1);
		}
	}
	text += "]";
	return text;
}

// The script's file name for text prefixes, when it has a resource file path.
String script_suffix(const Object *p_object, bool p_prefer_global_name) {
	ERR_FAIL_NULL_BRIDGE_V(get_script, String());
	const Object *script = variant_object_bridge.get_script(p_object);
	if (!script) {
		return String();
	}
	if (p_prefer_global_name) {
		ERR_FAIL_NULL_BRIDGE_V(get_script_global_name, String());
		const StringName global = variant_object_bridge.get_script_global_name(script);
		if (!global.is_empty()) {
			return "(" + String(global) + ")";
		}
	}
	ERR_FAIL_NULL_BRIDGE_V(get_script_path, String());
	const String path = variant_object_bridge.get_script_path(script);
	if (path.begins_with("res://") && path.find("::") == -1) {
		return "(" + path.get_file() + ")";
	}
	return String();
}
} // namespace

String variant_object_text_prefix(const Object *p_object, bool p_prefer_global_name) {
	return String(p_object->get_class_name()) + script_suffix(p_object, p_prefer_global_name);
}

String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case TYPE_NIL:
			return "<null>";
		case TYPE_BOOL:
			return _data._bool ? "true" : "false";
		case TYPE_INT:
			return String::num_int64(_data._int);
		case TYPE_FLOAT:
			return String::num_real(_data._float, true);
		case TYPE_STRING:
			return *_payload<String>();
		case TYPE_VECTOR2:
			return vector2_text(*_payload<Vector2>());
		case TYPE_VECTOR2I:
			return vector2i_text(*_payload<Vector2i>());
		case TYPE_RECT2: {
			const Rect2 &r = *_payload<Rect2>();
			return "[P: " + vector2_text(r.position) + ", S: " + vector2_text(r.size) + "]";
		}
		case TYPE_RECT2I: {
			const Rect2i &r = *_payload<Rect2i>();
			return "[P: " + vector2i_text(r.position) + ", S: " + vector2i_text(r.size) + "]";
		}
		case TYPE_VECTOR3:
			return vector3_text(*_payload<Vector3>());
		case TYPE_VECTOR3I:
			return vector3i_text(*_payload<Vector3i>());
		case TYPE_VECTOR4:
			return vector4_text(*_payload<Vector4>());
		case TYPE_VECTOR4I:
			return vector4i_text(*_payload<Vector4i>());
		case TYPE_TRANSFORM2D: {
			const Transform2D &t = *_data._transform2d;
			return "[X: " + vector2_text(t.columns[0]) + ", Y: " + vector2_text(t.columns[1]) + ", O: " +
					vector2_text(t.columns[2]) + "]";
		}
		case TYPE_PLANE: {
			const Plane &p = *_payload<Plane>();
			return "[N: " + vector3_text(p.normal) + ", D: " + real_text(p.d, false) + "]";
		}
		case TYPE_QUATERNION: {
			const Quaternion &q = *_payload<Quaternion>();
			return "(" + real_text(q.x, false) + ", " + real_text(q.y, false) + ", " + real_text(q.z, false) + ", " +
					real_text(q.w, false) + ")";
		}
		case TYPE_AABB: {
			const AABB &b = *_data._aabb;
			return "[P: " + vector3_text(b.position) + ", S: " + vector3_text(b.size) + "]";
		}
		case TYPE_BASIS: {
			const Basis &b = *_data._basis;
			return "[X: " + vector3_text(b.get_column(0)) + ", Y: " + vector3_text(b.get_column(1)) + ", Z: " +
					vector3_text(b.get_column(2)) + "]";
		}
		case TYPE_TRANSFORM3D: {
			const Transform3D &t = *_data._transform3d;
			return "[X: " + vector3_text(t.basis.get_column(0)) + ", Y: " + vector3_text(t.basis.get_column(1)) +
					", Z: " + vector3_text(t.basis.get_column(2)) + ", O: " + vector3_text(t.origin) + "]";
		}
		case TYPE_PROJECTION: {
			const Projection &p = *_data._projection;
			return "[X: " + vector4_text(p.columns[0]) + ", Y: " + vector4_text(p.columns[1]) + ", Z: " +
					vector4_text(p.columns[2]) + ", W: " + vector4_text(p.columns[3]) + "]";
		}
		case TYPE_COLOR: {
			const Color &c = *_payload<Color>();
			return "(" + String::num(c.r, 4) + ", " + String::num(c.g, 4) + ", " + String::num(c.b, 4) + ", " +
					String::num(c.a, 4) + ")";
		}
		case TYPE_STRING_NAME:
			return String(*_payload<StringName>());
		case TYPE_NODE_PATH:
			return node_path_to_string(*_payload<NodePath>());
		case TYPE_RID:
			return "RID(" + String::num_uint64(_payload<RID>()->get_id()) + ")";
		case TYPE_OBJECT: {
			const ObjData &slot = _get_obj();
			if (slot.obj == nullptr) {
				return "<Object#null>";
			}
			if (slot.id.is_ref_counted()) {
				// The slot keeps it alive.
				return slot.obj->to_string();
			}
			Object *object = get_validated_object();
			if (object) {
				return object->to_string();
			}
			return "<Freed Object>";
		}
		case TYPE_CALLABLE:
			return String(*_payload<Callable>());
		case TYPE_SIGNAL:
			return String(*_payload<Signal>());
		case TYPE_DICTIONARY: {
			if (p_recursion_count > MAX_RECURSION_DEPTH) {
				qn_report_msg("stringify", "core/variant/variant", __LINE__,
						"Condition \"recursion_count > 100\" is true. Returning: \"{ ... }\"",
						"Maximum dictionary recursion reached!");
				return "{ ... }";
			}
			const Dictionary &d = *_payload<Dictionary>();
			String text = "{ ";
			bool first = true;
			for (const Variant *key = d.next(nullptr); key; key = d.next(key)) {
				if (!first) {
					text += ", ";
				}
				first = false;
				text += variant_stringify_nested(*key, p_recursion_count + 1);
				text += ": ";
				text += variant_stringify_nested(*d.getptr(*key), p_recursion_count + 1);
			}
			text += " }";
			return text;
		}
		case TYPE_ARRAY: {
			if (p_recursion_count > MAX_RECURSION_DEPTH) {
				qn_report_msg("stringify", "core/variant/variant", __LINE__,
						"Condition \"recursion_count > 100\" is true. Returning: \"[...]\"",
						"Maximum array recursion reached!");
				return "[...]";
			}
			const Array &a = *_payload<Array>();
			String text = "[";
			for (int i = 0; i < a.size(); i++) {
				if (i > 0) {
					text += ", ";
				}
				text += variant_stringify_nested(a[i], p_recursion_count + 1);
			}
			text += "]";
			return text;
		}
		case TYPE_PACKED_BYTE_ARRAY:
			return packed_text(VIA::get_packed<uint8_t>(*this));
		case TYPE_PACKED_INT32_ARRAY:
			return packed_text(VIA::get_packed<int32_t>(*this));
		case TYPE_PACKED_INT64_ARRAY:
			return packed_text(VIA::get_packed<int64_t>(*this));
		case TYPE_PACKED_FLOAT32_ARRAY:
			return packed_text(VIA::get_packed<float>(*this));
		case TYPE_PACKED_FLOAT64_ARRAY:
			return packed_text(VIA::get_packed<double>(*this));
		case TYPE_PACKED_STRING_ARRAY:
			return packed_text(VIA::get_packed<String>(*this));
		case TYPE_PACKED_VECTOR2_ARRAY:
			return packed_text(VIA::get_packed<Vector2>(*this));
		case TYPE_PACKED_VECTOR3_ARRAY:
			return packed_text(VIA::get_packed<Vector3>(*this));
		case TYPE_PACKED_COLOR_ARRAY:
			return packed_text(VIA::get_packed<Color>(*this));
		case TYPE_PACKED_VECTOR4_ARRAY:
			return packed_text(VIA::get_packed<Vector4>(*this));
		default:
			return "<" + get_type_name(type) + ">";
	}
}

String variant_stringify_nested(const Variant &p_variant, int p_recursion_count) {
	const String text = p_variant.stringify(p_recursion_count);
	switch (p_variant.get_type()) {
		case Variant::TYPE_STRING:
			return "\"" + text.c_escape() + "\"";
		case Variant::TYPE_STRING_NAME:
			return "&\"" + text.c_escape() + "\"";
		case Variant::TYPE_NODE_PATH:
			return "^\"" + text.c_escape() + "\"";
		default:
			return text;
	}
}

// Hash.

namespace {
uint32_t mix_float(uint32_t p_h, float p_v) {
	return hash_murmur3_one_float(p_v, p_h);
}

uint32_t hash_vector2(uint32_t p_h, const Vector2 &p_v) {
	return mix_float(mix_float(p_h, p_v.x), p_v.y);
}

uint32_t hash_vector3(uint32_t p_h, const Vector3 &p_v) {
	return mix_float(mix_float(mix_float(p_h, p_v.x), p_v.y), p_v.z);
}

uint32_t hash_vector4(uint32_t p_h, const Vector4 &p_v) {
	return mix_float(mix_float(mix_float(mix_float(p_h, p_v.x), p_v.y), p_v.z), p_v.w);
}

uint32_t hash_int32(uint32_t p_h, int32_t p_v) {
	return hash_murmur3_one_32(uint32_t(p_v), p_h);
}

template <typename T>
uint32_t hash_packed_raw(const Vector<T> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_64(0);
	}
	return hash_murmur3_buffer(p_array.ptr(), p_array.size() * int64_t(sizeof(T)));
}

template <typename T, typename F>
uint32_t hash_packed_elements(const Vector<T> &p_array, F p_mix) {
	if (p_array.is_empty()) {
		return HASH_MURMUR3_SEED;
	}
	uint32_t h = HASH_MURMUR3_SEED;
	for (const T &element : p_array) {
		h = p_mix(h, element);
	}
	return hash_fmix32(h);
}
} // namespace

uint32_t Variant::recursive_hash(int p_recursion_count) const {
	switch (type) {
		case TYPE_NIL:
			return 0;
		case TYPE_BOOL:
			return _data._bool ? 1 : 0;
		case TYPE_INT:
			return hash_one_uint64(uint64_t(_data._int));
		case TYPE_FLOAT:
			return hash_murmur3_one_double(_data._float);
		case TYPE_STRING:
			return _payload<String>()->hash();
		case TYPE_VECTOR2:
			return hash_fmix32(hash_vector2(HASH_MURMUR3_SEED, *_payload<Vector2>()));
		case TYPE_VECTOR2I: {
			const Vector2i &v = *_payload<Vector2i>();
			return hash_fmix32(hash_int32(hash_int32(HASH_MURMUR3_SEED, v.x), v.y));
		}
		case TYPE_RECT2: {
			const Rect2 &r = *_payload<Rect2>();
			return hash_fmix32(hash_vector2(hash_vector2(HASH_MURMUR3_SEED, r.position), r.size));
		}
		case TYPE_RECT2I: {
			const Rect2i &r = *_payload<Rect2i>();
			uint32_t h = hash_int32(hash_int32(HASH_MURMUR3_SEED, r.position.x), r.position.y);
			h = hash_int32(hash_int32(h, r.size.x), r.size.y);
			return hash_fmix32(h);
		}
		case TYPE_VECTOR3:
			return hash_fmix32(hash_vector3(HASH_MURMUR3_SEED, *_payload<Vector3>()));
		case TYPE_VECTOR3I: {
			const Vector3i &v = *_payload<Vector3i>();
			return hash_fmix32(hash_int32(hash_int32(hash_int32(HASH_MURMUR3_SEED, v.x), v.y), v.z));
		}
		case TYPE_VECTOR4:
			return hash_fmix32(hash_vector4(HASH_MURMUR3_SEED, *_payload<Vector4>()));
		case TYPE_VECTOR4I: {
			const Vector4i &v = *_payload<Vector4i>();
			uint32_t h = hash_int32(hash_int32(HASH_MURMUR3_SEED, v.x), v.y);
			return hash_fmix32(hash_int32(hash_int32(h, v.z), v.w));
		}
		case TYPE_TRANSFORM2D: {
			const Transform2D &t = *_data._transform2d;
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < 3; i++) {
				h = hash_vector2(h, t.columns[i]);
			}
			return hash_fmix32(h);
		}
		case TYPE_PLANE: {
			const Plane &p = *_payload<Plane>();
			return hash_fmix32(mix_float(hash_vector3(HASH_MURMUR3_SEED, p.normal), p.d));
		}
		case TYPE_QUATERNION: {
			const Quaternion &q = *_payload<Quaternion>();
			return hash_fmix32(hash_vector4(HASH_MURMUR3_SEED, Vector4(q.x, q.y, q.z, q.w)));
		}
		case TYPE_AABB: {
			const AABB &b = *_data._aabb;
			return hash_fmix32(hash_vector3(hash_vector3(HASH_MURMUR3_SEED, b.position), b.size));
		}
		case TYPE_BASIS: {
			const Basis &b = *_data._basis;
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < 3; i++) {
				h = hash_vector3(h, b.rows[i]);
			}
			return hash_fmix32(h);
		}
		case TYPE_TRANSFORM3D: {
			const Transform3D &t = *_data._transform3d;
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < 3; i++) {
				h = hash_vector3(h, t.basis.rows[i]);
			}
			return hash_fmix32(hash_vector3(h, t.origin));
		}
		case TYPE_PROJECTION: {
			const Projection &p = *_data._projection;
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < 4; i++) {
				h = hash_vector4(h, p.columns[i]);
			}
			return hash_fmix32(h);
		}
		case TYPE_COLOR: {
			const Color &c = *_payload<Color>();
			return hash_fmix32(hash_vector4(HASH_MURMUR3_SEED, Vector4(c.r, c.g, c.b, c.a)));
		}
		case TYPE_STRING_NAME:
			return _payload<StringName>()->hash();
		case TYPE_NODE_PATH:
			return _payload<NodePath>()->hash();
		case TYPE_RID:
			return hash_one_uint64(_payload<RID>()->get_id());
		case TYPE_OBJECT:
			return hash_one_uint64(uint64_t(reinterpret_cast<uintptr_t>(_get_obj().obj)));
		case TYPE_CALLABLE:
			return _payload<Callable>()->hash();
		case TYPE_SIGNAL: {
			const Signal &s = *_payload<Signal>();
			const uint64_t id = uint64_t(s.get_object_id());
			uint32_t h = s.get_name().hash();
			h = hash_murmur3_one_32(uint32_t(id & 0xFFFFFFFF), h);
			return hash_murmur3_one_32(uint32_t(id >> 32), h);
		}
		case TYPE_DICTIONARY:
			return _payload<Dictionary>()->recursive_hash(p_recursion_count);
		case TYPE_ARRAY:
			return _payload<Array>()->recursive_hash(p_recursion_count);
		case TYPE_PACKED_BYTE_ARRAY:
			return hash_packed_raw(VIA::get_packed<uint8_t>(*this));
		case TYPE_PACKED_INT32_ARRAY:
			return hash_packed_raw(VIA::get_packed<int32_t>(*this));
		case TYPE_PACKED_INT64_ARRAY:
			return hash_packed_raw(VIA::get_packed<int64_t>(*this));
		case TYPE_PACKED_FLOAT32_ARRAY: {
			const Vector<float> &a = VIA::get_packed<float>(*this);
			if (a.is_empty()) {
				return hash_murmur3_one_float(0.0f);
			}
			return hash_packed_elements(a, [](uint32_t h, float v) { return mix_float(h, v); });
		}
		case TYPE_PACKED_FLOAT64_ARRAY: {
			const Vector<double> &a = VIA::get_packed<double>(*this);
			if (a.is_empty()) {
				return hash_murmur3_one_64(0);
			}
			return hash_packed_elements(a, [](uint32_t h, double v) { return hash_murmur3_one_double(v, h); });
		}
		case TYPE_PACKED_STRING_ARRAY:
			return hash_packed_elements(VIA::get_packed<String>(*this),
					[](uint32_t h, const String &v) { return hash_murmur3_one_32(v.hash(), h); });
		case TYPE_PACKED_VECTOR2_ARRAY:
			return hash_packed_elements(VIA::get_packed<Vector2>(*this), hash_vector2);
		case TYPE_PACKED_VECTOR3_ARRAY:
			return hash_packed_elements(VIA::get_packed<Vector3>(*this), hash_vector3);
		case TYPE_PACKED_COLOR_ARRAY:
			return hash_packed_elements(VIA::get_packed<Color>(*this),
					[](uint32_t h, const Color &c) { return hash_vector4(h, Vector4(c.r, c.g, c.b, c.a)); });
		case TYPE_PACKED_VECTOR4_ARRAY:
			return hash_packed_elements(VIA::get_packed<Vector4>(*this), hash_vector4);
		default:
			return 0;
	}
}

uint32_t Variant::hash() const {
	return recursive_hash(0);
}

uint32_t variant_hash(const Variant &p_variant) {
	return p_variant.hash();
}

uint32_t variant_recursive_hash(const Variant &p_variant, int p_recursion_count) {
	return p_variant.recursive_hash(p_recursion_count);
}

// Exact comparison.

namespace {
bool float_same(float p_a, float p_b) {
	return p_a == p_b || (p_a != p_a && p_b != p_b);
}

bool vector2_same(const Vector2 &p_a, const Vector2 &p_b) {
	return float_same(p_a.x, p_b.x) && float_same(p_a.y, p_b.y);
}

bool vector3_same(const Vector3 &p_a, const Vector3 &p_b) {
	return float_same(p_a.x, p_b.x) && float_same(p_a.y, p_b.y) && float_same(p_a.z, p_b.z);
}

bool vector4_same(const Vector4 &p_a, const Vector4 &p_b) {
	return float_same(p_a.x, p_b.x) && float_same(p_a.y, p_b.y) && float_same(p_a.z, p_b.z) && float_same(p_a.w, p_b.w);
}

bool double_same(double p_a, double p_b) {
	return p_a == p_b || (p_a != p_a && p_b != p_b);
}

template <typename T, typename F>
bool packed_same(const Vector<T> &p_a, const Vector<T> &p_b, F p_same) {
	if (p_a.size() != p_b.size()) {
		return false;
	}
	for (int64_t i = 0; i < p_a.size(); i++) {
		if (!p_same(p_a[i], p_b[i])) {
			return false;
		}
	}
	return true;
}

bool operator_equal(const Variant &p_a, const Variant &p_b) {
	bool valid = false;
	Variant result;
	Variant::evaluate(Variant::OP_EQUAL, p_a, p_b, result, valid);
	return valid && bool(result);
}
} // namespace

bool Variant::hash_compare(const Variant &p_variant, int p_recursion_count, bool p_semantic_comparison) const {
	if (type != p_variant.type) {
		return false;
	}
	switch (type) {
		case TYPE_INT:
			return _data._int == p_variant._data._int;
		case TYPE_STRING_NAME:
			return *_payload<StringName>() == *p_variant._payload<StringName>();
		case TYPE_FLOAT: {
			const double a = _data._float;
			const double b = p_variant._data._float;
			return a == b || (p_semantic_comparison && a != a && b != b);
		}
		case TYPE_STRING:
			return *_payload<String>() == *p_variant._payload<String>();
		case TYPE_VECTOR2:
			return vector2_same(*_payload<Vector2>(), *p_variant._payload<Vector2>());
		case TYPE_VECTOR2I:
			return *_payload<Vector2i>() == *p_variant._payload<Vector2i>();
		case TYPE_RECT2: {
			const Rect2 &a = *_payload<Rect2>();
			const Rect2 &b = *p_variant._payload<Rect2>();
			return vector2_same(a.position, b.position) && vector2_same(a.size, b.size);
		}
		case TYPE_RECT2I:
			return *_payload<Rect2i>() == *p_variant._payload<Rect2i>();
		case TYPE_VECTOR3:
			return vector3_same(*_payload<Vector3>(), *p_variant._payload<Vector3>());
		case TYPE_VECTOR3I:
			return *_payload<Vector3i>() == *p_variant._payload<Vector3i>();
		case TYPE_VECTOR4:
			return vector4_same(*_payload<Vector4>(), *p_variant._payload<Vector4>());
		case TYPE_VECTOR4I:
			return *_payload<Vector4i>() == *p_variant._payload<Vector4i>();
		case TYPE_TRANSFORM2D: {
			const Transform2D &a = *_data._transform2d;
			const Transform2D &b = *p_variant._data._transform2d;
			return vector2_same(a.columns[0], b.columns[0]) && vector2_same(a.columns[1], b.columns[1]) &&
					vector2_same(a.columns[2], b.columns[2]);
		}
		case TYPE_PLANE: {
			const Plane &a = *_payload<Plane>();
			const Plane &b = *p_variant._payload<Plane>();
			return vector3_same(a.normal, b.normal) && float_same(a.d, b.d);
		}
		case TYPE_QUATERNION: {
			const Quaternion &a = *_payload<Quaternion>();
			const Quaternion &b = *p_variant._payload<Quaternion>();
			return vector4_same(Vector4(a.x, a.y, a.z, a.w), Vector4(b.x, b.y, b.z, b.w));
		}
		case TYPE_AABB: {
			const AABB &a = *_data._aabb;
			const AABB &b = *p_variant._data._aabb;
			return vector3_same(a.position, b.position) && vector3_same(a.size, b.size);
		}
		case TYPE_BASIS: {
			const Basis &a = *_data._basis;
			const Basis &b = *p_variant._data._basis;
			return vector3_same(a.rows[0], b.rows[0]) && vector3_same(a.rows[1], b.rows[1]) &&
					vector3_same(a.rows[2], b.rows[2]);
		}
		case TYPE_TRANSFORM3D: {
			const Transform3D &a = *_data._transform3d;
			const Transform3D &b = *p_variant._data._transform3d;
			return vector3_same(a.basis.rows[0], b.basis.rows[0]) && vector3_same(a.basis.rows[1], b.basis.rows[1]) &&
					vector3_same(a.basis.rows[2], b.basis.rows[2]) && vector3_same(a.origin, b.origin);
		}
		case TYPE_PROJECTION: {
			const Projection &a = *_data._projection;
			const Projection &b = *p_variant._data._projection;
			for (int i = 0; i < 4; i++) {
				if (!vector4_same(a.columns[i], b.columns[i])) {
					return false;
				}
			}
			return true;
		}
		case TYPE_COLOR: {
			const Color &a = *_payload<Color>();
			const Color &b = *p_variant._payload<Color>();
			return vector4_same(Vector4(a.r, a.g, a.b, a.a), Vector4(b.r, b.g, b.b, b.a));
		}
		case TYPE_DICTIONARY:
			return _payload<Dictionary>()->recursive_equal(*p_variant._payload<Dictionary>(), p_recursion_count + 1);
		case TYPE_ARRAY:
			return _payload<Array>()->recursive_equal(*p_variant._payload<Array>(), p_recursion_count + 1);
		case TYPE_PACKED_FLOAT32_ARRAY:
			return packed_same(VIA::get_packed<float>(*this), VIA::get_packed<float>(p_variant), float_same);
		case TYPE_PACKED_FLOAT64_ARRAY:
			return packed_same(VIA::get_packed<double>(*this), VIA::get_packed<double>(p_variant), double_same);
		case TYPE_PACKED_VECTOR2_ARRAY:
			return packed_same(VIA::get_packed<Vector2>(*this), VIA::get_packed<Vector2>(p_variant), vector2_same);
		case TYPE_PACKED_VECTOR3_ARRAY:
			return packed_same(VIA::get_packed<Vector3>(*this), VIA::get_packed<Vector3>(p_variant), vector3_same);
		case TYPE_PACKED_COLOR_ARRAY:
			return packed_same(VIA::get_packed<Color>(*this), VIA::get_packed<Color>(p_variant),
					[](const Color &a, const Color &b) {
						return vector4_same(Vector4(a.r, a.g, a.b, a.a), Vector4(b.r, b.g, b.b, b.a));
					});
		case TYPE_PACKED_VECTOR4_ARRAY:
			return packed_same(VIA::get_packed<Vector4>(*this), VIA::get_packed<Vector4>(p_variant), vector4_same);
		default:
			return operator_equal(*this, p_variant);
	}
}

bool Variant::identity_compare(const Variant &p_variant) const {
	if (type != p_variant.type) {
		return false;
	}
	switch (type) {
		case TYPE_OBJECT:
			return _get_obj().id == p_variant._get_obj().id;
		case TYPE_DICTIONARY:
			return _payload<Dictionary>()->id() == p_variant._payload<Dictionary>()->id();
		case TYPE_ARRAY:
			return _payload<Array>()->id() == p_variant._payload<Array>()->id();
		default:
			if (type >= TYPE_PACKED_BYTE_ARRAY && type <= TYPE_PACKED_VECTOR4_ARRAY) {
				return _data.packed_array == p_variant._data.packed_array;
			}
			return hash_compare(p_variant);
	}
}

bool variant_hash_compare(const Variant &p_a, const Variant &p_b) {
	return p_a.hash_compare(p_b);
}

bool variant_compute_hash_compare(const Variant &p_a, const Variant &p_b, int p_recursion_count,
		bool p_semantic_comparison) {
	return p_a.hash_compare(p_b, p_recursion_count, p_semantic_comparison);
}

bool variant_identity_compare(const Variant &p_a, const Variant &p_b) {
	return p_a.identity_compare(p_b);
}

bool variant_less(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() != p_b.get_type()) {
		return p_a.get_type() < p_b.get_type();
	}
	bool valid = false;
	Variant result;
	Variant::evaluate(Variant::OP_LESS, p_a, p_b, result, valid);
	return valid && bool(result);
}

namespace {
bool is_string_like(const Variant &p_v) {
	return p_v.get_type() == Variant::TYPE_STRING || p_v.get_type() == Variant::TYPE_STRING_NAME;
}

String string_like_text(const Variant &p_v) {
	return p_v.get_type() == Variant::TYPE_STRING ? VIA::get_string(p_v) : String(VIA::get_string_name(p_v));
}
} // namespace

bool string_like_variant_equal(const Variant &p_a, const Variant &p_b) {
	if (p_a.hash_compare(p_b)) {
		return true;
	}
	if (is_string_like(p_a) && is_string_like(p_b) && p_a.get_type() != p_b.get_type()) {
		return string_like_text(p_a) == string_like_text(p_b);
	}
	return false;
}

bool string_like_variant_less(const Variant &p_a, const Variant &p_b) {
	if (is_string_like(p_a) && is_string_like(p_b)) {
		const String a = string_like_text(p_a);
		const String b = string_like_text(p_b);
		const char32_t *pa = a.get_data();
		const char32_t *pb = b.get_data();
		while (*pa && *pb) {
			if (*pa != *pb) {
				return uint32_t(*pa) < uint32_t(*pb);
			}
			pa++;
			pb++;
		}
		return *pa == 0 && *pb != 0;
	}
	return variant_less(p_a, p_b);
}

// Failed-call messages.

// "(file)" for an object whose script has a resource file path, else empty.
static String call_error_script_suffix(const Object *p_base) {
	ERR_FAIL_NULL_BRIDGE_V(get_script, String());
	const Object *script = variant_object_bridge.get_script(p_base);
	if (!script) {
		return String();
	}
	ERR_FAIL_NULL_BRIDGE_V(get_script_path, String());
	const String path = variant_object_bridge.get_script_path(script);
	if (!path.begins_with("res://") || path.find("::") != -1) {
		return String();
	}
	int cut = string_rfind_char(path, '/');
	const int back = string_rfind_char(path, '\\');
	cut = back > cut ? back : cut;
	return "(" + (cut >= 0 ? path.substr(cut + 1) : path) + ")";
}

String variant_get_call_error_text(const Object *p_base, const StringName &p_method, const Variant **p_argptrs,
		int p_argcount, const Callable::CallError &p_error) {
	String reason;
	switch (p_error.error) {
		case Callable::CallError::CALL_OK:
			return "Call OK";
		case Callable::CallError::CALL_ERROR_NO_METHOD:
			reason = "Method not found";
			break;
		case Callable::CallError::CALL_ERROR_BAD_ARGUMENT: {
			const String expected = Variant::get_type_name(Variant::Type(p_error.expected_count));
			if (p_argptrs) {
				const Variant::Type got = p_argptrs[p_error.arg_index]->get_type();
				reason = "Cannot convert argument " + String::itos(int64_t(p_error.arg_index) + 1) + " from " +
						Variant::get_type_name(got) + " to " + expected;
			} else {
				reason = "Cannot convert argument " + String::itos(int64_t(p_error.arg_index) + 1) +
						" from [missing argptr, type unknown] to " + expected;
			}
		} break;
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGS:
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGS:
			reason = "Method expected " + String::itos(p_error.expected_count) + " argument(s), but called with " +
					String::itos(p_argcount);
			break;
		case Callable::CallError::CALL_ERROR_NULL_INSTANCE:
			reason = "Instance is null";
			break;
		case Callable::CallError::CALL_ERROR_NOT_CONST:
			reason = "Method not const in const instance";
			break;
		default:
			break;
	}
	String prefix;
	if (p_base) {
		prefix = String(p_base->get_class_name());
		prefix += call_error_script_suffix(p_base);
		prefix += "::";
	}
	return "'" + prefix + String(p_method) + "': " + reason;
}

String variant_get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount,
		const Callable::CallError &p_error) {
	const int unbound = p_callable.get_unbound_arguments_count();
	if (p_argcount < unbound) {
		return "Callable unbinds " + String::itos(unbound) + " arguments, but called with " + String::itos(p_argcount);
	}
	Vector<Variant> args;
	for (int i = 0; i < p_argcount - unbound; i++) {
		args.push_back(*p_argptrs[i]);
	}
	Vector<Variant> bound;
	p_callable.get_bound_arguments_into(bound);
	args.append_array(bound);
	Vector<const Variant *> argptrs;
	for (int64_t i = 0; i < args.size(); i++) {
		argptrs.push_back(&args[i]);
	}
	return variant_get_call_error_text(p_callable.get_object(), p_callable.get_method(),
			argptrs.is_empty() ? nullptr : argptrs.ptrw(), int(argptrs.size()), p_error);
}

// Start-up and shut-down.

void variant_register_types() {
	// Builds the type-name table now rather than on a later first use.
	Variant::get_type_by_name("Nil");
}

void variant_unregister_types() {
}
